#include "print/pdf_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <variant>

#include "base/cp1250.h"
#include "data/created_file.h"
#include "print/pdf_font_metrics.h"

namespace mvz {

namespace {

// The objects every file has, by number; pages, their contents and the
// shared layers follow as they come, the fonts at the end.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kResources = 3;
constexpr int kInfo = 4;

constexpr int kFaces = 4;
// Points per tenth of a millimetre: the scale from the model's lengths to
// the PDF's user space.
constexpr double kPointsPerTenthMm = 72.0 / 254.0;
// The buffer written to the file whenever it holds this much.
constexpr std::size_t kFlushAt = 1 << 20;

// Appends v with at most `decimals` decimals, without trailing zeros.
void appendNumber(std::string& s, double v, int decimals = 2) {
    static constexpr long long kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const long long scale = kScale[decimals];
    long long n = std::llround(v * static_cast<double>(scale));
    if (n < 0) {
        s += '-';
        n = -n;
    }
    char digits[24];
    int len = 0;
    long long whole = n / scale;
    do {
        digits[len++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (len > 0)
        s += digits[--len];
    long long fraction = n % scale;
    if (fraction == 0) return;
    int places = decimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    s += '.';
    for (int k = places - 1; k >= 0; --k) {
        long long p = 1;
        for (int j = 0; j < k; ++j)
            p *= 10;
        s += static_cast<char>('0' + (fraction / p) % 10);
    }
}

void appendInteger(std::string& s, long long v) {
    appendNumber(s, static_cast<double>(v), 0);
}

// A byte of a PDF string: ( ) and \ escaped, the rest as it is.
void appendStringByte(std::string& s, unsigned char b) {
    if (b == '(' || b == ')' || b == '\\') s += '\\';
    s += static_cast<char>(b);
}

PdfFace faceOf(const PageFont& font) {
    const bool fixed = font.name == kFixedPitchFont;
    if (fixed) return font.bold ? PdfFace::CourierBold : PdfFace::Courier;
    return font.bold ? PdfFace::HelveticaBold : PdfFace::Helvetica;
}

bool isBlank(unsigned char b) {
    return b == 0x20 || b == 0xA0;
}

// The text in CP1250 with every character the fonts have no glyph for as '?'.
std::string printable(const std::string& utf8, const PdfFontMetrics& metrics) {
    std::string text = utf8ToCp1250Lossy(utf8, '?');
    for (char& c : text)
        if (metrics.widths[static_cast<unsigned char>(c)] == 0) c = '?';
    return text;
}

// The drawing operators of one content stream (a page's, or a shared
// layer's), in the model's lengths: the stream's user space is the page in
// tenths of a millimetre with y downwards. Texts are drawn as the desktop's
// painter draws them: a line's top at its y, its baseline one ascent lower;
// a character of a cell centred in it, the font's height centred in the
// cell's height. Lines of one thickness that follow one another are one
// path, texts that follow one another one text object.
class ContentWriter {
  public:
    ContentWriter(std::string& out, bool (&facesUsed)[kFaces]) : out_(out), facesUsed_(facesUsed) {}

    void draw(const std::vector<PageItem>& items) {
        for (const PageItem& item : items)
            std::visit([this](const auto& i) { drawItem(i); }, item);
    }

    // Ends what is open; the stream is complete.
    void finish() {
        endPath();
        endText();
    }

  private:
    void drawItem(const LineItem& l) {
        endText();
        if (pathOpen_ && l.thickness != pathThickness_) endPath();
        if (!pathOpen_) {
            setLineWidth(l.thickness);
            pathOpen_ = true;
            pathThickness_ = l.thickness;
        }
        appendInteger(out_, l.x1);
        out_ += ' ';
        appendInteger(out_, l.y1);
        out_ += " m ";
        appendInteger(out_, l.x2);
        out_ += ' ';
        appendInteger(out_, l.y2);
        out_ += " l\n";
    }

    void drawItem(const BoxItem& b) {
        endPath();
        endText();
        const bool stroke = b.thickness > 0;
        if (!stroke && !b.filled) return;
        if (b.filled) setFillGrey(b.grey);
        if (stroke) setLineWidth(b.thickness);
        appendInteger(out_, b.x);
        out_ += ' ';
        appendInteger(out_, b.y);
        out_ += ' ';
        appendInteger(out_, b.width);
        out_ += ' ';
        appendInteger(out_, b.height);
        out_ += b.filled ? (stroke ? " re B\n" : " re f\n") : " re S\n";
    }

    void drawItem(const TextItem& t) {
        if (t.text.empty()) return;
        const PdfFace face = faceOf(t.font);
        const PdfFontMetrics& m = pdfFontMetrics(face);
        std::string text = printable(t.text, m);
        // Blanks only move on; trailing ones do not count in the alignment.
        while (!text.empty() && isBlank(static_cast<unsigned char>(text.back())))
            text.pop_back();
        if (text.empty()) return;
        const double size = t.font.size * kTenthMmPerPoint;
        long units = 0;
        for (const char c : text)
            units += m.widths[static_cast<unsigned char>(c)];
        const double inked = units * size / 1000.0;
        double left = t.x;
        if (t.width > 0 && t.align == TextAlign::Right) left += t.width - inked;
        if (t.width > 0 && t.align == TextAlign::Center) left += (t.width - inked) / 2;
        beginText(face, size, 0);
        out_ += "1 0 0 -1 ";
        appendNumber(out_, left);
        out_ += ' ';
        appendNumber(out_, t.y + m.ascent * size / 1000.0);
        out_ += " Tm (";
        for (const char c : text)
            appendStringByte(out_, static_cast<unsigned char>(c));
        out_ += ")Tj\n";
    }

    // The characters go out as one string with the character spacing set to
    // what the most common cell leaves beside a digit, so that a run of
    // digits in such cells needs no further moves; any other character or
    // cell is moved into place by the string's own adjustments.
    void drawItem(const CellTextItem& t) {
        if (t.text.empty() || !t.layout) return;
        const CellLayout& layout = *t.layout;
        const PdfFace face = faceOf(layout.font);
        const PdfFontMetrics& m = pdfFontMetrics(face);
        const std::string text = printable(t.text, m);
        const double size = layout.font.size * kTenthMmPerPoint;
        const double perUnit = size / 1000.0;
        const double spacing = cellSpacing(t.layout, m, perUnit);
        const double baseline =
            t.y + (layout.height - (m.ascent + m.descent) * perUnit) / 2 + m.ascent * perUnit;
        bool started = false;
        double pen = 0; // where the next character would go without a move
        const std::size_t cells = std::min(text.size(), layout.cells.size());
        for (std::size_t i = 0; i < cells; ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            if (isBlank(b)) continue;
            const CellLayout::Cell& cell = layout.cells[i];
            const double advance = m.widths[b] * perUnit;
            const double x = t.x + cell.left + cell.width / 2.0 - advance / 2;
            if (!started) {
                beginText(face, size, spacing);
                out_ += "1 0 0 -1 ";
                appendNumber(out_, x);
                out_ += ' ';
                appendNumber(out_, baseline);
                out_ += " Tm[(";
                started = true;
                pen = x;
            } else {
                // A move in thousandths of the font size, against the
                // direction of writing; the rounding is kept in the pen, so
                // it does not add up along the line.
                const long move = std::lround((pen - x) / perUnit);
                if (move != 0) {
                    out_ += ')';
                    appendInteger(out_, move);
                    out_ += '(';
                    pen -= move * perUnit;
                }
            }
            appendStringByte(out_, b);
            pen += advance + spacing;
        }
        if (started) out_ += ")]TJ\n";
    }

    double cellSpacing(const std::shared_ptr<const CellLayout>& layout, const PdfFontMetrics& m,
                       double perUnit) {
        if (layout != spacingLayout_ || &m != spacingMetrics_) {
            // The most common cell width.
            int common = 0, commonCount = 0;
            for (const CellLayout::Cell& c : layout->cells) {
                int count = 0;
                for (const CellLayout::Cell& d : layout->cells)
                    count += d.width == c.width;
                if (count > commonCount) {
                    common = c.width;
                    commonCount = count;
                }
                if (commonCount * 2 > static_cast<int>(layout->cells.size())) break;
            }
            spacingLayout_ = layout;
            spacingMetrics_ = &m;
            // Four decimals: the spacing repeats along the line.
            spacing_ = std::round((common - m.widths['0'] * perUnit) * 10000) / 10000;
        }
        return spacing_;
    }

    void beginText(PdfFace face, double size, double spacing) {
        endPath();
        if (!inText_) {
            if (fillGrey_ != 0) {
                out_ += "0 g\n";
                fillGrey_ = 0;
            }
            out_ += "BT\n";
            inText_ = true;
        }
        if (face != face_ || size != size_) {
            out_ += "/F";
            out_ += static_cast<char>('1' + static_cast<int>(face));
            out_ += ' ';
            appendNumber(out_, size, 4);
            out_ += " Tf\n";
            face_ = face;
            size_ = size;
            facesUsed_[static_cast<int>(face)] = true;
        }
        if (spacing != charSpacing_) {
            appendNumber(out_, spacing, 4);
            out_ += " Tc\n";
            charSpacing_ = spacing;
        }
    }

    void endText() {
        if (!inText_) return;
        out_ += "ET\n";
        inText_ = false;
    }

    void endPath() {
        if (!pathOpen_) return;
        out_ += "S\n";
        pathOpen_ = false;
    }

    void setLineWidth(int thickness) {
        if (thickness == lineWidth_) return;
        appendInteger(out_, thickness);
        out_ += " w\n";
        lineWidth_ = thickness;
    }

    void setFillGrey(std::uint8_t grey) {
        if (grey == fillGrey_) return;
        appendNumber(out_, grey / 255.0, 3);
        out_ += " g\n";
        fillGrey_ = grey;
    }

    std::string& out_;
    bool (&facesUsed_)[kFaces];
    // The state the stream has set (a shared layer starts from a page's
    // initial state, and the page gets its state back after the layer).
    bool inText_ = false;
    bool pathOpen_ = false;
    int pathThickness_ = 0;
    int lineWidth_ = -1;        // the initial width (1) is never the one wanted
    std::uint8_t fillGrey_ = 0; // black
    PdfFace face_ = PdfFace::Helvetica;
    double size_ = -1;
    double charSpacing_ = 0;
    std::shared_ptr<const CellLayout> spacingLayout_;
    const PdfFontMetrics* spacingMetrics_ = nullptr;
    double spacing_ = 0; // of spacingLayout_
};

// The title as a PDF text string: UTF-16BE with its byte order mark, in hex.
std::string textString(const std::string& utf8) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    auto unit = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(u >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i++]);
        char32_t c = lead;
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0x80 && more == 0) c = 0xFFFD;
        if (more) c = lead & (0x3F >> more);
        for (; more > 0; --more) {
            if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out + '>';
}

} // namespace

struct PdfFile::Impl {
    std::string path;
    std::string temp;
    std::string title;
    int fd = -1;
    std::string out;                                   // written to the file as it fills
    std::uint64_t flushed = 0;                         // bytes in the file before `out`
    std::vector<std::uint64_t> offsets{0, 0, 0, 0, 0}; // by object number
    std::vector<int> pageObjects;
    struct Layer {
        std::shared_ptr<const PageLayer> items; // held, so no other layer takes its address
        int object;
    };
    std::vector<Layer> layers;
    bool facesUsed[kFaces] = {};
    std::string content; // the content of the page being written

