#include "ui_model/payment_summary.h"

#include "base/cp1250.h"
#include "base/fixed_text.h"
#include "data/table_access.h"
#include "data/tables.h"
#include "import/payment_forms.h"

namespace mvz {

namespace {

// The text of `field` of the row whose key `key` holds `value` in
// `keyField`; empty when there is none.
std::string lookUp(Tables& tables, const char* table, const char* key, const char* keyField,
                   const std::string& value, bool numeric, const char* field) {
    TableAccess& t = tables.access(table);
    if (t.open(true) != result::Ok) return {};
    Record& r = t.record();
    r.clear();
    if (numeric)
        r.setInteger(r.def().fieldIndex(keyField), std::stoll(value));
    else
        r.setText(r.def().fieldIndex(keyField), value);
    std::string text;
    if (t.fetch(t.def().keyIndex(key)) == result::Ok)
        text = cp1250ToUtf8(clipRight(r.text(r.def().fieldIndex(field))));
    t.close();
    return text;
}

} // namespace

PaymentSummary paymentSummary(const PaymentCheckResult& result) {
    PaymentSummary s;
    s.withWarnings = result.selectedWrong;
    s.linesRead = result.linesRead;
    s.correct = result.selectedCorrect;
    s.selection = result.selection;
    return s;
}

PaymentSummary paymentSummary(Tables& tables, const PaymentFormsRequest& request,
                              const PaymentFormsResult& result) {
    PaymentSummary s;
    s.withWarnings = result.linesRefused;
    s.linesRead = result.linesRead;
    s.correct = result.linesTaken;
    s.note = result.summaryNote;
    const FormingRequest& f = request.form;
    PaymentCheckSelection& sel = s.selection;
    const std::string payer = std::to_string(f.payer);
    sel.payerIdentifier = lookUp(tables, "POS", "KEYREDBROJ", "REDBROJ", payer, true, "JMBG");
    sel.payerName = lookUp(tables, "POS", "KEYREDBROJ", "REDBROJ", payer, true, "NAZIV");
    sel.calculationType = std::string(clipRight(f.calculationType));
    sel.calculationTypeName = lookUp(tables, "VUP", "KEYSIFRA", "SIFRA",
                                     utf8ToCp1250Lossy(sel.calculationType), false, "OPIS");
    sel.year = f.year;
    sel.month = f.month;
    sel.firstDay = f.firstDay;
    sel.lastDay = f.lastDay;
    return s;
}

std::string paymentSummaryPeriod(const PaymentCheckSelection& selection) {
    return std::to_string(selection.firstDay) + " - " + std::to_string(selection.lastDay);
}

} // namespace mvz
