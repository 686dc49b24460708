// The 3-D page's component menus, the highlight that follows the active
// object, the render mode while the camera moves, printing without a
// printer, the print preview and Edit Copy. With a render window (Xvfb) the
// office is picked where its south window shows; offscreen the parts that
// need no rendering.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "cindrel/model.h"
#include "document/command_geometry.h"
#include "document/zq2_doc.h"
#include "geometry/geo_data.h"
#include "gui_test/grab.h"
#include "platform/msgbox.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "util/zq_messages.h"
#include "view3d/view3d_model.h"
#include "view3d/view_geometry.h"
#include "office_model.h"

namespace {

using namespace view3d;

bool Rendering() { return QGuiApplication::platformName() != "offscreen"; }

void SaveImage(const QImage& image, const std::string& name) {
    QDir().mkpath(QString::fromStdString(guitest::GrabFolder()));
    EXPECT_TRUE(image.save(QString::fromStdString(guitest::GrabFolder() + name))) << name;
}

// The Manip3DMethod rule as a table: (wire, moving, method, kind,
// outline-only) from tube and fill both shown (or both hidden) before.
TEST(View3dRenderMode, OutlinesAndFillsWhileTheCameraMoves) {
    struct Case {
        bool wire, moving;
        int method, kind;
        bool outlineOnly, tubeBefore, tube, fill;
    };
    const Case cases[] = {
        // Method 0, the drag starts (wire, moving): only walls' and roofs' outlines.
        {true, true, 0, 4, false, true, true, false},
        {true, true, 0, 7, false, true, true, false},
        {true, true, 0, 12, false, true, false, false},
        {true, true, 0, 1, false, true, false, false},
        {true, true, 0, 4, true, false, true, false},  // an unmarked wall's outline shows
        // Method 0, the drag ends in surface mode (not wire, still moving).
        {false, true, 0, 12, false, false, true, true},
        {false, true, 0, 4, true, true, false, false},
        {false, true, 0, 7, false, true, true, true},
        // Method 0, wireframe (W, not moving): outlines, no fills.
        {true, false, 0, 12, false, false, true, false},
        {true, false, 0, 4, true, true, false, false},
        // S: the fills back, outlines left as they are.
        {false, false, 0, 12, false, true, true, true},
        {false, false, 0, 12, false, false, false, true},
        // Method 1: only the fills go while moving; method 2 is never switched.
        {true, true, 1, 12, false, true, true, false},
        {true, true, 1, 4, true, false, false, false},
        {false, true, 1, 12, false, true, true, true},
    };
    for (const Case& c : cases) {
        bool tube = c.tubeBefore, fill = !c.wire;
        RenderModeVisibility(c.wire, c.moving, c.method, c.kind, c.outlineOnly, tube, fill);
        EXPECT_EQ(tube, c.tube) << c.wire << c.moving << c.method << " kind " << c.kind << " outline-only " << c.outlineOnly;
        EXPECT_EQ(fill, c.fill) << c.wire << c.moving << c.method << " kind " << c.kind << " outline-only " << c.outlineOnly;
    }
}

// The office read into the data model, with its 3-D objects: the shown
// kinds and, as an unmarked kind, outline-only exterior walls.
class PagePicking : public ::testing::Test {
protected:
    void SetUp() override {
        saved = shell::GeometryServices();
        doc = std::make_unique<shell::CZq2Doc>();
        ASSERT_TRUE(view3dtest::LoadOffice());
        view3dtest::AddOffice3DObjects(*doc);
        util::ResetActiveDataObject();
        shell::GeoServices& s = shell::GeometryServices();
        s.propertiesDialog = [this](int, int* tab) {
            *tab = tab_;
            return 31000;
        };
        s.helpId = [](int command) { return command == 12 ? 4242 : 0; };
        s.largeScreen = [this] { return large_; };
        s.showHelp = [this](unsigned id) { help_.push_back(static_cast<int>(id)); };
        s.showTabDialog = [this](int dialog, int tab, int command, QObject*) {
            dialogs_.push_back({dialog, tab, command});
        };
    }
    void TearDown() override {
        shell::GeometryServices() = saved;
        doc.reset();
        cindrel::InstallModel(nullptr);
    }
    // The piece index of a reference's primary piece, -1 for none.
    static int PrimaryOf(const CViewGeometry& page, int reference) {
        const auto pieces = page.Pieces();
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].reference == reference) return static_cast<int>(i);
        return -1;
    }
    shell::GeoServices saved;
    std::unique_ptr<shell::CZq2Doc> doc;
    int tab_ = 0;
    bool large_ = true;
    std::vector<int> help_;
    std::vector<std::array<int, 3>> dialogs_;
};

