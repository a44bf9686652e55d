#include <gtest/gtest.h>

#include <fstream>

#include "base/fixed_text.h"
#include "import/payment_forms.h"
#include "import/payment_line.h"
#include "support/demo_installation.h"
#include "support/table_fixture.h"
#include "ui_model/payment_summary.h"

using namespace mvz;
using namespace mvz::test;

namespace {

// A line of someone else's payroll (a valid identifier that is not the demo
// payer's): forms from payment data read it and refuse it.
std::string otherPayersLine() {
    std::string line(kPaymentLineLength, ' ');
    auto put = [&](PaymentField f, const std::string& value) {
        const PaymentFieldSpan& s = paymentFieldSpan(f);
        line.replace(s.offset, s.width, fixed(value, s.width));
    };
    put(PaymentField::MB2, "  20572565300");
    put(PaymentField::VRSTAUPLA, "01");
    put(PaymentField::GODOBRA, "2026");
    put(PaymentField::OBRMJE, "12");
    return line;
}

class PaymentSummaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(installDemo(dir.str(), st.errors));
        rq.form = demoFormingRequest();
        rq.inputFile = dir.file("ulaz/uplate.txt");
        rq.currentYear = 2026;
        std::ofstream out(rq.inputFile, std::ios::binary);
        out << otherPayersLine() << "\r\n" << otherPayersLine() << "\r\n";
    }
    TempDir dir;
    Station st{dir.str()};
    PaymentFormsRequest rq;
};

} // namespace

// The forms run counts refused lines (of other forms too) as lines with
// warnings and taken lines as correct; the selection names the payer and the
// type as the tables hold them, and the note comes with the refusals.
TEST_F(PaymentSummaryTest, AFormsRunIsSummedUpWithItsPayerTypeAndNote) {
    const PaymentFormsResult r = formFromPaymentData(st.tables, rq);
    ASSERT_FALSE(r.forming.done);
    const PaymentSummary s = paymentSummary(st.tables, rq, r);
    EXPECT_EQ(s.linesRead, 2);
    EXPECT_EQ(s.withWarnings, 2);
    EXPECT_EQ(s.correct, 0);
    EXPECT_EQ(s.note, "Nakon obrade pregledajte popis grešaka ");
    EXPECT_EQ(s.selection.payerIdentifier, "  81773745505"); // as stored
    EXPECT_EQ(s.selection.payerName, st.lookUp("POS", "REDBROJ", "1", "NAZIV"));
    EXPECT_EQ(s.selection.calculationType, "01");
    EXPECT_EQ(s.selection.calculationTypeName, st.lookUp("VUP", "SIFRA", "01", "OPIS"));
    EXPECT_FALSE(s.selection.calculationTypeName.empty());
    EXPECT_EQ(s.selection.year, 2026);
    EXPECT_EQ(s.selection.month, 12);
    EXPECT_EQ(paymentSummaryPeriod(s.selection), "1 - 31");

    // A payer or type that is not there leaves its texts empty.
    rq.form.payer = 77;
    rq.form.calculationType = "4";
    const PaymentSummary unknown = paymentSummary(st.tables, rq, r);
    EXPECT_EQ(unknown.selection.payerIdentifier, "");
    EXPECT_EQ(unknown.selection.payerName, "");
    EXPECT_EQ(unknown.selection.calculationTypeName, "");
}
