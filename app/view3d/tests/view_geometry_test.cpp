// The 3-D page: its context menu, and the page over the office example:
// with a render window (a real display) one piece per component and
// snapshots beside the project; without one (offscreen) a notice and no
// crash.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "cindrel/model.h"
#include "document/command_geometry.h"
#include "document/zq2_doc.h"
#include "view3d/view3d_model.h"
#include "view3d/view_geometry.h"
#include "util/zq_messages.h"
#include "office_model.h"

namespace {

using namespace view3d;

std::vector<QAction*> Actions(QMenu& m) { return m.actions().toVector().toStdVector(); }

TEST(View3dPage, ContextMenuIdsAndTheResetCamera) {
    QMenu empty;
    BuildContextMenu(empty, {}, {});
    ASSERT_EQ(empty.actions().size(), 1);
    EXPECT_EQ(empty.actions()[0]->text(), "Reset Camera");
    EXPECT_EQ(empty.actions()[0]->data().toInt(), 1001);

    // Twelve picked pieces: nine listed, so no id reaches 1000.
    std::vector<std::string> names;
    std::vector<std::vector<util::CMenuItem>> items;
    for (int i = 0; i < 12; ++i) {
        names.push_back("Piece " + std::to_string(i + 1));
        items.push_back(BuildMenuItems(true, 5, i == 1 ? 0 : 7));
    }
    QMenu menu;
    BuildContextMenu(menu, names, items);
    const auto top = Actions(menu);
    ASSERT_EQ(top.size(), 11u);  // nine submenus, a separator, Reset Camera
    EXPECT_TRUE(top[9]->isSeparator());
    EXPECT_EQ(top[10]->data().toInt(), 1001);
    QMenu* second = top[1]->menu();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title(), "Piece 2");
    const auto entries = Actions(*second);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]->text(), "Properties...");
    EXPECT_EQ(entries[0]->data().toInt(), 200);
    EXPECT_EQ(entries[2]->text(), "Select");
    EXPECT_EQ(entries[2]->data().toInt(), 202);
    EXPECT_FALSE(entries[3]->isEnabled());  // no help topic
    for (QAction* a : Actions(*top[8]->menu())) EXPECT_LT(a->data().toInt(), 1000);
}

// The office read into the data model, with one 3-D object per shown kind.
class OfficePage : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<shell::CZq2Doc>();
        ASSERT_TRUE(view3dtest::LoadOffice());
        view3dtest::AddOffice3DObjects(*doc);
    }
    void TearDown() override {
        doc.reset();
        cindrel::InstallModel(nullptr);
    }
    std::unique_ptr<shell::CZq2Doc> doc;
};

TEST_F(OfficePage, OnePiecePerComponentOrANotice) {
    CViewGeometry page(doc.get());
    page.resize(400, 300);
    page.show();
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_FALSE(page.HasRenderWindow());
        EXPECT_EQ(page.PieceCount(), 0);
        EXPECT_TRUE(page.WriteSnapshotJpeg().empty());
        return;
    }
    ASSERT_TRUE(page.HasRenderWindow());
    // 1 floor + 5 spaces + 13 walls and roofs + 4 windows.
    EXPECT_EQ(page.PieceCount(), 23);
    // The reset camera fitted to the scene: view angle 30, looking from (1, 1, 1).
    EXPECT_DOUBLE_EQ(doc->m_camera.viewAngle, 30);
    const double* p = doc->m_camera.position;
    const double* f = doc->m_camera.focalPoint;
    EXPECT_NEAR(p[0] - f[0], p[1] - f[1], 1e-6);
    EXPECT_NEAR(p[1] - f[1], p[2] - f[2], 1e-6);

    // A geometry change rebuilds the pieces and keeps the camera.
    doc->m_camera.position[2] += 5;
    const double z = doc->m_camera.position[2];
    util::SendZqMessage(&page, util::WM_ZQ_GEOMETRYCHANGED, 0, 0);
    EXPECT_EQ(page.PieceCount(), 23);
    EXPECT_DOUBLE_EQ(doc->m_camera.position[2], z);

    // Two JPEG snapshots beside the project, then out.bmp in its folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "view3d_page_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    doc->SetPathName((dir / "Office.zq2").string(), false);
    EXPECT_EQ(page.WriteSnapshotJpeg(), (dir / "Office - 3d-1.jpg").string());
    EXPECT_EQ(page.WriteSnapshotJpeg(), (dir / "Office - 3d-2.jpg").string());
    QImage jpeg(QString::fromStdString((dir / "Office - 3d-1.jpg").string()));
    EXPECT_FALSE(jpeg.isNull());
    EXPECT_EQ(page.WriteBitmap(), (dir / "out.bmp").string());
    std::filesystem::remove_all(dir);

    // A left click at the display position of a window's centre offers that
    // window first; choosing it highlights it.
    double c[3] = {0, 0, 0};
    const int window = view3dtest::NearestWindow(doc->m_camera, c);
    ASSERT_GT(window, 0);
    const QPoint at = page.DisplayPosition(c[0], c[1], c[2]);
    const auto picked = page.PickAt(at.x(), at.y());
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked[0].reference, window);
    QString firstItem;
    page.execMenu = [&firstItem](QMenu& menu, const QPoint&) {
        if (menu.actions().isEmpty()) return 0;
        firstItem = menu.actions()[0]->text();
        return menu.actions()[0]->data().toInt();
    };
    QWidget* surface = page.findChild<QWidget*>();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    EXPECT_EQ(firstItem.toStdString(), cindrel::CurrentModel()->Name(window));
    EXPECT_EQ(page.HighlightedReference(), window);
}

// A project without 3-D geometry (no kind it shows has any): the mouse
// buttons do nothing, with or without a render window: no pick or context
// menu, no camera turned or stored.
TEST_F(OfficePage, WithoutThreeDGeometryTheButtonsDoNothing) {
    doc->m_has3DObjects = false;
    CViewGeometry page(doc.get());
    page.resize(400, 300);
    page.show();
    int menus = 0;
    page.execMenu = [&menus](QMenu&, const QPoint&) { return ++menus, 0; };
    QWidget* surface = page.HasRenderWindow() ? page.findChild<QWidget*>() : &page;
    ASSERT_NE(surface, nullptr);
    const shell::DocCamera camera = doc->m_camera;
    doc->SetModifiedFlag(false);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(200, 150));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(surface, button, Qt::ControlModifier, {100, 100});
        QMouseEvent move(QEvent::MouseMove, QPointF(130, 140), Qt::NoButton, button, Qt::ControlModifier);
        QApplication::sendEvent(surface, &move);
        EXPECT_FALSE(page.Moving());
        QTest::mouseRelease(surface, button, Qt::ControlModifier, {130, 140});
    }
    EXPECT_EQ(menus, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc->m_camera.position[i], camera.position[i]) << i;
    EXPECT_EQ(doc->m_camera.viewAngle, camera.viewAngle);
    EXPECT_FALSE(doc->IsModified());

    // With geometry the same right click offers the context menu.
    doc->m_has3DObjects = true;
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_EQ(menus, 1);
}

}  // namespace
