#pragma once
// "Izvješće o obavljenoj obradi": shown at the end of a run over a
// payment-data file (the payment check, forms from payment data). Under
// "REZULTAT OBRADE" what the run counted, under "KRITERIJ ZA PRETRAŽIVANJE"
// what it was run for, then the run's note when it has one; "Zatvori" closes.

#include <QDialog>

#include "ui_model/payment_summary.h"

class QLabel;
class QPushButton;

namespace mvz {

class PaymentSummaryWindow : public QDialog {
    Q_OBJECT
  public:
    explicit PaymentSummaryWindow(const PaymentSummary& summary, QWidget* parent = nullptr);

    // The value shown beside a caption ("Ukupno obrađeno redaka"), or an
    // empty text when there is no such row.
    QString value(const QString& caption) const;
    QLabel* note() const { return note_; }
    QPushButton* closeButton() const { return close_; }

  private:
    QLabel* note_;
    QPushButton* close_;
};

// Shows the summary modally over `parent`.
void showPaymentSummary(const PaymentSummary& summary, QWidget* parent);

} // namespace mvz
