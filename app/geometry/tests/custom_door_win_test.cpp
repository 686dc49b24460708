// The footprint facet control, the custom door and window dialog and its
// elevation view on the openings fixture (the 100 x 60 ft box, perimeter and
// core 15 ft deep, three storeys, the ground's south facet customised with a
// 4 x 5 ft window at 10 ft and a 6 x 7 ft glass door at 40 ft).
#include "geometry/ctrl_floor_plan.h"
#include "geometry/dlg_polygon_view.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/view_2d_state.h"
#include "geometry/dlg_custom_door_win.h"
#include "geometry/view_door_win.h"

#include "bricolar/wizard_dictionary.h"
#include "gui_test/grab.h"
#include "orlimo/orlimo.h"
#include "plan_model.h"
#include "wizard_fixture.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace view2d {
namespace {

using plantest::Env;

// A parent that counts the control's notifications and keeps its help record.
class Parent : public QWidget {
public:
    int modified = 0;
    long lastId = 0;
    int helpDbid = -2;
    bool event(QEvent* e) override {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            if (e->type() == util::WM_ZQ_DATAMODIFIED) {
                ++modified;
                lastId = static_cast<long>(m->lParam());
                m->setAnswer(1);
                return true;
            }
            if (e->type() == util::WM_ZQ_SETHELPCONTEXT) {
                helpDbid = reinterpret_cast<const util::ControlHelpRecord*>(m->wParam())->dbid;
                m->setAnswer(1);
                return true;
            }
        }
        return QWidget::event(e);
    }
};

class Openings : public WizardProjectTest {
protected:
    void SetUp() override {
        ReadFixture("openings.zqt");
        ASSERT_EQ(bricolar::EnsureWizardDictionary(nullptr), 1);
    }
    static void SetFloors(float floors) {
        int n = static_cast<int>(floors);
        ZIV_SetBDData(bricolar::Wiz().ShellWiz.FlrsAboveGrade, orlimo::kInteger, &n);
    }
    // The control in a parent, facets built, shown and painted once.
    std::unique_ptr<Parent> MakeControl(CZqCtrlFloorPlan** out) {
        auto parent = std::make_unique<Parent>();
        parent->resize(500, 500);
        auto* c = new CZqCtrlFloorPlan(parent.get());
        FloorPlanDefinition def;
        def.dataId = bricolar::Wiz().ShellWiz.Footprint;
        c->CreateFromDefinition(parent.get(), def, QColor(240, 240, 240), 1);
        c->BuildFacets();
        parent->show();
        QTest::qWaitForWindowExposed(parent.get());
        c->repaint();
        *out = c;
        return parent;
    }
    // A point on facet i's line in the control.
    static QPoint OnFacet(const CZqCtrlFloorPlan& c, int i) {
        const stExteriorFacet* f = c.Facet(c.CurrentLevel(), i);
        return QPoint((f->wndStartX + f->wndEndX) / 2, (f->wndStartY + f->wndEndY) / 2);
    }
};

// --- the footprint control ---------------------------------------------------------------

TEST_F(Openings, LevelButtonsFollowTheStoreys) {
    struct Case {
        int floors;
        bool ground, mid, top;
    };
    for (const Case& c : {Case{1, true, false, false}, Case{2, true, false, true}, Case{3, true, true, true},
                          Case{0, false, false, false}}) {
        SetFloors(static_cast<float>(c.floors));
        CZqCtrlFloorPlan* plan = nullptr;
        auto parent = MakeControl(&plan);
        EXPECT_EQ(plan->LevelButton(0) != nullptr, c.ground) << c.floors;
        EXPECT_EQ(plan->LevelButton(1) != nullptr, c.mid) << c.floors;
        EXPECT_EQ(plan->LevelButton(2) != nullptr, c.top) << c.floors;
        if (c.ground) EXPECT_TRUE(plan->LevelButton(0)->isChecked());
        if (c.top) EXPECT_EQ(plan->LevelButton(2)->text(), "Top");
    }
}

