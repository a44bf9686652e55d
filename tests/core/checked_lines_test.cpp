// The lines of a checked file as the review reads them: the row source over
// the work copy (pages both ways, line N, lines of other lengths and LF-only
// ends, lines with findings reached without reading the lines between), rows
// added by hand taking a line's place, and results that refuse a work copy
// they do not belong to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/fixed_text.h"
#include "data/sort_value.h"
#include "import/checked_lines.h"
#include "import/field_view.h"
#include "import/formal_control.h"
#include "support/demo_installation.h"
#include "support/table_fixture.h"
#include "ui_model/browse_pager.h"

using namespace mvz;
using namespace mvz::test;
namespace fs = std::filesystem;

namespace {

// A line of an unknown record type: never checked, so never marked.
std::string plainLine(int n, std::size_t length = 250) {
    std::string line = "L" + std::to_string(n);
    line.resize(length, '.');
    if (!line.empty()) line.back() = 'x';
    return line;
}

// A type-0 line full of faults: always marked.
std::string faultyLine(int n) {
    std::string line = "F" + std::to_string(n);
    line.resize(249, 'A');
    return line + "0";
}

class CheckedLines : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(installDemo(dir.str(), st.errors)); }

    std::string writeBytes(const std::string& bytes, const std::string& name) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Checks the lines written with the line end `end`.
    void check(const std::vector<std::string>& lines, const std::string& end = "\r\n",
               const std::string& name = "in.txt") {
        std::string text;
        for (const std::string& l : lines)
            text += l + end;
        FormalControlOptions options;
        options.today = demoToday();
        ASSERT_TRUE(runFormalControl(st.tables, writeBytes(text, name), options).done());
    }
    // "number:first characters" of the rows.
    static std::vector<std::string> shown(const std::vector<ListRow>& rows, const TableDef& def) {
        std::vector<std::string> out;
        Record r(def);
        for (const ListRow& row : rows) {
            r.assign(row.image);
            out.push_back(r.display(def.fieldIndex("REDBROJ")) + ":" +
                          std::string(clipRight(r.text(def.fieldIndex("REDAK1")).substr(0, 5))) +
                          (r.text(def.fieldIndex("GRESKA")) == "D" ? "*" : ""));
        }
        return out;
    }
    static std::vector<std::string> expected(std::initializer_list<int> numbers,
                                             const std::vector<std::string>& lines,
                                             const std::vector<int>& marked = {}) {
        std::vector<std::string> out;
        for (int n : numbers) {
            const bool m = std::find(marked.begin(), marked.end(), n) != marked.end();
            out.push_back(std::to_string(n) + ":" +
                          std::string(clipRight(lines[n - 1].substr(0, 5))) + (m ? "*" : ""));
        }
        return out;
    }
    std::string workCopy() const { return dir.str() + "/rad/TBZOVAK1.TXT"; }

    TempDir dir;
    Station st{dir.str()};
};

