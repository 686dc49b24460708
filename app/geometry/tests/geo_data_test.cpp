// The plan's drawable objects over the data model's geometry records: what
// the office and the plan fixture build, the drawing rules worked by hand,
// the menus and their actions, the space's daylighting defaults, and the
// records the objects refuse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"
#include "geometry/geo_data.h"
#include "gui_test/grab.h"
#include "plan_model.h"
#include "platform/msgbox.h"
#include "util/active_object.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

// The program's images (compiled into the application library).
static void InitProgramImages() { Q_INIT_RESOURCE(termova_bitmaps); }

namespace {

using namespace shell;

using plantest::Env;
// A file that can't be opened gives an empty string rather than an error, so a wrong path shows
// only when the text is parsed. Binary mode keeps the line ends as they are on disk.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Swaps the first match only. A missing match throws, so a fixture that no longer holds the
// expected text fails the test instead of running it on unaltered input.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const auto p = s.find(from);
    if (p == std::string::npos) throw std::runtime_error("no " + from);
    return s.replace(p, from.size(), to);
}

// Counts the geometry-changed messages a window receives.
class Window : public QObject {
public:
    // The event is counted and still handed to QObject, so the window otherwise behaves as usual.
    bool event(QEvent* e) override {
        if (e->type() == util::WM_ZQ_GEOMETRYCHANGED) ++geometryChanged;
        return QObject::event(e);
    }
    int geometryChanged = 0;
};

// The model, the services and the message-box handler are global, so each test installs its own
// through this fixture and TearDown takes them out again. Texts of message boxes collect in boxes;
// a test that checks them in several steps clears the list in between.
class Plan : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Goes through a function at file scope because Q_INIT_RESOURCE can't be used inside a
        // namespace.
        InitProgramImages();
        util::LoadUIStrings(Env("TERMOVA_BIN_DIR", ".") + "/Screens/UIStrings.txt");
    }
    void SetUp() override {
        GeometryServices() = GeoServices{};
        // Answers OK to every box without showing one, so no test waits for a user. The old
        // handler is kept for TearDown.
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::IDOK;
        });
    }
    // The handler captures this and the services capture locals of the test body, so neither may
    // stay installed once the test is over.
    void TearDown() override {
        platform::SetMessageBoxHandler(previous);
        GeometryServices() = GeoServices{};
        cindrel::InstallModel(nullptr);
    }
    // The assertion leaves only this helper: on a text that doesn't install, the test carries on
    // with model as it was. InstallModel(nullptr) doesn't reset model either, so tests that loop
    // must call OpenText again before using it.
    void OpenText(const std::string& text) {
        ASSERT_TRUE(plantest::InstallModelFromText(text, "plan-objects"));
        model = cindrel::CurrentModel();
    }
    std::string Office() { return Slurp(Env("TERMOVA_SOURCE_DIR", "..") + "/examples/office.inp"); }
    std::string Fixture() { return Slurp(Env("TERMOVA_SOURCE_DIR", "..") + "/outside/kelvoparse/tests/data/plan.inp"); }
    cindrel::Model* model = nullptr;
    platform::MessageBoxHandler previous;
    std::vector<std::string> boxes;
};

