#pragma once
// Forms from payment data, "Formiranje obrazaca M-Vz na temelju preuzetih
// podataka": the forming window's values and buttons, with the payment-data
// file ("Ulazna datoteka :") whose lines become the form's page-B rows, and
// the note on where the data come from. "&Obrada obveznika" reads the file on
// a worker thread under the progress window, shows the summary "Izvješće o
// obavljenoj obradi" (with its note when lines were refused) and, when the
// form was formed, goes on as the forming window does (the collective list,
// the copy of the file). When the processing stops, the focus returns to the
// accounting year (to the path when it names no file).

#include <memory>

#include "import/payment_forms.h"
#include "submission/forming_window.h"

namespace mvz {

class PaymentInputFile;

class PaymentFormsWindow : public FormingWindow {
    Q_OBJECT
  public:
    explicit PaymentFormsWindow(std::unique_ptr<Tables> tables, QWidget* parent = nullptr);

    PaymentInputFile* inputFile() const { return file_; }
    QLabel* note() const { return note_; }
    const PaymentFormsResult& lastPaymentResult() const { return lastPayment_; }

  protected:
    bool init() override;
    void addPreparationRows(QFormLayout* form, QWidget* group) override;
    void addBelowStatus(QVBoxLayout* column) override;
    void process() override;

  private:
    PaymentInputFile* file_ = nullptr;
    QLabel* note_ = nullptr;
    PaymentFormsResult lastPayment_;
};

QWidget* createPaymentFormsWindow(const WindowContext& context);

} // namespace mvz
