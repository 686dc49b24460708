// The geometry list dialogs offscreen: the office's listing against a table
// written by hand from its input (types in index order, components in model
// order, "%d:" and "%.1f" vertices, a blank type on every further vertex);
// an empty model's empty list; the error listing of two records; the child
// location dialog of a five-vertex floor whose space stands at vertex 5,
// with its four painted texts placed as designed. Grabs of the three.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cindrel/model.h"
#include "document/zq2_doc.h"
#include "geometry/geometry_dialogs.h"
#include "geometry/kv_polygon.h"
#include "gui_test/grab.h"
#include "keyloom/keyloom.h"
#include "plan_model.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/type_strings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

namespace {

using namespace view2d;
using plantest::Env;

// Reads the whole file in binary mode, so its line ends reach the model reader unchanged. A file
// that cannot be opened gives an empty string, not an error, so the caller has to assert on what
// it does with the text.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Turns a null from the string table into an empty text, since a std::string must not be built
// from a null pointer. The expected texts come from the loaded table, so the tests follow its
// wording and not a copy of it.
std::string UI(int g, int i) {
    const char* s = util::GetUIString(g, i);
    return s ? s : "";
}

// Keeps the process-wide state in order around each test: the message box handler is replaced and
// put back, and the installed model is dropped. The strings and the font measure are set once for
// the suite, because no test here changes them.
class Dialogs : public ::testing::Test {
protected:
    // The font measure is given as fixed numbers, and the widths and positions expected below go
    // through util::X and util::Y instead of being written as plain pixels.
    static void SetUpTestSuite() {
        util::LoadUIStrings(Env("TERMOVA_BIN_DIR", ".") + "/Screens/UIStrings.txt");
        util::SetMeasuredFont(16, 7);
    }
    // A message box would wait for a click that no one gives in an offscreen run, so the handler
    // answers IDOK at once. The handler it replaces is kept for TearDown.
    void SetUp() override {
        previous_ = platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
    }
    // The model is reached through CurrentModel by the dialogs and by Ref, so one left installed
    // would carry over into the next test.
    void TearDown() override {
        platform::SetMessageBoxHandler(previous_);
        cindrel::InstallModel(nullptr);
    }
    // Copies the cell texts of the top-level items, one row per item and one cell per column. A
    // row is as long as the list has columns, so comparing it with a hand-written row also checks
    // the column count.
    static std::vector<ListRow> ListRows(QTreeWidget* list) {
        std::vector<ListRow> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            ListRow r;
            for (int c = 0; c < list->columnCount(); ++c) r.push_back(list->topLevelItem(i)->text(c).toStdString());
            rows.push_back(r);
        }
        return rows;
    }
    // Needs an installed model, as the current model is dereferenced at once. The reference
    // belongs to that model and must be looked up again after another one is installed.
    static int Ref(const char* name) { return cindrel::CurrentModel()->NameToReference(name); }
    platform::MessageBoxHandler previous_;
};

// A component's rows: its name row with vertex 1, then a blank type.
void AddRows(std::vector<ListRow>& rows, const char* type, const char* name, const std::vector<std::vector<const char*>>& v) {
    // The index k counts from 0 and the label from 1, so k = 1 gives the cells " ", "", "2:" and
    // the three coordinates. The blank type is one space while the blank name is empty; the
    // comparison is exact, so the two must not be exchanged.
    for (std::size_t k = 0; k < v.size(); ++k)
        rows.push_back({k == 0 ? type : " ", k == 0 ? name : "", std::to_string(k + 1) + ":", v[k][0], v[k][1], v[k][2]});
}

