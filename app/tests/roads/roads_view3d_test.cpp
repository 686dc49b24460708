// The 3-D page as a user reaches it through the whole program: the office
// opened (a new project marks no kind to show, so its walls and roofs are
// outline-only objects), module 1's "3-D Geometry" page chosen by its tab, its right-click
// menu, a Ctrl+drag turning the camera, the project saved with Ctrl+S and
// opened again from the command line with the camera it was left with.
//
// The roads run on Qt's offscreen platform, where this build of VTK (X
// only: no OSMesa, no EGL) can make no render window, so the page shows its
// notice; the page keeps the document's camera and its menus all the same.
// The second road runs the program under Xvfb (xcb, Mesa) and checks the
// drawn page: picking through the pick menu, the highlight, a snapshot, a
// turn and the wireframe.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "screens/bound_controls.h"
#include "shell/frame_commands.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/nav_bar.h"
#include "shell/zq2_app.h"
#include "util/ui_strings.h"
#include "view3d/view_geometry.h"
#include "cindrel/model.h"
#include "util/active_object.h"
#include "views/data_form_view.h"
#include "views/tree_view_project.h"
#include "views/view_main_tab.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QTreeWidgetItem>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace road {
namespace {

class View3dRoad : public ProgramRoad {
protected:
    // The main view's page of that caption chosen by its tab (null when
    // there is none).
    QWidget* ChoosePage(const QString& caption) {
        auto* view = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        if (!view) return nullptr;
        QTabBar* bar = view->Tabs()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        Settle(100);
        return view->Tabs()->currentWidget();
    }
    // Module 1's "3-D Geometry" page chosen by its tab; null when the page
    // is not the 3-D view.
    view3d::CViewGeometry* ThreeDPage() {
        return qobject_cast<view3d::CViewGeometry*>(ChoosePage(QString::fromUtf8(util::GetUIString(2, 2))));
    }
    // The office opened with the 3-D and Details pages' tabs shown, module
    // 1 chosen, the window at 1024 x 700.
    void StartOnTheBuildingModule() {
        UserSetting("preferences", "DisplayShell3DGeometryTab", "1");
        UserSetting("preferences", "DisplayShellDetailsTab", "1");
        StartWithTheExampleOffice();
        OpenModule(1);
        Frame()->showNormal();
        Frame()->resize(1024, 700);
        Settle(100);
    }
    // What the user's mouse reaches: the render surface, or the page itself
    // where it has none.
    static QWidget* Surface(view3d::CViewGeometry* page) {
        return page->HasRenderWindow() ? page->findChild<QWidget*>() : page;
    }
    // Pixels of a picture that are not the black background, and those
    // of the highlight's red.
    static int Lit(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(0, 0, 0);
        return n;
    }
    // The pages of a PDF file (its page objects).
    static int PdfPages(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int pages = 0;
        for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
            pages += at + 11 >= text.size() || text[at + 11] != 's';
        return pages;
    }
    static int Red(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            }
        return n;
    }
};

