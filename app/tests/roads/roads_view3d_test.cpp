// The 3-D page as a user reaches it through the whole program: the office
// opened (a new project marks no kind to show, so its walls and roofs are
// outline-only objects), module 1's "3-D Geometry" page chosen by its tab, its right-click
// menu, a Ctrl+drag turning the camera, the project saved with Ctrl+S and
// opened again from the command line with the camera it was left with.
//
// The roads run on Qt's offscreen platform, where this build of VTK (X
// only: no OSMesa, no EGL) can make no render window, so the page shows its
// notice and no pixels are checked here; the page keeps the document's
// camera and its menus all the same. The rendered page (pieces, picking,
// highlight, snapshots, printing) is checked by app_view3d_page_render_tests
// under Xvfb.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/nav_bar.h"
#include "shell/zq2_app.h"
#include "util/ui_strings.h"
#include "view3d/view_geometry.h"
#include "views/tree_view_project.h"
#include "views/view_main_tab.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

#include <cmath>

namespace road {
namespace {

class View3dRoad : public ProgramRoad {
protected:
    // Module 1's "3-D Geometry" page chosen by its tab; null when the page
    // is not the 3-D view.
    view3d::CViewGeometry* ThreeDPage() {
        auto* view = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        if (!view) return nullptr;
        const QString caption = QString::fromUtf8(util::GetUIString(2, 2));
        QTabBar* bar = view->Tabs()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        Settle(100);
        return qobject_cast<view3d::CViewGeometry*>(view->Tabs()->currentWidget());
    }
    // What the user's mouse reaches: the render surface, or the page itself
    // where it has none.
    static QWidget* Surface(view3d::CViewGeometry* page) {
        return page->HasRenderWindow() ? page->findChild<QWidget*>() : page;
    }
};

TEST_F(View3dRoad, ThreeDPageMenusAndTheCameraKeptWithTheProject) {
    UserSetting("preferences", "DisplayShell3DGeometryTab", "1");
    StartWithTheExampleOffice();
    OpenModule(1);
    Frame()->showNormal();
    Frame()->resize(1024, 700);
    Settle(100);
    view3d::CViewGeometry* page = ThreeDPage();
    ASSERT_NE(page, nullptr) << "the 3-D page is the 3-D view";
    if (QGuiApplication::platformName() == "offscreen") EXPECT_FALSE(page->HasRenderWindow());
    shell::CZq2Doc* doc = App().m_document.get();
    // The office's 3-D objects: floors, spaces, walls, roofs, windows.
    // A new project marks no kind: the walls and roofs are there as outlines.
    ASSERT_NE(doc->FindObjectByKind(4), nullptr);
    ASSERT_NE(doc->FindObjectByKind(7), nullptr);
    EXPECT_TRUE(doc->FindObjectByKind(4)->hidden);
    EXPECT_EQ(doc->FindObjectByKind(4)->pieces.size(), 8u);
    EXPECT_EQ(doc->FindObjectByKind(7)->pieces.size(), 5u);
    Grab(Frame(), "office-3d-page");

    // Edit > Copy belongs to the page while it shows.
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(shell::ID_EDIT_COPY), nullptr);
    EXPECT_TRUE(Frame()->Action(shell::ID_EDIT_COPY)->isEnabled());

    // A Ctrl+left drag 10 to the right and 5 down turns the camera about its
    // focal point (the distance kept) and stores it: the project modified.
    QWidget* surface = Surface(page);
    const shell::DocCamera before = doc->m_camera;
    doc->SetModifiedFlag(false);
    QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, {100, 100});
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 105), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, {110, 105});
    Settle();
    auto distance = [](const shell::DocCamera& c) {
        double d = 0;
        for (int i = 0; i < 3; ++i) d += (c.position[i] - c.focalPoint[i]) * (c.position[i] - c.focalPoint[i]);
        return std::sqrt(d);
    };
    EXPECT_NEAR(distance(doc->m_camera), distance(before), 1e-6 * distance(before));
    EXPECT_GT(std::fabs(doc->m_camera.position[0] - before.position[0]), 1e-3) << "the camera did not turn";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->m_cameraIsDefault);

    // The right-click menu (nothing under the pointer offscreen): it starts
    // with "Reset Camera", which goes back to the fitted view and leaves the
    // stored camera unused until the next drag.
    OnMenu("Reset Camera");
    QTest::mouseClick(surface, Qt::RightButton, {}, {200, 150});
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_TRUE(doc->m_cameraIsDefault);
    // The office is 100 by 60 feet and 10 high: fitted on its centre, seen
    // from (1, 1, 1).
    const shell::DocCamera& reset = doc->m_camera;
    EXPECT_NEAR(reset.focalPoint[0], 50, 1e-3);
    EXPECT_NEAR(reset.focalPoint[1], 30, 1e-3);
    EXPECT_NEAR(reset.focalPoint[2], 5, 1e-3);
    const double dx = reset.position[0] - reset.focalPoint[0];
    EXPECT_GT(dx, 0);
    EXPECT_NEAR(reset.position[1] - reset.focalPoint[1], dx, 1e-6 * dx);
    EXPECT_NEAR(reset.position[2] - reset.focalPoint[2], dx, 1e-6 * dx);
    EXPECT_DOUBLE_EQ(reset.viewAngle, 30);
    // A second drag stores the camera again; Ctrl+S saves it with the project.
    QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, {100, 100});
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, {110, 105});
    Settle();
    EXPECT_FALSE(doc->m_cameraIsDefault);
    const float saved[3] = {doc->m_position[0], doc->m_position[1], doc->m_position[2]};
    const float savedFocal[3] = {doc->m_focalPoint[0], doc->m_focalPoint[1], doc->m_focalPoint[2]};
    const float savedUp[3] = {doc->m_viewUp[0], doc->m_viewUp[1], doc->m_viewUp[2]};
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    const fs::path project = doc->PathName();
    Quit();

    // Opened again: the project's camera floats read back exactly, and the
    // page shows from that camera (not the fitted reset camera).
    ASSERT_TRUE(Start({QString::fromStdString(project.string())}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty(); }));
    Settle();
    doc = App().m_document.get();
    EXPECT_FALSE(doc->m_cameraIsDefault);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc->m_position[i], saved[i]) << i;
        EXPECT_EQ(doc->m_focalPoint[i], savedFocal[i]) << i;
        EXPECT_EQ(doc->m_viewUp[i], savedUp[i]) << i;
    }
    OpenModule(1);
    page = ThreeDPage();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(static_cast<float>(doc->m_camera.position[i]), saved[i]) << i;
    Grab(Frame(), "office-3d-page-reopened");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road