TEST_F(Plan, TheOfficeFloorItsSpacesWallsAndWindows) {
    OpenText(Office());
    auto floors = BuildFloorObjects();
    ASSERT_EQ(floors.size(), 1u);
    const C2DFloorGeoData& f = *floors[0];
    EXPECT_EQ(f.name, "F1");
    EXPECT_EQ(f.command, 41);
    EXPECT_EQ(f.normalColour, QColor(192, 192, 192));
    // The floor is 100 ft along x and 60 ft along y, so bounds[0] holds the largest y and
    // bounds[1] the largest x. The two zeros are the minimums.
    EXPECT_EQ((std::vector<int>{f.bounds[0], f.bounds[1], f.bounds[2], f.bounds[3]}), (std::vector<int>{60, 100, 0, 0}));
    ASSERT_EQ(f.children.size(), 5u);
    int walls = 0, windows = 0;
    for (const auto& s : f.children) {
        const auto& space = static_cast<const C2DSpaceGeoData&>(*s);
        EXPECT_EQ(space.typeBit, 1) << space.name;
        // A space is a closed shape seen from above, here with four corners; a wall below is just
        // its two end points.
        EXPECT_EQ(space.outline.size(), 4u);
        for (const auto& w : s->children) {
            ++walls;
            EXPECT_EQ(w->outline.size(), 2u) << w->name;
            EXPECT_EQ(w->kind, 4) << w->name;
            // Roofs and floor slabs have no line in plan, so they must not turn up among a space's
            // walls.
            EXPECT_EQ(w->name.find("Roof"), std::string::npos);
            EXPECT_EQ(w->name.find("Slab"), std::string::npos);
            // Each wall points back at the space holding it, so the space has to outlive any use
            // of that pointer.
            EXPECT_EQ(w->parent, s.get());
            for (const auto& g : w->windows) {
                ++windows;
                EXPECT_EQ(g->normalColour, QColor(12, 128, 128));
                EXPECT_EQ(g->selectedColour, QColor(12, 12, 200));
                if (g->name == "South-V1-Win") {
                    // The window runs from 5 to 95 ft along the wall at y = 0. Its outline is in
                    // floor coordinates, not in distances from the wall's corner.
                    EXPECT_NEAR(g->outline[0].x, 5, 1e-4);
                    EXPECT_NEAR(g->outline[0].y, 0, 1e-4);
                    EXPECT_NEAR(g->outline[1].x, 95, 1e-4);
                    EXPECT_NEAR(g->outline[1].y, 0, 1e-4);
                    EXPECT_EQ(w->name, "South-V1");
                }
            }
            EXPECT_TRUE(w->doors.empty());
        }
    }
    EXPECT_EQ(walls, 8);
    EXPECT_EQ(windows, 4);
}

TEST_F(Plan, TheSpaceTypeBitComesFromZoneTypeByName) {
    // Each zone type has a bit of its own, which lets the spaceMask of a PlanTransform pick any
    // mix of types to draw.
    for (const auto& [type, bit] : std::vector<std::pair<std::string, int>>{{"CONDITIONED", 1}, {"UNCONDITIONED", 2}, {"PLENUM", 4}}) {
        // The first match in the fixture belongs to the second space, Other, which is the one
        // checked below.
        OpenText(Replace(Fixture(), "ZONE-TYPE = UNCONDITIONED", "ZONE-TYPE = " + type));
        auto floors = BuildFloorObjects();
        ASSERT_EQ(floors.size(), 1u);
        ASSERT_EQ(floors[0]->children.size(), 2u);
        EXPECT_EQ(floors[0]->children[1]->name, "Other");
        EXPECT_EQ(static_cast<C2DSpaceGeoData&>(*floors[0]->children[1]).typeBit, bit) << type;
        cindrel::InstallModel(nullptr);
    }
}

TEST_F(Plan, TheFixturesWallsDoorAndWindowAndNoUndergroundWall) {
    OpenText(Fixture());
    auto floors = BuildFloorObjects();
    ASSERT_EQ(floors.size(), 1u);
    const auto& hexa = *floors[0]->children[0];
    std::vector<std::string> names;
    for (const auto& w : hexa.children) names.push_back(w->name + (static_cast<C2DWallGeoData&>(*w).wallKind == 1 ? "(i)" : ""));
    // The order counts: V3, the wall of kind 1, comes after V6, not in its place along the
    // outline. Comparing the whole list also shows that no further surface got an object.
    EXPECT_EQ(names, (std::vector<std::string>{"Hexa-V1", "Hexa-V2", "Hexa-V4", "Hexa-V6", "Hexa-V3(i)"}));
    ASSERT_EQ(hexa.children[0]->doors.size(), 1u);
    EXPECT_EQ(hexa.children[0]->doors[0]->normalColour, QColor(128, 12, 128));
    // The door 2-5 ft along the first wall, at its bottom.
    EXPECT_NEAR(hexa.children[0]->doors[0]->outline[0].x, 112.574468, 1e-3);
    // The two x values lie 2.12132 apart, which is the door's 3 ft times cos 45, as the first wall
    // runs at 45 degrees to the x axis.
    EXPECT_NEAR(hexa.children[0]->doors[0]->outline[1].x, 114.695788, 1e-3);
    ASSERT_EQ(hexa.children[1]->windows.size(), 1u);
}

