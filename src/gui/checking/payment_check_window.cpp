#include "checking/payment_check_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cstdlib>
#include <stdexcept>

#include "base/day_number.h"
#include "base/fixed_text.h"
#include "checking/payment_input_file.h"
#include "checking/payment_review_lists.h"
#include "checking/payment_summary_window.h"
#include "data/error_reporter.h"
#include "data/input_file.h"
#include "data/message_table.h"
#include "data/tables.h"
#include "ui/lookup_drop_list.h"
#include "ui/report_runner.h"
#include "ui/status_line_reporter.h"
#include "ui/window_button.h"
#include "ui_model/payment_summary.h"

namespace mvz {

namespace {

// What the window shows again when it is opened next, until "&Zatvori"
// forgets it.
struct Remembered {
    int payer = 0;    // POS:REDBROJ; 0 none
    std::string type; // VUP:SIFRA
    QString firstDay, lastDay;
};

Remembered& remembered() {
    static Remembered values;
    return values;
}

QLineEdit* newEntry(QWidget* parent, int width, const char* objectName, const char* tip) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(width);
    e->setObjectName(QString::fromUtf8(objectName));
    e->setToolTip(QString::fromUtf8(tip));
    e->setStatusTip(QString::fromUtf8(tip));
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setMaximumWidth(e->fontMetrics().averageCharWidth() * (width + 4) + 12);
    return e;
}

QString digits(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

int number(const QLineEdit* editor) {
    return std::atoi(editor->text().trimmed().toStdString().c_str());
}

} // namespace

PaymentCheckWindow::PaymentCheckWindow(std::unique_ptr<Tables> tables, QWidget* parent)
    : ProcedureWindow(*tables, parent), owned_(std::move(tables)) {}

PaymentCheckWindow::~PaymentCheckWindow() {
    endBeforeTables();
}

bool PaymentCheckWindow::init() {
    if (!ProcedureWindow::init()) return false;
    setObjectName(QStringLiteral("paymentCheck"));
    setWindowTitle(QString::fromUtf8(kPaymentCheckTitle));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Preuzimanje podataka "), this);
    auto* form = new QFormLayout(group);

    payers_ = new LookupDropList(tables().access("POS"), group);
    payers_->setObjectName(QStringLiteral("payers"));
    payers_->setOrder("KEYREDBROJ");
    payers_->addDisplayField("POS:NAZIV", "@s50");
    payers_->setToolTip(QStringLiteral("Naziv obveznika"));
    payers_->setMinimumContentsLength(30);
    payers_->refill();
    payers_->setCurrentIndex(-1);
    connect(payers_, &QComboBox::activated, this, [this](int index) { choosePayer(index); });
    form->addRow(QStringLiteral("Obveznik"), payers_);

    types_ = new LookupDropList(tables().access("VUP"), group);
    types_->setObjectName(QStringLiteral("types"));
    types_->setOrder("KEYSIFRA");
    types_->addDisplayField("VUP:SIFRA");
    types_->addDisplayField("VUP:OPIS", "@s50");
    types_->setToolTip(QStringLiteral("Šifra"));
    types_->setMinimumContentsLength(30);
    types_->refill();
    types_->setCurrentIndex(-1);
    connect(types_, &QComboBox::activated, this, [this](int index) { chooseType(index); });
    form->addRow(QStringLiteral("Vrsta uplate"), types_);

    auto pair = [&](const char* prompt, QLineEdit* a, const char* second, QLineEdit* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QString::fromUtf8(second), group));
        row->addWidget(b);
        row->addStretch(1);
        form->addRow(QString::fromUtf8(prompt), row);
    };
    year_ = newEntry(group, 4, "year", "Obračunska godina");
    month_ = newEntry(group, 2, "month", "Obračunski mjesec");
    pair("Obračunska godina", year_, "mjesec", month_);
    firstDay_ = newEntry(group, 2, "firstDay", "Prvi dan razdoblja");
    lastDay_ = newEntry(group, 2, "lastDay", "Zadnji dan razdoblja");
    pair("Za razdoblje od", firstDay_, " do ", lastDay_);
    payYear_ = newEntry(group, 4, "payYear", "Godina isplate plaće");
    payMonth_ = newEntry(group, 2, "payMonth", "Mjesec isplate plaće");
    pair("Isplata plaće", payYear_, "", payMonth_);
    file_ = new PaymentInputFile(errors().reporter(), group);
    form->addRow(QStringLiteral("Ulazna datoteka "), file_);
    left->addWidget(group);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setMinimumWidth(status_->fontMetrics().averageCharWidth() * 80);
    left->addWidget(status_);
    left->addStretch(1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    check_ = windowButton("&Kontrola podataka", "Kontrola podataka iz ulazne datoteke", this);
    correct_ = windowButton("Pregled ispravnih ", "Pregled ispravnih ulaznih podataka", this);
    all_ = windowButton("Ulazna datoteka", "Pregled svih ulaznih podataka", this);
    findings_ = windowButton("Pregled grešaka", "Pregled uočenih grešaka i upozorenja", this);
    close_ = windowButton("&Zatvori", "Zatvori prozor", this);
    for (QPushButton* b : {check_, correct_, all_, findings_})
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(close_);
    layout->addLayout(right);

    setCancelControl(close_);
    setDefaultControl(check_);
    onAccepted(check_, [this] { runCheck(); });
    onAccepted(correct_, [this] { review(static_cast<int>(PaymentReview::CorrectLines)); });
    onAccepted(all_, [this] { review(static_cast<int>(PaymentReview::AllLines)); });
    onAccepted(findings_, [this] { review(static_cast<int>(PaymentReview::Findings)); });
    setFirstField(payers_);

    for (QLineEdit* e : {year_, month_, firstDay_, lastDay_})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->isModified()) fieldLeft(e);
        });

    // The accounting and pay-out month start at this month; the period at
    // its whole unless the window remembers one.
    const CivilDate today = civilDate(todayDayNumber());
    year_->setText(QString::number(today.year));
    month_->setText(digits(today.month, 2));
    payYear_->setText(QString::number(today.year));
    payMonth_->setText(digits(today.month, 2));
    const Remembered& r = remembered();
    firstDay_->setText(r.firstDay.isEmpty() ? QStringLiteral("01") : r.firstDay);
    lastDay_->setText(r.lastDay.isEmpty() ? digits(daysInMonth(today.year, today.month), 2)
                                          : r.lastDay);
    if (r.payer > 0) payers_->showValue("POS:REDBROJ", std::to_string(r.payer));
    if (!r.type.empty()) types_->showValue("VUP:SIFRA", r.type);
    file_->presetFrom(tables());
    return true;
}