TEST_F(Openings, PicksStepsLevelsAndHelpOfTheFootprintControl) {
    CZqCtrlFloorPlan* plan = nullptr;
    auto parent = MakeControl(&plan);
    // The first paint notified once, for facet 0 of the ground.
    EXPECT_EQ(parent->modified, 1);
    EXPECT_EQ(parent->lastId, bricolar::Wiz().ShellWiz.Footprint);
    // A rectangle has four vertices: the 5-pixel highlight.
    EXPECT_EQ(plan->HighlightWidth(), 5);
    guitest::SaveGrab(plan, "footprint-ground");
    // A click in the core, away from every facet: nothing.
    QTest::mouseClick(plan, Qt::LeftButton, {}, plan->rect().center());
    EXPECT_EQ(plan->CurrentFacetIndex(), 0);
    EXPECT_EQ(parent->modified, 1);
    // A click on the north facet's line picks it.
    QTest::mouseClick(plan, Qt::LeftButton, {}, OnFacet(*plan, 2));
    EXPECT_EQ(plan->CurrentFacetIndex(), 2);
    EXPECT_EQ(parent->modified, 2);
    // Prev from 0 to the last, Next from the last to 0.
    QTest::mouseClick(plan, Qt::LeftButton, {}, OnFacet(*plan, 0));
    QTest::mouseClick(plan->PrevButton(), Qt::LeftButton);
    EXPECT_EQ(plan->CurrentFacetIndex(), 3);
    QTest::mouseClick(plan->NextButton(), Qt::LeftButton);
    EXPECT_EQ(plan->CurrentFacetIndex(), 0);
    // Ground on facet 1, Top (facet 0 there), back to the ground's facet 1.
    QTest::mouseClick(plan->NextButton(), Qt::LeftButton);
    QTest::mouseClick(plan->LevelButton(2), Qt::LeftButton);
    EXPECT_EQ(plan->CurrentLevel(), 2);
    EXPECT_EQ(plan->Kind(), 13);
    EXPECT_EQ(plan->CurrentFacetIndex(), 0);
    plan->repaint();
    // The regions were built again for the top level: its west facet picks.
    EXPECT_FALSE(plan->Region(3).isEmpty());
    QTest::mouseClick(plan, Qt::LeftButton, {}, OnFacet(*plan, 3));
    EXPECT_EQ(plan->CurrentFacetIndex(), 3);
    guitest::SaveGrab(plan, "footprint-top");
    // The middle level (kind 12) on the way back.
    QTest::mouseClick(plan->LevelButton(1), Qt::LeftButton);
    EXPECT_EQ(plan->CurrentLevel(), 1);
    EXPECT_EQ(plan->Kind(), 12);
    plan->repaint();
    guitest::SaveGrab(plan, "footprint-middle");
    QTest::mouseClick(plan->LevelButton(0), Qt::LeftButton);
    EXPECT_EQ(plan->CurrentLevel(), 0);
    EXPECT_EQ(plan->CurrentFacetIndex(), 1);
    // Overlapping openings on the current facet keep it: (51, 5) each time.
    stExteriorFacet* east = plan->Facet(0, 1);
    auto o = std::make_unique<stExteriorDoorWindow>();
    *o = *east->openings.front();
    east->openings.push_back(std::move(o));
    plan->repaint();
    const int before = parent->modified;
    QTest::mouseClick(plan->NextButton(), Qt::LeftButton);
    QTest::mouseClick(plan->PrevButton(), Qt::LeftButton);
    QTest::mouseClick(plan->LevelButton(1), Qt::LeftButton);
    EXPECT_EQ(plan->CurrentFacetIndex(), 1);
    EXPECT_EQ(plan->CurrentLevel(), 0);
    EXPECT_TRUE(plan->LevelButton(0)->isChecked());
    EXPECT_FALSE(plan->LevelButton(1)->isChecked());
    EXPECT_EQ(parent->modified, before);
    ASSERT_EQ(boxes_.size(), 3u);
    for (const std::string& b : boxes_) EXPECT_EQ(b, util::GetUIString(51, 5));
    // F1: the help record with the data id.
    plan->setFocus();
    QTest::keyClick(plan, Qt::Key_F1);
    EXPECT_EQ(parent->helpDbid, bricolar::Wiz().ShellWiz.Footprint);
}

TEST_F(Openings, AnUnreadableFootprintDrawsOnlyTheBackground) {
    int bad = -3;
    ZIV_SetBDData(bricolar::Wiz().ShellWiz.Footprint, orlimo::kInteger, &bad);
    CZqCtrlFloorPlan* plan = nullptr;
    auto parent = MakeControl(&plan);
    EXPECT_EQ(parent->modified, 0);
    EXPECT_TRUE(plan->Region(0).isEmpty());
    const QImage image = plan->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(240, 240, 240));
}

// --- the dialog --------------------------------------------------------------------------------

class Dialog : public Openings {
protected:
    void Open() {
        dialog = std::make_unique<CDlgCustomDoorWin>(nullptr, QStringLiteral("Custom Window/Door Placement View Test"), nullptr);
        dialog->resize(1000, 700);
        dialog->show();
        QTest::qWaitForWindowExposed(dialog.get());
        dialog->FloorPlan()->repaint();
        QApplication::processEvents();
    }
    void TearDown() override {
        dialog.reset();
        Openings::TearDown();
    }
    stExteriorFacet* Shown() const { return dialog->View()->m_facet; }
    std::unique_ptr<CDlgCustomDoorWin> dialog;
};

