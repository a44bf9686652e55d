#pragma once
// The forming window "Formiranje obrazaca M-Vz": the payer, the form's
// sequence number and calculation type, the calculation month and period,
// the pay-out month, the sending date and the way of sending; "&Obrada
// obveznika" forms the payer's file for the month (with progress; a cancelled
// or failed run leaves the form as it was) and offers to copy it to the
// diskette. The other buttons look at page A of the form, copy the payer
// file again, merge the collective list into ZOVAK.MZ0, show that list,
// print the pages A of the list and open the user guide.
//
// Forming from payment data is a window of the same kind: it derives from
// this one, names itself and its buttons through FormingWindowTexts, adds its
// rows and note, and processes a payer its own way (process()).

#include <functional>
#include <memory>
#include <string>

#include "submission/forming.h"
#include "submission/forming_fields.h"
#include "ui/procedure_window.h"
#include "ui/window_host.h"

class QButtonGroup;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace mvz {

class LookupDropList;

// The texts in which windows of the forming kind differ (UTF-8).
struct FormingWindowTexts {
    const char* title = kFormingTitle;
    const char* objectName = "forming";
    const char* sequencePrompt = "Identifikator";
    const char* checkCaption = "&Provjera obrade za obveznika";
    const char* printCaption = "&Ispis A stranica";
    const char* guideCaption = "&Uputa za obradu";
};

class FormingWindow : public ProcedureWindow {
    Q_OBJECT
  public:
    explicit FormingWindow(std::unique_ptr<Tables> tables, QWidget* parent = nullptr);
    ~FormingWindow() override;

    LookupDropList* payers() const { return payers_; }
    QLineEdit* entry(FormingField field) const;
    QLineEdit* sendingDate() const { return date_; }
    QLineEdit* printFlag() const { return printFlag_; }
    QRadioButton* singleButton() const { return single_; }
    QRadioButton* collectiveButton() const { return collective_; }
    QRadioButton* newFileButton() const { return newFile_; }
    QRadioButton* addToFileButton() const { return addToFile_; }
    QLabel* statusLine() const { return status_; }
    QPushButton* processButton() const { return process_; }
    QPushButton* checkButton() const { return check_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* hashButton() const { return hash_; }
    QPushButton* listButton() const { return list_; }
    QPushButton* printButton() const { return print_; }
    const FormingResult& lastResult() const { return last_; }
    // The values as the fields show them.
    FormingFields fields() const;

  protected:
    FormingWindow(std::unique_ptr<Tables> tables, const FormingWindowTexts& texts,
                  QWidget* parent = nullptr);
    bool init() override;
    // Rows a window of this kind adds to the first group, under the sending date.
    virtual void addPreparationRows(QFormLayout* form, QWidget* group);
    // What it shows under the status line.
    virtual void addBelowStatus(QVBoxLayout* column);
    // "&Obrada obveznika".
    virtual void process();
    // The checks every processing starts with (a payer chosen, the date, the
    // fields in order); false when one refused and said so.
    bool requestOf(FormingRequest& request);
    // Runs `job` over table objects of its own on a worker thread, under the
    // progress window, its status texts in the status line. False when it
    // failed; the window said so, after `failure`.
    bool runOnWorker(const std::string& failure, const std::function<void(Tables&)>& job);
    // After a payer was processed: when formed, the next payers of a new
    // collective list are added to it and the copy of the file is offered.
    void formed(const FormingRequest& request, const FormingResult& result);
    void say(const std::string& text, QWidget* focus = nullptr);
    const FormingWindowTexts& texts() const { return texts_; }

  private:
    QWidget* buildPreparation();
    QWidget* buildSending();
    void setDefaults();
    void choosePayer(int index);
    void typeLeft();
    void fieldLeft(QLineEdit* editor);
    void pickDate();
    void sendingModeChanged();
    void checkForm();
    void copyPayerFile();
    void collectiveHash();
    void showCollectiveList();
    void printPagesA();
    std::string linkKey() const;

    std::unique_ptr<Tables> owned_;
    FormingWindowTexts texts_;
    LookupDropList* payers_ = nullptr;
    LookupDropList* types_ = nullptr;
    QLabel *payerNumber_ = nullptr, *typeText_ = nullptr, *status_ = nullptr;
    QLineEdit *sequence_ = nullptr, *type_ = nullptr, *year_ = nullptr, *month_ = nullptr,
              *firstDay_ = nullptr, *lastDay_ = nullptr, *payYear_ = nullptr, *payMonth_ = nullptr,
              *date_ = nullptr, *printFlag_ = nullptr;
    QRadioButton *single_ = nullptr, *collective_ = nullptr, *newFile_ = nullptr,
                 *addToFile_ = nullptr;
    QButtonGroup *modes_ = nullptr, *jobs_ = nullptr;
    QWidget* jobBox_ = nullptr;
    QPushButton *process_ = nullptr, *check_ = nullptr, *copy_ = nullptr, *hash_ = nullptr,
                *list_ = nullptr, *print_ = nullptr, *guide_ = nullptr, *close_ = nullptr;
    int payer_ = 0;
    FormingResult last_;
};

QWidget* createFormingWindow(const WindowContext& context);

} // namespace mvz
