// The PDF writer of the reports (see tesmar/pdf_writer.h).
#include "tesmar/pdf_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tesmar {

namespace {

// Helvetica's advance widths (thousandths of an em) for the printable ASCII
// characters 32..126; the bold face is near enough for layout at 1.05 of it.
const short kWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

// Two fixed decimals, since PDF has no exponent form for numbers: 12 becomes "12.00".
std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
    return b;
}

// The text as a PDF string: brackets and backslashes escaped, characters
// outside printable ASCII shown as '?'.
std::string Literal(const std::string& text) {
    std::string out = "(";
    for (unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return out + ")";
}

}  // namespace

// Starts an empty content stream. Drawing goes to the last page, so earlier pages can't be added
// to afterwards.
void PdfWriter::NewPage() { m_pages.emplace_back(); }

// Makes the first page on demand, so callers may draw without calling NewPage. The reference is
// good only until the next NewPage, which may move the strings.
std::string& PdfWriter::Page() {
    if (m_pages.empty()) NewPage();
    return m_pages.back();
}

// A byte outside the table counts 556, the width of the '?' that Literal prints for it. "AB" at
// size 10 is (667 + 667) * 10 / 1000 = 13.34, or about 14.01 in bold.
float PdfWriter::TextWidth(const std::string& text, float size, bool bold) {
    float w = 0;
    for (unsigned char c : text) w += c >= 32 && c < 127 ? kWidths[c - 32] : 556;
    return w * size / 1000.0f * (bold ? 1.05f : 1.0f);
}

// y is the baseline measured down from the top of the page; PDF counts up from the bottom, hence
// kPageHeight - y. x is the left end, right end or middle of the text, depending on align. Empty
// text returns before Page(), so it doesn't create a page.
void PdfWriter::Text(float x, float y, const std::string& text, float size, bool bold, Align align) {
    if (text.empty()) return;
    const float w = TextWidth(text, size, bold);
    if (align == kRight) x -= w;
    else if (align == kCentre) x -= w / 2;
    // F1 and F2 must match the font names that Save puts in the page resources.
    Page() += "BT /" + std::string(bold ? "F2 " : "F1 ") + Num(size) + " Tf " + Num(x) + " " +
              Num(kPageHeight - y) + " Td " + Literal(text) + " Tj ET\n";
}

// The line width is written with each stroke because it stays set in the PDF graphics state, so no
// call depends on the one before it.
void PdfWriter::Line(float x1, float y1, float x2, float y2, float width) {
    Page() += Num(width) + " w " + Num(x1) + " " + Num(kPageHeight - y1) + " m " + Num(x2) + " " +
              Num(kPageHeight - y2) + " l S\n";
}

// y is the top edge, but the "re" operator wants the lower left corner, so h is subtracted as
// well.
void PdfWriter::Rect(float x, float y, float w, float h, float width) {
    Page() += Num(width) + " w " + Num(x) + " " + Num(kPageHeight - y - h) + " " + Num(w) + " " + Num(h) + " re S\n";
}

void PdfWriter::CheckBox(float x, float y, float side, bool checked) {
    Rect(x, y, side, side, 0.75f);
    if (!checked) return;
    // The cross is inset by 2 from the box: with side 10 at (100, 200) it runs from (102, 202) to
    // (108, 208), and the second stroke from (102, 208) to (108, 202).
    Line(x + 2, y + 2, x + side - 2, y + side - 2, 1.0f);
    Line(x + 2, y + side - 2, x + side - 2, y + 2, 1.0f);
}

