// Drawing through the mappings (pixels worked out by hand), the fitted
// preview and the file dialog's preview pane.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <utility>

#include "cadmesh/preview_dialog.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "cadmesh_draw_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

std::set<std::pair<int, int>> Lit(const QImage& image) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) out.insert({x, y});
    return out;
}

CAutoCadData Lines(const std::string& body) {
    CAutoCadData d;
    EXPECT_TRUE(d.ReadBuffer("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nA\n70\n0\n62\n7\n0\nLAYER\n2\nB\n70\n0\n62\n7\n"
                             "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n",
                             "l.dxf", "L"))
        << d.Error();
    return d;
}

std::string Line(const char* layer, int x1, int y1, int x2, int y2) {
    return "0\nLINE\n8\n" + std::string(layer) + "\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) +
           "\n11\n" + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
}

TEST(CadmeshDraw, VisibleLayersThroughTheMappings) {
    App();
    // Window x = 2 * plan x, y = 19 - 2 * plan y; the drawing in feet at the origin.
    CAutoCadData d = Lines(Line("A", 1, 2, 4, 2) + Line("B", 0, 0, 3, 3) + Line("A", -1000000, 5, 1000000, 5) +
                           Line("A", 100, 100, 200, 100));
    d.SetDiagXToWndFunction([](double x) { return 2 * x; });
    d.SetDiagYToWndFunction([](double y) { return 19 - 2 * y; });
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        d.Draw(p);
    }
    std::set<std::pair<int, int>> want;
    for (int x = 2; x <= 8; ++x) want.insert({x, 15});    // (1, 2)-(4, 2): x 2..8 at y 15
    for (int i = 0; i <= 6; ++i) want.insert({i, 19 - i});  // (0, 0)-(3, 3): the diagonal
    for (int x = 0; x < 20; ++x) want.insert({x, 9});     // the long line clipped to the row y 9
    EXPECT_EQ(Lit(image), want);
    EXPECT_EQ(image.pixel(2, 15), qRgb(200, 150, 0));
    // Layer B hidden: its diagonal goes.
    d.GetLayer(1)->SetVisibleFlag(false);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        d.Draw(p);
    }
    EXPECT_EQ(Lit(image).count({3, 16}), 0u);
    EXPECT_EQ(Lit(image).count({2, 15}), 1u);
    // Through the painter (a clip set): the same horizontal pixels, highlighted red.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setClipRect(0, 0, 20, 20);
        d.GetLayer(0)->Draw(p, d, 1);
    }
    for (int x = 2; x <= 8; ++x) EXPECT_EQ(image.pixel(x, 15), qRgb(200, 150, 0)) << x;
}

TEST(CadmeshDraw, PreviewFitsTheDrawingAndShowsWhyAFileCannotBeRead) {
    App();
    CAutoCadData d = Lines(Line("A", 0, 0, 100, 0) + Line("A", 100, 0, 100, 50));
    // 100 x 50 into 108 x 58 with a 4-pixel margin: 1 pixel a unit, the
    // bottom line at y 54, the right one at x 104 (a pixel either side of
    // the painter's rounding).
    const QImage image = RenderDrawingPreview(d, QSize(108, 58));
    const QRgb line = qRgb(200, 150, 0);
    EXPECT_TRUE(image.pixel(50, 53) == line || image.pixel(50, 54) == line);
    EXPECT_TRUE(image.pixel(103, 30) == line || image.pixel(104, 30) == line);
    EXPECT_EQ(image.pixel(50, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    const auto dir = std::filesystem::path(testing::TempDir()) / ("preview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.dxf") << "0\nSECTION\n2\nENTITIES\n" << Line("A", 0, 0, 10, 10) << "0\nENDSEC\n0\nEOF\n";
    std::ofstream(dir / "bad.dxf") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnan\n";
    CAutoCadData target;
    CPreviewACAD preview(&target, dir.string());
    CPreviewFileDialog dialog(&preview, true, "dwg", "*.dwg",
                              "AutoCAD DWG Files (*.dwg)|*.dwg|AutoCAD DXF Files (*.dxf)|*.dxf||");
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"AutoCAD DWG Files (*.dwg)", "AutoCAD DXF Files (*.dxf)"}));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    dialog.ShowPreview(QString::fromStdString((dir / "good.dxf").string()));
    EXPECT_TRUE(dialog.PreviewMessage().isEmpty());
    EXPECT_FALSE(dialog.PreviewPane()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(preview.m_title, "good.dxf");
    dialog.ShowPreview(QString::fromStdString((dir / "bad.dxf").string()));
    EXPECT_NE(dialog.PreviewMessage().indexOf("bad.dxf, line 8"), -1) << dialog.PreviewMessage().toStdString();
    EXPECT_EQ(dialog.PreviewPane()->text(), dialog.PreviewMessage());
    EXPECT_EQ(target.GetNumLayers(), 0) << "the preview reads into its own drawing";
    std::filesystem::remove_all(dir);
}

}  // namespace