TEST_F(Dialog, FacetsShownFieldsAndTypeLists) {
    Open();
    ASSERT_EQ(Shown(), dialog->FloorPlan()->Facet(0, 0));
    EXPECT_EQ(dialog->Selected(), Shown()->openings[0].get());
    EXPECT_EQ(dialog->Field(1202)->text(), "1.50");
    EXPECT_FALSE(dialog->OpaqueCheck()->isEnabled());  // a window
    // The east facet: its first opening selected; its glass door (the last
    // opening) picked in the view; "Is Opaque" for a door when 0 < 1 glass
    // type < 2 door types.
    QTest::mouseClick(dialog->FloorPlan()->NextButton(), Qt::LeftButton);
    ASSERT_EQ(Shown(), dialog->FloorPlan()->Facet(0, 1));
    EXPECT_EQ(dialog->Selected(), Shown()->openings.front().get());
    dialog->View()->viewport()->repaint();
    const int last = static_cast<int>(Shown()->openings.size()) - 1;
    const QPoint door = dialog->View()->RegionOf(last).center();
    QTest::mousePress(dialog->View()->viewport(), Qt::LeftButton, {}, door);
    QTest::mouseRelease(dialog->View()->viewport(), Qt::LeftButton, {}, door);
    ASSERT_EQ(dialog->Selected(), Shown()->openings.back().get());
    EXPECT_EQ(dialog->Selected()->door, 1);
    EXPECT_TRUE(dialog->OpaqueCheck()->isEnabled());
    EXPECT_EQ(dialog->TypeList()->count(), 1);
    EXPECT_EQ(dialog->TypeList()->itemText(0), "1 - Glass Entry");
    // Made opaque: the opaque list without its "another" entry, its first
    // entry's index stored as the door type.
    QTest::mouseClick(dialog->OpaqueCheck(), Qt::LeftButton);
    EXPECT_EQ(dialog->Selected()->opaque, 1);
    ASSERT_EQ(dialog->TypeList()->count(), 1);
    EXPECT_EQ(dialog->TypeList()->itemText(0), "Steel");
    EXPECT_EQ(dialog->Selected()->doorTypeIndex, 0);
    EXPECT_EQ(dialog->Selected()->glassTypeIndex, -1);
    EXPECT_EQ(Shown()->customised, 1);
    // The same facet again changes nothing.
    stExteriorDoorWindow* selected = dialog->Selected();
    EXPECT_EQ(dialog->OnFacetChanged(), 0);
    EXPECT_EQ(dialog->Selected(), selected);
    // An upper level's facet of its own height is the ground's.
    dialog->FloorPlan()->Facet(2, 2)->ownHeight = 1;
    QTest::mouseClick(dialog->FloorPlan()->LevelButton(2), Qt::LeftButton);
    QTest::mouseClick(dialog->FloorPlan()->NextButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->FloorPlan()->NextButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->FloorPlan()->CurrentFacetIndex(), 2);
    EXPECT_EQ(Shown(), dialog->FloorPlan()->Facet(0, 2));
}

TEST_F(Dialog, FieldsOutsideTheWallAreRefused) {
    Open();
    stExteriorDoorWindow* window = dialog->Selected();
    // The 4-ft window on the 100-ft south wall, 13 ft high: X up to 96.
    struct Case {
        int id;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{1189, "96", true}, {1189, "96.5", false}, {1189, "-1", false}, {1192, "0", false},
                          {1191, "13.5", false}, {1190, "8", true}, {1190, "8.5", false}, {1202, "25", false},
                          {1192, "abc", false}};
    for (const Case& c : cases) {
        boxes_.clear();
        const float before[3] = {window->position, window->sill, window->width};
        QLineEdit* f = dialog->Field(c.id);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, c.text);
        dialog->Field(c.id == 1189 ? 1190 : 1189)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(boxes_.empty(), c.accepted) << c.id << " " << c.text;
        if (!c.accepted) {
            EXPECT_EQ(boxes_.front().rfind("Please enter a number between", 0), 0u) << boxes_.front();
            EXPECT_EQ(dialog->focusWidget(), f) << c.id;
            EXPECT_EQ(window->position, before[0]);
            EXPECT_EQ(window->sill, before[1]);
            EXPECT_EQ(window->width, before[2]);
            // Put back for the next case.
            f->setText(c.id == 1189 ? "96.00" : c.id == 1190 ? "8.00" : c.id == 1202 ? "1.50" : c.id == 1191 ? "5.00" : "4.00");
            f->setModified(false);
        }
    }
    EXPECT_FLOAT_EQ(window->position, 96);
    EXPECT_FLOAT_EQ(window->sill, 8);
}