TEST_F(PagePicking, ComponentMenusOfTheSouthWindow) {
    const int windowCommand = shell::GeometryKindCommand(12);
    // The menu items as plain data: "Help" only where the kind has a topic,
    // "Properties..." only on a large screen.
    ComponentMenu m = ComponentMenuOf(windowCommand);
    ASSERT_EQ(m.items.size(), 4u);
    EXPECT_EQ(m.items[0].flags, 0);
    EXPECT_EQ(m.items[3].flags, 0);
    EXPECT_EQ(m.helpId, 4242);
    large_ = false;
    EXPECT_EQ(ComponentMenuOf(windowCommand).items[0].flags, util::CMenuItem::kGrayed);
    large_ = true;
    EXPECT_EQ(ComponentMenuOf(10).items[3].flags, util::CMenuItem::kGrayed);

    CViewGeometry page(doc.get());
    page.resize(500, 400);
    page.show();
    QTest::qWait(30);
    if (!Rendering()) {
        // Offscreen nothing can be picked: the menu starts with "Reset Camera".
        QStringList titles;
        page.execMenu = [&titles](QMenu& menu, const QPoint&) {
            for (QAction* a : menu.actions()) titles << a->text();
            return 0;
        };
        QTest::mouseClick(&page, Qt::RightButton, {}, QPoint(250, 200));
        ASSERT_FALSE(titles.isEmpty());
        EXPECT_EQ(titles[0], "Reset Camera");
        return;
    }
    double c[3];
    const int window = view3dtest::NearestWindow(doc->m_camera, c);
    ASSERT_GT(window, 0);
    const std::string name = cindrel::CurrentModel()->Name(window);
    const QPoint at = page.DisplayPosition(c[0], c[1], c[2]);
    QWidget* surface = page.findChild<QWidget*>();
    ASSERT_NE(surface, nullptr);

    // A right click there: the window's submenu first, with its four items
    // in group 0 at position 1, then a separator and "Reset Camera".
    int choose = 0;
    std::vector<std::string> first;
    std::vector<int> ids;
    QString second;
    page.execMenu = [&](QMenu& menu, const QPoint&) {
        first.clear();
        ids.clear();
        const QList<QAction*> top = menu.actions();
        if (top.size() < 2 || !top[0]->menu()) return 0;
        for (QAction* a : top[0]->menu()->actions()) {
            first.push_back(a->isSeparator() ? "-" : a->text().toStdString());
            ids.push_back(a->data().toInt());
        }
        EXPECT_EQ(top[0]->text().toStdString(), name);
        for (QAction* a : top)
            if (!a->menu() && !a->isSeparator()) {
                second = a->text();
                break;
            }
        return choose;
    };
    QTest::mouseClick(surface, Qt::RightButton, {}, at);
    EXPECT_EQ(first, (std::vector<std::string>{"Properties...", "-", "Select", "Help"}));
    EXPECT_EQ(ids[0], 100);
    EXPECT_EQ(ids[2], 102);
    EXPECT_EQ(ids[3], 103);
    EXPECT_EQ(second, "Reset Camera");
    ASSERT_FALSE(doc->m_pickedComponents.empty());
    EXPECT_EQ(doc->m_pickedComponents[0]->reference, window);

    // "Select": the window becomes the active data object, and the message
    // coming back highlights it (and nothing else).
    choose = 102;
    QTest::mouseClick(surface, Qt::RightButton, {}, at);
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    EXPECT_EQ(active.kind, 1);
    EXPECT_EQ(active.objectClass, windowCommand);
    EXPECT_EQ(active.index, window);
    EXPECT_EQ(page.HighlightedReference(), window);
    const auto pieces = page.Pieces();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(page.PieceHighlighted(static_cast<int>(i)), pieces[i].reference == window) << i;
    SaveImage(page.RenderedImage(), "window-selected.png");

    // "Help" opens the kind's topic; "Properties..." its tabbed dialog.
    choose = 103;
    QTest::mouseClick(surface, Qt::RightButton, {}, at);
    EXPECT_EQ(help_, std::vector<int>{4242});
    choose = 100;
    QTest::mouseClick(surface, Qt::RightButton, {}, at);
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0], (std::array<int, 3>{31000, 0, windowCommand}));
    // A non-tabbed dialog is not opened; its notice is shown.
    tab_ = -1;
    {
        platform::ScopedMessageBoxCapture boxes;
        QTest::mouseClick(surface, Qt::RightButton, {}, at);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "Present Modal (non-tabbed) Dialog.");
    }
    EXPECT_EQ(dialogs_.size(), 1u);

    // The active object set elsewhere: a wall is highlighted instead; an
    // object without a piece (a construction) leaves nothing highlighted.
    const int wall = pieces[static_cast<std::size_t>(PrimaryOf(page, window))].reference;
    int wallRef = 0;
    for (const auto& p : pieces)
        if (p.kind == 4) wallRef = p.reference;
    ASSERT_GT(wallRef, 0);
    EXPECT_EQ(wall, window);
    util::SetActiveDataObject(1, 10, wallRef, nullptr, 3);
    EXPECT_EQ(util::SendZqMessage(&page, util::WM_ZQ_ACTIVEOBJECTCHANGED, 3, 0), 1);
    EXPECT_EQ(page.HighlightedReference(), wallRef);
    EXPECT_FALSE(page.PieceHighlighted(PrimaryOf(page, window)));
    const int construction = cindrel::CurrentModel()->NameToReference("Wall");
    ASSERT_GT(construction, 0);
    util::SetActiveDataObject(1, cindrel::CurrentModel()->CommandOfReference(construction), construction, nullptr, 3);
    util::SendZqMessage(&page, util::WM_ZQ_ACTIVEOBJECTCHANGED, 3, 0);
    EXPECT_EQ(page.HighlightedReference(), 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_FALSE(page.PieceHighlighted(static_cast<int>(i)));
}

