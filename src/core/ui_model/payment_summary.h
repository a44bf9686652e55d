#pragma once
// The summary window "Izvješće o obavljenoj obradi" shown after a run over a
// payment-data file: what the run counted ("REZULTAT OBRADE") and what it was
// run for ("KRITERIJ ZA PRETRAŽIVANJE"), with the note that sends the clerk
// to the findings. The payment check and forms from payment data share it:
//
//   the check:  lines with an error among the selected, lines read, selected
//               lines without an error; no note;
//   the forms:  lines refused (of other forms too), lines read, lines taken
//               onto the form; the note when any line was refused.

#include <string>

#include "import/payment_check.h"

namespace mvz {

struct PaymentFormsRequest;
struct PaymentFormsResult;
class Tables;

struct PaymentSummary {
    long long withWarnings = 0; // "Podaci sa upozorenjima"
    long long linesRead = 0;    // "Ukupno obrađeno redaka"
    long long correct = 0;      // "Retci koji zadovoljavaju kontrolama"
    PaymentCheckSelection selection;
    std::string note; // UTF-8; empty: none
};

PaymentSummary paymentSummary(const PaymentCheckResult& result);

// The selection of a forms run is read from the payer (its identifier and
// name, by number) and the calculation type (its name) of the request; a
// payer or type not found leaves those texts empty.
PaymentSummary paymentSummary(Tables& tables, const PaymentFormsRequest& request,
                              const PaymentFormsResult& result);

// "1 - 31": the period as the summary shows it.
std::string paymentSummaryPeriod(const PaymentCheckSelection& selection);

} // namespace mvz
