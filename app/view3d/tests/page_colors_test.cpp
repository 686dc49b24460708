// The 3-D page's colours, lights, compass and legend over the office: the
// context menu's colour, lighting and axis items and what choosing them
// does. Offscreen the page keeps its state and menus without a render
// window; on a real display (Xvfb) the pieces' colours, the renderer's
// lights, the compass and the rendered pixels are checked too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "cindrel/model.h"
#include "document/facet_colors.h"
#include "document/zq2_doc.h"
#include "gui_test/grab.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "view3d/facet_dialogs.h"
#include "view3d/legend_bar.h"
#include "view3d/view3d_model.h"
#include "view3d/view_geometry.h"
#include "office_model.h"

namespace {

using namespace view3d;

bool Rendering() { return QGuiApplication::platformName() != "offscreen"; }

// Saves a rendered picture beside the test's grabs.
void SaveImage(const QImage& image, const std::string& name) {
    const std::string folder = guitest::GrabFolder();
    QDir().mkpath(QString::fromStdString(folder));
    EXPECT_TRUE(image.save(QString::fromStdString(folder + name))) << name;
}

class PageColors : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("TERMOVA_BIN_DIR");
        shell::ResetDefaultColorTables();
        util::LoadUIStrings(std::string(bin ? bin : ".") + "/Screens/UIStrings.txt");
        ASSERT_EQ(ZIV_InitOrlimo((std::string(bin ? bin : ".") + "/Orlimo.bin").c_str(), 1), 1);
        ASSERT_TRUE(view3dtest::LoadOffice());
        doc = std::make_unique<shell::CZq2Doc>();
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Office"), nullptr);
        doc->Store3DColorAndLightSettings();
        view3dtest::AddOffice3DObjects(*doc);
    }
    void TearDown() override {
        doc.reset();
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
    }
    // The fills of a kind's pieces as the VTK actors carry them.
    std::vector<PieceColor> ColorsOfKind(const CViewGeometry& page, int kind) const {
        std::vector<PieceColor> out;
        const auto pieces = page.Pieces();
        const auto colors = page.AppliedColors();
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].kind == kind) out.push_back(colors[i]);
        return out;
    }
    // Pixels where one component stands out (0 red, 2 blue): the walls'
    // colour under any of the lights.
    static int PixelsOf(const QImage& image, int component) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int v[3] = {c.red(), c.green(), c.blue()};
                bool only = v[component] > 90;
                for (int k = 0; k < 3; ++k) only = only && (k == component || v[k] < 40);
                n += only;
            }
        return n;
    }
    static int BluePixels(const QImage& image) { return PixelsOf(image, 2); }
    std::unique_ptr<shell::CZq2Doc> doc;
};

TEST_F(PageColors, TheContextMenuOffersColoursLightingAndAxis) {
    CViewGeometry page(doc.get());
    page.resize(500, 400);
    page.show();
    QStringList titles;
    page.execMenu = [&titles](QMenu& menu, const QPoint&) {
        for (QAction* a : menu.actions()) titles << a->text();
        return 0;
    };
    // A right click off the building: offscreen on the page itself, on a
    // display on the surface.
    QWidget* surface = page.HasRenderWindow() ? page.findChild<QWidget*>() : &page;
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(titles, (QStringList{"Reset Camera", "Opaque Surfaces", "Windows", "Lighting", "Axis"}));

    // "Construction", then the light set "Bright", then "Building Origin".
    page.OnContextMenuId(4003);
    EXPECT_EQ(page.State().options[0], 1);
    const long ambient = shell::GetFacetColorIds().ambientLight;
    const int bright[5] = {90, 70, 10, 20, 30};
    for (int i = 0; i < 5; ++i) ZIV_SetBDData(ambient + i, orlimo::kInteger, &bright[i], 0, 1, 7);
    page.OnContextMenuId(3002);
    EXPECT_EQ(page.State().lightSet, 1);
    EXPECT_DOUBLE_EQ(doc->m_lights[0].intensity, 0.9);
    EXPECT_DOUBLE_EQ(doc->m_lights[4].intensity, 0.7);  // top
    page.OnContextMenuId(2002);
    EXPECT_EQ(page.State().axisMode, 2);
    // "ShowLegend" of the windows switches their legend off.
    page.OnContextMenuId(5001);
    EXPECT_FALSE(page.State().legendShown[1]);
    ASSERT_NE(page.LegendBar(), nullptr);
    EXPECT_EQ(page.LegendBar()->RowCount(), 3);  // the office's three constructions
}