TEST_F(PagePicking, OnlyWallAndRoofOutlinesWhileTheCameraTurns) {
    // Exterior walls unmarked: the walls' object is outline-only.
    for (auto& object : doc->m_3DObjects)
        if (object->kind == 4) object->hidden = true;
    doc->m_manip3DMethod = 0;
    CViewGeometry page(doc.get());
    page.resize(400, 300);
    page.show();
    QTest::qWait(30);
    if (!Rendering()) return;
    QWidget* surface = page.findChild<QWidget*>();
    const auto pieces = page.Pieces();
    auto check = [&](bool dragging) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const int k = pieces[i].kind, n = static_cast<int>(i);
            if (dragging) {
                EXPECT_EQ(page.TubeShown(n), k == 4 || k == 7) << "kind " << k;
                EXPECT_FALSE(page.FillShown(n)) << "kind " << k;
            } else {
                EXPECT_EQ(page.TubeShown(n), k != 4) << "kind " << k;
                EXPECT_EQ(page.FillShown(n), k != 4) << "kind " << k;
            }
        }
    };
    check(false);
    // The five lights on the window, in the order camera, top, bottom, left,
    // right: the camera light at the camera; the side lights as far from the
    // focal point as the camera, a quarter turn off its direction, the top
    // one above (along the view-up), the bottom one opposite, the right one
    // along the camera's right axis, the left one opposite.
    auto lightsFollowTheCamera = [&page, this] {
        const std::vector<Point3> lights = page.LightPositions();
        ASSERT_EQ(lights.size(), 5u);
        const shell::DocCamera& cam = doc->m_camera;
        auto offset = [&cam](const Point3& p) {
            return Point3{p[0] - cam.focalPoint[0], p[1] - cam.focalPoint[1], p[2] - cam.focalPoint[2]};
        };
        auto dot = [](const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        const Point3 eye = offset({cam.position[0], cam.position[1], cam.position[2]});
        const double r2 = dot(eye, eye);
        const double n = std::sqrt(cam.viewUp[0] * cam.viewUp[0] + cam.viewUp[1] * cam.viewUp[1] + cam.viewUp[2] * cam.viewUp[2]);
        const Point3 up{cam.viewUp[0] / n, cam.viewUp[1] / n, cam.viewUp[2] / n};
        auto across = [&up, &dot](const Point3& v) {  // v less its part along the view-up
            const double a = dot(v, up);
            return Point3{v[0] - a * up[0], v[1] - a * up[1], v[2] - a * up[2]};
        };
        const Point3 right{-eye[1] * up[2] + eye[2] * up[1], -eye[2] * up[0] + eye[0] * up[2], -eye[0] * up[1] + eye[1] * up[0]};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(lights[0][static_cast<std::size_t>(c)], cam.position[c], 1e-6);
        for (int i = 1; i < 5; ++i) {
            const Point3 o = offset(lights[static_cast<std::size_t>(i)]);
            EXPECT_NEAR(dot(o, o), r2, 1e-6 * r2) << i;
            if (i <= 2) {
                // Top and bottom: a quarter turn about the right axis.
                EXPECT_NEAR(dot(o, eye), 0, 1e-6 * r2) << i;
            } else {
                // Left and right: a quarter turn about the view-up, which
                // keeps the height along it.
                EXPECT_NEAR(dot(o, up), dot(eye, up), 1e-6 * std::sqrt(r2)) << i;
                EXPECT_NEAR(dot(across(o), across(eye)), 0, 1e-6 * r2) << i;
            }
        }
        EXPECT_GT(dot(offset(lights[1]), up), 0) << "top";
        EXPECT_LT(dot(offset(lights[2]), up), 0) << "bottom";
        EXPECT_LT(dot(offset(lights[3]), right), 0) << "left";
        EXPECT_GT(dot(offset(lights[4]), right), 0) << "right";
    };
    lightsFollowTheCamera();
    QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, {100, 100});
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 105), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(surface, &move);
    EXPECT_TRUE(page.Moving());
    check(true);
    SaveImage(page.RenderedImage(), "turning.png");
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, {110, 105});
    EXPECT_FALSE(page.Moving());
    check(false);
    EXPECT_FALSE(doc->m_cameraIsDefault);
    lightsFollowTheCamera();

    // Wireframe (W), then a zoom drag in it: outlines only, before and after.
    QTest::keyClick(surface, Qt::Key_W);
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_FALSE(page.FillShown(static_cast<int>(i)));
    SaveImage(page.RenderedImage(), "wireframe.png");
    // P: parallel projection, and back.
    ASSERT_TRUE(doc->m_camera.perspective);
    QTest::keyClick(surface, Qt::Key_P);
    EXPECT_FALSE(doc->m_camera.perspective);
    SaveImage(page.RenderedImage(), "parallel.png");
    QTest::keyClick(surface, Qt::Key_P);
    EXPECT_TRUE(doc->m_camera.perspective);
    QTest::mousePress(surface, Qt::RightButton, Qt::ControlModifier, {100, 100});
    QTest::mouseRelease(surface, Qt::RightButton, Qt::ControlModifier, {100, 100});
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(page.FillShown(static_cast<int>(i)));
        EXPECT_EQ(page.TubeShown(static_cast<int>(i)), pieces[i].kind != 4);
    }
    QTest::keyClick(surface, Qt::Key_S);
    check(false);
}