// The listing is checked in layers: the widget against GeometryListingRows, then blocks of rows
// against tables worked out by hand. The blocks are cut by index: 0 to 23 floor and spaces, 24 to
// 55 walls, 56 to 75 roofs, 76 to 95 slabs and 96 to 111 windows.
TEST_F(Dialogs, TheOfficesListingIsTheTableWrittenByHand) {
    ASSERT_TRUE(plantest::InstallModelFromText(Slurp(Env("TERMOVA_SOURCE_DIR", "..") + "/examples/office.inp"), "listing"));
    CDlgGeometryList dialog;
    EXPECT_EQ(dialog.windowTitle(), "Geometry Listing");
    QTreeWidget* list = dialog.List();
    EXPECT_EQ(list->objectName(), "1034");
    // Asserted and not just expected, because the caption and width arrays below have exactly six
    // entries to match.
    ASSERT_EQ(list->columnCount(), 6);
    const char* captions[6] = {"Type", "Name", "Vtx", "X", "Y", "Z"};
    const int widths[6] = {98, 165, 30, 55, 55, 55};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(list->headerItem()->text(c).toStdString(), captions[c]);
        EXPECT_EQ(list->columnWidth(c), util::X(widths[c]));
    }
    // The alignment is masked because the value may also hold a vertical flag. The first item is
    // dereferenced, so the list must have at least one row by now.
    EXPECT_TRUE(list->topLevelItem(0)->textAlignment(2) & Qt::AlignRight);
    EXPECT_TRUE(list->topLevelItem(0)->textAlignment(1) & Qt::AlignLeft);

    // By hand from examples/office.inp: the floor F1 has no outline of its
    // own, so it takes its spaces' bounding rectangle (0-100 x 0-60, Z 0);
    // the box spaces from their X, Y, WIDTH and DEPTH.
    std::vector<ListRow> floorsAndSpaces;
    // The outline runs counter-clockwise from the lower left corner. The five spaces fill it
    // without a gap: 1500 + 450 + 1500 + 450 + 2100 = 6000 = 100 x 60, a quick check when one of
    // these numbers is changed.
    AddRows(floorsAndSpaces, "Floor", "F1", {{"0.0", "0.0", "0.0"}, {"100.0", "0.0", "0.0"}, {"100.0", "60.0", "0.0"}, {"0.0", "60.0", "0.0"}});
    AddRows(floorsAndSpaces, "Space", "South", {{"0.0", "0.0", "0.0"}, {"100.0", "0.0", "0.0"}, {"100.0", "15.0", "0.0"}, {"0.0", "15.0", "0.0"}});
    AddRows(floorsAndSpaces, "Space", "East", {{"85.0", "15.0", "0.0"}, {"100.0", "15.0", "0.0"}, {"100.0", "45.0", "0.0"}, {"85.0", "45.0", "0.0"}});
    AddRows(floorsAndSpaces, "Space", "North", {{"0.0", "45.0", "0.0"}, {"100.0", "45.0", "0.0"}, {"100.0", "60.0", "0.0"}, {"0.0", "60.0", "0.0"}});
    AddRows(floorsAndSpaces, "Space", "West", {{"0.0", "15.0", "0.0"}, {"15.0", "15.0", "0.0"}, {"15.0", "45.0", "0.0"}, {"0.0", "45.0", "0.0"}});
    AddRows(floorsAndSpaces, "Space", "Core", {{"15.0", "15.0", "0.0"}, {"85.0", "15.0", "0.0"}, {"85.0", "45.0", "0.0"}, {"15.0", "45.0", "0.0"}});
    // South-V1: from the space's vertex 1 (0, 0) along its first edge, 100
    // wide and the space's 10 high, facing south: (0,0,0) (100,0,0)
    // (100,0,10) (0,0,10). Its window 5 in and 3 up, 90 x 5.
    std::vector<ListRow> southWall, southWindow;
    AddRows(southWall, "Exterior Wall", "South-V1", {{"0.0", "0.0", "0.0"}, {"100.0", "0.0", "0.0"}, {"100.0", "0.0", "10.0"}, {"0.0", "0.0", "10.0"}});
    // Five in gives x = 5 and 5 + 90 = 95; three up gives z = 3 and 3 + 5 = 8. The y stays 0
    // because the window lies in the plane of its wall.
    AddRows(southWindow, "Window", "South-V1-Win", {{"5.0", "0.0", "3.0"}, {"95.0", "0.0", "3.0"}, {"95.0", "0.0", "8.0"}, {"5.0", "0.0", "8.0"}});
    // The roofs: each space's outline at its top (Z 10); the slabs at its
    // bottom, in reverse order.
    std::vector<ListRow> roofs, slabs;
    // Each box holds two opposite corners of a space. Their order repeats that of the spaces
    // above, because the roofs and slabs are compared as whole blocks in model order.
    struct Box {
        const char* name;
        double x0, y0, x1, y1;
    } boxes[5] = {{"South", 0, 0, 100, 15}, {"East", 85, 15, 100, 45}, {"North", 0, 45, 100, 60},
                  {"West", 0, 15, 15, 45}, {"Core", 15, 15, 85, 45}};
    auto f = [](double v) {
        char t[32];
        std::snprintf(t, sizeof t, "%.1f", v);
        return std::string(t);
    };
    std::vector<std::string> keep;  // the texts the rows point at
    // The pointers handed out by s go into strings stored in this vector. If it grew, short
    // strings would move and their pointers would dangle before AddRows had copied them. Each box
    // stores 2 names and 16 coordinates, so 5 x 18 = 90 texts fit well within 400.
    keep.reserve(400);
    auto s = [&keep](const std::string& t) {
        keep.push_back(t);
        return keep.back().c_str();
    };
    for (const Box& b : boxes) {
        const std::string roof = std::string(b.name) + "-Roof", slab = std::string(b.name) + "-Slab";
        AddRows(roofs, "Roof", s(roof),
                {{s(f(b.x0)), s(f(b.y0)), "10.0"}, {s(f(b.x1)), s(f(b.y0)), "10.0"}, {s(f(b.x1)), s(f(b.y1)), "10.0"},
                 {s(f(b.x0)), s(f(b.y1)), "10.0"}});
        // The slab lists the roof's corners backwards, so it runs clockwise in plan. South gives
        // (0, 15), (100, 15), (100, 0), (0, 0), which are vertices 4, 3, 2, 1 of the space.
        AddRows(slabs, "Underground Floor", s(slab),
                {{s(f(b.x0)), s(f(b.y1)), "0.0"}, {s(f(b.x1)), s(f(b.y1)), "0.0"}, {s(f(b.x1)), s(f(b.y0)), "0.0"},
                 {s(f(b.x0)), s(f(b.y0)), "0.0"}});
    }

    const std::vector<ListRow> rows = ListRows(list);
    // The size assert that follows must also hold before any slice is taken: 4 x 28 = 112 rows,
    // and the iterator sums below would leave the vector if there were fewer.
    ASSERT_EQ(rows, GeometryListingRows());
    // Floors, spaces, 8 walls, 5 roofs, 5 slabs, 4 windows: 4 vertices each.
    ASSERT_EQ(rows.size(), 4u * (1 + 5 + 8 + 5 + 5 + 4));
    EXPECT_EQ(std::vector<ListRow>(rows.begin(), rows.begin() + 24), floorsAndSpaces);
    EXPECT_EQ(std::vector<ListRow>(rows.begin() + 24, rows.begin() + 28), southWall);
    // The walls in model order, then roofs (type 7), slabs (11), windows (12).
    std::vector<std::string> walls;
    // Steps of four land on the first row of each wall, the only row of a component that carries
    // its type and name.
    for (std::size_t i = 24; i < 56; i += 4) {
        EXPECT_EQ(rows[i][0], "Exterior Wall");
        walls.push_back(rows[i][1]);
    }
    EXPECT_EQ(walls, (std::vector<std::string>{"South-V1", "South-V2", "South-V4", "East-V2", "North-V3", "North-V2",
                                                "North-V4", "West-V4"}));
    EXPECT_EQ(std::vector<ListRow>(rows.begin() + 56, rows.begin() + 76), roofs);
    EXPECT_EQ(std::vector<ListRow>(rows.begin() + 76, rows.begin() + 96), slabs);
    EXPECT_EQ(std::vector<ListRow>(rows.begin() + 96, rows.begin() + 100), southWindow);
    std::vector<std::string> windows;
    // Only the first window is compared vertex by vertex; for all four the names and their order
    // are checked here.
    for (std::size_t i = 96; i < rows.size(); i += 4) windows.push_back(rows[i][1]);
    EXPECT_EQ(windows, (std::vector<std::string>{"South-V1-Win", "East-V2-Win", "North-V3-Win", "West-V4-Win"}));
    dialog.resize(dialog.sizeHint());
    guitest::SaveGrab(&dialog, "geometry-listing-office");
}