TEST_F(Dialog, CreateDialogOffersRangesAndTypes) {
    Open();
    // A window 4 ft wide on a 10-ft facet accepts X from 0 to 6.
    for (const auto& [x, ok] : {std::pair{"0", true}, {"6", true}, {"6.5", false}}) {
        CDlgCreateCustomDoorWindow c(13, 10, true, dialog.get());
        c.show();
        EXPECT_EQ(c.CreateList()->count(), 2);
        c.Field(1199)->setText("4");
        c.Field(1200)->setText("5");
        c.Field(1197)->setText(x);
        boxes_.clear();
        c.TypeList()->setCurrentIndex(0);
        c.accept();
        EXPECT_EQ(c.result() == QDialog::Accepted, ok) << x;
        if (!ok) {
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0], "Please enter a number between 0 and 6.");
            EXPECT_EQ(c.focusWidget(), c.Field(1197));
        }
    }
    // No type chosen.
    {
        CDlgCreateCustomDoorWindow c(13, 10, true, dialog.get());
        c.TypeList()->setCurrentIndex(-1);
        boxes_.clear();
        c.accept();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], "Please specify a construction/glass type for the new door/window.");
    }
    // No doors on the upper levels; no windows: only "Door".
    CDlgCreateCustomDoorWindow upper(13, 10, false, dialog.get());
    ASSERT_EQ(upper.CreateList()->count(), 1);
    EXPECT_EQ(upper.CreateList()->itemText(0), "Window");
    int none = 0;
    ZIV_SetBDData(bricolar::Wiz().ShellWiz.NumWindows, orlimo::kInteger, &none);
    CDlgCreateCustomDoorWindow doors(13, 10, true, dialog.get());
    ASSERT_EQ(doors.CreateList()->count(), 1);
    EXPECT_EQ(doors.CreateList()->itemText(0), "Door");
    EXPECT_EQ(doors.m_isDoor, 1);
    // 1 glass type below 2 door types: opaque, the check enabled.
    EXPECT_TRUE(doors.OpaqueCheck()->isChecked());
    EXPECT_TRUE(doors.OpaqueCheck()->isEnabled());
    EXPECT_EQ(doors.TypeList()->itemText(0), "Steel");
}

TEST_F(Dialog, CreateThenDeleteSelectsByTheRule) {
    Open();
    stExteriorFacet* f = Shown();
    // Create through the button: the new window is the selected one.
    QTimer::singleShot(0, [] {
        auto* c = qobject_cast<CDlgCreateCustomDoorWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        c->Field(1197)->setText("70");
        c->Field(1199)->setText("3");
        c->Field(1200)->setText("4");
        c->accept();
    });
    QTest::mouseClick(static_cast<QPushButton*>(dialog->findChild<QPushButton*>("1183")), Qt::LeftButton);
    ASSERT_EQ(f->openings.size(), 3u);
    EXPECT_EQ(dialog->Selected(), f->openings[2].get());
    EXPECT_EQ(dialog->View()->m_selected, f->openings[2].get());
    EXPECT_FLOAT_EQ(f->openings[2]->position, 70);
    auto add = [&](float x) {
        auto o = std::make_unique<stExteriorDoorWindow>();
        o->position = x;
        o->width = 1;
        f->openings.push_back(std::move(o));
    };
    auto del = [&](int index) {
        dialog->SelectOpening(f->openings[static_cast<size_t>(index)].get());
        dialog->View()->m_selected = dialog->Selected();
        answers_.push_back(platform::IDYES);
        dialog->OnDelete();
        for (size_t i = 0; i < f->openings.size(); ++i)
            if (f->openings[i].get() == dialog->Selected()) return static_cast<int>(i);
        return -1;
    };
    // Three: the middle goes, the first is selected.
    EXPECT_EQ(del(1), 0);
    EXPECT_EQ(boxes_.back(), util::GetUIString(51, 6));
    ASSERT_EQ(f->openings.size(), 2u);
    // Five: the second goes, the one now second is selected.
    for (float x : {80.f, 85.f, 90.f}) add(x);
    stExteriorDoorWindow* third = f->openings[2].get();
    EXPECT_EQ(del(1), 1);
    EXPECT_EQ(f->openings[1].get(), third);
    // The last goes: the new last is selected.
    EXPECT_EQ(del(3), 2);
    // No answered No: nothing goes.
    dialog->SelectOpening(f->openings[0].get());
    answers_.push_back(platform::IDNO);
    dialog->OnDelete();
    EXPECT_EQ(f->openings.size(), 3u);
}

