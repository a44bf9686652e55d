#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "print/pdf_writer.h"
#include "support/temp_dir.h"

using namespace mvz;
using mvz::test::slurp;
using mvz::test::TempDir;

namespace {

// The parts of a written file the tests look at.
struct Parsed {
    std::string file;
    std::map<int, std::size_t> xref; // object number -> offset
    int size = 0;                    // the trailer's /Size

    // The text of object n, from its "n 0 obj" to its "endobj".
    std::string object(int n) const {
        const std::size_t at = xref.at(n);
        return file.substr(at, file.find("endobj", at) - at);
    }

    // The data of the stream in object n, checked against its /Length.
    std::string stream(int n) const {
        const std::string o = object(n);
        std::smatch m;
        EXPECT_TRUE(std::regex_search(o, m, std::regex("/Length (\\d+)")));
        const std::size_t length = std::stoul(m[1]);
        const std::size_t start = o.find("stream\n") + 7;
        EXPECT_EQ(o.compare(start + length, 10, "\nendstream"), 0) << "object " << n;
        return o.substr(start, length);
    }
};

Parsed parse(const std::string& path) {
    Parsed p;
    p.file = slurp(path);
    EXPECT_EQ(p.file.compare(0, 8, "%PDF-1.4"), 0);
    const std::size_t sx = p.file.rfind("startxref\n");
    EXPECT_NE(sx, std::string::npos);
    const std::size_t table = std::stoul(p.file.substr(sx + 10));
    std::istringstream in(p.file.substr(table));
    std::string word;
    int first = 0, count = 0;
    in >> word >> first >> count;
    EXPECT_EQ(word, "xref");
    EXPECT_EQ(first, 0);
    for (int n = 0; n < count; ++n) {
        std::string offset, generation, kind;
        in >> offset >> generation >> kind;
        EXPECT_EQ(offset.size(), 10u);
        if (n == 0) {
            EXPECT_EQ(kind, "f");
            continue;
        }
        EXPECT_EQ(kind, "n");
        p.xref[n] = std::stoul(offset);
    }
    in >> word;
    EXPECT_EQ(word, "trailer");
    std::smatch m;
    const std::string trailer = p.file.substr(p.file.rfind("trailer"));
    EXPECT_TRUE(std::regex_search(trailer, m, std::regex("/Size (\\d+)")));
    p.size = std::stoi(m[1]);
    EXPECT_EQ(p.size, count);
    return p;
}

// The objects whose dictionary holds `what`.
std::vector<int> objectsWith(const Parsed& p, const std::string& what) {
    std::vector<int> out;
    for (const auto& [n, offset] : p.xref) {
        const std::string o = p.object(n);
        if (o.substr(0, o.find("stream\n")).find(what) != std::string::npos) out.push_back(n);
    }
    return out;
}

int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

std::shared_ptr<const PageLayer> emptyForm() {
    auto form = std::make_shared<PageLayer>();
    form->push_back(LineItem{100, 100, 2000, 100, 6});
    form->push_back(LineItem{100, 200, 2000, 200, 2});
    form->push_back(BoxItem{100, 300, 500, 100, 3, true, 200});
    form->push_back(TextItem{100, 500, 0, "IV. PODACI PO OSIGURANICIMA", {"Arial", 10, true}});
    return form;
}

TEST(PdfWriter, WritesAFileThatReadersFindTheirWayIn) {
    TempDir dir;
    const auto form = emptyForm();
    PageModel model;
    model.title = "OBRAZAC M-Vz stranica B";
    for (int i = 0; i < 5; ++i) {
        Page page;
        page.width = 2970;
        page.height = 2100;
        page.underlay = form;
        page.text(200, 800, "Stranica " + std::to_string(i + 1));
        model.pages.push_back(std::move(page));
    }
    Page own; // a page of its own size, without the form
    own.box(10, 10, 100, 100);
    model.pages.push_back(std::move(own));
    const std::string path = dir.file("b.pdf");
    ASSERT_EQ(writePdfPages(model, path), "");

    const Parsed p = parse(path);
    // Every object the table names starts where the table says.
    ASSERT_FALSE(p.xref.empty());
    for (const auto& [n, offset] : p.xref)
        EXPECT_EQ(
            p.file.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
            << "object " << n;
    EXPECT_EQ(p.size, static_cast<int>(p.xref.size()) + 1);

    const std::vector<int> tree = objectsWith(p, "/Type /Pages");
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_NE(p.object(tree[0]).find("/Count 6"), std::string::npos);
    const std::vector<int> pages = objectsWith(p, "/Type /Page ");
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_NE(p.object(pages[0]).find("/MediaBox [0 0 841.8898 595.2756]"), std::string::npos);
    EXPECT_NE(p.object(pages[5]).find("/MediaBox [0 0 595.2756 841.8898]"), std::string::npos);

    // The form is written once and drawn on the five pages that have it.
    const std::vector<int> forms = objectsWith(p, "/Subtype /Form");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_NE(p.stream(forms[0]).find("IV. PODACI PO OSIGURANICIMA"), std::string::npos);
    int drawn = 0;
    for (const int page : pages) {
        std::smatch m;
        const std::string o = p.object(page);
        ASSERT_TRUE(std::regex_search(o, m, std::regex("/Contents (\\d+) 0 R")));
        const std::string content = p.stream(std::stoi(m[1]));
        drawn += count(content, "/Fm1 Do");
        EXPECT_EQ(content.find("PODACI"), std::string::npos);
    }
    EXPECT_EQ(drawn, 5);
    EXPECT_NE(p.file.find("/Title <FEFF004F0042"), std::string::npos);
    EXPECT_TRUE(objectsWith(p, "/BaseFont /Helvetica-Bold").size() == 1);
}

// The glyph names the file's encoding gives to codes 128..255.
std::map<int, std::string> differences(const Parsed& p) {
    const std::vector<int> enc = objectsWith(p, "/Type /Encoding");
    EXPECT_EQ(enc.size(), 1u);
    std::map<int, std::string> names;
    if (enc.empty()) return names;
    const std::string o = p.object(enc[0]);
    std::istringstream in(o.substr(o.find("/Differences [") + 14));
    std::string word;
    int code = 0;
    while (in >> word && word != "]") {
        const bool last = word.back() == ']';
        if (last) word.pop_back();
        if (word[0] == '/')
            names[code++] = word.substr(1);
        else
            code = std::stoi(word);
        if (last) break;
    }
    return names;
}

TEST(PdfWriter, SetsCroatianLettersInCodePage1250WithTheirGlyphNames) {
    TempDir dir;
    PageModel model;
    model.pages.emplace_back();
    model.pages[0].text(100, 100, "Čačić Đurđa šž Ž Ć Š ж");
    const std::string path = dir.file("hr.pdf");
    ASSERT_EQ(writePdfPages(model, path), "");
    const Parsed p = parse(path);
    // The letters as CP1250 bytes; a character beyond it as '?'.
    EXPECT_NE(p.file.find("(\xC8"
                          "a\xE8i\xE6 \xD0ur\xF0"
                          "a \x9A\x9E \x8E \xC6 \x8A ?)Tj"),
              std::string::npos);
    const std::map<int, std::string> names = differences(p);
    const std::map<int, std::string> expected = {
        {0xE8, "ccaron"}, {0xE6, "cacute"},   {0xF0, "dcroat"}, {0x9A, "scaron"},
        {0x9E, "zcaron"}, {0xC8, "Ccaron"},   {0xC6, "Cacute"}, {0xD0, "Dcroat"},
        {0x8A, "Scaron"}, {0x8E, "Zcaron"},   {0x80, "Euro"},   {0x84, "quotedblbase"},
        {0xA0, "space"},  {0xFF, "dotaccent"}};
    for (const auto& [code, name] : expected) {
        ASSERT_TRUE(names.count(code)) << code;
        EXPECT_EQ(names.at(code), name) << code;
    }
    EXPECT_FALSE(names.count(0x81)); // no character there
}

// The x at which each glyph of the first text object's TJ or Tj starts,
// replaying the operators with the widths of the standard Helvetica
// (1/1000 of the font size).
std::vector<double> glyphPositions(const std::string& content, const std::map<char, int>& widths) {
    std::smatch m;
    double size = 0, spacing = 0;
    if (std::regex_search(content, m, std::regex("/F\\d ([\\d.]+) Tf"))) size = std::stod(m[1]);
    if (std::regex_search(content, m, std::regex("([-\\d.]+) Tc"))) spacing = std::stod(m[1]);
    EXPECT_TRUE(std::regex_search(content, m, std::regex("1 0 0 -1 ([-\\d.]+) [-\\d.]+ Tm")));
    double x = std::stod(m[1]);
    std::string rest = m.suffix();
    std::vector<double> out;
    std::size_t i = rest.find_first_of("[(");
    bool inString = false;
    std::string number;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (inString) {
            if (c == ')') {
                inString = false;
                continue;
            }
            out.push_back(x);
            x += widths.at(c) * size / 1000 + spacing;
        } else if (c == '(') {
            if (!number.empty()) x -= std::stod(number) * size / 1000;
            number.clear();
            inString = true;
        } else if (c == ']' || c == 'T') {
            break;
        } else if (c != '[' && c != ' ') {
            number += c;
        }
    }
    return out;
}

TEST(PdfWriter, AlignsTextsAndCentresCharactersInCellsByTheFontsWidths) {
    const std::map<char, int> helvetica = {{'A', 667}, {'V', 667}, {'i', 222},
                                           {'1', 556}, {',', 278}, {'W', 944}};
    const double size = 10 * kTenthMmPerPoint;
    struct Case {
        TextAlign align;
        int width;
        double firstX;
    };
    // "AVi" is 1556/1000 of the font size wide; the trailing blanks count not.
    const double inked = 1556 * size / 1000;
    for (const Case& c :
         {Case{TextAlign::Left, 1000, 100}, Case{TextAlign::Right, 1000, 1100 - inked},
          Case{TextAlign::Center, 1000, 100 + (1000 - inked) / 2},
          Case{TextAlign::Right, 0, 100}}) {
        TempDir dir;
        PageModel model;
        model.pages.emplace_back();
        model.pages[0].text(100, 50, "AVi  ", {}, c.align, c.width);
        ASSERT_EQ(writePdfPages(model, dir.file("t.pdf")), "");
        const Parsed p = parse(dir.file("t.pdf"));
        const std::vector<int> pages = objectsWith(p, "/Type /Page ");
        std::smatch m;
        const std::string o = p.object(pages.at(0));
        ASSERT_TRUE(std::regex_search(o, m, std::regex("/Contents (\\d+) 0 R")));
        const std::vector<double> x = glyphPositions(p.stream(std::stoi(m[1])), helvetica);
        ASSERT_EQ(x.size(), 3u);
        EXPECT_NEAR(x[0], c.firstX, 0.01) << static_cast<int>(c.align);
        // The top of the line at y: the baseline one ascent (1075/1000) lower.
        EXPECT_NE(p.stream(std::stoi(m[1])).find(" 87.92 Tm"), std::string::npos);
    }

    // Characters in cells: each one centred in its cell, blanks left empty,
    // cells of another width and characters of another width included, and
    // no drift along a long line.
    auto layout = std::make_shared<CellLayout>();
    layout->addBoxes(0, 40, 42);
    layout->cells.push_back({40 * 42, 80});
    layout->addBoxes(40 * 42 + 80, 20, 42);
    layout->height = 60;
    layout->font = PageFont{"Arial", 8.5, false};
    const std::string text = std::string(38, '1') + "A," + "W 1i1" + std::string(15, '1');
    TempDir dir;
    PageModel model;
    model.pages.emplace_back();
    model.pages[0].cells(300, 400, layout, text);
    ASSERT_EQ(writePdfPages(model, dir.file("c.pdf")), "");
    const Parsed p = parse(dir.file("c.pdf"));
    const std::vector<int> pages = objectsWith(p, "/Type /Page ");
    std::smatch m;
    const std::string o = p.object(pages.at(0));
    ASSERT_TRUE(std::regex_search(o, m, std::regex("/Contents (\\d+) 0 R")));
    const std::string content = p.stream(std::stoi(m[1]));
    const std::vector<double> x = glyphPositions(content, helvetica);
    const double cellSize = 8.5 * kTenthMmPerPoint;
    std::vector<double> expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        const auto& cell = layout->cells[i];
        expected.push_back(300 + cell.left + cell.width / 2.0 -
                           helvetica.at(text[i]) * cellSize / 2000);
    }
    ASSERT_EQ(x.size(), expected.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], expected[i], 0.05) << "character " << i;
}

TEST(PdfWriter, ARefusedFileIsNamedAndLeavesNothing) {
    TempDir dir;
    PageModel model;
    model.pages.emplace_back();
    model.pages[0].text(100, 100, "x");

    const std::string missing = dir.file("no-such-folder/x.pdf");
    EXPECT_EQ(writePdfPages(model, missing).rfind(missing + ": ", 0), 0u);

    // A folder in the file's place: nothing is written beside it either.
    std::filesystem::create_directory(dir.file("taken.pdf"));
    EXPECT_EQ(writePdfPages(model, dir.file("taken.pdf")).rfind(dir.file("taken.pdf") + ": ", 0),
              0u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.pdf")));

    // No pages: refused, and a file already there stays as it was.
    { std::ofstream(dir.file("kept.pdf")) << "old"; }
    EXPECT_NE(writePdfPages(PageModel{}, dir.file("kept.pdf")), "");
    EXPECT_EQ(slurp(dir.file("kept.pdf")), "old");

    // A file abandoned before its end leaves nothing.
    {
        PdfFile pdf(dir.file("abandoned.pdf"));
        pdf.add(model.pages[0]);
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kept.pdf", "taken.pdf"}));
}

} // namespace