TEST_F(Dialogs, AnEmptyModelGivesAnEmptyListing) {
    // This input parses but declares no component, so it tests a model that is present and empty.
    // The second half of the test takes the model away altogether and expects no rows there
    // either.
    ASSERT_TRUE(plantest::InstallModelFromText("INPUT Vetra INPUT-UNITS ENGLISH ..\nEND ..\nSTOP ..\n", "listing-empty"));
    CDlgGeometryList dialog;
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    cindrel::InstallModel(nullptr);
    EXPECT_TRUE(GeometryListingRows().empty());
}

TEST_F(Dialogs, TheErrorListingNamesTypeAndComponent) {
    shell::CZq2Doc doc;
    // The document keeps two lists for the errors: raw pointers for reading and the records that
    // own them. The kinds are the type indexes that the dialog turns into names, 4 into "Exterior
    // Wall" and 1 into "Space".
    for (auto [kind, name] : {std::pair{4, "Lost Wall"}, {1, "Lost Space"}}) {
        auto r = std::make_unique<shell::CVtkComponentData>();
        r->kind = kind;
        r->name = name;
        // The raw pointer has to be taken before the move on the next line, which leaves r null.
        // The record itself stays at its address, so the pointer remains valid as long as the
        // document owns it.
        doc.m_geometryErrors.push_back(r.get());
        doc.m_geometryErrorRecords.push_back(std::move(r));
    }
    CDlgGeometryErrors dialog(&doc);
    EXPECT_EQ(dialog.windowTitle(), "Geometry Component Error Listing");
    EXPECT_EQ(dialog.List()->objectName(), "1038");
    auto* label = dialog.findChild<QLabel*>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "The following building components have invalid geometric data:");
    EXPECT_EQ(ListRows(dialog.List()),
              (std::vector<ListRow>{{"Exterior Wall", "Lost Wall"}, {"Space", "Lost Space"}}));
    EXPECT_EQ(dialog.List()->columnWidth(0), util::X(98));
    EXPECT_EQ(dialog.List()->columnWidth(1), util::X(165));
    EXPECT_TRUE(dialog.DoneButton()->isDefault());
    guitest::SaveGrab(&dialog, "geometry-errors");
    // The dialog is never run modally; the click goes straight to the button, and the result shows
    // that the button accepts the dialog.
    QTest::mouseClick(dialog.DoneButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Index 19 still has a name, while 20 has none and gives an empty text.
    EXPECT_EQ(GeometryTypeName(19), std::string("Door Setback"));
    EXPECT_EQ(GeometryTypeName(20), std::string(""));
}

