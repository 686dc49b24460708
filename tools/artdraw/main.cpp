// artdraw: draws the program's bitmaps from their readable description and
// writes them as PNG files with a Qt resource file listing them.
//
//   artdraw <description> <output folder> <resource file>
//
// Description (';' starts a comment line):
//   bitmap <id> <width> <height>
//     fill <#rrggbb>
//     rect <x> <y> <w> <h> <#rrggbb>
//     ellipse <x> <y> <w> <h> <#rrggbb>
//     line <x1> <y1> <x2> <y2> <width> <#rrggbb>
//     text <x> <y> <pixel size> <#rrggbb> "<label>"
//   end
// Bitmap <id> becomes the resource ":/bitmaps/<id>.png".
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& file, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, why.c_str());
    return 1;
}

// The length and '#' tests come first because QColor would also take names such as "red" and short
// forms such as "#fff"; isValid then turns down digits that are not hexadecimal.
bool ReadColor(std::istringstream& in, QColor& color) {
    std::string text;
    if (!(in >> text) || text.size() != 7 || text[0] != '#') return false;
    color = QColor(QString::fromStdString(text));
    return color.isValid();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: artdraw <description> <output folder> <resource file>\n");
        return 2;
    }
    // Has to be set before the QGuiApplication is built, which picks its platform plugin then;
    // with "offscreen" no display is needed. The application object itself is needed for drawing
    // text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string source = argv[1];
    const std::string outDir = argv[2];
    std::ifstream in(source);
    if (!in) return Fail(source, 0, "cannot open the description");
    std::vector<int> ids;
    QImage image;
    // Declared after the image so that it is destroyed first: a return in the middle of a bitmap
    // must not leave the painter on a dead image.
    QPainter painter;
    // Also the parser's state: -1 means no bitmap is open, which is why negative ids are refused.
    int id = -1;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == ';') continue;
        if (word == "bitmap") {
            int w = 0, h = 0;
            if (id >= 0) return Fail(source, lineNumber, "bitmap inside a bitmap");
            if (!(words >> id >> w >> h) || id < 0 || w < 1 || h < 1 || w > 4096 || h > 4096)
                return Fail(source, lineNumber, "expected: bitmap <id> <width> <height>");
            image = QImage(w, h, QImage::Format_RGB32);
            image.fill(Qt::black);
            painter.begin(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            continue;
        }
        if (id < 0) return Fail(source, lineNumber, "'" + word + "' outside a bitmap");
        QColor color;
        if (word == "end") {
            // The painter must let go of the image before it is saved and before the next bitmap
            // replaces it.
            painter.end();
            const std::string file = outDir + "/bitmap_" + std::to_string(id) + ".png";
            if (!image.save(QString::fromStdString(file), "PNG")) return Fail(file, 0, "cannot write");
            ids.push_back(id);
            id = -1;
        } else if (word == "fill") {
            if (!ReadColor(words, color)) return Fail(source, lineNumber, "expected: fill <#rrggbb>");
            painter.fillRect(image.rect(), color);
        } else if (word == "rect" || word == "ellipse") {
            int x, y, w, h;
            if (!(words >> x >> y >> w >> h) || !ReadColor(words, color))
                return Fail(source, lineNumber, "expected: " + word + " <x> <y> <w> <h> <#rrggbb>");
            // Without a pen the shape gets no outline, which would widen it beyond w by h; a pen
            // from an earlier line or text would otherwise still apply.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            if (word == "rect")
                painter.drawRect(x, y, w, h);
            else
                painter.drawEllipse(x, y, w, h);
        } else if (word == "line") {
            int x1, y1, x2, y2, w;
            if (!(words >> x1 >> y1 >> x2 >> y2 >> w) || !ReadColor(words, color))
                return Fail(source, lineNumber, "expected: line <x1> <y1> <x2> <y2> <width> <#rrggbb>");
            painter.setPen(QPen(color, w));
            painter.drawLine(x1, y1, x2, y2);
        } else if (word == "text") {
            int x, y, size;
            if (!(words >> x >> y >> size) || size < 1 || !ReadColor(words, color))
                return Fail(source, lineNumber, "expected: text <x> <y> <size> <#rrggbb> \"<label>\"");
            std::string rest;
            std::getline(words, rest);
            // The label runs from the first quote to the last, so it may hold blanks and quotes:
            // "a "b" c" gives a "b" c. A lone quote makes both positions equal and is refused,
            // while "" passes as an empty label.
            const auto open = rest.find('"');
            const auto close = rest.rfind('"');
            if (open == std::string::npos || close == open) return Fail(source, lineNumber, "label not quoted");
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(size);
            font.setBold(size >= 20);
            painter.setFont(font);
            painter.setPen(color);
            // y is the baseline of the text, not its top.
            painter.drawText(x, y, QString::fromStdString(rest.substr(open + 1, close - open - 1)));
        } else {
            return Fail(source, lineNumber, "unknown drawing '" + word + "'");
        }
    }
    if (id >= 0) return Fail(source, lineNumber, "bitmap without end");
    // Reached only when the whole description was drawn, so an error above leaves the resource
    // file untouched, though PNG files already saved stay.
    std::ofstream qrc(argv[3], std::ios::binary);
    qrc << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/bitmaps\">\n";
    // Id 7 is read from bitmap_7.png in the output folder and found by the program as
    // ":/bitmaps/7.png".
    for (int i : ids) qrc << "  <file alias=\"" << i << ".png\">" << outDir << "/bitmap_" << i << ".png</file>\n";
    qrc << "</qresource>\n</RCC>\n";
    // A failed open leaves the stream in a failed state through the writes, so this test covers
    // opening as well.
    return qrc ? 0 : Fail(argv[3], 0, "cannot write");
}