TEST_F(View3dRoad, ThreeDPageMenusAndTheCameraKeptWithTheProject) {
    StartOnTheBuildingModule();
    view3d::CViewGeometry* page = ThreeDPage();
    ASSERT_NE(page, nullptr) << "the 3-D page is the 3-D view";
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_FALSE(page->HasRenderWindow());
    }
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
    QAction* copy = Frame()->Action(shell::ID_EDIT_COPY);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());

    // No kind shown, so no 3-D geometry: the mouse buttons do nothing. A
    // Ctrl+left drag leaves the camera and the project as they were; a
    // right click and a left click show no menu (a menu would fail the road).
    QWidget* surface = Surface(page);
    EXPECT_FALSE(doc->m_has3DObjects);
    const shell::DocCamera untouched = doc->m_camera;
    doc->SetModifiedFlag(false);
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 105), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    auto drag = [&] {
        QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, {100, 100});
        QApplication::sendEvent(surface, &move);
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, {110, 105});
        Settle();
    };
    drag();
    QTest::mouseClick(surface, Qt::RightButton, {}, {200, 150});
    QTest::mouseClick(surface, Qt::LeftButton, {}, {200, 150});
    Settle();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc->m_camera.position[i], untouched.position[i]) << i;
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->m_cameraIsDefault);

    // The floors, spaces, walls, roofs and windows shown in 3-D: now a
    // Ctrl+left drag 10 to the right and 5 down turns the camera about its
    // focal point (the distance kept) and stores it: the project modified.
    ShowInThreeD();
    doc->SetModifiedFlag(false);
    const shell::DocCamera before = doc->m_camera;
    drag();
    EXPECT_TRUE(doc->m_has3DObjects);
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
    // stored camera unused until the next drag. While the menu is up the
    // frame leaves its commands alone: one disabled meanwhile stays so
    // through the frame's update pass, and is enabled again once the menu
    // has gone.
    OnMenu("Reset Camera", [this, copy](QMenu&) {
        EXPECT_FALSE(Frame()->m_bAutoMenuEnable);
        copy->setEnabled(false);
        Frame()->UpdateCommandUi();
        EXPECT_FALSE(copy->isEnabled()) << "the frame enabled its commands under the page's menu";
    });
    QTest::mouseClick(surface, Qt::RightButton, {}, {200, 150});
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_TRUE(doc->m_cameraIsDefault);
    EXPECT_TRUE(Frame()->m_bAutoMenuEnable);
    EXPECT_TRUE(WaitUntil([copy] { return copy->isEnabled(); }, 2000)) << "the frame's idle pass did not return";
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
    drag();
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