TEST_F(Plan, RecordsTheObjectsRefuse) {
    // Builds a raw record: the vertex count, three floats for each vertex, then three more. For n
    // = 4 that is 1 + 12 + 3 = 16 words. A negative count is taken as 0 for the size only, so r[0]
    // still carries it.
    auto record = [](int n, float value) {
        std::vector<std::int32_t> r(1 + 3 * static_cast<std::size_t>(std::max(n, 0)) + 3, 0);
        r[0] = n;
        // The array is of integers, so the float's bits are copied in with memcpy instead of being
        // converted to a whole number.
        for (std::size_t i = 1; i < r.size(); ++i) std::memcpy(&r[i], &value, 4);
        return r;
    };
    EXPECT_TRUE(UsableGeometryRecord(record(4, 1.0f).data()));
    EXPECT_FALSE(UsableGeometryRecord(record(0, 1.0f).data()));
    EXPECT_FALSE(UsableGeometryRecord(record(-3, 1.0f).data()));
    EXPECT_FALSE(UsableGeometryRecord(record(1001, 1.0f).data()));
    EXPECT_FALSE(UsableGeometryRecord(record(4, std::nanf("")).data()));
    EXPECT_FALSE(UsableGeometryRecord(nullptr));
    // Written through the data model: a space with a NaN vertex, a floor of
    // 1,001 vertices: no object for either, no crash.
    OpenText(Office());
    const int east = model->NameToReference("East");
    // Nine floats make three vertices, and the fourth value is the x of the second one. A single
    // bad coordinate is enough to lose the space.
    ASSERT_TRUE(model->SetGeometry(east, 0, {1, 2, 3, std::nanf(""), 5, 6, 7, 8, 9}));
    auto floors = BuildFloorObjects();
    ASSERT_EQ(floors.size(), 1u);
    // Only the space with the bad record is dropped: the floor and its other four spaces remain.
    EXPECT_EQ(floors[0]->children.size(), 4u);
    ASSERT_TRUE(model->SetGeometry(model->NameToReference("F1"), 0, std::vector<float>(3 * 1001, 1.0f)));
    // A refused floor takes its spaces with it, and as the office has just one floor the list
    // comes back empty.
    EXPECT_TRUE(BuildFloorObjects().empty());
}

TEST(PlanRules, PensThicknessesAndTheTransformsRounding) {
    EXPECT_EQ(OpeningPenWidth(1, 1, false), 4);
    EXPECT_EQ(OpeningPenWidth(1, 1, true), 5);
    EXPECT_EQ(OpeningPenWidth(1.5, 1.25, false), 6);  // 2.75 x 2.25 = 6.19
    // 2.8284 is the square root of 8.
    EXPECT_NEAR(WallHalfThickness(false, 1, 1, false), 2.8284, 1e-4);
    EXPECT_NEAR(WallHalfThickness(true, 1, 1, false), 2.0, 1e-12);
    EXPECT_NEAR(WallHalfThickness(true, 1, 1, true), 3.5, 1e-12);
    PlanTransform t;
    t.x0 = 0;
    t.y1 = 10;
    t.scale = 1;
    // Pixels count down from y1 while feet count up, so (1.6, 8.4) becomes (1.6, 10 - 8.4) = (1.6,
    // 1.6). Rounded gives 2 and Truncated gives 1 on both axes.
    EXPECT_EQ(t.Rounded(1.6, 8.4), QPoint(2, 2));
    EXPECT_EQ(t.Truncated(1.6, 8.4), QPoint(1, 1));
    t.x0 = 100;
    t.y1 = 60;
    t.scale = 2.5;
    // x is (105 - 100) x 2.5 = 12.5 and y is (60 - 0) x 2.5 = 150.
    EXPECT_EQ(t.Rounded(105, 0), QPoint(13, 150));    // 12.5 rounds up
    EXPECT_EQ(t.Truncated(105.3, 0.3), QPoint(13, 149));  // 13.25, 149.25
}

