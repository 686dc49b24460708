// Custom doors and windows as a user meets them: a three-storey wizard
// project (the openings fixture: the 100 x 60 ft box with its south facet
// customised) opened on the command line, Tools > "Custom Door/Window
// Placement": the footprint control on the ground level's first facet and
// the elevation of that facet; other facets and the top level picked in the
// footprint control; an opening picked and resized by the mouse,
// its width typed and taken when a press in the view takes the focus, the
// project saved under another name by Save As (Ctrl+Shift+S) in the view, a
// window created through "Create Custom Door/Window", OK; the wizard data
// then holds the facet's openings and the input file was written again
// from the wizard data beside the new name.
#include "road_driver.h"

#include "bricolar/wizard_dictionary.h"
#include "document/zq2_doc.h"
#include "geometry/ctrl_floor_plan.h"
#include "geometry/dlg_custom_door_win.h"
#include "geometry/view_door_win.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "util/shared_gdi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace road {
namespace {

class OpeningsRoad : public ProgramRoad {};

// The centre of an opening's rectangle in the view's viewport.
QPoint Centre(view2d::CViewDoorWinPlacement& v, int i) { return v.RegionOf(i).center(); }

TEST_F(OpeningsRoad, CustomDoorWindowPlacementOfAWizardProject) {
    StartWithTheOpeningsProject();
    if (HasFatalFailure()) return;
    const fs::path project = projects_ / "Openings" / "Openings.zq2";
    // Saved under another name from the dialog's view (Save As), the input
    // is written beside the new name at OK.
    const fs::path renamed = projects_ / "Openings" / "Renamed.zq2";
    const fs::path input = projects_ / "Openings" / "Renamed.inp";
    fs::remove(input);
    // Whether the wizard conversion writes this project's input file, as the
    // real program's --wizard-input answers it: the regeneration after OK
    // either writes the file or says in one box that it could not.
    const fs::path probe = dir_ / "probe.inp";
    const std::string command = "'" + Bin() + "/termova' --wizard-input '" + project.string() + "' '" +
                                probe.string() + "' >/dev/null 2>&1";
    const bool converts = std::system(command.c_str()) == 0 && fs::exists(probe);
    if (!converts) ExpectBox("could not be generated from the wizard data", platform::IDOK);
    std::vector<QPoint> pulledTo;
    view2d::CViewDoorWinPlacement::SetCursorPos() = [&](const QPoint& p) { pulledTo.push_back(p); };

    std::function<void(QDialog&)> typingSteps, dragSteps;
    // Each step a script of its own: one long script looks to the driver
    // like a dialog nobody answers.
    OnDialog("CDlgCustomDoorWin", [&](QDialog& dialog) {
        auto& d = static_cast<view2d::CDlgCustomDoorWin&>(dialog);
        EXPECT_EQ(d.windowTitle(), "Custom Window/Door Placement View Test");
        view2d::CZqCtrlFloorPlan* plan = d.FloorPlan();
        view2d::CViewDoorWinPlacement* view = d.View();
        ASSERT_NE(plan, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return view->m_facet != nullptr; }, 3000)) << "no facet shown";
        // Ground level, its first facet: the customised south wall, 100 ft,
        // with the fixture's window (4 x 5 at 10 ft on a 3-ft sill) selected.
        EXPECT_EQ(plan->CurrentLevel(), 0);
        EXPECT_EQ(plan->CurrentFacetIndex(), 0);
        ASSERT_EQ(view->m_facet, plan->Facet(0, 0));
        EXPECT_FLOAT_EQ(view->m_facet->length, 100.0f);
        ASSERT_EQ(view->m_facet->openings.size(), 2u);
        EXPECT_EQ(d.Selected(), view->m_facet->openings[0].get());
        EXPECT_EQ(d.Field(1189)->text(), "10.00");
        EXPECT_EQ(d.Field(1190)->text(), "3.00");
        EXPECT_EQ(d.Field(1192)->text(), "4.00");
        EXPECT_EQ(d.TypeList()->currentText(), "1 - Clear Double");
        // All three storeys' buttons.
        for (int l = 0; l < 3; ++l) EXPECT_NE(plan->LevelButton(l), nullptr) << l;
        Grab(&d, "fit-window");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1196")), Qt::LeftButton);
        QApplication::processEvents();
        Grab(&d, "fit-width");
        // Fit width: (client width - 20) / 100 ft.
        EXPECT_FLOAT_EQ(view->m_scale, (view->viewport()->width() - 20) / 100.0f);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1195")), Qt::LeftButton);
        QApplication::processEvents();
        Grab(&d, "fit-height");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1194")), Qt::LeftButton);
        QApplication::processEvents();
        // The footprint control: a click on the north facet's line shows
        // that wall, its first opening selected; Next goes on to the west
        // facet; the top level shows its own first facet, and back on the
        // ground the west facet shown last; Prev returns to the north, a
        // click on the south line to the customised south wall.
        auto onFacet = [plan](int i) {
            const view2d::stExteriorFacet* f = plan->Facet(plan->CurrentLevel(), i);
            return QPoint((f->wndStartX + f->wndEndX) / 2, (f->wndStartY + f->wndEndY) / 2);
        };
        QTest::mouseClick(plan, Qt::LeftButton, {}, onFacet(2));
        EXPECT_EQ(plan->CurrentFacetIndex(), 2);
        ASSERT_EQ(view->m_facet, plan->Facet(0, 2));
        if (!view->m_facet->openings.empty()) EXPECT_EQ(d.Selected(), view->m_facet->openings[0].get());
        QTest::mouseClick(plan->NextButton(), Qt::LeftButton);
        EXPECT_EQ(view->m_facet, plan->Facet(0, 3));
        QAbstractButton* top = plan->LevelButton(2);
        ASSERT_NE(top, nullptr);
        QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(top->height() / 2, top->height() / 2));
        EXPECT_EQ(plan->CurrentLevel(), 2);
        EXPECT_EQ(view->m_facet, plan->Facet(2, 0));
        Grab(&d, "top-level");
        QAbstractButton* ground = plan->LevelButton(0);
        QTest::mouseClick(ground, Qt::LeftButton, {}, QPoint(ground->height() / 2, ground->height() / 2));
        EXPECT_EQ(plan->CurrentLevel(), 0);
        EXPECT_EQ(view->m_facet, plan->Facet(0, 3));
        QTest::mouseClick(plan->PrevButton(), Qt::LeftButton);
        EXPECT_EQ(view->m_facet, plan->Facet(0, 2));
        QTest::mouseClick(plan, Qt::LeftButton, {}, onFacet(0));
        ASSERT_EQ(view->m_facet, plan->Facet(0, 0));
        EXPECT_EQ(d.Selected(), view->m_facet->openings[0].get());
        OnDialog("CDlgCustomDoorWin", dragSteps);
    });
    dragSteps = [&](QDialog& dialog) {
        auto& d = static_cast<view2d::CDlgCustomDoorWin&>(dialog);
        view2d::CViewDoorWinPlacement* view = d.View();
        // The glass door picked by a click in the view, then dragged 10 ft
        // to the right by its middle.
        QWidget* vp = view->viewport();
        const QPoint door = Centre(*view, 1);
        QTest::mouseMove(vp, door);
        QTest::mousePress(vp, Qt::LeftButton, {}, door);
        EXPECT_EQ(d.Selected(), view->m_facet->openings[1].get());
        const int step = static_cast<int>(10 * view->m_scale);
        QMouseEvent move(QEvent::MouseMove, door + QPoint(step, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, door + QPoint(step, 0));
        // 40 ft + the pixels moved over the scale.
        EXPECT_NEAR(view->m_facet->openings[1]->position, 40 + step / view->m_scale, 1e-3);
        EXPECT_EQ(d.Field(1189)->text().toStdString(),
                  QString::number(40 + step / view->m_scale, 'f', 2).toStdString());
        QApplication::processEvents();
        Grab(&d, "glass-door-selected");

        // Dragged far past the facet's end: stops with its right edge on
        // 100 ft, the pointer pulled back.
        const QPoint at = Centre(*view, 1);
        QTest::mousePress(vp, Qt::LeftButton, {}, at);
        QMouseEvent far(QEvent::MouseMove, at + QPoint(vp->width(), 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &far);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
        EXPECT_FLOAT_EQ(view->m_facet->openings[1]->position + view->m_facet->openings[1]->width, 100.0f);
        EXPECT_FALSE(pulledTo.empty());
        OnDialog("CDlgCustomDoorWin", typingSteps);
    };
    typingSteps = [&](QDialog& dialog) {
        auto& d = static_cast<view2d::CDlgCustomDoorWin&>(dialog);
        view2d::CViewDoorWinPlacement* view = d.View();
        QWidget* vp = view->viewport();
        // The window's width typed: 8 ft, the focus moved on.
        QTest::mouseClick(vp, Qt::LeftButton, {}, Centre(*view, 0));
        ASSERT_EQ(d.Selected(), view->m_facet->openings[0].get());
        QLineEdit* width = d.Field(1192);
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, "8");
        EXPECT_NE(view->m_facet->openings[0]->width, 8.0f);  // not taken while typed
        // A press in the view off the wall takes the focus from the field,
        // so the width is taken; nothing is under it: the window stays selected.
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(3, 3));
        QApplication::processEvents();
        EXPECT_TRUE(view->hasFocus());
        EXPECT_FLOAT_EQ(view->m_facet->openings[0]->width, 8.0f);
        EXPECT_EQ(d.Selected(), view->m_facet->openings[0].get());
        // The footprint control is made with the large-font flag: the
        // controls' shared font.
        ASSERT_NE(util::GetSharedFont(1), nullptr);
        EXPECT_EQ(d.FloorPlan()->font().family(), util::GetSharedFont(1)->family());
        EXPECT_EQ(d.FloorPlan()->font().pointSize(), util::GetSharedFont(1)->pointSize());
        // Save As pressed in the view goes to the program's Save As: the
        // file dialog, the project written under the new name.
        AnswerFile(renamed.string());
        QTest::keyClick(vp, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_TRUE(fs::exists(renamed));
        EXPECT_EQ(fs::path(App().m_document->PathName()).filename(), "Renamed.zq2");

        // A new window: 3 x 4 ft at 70 ft on a 2-ft sill.
        OnDialog("CDlgCreateCustomDoorWindow", [this](QDialog& c) {
            auto& create = static_cast<view2d::CDlgCreateCustomDoorWindow&>(c);
            EXPECT_EQ(create.CreateList()->count(), 2);  // "Window" and "Door" on the ground
            auto type = [&](int id, const char* text) {
                QLineEdit* e = create.Field(id);
                e->selectAll();
                QTest::keyClicks(e, text);
            };
            type(1197, "70");
            type(1198, "2");
            type(1199, "3");
            type(1200, "4");
            Grab(&c, "create-window");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&c, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1183")), Qt::LeftButton);
        ASSERT_EQ(view->m_facet->openings.size(), 3u);
        EXPECT_EQ(d.Selected(), view->m_facet->openings[2].get());
        EXPECT_FLOAT_EQ(d.Selected()->position, 70.0f);
        Grab(&d, "window-created");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    };
    ChooseMenu("Tools", "Custom Door/Window Placement");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && (fs::exists(input) || !converts); }, 20000))
        << "the input file was not written again";
    Settle(100);

    // The wizard data: the south facet with the window (8 ft wide now), the
    // moved glass door and the new window, read back by their names.
    const auto& W = bricolar::Wiz();
    std::string ref;
    ZIV_SetDataString(W.ShellWiz.GroundExtFacets, ref, 1, 0, -1, -1);
    ASSERT_EQ(ref, "Facet-0-0");
    const int facet = ZIV_GetObjectIndex(W.FacetWiz.type, "Facet-0-0");
    ASSERT_EQ(ZIV_GetNumChildren(W.FacetWiz.type, facet, 0, W.WinWiz.type), 3);
    std::vector<std::pair<float, float>> spans;
    for (int i = 1; i <= 3; ++i) {
        const int w = ZIV_GetChildObjectIndex(W.FacetWiz.type, facet, W.WinWiz.type, i);
        float x = 0, width = 0;
        ZIV_SetDataFloat(W.WinWiz.X, &x, 0, 0, w);
        ZIV_SetDataFloat(W.WinWiz.Width, &width, 0, 0, w);
        spans.emplace_back(x, width);
    }
    std::sort(spans.begin(), spans.end());
    EXPECT_FLOAT_EQ(spans[0].first, 10.0f);
    EXPECT_FLOAT_EQ(spans[0].second, 8.0f);
    EXPECT_FLOAT_EQ(spans[1].first, 70.0f);
    EXPECT_FLOAT_EQ(spans[2].first + spans[2].second, 100.0f);
    // The project's detailed edits back to their default.
    int status = -1;
    std::string text;
    ZIV_SetDataStringAndStatus(ZIV_GetDatabaseID("Project:DetailedModelEdits"), text, &status);
    EXPECT_LE(status, 1);
    EXPECT_EQ(boxLog_.size(), converts ? 0u : 1u) << boxLog_.front();

    // The regenerated input holds the openings as placed, not the wizard's
    // own: on the ground floor's south wall the 8-ft window at 10 ft and the
    // new one at 70 ft (X plus half the frame, widths less the frame: the
    // fixture's window has a 1.5-inch frame) and the glass door at the end.
    ASSERT_TRUE(converts) << "the fixture's project converts";
    std::ifstream in(input, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto block = [&](const std::string& name) {
        const size_t at = written.find("\"" + name + "\" = ");
        return at == std::string::npos ? std::string() : written.substr(at, written.find("..", at) - at);
    };
    auto number = [&](const std::string& b, const std::string& keyword) {
        const size_t at = b.find("   " + keyword + " ");
        return at == std::string::npos ? -1.0 : std::atof(b.c_str() + b.find('=', at) + 1);
    };
    int southWindows = 0;
    for (size_t at = 0; (at = written.find("\"South Win (G.S1.E1.W", at)) != std::string::npos; ++at) ++southWindows;
    EXPECT_EQ(southWindows, 2);
    const std::string first = block("South Win (G.S1.E1.W1)"), added = block("South Win (G.S1.E1.W2)");
    const std::string door = block("South Door (G.S1.E1.D1)");
    EXPECT_NEAR(number(first, "X"), 10 + 1.5 / 12, 1e-4) << first;
    EXPECT_NEAR(number(first, "WIDTH"), 8 - 1.5 / 6, 1e-4) << first;
    EXPECT_NEAR(number(first, "Y"), 3 + 1.5 / 12, 1e-4) << first;
    EXPECT_NE(added.find("= WINDOW"), std::string::npos) << added;
    EXPECT_NEAR(number(added, "X") - number(added, "FRAME-WIDTH"), 70, 1e-3) << added;
    EXPECT_NE(door.find("= WINDOW"), std::string::npos) << door;
    EXPECT_NEAR(number(door, "X") - number(door, "FRAME-WIDTH") + number(door, "WIDTH") +
                    2 * number(door, "FRAME-WIDTH"),
                100, 1e-3)
        << door;
}

