// A small PDF writer for the engine support's reports: Letter pages of text
// in the standard Helvetica faces, lines, rectangles and check boxes, in
// points measured from the page's top-left corner. Save() writes
// "<file>.part" and renames it into place only when whole.
#pragma once

#include <string>
#include <vector>

namespace tesmar {

class PdfWriter {
public:
    static constexpr float kPageWidth = 612.0f, kPageHeight = 792.0f;
    enum Align { kLeft, kRight, kCentre };

    void NewPage();
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // Text with its baseline at y; x is its left, right or middle end.
    void Text(float x, float y, const std::string& text, float size = 10.0f, bool bold = false, Align align = kLeft);
    void Line(float x1, float y1, float x2, float y2, float width = 0.5f);
    void Rect(float x, float y, float w, float h, float width = 0.5f);
    void CheckBox(float x, float y, float side, bool checked);
    // A baseline or progressive JPEG image (its bytes) filling the box; false
    // and the cause when the bytes are not a JPEG image.
    bool Jpeg(const std::string& bytes, float x, float y, float w, float h, std::string& error);
    // The width of the text in the face at the size (Helvetica's widths).
    static float TextWidth(const std::string& text, float size, bool bold = false);
    // False and the reason (file and cause) when the file cannot be written.
    bool Save(const std::string& path, std::string& error) const;

private:
    std::string& Page();
    std::vector<std::string> m_pages;  // content streams
    struct Image {
        std::string bytes;
        int width = 0, height = 0, components = 0;
    };
    std::vector<Image> m_images;
};

}  // namespace tesmar