TEST(PlanRules, HitPolygonsOfAHorizontalAVerticalAndADiagonalSegment) {
    const double d = OpeningHitHalfWidth(1, 1);  // sqrt(32): 4 along each axis at 45 degrees
    EXPECT_NEAR(d, std::sqrt(32.0), 1e-12);
    // 5 along each axis at 45 degrees, so a wall can be hit one pixel further out than an opening.
    EXPECT_NEAR(WallHitHalfWidth(1, 1), std::sqrt(50.0), 1e-12);
    // The half width is laid off at 45 degrees from each end, so a level segment grows by 4 both
    // beyond its ends and to its sides: 0 to 10 becomes -4 to 14. On the diagonal the corners fall
    // 5.66 straight along an axis, which rounds to 6.
    const struct {
        QPointF p1, p2;
        QPolygon want;
    } cases[] = {
        {{0, 0}, {10, 0}, QPolygon({QPoint(-4, -4), QPoint(14, -4), QPoint(14, 4), QPoint(-4, 4), QPoint(-4, -4)})},
        // Down the screen: the angle is -90 degrees.
        {{0, 0}, {0, 10}, QPolygon({QPoint(4, -4), QPoint(4, 14), QPoint(-4, 14), QPoint(-4, -4), QPoint(4, -4)})},
        // Up and right at 45 degrees: the corners lie d straight off the ends.
        {{0, 10}, {10, 0}, QPolygon({QPoint(-6, 10), QPoint(10, -6), QPoint(16, 0), QPoint(0, 16), QPoint(-6, 10)})},
    };
    // The comparison covers the starting corner, the direction round and the repeated last point,
    // not just the area.
    for (const auto& c : cases) EXPECT_EQ(SegmentHitPolygon(c.p1, c.p2, d), c.want);
}

TEST(PlanBitmaps, PatternsMarkersAndTypeBitmaps) {
    const struct {
        bool floor, selected;
        int bit, background, id;
    } patterns[] = {{true, false, 0, 1, 409}, {true, true, 0, 0, 410}, {false, true, 4, 1, 413}, {false, true, 4, 0, 411},
                    {false, false, 4, 1, 414}, {false, false, 4, 0, 412}, {false, true, 1, 1, 417}, {false, true, 2, 0, 415},
                    {false, false, 1, 1, 418}, {false, false, 2, 0, 416}};
    // For spaces the plenum patterns start at 411 and those shared by bits 1 and 2 at 415.
    // Background 1 adds 2 and not being selected adds 1: an unselected plenum on background 1 is
    // 411 + 2 + 1 = 414. Floors go the other way round, with 409 unselected and 410 selected.
    for (const auto& c : patterns) EXPECT_EQ(FillPatternId(c.floor, c.selected, c.bit, c.background), c.id) << c.id;
    // Same scheme from 655: the second argument adds 2 for 1, and false as the first adds 1, so
    // (false, 1) gives 658.
    EXPECT_EQ(DaylitPatternId(true, 0), 655);
    EXPECT_EQ(DaylitPatternId(false, 0), 656);
    EXPECT_EQ(DaylitPatternId(true, 1), 657);
    EXPECT_EQ(DaylitPatternId(false, 1), 658);
    const int commands[][2] = {{5, 401}, {8, 400}, {10, 397}, {12, 398}, {13, 403}, {14, 404}, {33, 405}, {38, 402}, {41, 399}, {42, 0}};
    // Class 42 has no picture and gives 0.
    for (const auto& c : commands) EXPECT_EQ(ComponentTypeBitmapId(c[0]), c[1]) << c[0];
    // This test doesn't use the Plan fixture, so it has to register the images itself to work when
    // run alone.
    InitProgramImages();
    EXPECT_EQ(LoadPlanBitmaps(), 1);
    for (int id : {397, 405, 409, 418, 655, 662}) ASSERT_NE(GetGeometryBitmap(id), nullptr) << id;
    EXPECT_EQ(GetGeometryBitmap(409)->size(), QSize(8, 8));
    EXPECT_EQ(GetGeometryBitmap(420)->size(), QSize(5, 5));
    EXPECT_EQ(GetGeometryBitmap(ComponentTypeBitmapId(12))->size(), QSize(16, 16));
    // The ids have gaps, and one without an image gives null, so callers must check before using
    // the result.
    EXPECT_EQ(GetGeometryBitmap(406), nullptr);
    QMenu menu;
    menu.addAction("x");
    EXPECT_TRUE(SetMenuItemTypeBitmap(&menu, 0, 8));
    EXPECT_FALSE(menu.actions()[0]->icon().isNull());
    // The menu holds one item, so position 1 is out of range and is refused, as is a null menu.
    EXPECT_FALSE(SetMenuItemTypeBitmap(&menu, 1, 8));
    EXPECT_FALSE(SetMenuItemTypeBitmap(nullptr, 0, 8));
}