// Pages forwards and backwards, at any line, from the end, and the row of a
// line holding exactly the line as the control read it, over a copy of
// regular lines and over one of lines of other lengths with LF-only ends.
TEST_F(CheckedLines, PagesOfTheWorkCopyBothWays) {
    struct Case {
        const char* what;
        std::string end;
        std::size_t (*length)(int n);
    };
    const std::vector<Case> cases = {
        {"250 characters and CR LF", "\r\n", [](int) { return std::size_t(250); }},
        {"other lengths, LF only", "\n", [](int n) { return std::size_t(10 + (n * 37) % 400); }},
        {"other lengths, CR LF", "\r\n", [](int n) { return std::size_t(n % 7 == 0 ? 0 : 120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        for (int n = 1; n <= 300; ++n)
            lines.push_back(n % 50 == 0 ? faultyLine(n) : plainLine(n, c.length(n)));
        check(lines, c.end);
        std::unique_ptr<LineRowSource> source = checkedLinesSource(st.tables);
        ASSERT_EQ(source->problem(), "");
        BrowsePager pager(*source);
        pager.setOrder(0);
        const TableDef& def = source->def();
        const std::vector<int> marked = {50, 100, 150, 200, 250, 300};

        const auto first = pager.first(3);
        EXPECT_EQ(shown(first, def), expected({1, 2, 3}, lines, marked));
        EXPECT_EQ(shown(pager.after(first.back(), 3), def), expected({4, 5, 6}, lines, marked));
        const auto last = pager.last(3);
        EXPECT_EQ(shown(last, def), expected({298, 299, 300}, lines, marked));
        EXPECT_EQ(shown(pager.before(last.front(), 2), def), expected({296, 297}, lines, marked));
        // Line N, across the groups the line starts are kept in.
        for (int n : {64, 65, 129, 200}) {
            Record r(def);
            r.setInteger(def.fieldIndex("REDBROJ"), n);
            const auto page = pager.pageAt(*keySortValue(def, def.keys[0], r), 2);
            EXPECT_EQ(shown(page.rows, def), expected({n, n + 1}, lines, marked)) << n;
        }
        // The row holds the line as a 250-character record.
        ASSERT_EQ(source->fetchPosition(77), 0);
        std::string record(250, ' ');
        record.replace(0, std::min<std::size_t>(250, lines[76].size()),
                       lines[76].substr(0, std::min<std::size_t>(250, lines[76].size())));
        EXPECT_EQ(lineOfRow(source->record()), record);
        EXPECT_TRUE(pager.after(last.back(), 3).empty());
        EXPECT_TRUE(pager.before(first.front(), 3).empty());
    }
}

// The lines with findings, both ways, read without the clean lines between;
// a page of all lines at any line reads only the page.
TEST_F(CheckedLines, LinesWithFindingsAreReachedWithoutReadingTheLinesBetween) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 5000; ++n)
        lines.push_back(n % 1000 == 3 ? faultyLine(n) : plainLine(n, n % 3 ? 250 : 90));
    check(lines);
    std::unique_ptr<LineRowSource> marked = checkedLinesSource(st.tables, true);
    BrowsePager pager(*marked);
    pager.setOrder(0);
    const std::vector<int> m = {3, 1003, 2003, 3003, 4003};
    const auto page = pager.first(10);
    EXPECT_EQ(shown(page, marked->def()), expected({3, 1003, 2003, 3003, 4003}, lines, m));
    EXPECT_EQ(shown(pager.before(page.back(), 2), marked->def()), expected({2003, 3003}, lines, m));
    // The five, and backwards the anchor line again and the two before it.
    EXPECT_EQ(marked->linesRead(), 8);

    std::unique_ptr<LineRowSource> all = checkedLinesSource(st.tables);
    BrowsePager allPager(*all);
    allPager.setOrder(0);
    Record r(all->def());
    r.setInteger(all->def().fieldIndex("REDBROJ"), 4001);
    const auto at = allPager.pageAt(*keySortValue(all->def(), all->def().keys[0], r), 5);
    EXPECT_EQ(shown(at.rows, all->def()), expected({4001, 4002, 4003, 4004, 4005}, lines, m));
    EXPECT_EQ(all->linesRead(), 5);
}

// Rows added or changed by hand in TBIZLAZ take the place of the line of
// their number, and new rows number after the file's lines.
TEST_F(CheckedLines, RowsAddedByHandTakeTheirLinesPlace) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 5; ++n)
        lines.push_back(n == 2 || n == 4 ? faultyLine(n) : plainLine(n));
    check(lines);
    TableAccess& ulz = st.open("ULZ");
    ulz.record().clear();
    set(ulz, "REDAK1", "NEW");
    ASSERT_EQ(ulz.add(), 0);
    EXPECT_EQ(get(ulz, "REDBROJ"), "6");
    // The row of the last line, changed.
    ulz.record().clear();
    set(ulz, "REDBROJ", "5");
    ASSERT_EQ(ulz.fetch(0), 0);
    set(ulz, "REDAK1", "HAND");
    set(ulz, "GRESKA", "D");
    ASSERT_EQ(ulz.change(), 0);
    // A row of a line in the middle, its mark taken away.
    ulz.record().clear();
    set(ulz, "REDBROJ", "4");
    set(ulz, "REDAK1", "MID");
    std::int64_t rowid = 0;
    ASSERT_FALSE(ulz.file()->insert(ulz.record(), rowid));
    ulz.close();

    std::unique_ptr<LineRowSource> source = checkedLinesSource(st.tables);
    BrowsePager pager(*source);
    pager.setOrder(0);
    EXPECT_EQ(
        shown(pager.first(10), source->def()),
        (std::vector<std::string>{"1:L1...", "2:F2AAA*", "3:L3...", "4:MID", "5:HAND*", "6:NEW"}));
    EXPECT_EQ(shown(pager.last(3), source->def()),
              (std::vector<std::string>{"4:MID", "5:HAND*", "6:NEW"}));
    std::unique_ptr<LineRowSource> marked = checkedLinesSource(st.tables, true);
    BrowsePager markedPager(*marked);
    markedPager.setOrder(0);
    const auto markedRows = markedPager.first(10);
    EXPECT_EQ(shown(markedRows, marked->def()), (std::vector<std::string>{"2:F2AAA*", "5:HAND*"}));
    EXPECT_EQ(shown(markedPager.before(markedRows.back(), 5), marked->def()),
              (std::vector<std::string>{"2:F2AAA*"}));
}