int PaymentCheckWindow::takeAccepted(QObject* control) {
    if (control == close_) remembered() = Remembered{};
    return ProcedureWindow::takeAccepted(control);
}

void PaymentCheckWindow::choosePayer(int index) {
    if (index < 0) return;
    remembered().payer = std::atoi(payers_->entryValue(index, "POS:REDBROJ").c_str());
}

void PaymentCheckWindow::chooseType(int index) {
    if (index < 0) return;
    remembered().type = std::string(trim(types_->entryValue(index, "VUP:SIFRA")));
    // The month rule of the types 03, 05 and 06 depends on the type.
    if (std::string m = checkField(month_); !m.empty()) say(m, month_);
}

std::string PaymentCheckWindow::checkField(QLineEdit* editor) const {
    const std::string text = editor->text().toStdString();
    if (editor == year_) return checkPaymentYear(text);
    if (editor == month_) {
        const int index = types_->currentIndex();
        return checkPaymentMonth(text, index < 0 ? std::string()
                                                 : types_->entryValue(index, "VUP:SIFRA"));
    }
    if (editor == firstDay_ || editor == lastDay_)
        return checkPaymentDay(text, number(year_), number(month_));
    return {};
}

void PaymentCheckWindow::fieldLeft(QLineEdit* editor) {
    editor->setModified(false);
    if (editor == firstDay_) remembered().firstDay = editor->text();
    if (editor == lastDay_) remembered().lastDay = editor->text();
    if (std::string m = checkField(editor); !m.empty()) say(m, editor);
}

void PaymentCheckWindow::say(const std::string& text, QWidget* focus) {
    MessageBox box;
    box.title = kPaymentCheckTitle;
    box.text = messageBoxText(text);
    box.icon = MessageIcon::Exclamation;
    errors().reporter().show(box);
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(focus)) e->selectAll();
    }
}

void PaymentCheckWindow::runCheck() {
    // The fields' own checks, in the order the fields are left.
    for (QLineEdit* e : {year_, month_, firstDay_, lastDay_})
        if (std::string m = checkField(e); !m.empty()) return say(m, e);

    PaymentCheckRequest request;
    const int payer = payers_->currentIndex();
    const int type = types_->currentIndex();
    request.payer = payer < 0 ? 0 : std::atoi(payers_->entryValue(payer, "POS:REDBROJ").c_str());
    request.calculationType =
        type < 0 ? std::string() : std::string(trim(types_->entryValue(type, "VUP:SIFRA")));
    request.year = number(year_);
    request.month = number(month_);
    request.firstDay = number(firstDay_);
    request.lastDay = number(lastDay_);
    request.file = file_->path();

    const std::string dataDir = tables().storage().dataDir();
    StatusLineReporter gui(errors().reporter(), status_);
    PaymentCheckResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        runWithProgress(this, gui, QString::fromUtf8(kPaymentCheckTitle), [&](Reporter& reporter) {
            ErrorReporter runErrors(reporter);
            runErrors.addMessages(standardMessages());
            Tables runTables(dataDir, runErrors);
            result = checkPaymentData(runTables, request);
        });
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        return say(std::string("Greška pri kontroli podataka: ") + e.what());
    }
    QApplication::restoreOverrideCursor();
    last_ = result;
    if (result.cancelled) {
        status_->setText(QStringLiteral("Obrada prekinuta."));
        return;
    }
    if (!result.done) {
        // A file that could not be taken over: the path is to be corrected.
        if (result.linesRead == 0 && !isRegularFile(request.file))
            file_->setFocus(Qt::OtherFocusReason);
        return;
    }
    showPaymentSummary(paymentSummary(result), this);
}

void PaymentCheckWindow::review(int which) {
    runPaymentReview(tables(), static_cast<PaymentReview>(which));
}

QWidget* createPaymentCheckWindow(const WindowContext& context) {
    auto* window =
        new PaymentCheckWindow(std::make_unique<Tables>(context.dataDir, context.errors));
    if (!window->start()) return nullptr; // it deletes itself
    return window;
}

} // namespace mvz