    std::uint64_t position() const { return flushed + out.size(); }

    int newObject() {
        offsets.push_back(0);
        return static_cast<int>(offsets.size() - 1);
    }

    void beginObject(int number) {
        offsets[number] = position();
        appendInteger(out, number);
        out += " 0 obj\n";
    }

    void stream(int number, const std::string& dictionary, const std::string& data) {
        beginObject(number);
        out += "<<";
        out += dictionary;
        out += " /Length ";
        appendInteger(out, static_cast<long long>(data.size()));
        out += ">>\nstream\n";
        out += data;
        out += "\nendstream\nendobj\n";
    }

    // Writes what the buffer holds; errno tells why not.
    bool flush() {
        const char* data = out.data();
        std::size_t size = out.size();
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = EIO;
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        flushed += out.size();
        out.clear();
        return true;
    }

    // The number of the shared layer among the file's layers (its name is
    // /Fm and that number), written when a page first uses it.
    std::size_t layerNumber(const std::shared_ptr<const PageLayer>& layer, const Page& page) {
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i].items == layer) return i + 1;
        const int number = newObject();
        layers.push_back({layer, number});
        content.clear();
        ContentWriter w(content, facesUsed);
        w.draw(*layer);
        w.finish();
        std::string dictionary = " /Type /XObject /Subtype /Form /BBox [0 0 ";
        appendInteger(dictionary, page.width);
        dictionary += ' ';
        appendInteger(dictionary, page.height);
        dictionary += "] /Resources 3 0 R";
        stream(number, dictionary, content);
        return layers.size();
    }

    void writeFonts(const std::vector<int>& fontObjects, int encoding) {
        beginObject(encoding);
        out += "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [";
        int next = -1;
        for (int b = 128; b < 256; ++b) {
            if (!kCp1250GlyphNames[b]) continue;
            if (b != next) {
                out += ' ';
                appendInteger(out, b);
            }
            out += " /";
            out += kCp1250GlyphNames[b];
            next = b + 1;
        }
        out += "] >>\nendobj\n";
        for (int f = 0; f < kFaces; ++f) {
            if (!fontObjects[f]) continue;
            const PdfFontMetrics& m = pdfFontMetrics(static_cast<PdfFace>(f));
            beginObject(fontObjects[f]);
            out += "<< /Type /Font /Subtype /Type1 /BaseFont /";
            out += m.name;
            out += " /Encoding ";
            appendInteger(out, encoding);
            out += " 0 R /FirstChar 32 /LastChar 255 /Widths [";
            for (int b = 32; b < 256; ++b) {
                out += b % 16 == 0 ? '\n' : ' ';
                appendInteger(out, m.widths[b]);
            }
            out += "] >>\nendobj\n";
        }
    }
};