// A work copy the results do not belong to is refused with a message and no
// rows; the copy a killed run kept beside it is read instead, and the next
// control puts it back even when that control is cancelled.
TEST_F(CheckedLines, ResultsRefuseACopyTheyDoNotBelongTo) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 100; ++n)
        lines.push_back(plainLine(n));
    check(lines);
    const std::string stamped = dir.file("stamped.keep");
    fs::copy_file(workCopy(), stamped);
    {
        // Another copy at the work copy's place: results and copy disagree.
        std::ofstream(workCopy() + ".new", std::ios::binary) << plainLine(7) + "\r\n";
        fs::rename(workCopy(), workCopy() + ".prev-999999999");
        fs::rename(workCopy() + ".new", workCopy());
    }
    fs::rename(workCopy() + ".prev-999999999", dir.file("aside"));
    std::unique_ptr<LineRowSource> source = checkedLinesSource(st.tables);
    EXPECT_EQ(source->problem(), "Rezultati kontrole ne pripadaju radnoj kopiji TBZOVAK1.TXT "
                                 "(datoteka je u međuvremenu zamijenjena).| Ponovite kontrolu "
                                 "datoteke.");
    source->setStart();
    EXPECT_NE(source->next(), 0);

    // The stamped copy, kept beside it by a run that no longer runs.
    fs::rename(dir.file("aside"), workCopy() + ".prev-999999999");
    source = checkedLinesSource(st.tables);
    EXPECT_EQ(source->problem(), "");
    BrowsePager pager(*source);
    pager.setOrder(0);
    EXPECT_EQ(shown(pager.last(1), source->def()), expected({100}, lines));

    // A cancelled control settles it: the stamped copy is back in its place.
    std::string many;
    for (int n = 1; n <= 5000; ++n)
        many += plainLine(n) + "\r\n";
    st.reporter.cancelAfterChecks = 1;
    FormalControlOptions options;
    options.today = demoToday();
    EXPECT_EQ(runFormalControl(st.tables, writeBytes(many, "many.txt"), options).outcome,
              ControlOutcome::Cancelled);
    EXPECT_EQ(slurp(workCopy()), slurp(stamped));
    EXPECT_FALSE(fs::exists(workCopy() + ".prev-999999999"));
    source = checkedLinesSource(st.tables);
    EXPECT_EQ(source->problem(), "");
}

} // namespace
