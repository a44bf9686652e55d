#pragma once
// The payment-data check "Kontrola ulaznih podataka" (heading "Preuzimanje
// podataka "): the payer and payment type from their drop lists, the
// accounting year and month, the period, the pay-out month and the
// payment-data file. Each field is checked as it is left (the checks are the
// core's); "&Kontrola podataka" checks the file on a worker thread under the
// progress window (its status texts in the status line, Cancel leaves the
// previous results) and shows the summary "Izvješće o obavljenoj obradi".
// "Pregled ispravnih ", "Ulazna datoteka" and "Pregled grešaka" open the
// review lists over the results. "&Zatvori" forgets the payer, the payment
// type and the days before it closes; closed otherwise, the window shows them
// again when it is opened next.

#include <memory>
#include <string>

#include "import/payment_check.h"
#include "ui/procedure_window.h"
#include "ui/window_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mvz {

class LookupDropList;
class PaymentInputFile;

class PaymentCheckWindow : public ProcedureWindow {
    Q_OBJECT
  public:
    explicit PaymentCheckWindow(std::unique_ptr<Tables> tables, QWidget* parent = nullptr);
    ~PaymentCheckWindow() override;

    LookupDropList* payers() const { return payers_; }
    LookupDropList* types() const { return types_; }
    QLineEdit* year() const { return year_; }
    QLineEdit* month() const { return month_; }
    QLineEdit* firstDay() const { return firstDay_; }
    QLineEdit* lastDay() const { return lastDay_; }
    QLineEdit* payYear() const { return payYear_; }
    QLineEdit* payMonth() const { return payMonth_; }
    PaymentInputFile* inputFile() const { return file_; }
    QLabel* statusLine() const { return status_; }
    QPushButton* checkButton() const { return check_; }
    QPushButton* correctButton() const { return correct_; }
    QPushButton* allLinesButton() const { return all_; }
    QPushButton* findingsButton() const { return findings_; }
    QPushButton* closeButton() const { return close_; }
    const PaymentCheckResult& lastResult() const { return last_; }

  protected:
    bool init() override;
    int takeAccepted(QObject* control) override;

  private:
    void choosePayer(int index);
    void chooseType(int index);
    void fieldLeft(QLineEdit* editor);
    // The check of one field as it is left; empty when it passes.
    std::string checkField(QLineEdit* editor) const;
    void runCheck();
    void review(int which);
    void say(const std::string& text, QWidget* focus = nullptr);

    std::unique_ptr<Tables> owned_;
    LookupDropList *payers_ = nullptr, *types_ = nullptr;
    QLineEdit *year_ = nullptr, *month_ = nullptr, *firstDay_ = nullptr, *lastDay_ = nullptr,
              *payYear_ = nullptr, *payMonth_ = nullptr;
    PaymentInputFile* file_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton *check_ = nullptr, *correct_ = nullptr, *all_ = nullptr, *findings_ = nullptr,
                *close_ = nullptr;
    PaymentCheckResult last_;
};

QWidget* createPaymentCheckWindow(const WindowContext& context);

} // namespace mvz