// The design-development wizard's "Shell Zoning" screen shows the
// footprint control of the openings project (100 x 60 ft, perimeter zones,
// three storeys): the four ground facets, Next and Prev step round them
// (Prev on the first goes to the last), a click on a facet's line picks it,
// the Top button shows the top storey's first facet and Ground returns to
// the facet last shown on the ground.
TEST_F(OpeningsRoad, FootprintControlOnTheShellZoningScreen) {
    StartWithTheOpeningsProject();
    if (HasFatalFailure()) return;
    bool reached = false;
    OnTheShellScreen(212, [&](CSolvaneWizardDlg& d) {
        auto* plan = d.findChild<view2d::CZqCtrlFloorPlan*>();
        ASSERT_NE(plan, nullptr) << "no footprint control on the screen";
        reached = true;
        EXPECT_TRUE(plan->isVisible());
        EXPECT_EQ(plan->Kind(), 11);
        EXPECT_EQ(plan->DataId(), ZIV_GetDatabaseID("ShellWiz:Footprint"));
        ASSERT_EQ(plan->NumFacets(0), 4);
        plan->repaint();
        QApplication::processEvents();
        EXPECT_EQ(plan->CurrentLevel(), 0);
        EXPECT_EQ(plan->CurrentFacetIndex(), 0);
        QTest::mouseClick(plan->NextButton(), Qt::LeftButton);
        EXPECT_EQ(plan->CurrentFacetIndex(), 1);
        QTest::mouseClick(plan->PrevButton(), Qt::LeftButton);
        QTest::mouseClick(plan->PrevButton(), Qt::LeftButton);
        EXPECT_EQ(plan->CurrentFacetIndex(), 3);
        const view2d::stExteriorFacet* north = plan->Facet(0, 2);
        ASSERT_NE(north, nullptr);
        QTest::mouseClick(plan, Qt::LeftButton, {},
                          QPoint((north->wndStartX + north->wndEndX) / 2, (north->wndStartY + north->wndEndY) / 2));
        EXPECT_EQ(plan->CurrentFacetIndex(), 2);
        for (int l = 0; l < 3; ++l) ASSERT_NE(plan->LevelButton(l), nullptr) << l;
        QAbstractButton* top = plan->LevelButton(2);
        QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(top->height() / 2, top->height() / 2));
        EXPECT_EQ(plan->CurrentLevel(), 2);
        EXPECT_EQ(plan->CurrentFacetIndex(), 0);
        Grab(&d, "shell-screen-footprint-top");
        QAbstractButton* ground = plan->LevelButton(0);
        QTest::mouseClick(ground, Qt::LeftButton, {}, QPoint(ground->height() / 2, ground->height() / 2));
        EXPECT_EQ(plan->CurrentLevel(), 0);
        EXPECT_EQ(plan->CurrentFacetIndex(), 2);
        Grab(&d, "shell-screen-footprint-ground");
    });
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && reached; }, 30000)) << "the shell screen was not reached";
    Settle(100);
}

}  // namespace
}  // namespace road