PdfFile::PdfFile(std::string path, std::string title) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.path = std::move(path);
    d.title = std::move(title);
    d.temp = d.path + ".new";
    ::unlink(d.temp.c_str());
    // A file asked for by the user: the umask applies, and it grants no more
    // than the file it replaces.
    d.fd = ::open(d.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC,
                  replacementMode(d.path, 0666));
    if (d.fd < 0) {
        error_ = d.path + ": " + std::strerror(errno);
        return;
    }
    d.out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

PdfFile::~PdfFile() {
    if (impl_->fd >= 0) {
        ::close(impl_->fd);
        ::unlink(impl_->temp.c_str());
    }
}

void PdfFile::add(const Page& page) {
    if (!error_.empty()) return;
    Impl& d = *impl_;
    const std::size_t layer = page.underlay ? d.layerNumber(page.underlay, page) : 0;
    const int contents = d.newObject();
    const int pageObject = d.newObject();

    std::string height;
    appendNumber(height, page.height * kPointsPerTenthMm, 4);
    d.content = "0.28346457 0 0 -0.28346457 0 " + height + " cm\n";
    if (layer) {
        d.content += "/Fm";
        appendInteger(d.content, static_cast<long long>(layer));
        d.content += " Do\n";
    }
    ContentWriter w(d.content, d.facesUsed);
    w.draw(page.items);
    w.finish();
    d.stream(contents, "", d.content);

    d.beginObject(pageObject);
    d.out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(d.out, page.width * kPointsPerTenthMm, 4);
    d.out += ' ';
    d.out += height;
    d.out += "] /Resources 3 0 R /Contents ";
    appendInteger(d.out, contents);
    d.out += " 0 R >>\nendobj\n";
    d.pageObjects.push_back(pageObject);
    ++pages_;

    if (d.out.size() >= kFlushAt && !d.flush()) error_ = d.path + ": " + std::strerror(errno);
}