TEST_F(PageColors, PiecesTakeTheirSchemesColoursOnScreen) {
    CViewGeometry page(doc.get());
    page.resize(640, 480);
    page.show();
    QTest::qWait(50);
    if (!Rendering()) {
        EXPECT_FALSE(page.HasRenderWindow());
        return;
    }
    ASSERT_EQ(page.PieceCount(), 23);
    for (const PieceColor& c : ColorsOfKind(page, 4)) {
        EXPECT_NEAR(c.fill.r, 0.639, 1e-6);
        EXPECT_NEAR(c.frame.b, 0.341, 1e-6);
    }
    const QImage bySurface = page.RenderedImage();
    ASSERT_FALSE(bySurface.isNull());
    EXPECT_EQ(bySurface.pixelColor(2, 2), QColor(0, 0, 0));
    guitest::SaveGrab(&page, "by-surface-type-black");
    SaveImage(bySurface, "by-surface-type-black-render.png");
    const int blueBefore = BluePixels(bySurface);

    // By construction: the walls of "Wall" take the palette's first entry.
    page.OnContextMenuId(4003);
    for (const PieceColor& c : ColorsOfKind(page, 4)) {
        EXPECT_EQ(c.fill.r, 0);
        EXPECT_EQ(c.fill.b, 1);
    }
    for (const PieceColor& c : ColorsOfKind(page, 7)) EXPECT_EQ(c.fill.g, 1);  // "Roof": (0, 1, 1)
    const QImage byConstruction = page.RenderedImage();
    SaveImage(byConstruction, "by-construction-render.png");
    EXPECT_GT(BluePixels(byConstruction), blueBefore + 500) << "the walls are drawn blue";

    // By glass type.
    page.OnContextMenuId(5013);
    SaveImage(page.RenderedImage(), "by-glass-type-render.png");
    for (const PieceColor& c : ColorsOfKind(page, 12)) EXPECT_EQ(c.fill.b, 1);  // "Glass": (0, 0, 1)

    // The lights follow the light set.
    const long ambient = shell::GetFacetColorIds().ambientLight;
    const int soft[5] = {50, 20, 20, 20, 20};
    for (int i = 0; i < 5; ++i) ZIV_SetBDData(ambient + i, orlimo::kInteger, &soft[i], 0, 2, 7);
    page.OnContextMenuId(3003);
    const std::vector<double> lights = page.LightIntensities();
    ASSERT_EQ(lights.size(), 5u);
    EXPECT_DOUBLE_EQ(lights[0], 0.5);
    EXPECT_DOUBLE_EQ(lights[1], 0.2);
}

TEST_F(PageColors, AWhiteBackgroundDrawsTheWhiteColumns) {
    int one = 1;
    ZIV_SetBDData(ZIV_GetDatabaseID("Project:Background3D"), orlimo::kInteger, &one, 0, 0, 7);
    doc->m_background3D = 1;
    CViewGeometry page(doc.get());
    page.resize(640, 480);
    page.show();
    QTest::qWait(50);
    for (const PieceColor& c : ColorsOfKind(page, 0)) EXPECT_NEAR(c.fill.r, 0.788, 1e-6);
    if (!Rendering()) return;
    const QImage image = page.RenderedImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 255));
    SaveImage(image, "by-surface-type-white-render.png");
    ASSERT_NE(page.LegendBar(), nullptr);
    page.ShowColorLegend(true);
    EXPECT_TRUE(page.LegendVisible());
    guitest::SaveGrab(page.LegendBar(), "legend-white");
}