// The same page on a display (the road runs under Xvfb with Mesa on the
// xcb platform): the office drawn, its north window picked with a plain
// left click and chosen from the pick menu, the tree and the page
// following; "j" writing a snapshot beside the project; a Ctrl+drag
// turning the picture; "W" leaving only outlines.
TEST_F(View3dRoad, ThreeDPageOfTheOfficeOnADisplay) {
    if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a display (run under xvfb-run)";
    StartOnTheBuildingModule();
    // The project shows floors, spaces, walls, roofs and windows in 3-D
    // (the Project's kinds stored as its data form stores them, and the
    // frame told as after that edit); the 3-D objects are built again when
    // the page next draws.
    shell::CZq2Doc* doc = App().m_document.get();
    ShowInThreeD();
    EXPECT_FALSE(doc->m_3DLoaded);
    QElapsedTimer firstFrame;
    firstFrame.start();
    view3d::CViewGeometry* page = ThreeDPage();
    ASSERT_NE(page, nullptr) << "the 3-D page is the 3-D view";
    ASSERT_TRUE(page->HasRenderWindow()) << "no render window on " << QGuiApplication::platformName().toStdString();
    QImage picture = page->RenderedImage();
    std::printf("first frame of the office's 3-D page: %lld ms (tab chosen, scene built, drawn)\n",
                static_cast<long long>(firstFrame.elapsed()));
    ASSERT_FALSE(picture.isNull());
    Grab(Frame(), "office-3d-on-a-display");
    // The scene's status texts are gone once it is drawn.
    EXPECT_EQ(Frame()->StatusText().toStdString(), util::GetUIString(10, 0));
    // One piece per floor (1), space (5), wall (8), roof (5) and window (4:
    // no SETBACK, so no second piece in the wall's plane).
    EXPECT_EQ(page->PieceCount(), 1 + 5 + 8 + 5 + 4);

    // The north window of the office's north space (box y 45..60, 100 wide,
    // 10 high): 90 wide and 5 high, 5 in from each end and 3 up, so its
    // centre is at (50, 60, 5.5). The reset camera looks from the
    // north-east, above: that window is in front, drawn over the black.
    const int north = cindrel::CurrentModel()->NameToReference("North-V3-Win");
    ASSERT_GT(north, 0);
    const QPoint at = page->DisplayPosition(50, 60, 5.5);
    ASSERT_TRUE(QRect(QPoint(0, 0), picture.size()).contains(at)) << at.x() << "," << at.y();
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 0, 0)) << "the background";
    EXPECT_NE(picture.pixel(at), qRgb(0, 0, 0)) << "the window's fill";
    const int redBefore = Red(picture);

    // A plain left click there: the pick menu lists the window first (the
    // frame's commands left alone while it is up); it is chosen. The window
    // becomes the active component, the project tree selects it and the
    // page draws it highlighted in red.
    QWidget* surface = Surface(page);
    OnMenu("North-V3-Win", [this](QMenu& menu) {
        EXPECT_FALSE(Frame()->m_bAutoMenuEnable);
        ASSERT_FALSE(menu.actions().isEmpty());
        EXPECT_EQ(menu.actions().front()->text().toStdString(), "North-V3-Win") << "not nearest first";
    });
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle(100);
    EXPECT_TRUE(Frame()->m_bAutoMenuEnable);
    EXPECT_EQ(util::GetActiveDataObject().index, north);
    EXPECT_EQ(page->HighlightedReference(), north);
    ASSERT_NE(Tree()->currentItem(), nullptr);
    EXPECT_NE(Tree()->currentItem()->text(0).toStdString().find("North-V3-Win"), std::string::npos)
        << Tree()->currentItem()->text(0).toStdString();
    picture = page->RenderedImage();
    EXPECT_GT(Red(picture), redBefore + 50) << "the highlight is not drawn";
    Grab(Frame(), "north-window-picked");

    // The data form follows the pick: the Details page shows the window
    // (its title names it; its WIDTH is the input's 90 and its HEIGHT 5).
    auto* form = qobject_cast<views::CDataFormView*>(ChoosePage("Details"));
    ASSERT_NE(form, nullptr) << "the Details page is the data form";
    EXPECT_NE(form->TitleText().find("North-V3-Win"), std::string::npos) << form->TitleText();
    struct Shown {
        const char* keyword;
        float value;
    };
    for (const Shown& c : {Shown{"WIDTH", 90.0f}, Shown{"HEIGHT", 5.0f}}) {
        screens::CZqCtrlEdit* edit = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (edit = KeywordEdit(*form, "WINDOW", c.keyword)) != nullptr; }, 3000))
            << "the Details page shows no " << c.keyword;
        EXPECT_FLOAT_EQ(edit->text().toFloat(), c.value) << c.keyword;
    }
    Grab(Frame(), "north-window-details");
    page = ThreeDPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HighlightedReference(), north) << "the pick's highlight went with the page switch";

    // Edit > Copy: the drawn picture on the clipboard, highlight and all.
    QApplication::clipboard()->clear();
    ChooseMenu("Edit", "Copy");
    ASSERT_TRUE(WaitUntil([] { return !QApplication::clipboard()->image().isNull(); }, 3000)) << "nothing copied";
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), picture.size());
    EXPECT_GT(Red(copied), redBefore + 50);

    // "j": a JPEG of the render window's size beside the project file.
    const fs::path project = doc->PathName();
    const fs::path jpeg = project.parent_path() / (project.stem().string() + " - 3d-1.jpg");
    fs::remove(jpeg);
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_J);
    Settle();
    ASSERT_TRUE(fs::exists(jpeg)) << jpeg;
    const QImage written(QString::fromStdString(jpeg.string()));
    EXPECT_EQ(written.size(), picture.size());
    EXPECT_GT(Lit(written), 0);

    // File > Print..., the print dialog answered with a PDF file: one page.
    // File > Print Preview: the preview window shows that one page.
    const fs::path pdf = project.parent_path() / "office-3d.pdf";
    OnDialog("QPrintDialog", [&pdf](QDialog& d) {
        auto* file = d.findChild<QLineEdit*>("filename");
        ASSERT_NE(file, nullptr) << "the print dialog offers no file";
        file->setText(QString::fromStdString(pdf.string()));
        d.accept();
    });
    ChooseMenu("File", "Print...");
    // The print dialogs take seconds to come up on a loaded display server.
    ASSERT_TRUE(WaitUntil([this, &pdf] { return ScriptsDone() && fs::exists(pdf) && fs::file_size(pdf) > 1000; },
                          30000))
        << "nothing printed to " << pdf;
    EXPECT_EQ(PdfPages(pdf), 1);
    int previewPages = -1;
    OnDialog("QPrintPreviewDialog", [this, &previewPages](QDialog& d) {
        auto* preview = d.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        previewPages = preview->pageCount();
        Grab(&d, "print-preview");
        d.reject();
    });
    ChooseMenu("File", "Print Preview");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 30000));
    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(page->RenderedImage().pixel(1, 1), qRgb(0, 0, 0)) << "the screen keeps its black";

    // A Ctrl+left drag turns the picture: the window moves on the screen.
    const QImage beforeDrag = page->RenderedImage();
    QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, {300, 300});
    QMouseEvent move(QEvent::MouseMove, QPointF(310, 305), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, {310, 305});
    Settle();
    EXPECT_NE(page->DisplayPosition(50, 60, 5.5), at);
    EXPECT_NE(page->RenderedImage(), beforeDrag);
    EXPECT_TRUE(doc->IsModified());
    Grab(Frame(), "turned");
    // "P" twice: parallel projection, then perspective again.
    QTest::keyClick(surface, Qt::Key_P);
    EXPECT_FALSE(doc->m_camera.perspective);
    Grab(Frame(), "parallel");
    QTest::keyClick(surface, Qt::Key_P);
    EXPECT_TRUE(doc->m_camera.perspective);

    // "W": outlines only, far fewer pixels lit; "S" brings the fills back.
    const int surfaces = Lit(page->RenderedImage());
    QTest::keyClick(surface, Qt::Key_W);
    Settle();
    const int outlines = Lit(page->RenderedImage());
    EXPECT_LT(outlines, surfaces / 2) << outlines << " of " << surfaces;
    Grab(Frame(), "wireframe");
    QTest::keyClick(surface, Qt::Key_S);
    Settle();
    EXPECT_EQ(Lit(page->RenderedImage()), surfaces);

    // The window made narrower in its properties dialog, reached from its
    // submenu in the right-click menu: WIDTH 90 to 40. It then spans x 95
    // to 55 (5 in from the wall's start at x 100): its centre is (75, 60,
    // 5.5), and where its old centre was the wall is the nearest piece. The
    // camera stays as the user turned it; the window stays highlighted.
    const shell::DocCamera turned = doc->m_camera;
    OnMenu("North-V3-Win");
    OnMenu("Properties...");
    OnDialog("screens::CZqTabDialog", [this](QDialog& d) {
        screens::CZqCtrlEdit* edit = KeywordEdit(d, "WINDOW", "WIDTH");
        ASSERT_NE(edit, nullptr) << "the dialog shows no WIDTH";
        EXPECT_FLOAT_EQ(edit->text().toFloat(), 90.0f);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "40");
        QTest::keyClick(edit, Qt::Key_Tab);
        QPushButton* ok = ButtonOf(d, 1);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    const QPoint old = page->DisplayPosition(50, 60, 5.5);
    QTest::mouseClick(surface, Qt::RightButton, {}, old);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle(200);
    std::vector<view3d::CViewGeometry::Picked> picked = page->PickAt(old.x(), old.y());
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked[0].name, "North-V3");
    const QPoint centre = page->DisplayPosition(75, 60, 5.5);
    picked = page->PickAt(centre.x(), centre.y());
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked[0].name, "North-V3-Win");
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(doc->m_camera.position[i], turned.position[i]) << i;
    EXPECT_EQ(page->HighlightedReference(), north);
    Grab(Frame(), "north-window-narrowed");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road