std::string PdfFile::finish() {
    Impl& d = *impl_;
    if (error_.empty() && pages_ == 0) error_ = d.path + ": there are no pages to write";
    if (!error_.empty()) return error_;

    std::vector<int> fontObjects(kFaces, 0);
    for (int f = 0; f < kFaces; ++f)
        if (d.facesUsed[f]) fontObjects[f] = d.newObject();
    const int encoding = d.newObject();
    d.writeFonts(fontObjects, encoding);

    d.beginObject(kResources);
    d.out += "<< /ProcSet [/PDF /Text] /Font <<";
    for (int f = 0; f < kFaces; ++f) {
        if (!fontObjects[f]) continue;
        d.out += " /F";
        d.out += static_cast<char>('1' + f);
        d.out += ' ';
        appendInteger(d.out, fontObjects[f]);
        d.out += " 0 R";
    }
    d.out += " >> /XObject <<";
    for (std::size_t i = 0; i < d.layers.size(); ++i) {
        d.out += " /Fm";
        appendInteger(d.out, static_cast<long long>(i + 1));
        d.out += ' ';
        appendInteger(d.out, d.layers[i].object);
        d.out += " 0 R";
    }
    d.out += " >> >>\nendobj\n";

    d.beginObject(kPageTree);
    d.out += "<< /Type /Pages /Count ";
    appendInteger(d.out, pages_);
    d.out += " /Kids [";
    for (std::size_t i = 0; i < d.pageObjects.size(); ++i) {
        d.out += i % 10 == 0 ? '\n' : ' ';
        appendInteger(d.out, d.pageObjects[i]);
        d.out += " 0 R";
    }
    d.out += "] >>\nendobj\n";

    d.beginObject(kCatalog);
    d.out += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    d.beginObject(kInfo);
    d.out += "<< /Title " + textString(d.title) + " /Creator (mvz) /Producer (mvz) >>\nendobj\n";

    const std::uint64_t xref = d.position();
    d.out += "xref\n0 ";
    appendInteger(d.out, static_cast<long long>(d.offsets.size()));
    d.out += "\n0000000000 65535 f \n";
    bool ok = true;
    char entry[32];
    for (std::size_t n = 1; ok && n < d.offsets.size(); ++n) {
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(d.offsets[n]));
        d.out += entry;
        if (d.out.size() >= kFlushAt) ok = d.flush();
    }
    d.out += "trailer\n<< /Size ";
    appendInteger(d.out, static_cast<long long>(d.offsets.size()));
    d.out += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    appendInteger(d.out, static_cast<long long>(xref));
    d.out += "\n%%EOF\n";

    int failure = ok && d.flush() ? 0 : errno;
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(d.temp.c_str(), d.path.c_str()) != 0) failure = errno;
    if (failure) {
        error_ = d.path + ": " + std::strerror(failure);
        ::unlink(d.temp.c_str());
    }
    return error_;
}

std::string writePdfPages(const PageModel& model, const std::vector<int>& pages,
                          const std::string& path) {
    PdfFile pdf(path, model.title);
    for (const int n : pages)
        if (n >= 1 && n <= static_cast<int>(model.pages.size())) pdf.add(model.pages[n - 1]);
    return pdf.finish();
}

std::string writePdfPages(const PageModel& model, const std::string& path) {
    PdfFile pdf(path, model.title);
    for (const Page& page : model.pages)
        pdf.add(page);
    return pdf.finish();
}

} // namespace mvz
