#include "checking/payment_review_lists.h"

#include <memory>

#include "data/tables.h"
#include "import/payment_lines.h"
#include "ui/requests.h"

namespace mvz {

namespace {

// The lines' amounts: TBOSIGU2 keeps four decimals, TBOSIGU3 two.
const char* const kAmount4 = "@N-_17`4";
const char* const kAmount2 = "@N-_15`2";

// The row window of the findings: the message and every field of the line,
// named by the sections of the form M-Vz they fill.
RecordWindowSpec findingRowSpec() {
    RecordWindowSpec decl;
    decl.table = "GRE";
    decl.insertTitle = QStringLiteral("Dodavanje podataka");
    decl.changeTitle = QStringLiteral("Promjena podataka");
    decl.deleteTitle = decl.viewTitle = QStringLiteral("Update the TBGRESKE File");
    decl.groupCaption = QStringLiteral("PREUZETI PODACI I OPIS GREŠKE");
    decl.fields = {
        lineField("GRE:OPIS", "Opis greške :", "@s80", "Opis uočene greške ili upozorenja"),
        lineField("GRE:IDENTIFIKATOR", "I.1 Identifikator obrasca :", "@s4"),
        lineField("GRE:GODOBRA", "I.2 Godina :", "@s4", "Obračunska godina"),
        lineField("GRE:OBRMJE", "I.2 Mjesec :", "@s2", "Obračunski mjesec"),
        lineField("GRE:VRSTAUPLA", "I.3 Vrsta obračuna/ispravka :", "@s2"),
        lineField("GRE:MB2", "II.1 Identifikacijski broj obveznika :", "@s13"),
        lineField("GRE:MB", "Matični broj i jedinica obveznika :", "@s12"),
        lineField("GRE:VRSOBV", "II.4 Vrsta obveznika :", "@s2"),
        lineField("GRE:OPCINA", "IV.2 Općina :", "@s4", "Šifra općine/grada prebivališta"),
        lineField("GRE:JMBG", "IV.3 Identifikacijski broj :", "@s13",
                  "Identifikacijski broj osiguranika"),
        lineField("GRE:PREZIME", "IV.4 Prezime i ime :", "@s50"),
        lineField("GRE:OSNOVA1", "IV.5 Osnova obračuna (OO) :", "@s2"),
        lineField("GRE:OSNOVA3", "IV.5 Uvećani staž (B) :", "@s1"),
        lineField("GRE:CLANDN", "Član OMF (D/N) :", "@s1"),
        lineField("GRE:OBRRAZD1", "IV.6 Razdoblje od :", "@s2"),
        lineField("GRE:OBRRAZD2", "IV.6 Razdoblje do :", "@s2"),
        lineField("GRE:IZNOS7", "IV.7 Iznos obračunane plaće :", "@s15"),
        lineField("GRE:IZNOS8", "IV.8 Osnovica za doprinose :", "@s15"),
        lineField("GRE:IZNOS9", "IV.9 Doprinos za I. stup :", "@s15"),
        lineField("GRE:IZNOS10", "IV.10 Doprinos za II. stup :", "@s15"),
        lineField("GRE:IZNOS11", "IV.11 Iznos isplaćene plaće :", "@s15"),
    };
    return decl;
}

// The row window of a line (TBOSIGU2 or TBOSIGU3: the same fields).
RecordWindowSpec lineRowSpec(PaymentReview which) {
    const bool correct = which == PaymentReview::CorrectLines;
    const std::string p = correct ? "OSI3:" : "OSI4:";
    RecordWindowSpec decl;
    decl.table = correct ? "OSI3" : "OSI4";
    decl.insertTitle = QStringLiteral("Record Will Be Added");
    decl.changeTitle = correct ? QStringLiteral("Pregled ulaznih podataka")
                               : QStringLiteral("Record Will Be Changed");
    decl.deleteTitle = decl.viewTitle = QStringLiteral("Update the TBOSIGU2 File");
    decl.groupCaption = QStringLiteral("ULAZNI PODATAK");
    const char* amount = correct ? kAmount4 : kAmount2;
    auto f = [&](const char* name, const char* prompt, const char* picture, const char* tip = "") {
        const std::string field = p + name;
        return lineField(field.c_str(), prompt, picture, tip);
    };
    FormField member = f("CLANDN", "Osoba je član OMF (D/N) :", "@s1");
    member.kind = FormField::Kind::Choice;
    member.choices = {QStringLiteral("D"), QStringLiteral("N")};
    FormField municipality = f("OPCINA", "Općina :", "@s4", "Šifra općine/grada prebivališta");
    municipality.digitsOnly = true;
    decl.fields = {
        f("JMBG", "Identifikacijski broj :", "@s13", "Identifikacijski broj osiguranika"),
        f("PREZIME", "Prezime i ime :", "@s60"),
        municipality,
        member,
        f("OSNOVA1", "Osnov obračuna :", "@s2", "Šifra osnove osiguranja"),
        f("OSNOVA3", "Uvećani staž :", "@s1", "Oznaka staža s uvećanim trajanjem"),
        f("GODOBRA", "Godina obračuna :", "@N04"),
        f("OBRMJE", "Mjesec obračuna :", "@N02"),
        f("VRSUPL", "Vrsta obračuna/ispravka :", "@s2"),
        f("OBRRAZD1", "Razdoblje od :", "@N02"),
        f("OBRRAZD2", "Razdoblje do :", "@N02"),
        f("IZNOS7", "Iznos obračunane plaće/naknade/dohotka :", amount),
        f("IZNOS8", "Osnovica za obračun doprinosa za MO :", amount),
        f("IZNOS9", "Doprinosi za I. stup MO :", amount),
        f("IZNOS10", "Doprinosi za II. stup MO :", amount),
        f("IZNOS11", "Neto isplata :", amount),
    };
    return decl;
}

ListWindowSpec findingsSpec() {
    ListWindowSpec decl;
    decl.title = QStringLiteral("Pregled uočenih grešaka");
    decl.table = "GRE";
    decl.format = "32R(2)|M~Rb~C@N_7@"
                  "64L(2)|M~Identifikacijski broj~@s13@"
                  "320L(2)|M~Opis~@s80@";
    decl.fields = {"GRE:RB", "GRE:JMBG", "GRE:OPIS"};
    decl.tabs = {{"KEYREDBROJ", QString(), LocatorKind::Incremental,
                  QStringLiteral("Traži se redni broj:"), ""}};
    return decl;
}

ListWindowSpec linesSpec(PaymentReview which) {
    const bool correct = which == PaymentReview::CorrectLines;
    const std::string p = correct ? "OSI3:" : "OSI4:";
    ListWindowSpec decl;
    decl.title = correct ? QStringLiteral("Pregled ispravnih ulaznih podataka")
                         : QStringLiteral("Pregled ulaznih podataka");
    decl.table = correct ? "OSI3" : "OSI4";
    // The lines are read from the checked copy, in the order by name the run left.
    decl.rows = [correct](Tables& tables) -> std::unique_ptr<RowSource> {
        return paymentLinesSource(tables, correct);
    };
    decl.format = "64L(2)|M~Identifikacijski broj~@s13@"
                  "160L(2)|M~Prezime i ime~@s60@"
                  "28L(2)|M~Općina~@s4@"
                  "20C|M~OMF~@s1@"
                  "16C|M~OO~@s2@"
                  "12C|M~B~@s1@"
                  "28R(2)|M~Godina~C@N04@"
                  "24R(2)|M~Mjesec~C@N02@"
                  "16R(2)|M~Od~C@N02@"
                  "16R(2)|M~Do~C@N02@";
    for (const char* field : {"JMBG", "PREZIME", "OPCINA", "CLANDN", "OSNOVA1", "OSNOVA3",
                              "GODOBRA", "OBRMJE", "OBRRAZD1", "OBRRAZD2"})
        decl.fields.push_back(p + field);
    decl.tabs = {{"KEYPREZIME", correct ? QString() : QStringLiteral("REDOSLIJED: Prezime i ime"),
                  LocatorKind::Incremental, QStringLiteral("Traži se prezime i ime:"), ""}};
    return decl;
}

} // namespace

RecordWindowSpec paymentReviewRowSpec(PaymentReview which) {
    return which == PaymentReview::Findings ? findingRowSpec() : lineRowSpec(which);
}

ListWindowSpec paymentReviewSpec(PaymentReview which) {
    ListWindowSpec decl = which == PaymentReview::Findings ? findingsSpec() : linesSpec(which);
    decl.insertButton = {QStringLiteral("&Dodaj"), QStringLiteral("Dodavanje retka")};
    decl.changeButton = {QStringLiteral("&Promijeni"),
                         QStringLiteral("Pregled i promjena označenog retka")};
    decl.removeButton = {QStringLiteral("&Obriši"), QStringLiteral("Brisanje označenog retka")};
    decl.closeButton = {QStringLiteral("&Zatvori"), QStringLiteral("Zatvori prozor")};
    decl.update = [which](Tables& tables) {
        RecordWindow row(tables, paymentReviewRowSpec(which));
        return row.run();
    };
    return decl;
}

std::uint8_t runPaymentReview(Tables& tables, PaymentReview which) {
    PendingRequest = request::View;
    ListWindow window(tables, paymentReviewSpec(which));
    return window.run();
}

QWidget* createPaymentReview(const WindowContext& context, PaymentReview which) {
    PendingRequest = request::View;
    auto* window = new ListWindow(std::make_unique<Tables>(context.dataDir, context.errors),
                                  paymentReviewSpec(which));
    if (!window->start()) return nullptr; // it deletes itself
    return window;
}

} // namespace mvz