TEST_F(Dialog, OkRefusesOverlapsAndKeepsThePlacement) {
    Open();
    stExteriorFacet* f = Shown();
    f->openings[1]->position = 11;  // the glass door over the window
    f->openings[1]->sill = 4;
    boxes_.clear();
    dialog->accept();
    EXPECT_FALSE(dialog->result() == QDialog::Accepted);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], util::GetUIString(51, 5));
    EXPECT_TRUE(dialog->isVisible());
    f->openings[1]->position = 40;
    f->openings[1]->sill = 0;
    dialog->move(30, 40);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The placement as six integers under the title's section.
    const std::string placed = util::ReadINIString("Custom Window/Door Placement View Test", "Window Size", "", false, -1);
    int n = 0;
    for (char c : placed) n += c == ',';
    EXPECT_EQ(n, 5) << placed;
    // Written: the south facet's two openings under Facet-0-0.
    const auto& W = bricolar::Wiz();
    EXPECT_EQ(ZIV_GetNumObjects(W.FacetWiz.type), 1);
    EXPECT_EQ(ZIV_GetNumObjects(W.WinWiz.type), 2);
    // Cancel writes nothing: the facet's openings stay in the data.
    dialog.reset();
    Open();
    Shown()->openings.clear();
    Shown()->customised = 1;
    dialog->reject();
    EXPECT_EQ(ZIV_GetNumObjects(W.WinWiz.type), 2);
}

TEST_F(Dialog, FitButtonsChooseOneMode) {
    Open();
    auto* window = dialog->findChild<QRadioButton*>("1194");
    auto* height = dialog->findChild<QRadioButton*>("1195");
    auto* width = dialog->findChild<QRadioButton*>("1196");
    struct Case {
        QRadioButton* button;
        int mode;
    };
    for (const Case& c : {Case{width, 1}, Case{height, 2}, Case{window, 0}}) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(dialog->View()->m_fitMode, c.mode);
        for (QRadioButton* b : {window, height, width}) EXPECT_EQ(b->isChecked(), b == c.button) << c.mode;
        // The footprint's level stays chosen.
        EXPECT_TRUE(dialog->FloorPlan()->LevelButton(0)->isChecked());
    }
}

TEST_F(Dialog, TheKeptPlacementIsRestored) {
    const QRect desk = QRect(0, 0, 1280, 800);
    util::SetScreenClientSizeOverride(desk.size());
    util::WriteINIString("Custom Window/Door Placement View Test", "Window Size", "10,20,710,540,1,0", -1);
    CDlgCustomDoorWin d(nullptr, QStringLiteral("Custom Window/Door Placement View Test"), nullptr);
    EXPECT_EQ(d.geometry(), QRect(10, 20, 700, 520));
    util::SetScreenClientSizeOverride(QSize());
}

// --- the elevation view ------------------------------------------------------------------------

TEST_F(Dialog, ElevationPressesAndCeiling) {
    Open();
    CViewDoorWinPlacement* v = dialog->View();
    stExteriorFacet* f = Shown();
    // The glass door moved over the window: a press on both picks the later.
    f->openings[1]->position = 10;
    f->openings[1]->sill = 0;
    v->viewport()->repaint();
    const QRect a = v->RegionOf(0), b = v->RegionOf(1);
    const QPoint both = a.intersected(b).center();
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, both);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, both);
    EXPECT_EQ(v->m_selected, f->openings[1].get());
    EXPECT_EQ(dialog->Selected(), f->openings[1].get());
    // The ceiling line at 9 ft: black across the wall; none with an own height.
    f->openings.clear();
    v->m_selected = nullptr;
    v->viewport()->repaint();
    QImage image = v->viewport()->grab().toImage();
    const int y = v->m_originY - static_cast<int>(9 * v->m_scale);
    const int x = v->m_originX + static_cast<int>(50 * v->m_scale);
    EXPECT_EQ(image.pixelColor(x, y), QColor(0, 0, 0));
    f->ownHeight = 1;
    f->height = 13;
    v->viewport()->repaint();
    image = v->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(x, y), QColor(163, 153, 148));
    // The cursors by hover zone.
    const Qt::CursorShape shapes[9] = {Qt::ArrowCursor,    Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                       Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                       Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int z = 0; z < 9; ++z) {
        v->m_hoverZone = z;
        v->UpdateCursor();
        EXPECT_EQ(v->viewport()->cursor().shape(), shapes[z]) << z;
    }
}


// --- plan placement in the editor of kind 3 --------------------------------------------------------