TEST_F(Plan, ASpaceOutsideTheMaskDrawsNothingAndTheGrabsOfTheOffice) {
    LoadPlanBitmaps();
    OpenText(Office());
    for (int background : {0, 1}) {
        auto floors = BuildFloorObjects(background);
        ASSERT_EQ(floors.size(), 1u);
        PlanTransform t;
        // Leaves a margin of 5 ft round the 100 by 60 ft floor: 110 x 70 ft at 6 pixels a foot is
        // the 660 x 420 image.
        t.x0 = -5;
        t.y1 = 65;
        t.scale = 6;
        t.background = background;
        QImage image(660, 420, QImage::Format_RGB32);
        image.fill(background == 1 ? Qt::black : Qt::white);
        QPainter p(&image);
        // The floor goes first so that its fill lies beneath the spaces.
        floors[0]->DrawObject(p, t, true, true);
        // Drawing is also what fills the hit regions, those of the walls included, so the Hit
        // checks below are valid only after it.
        for (auto& s : floors[0]->children) s->DrawObject(p, t, true, true);
        p.end();
        auto& south = *floors[0]->children[0];
        EXPECT_FALSE(south.hitRegion.isEmpty());
        // (50, 7) falls on pixel (330, 348), inside the south space. The next point, (50, 30), is
        // the middle of the floor and lies outside it.
        EXPECT_TRUE(south.Hit(t.Truncated(50, 7)));
        EXPECT_FALSE(south.Hit(t.Truncated(50, 30)));
        // A wall's region: its bottom edge, a few pixels either side.
        EXPECT_TRUE(south.children[0]->Hit(t.Rounded(50, 0)));
        QLabel label;
        label.setPixmap(QPixmap::fromImage(image));
        label.resize(image.size());
        // Only the saving is checked; the pixels are not compared here.
        EXPECT_FALSE(guitest::SaveGrab(&label, background == 1 ? "office-floor-black" : "office-floor-white").empty());
        // Only plenums shown: the conditioned spaces draw nothing, no region.
        auto again = BuildFloorObjects(background);
        // The conditioned spaces have bit 1, and 4 & 1 is 0.
        t.spaceMask = 4;
        QImage blank(10, 10, QImage::Format_RGB32);
        QPainter q(&blank);
        again[0]->children[0]->DrawObject(q, t, true, true);
        q.end();
        EXPECT_TRUE(again[0]->children[0]->hitRegion.isEmpty());
        // A space that is masked out leaves its walls without a region too, so they can't be
        // clicked either.
        EXPECT_TRUE(again[0]->children[0]->children[0]->hitRegion.isEmpty());
    }
}

