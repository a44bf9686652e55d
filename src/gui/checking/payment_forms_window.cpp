#include "checking/payment_forms_window.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "checking/payment_input_file.h"
#include "checking/payment_summary_window.h"
#include "data/error_reporter.h"
#include "data/input_file.h"
#include "data/tables.h"
#include "ui_model/payment_summary.h"

namespace mvz {

namespace {

FormingWindowTexts paymentFormsTexts() {
    FormingWindowTexts t;
    t.title = kPaymentFormsTitle;
    t.objectName = "paymentForms";
    t.sequencePrompt = "Zadnji broj";
    t.checkCaption = "&Provjera za obveznika";
    t.printCaption = "Ispis A stranice";
    t.guideCaption = "Upute za obradu ";
    return t;
}

} // namespace

PaymentFormsWindow::PaymentFormsWindow(std::unique_ptr<Tables> tables, QWidget* parent)
    : FormingWindow(std::move(tables), paymentFormsTexts(), parent) {}

bool PaymentFormsWindow::init() {
    if (!FormingWindow::init()) return false;
    file_->presetFrom(tables());
    return true;
}

void PaymentFormsWindow::addPreparationRows(QFormLayout* form, QWidget* group) {
    file_ = new PaymentInputFile(errors().reporter(), group);
    form->addRow(QStringLiteral("Ulazna datoteka :"), file_);
}

void PaymentFormsWindow::addBelowStatus(QVBoxLayout* column) {
    note_ = new QLabel(
        QStringLiteral("Pomoću ove opcije  omogućeno je preuzimanje podataka o uplatama i "
                       "obračunu doprinosa obavljenih\n"
                       "pomoću vlastitih programskih rješenja.\n"
                       "Podaci se preuzimaju u izvornom obliku i za točnost podataka odgovora "
                       "isporučitelj ulaznih podataka"),
        this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    column->addWidget(note_);
}

void PaymentFormsWindow::process() {
    PaymentFormsRequest request;
    if (!requestOf(request.form)) return;
    request.inputFile = file_->path();
    PaymentFormsResult result;
    PaymentSummary summary;
    if (!runOnWorker("Greška pri formiranju: ", [&](Tables& runTables) {
            result = formFromPaymentData(runTables, request);
            summary = paymentSummary(runTables, request, result);
        }))
        return;
    lastPayment_ = result;
    if (result.cancelled) {
        statusLine()->setText(QStringLiteral("Obrada prekinuta."));
        return;
    }
    // The summary of a run that read the file.
    if (result.linesRead > 0) showPaymentSummary(summary, this);
    formed(request.form, result.forming);
    if (result.forming.done) return;
    if (result.linesRead == 0 && !isRegularFile(request.inputFile)) {
        file_->setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit* year = entry(FormingField::Year);
    year->setFocus(Qt::OtherFocusReason);
    year->selectAll();
}

QWidget* createPaymentFormsWindow(const WindowContext& context) {
    auto* window =
        new PaymentFormsWindow(std::make_unique<Tables>(context.dataDir, context.errors));
    if (!window->start()) return nullptr; // it deletes itself
    return window;
}

} // namespace mvz