class Placement : public Openings {
protected:
    void Open() {
        editor = std::make_unique<CDlgPolygonView>(nullptr, QStringLiteral("Custom Window/Door Placement"), nullptr, 3);
        editor->resize(1000, 700);
        editor->show();
        QTest::qWaitForWindowExposed(editor.get());
        editor->View()->viewport()->repaint();
        QApplication::processEvents();
    }
    void TearDown() override {
        editor.reset();
        Openings::TearDown();
    }
    // The window point of a plan point in the editor's view.
    QPoint Wnd(double x, double y) {
        ViewStateScope scope(editor->View()->State());
        return QPoint(DiagXToWnd(static_cast<float>(x)), DiagYToWnd(static_cast<float>(y)));
    }
    // Press at a, drag to b, release there (the view's own mouse handling).
    void Drag(QPointF a, QPointF b) {
        QWidget* vp = editor->View()->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, Wnd(a.x(), a.y()));
        QMouseEvent move(QEvent::MouseMove, Wnd(b.x(), b.y()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, Wnd(b.x(), b.y()));
    }
    // The ground's facets as the wizard data holds them now.
    std::unique_ptr<CZqFacetLevels> ReadBack() {
        auto l = std::make_unique<CZqFacetLevels>();
        l->BuildFacets();
        return l;
    }
    std::unique_ptr<CDlgPolygonView> editor;
};