// The page is made with the program, before a project opens: the 3-D
// objects built later (a project read, its camera read) are drawn when the
// page shows, fitted to the office (100 by 60 feet, 10 high: centre
// (50, 30, 5); the walls' tubes widen x and y alike, while the floor's and the
// roofs' tubes, of their kinds' own radii below 0.2, may move z a little);
// objects built again for the same project keep the camera the user left.
TEST_F(PagePicking, APageMadeBeforeTheProjectDrawsItsObjectsWhenShown) {
    shell::CZq2Doc later;
    later.m_3DLoaded = true;
    CViewGeometry page(&later);
    page.resize(400, 300);
    EXPECT_EQ(page.PieceCount(), 0);
    if (!Rendering()) return;
    // The project opens: its objects built, its (default) camera read.
    view3dtest::AddOffice3DObjects(later);
    ++later.m_3DGeneration;
    ++later.m_cameraGeneration;
    later.ResetCamera();
    page.show();
    QTest::qWait(30);
    EXPECT_EQ(page.PieceCount(), 1 + 5 + 8 + 5 + 4);
    EXPECT_NEAR(later.m_camera.focalPoint[0], 50, 1e-3);
    EXPECT_NEAR(later.m_camera.focalPoint[1], 30, 1e-3);
    EXPECT_NEAR(later.m_camera.focalPoint[2], 5, 0.1);
    // The user turns the camera; an edit has the objects built again.
    QWidget* surface = page.findChild<QWidget*>();
    ASSERT_NE(surface, nullptr);
    QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, {100, 100});
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 100), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, {120, 100});
    const shell::DocCamera turned = later.m_camera;
    ++later.m_3DGeneration;
    page.update();
    QTest::qWait(30);
    (void)page.RenderedImage();
    EXPECT_EQ(page.PieceCount(), 23);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(later.m_camera.position[i], turned.position[i]) << i;
}