// Reads only as far as the frame header and stores the file's bytes unchanged, since PDF can hold
// JPEG data as it is. On false nothing is drawn or stored.
bool PdfWriter::Jpeg(const std::string& bytes, float x, float y, float w, float h, std::string& error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) {
        error = "not a JPEG image";
        return false;
    }
    // The frame header (SOF0..SOF2) gives the size and the components.
    size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF) {
            error = "a damaged JPEG marker at byte " + std::to_string(i);
            return false;
        }
        const unsigned char marker = b[i + 1];
        const size_t length = static_cast<size_t>(b[i + 2]) << 8 | b[i + 3];
        // The length counts its own two bytes but not the marker, so a segment at 2 with length 16
        // is followed by one at 20. A segment that runs past the end falls through to the
        // truncation message.
        if (length < 2 || i + 2 + length > n) break;
        if (marker >= 0xC0 && marker <= 0xC2) {
            // Eight bytes reach b[i + 9], the component count, which is the last byte read below.
            if (length < 8) break;
            Image im;
            // The frame header gives the sample precision first, at i + 4, then the height before
            // the width.
            im.height = b[i + 5] << 8 | b[i + 6];
            im.width = b[i + 7] << 8 | b[i + 8];
            im.components = b[i + 9];
            if (im.width <= 0 || im.height <= 0 || (im.components != 1 && im.components != 3)) {
                error = "a JPEG image of an unsupported kind (grey or colour images only)";
                return false;
            }
            im.bytes = bytes;
            m_images.push_back(std::move(im));
            // An image fills a unit square, which "cm" scales to w by h. The q and Q pair keeps
            // that scaling from later drawing. The number is the image's place counted from 1, so
            // the push must come first; Save builds the same names from k + 1.
            Page() += "q " + Num(w) + " 0 0 " + Num(h) + " " + Num(x) + " " + Num(kPageHeight - y - h) + " cm /Im" +
                      std::to_string(m_images.size()) + " Do Q\n";
            return true;
        }
        i += 2 + length;
    }
    error = "a truncated JPEG image (no frame header)";
    return false;
}

bool PdfWriter::Save(const std::string& path, std::string& error) const {
    // Works on a copy, so a document with no pages is saved with one blank page and the writer
    // itself isn't changed.
    std::vector<std::string> pages = m_pages;
    if (pages.empty()) pages.emplace_back();
    // Objects: 1 catalogue, 2 page tree, 3 and 4 the fonts, the images, then
    // a page and its content stream per page.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Number of the first page object. With 2 images and 2 pages the images are 5 and 6, the pages
    // 7 and 9, and their streams 8 and 10. The push order below must follow this numbering.
    const size_t first = 5 + m_images.size();
    for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(first + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    std::string xobjects;
    for (size_t k = 0; k < m_images.size(); ++k) {
        const Image& im = m_images[k];
        xobjects += "/Im" + std::to_string(k + 1) + " " + std::to_string(5 + k) + " 0 R ";
        objects.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(im.width) + " /Height " +
                          std::to_string(im.height) + " /ColorSpace " +
                          (im.components == 1 ? "/DeviceGray" : "/DeviceRGB") +
                          " /BitsPerComponent 8 /Filter /DCTDecode /Length " + std::to_string(im.bytes.size()) +
                          " >>\nstream\n" + im.bytes + "\nendstream");
    }
    // The pages share one resource dictionary, so each lists all images, drawn there or not.
    const std::string resources = "/Resources << /Font << /F1 3 0 R /F2 4 0 R >>" +
                                  (xobjects.empty() ? std::string() : " /XObject << " + xobjects + ">>") + " >>";
    for (size_t i = 0; i < pages.size(); ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + resources + " /Contents " +
                          std::to_string(first + 1 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] +
                          "endstream");
    }
    // The bytes above 127 in the second line tell other programs that the file is binary.
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's number.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char b[24];
        // A cross-reference entry must be exactly 20 bytes, which is why a space stands before the
        // newline.
        std::snprintf(b, sizeof b, "%010zu 00000 n \n", o);
        out += b;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    const std::string part = path + ".part";
    {
        // Binary mode matters: translated newlines would shift the offsets. Writing to a side file
        // leaves the old file at path untouched if this fails.
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = part + ": cannot be written (" + std::strerror(errno) + ")";
            return false;
        }
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        f.flush();
        if (!f) {
            f.close();
            std::remove(part.c_str());
            error = part + ": writing failed";
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be replaced (" + std::strerror(errno) + ")";
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace tesmar
