// qc_icons: writes the quality-control report's result icons as GIF files
// through the program's image classes, from the pictures tools/artdraw drew
// of data/artwork/qc_icons.art.
//
//   qc_icons <folder of bitmap_1.png .. bitmap_3.png> <output folder>...
//
// bitmap_1 becomes "Check 22x22.gif", 2 "Ques 22x22.gif", 3 "X 22x22.gif"
// (an 8-bit palette of the picture's colours). Exit status 1 with the file
// named when a picture cannot be read or a GIF cannot be written.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/image_file.h"

namespace {

bool WriteGif(const QImage& image, const std::string& file) {
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    util::CImageGIF gif(file);
    if (indexed.isNull() || !gif.Create(indexed.width(), indexed.height(), 8)) return false;
    gif.SetPalette(indexed.colorTable());
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            if (!gif.SetPixelIndex(x, y, indexed.pixelIndex(x, y))) return false;
    return gif.Write(file) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qc_icons <pictures folder> <output folder>...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const char* const names[3] = {"Check 22x22.gif", "Ques 22x22.gif", "X 22x22.gif"};
    for (int i = 0; i < 3; ++i) {
        const std::string picture = std::string(argv[1]) + "/bitmap_" + std::to_string(i + 1) + ".png";
        const QImage image(QString::fromStdString(picture));
        if (image.isNull()) {
            std::fprintf(stderr, "%s: cannot be read\n", picture.c_str());
            return 1;
        }
        for (int out = 2; out < argc; ++out) {
            const std::string file = std::string(argv[out]) + "/" + names[i];
            if (!WriteGif(image, file)) {
                std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}
