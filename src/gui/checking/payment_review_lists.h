#pragma once
// The review lists over the results of the payment-data check:
//
//   "Pregled uočenih grešaka"             the findings (TBGRESKE) by running
//                                         number; the row window shows the
//                                         message and the line's fields under
//                                         "PREUZETI PODACI I OPIS GREŠKE"
//   "Pregled ispravnih ulaznih podataka"  the correct lines of the selection
//                                         (TBOSIGU2) by name
//   "Pregled ulaznih podataka"            every line read (TBOSIGU3) by name
//
// A row changed or added in their row windows stays in the table it was
// saved to and is not checked again. Each list is declared once, in
// paymentReviewSpec().

#include <cstdint>

#include "ui/list_window.h"
#include "ui/record_window.h"
#include "ui/window_host.h"

namespace mvz {

enum class PaymentReview { Findings, CorrectLines, AllLines };

ListWindowSpec paymentReviewSpec(PaymentReview which);
// The row window of a list.
RecordWindowSpec paymentReviewRowSpec(PaymentReview which);

// Runs the list modally over the window that opens it, on that window's tables.
std::uint8_t runPaymentReview(Tables& tables, PaymentReview which);
// The list as a child of the host, with table objects of its own.
QWidget* createPaymentReview(const WindowContext& context, PaymentReview which);

} // namespace mvz