TEST_F(PagePicking, PrintingWithoutAPrinterThePreviewAndCopy) {
    CViewGeometry page(doc.get());
    page.resize(320, 240);
    page.show();
    QTest::qWait(30);
    if (!Rendering()) {
        EXPECT_FALSE(page.PrintPreview());
        return;
    }
    // A physical printer with no default printer on the system: the notice,
    // nothing printed.
    const auto prepare = CViewGeometry::PreparePrinter();
    const auto hasDefault = CViewGeometry::HasDefaultPrinter();
    const auto preview = CViewGeometry::ShowPreview();
    bool asked = false;
    CViewGeometry::PreparePrinter() = [&asked](QPrinter&) { return asked = true; };
    CViewGeometry::HasDefaultPrinter() = [] { return false; };
    {
        platform::ScopedMessageBoxCapture boxes;
        EXPECT_EQ(util::SendZqMessage(&page, util::WM_ZQ_PRINT, 0, 0), 0);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "No Default printer has been assigned. Aborting Print...");
    }
    EXPECT_TRUE(asked);

    // The preview paints the printed page (here into a PDF file).
    const std::string pdf = guitest::GrabFolder() + "preview-3d.pdf";
    QDir().mkpath(QString::fromStdString(guitest::GrabFolder()));
    QFile::remove(QString::fromStdString(pdf));
    std::string title;
    CViewGeometry::ShowPreview() = [&](QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget*) {
        title = printer.docName().toStdString();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        paint(&printer);
    };
    EXPECT_EQ(util::SendZqMessage(&page, util::WM_ZQ_PRINTPREVIEW, 0, 0), 1);
    EXPECT_EQ(title, "3-D Geometry");
    EXPECT_GT(QFileInfo(QString::fromStdString(pdf)).size(), 1000);
    EXPECT_TRUE(page.PreviewShown());
    QTest::qWait(10);
    EXPECT_FALSE(page.PreviewShown()) << "cleared at the next draw";
    EXPECT_EQ(page.RenderedImage().pixelColor(1, 1), QColor(Qt::black)) << "the screen keeps its black";

    // Edit Copy: the rendered picture on the clipboard, of the window's size.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "OnEditCopy"));
    const QImage copied = QApplication::clipboard()->image();
    const QImage rendered = page.RenderedImage();
    EXPECT_EQ(copied.size(), rendered.size());
    EXPECT_FALSE(copied.isNull());
    CViewGeometry::PreparePrinter() = prepare;
    CViewGeometry::HasDefaultPrinter() = hasDefault;
    CViewGeometry::ShowPreview() = preview;
}

}  // namespace