TEST_F(Placement, AssignReadsTheScheduleAndAPressAndDragPlaces) {
    Open();
    CZqCtrlFloorPlan* store = editor->FacetStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->NumFacets(0), 4);
    EXPECT_NE(editor->findChild<QRadioButton*>("1333"), nullptr);
    // "Office Window": 4 x 3 on a 2-ft sill, frame 0.5; UI (51, 3) said.
    ASSERT_EQ(editor->WindowList()->currentText(), "Office Window");
    QTest::mouseClick(editor->findChild<QPushButton*>("1325"), Qt::LeftButton);
    EXPECT_EQ(boxes_.back(), util::GetUIString(51, 3));
    EXPECT_TRUE(editor->Tool().placing);
    EXPECT_FLOAT_EQ(editor->Tool().width, 4);
    EXPECT_FLOAT_EQ(editor->Tool().height, 3);
    EXPECT_FLOAT_EQ(editor->Tool().sill, 2);
    // Along the north facet, (100, 60) to (0, 60), its automatic openings
    // cleared: pressed 1 ft off it at 30 ft from its start, released at
    // 50 ft: the 4-ft window from 48 ft.
    store->Facet(0, 2)->openings.clear();
    Drag(QPointF(70, 61), QPointF(50, 60));
    EXPECT_FALSE(editor->Tool().placing);
    const stExteriorFacet& north = *store->Facet(0, 2);
    const stExteriorDoorWindow& placed = *north.openings.back();
    EXPECT_NEAR(placed.position, 48, 0.2);  // the release snapped to whole pixels
    EXPECT_FLOAT_EQ(placed.sill, 2);
    EXPECT_EQ(north.customised, 1);
    guitest::SaveGrab(editor.get(), "placement-ground");
    // The wizard data holds it.
    auto back = ReadBack();
    EXPECT_EQ(back->Facet(0, 2)->openings.size(), north.openings.size());
    // Clicked in the view: selected; clicked again without Ctrl: nothing
    // selected; Ctrl-clicked twice: on and off again, the others untouched.
    QWidget* vp = editor->View()->viewport();
    const QPoint on = Wnd(50, 60);
    QTest::mouseClick(vp, Qt::LeftButton, {}, on);
    EXPECT_EQ(placed.selected, 1);
    QTest::mouseClick(vp, Qt::LeftButton, {}, on);
    EXPECT_EQ(placed.selected, 0);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, on);
    EXPECT_EQ(placed.selected, 1);
    // The right-click menu's "Delete Selected Windows/Doors", Yes: gone
    // from the facet and from the wizard data.
    const size_t before = north.openings.size();
    std::vector<std::string> items;
    ViewServices().showMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* a : menu.actions()) {
            items.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
            if (a->data().toInt() == 20) chosen = a;
        }
        return chosen;
    };
    answers_.push_back(platform::IDYES);
    QTest::mouseClick(vp, Qt::RightButton, {}, on);
    ViewServices().showMenu = nullptr;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 3], util::GetUIString(51, 0));
    EXPECT_EQ(items[items.size() - 2], std::string(util::GetUIString(51, 1)) + " (off)");
    EXPECT_EQ(north.openings.size(), before - 1);
    EXPECT_EQ(ReadBack()->Facet(0, 2)->openings.size(), before - 1);
    // Unset schedule values: 5.0 wide, 6.0 high, 2.5 sill, 1.11 frame.
    editor->WindowList()->setCurrentIndex(1);
    QTest::mouseClick(editor->findChild<QPushButton*>("1325"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(editor->Tool().width, 5.0f);
    EXPECT_FLOAT_EQ(editor->Tool().height, 6.0f);
    EXPECT_FLOAT_EQ(editor->Tool().sill, 2.5f);
    EXPECT_FLOAT_EQ(editor->Tool().frameWidth, 1.11f);
    // A door after a window tool sits on the floor.
    QTest::mouseClick(editor->findChild<QPushButton*>("1326"), Qt::LeftButton);
    EXPECT_TRUE(editor->Tool().door);
    EXPECT_TRUE(editor->Tool().opaque);
    store->Facet(0, 3)->openings.clear();
    EXPECT_TRUE(editor->PlaceOpening(3, 0, 30));  // the west facet's middle
    EXPECT_FLOAT_EQ(store->Facet(0, 3)->openings.back()->sill, 0);
    EXPECT_EQ(store->Facet(0, 3)->openings.back()->opaque, 1);
    // The top level: its own openings.
    QTest::mouseClick(editor->findChild<QRadioButton*>("1333"), Qt::LeftButton);
    EXPECT_EQ(editor->CurrentLevel(), 2);
    QTest::mouseClick(editor->findChild<QPushButton*>("1325"), Qt::LeftButton);
    store->Facet(2, 0)->openings.clear();
    EXPECT_TRUE(editor->PlaceOpening(0, 20, 0));
    guitest::SaveGrab(editor.get(), "placement-top");
    EXPECT_EQ(ReadBack()->Facet(2, 0)->customised, 1);
}

TEST_F(Placement, StackingRefusalsSelectionAndDeletion) {
    Open();
    CZqCtrlFloorPlan* store = editor->FacetStore();
    stExteriorFacet& east = *store->Facet(0, 1);  // (100, 0) to (100, 60), 9 ft high
    east.openings.clear();
    PlacementTool& t = editor->Tool();
    t = PlacementTool();
    t.width = 5;
    t.height = 2;
    t.sill = 1;
    t.frameWidth = 0.5f;
    // The pointer 2 ft along: the start kept on the facet at 0.
    ASSERT_TRUE(editor->PlaceOpening(1, 100, 2));
    EXPECT_FLOAT_EQ(east.openings[0]->position, 0);
    // Over the first: sill 1 + 2 + 0.5, drawn 3 plan units further out
    // (east of the facet: x + 3).
    ASSERT_TRUE(editor->PlaceOpening(1, 100, 2));
    EXPECT_FLOAT_EQ(east.openings[1]->sill, 3.5f);
    EXPECT_EQ(editor->StackOffset(east, 1), 1);
    const QLineF l = editor->GetOpeningLine(east, 1);
    EXPECT_NEAR(l.x1(), 103, 1e-4);
    EXPECT_NEAR(l.y1(), 0, 1e-4);
    EXPECT_NEAR(l.y2(), 5, 1e-4);
    EXPECT_NEAR(editor->GetOpeningLine(east, 0).x1(), 100, 1e-4);
    // A third: 3.5 + 2 + 0.5 = 6, 6 + 2 <= 9 fits; a fourth at 8.5 does not.
    ASSERT_TRUE(editor->PlaceOpening(1, 100, 2));
    boxes_.clear();
    EXPECT_FALSE(editor->PlaceOpening(1, 100, 2));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], util::GetUIString(51, 4));
    EXPECT_EQ(east.openings.size(), 3u);
    // Wider than the facet: both lengths said.
    t.width = 70;
    boxes_.clear();
    EXPECT_FALSE(editor->PlaceOpening(1, 100, 30));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "The opening is 70.00 ft wide but the facet is only 60.00 ft long: nothing was placed.");
    // Selection: a click on a selected opening without Ctrl leaves none;
    // with Ctrl only that one toggles.
    const QLineF first = editor->GetOpeningLine(east, 0);
    EXPECT_EQ(editor->HitOpening(100.5f, 2.5f, 20, 1, 0), 0);
    EXPECT_EQ(east.openings[0]->selected, 1);
    EXPECT_EQ(editor->HitOpening(100.5f, 2.5f, 20, 1, 0), 0);
    EXPECT_EQ(east.openings[0]->selected, 0);
    editor->HitOpening(100.5f, 2.5f, 20, 1, 0);
    east.openings[2]->selected = 1;
    EXPECT_EQ(editor->HitOpening(100.5f, 2.5f, 20, 1, 1), 0);
    EXPECT_EQ(east.openings[0]->selected, 0);
    EXPECT_EQ(east.openings[2]->selected, 1);
    (void)first;
    // Deleting with nothing selected asks and writes nothing.
    editor->ClearOpeningSelection();
    const auto& W = bricolar::Wiz();
    const int windows = ZIV_GetNumObjects(W.WinWiz.type);
    boxes_.clear();
    answers_.push_back(platform::IDYES);
    editor->DeleteSelectedOpenings();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], util::GetUIString(51, 6));
    EXPECT_EQ(ZIV_GetNumObjects(W.WinWiz.type), windows);
    // The second deleted: the data holds the other two.
    east.openings[1]->selected = 1;
    answers_.push_back(platform::IDYES);
    editor->DeleteSelectedOpenings();
    EXPECT_EQ(east.openings.size(), 2u);
    EXPECT_EQ(ReadBack()->Facet(0, 1)->openings.size(), 2u);
    // Openings that overlap after placing: kept, nothing written.
    east.openings[1]->sill = 1.5f;  // now over the first
    t.width = 2;
    t.height = 1;
    t.sill = 0;
    boxes_.clear();
    EXPECT_FALSE(editor->PlaceOpening(1, 100, 40));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], util::GetUIString(51, 5));
    EXPECT_EQ(east.openings.size(), 3u);
    EXPECT_EQ(ReadBack()->Facet(0, 1)->openings.size(), 2u);
}