TEST_F(Dialogs, AFiveVertexFloorWhoseSpaceStandsAtVertexFiveDeletesNothing) {
    ASSERT_TRUE(plantest::InstallModelFromText(
        "INPUT Vetra INPUT-UNITS ENGLISH ..\n"
        "\"FP\" = POLYGON V1 = ( 0 0 ) V2 = ( 40 0 ) V3 = ( 40 30 ) V4 = ( 20 40 ) V5 = ( 0 30 ) ..\n"
        "\"Level\" = FLOOR SHAPE = POLYGON POLYGON = \"FP\" ..\n"
        "\"Corner\" = SPACE SHAPE = BOX WIDTH = 5 DEPTH = 5 LOCATION = FLOOR-V5 ..\n"
        "\"Side\" = SPACE SHAPE = BOX WIDTH = 5 DEPTH = 5 LOCATION = FLOOR-V2 ..\n"
        "END ..\nSTOP ..\n",
        "child-location"));
    CKvPolygon floor;
    ASSERT_TRUE(floor.Load(Ref("Level"), false, false));
    // Switching to editing collects the components placed at the floor's vertices. It must come
    // before the delete, which compares the highest vertex named, here 5, with the number of
    // vertices.
    floor.SetEditing(true);
    ASSERT_EQ(floor.m_nHighestReferencedVertex, 5);
    // These are static because the hook's lambda captures nothing and can reach only variables of
    // static duration.
    static CDlgChildVertexLocation* shown = nullptr;
    static std::vector<ListRow> rows;
    // The hook takes the place of showing the dialog: it builds one without running it, copies its
    // rows and leaves the pointer to the test, which owns the dialog from then on.
    ChildVertexDialogHook previous = SetChildVertexDialogHook([](int count, CKvPolygon& polygon, QWidget* parent) {
        shown = new CDlgChildVertexLocation(count, &polygon, parent);
        rows.clear();
        for (int i = 0; i < shown->List()->topLevelItemCount(); ++i)
            rows.push_back({shown->List()->topLevelItem(i)->text(0).toStdString(),
                            shown->List()->topLevelItem(i)->text(1).toStdString(),
                            shown->List()->topLevelItem(i)->text(2).toStdString()});
    });
    // Index 1 is vertex 2, not the vertex the space stands at. The delete is still refused, since
    // removing any one of the five would leave four and SPACE "Corner" would name a vertex 5 that
    // is gone.
    floor.SelectVertex(1);
    floor.DeleteSelectedVertex();
    // Put back before the assert below, so that a failure there cannot leave this hook installed
    // for later tests.
    SetChildVertexDialogHook(previous);
    ASSERT_NE(shown, nullptr);
    // Declared after the floor, so the dialog is destroyed first and does not outlive the polygon
    // whose address it was given.
    std::unique_ptr<CDlgChildVertexLocation> dialog(shown);
    EXPECT_EQ(floor.m_nNumVertices, 5);
    EXPECT_EQ(dialog->m_nNumVertices, 5);
    const std::string space = shell::GetComponentTypeString(KLOOMGetVetraCommandIndex("SPACE", 0));
    const std::string level = shell::GetComponentTypeString(KLOOMGetVetraCommandIndex("FLOOR", 0));
    ASSERT_FALSE(space.empty());
    // Only the space at vertex 5 (the one at vertex 2 survives any delete).
    EXPECT_EQ(rows, (std::vector<ListRow>{{space + ":  'Corner'", level + ":  'Level'", "5"}}));
    // String group 28 serves the whole dialog: 0 to 2 are the captions, 3 and 4 the texts below
    // the list, 5 the title, 6 and 7 the texts above it.
    EXPECT_EQ(dialog->windowTitle().toStdString(), UI(28, 5));
    EXPECT_EQ(dialog->DoneButton()->text().toStdString(), UI(14, 0));
    EXPECT_EQ(dialog->List()->objectName(), "1094");
    const int widths[3] = {245, 265, 45};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(dialog->List()->headerItem()->text(c).toStdString(), UI(28, c));
        EXPECT_EQ(dialog->List()->columnWidth(c), util::X(widths[c]));
    }
    EXPECT_TRUE(dialog->List()->topLevelItem(0)->textAlignment(2) & Qt::AlignHCenter);
    // The texts: at x = 17 (scaled), y = 20 and 36 above the list, 5 and 21
    // below its bottom edge.
    dialog->resize(dialog->size());
    QImage image(dialog->size(), QImage::Format_ARGB32);
    // Rendering into an image makes the dialog paint without being shown. It has to come before
    // the painted texts are read.
    dialog->render(&image);
    const auto& painted = dialog->PaintedTexts();
    ASSERT_EQ(painted.size(), 4u);
    char first[256];
    std::snprintf(first, sizeof first, UI(28, 6).c_str(), 5);
    // QRect's bottom is the last row inside the rectangle, so one is added to get the first row
    // below the list, from which the lower texts are measured.
    const int bottom = dialog->List()->geometry().bottom() + 1;
    EXPECT_EQ(painted[0].text, first);
    // Guards the comparison above it: if the table's text had no place for the number, both sides
    // would lack it and still be equal.
    EXPECT_NE(painted[0].text.find('5'), std::string::npos);
    EXPECT_EQ(painted[1].text, UI(28, 7));
    EXPECT_EQ(painted[2].text, UI(28, 3));
    EXPECT_EQ(painted[3].text, UI(28, 4));
    const int ys[4] = {util::Y(20), util::Y(36), bottom + util::Y(5), bottom + util::Y(21)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(painted[static_cast<std::size_t>(i)].x, util::X(17));
        EXPECT_EQ(painted[static_cast<std::size_t>(i)].y, ys[i]) << i;
    }
    // With 16 units for a line, the second text ends at 36 + 16 = 52 and must not run into the
    // list. The next line asks the same of the last text and the button.
    EXPECT_LT(painted[1].y + util::Y(16), dialog->List()->geometry().top() + 2);
    EXPECT_LT(painted[3].y + util::Y(16), dialog->DoneButton()->geometry().top() + 1);
    guitest::SaveGrab(dialog.get(), "child-component-location");
}

// Command 33054's rule: the input mode with a Project object.
TEST_F(Dialogs, TheListingIsEnabledInTheInputModeWithAProject) {
    ASSERT_EQ(ZIV_InitOrlimo((Env("TERMOVA_BIN_DIR", ".") + "/Orlimo.bin").c_str()), 1);
    // The object database is shared by the process, so it is emptied first; a Project left by
    // another test would make the first expectation fail.
    ZIV_DeleteAllObjects(-1);
    shell::g_nProgramMode = 0;
    EXPECT_FALSE(OnUpdateGeometryDataListing());
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "P"), nullptr);
    EXPECT_TRUE(OnUpdateGeometryDataListing());
    shell::g_nProgramMode = 1;
    EXPECT_FALSE(OnUpdateGeometryDataListing());
    // The program mode and the database are both global, so they are put back for the tests that
    // follow.
    shell::g_nProgramMode = 0;
    ZIV_DeleteAllObjects(-1);
}

}  // namespace
