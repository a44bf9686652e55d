#pragma once
// What the PDF writer knows of the standard PDF fonts it sets texts in
// without embedding them: their names, their heights and the advance width
// of every character of code page 1250 (generated from metric-compatible AFM
// files by scripts/pdf-font-metrics).

namespace mvz {

enum class PdfFace { Helvetica, HelveticaBold, Courier, CourierBold };

struct PdfFontMetrics {
    const char* name; // the standard font's name (BaseFont)
    int ascent;       // above the baseline, in 1/1000 of the font size
    int descent;      // below the baseline, the same
    // Advance widths by CP1250 byte, in 1/1000 of the font size; 0 for a byte
    // that has no character (controls, the five unassigned bytes).
    short widths[256];
};

const PdfFontMetrics& pdfFontMetrics(PdfFace face);

// The standard glyph name of each CP1250 byte ("ccaron" for 0xE8), nullptr
// for a byte that has no character.
extern const char* const kCp1250GlyphNames[256];

} // namespace mvz