TEST_F(Plan, TheMenusAndTheirActions) {
    OpenText(Office());
    std::vector<unsigned> helps;
    std::vector<int> dialogs;
    int tab = 0, dialog = 0;
    unsigned help = 0;
    bool large = true;
    // The services capture the locals by reference, so each case below changes the answers just by
    // assigning them.
    GeometryServices().propertiesDialog = [&](int, int* t) {
        *t = tab;
        return dialog;
    };
    GeometryServices().helpId = [&](int) { return static_cast<int>(help); };
    GeometryServices().largeScreen = [&] { return large; };
    GeometryServices().showHelp = [&](unsigned id) { helps.push_back(id); };
    GeometryServices().showTabDialog = [&](int d, int, int, QObject*) { dialogs.push_back(d); };
    GeometryServices().enableDaylightDefaulting = [] { return true; };
    const struct {
        int dialog;
        bool large;
        unsigned help;
        int propertiesFlags, helpFlags;
    } cases[] = {{0, true, 0, 1, 1}, {7, false, 0, 1, 1}, {7, true, 12, 0, 0}};
    for (const auto& c : cases) {
        dialog = c.dialog;
        large = c.large;
        help = c.help;
        // Built again for each case, since the item flags are filled in with the objects.
        // Properties is available only with both a dialog and a large screen, Help only with an id
        // other than 0.
        auto floors = BuildFloorObjects();
        const auto& wall = *floors[0]->children[0]->children[0];
        ASSERT_EQ(wall.menu.size(), 4u);
        EXPECT_EQ(wall.menu[0].text, "Properties...");
        EXPECT_EQ(wall.menu[0].flags, c.propertiesFlags);
        EXPECT_EQ(wall.menu[1].flags, 0x0800);
        EXPECT_EQ(wall.menu[2].text, "Select");
        EXPECT_EQ(wall.menu[3].text, "Help");
        EXPECT_EQ(wall.menu[3].flags, c.helpFlags);
    }
    // The last case leaves dialog 7, a large screen and help id 12 in force, and the expected
    // values below rely on them.
    auto floors = BuildFloorObjects();
    auto& space = *floors[0]->children[0];
    std::vector<std::string> texts;
    for (const auto& m : space.menu) texts.push_back(m.IsSeparator() ? "-" : m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Properties...", "-", "Default Daylighting...", "-", "Select", "Help"}));
    Window window;
    auto& wall = *space.children[0];
    // Select: the wall becomes the active component.
    EXPECT_EQ(wall.DoMenuAction(2, &window), 1);
    EXPECT_TRUE(wall.selected);
    EXPECT_EQ(util::GetActiveDataObject().kind, 1);
    EXPECT_EQ(util::GetActiveDataObject().objectClass, 10);
    EXPECT_EQ(util::GetActiveDataObject().index, wall.reference);
    // Help reaches the frame's help with the id.
    EXPECT_EQ(wall.DoMenuAction(3, &window), 0);
    EXPECT_EQ(helps, (std::vector<unsigned>{12}));
    // Properties: the geometry message posted, then the tabbed dialog.
    EXPECT_EQ(wall.DoMenuAction(0, &window), 1);
    // The message is posted, not sent, so the window sees it only once the event queue runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.geometryChanged, 1);
    EXPECT_EQ(dialogs, (std::vector<int>{7}));
    // A plain dialog only says so.
    tab = -1;
    auto plain = BuildFloorObjects();
    boxes.clear();
    EXPECT_EQ(plain[0]->children[0]->children[0]->DoMenuAction(0, &window), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Present Modal (non-tabbed) Dialog."}));
    // Still the one tabbed dialog from before: the plain one never reached showTabDialog.
    EXPECT_EQ(dialogs.size(), 1u);
    // The popup: one sub-menu per object, ids n x 1000 + item.
    QMenu menu;
    space.AppendPopupMenu(menu, 2);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* sub = menu.actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menu.actions()[0]->text(), "South");
    LoadPlanBitmaps();
    QMenu withIcon;
    space.AppendPopupMenu(withIcon, 1);
    EXPECT_FALSE(withIcon.actions()[0]->icon().isNull());
    std::vector<int> ids;
    for (QAction* a : sub->actions())
        if (!a->isSeparator()) ids.push_back(a->data().toInt());
    // Items keep their position in the space's menu, separators at 1 and 3 included, so the ids
    // run 2 x 1000 + 0, 2, 4 and 5.
    EXPECT_EQ(ids, (std::vector<int>{2000, 2002, 2004, 2005}));
}

// Makes the smallest input with one floor and one space. The surfaces go straight after the space
// because nothing in their text names it: they belong to it by position. For the same reason a
// window has to follow its wall.
std::string Room(const std::string& space, const std::string& surfaces) {
    return "INPUT Vetra INPUT-UNITS ENGLISH ..\n"
           "\"Quick\" = CONSTRUCTION TYPE = U-VALUE U-VALUE = 0.1 ..\n"
           "\"Clear\" = GLASS-TYPE SHADING-COEF = 1 ..\n"
           "\"F1\" = FLOOR X = 0 Y = 0 Z = 0 AZIMUTH = 0 FLOOR-HEIGHT = 12 ..\n"
           "\"Room\" = SPACE " + space + " ZONE-TYPE = CONDITIONED ..\n" + surfaces + "END ..\n";
}
const std::string kWall = "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n";
const std::string kWin = "\"W\" = WINDOW GLASS-TYPE = \"Clear\" X = 10 Y = 3 WIDTH = 10 HEIGHT = 5 ..\n";

TEST_F(Plan, DefaultDaylightingFromTheSpacesMenu) {
    OpenText(Room("SHAPE = BOX WIDTH = 30 DEPTH = 20 HEIGHT = 10", kWall + kWin));
    int modified = 0;
    GeometryServices().setDocumentModified = [&](QObject*) { ++modified; };
    GeometryServices().enableDaylightDefaulting = [] { return true; };
    auto floors = BuildFloorObjects();
    auto& space = static_cast<C2DSpaceGeoData&>(*floors[0]->children[0]);
    EXPECT_EQ(space.referencePoints, 0);
    // Makes sure position 2 is the daylighting item before it is run.
    ASSERT_EQ(space.menu[2].type, util::CMenuItem::kDefaultDaylighting);
    Window window;
    EXPECT_EQ(space.DoMenuAction(2, &window), 1);
    // 112 is 14 x 8: the window's 10 ft plus 2 ft on either side, times its head height of 3 + 5 =
    // 8 ft.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Daylighting area = 112"}));
    EXPECT_EQ(modified, 1);
    // One daylit area fills the first of four slots; -1 marks an empty one.
    EXPECT_EQ(space.daylitKinds, (std::vector<int>{0, -1, -1, -1}));
    // The reference point read again: 15 ft along, 16/3 ft in.
    ASSERT_EQ(space.referencePoints, 1);
    EXPECT_NEAR(space.point[0][0], 15, 1e-4);
    EXPECT_NEAR(space.point[0][1], 16.0 / 3, 1e-4);
}

TEST_F(Plan, DefaultDaylightingRefusesAndFailsWithItsMessages) {
    // The first three cases are refused by a check with its own message. The last passes those
    // checks and fails in the calculation, which reports its code, -2.
    const struct {
        const char* what;
        std::string space, surfaces;
        bool wizard;
        std::string message;
    } cases[] = {
        {"wizard mode", "SHAPE = BOX WIDTH = 30 DEPTH = 20 HEIGHT = 10", kWall + kWin, true, util::GetUIString(10, 158)},
        {"no shape", "SHAPE = NO-SHAPE AREA = 600 HEIGHT = 10", kWall + kWin, false,
         "This Space's 'Shape' must be set to either 'Box' or 'Use a POLYGON' in order to default daylighting information."},
        {"no height", "SHAPE = BOX WIDTH = 30 DEPTH = 20 HEIGHT = 0", kWall + kWin, false,
         "This Space's 'Height' must be greater than 0 in order to default daylighting information."},
        {"no window", "SHAPE = BOX WIDTH = 30 DEPTH = 20 HEIGHT = 10", kWall, false, "Daylighting defaulting failed (-2)"},
    };
    for (const auto& c : cases) {
        OpenText(Room(c.space, c.surfaces));
        bool wizard = c.wizard;
        int modified = 0;
        GeometryServices().wizardDataEditMode = [&] { return wizard; };
        GeometryServices().setDocumentModified = [&](QObject*) { ++modified; };
        const int room = model->NameToReference("Room");
        // Built straight from the reference with no parent, so the defaulting is tried without a
        // floor or a menu.
        C2DSpaceGeoData space(nullptr, room);
        const int dayKw = model->KeywordIndex(8, "DAYLIGHTING");
        // Taken before the call to show that a refusal leaves the space's DAYLIGHTING keyword as
        // it was.
        const int before = model->Status(room, dayKw, 0);
        boxes.clear();
        // Starts at -1 so that the 0 expected below proves the call set it, even though it failed.
        float area = -1;
        EXPECT_EQ(space.DefaultDaylighting(nullptr, 0, area, 1, 3, 50, 0.3f, 0.2f), 0) << c.what;
        EXPECT_EQ(area, 0) << c.what;
        EXPECT_EQ(boxes, (std::vector<std::string>{c.message})) << c.what;
        EXPECT_EQ(model->Status(room, dayKw, 0), before) << c.what;
        EXPECT_EQ(modified, 0) << c.what;
        cindrel::InstallModel(nullptr);
    }
}

}  // namespace