// "Define..." of the opaque surfaces: the dialog opens from the page, a new
// exterior-wall fill is chosen, and after OK the page draws it at once.
TEST_F(PageColors, TheColourDialogsOkRecoloursThePage) {
    CViewGeometry page(doc.get());
    page.resize(640, 480);
    page.show();
    QTest::qWait(50);
    SetColorChooser([](QColor& c, QWidget*) {
        c = QColor(255, 0, 0);
        return true;
    });
    bool scripted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&scripted, &poll] {
        CDlg3DFacetColor* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<CDlg3DFacetColor*>(w); c && c->isVisible()) d = c;
        if (!d) return;
        poll.stop();
        scripted = true;
        d->ChooseCellColor(1, 1);  // exterior walls, fill on black
        if (auto* legend = d->findChild<QCheckBox*>("1030")) legend->setChecked(false);
        d->accept();
    });
    poll.start(10);
    page.OnContextMenuId(4000);
    poll.stop();
    SetColorChooser(nullptr);
    ASSERT_TRUE(scripted);
    // "Show Legend" cleared in the dialog works as "ShowLegend" does.
    EXPECT_FALSE(page.State().legendShown[0]);
    ASSERT_NE(page.LegendBar(), nullptr);
    EXPECT_EQ(page.LegendBar()->RowCount(), 3);  // the window elements only
    for (const PieceColor& c : ColorsOfKind(page, 4)) {
        EXPECT_EQ(c.fill.r, 1);
        EXPECT_EQ(c.fill.g, 0);
    }
    if (!Rendering()) return;
    const QImage image = page.RenderedImage();
    SaveImage(image, "red-walls-render.png");
    EXPECT_GT(PixelsOf(image, 0), 500) << "the walls are drawn red";
}

// Printing with the legend shown: the picture starts 1.5 inch from the left
// (on white), the legend grid fills the margin from a quarter inch down in
// rows a quarter inch high; without the legend the picture starts at the
// left edge. A letter page at 100 pixels per inch, and one PDF page.
TEST_F(PageColors, ThePrintedPageHoldsThePictureBesideTheLegend) {
    CViewGeometry page(doc.get());
    page.resize(640, 480);
    page.show();
    QTest::qWait(50);
    if (!Rendering()) {
        EXPECT_FALSE(page.Print());
        return;
    }
    page.ShowColorLegend(true);
    ASSERT_TRUE(page.LegendVisible());
    const int rows = page.LegendBar()->RowCount();
    ASSERT_EQ(rows, 11);
    QImage sheet(850, 1100, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        page.PrintView(painter, 100, 100, sheet.rect());
    }
    SaveImage(sheet, "printed-page-with-legend.png");
    // 850 - 150 = 700 wide, 700 x 480 / 640 = 525 high, from x = 150.
    const PrintRect r = PrintViewRect(100, 100, 850, 1100, 640, 480, true);
    EXPECT_EQ(r.x, 150);
    EXPECT_EQ(r.width, 700);
    EXPECT_EQ(r.height, 525);
    // At 100 pixels per inch (s = 1) the scene is drawn in memory at the
    // picture's own 700 x 525, past the 640 x 480 window.
    EXPECT_EQ(page.LastPrintPictureSize(), QSize(700, 525));
    auto inked = [&sheet](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += sheet.pixelColor(x, y) != QColor(Qt::white);
        return n;
    };
    EXPECT_EQ(inked(0, 0, 150, 24), 0) << "the legend starts a quarter inch down";
    EXPECT_GT(inked(0, 25, 150, 50), 100) << "the first legend row";
    EXPECT_GT(inked(0, 25 + 10 * 25, 150, 25 + 11 * 25), 100) << "the eleventh row";
    EXPECT_EQ(inked(0, 25 + 11 * 25 + 2, 150, 1100), 0);
    EXPECT_GT(inked(150, 0, 850, 525), 1000) << "the building";
    EXPECT_EQ(sheet.pixelColor(152, 2), QColor(Qt::white)) << "printed on white";
    EXPECT_EQ(page.RenderedImage().pixelColor(2, 2), QColor(Qt::black)) << "the screen keeps its black";
    // Without the legend the picture starts at the left edge.
    page.ShowColorLegend(false);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        page.PrintView(painter, 100, 100, sheet.rect());
    }
    EXPECT_GT(inked(0, 0, 150, 600), 1000);
    // One PDF page through the printer.
    page.ShowColorLegend(true);
    const std::string pdf = guitest::GrabFolder() + "printed-3d.pdf";
    QDir().mkpath(QString::fromStdString(guitest::GrabFolder()));
    QFile::remove(QString::fromStdString(pdf));
    CViewGeometry::PreparePrinter() = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    EXPECT_EQ(util::SendZqMessage(&page, util::WM_ZQ_PRINT, 0, 0), 1);
    EXPECT_GT(QFileInfo(QString::fromStdString(pdf)).size(), 1000);
}