TEST_F(Placement, PendingOpeningOnlyWhileOnTheFacet) {
    // 5 ft centred 2 ft along: before the start; at 2.5 just on; at 18 of
    // 20 it would pass the end.
    EXPECT_FALSE(PendingShown(2, 5, 20));
    EXPECT_TRUE(PendingShown(2.5, 5, 20));
    EXPECT_TRUE(PendingShown(17.5, 5, 20));
    EXPECT_FALSE(PendingShown(18, 5, 20));
}

TEST_F(Dialog, SaveAsGoesToTheOwningFrameAndAPressActivatesTheView) {
    // The frame that owns the dialog, with its Save As command.
    QMainWindow frame;
    auto* frameSaveAs = new QAction(&frame);
    frameSaveAs->setObjectName(QStringLiteral("57604"));
    int saved = 0;
    QObject::connect(frameSaveAs, &QAction::triggered, [&saved] { ++saved; });
    frame.addAction(frameSaveAs);
    auto owned = std::make_unique<CDlgCustomDoorWin>(nullptr, QStringLiteral("Custom Window/Door Placement View Test"),
                                                     &frame);
    owned->resize(1000, 700);
    owned->show();
    QTest::qWaitForWindowExposed(owned.get());
    QApplication::processEvents();
    CViewDoorWinPlacement* view = owned->View();
    EXPECT_TRUE(view->OnCommand(57604));
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(view->OnCommand(57603));  // only Save As is passed on
    // The view's own key for it (the platform's Save As keys, Ctrl+Shift+S
    // where the platform names none) does the same.
    QAction* key = nullptr;
    QList<QKeySequence> want = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (want.isEmpty()) want.append(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (QAction* a : view->actions())
        if (a->shortcuts() == want) key = a;
    ASSERT_NE(key, nullptr);
    key->trigger();
    EXPECT_EQ(saved, 2);

    // A press in the view while the window's width is being typed activates
    // the view: it takes the focus, so the typed width is taken, and the
    // press goes on (nothing under it: the selection stays).
    stExteriorDoorWindow* window = owned->Selected();
    ASSERT_NE(window, nullptr);
    QLineEdit* width = owned->Field(1192);
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, "6");
    EXPECT_NE(window->width, 6.0f);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());
    EXPECT_FLOAT_EQ(window->width, 6.0f);
    EXPECT_EQ(owned->Selected(), window);
    owned.reset();

    // A dialog without a frame passes nothing on.
    Open();
    EXPECT_FALSE(dialog->View()->OnCommand(57604));
}

TEST_F(Openings, TheLargeFontFlagChoosesTheControlsFont) {
    const QFont* shared = util::GetSharedFont(1);
    ASSERT_NE(shared, nullptr);
    for (int large : {1, 0}) {
        Parent parent;
        auto* c = new CZqCtrlFloorPlan(&parent);
        FloorPlanDefinition def;
        def.dataId = bricolar::Wiz().ShellWiz.Footprint;
        ASSERT_TRUE(c->CreateFromDefinition(&parent, def, QColor(240, 240, 240), large));
        const auto same = [](const QFont& a, const QFont& b) {
            return a.family() == b.family() && a.weight() == b.weight() && a.pixelSize() == b.pixelSize() &&
                   a.pointSize() == b.pointSize();
        };
        EXPECT_TRUE(same(c->font(), large ? *shared : QApplication::font())) << large;
        if (!large) EXPECT_FALSE(same(c->font(), *shared));
        // Its buttons take the shared font either way.
        ASSERT_NE(c->NextButton(), nullptr);
        EXPECT_TRUE(same(c->NextButton()->font(), *shared)) << large;
    }
}

}  // namespace
}  // namespace view2d
