#include "checking/payment_summary_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/window_button.h"

namespace mvz {

namespace {

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A caption and its value; the value is named after the caption, so it can
// be found again.
void addValue(QFormLayout* form, QWidget* group, const char* caption, const QString& value) {
    auto* label = new QLabel(value, group);
    label->setObjectName(QString::fromUtf8(caption));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString::fromUtf8(caption), label);
}

} // namespace

PaymentSummaryWindow::PaymentSummaryWindow(const PaymentSummary& s, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("paymentSummary"));
    setWindowTitle(QStringLiteral("Izvješće o obavljenoj obradi"));
    auto* column = new QVBoxLayout(this);

    auto* counts = new QGroupBox(QStringLiteral("REZULTAT OBRADE"), this);
    auto* countRows = new QFormLayout(counts);
    addValue(countRows, counts, "Podaci sa upozorenjima", QString::number(s.withWarnings));
    addValue(countRows, counts, "Ukupno obrađeno redaka", QString::number(s.linesRead));
    addValue(countRows, counts, "Retci koji zadovoljavaju kontrolama", QString::number(s.correct));
    column->addWidget(counts);

    const PaymentCheckSelection& sel = s.selection;
    auto* criteria = new QGroupBox(QStringLiteral("KRITERIJ ZA PRETRAŽIVANJE"), this);
    auto* criteriaRows = new QFormLayout(criteria);
    addValue(criteriaRows, criteria, "Identifikacijski broj firme",
             utf8(sel.payerIdentifier).trimmed());
    addValue(criteriaRows, criteria, "Obračunska godina", QString::number(sel.year));
    addValue(criteriaRows, criteria, "mjesec",
             QStringLiteral("%1").arg(sel.month, 2, 10, QLatin1Char('0')));
    addValue(criteriaRows, criteria, "Vrsta uplate",
             utf8(sel.calculationType + " " + sel.calculationTypeName).trimmed());
    addValue(criteriaRows, criteria, "Vremensko razdoblje", utf8(paymentSummaryPeriod(sel)));
    column->addWidget(criteria);

    note_ = new QLabel(utf8(s.note), this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    note_->setVisible(!s.note.empty());
    column->addWidget(note_);

    close_ = windowButton("Zatvori", "Zatvori prozor", this);
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close_);
    column->addLayout(buttons);
}

QString PaymentSummaryWindow::value(const QString& caption) const {
    if (auto* label = findChild<QLabel*>(caption)) return label->text();
    return {};
}

void showPaymentSummary(const PaymentSummary& summary, QWidget* parent) {
    PaymentSummaryWindow window(summary, parent);
    window.exec();
}

} // namespace mvz