TEST_F(PageColors, TheCompassFollowsTheAxisModeAndItsLabelsKeepTheirSize) {
    CViewGeometry page(doc.get());
    page.resize(640, 480);
    page.show();
    QTest::qWait(50);
    if (!Rendering()) return;
    EXPECT_TRUE(page.CompassShown());
    const Compass mode0 = page.CompassState();
    EXPECT_NEAR(mode0.center[0], doc->m_camera.focalPoint[0], 1e-9);
    SaveImage(page.RenderedImage(), "compass-mode-0-render.png");
    // The label N's height on screen, before and after a dolly.
    auto screenHeight = [&page, this] {
        page.DisplayPosition(0, 0, 0);  // renders: the labels are placed
        Point3 at;
        double scale = 0;
        bool visible = false;
        EXPECT_TRUE(page.CompassLabel(0, at, scale, visible));
        const double* up = doc->m_camera.viewUp;
        const QPoint a = page.DisplayPosition(at[0], at[1], at[2]);
        const QPoint b = page.DisplayPosition(at[0] + up[0] * scale, at[1] + up[1] * scale, at[2] + up[2] * scale);
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    const double before = screenHeight();
    EXPECT_GT(before, 2);
    Dolly(doc->m_camera, 1.4);
    const double after = screenHeight();
    EXPECT_NEAR(after / before, 1, 0.1);

    // Every label shown lies in the window: at its end, or pulled back to
    // the 5 % / 95 % band where the end is off screen; so too in a parallel
    // projection (P), where the view rays do not meet at the camera.
    for (bool perspective : {true, false}) {
        doc->m_camera.perspective = perspective;
        page.DisplayPosition(0, 0, 0);  // renders: the labels are placed
        int shown = 0;
        for (int label = 0; label < 4; ++label) {
            Point3 at;
            double scale = 0;
            bool visible = false;
            ASSERT_TRUE(page.CompassLabel(label, at, scale, visible));
            if (!visible) continue;
            ++shown;
            const QPoint d = page.DisplayPosition(at[0], at[1], at[2]);
            EXPECT_TRUE(QRect(0, 0, 640, 480).contains(d))
                << "label " << label << (perspective ? " perspective" : " parallel") << " at " << d.x() << "," << d.y();
        }
        EXPECT_GE(shown, 2);
    }
    doc->m_camera.perspective = true;

    page.OnContextMenuId(2002);
    const Compass mode2 = page.CompassState();
    EXPECT_EQ(mode2.center[0], 0);
    EXPECT_EQ(mode2.center[1], 0);
    SaveImage(page.RenderedImage(), "compass-mode-2-render.png");
    page.OnContextMenuId(2001);
    EXPECT_FALSE(page.CompassShown());
    Point3 at;
    double scale = 0;
    bool visible = true;
    ASSERT_TRUE(page.CompassLabel(1, at, scale, visible));
    EXPECT_FALSE(visible);
}

}  // namespace
