// The project tree on a test building: placement by the shipped module trees,
// unplaced components, two placements of one component, selection and the
// active object, context menus, the properties road, double click, the
// image table and ModsAffectTree.
#include "views_fixture.h"

#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/type_strings.h"
#include "pondwick/orb_dialog.h"
#include "screens/data_form_data.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <set>

// Readable failures for lists of item texts.
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join(" | ").toStdString(); }
// Googletest finds PrintTo by argument-dependent lookup, so these overloads have to stand in the
// global namespace, where QString lives. Inside the anonymous namespace below they would not be
// found that way, and failures would print the value in a form that is hard to read.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

using views::CTreeViewProject;

// Tests build their components straight in the inherited model and then compare a CTreeViewProject
// with it. The services of the tree are replaced per test by lambdas that record their arguments,
// so what a menu command would open, create or delete is checked without any dialog. The two
// global preferences changed here are saved and put back around each test.
class TreeViewTest : public vtest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        savedLarge_ = util::GetLayoutMetrics().LargeScreenLayout;
        // The large layout enables the Properties item of the menus, and the double-click
        // preference lets OnDoubleClick act. Tests that need the other case switch them off
        // themselves and leave the restoring to TearDown.
        util::SetLargeScreenLayout(true);
        savedDoubleClick_ = shell::g_bDoubleClickToEdit;
        shell::g_bDoubleClickToEdit = 1;
    }
    void TearDown() override {
        util::SetLargeScreenLayout(savedLarge_);
        shell::g_bDoubleClickToEdit = savedDoubleClick_;
        ViewsTest::TearDown();  // no properties dialogs for the next test
    }
    // A parent of 0 means none. A failed creation is reported but its result is still returned, so
    // the test goes on and names the command at fault.
    int Make(const char* command, const char* name, int parent = 0) {
        const int ref = model_->CreateComponent(Cmd(command), name, parent);
        EXPECT_GT(ref, 0) << command << " " << name;
        return ref;
    }
    void SetRef(int ref, const char* command, const char* keyword, int target) {
        // The keyword stores a symbol, not a reference, so the target is translated by
        // SymbolOfReference first. Index 0 is the first entry, which is also enough for list
        // keywords such as WEEK-SCHEDULES.
        ASSERT_GT(model_->SetSymbol(ref, Key(Cmd(command), keyword), 0, model_->SymbolOfReference(target)), 0)
            << command << ":" << keyword;
    }
    // Sets a symbol keyword to the list entry of the given value.
    void SetEnum(int ref, const char* command, const char* keyword, int value) {
        const int c = Cmd(command);
        const int k = KLOOMGetVetraKeywordIndex(keyword, c, -1);
        // The same number can stand in the symbol lists of many keywords, so the lookup needs the
        // symbol type of this command and keyword as well as the value.
        const int symbol = model_->SymbolByValueAndType(value, GetVetraSymbolType(c, k));
        ASSERT_GT(symbol, 0) << command << ":" << keyword << " = " << value;
        ASSERT_GT(model_->SetSymbol(ref, k, 0, symbol), 0);
    }
    // The active component of a command, made with its parents when there is none.
    int Shown(int command) {
        if (VetraExpGetCommandNumOccurences(command) > 0) return GetActiveVetraReference(command);
        // When the command has no component, the same function is called for its first parent
        // type, and so on up until a type has one already or has no parent type. The components
        // are then made from the top down, each under the one above.
        int parents[5] = {};
        const int n = KLOOM_LoadParentComponentTypes(command, parents, 5);
        const int parent = n > 0 ? Shown(parents[0]) : 0;
        // The command number in the name keeps the names apart between commands. A result of 0 or
        // less is passed back and left to the caller to handle.
        const int ref = model_->CreateComponent(command, ("Shown " + std::to_string(command)).c_str(), parent);
        if (ref > 0) SetActiveVetraReference(ref, 0);
        return ref;
    }
    static int KeyOf(int command, int reference) {
        // The key counts from the command's first reference: with a first reference of 20,
        // component 22 is occurrence 2. The first reference is asked for at each call, since it
        // may move when components are added.
        return util::MakeDataObjectKey(command, reference - VetraExpGetFirstCommandReference(command), 1);
    }
    static QStringList Texts(const QTreeWidgetItem* item) {
        QStringList t;
        // A missing item gives a marker text and not an empty list, so a comparison can tell an
        // item that was not found from one without children.
        if (!item) return QStringList{"<no item>"};
        for (int i = 0; i < item->childCount(); ++i) t << item->child(i)->text(0);
        return t;
    }
    static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
        // A null item is accepted and gives null, so lookups can be nested and the failure shows
        // at the end, in Texts or in an assertion.
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == text) return item->child(i);
        return nullptr;
    }
    // The commands of the kind-1 nodes and the commands a menu creates.
    static std::vector<int> MenuIds(const QMenu& menu) {
        std::vector<int> ids;
        for (QAction* a : menu.actions()) {
            if (a->menu()) {
                // Entries of a submenu are put in at the place where the submenu hangs. The
                // submenu's own action and the separators give no id, so the result is the
                // sequence of commands a user could choose.
                for (int id : MenuIds(*a->menu())) ids.push_back(id);
            } else if (!a->isSeparator()) {
                ids.push_back(a->data().toInt());
            }
        }
        return ids;
    }
    std::string WriteTree(const std::string& text) {
        namespace fs = std::filesystem;
        // The process id in the directory name keeps test programs running side by side from
        // writing over each other. Within one process each call replaces the same file, so a
        // definition must have been read before the next is written.
        const fs::path dir = fs::path(testing::TempDir()) / ("treeview-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path file = dir / "TreeData.txt";
        std::ofstream(file) << text;
        return file.string();
    }

    // The test building.
    struct Building {
        // These are model references, needed to build tree keys and to set keywords. They stay
        // valid as long as the test does not delete or reload components.
        int floor, space1, space2, wall, roof, window, door, iwall, orphanSpace, orphanWall;
        int system, zone1, zone2, loop1, loop2, pump, chiller, boiler, rate, block, schedule, week, day;
    };
    Building MakeBuilding() {
        // Parents come before their children, since each child needs the reference of its parent.
        // The shapes are chosen for the tests: a wall that counts as a roof, a space without a
        // floor, a chiller on two loops and a boiler on none.
        Building b{};
        b.floor = Make("FLOOR", "Floor 1");
        b.space1 = Make("SPACE", "Office", b.floor);
        b.space2 = Make("SPACE", "Lobby", b.floor);
        b.wall = Make("EXTERIOR-WALL", "South Wall", b.space1);
        b.roof = Make("EXTERIOR-WALL", "Office Roof", b.space1);
        // The module tree sorts exterior walls by tilt. With 0 this one goes under the node
        // labelled "Roof: ", while the South Wall keeps its plain name.
        SetFloat("EXTERIOR-WALL", "TILT", 0, b.roof);
        b.window = Make("WINDOW", "South Window", b.wall);
        b.door = Make("DOOR", "Roof Hatch", b.roof);
        b.iwall = Make("INTERIOR-WALL", "Partition", b.space2);
        b.orphanSpace = Make("SPACE", "Loose Space", 0);
        // A space on no floor: no node places it.
        EXPECT_TRUE(model_->SetParent(b.orphanSpace, 0));
        EXPECT_EQ(VetraExpGetParentReference(b.orphanSpace), 0);
        // The child of the unplaced space lets a test see whether a component under the project
        // item still brings its own children along.
        b.orphanWall = Make("EXTERIOR-WALL", "Loose Wall", b.orphanSpace);
        b.system = Make("SYSTEM", "AHU 1");
        b.zone1 = Make("ZONE", "Office Zone", b.system);
        b.zone2 = Make("ZONE", "Lobby Zone", b.system);
        b.loop1 = Make("CIRCULATION-LOOP", "CHW Loop");
        // The two loops get different TYPE values because the loop's image is chosen by it: 1
        // gives image 58 and 9 gives image 60 in the image test.
        SetEnum(b.loop1, "CIRCULATION-LOOP", "TYPE", 1);
        b.loop2 = Make("CIRCULATION-LOOP", "CW Loop");
        SetEnum(b.loop2, "CIRCULATION-LOOP", "TYPE", 9);
        b.pump = Make("PUMP", "CHW Pump");
        // The pump has no parent. It appears below the loop because the loop's LOOP-PUMP keyword
        // names it.
        SetRef(b.loop1, "CIRCULATION-LOOP", "LOOP-PUMP", b.pump);
        b.chiller = Make("CHILLER", "Chiller 1");
        SetRef(b.chiller, "CHILLER", "CHW-LOOP", b.loop1);
        // Naming two loops gives the chiller two placements. Together with the equipment folder it
        // appears three times in the tree of module 3.
        SetRef(b.chiller, "CHILLER", "CW-LOOP", b.loop2);
        b.boiler = Make("BOILER", "Boiler 1");  // on no loop
        b.rate = Make("UTILITY-RATE", "Electric Rate");
        b.block = Make("BLOCK-CHARGE", "Block 1", b.rate);
        b.schedule = Make("SCHEDULE", "Office Occupancy");
        b.week = Make("WEEK-SCHEDULE", "Office Week");
        b.day = Make("DAY-SCHEDULE", "Office Day");
        // Schedules, weeks and days are linked by keywords and not by parents, which is the
        // relation the tree has to follow from the schedule downwards.
        SetRef(b.schedule, "SCHEDULE", "WEEK-SCHEDULES", b.week);
        SetRef(b.week, "WEEK-SCHEDULE", "DAY-SCHEDULES", b.day);
        // One component each of further commands gives the remaining nodes of the modules
        // something to show. Their references are dropped, since the tests reach them through the
        // command's occurrences.
        for (const char* c : {"TITLE", "SITE-PARAMETERS", "BUILD-PARAMETERS", "RUN-PERIOD-PD", "DESIGN-DAY",
                              "HOLIDAYS", "LOADS-REPORT", "REPORT-BLOCK", "HOURLY-REPORT",
                              "BUILDING-SHADE", "POLYGON", "CONSTRUCTION", "LAYERS", "MATERIAL", "GLASS-TYPE",
                              "LUMINAIRE-TYPE", "PLANT-PARAMETERS", "CURVE-FIT", "ELEC-METER", "ECON-PARAMETERS"})
            Make(c, (std::string(c) + " 1").c_str());
        return b;
    }

    bool savedLarge_ = false;
    int savedDoubleClick_ = 0;
};

// ---- images ----------------------------------------------------------------------

TEST_F(TreeViewTest, ComponentImageIndexTable) {
    // The kind decides first. Kind 0 gives 42 for classes 0, 5 and 8 alike, kind 2 gives 28 for
    // the project and 36 for its neighbour, and kind 1 uses the class. Class 8 shows the
    // difference: 34 as kind 1, but 36 as kind 3 or -1. Classes 0 and 49 of kind 1 also answer 36,
    // the image for what has none of its own.
    const int project = ZIV_GetDBComponentID("Project");
    struct Row {
        int objectClass, kind, image;
    } rows[] = {
        {project, 2, 28}, {project + 1, 2, 36}, {0, 0, 42}, {5, 0, 42}, {8, 3, 36}, {8, -1, 36},
        {1, 1, 94},  {2, 1, 92},   {3, 1, 90},   {4, 1, 32},   {5, 1, 4},    {6, 1, 96},   {7, 1, 102}, {8, 1, 34},
        {9, 1, 36},  {10, 1, 14},  {11, 1, 36},  {12, 1, 40},  {13, 1, 22},  {14, 1, 38},  {17, 1, 52}, {18, 1, 50},
        {19, 1, 98}, {20, 1, 100}, {21, 1, 48},  {22, 1, 48},  {24, 1, 46},  {28, 1, 54},  {33, 1, 12}, {38, 1, 18},
        {39, 1, 44}, {40, 1, 78},  {41, 1, 16},  {42, 1, 0},   {47, 1, 104}, {48, 1, 20},  {55, 1, 34}, {59, 1, 50},
        {60, 1, 90}, {61, 1, 120}, {63, 1, 30},  {65, 1, 8},   {66, 1, 2},   {67, 1, 126}, {68, 1, 10}, {69, 1, 142},
        {70, 1, 134}, {72, 1, 136}, {73, 1, 116}, {74, 1, 118}, {75, 1, 74}, {76, 1, 76},  {77, 1, 122}, {78, 1, 124},
        {79, 1, 86}, {80, 1, 26},  {81, 1, 50},  {82, 1, 128}, {83, 1, 114}, {84, 1, 24},  {85, 1, 112}, {86, 1, 6},
        {87, 1, 88}, {88, 1, 50},  {90, 1, 108}, {91, 1, 110}, {92, 1, 106}, {93, 1, 138}, {94, 1, 140}, {95, 1, 36},
        {49, 1, 36}, {0, 1, 36},
    };
    // Component 0 stands for no component, so nothing but class and kind can influence these
    // answers.
    for (const Row& r : rows)
        EXPECT_EQ(views::GetComponentImageIndex(r.objectClass, r.kind, 0), r.image)
            << "class " << r.objectClass << " kind " << r.kind;
}

TEST_F(TreeViewTest, TypedCommandsTakeTheirImageFromType) {
    // TYPE must be known to the database for this command. Without it the image could not depend
    // on the value and each row would fail for a less obvious reason.
    ASSERT_GT(shell::VetraKeywordDBID(64, "TYPE"), 0);
    struct Row {
        const char* command;
        int type;  // -1: TYPE left unset
        int image;
    } rows[] = {
        {"CIRCULATION-LOOP", 1, 58}, {"CIRCULATION-LOOP", 2, 62}, {"CIRCULATION-LOOP", 3, 56},
        {"CIRCULATION-LOOP", 4, 56}, {"CIRCULATION-LOOP", 5, 62}, {"CIRCULATION-LOOP", 6, 56},
        {"CIRCULATION-LOOP", 7, 66}, {"CIRCULATION-LOOP", 8, 64}, {"CIRCULATION-LOOP", 9, 60},
        {"CIRCULATION-LOOP", -1, 36},
    };
    for (const Row& r : rows) {
        // Adding 2 keeps the names unique and free of a minus sign: -1 gives L1, 1 gives L3 and 9
        // gives L11.
        const int ref = Make(r.command, ("L" + std::to_string(r.type + 2)).c_str());
        // The row with -1 leaves TYPE untouched and expects 36, the fallback image.
        if (r.type >= 0) SetEnum(ref, r.command, "TYPE", r.type);
        EXPECT_EQ(views::GetComponentImageIndex(Cmd(r.command), 1, ref), r.image) << r.command << " " << r.type;
    }
    // THERMAL-STORAGE and UTILITY-RATE by every TYPE value their lists hold.
    const std::map<int, int> storage = {{0, 132}, {1, 132}, {2, 130}, {5, 132}, {6, 132}, {8, 130}};
    // The keys are TYPE values and the results image indices; value 3 of a rate, for example,
    // expects image 80 and value 4 expects 82.
    const std::map<int, int> rate = {{1, 84}, {2, 84}, {3, 80}, {4, 82}, {5, 84}, {6, 84}, {7, 84},
                                     {8, 84}, {9, 84}, {10, 84}, {13, 80}, {14, 84}};
    for (const auto& [command, table] : {std::pair<const char*, std::map<int, int>>{"THERMAL-STORAGE", storage},
                                         {"UTILITY-RATE", rate}}) {
        const int c = Cmd(command);
        ASSERT_GT(shell::VetraKeywordDBID(c, "TYPE"), 0) << command;
        const int k = KLOOMGetVetraKeywordIndex("TYPE", c, -1);
        const int symbolType = GetVetraSymbolType(c, k);
        int tested = 0;
        // The range is wider than the lists on purpose. Values without a symbol are skipped, and a
        // value that has a symbol but no row in the table must give the fallback 36. Storage value
        // 3, if the list holds it, would be such a case.
        for (int value = 0; value <= 20; ++value) {
            const int symbol = model_->SymbolByValueAndType(value, symbolType);
            if (symbol <= 0) continue;
            const int ref = Make(command, (std::string(command) + std::to_string(value)).c_str());
            if (ref <= 0) break;  // the command's maximum reached
            ASSERT_GT(model_->SetSymbol(ref, k, 0, symbol), 0);
            const auto it = table.find(value);
            EXPECT_EQ(views::GetComponentImageIndex(c, 1, ref), it == table.end() ? 36 : it->second)
                << command << " TYPE " << value;
            ++tested;
        }
        // Without this count, a wrong symbol type would make every value skip and the test pass
        // without comparing anything.
        EXPECT_GT(tested, 0) << command;
    }
}

// ---- building the tree -----------------------------------------------------------

TEST_F(TreeViewTest, EveryModuleShowsEveryComponentOfItsCommands) {
    const Building b = MakeBuilding();
    CTreeViewProject tree;
    tree.resize(320, 600);
    // The definition is read a second time into its own object, so the expected commands come from
    // the file and not from the tree under test.
    screens::CZqTreeData data;
    ASSERT_TRUE(data.ReadFile(shell::g_strTreeDataFile));
    for (int module = 0; module < 6; ++module) {
        tree.RebuildTree(module, 0, false, false);
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        QTreeWidgetItem* project = tree.ProjectItem();
        EXPECT_EQ(project->text(0).toStdString(), UI(10, 8) + "  'Project'");
        // The project item has the fixed key 10000, as it belongs to no command and has no
        // occurrence to make a key from.
        EXPECT_EQ(CTreeViewProject::ItemKey(project), 10000);
        // Every component of every command the definition mentions shows somewhere.
        std::set<int> commands;
        // The walk gathers the commands of the nodes with source 1 at every depth. A set is
        // enough, because the question is whether a component shows at all, not how often or
        // where.
        std::function<void(const screens::CZqTreeNode*)> walk = [&](const screens::CZqTreeNode* n) {
            for (int i = 0; i < n->GetNumChildren(); ++i) {
                if (n->GetChild(i)->m_lSource == 1) commands.insert(n->GetChild(i)->m_lCommand);
                walk(n->GetChild(i));
            }
        };
        walk(data.GetModuleNode(module));
        int components = 0;
        for (int c : commands) {
            const int first = VetraExpGetFirstCommandReference(c);
            for (int i = 0; i < VetraExpGetCommandNumOccurences(c); ++i, ++components)
                EXPECT_FALSE(tree.ItemsWithKey(KeyOf(c, first + i)).isEmpty())
                    << "module " << module << ": " << Extora_GetComponentName(c, first + i);
        }
        // A module whose commands have no components would pass the loop above without a check, so
        // at least one must have been looked at.
        EXPECT_GT(components, 0) << module;
        guitest::SaveGrab(&tree, "module" + std::to_string(module));
    }
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    (void)b;
}

TEST_F(TreeViewTest, BuildingShellPlacesChildrenAndUnplacedComponents) {
    const Building b = MakeBuilding();
    CTreeViewProject tree;
    tree.RebuildTree(1, 0, false, false);
    QTreeWidgetItem* project = tree.ProjectItem();
    // Definition order, then the unplaced space under the project item.
    EXPECT_EQ(Texts(project), (QStringList{"Site Shades", "Floor 1", "Polygons", "Constructions", "Layers",
                                           "Materials", "Glass Types", "Loose Space"}));
    // The floor is a direct child of the project item, in contrast to the constructions and
    // materials, which stand below a heading.
    QTreeWidgetItem* floor = Child(project, "Floor 1");
    // The extra parentheses around the list are needed: the preprocessor would otherwise take the
    // commas inside the braces as separators of macro arguments.
    EXPECT_EQ(Texts(floor), (QStringList{"Office", "Lobby"}));
    QTreeWidgetItem* office = Child(floor, "Office");
    // Walls by their tilt: the roof under the "Roof: " node.
    EXPECT_EQ(Texts(office), (QStringList{"South Wall", "Roof: Office Roof"}));
    EXPECT_EQ(Texts(Child(office, "South Wall")), QStringList{"South Window"});
    // The hatch follows its parent wall into the roof node, so the label prefix changes the text
    // of the wall but not what hangs below it.
    EXPECT_EQ(Texts(Child(office, "Roof: Office Roof")), QStringList{"Roof Hatch"});
    EXPECT_EQ(Texts(Child(floor, "Lobby")), QStringList{"Partition"});
    // The unplaced space keeps its children below it.
    EXPECT_EQ(Texts(Child(project, "Loose Space")), QStringList{"Loose Wall"});
    // Keys: component items by occurrence, headings by folder number.
    EXPECT_EQ(CTreeViewProject::ItemKey(office), KeyOf(Cmd("SPACE"), b.space1));
    // The last argument 0 marks a heading. It keeps this key apart from a component key of command
    // 5, which would be made with kind 1.
    EXPECT_EQ(CTreeViewProject::ItemKey(Child(project, "Site Shades")), util::MakeDataObjectKey(5, 1, 0));
    // Images: normal even index for the item.
    EXPECT_FALSE(office->icon(0).isNull());
}

TEST_F(TreeViewTest, TwoPlacementsShownTwiceAndRelabelledTogether) {
    const Building b = MakeBuilding();
    CTreeViewProject tree;
    tree.RebuildTree(3, 0, false, false);
    // The key comes from the command and the occurrence, so it still finds the items after the
    // chiller has been renamed further down.
    const int key = KeyOf(Cmd("CHILLER"), b.chiller);
    // Under both loops and in the equipment folder.
    const QList<QTreeWidgetItem*> items = tree.ItemsWithKey(key);
    // An assertion, because the following lines index the list up to 2. The items come in tree
    // order, with the loops before the folder.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->parent()->text(0), "CHW Loop");
    EXPECT_EQ(items[1]->parent()->text(0), "CW Loop");
    EXPECT_EQ(items[2]->parent()->text(0), "Plant Equipment");
    // The pump the loop names hangs under it; the boiler on no loop only in the folder.
    EXPECT_EQ(Texts(items[0]->parent()), (QStringList{"CHW Pump", "Chiller 1"}));
    EXPECT_EQ(tree.ItemsWithKey(KeyOf(Cmd("BOILER"), b.boiler)).size(), 1);
    // Renaming changes the model alone. The tree takes the new text over when
    // UpdateComponentItemText is called, and the loop then checks all placements, not just the
    // first.
    ASSERT_TRUE(model_->RenameComponent(b.chiller, "Chiller A"));
    tree.UpdateComponentItemText(Cmd("CHILLER"), b.chiller);
    for (QTreeWidgetItem* item : tree.ItemsWithKey(key)) EXPECT_EQ(item->text(0), "Chiller A");
    ASSERT_TRUE(ZIV_SetBDData(ZIV_GetDatabaseID("Project:Name"), 3, "Renamed", 0, -1, 7) >= 0);
    tree.UpdateProjectItemText();
    EXPECT_EQ(tree.ProjectItem()->text(0).toStdString(), UI(10, 8) + "  'Renamed'");
    // The project name lies in a database shared by the tests, and others expect to read 'Project'
    // in the tree, so it is put back.
    ZIV_SetBDData(ZIV_GetDatabaseID("Project:Name"), 3, "Project", 0, -1, 7);
}

TEST_F(TreeViewTest, SelectionFollowsTheActiveObjectBothWays) {
    const Building b = MakeBuilding();
    CTreeViewProject tree;
    tree.RebuildTree(1, 0, false, false);
    // Without a command to select, the project item.
    EXPECT_EQ(tree.currentItem(), tree.ProjectItem());
    // Selecting a component makes it the active object.
    QTreeWidgetItem* lobby = tree.ItemsWithKey(KeyOf(Cmd("SPACE"), b.space2)).value(0);
    ASSERT_NE(lobby, nullptr);
    // Changing the current item by code takes the same path as a click: the tree writes kind,
    // class and reference to the active object, which the three checks below read.
    tree.setCurrentItem(lobby);
    EXPECT_EQ(util::GetActiveDataObject().kind, 1);
    EXPECT_EQ(util::GetActiveDataObject().objectClass, Cmd("SPACE"));
    EXPECT_EQ(util::GetActiveDataObject().index, b.space2);
    // The active-object message selects the item of the active object.
    util::SetActiveDataObject(1, Cmd("EXTERIOR-WALL"), b.roof, nullptr, 0);
    // With a last argument of 0 the tree takes the key from the active object. The answer 1 means
    // an item was found and selected.
    EXPECT_EQ(util::SendZqMessage(&tree, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
    EXPECT_EQ(CTreeViewProject::ItemKey(tree.currentItem()), KeyOf(Cmd("EXTERIOR-WALL"), b.roof));
    // Of a component the module does not show: no item, answer 0.
    util::SetActiveDataObject(1, Cmd("SYSTEM"), b.system, nullptr, 0);
    // Module 1 has no node for systems, so AHU 1 cannot be found. A caller can use the 0 to learn
    // that the selection did not follow.
    EXPECT_EQ(util::SendZqMessage(&tree, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 0);
    // With a key the item of that key.
    EXPECT_EQ(util::SendZqMessage(&tree, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, KeyOf(Cmd("SPACE"), b.space1)), 1);
    // The active object was still the system when the key was sent, so a given key takes
    // precedence over it.
    EXPECT_EQ(CTreeViewProject::ItemKey(tree.currentItem()), KeyOf(Cmd("SPACE"), b.space1));
}

TEST_F(TreeViewTest, RebuildRestoresTheKeyOrSelectsTheCommandsActiveComponent) {
    const Building b = MakeBuilding();
    CTreeViewProject tree;
    tree.RebuildTree(3, 0, false, false);
    const int key = KeyOf(Cmd("CHILLER"), b.chiller);
    // The second of the three placements is selected. The check after the rebuild compares keys,
    // and these are equal for all three, so it does not fix which placement becomes current.
    tree.setCurrentItem(tree.ItemsWithKey(key)[1]);
    tree.RebuildTree(3, 0, false, true);
    EXPECT_EQ(CTreeViewProject::ItemKey(tree.currentItem()), key);
    // Without restore: the active component of the command to select.
    SetActiveVetraReference(b.zone2, 0);
    // The second zone is the active one, so picking simply the first zone of the tree would not
    // pass.
    tree.RebuildTree(4, Cmd("ZONE"), false, false);
    EXPECT_EQ(CTreeViewProject::ItemKey(tree.currentItem()), KeyOf(Cmd("ZONE"), b.zone2));
    // The selection made by the rebuild also updates the active object, just as a selection by the
    // user does.
    EXPECT_EQ(util::GetActiveDataObject().index, b.zone2);
    // A command the module does not show: the project item.
    tree.RebuildTree(4, Cmd("CHILLER"), false, false);
    // The chiller exists in the model but has no node in module 4, so the rebuild falls back to
    // the project item and leaves no item of the earlier tree selected.
    EXPECT_EQ(tree.currentItem(), tree.ProjectItem());
}

TEST_F(TreeViewTest, MissingDefinitionModuleAndProject) {
    // A definition file that cannot be read: message (10, 65) with the path; the tree stays empty.
    shell::g_strTreeDataFile = WriteTree("MODULE\n") + ".none";
    {
        // The definition is read in the constructor, so the path must be set beforehand and the
        // message is already there when the constructor returns. No RebuildTree call is needed to
        // see the failure.
        CTreeViewProject tree;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(shell::g_strTreeDataFile), std::string::npos);
        EXPECT_EQ(tree.topLevelItemCount(), 0);
        EXPECT_FALSE(tree.IsBuilt());
    }
    // A module without a tree: (10, 66) and only the project item.
    boxes.clear();
    shell::g_strTreeDataFile = WriteTree("MODULE\nLEVEL 1 \"\" Vetra SPACE ALL , 0\nEND\n");
    // The text holds a single MODULE, which serves module 0. Construction is therefore silent, and
    // the message comes with the request for module 2.
    CTreeViewProject tree;
    EXPECT_TRUE(boxes.empty());
    tree.RebuildTree(2, 0, false, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 66));
    EXPECT_EQ(tree.ProjectItem()->childCount(), 0);
    boxes.clear();
    // The list starts with the number of modifications and a 0, followed by seven numbers for each
    // modification, of which the first two are the command and the keyword. 9998 stands for the
    // parent, which is no real keyword.
    const std::int32_t mods[] = {1, 0, Cmd("SPACE"), 9998, 0, 1, 5, 0, 0};
    // Without a definition for the module the answer is false, and the tree says so in a message
    // of its own, different from the one shown by the rebuild.
    EXPECT_FALSE(tree.ModsAffectTree(mods));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error retrieving tree data for this module.");
}

TEST_F(TreeViewTest, ModsAffectTreeByRelationAndWatchedKeyword) {
    CTreeViewProject tree;
    struct Row {
        int module;
        const char* command;
        const char* keyword;  // "PARENT" for the pseudo keyword 9998
        bool affects;
    } rows[] = {
        {1, "SPACE", "PARENT", true},           // CHILD: the node's command and PARENT
        {1, "WINDOW", "PARENT", true},
        {1, "SPACE", "AREA", false},
        {1, "FLOOR", "PARENT", false},          // ALL relation: nothing watched
        {2, "SCHEDULE", "WEEK-SCHEDULES", true},  // PARENTKEY: the parent's command and the keys
        {2, "WEEK-SCHEDULE", "DAY-SCHEDULES", true},
        {2, "SPACE", "PEOPLE-SCHEDULE", false},
        {3, "CHILLER", "CW-LOOP", true},         // CHILDKEY: the node's command and the keys
        {3, "CHILLER", "HTREC-LOOP", true},
        {3, "CHILLER", "CHW-PUMP", false},
        {3, "CIRCULATION-LOOP", "LOOP-PUMP", true},
        {3, "CIRCULATION-LOOP", "PRIMARY-LOOP", true},
        {3, "CIRCULATION-LOOP", "SUBTYPE", false},  // a condition's keyword is not watched
        {4, "ZONE", "PARENT", true},
        {5, "RATCHET", "PARENT", true},
        {5, "ELEC-METER", "PARENT", false},
    };
    for (const Row& r : rows) {
        // What is watched depends on the nodes of the current module, so the tree is rebuilt for
        // each row before it is asked.
        tree.RebuildTree(r.module, 0, false, false);
        const int c = Cmd(r.command);
        const int k = std::string(r.keyword) == "PARENT" ? 9998 : KLOOMGetVetraKeywordIndex(r.keyword, c, -1);
        // 9999 is the answer for an unknown keyword. Without this check a misspelt name would make
        // the rows that expect false pass for the wrong reason.
        ASSERT_NE(k, 9999) << r.keyword;
        // A list of two modifications, the one of the row second.
        const std::int32_t mods[] = {2, 0, Cmd("TITLE"), 1, 0, 1, 5, 0, 0, c, k, 0, 1, 5, 0, 0};
        EXPECT_EQ(tree.ModsAffectTree(mods), r.affects) << r.module << " " << r.command << ":" << r.keyword;
    }
    // A count of 0 means there is nothing after the header, and the tree must not read further.
    const std::int32_t none[] = {0, 0};
    EXPECT_FALSE(tree.ModsAffectTree(none));
}

// ---- context menus -------------------------------------------------------------

TEST_F(TreeViewTest, ProjectAndFolderMenusOfferCreation) {
    MakeBuilding();
    CTreeViewProject tree;
    tree.RebuildTree(1, 0, false, false);
    QMenu menu;
    ASSERT_TRUE(tree.BuildContextMenu(tree.ProjectItem(), menu));
    // The module's own commands first, then the deeper ones, each once.
    const std::vector<std::string> expected = {"FLOOR",         "BUILDING-SHADE", "FIXED-SHADE",     "SHADING-SURFACE",
                                               "SPACE",         "EXTERIOR-WALL",  "INTERIOR-WALL",   "UNDERGROUND-WALL",
                                               "WINDOW",        "DOOR",           "POLYGON",         "CONSTRUCTION",
                                               "LAYERS",        "MATERIAL",       "GLASS-TYPE",      "GLASS-TYPE-CODE"};
    std::vector<int> commands;
    for (const std::string& c : expected) commands.push_back(Cmd(c.c_str()));
    // CreateList holds the commands in menu order, and OnCommand uses the position in it to
    // translate an id back. The two must agree entry by entry.
    EXPECT_EQ(tree.CreateList(), commands);
    std::vector<int> ids = {CTreeViewProject::ID_PROPERTIES};
    // Create ids are consecutive from ID_CREATE_FIRST. With sixteen commands they run from 32836
    // to 32851, whatever the commands themselves are.
    for (size_t i = 0; i < expected.size(); ++i) ids.push_back(int(CTreeViewProject::ID_CREATE_FIRST + i));
    ids.push_back(CTreeViewProject::ID_IMPORT_WINDOW_REPORT);  // GLASS-TYPE is in the list
    EXPECT_EQ(MenuIds(menu), ids);
    EXPECT_EQ(menu.actions()[0]->text().toStdString(), UI(10, 68));
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
    // Index 0 is Properties and index 1 its separator, so the first create item stands at 2. Its
    // text uses the display name of the command, not the keyword FLOOR.
    EXPECT_EQ(menu.actions()[2]->text().toStdString(), UI(10, 70) + "Floor...");
    // One separator after Properties, one between the two groups, one before the import item.
    int separators = 0;
    for (QAction* a : menu.actions()) separators += a->isSeparator();
    EXPECT_EQ(separators, 3);

    // Without property dialogs (an edition that has none) Properties is disabled.
    util::SetLargeScreenLayout(false);
    QMenu small;
    // The layout switch stays off for the rest of this test, which no longer looks at the
    // Properties item; TearDown puts it back.
    ASSERT_TRUE(tree.BuildContextMenu(tree.ProjectItem(), small));
    EXPECT_FALSE(small.actions()[0]->isEnabled());

    // A folder: only its own children's create items.
    QMenu folder;
    ASSERT_TRUE(tree.BuildContextMenu(Child(tree.ProjectItem(), "Site Shades"), folder));
    // Building another menu replaces the list, so the same id 32836 now means BUILDING-SHADE where
    // it meant FLOOR before. An id must be run against the menu built last.
    EXPECT_EQ(tree.CreateList(), (std::vector<int>{Cmd("BUILDING-SHADE"), Cmd("FIXED-SHADE"), Cmd("SHADING-SURFACE")}));
    EXPECT_EQ(MenuIds(folder), (std::vector<int>{32836, 32837, 32838}));

    // A NONE heading: no menu.
    tree.RebuildTree(0, 0, false, false);
    QTreeWidgetItem* reports = Child(tree.ProjectItem(), "Reports");
    ASSERT_NE(reports, nullptr);
    QMenu none;
    // The answer false tells the caller to show nothing, and the menu passed in stays empty.
    EXPECT_FALSE(tree.BuildContextMenu(Child(reports, "Hourly Reports"), none));
    EXPECT_TRUE(none.isEmpty());

    // Creating from the menu hands the command and the parent to the service.
    std::vector<std::pair<int, int>> created;
    views::TreeServices().createComponent = [&](int command, QWidget*, bool, int parent) {
        created.emplace_back(command, parent);
        return 0;
    };
    tree.RebuildTree(1, 0, false, false);
    QMenu again;
    ASSERT_TRUE(tree.BuildContextMenu(tree.ProjectItem(), again));
    // Position 4 of the list is SPACE, counted from FLOOR at 0. The parent is 0 because the menu
    // belongs to the project item and not to a component.
    tree.OnCommand(32836 + 4);
    // The id 32866 lies in the range of create ids, but the list has sixteen entries, so position
    // 30 must be dropped without calling the service.
    tree.OnCommand(32836 + 30);  // beyond the list: ignored
    EXPECT_EQ(created, (std::vector<std::pair<int, int>>{{Cmd("SPACE"), 0}}));
}

TEST_F(TreeViewTest, CreateIdsStopAt32869) {
    // A module listing forty commands.
    std::string text = "MODULE\n";
    int listed = 0;
    for (int c = 1; c <= KLOOMGetNumCommands() && listed < 40; ++c) {
        // Room for a name of sixteen characters and the closing zero. The name is asked for by a
        // zero-based index, hence c - 1, while commands themselves count from 1.
        char name[17] = {};
        KLOOMGetCommandName(c - 1, name, 1);
        // Reserved names are left out, and so is a name that leads back to another command.
        // Otherwise the module would list fewer than forty different commands and the limit might
        // not be reached.
        if (std::string(name).rfind("RESERVED", 0) == 0 || KLOOMGetVetraCommandIndex(name, 0) != c) continue;
        text += std::string("LEVEL 1 \"\" Vetra ") + name + " ALL , 0\n";
        ++listed;
    }
    ASSERT_EQ(listed, 40);
    shell::g_strTreeDataFile = WriteTree(text + "END\n");
    // The constructor reads the definition written just above. The menu can be built straight
    // away, as the project item exists without a further rebuild.
    CTreeViewProject tree;
    QMenu menu;
    ASSERT_TRUE(tree.BuildContextMenu(tree.ProjectItem(), menu));
    // From 32836 to 32869 there are 34 ids, so 6 of the forty commands get no entry. The list is
    // cut as well, which keeps positions and ids in step.
    EXPECT_EQ(tree.CreateList().size(), 34u);
    int highest = 0;
    // The menu also holds Properties and possibly other entries, so the search is limited to ids
    // from the first create id up to, but not including, the delete id.
    for (int id : MenuIds(menu))
        if (id >= CTreeViewProject::ID_CREATE_FIRST && id < CTreeViewProject::ID_DELETE) highest = std::max(highest, id);
    EXPECT_EQ(highest, 32869);
}

TEST_F(TreeViewTest, ComponentMenuAndItsCommands) {
    const Building b = MakeBuilding();
    ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                               (sctest::Bin() + "/Screens/VetraDialogs.txt").c_str(), "", 1, 0));
    std::vector<std::string> topics;
    views::TreeServices().commandHelpTopics = [](int) {
        // Twenty-five topics are five more than the menu takes, which makes the limit visible.
        std::vector<views::TreeViewServices::HelpTopic> t;
        for (int i = 0; i < 25; ++i) t.push_back({"Topic " + std::to_string(i), "target" + std::to_string(i)});
        return t;
    };
    views::TreeServices().displayHelpTopic = [&](const std::string& target) { topics.push_back(target); };
    std::vector<std::pair<int, int>> deleted;
    views::TreeServices().deleteComponent = [&](int command, int component) { deleted.emplace_back(command, component); };
    CTreeViewProject tree;
    tree.RebuildTree(1, 0, false, false);
    QTreeWidgetItem* office = tree.ItemsWithKey(KeyOf(Cmd("SPACE"), b.space1)).value(0);
    QMenu menu;
    ASSERT_TRUE(tree.BuildContextMenu(office, menu));
    QStringList texts;
    // Separators become a dash so that the grouping of the menu is compared along with the texts.
    for (QAction* a : menu.actions()) texts << (a->isSeparator() ? QString("-") : a->text());
    // The child commands of a space in a submenu.
    int children[10] = {};
    const int n = KLOOM_LoadChildComponentTypes(Cmd("SPACE"), children, 10);
    ASSERT_GT(n, 0);
    QStringList expected = {QString::fromStdString(UI(10, 68)), "-",
                            QString::fromStdString(UI(10, 67) + "Space..."), QString::fromStdString(UI(10, 71)),
                            QString::fromStdString(UI(10, 154)), QString::fromStdString(UI(10, 101)),
                            QString::fromStdString(UI(10, 268)), QString::fromStdString(UI(10, 72)), "-",
                            QString::fromStdString(UI(10, 73))};
    EXPECT_EQ(texts, expected);
    // The submenu has one entry for each child type. The buffer above takes ten, and the
    // comparison is held to the same bound.
    EXPECT_EQ(menu.actions()[3]->menu()->actions().size(), std::min(n, 10));
    // The create ids start again at 32836 for the child commands, so in a component's menu the
    // first create id means the first child type.
    EXPECT_EQ(menu.actions()[3]->menu()->actions()[0]->data().toInt(), 32836);
    // Save to library follows the preference.
    EXPECT_EQ(menu.actions()[4]->isEnabled(), shell::g_bEnableSaveToLibrary != 0);
    // Twenty help topics at most.
    QMenu* help = menu.actions()[9]->menu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->actions().size(), 20);
    // Topic ids start at 31521, so the twentieth, at index 19, has 31540. The id of the third
    // topic is 31523 and leads to "target2".
    EXPECT_EQ(help->actions()[19]->data().toInt(), 31540);
    tree.OnCommand(31521 + 2);
    EXPECT_EQ(topics, std::vector<std::string>{"target2"});
    // Children are created under the clicked component.
    std::vector<std::pair<int, int>> created;
    views::TreeServices().createComponent = [&](int command, QWidget*, bool, int parent) {
        created.emplace_back(command, parent);
        return 0;
    };
    // The first command creates a child, so the clicked space is handed over as parent. Creating
    // another of the same kind passes 0, and the parent is left to the service.
    tree.OnCommand(32836);
    tree.OnCommand(CTreeViewProject::ID_CREATE_ANOTHER);
    EXPECT_EQ(created, (std::vector<std::pair<int, int>>{{children[0], b.space1}, {Cmd("SPACE"), 0}}));
    // The service receives the command and -1, not the reference of the space. The replacement
    // only records the call, so Office is still in the model when it is looked up again.
    tree.OnCommand(CTreeViewProject::ID_DELETE);
    EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{Cmd("SPACE"), -1}}));
    // Delete rebuilt the tree: the item is fetched anew.
    office = tree.ItemsWithKey(KeyOf(Cmd("SPACE"), b.space1)).value(0);
    ASSERT_NE(office, nullptr);

    // Without topics a disabled Help item; without a document no help at all.
    views::TreeServices().commandHelpTopics = [](int) { return std::vector<views::TreeViewServices::HelpTopic>(); };
    QMenu noTopics;
    tree.BuildContextMenu(office, noTopics);
    // With an empty topic list the last entry is a plain item with its own id and no submenu.
    EXPECT_EQ(noTopics.actions().last()->data().toInt(), 32831);
    EXPECT_FALSE(noTopics.actions().last()->isEnabled());
    views::TreeServices().hasActiveDocument = [] { return false; };
    QMenu noDocument;
    tree.BuildContextMenu(office, noDocument);
    // Without a document the menu ends at the separator that otherwise stands before the help
    // entry.
    EXPECT_TRUE(noDocument.actions().last()->isSeparator());
}

TEST_F(TreeViewTest, PropertiesRoadByDialogKind) {
    MakeBuilding();
    ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                               (sctest::Bin() + "/Screens/VetraDialogs.txt").c_str(), "", 1, 0));
    struct Opened {
        int id, tab, command;
    };
    std::vector<Opened> tabbed;
    std::vector<bool> hourly;
    views::TreeServices().tabbedDialog = [&](int id, int tab, QWidget*, int command) {
        tabbed.push_back({id, tab, command});
    };
    views::TreeServices().hourlyReportDialog = [&](QWidget*, bool h) { hourly.push_back(h); };
    CTreeViewProject tree;
    // Find a command of each dialog kind among the module's components.
    tree.RebuildTree(0, 0, false, false);
    // Which commands have which dialog depends on the definitions file, so one of each kind is
    // searched for and not written down. An id other than 0 with a negative tab means a dialog
    // without tabs, and a tab of 0 or more means a tabbed one. The first command of each kind is
    // kept.
    int plain = 0, tabbedCommand = 0;
    for (const char* name : {"TITLE", "SITE-PARAMETERS", "BUILD-PARAMETERS", "RUN-PERIOD-PD", "DESIGN-DAY",
                             "HOLIDAYS", "LOADS-REPORT"}) {
        const int c = Cmd(name);
        int tab = 0;
        const int id = Formvane_GetPropertiesDialogID(&tab, c);
        if (id != 0 && tab < 0 && !plain) plain = c;
        if (id != 0 && tab >= 0 && !tabbedCommand) tabbedCommand = c;
    }
    // Properties works on the item whose menu was built last. The helper therefore builds a fresh
    // menu for the command's first component each time and throws it away after the command has
    // run.
    auto properties = [&](int command) {
        QMenu menu;
        const int first = VetraExpGetFirstCommandReference(command);
        QTreeWidgetItem* item = tree.ItemsWithKey(KeyOf(command, first)).value(0);
        EXPECT_NE(item, nullptr) << command;
        if (!item) return;
        tree.BuildContextMenu(item, menu);
        tree.OnCommand(CTreeViewProject::ID_PROPERTIES);
    };
    // These two commands bypass the dialog lookup and share one service. The flag tells them
    // apart: false for 21 and true for 22.
    for (int c : {21, 22}) properties(c);
    EXPECT_EQ(hourly, (std::vector<bool>{false, true}));
    if (tabbedCommand) {
        properties(tabbedCommand);
        ASSERT_EQ(tabbed.size(), 1u);
        EXPECT_EQ(tabbed[0].command, tabbedCommand);
        // The lookup must give the same id that reached the service. The call writes its tab
        // result into the recorded entry, which is not read afterwards.
        EXPECT_EQ(tabbed[0].id, Formvane_GetPropertiesDialogID(&tabbed[0].tab, tabbedCommand));
    }
    if (plain) {
        boxes.clear();
        properties(plain);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Present Modal (non-tabbed) Dialog.");
        // The dialog without tabs must not go through the tabbed service, so the number of its
        // calls is still what the previous part left.
        EXPECT_EQ(tabbed.size(), tabbedCommand ? 1u : 0u);
    }
    // Both parts above are conditional. This makes sure that at least one of them ran.
    EXPECT_TRUE(plain || tabbedCommand);
}

TEST_F(TreeViewTest, DoubleClickPostsPropertiesOnlyWithADialog) {
    const Building b = MakeBuilding();
    std::vector<int> opened;
    views::TreeServices().tabbedDialog = [&](int, int, QWidget*, int command) { opened.push_back(command); };
    CTreeViewProject tree;
    tree.resize(300, 500);
    // The tree is shown because the clicks need item rectangles from a laid-out view.
    tree.show();
    tree.RebuildTree(1, 0, false, false);
    QTreeWidgetItem* office = tree.ItemsWithKey(KeyOf(Cmd("SPACE"), b.space1)).value(0);
    tree.setCurrentItem(office);
    // No dialog definitions loaded: no properties dialog, the default expand/collapse stays.
    EXPECT_FALSE(tree.OnDoubleClick(office));
    ASSERT_TRUE(office->isExpanded());
    const QPoint at = tree.visualItemRect(office).center();
    // A double click is accepted by the item view only on the item pressed before, so a normal
    // click has to come first, as with a real mouse.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(office->isExpanded());
    ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                               (sctest::Bin() + "/Screens/VetraDialogs.txt").c_str(), "", 1, 0));
    int tab = 0;
    ASSERT_GT(Formvane_GetPropertiesDialogID(&tab, Cmd("SPACE")), 0);
    // The item was collapsed by the previous double click. It is opened again so that staying open
    // can be told from being toggled. Collapsing moves only the rows below it, so the point `at`
    // still lies on the item.
    office->setExpanded(true);
    tree.setCurrentItem(office);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(office->isExpanded());  // handled: no collapse
    // The handler posts the command and does not run it inside the mouse event. Until the event
    // loop turns, `opened` is still empty.
    QCoreApplication::processEvents();  // the posted command
    EXPECT_EQ(opened, std::vector<int>{Cmd("SPACE")});
    // An item that is not the selected one, or the preference off: nothing.
    EXPECT_FALSE(tree.OnDoubleClick(tree.ProjectItem()));
    // The item is selected and has a dialog, so the preference is the one thing left that can turn
    // the answer to false. TearDown restores it.
    shell::g_bDoubleClickToEdit = 0;
    EXPECT_FALSE(tree.OnDoubleClick(office));
}

TEST_F(TreeViewTest, ProjectPropertiesAskToSaveWhenTheNameChangedWithRuns) {
    CTreeViewProject tree;
    struct Call {
        int type, tabs;
        std::vector<long> excluded;
        std::string screen;
    };
    std::vector<Call> calls;
    const long nameId = ZIV_GetDatabaseID("Project:Name");
    views::TreeServices().projectPropertiesDialog = [&](int type, int tabs, const std::vector<long>& excluded,
                                                        const std::string& screen, QWidget*) {
        calls.push_back({type, tabs, excluded, screen});
        ZIV_SetBDData(nameId, 3, ("Name " + std::to_string(calls.size())).c_str(), 0, -1, 7);
    };
    // The services capture these variables by reference. Changing `runs` or `hasPath` later alters
    // their answers without installing them again.
    int runs = 2, saves = 0;
    bool hasPath = true;
    views::TreeServices().countProjectResultsRuns = [&] { return runs; };
    views::TreeServices().documentHasPath = [&] { return hasPath; };
    views::TreeServices().saveProjectAs = [&] { ++saves; };
    // With compliance analysis off, the property for its rules is excluded from the dialog. The
    // exclusion is one entry if the property id is known and none otherwise.
    shell::g_bEnableComplianceAnalysis = 0;
    QMenu menu;
    ASSERT_TRUE(tree.BuildContextMenu(tree.ProjectItem(), menu));
    // The answer has to be queued before the command runs, because the question is asked and
    // answered inside OnCommand.
    answers = {platform::IDYES};
    tree.OnCommand(CTreeViewProject::ID_PROPERTIES);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, ZIV_GetDBComponentID("Project"));
    EXPECT_EQ(calls[0].tabs, shell::g_nDefaultProjectDialogTabs);
    EXPECT_EQ(calls[0].screen, "ProjectInput");
    EXPECT_EQ(calls[0].excluded.size(), shell::OrlimoPropertyID("Project", "ComplianceRules") > 0 ? 1u : 0u);
    ASSERT_EQ(boxes.size(), 1u);
    char expected[1000];
    // The message consists of four strings joined into one format, with the number of runs filled
    // in. The 2 must match the value of `runs` above.
    std::snprintf(expected, sizeof expected, (UI(27, 2) + UI(27, 3) + UI(27, 4) + UI(27, 5)).c_str(), 2);
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(tree.ProjectItem()->text(0).toStdString(), UI(10, 8) + "  'Name 1'");
    // No runs, or an untitled document: no question.
    runs = 0;
    tree.OnCommand(CTreeViewProject::ID_PROPERTIES);
    runs = 2;
    hasPath = false;
    tree.OnCommand(CTreeViewProject::ID_PROPERTIES);
    // The name changed in both later calls too. The count of one box still comes from the first
    // call, so either condition alone is enough to suppress the question.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(saves, 1);
    ZIV_SetBDData(nameId, 3, "Project", 0, -1, 7);
}

TEST_F(TreeViewTest, EveryPlacedCommandHasNameImagePropertiesDialogAndForm) {
    for (const char* folder : {"Screens", "ScreensR"}) {
        const std::string dir = sctest::Bin() + "/" + folder + "/";
        // Definitions are read again for each folder, so the dialogs looked up below belong to the
        // same set as the tree and the forms.
        ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                                   (dir + "VetraDialogs.txt").c_str(), "", 1, 0));
        screens::CZqTreeData data;
        ASSERT_TRUE(data.ReadFile(dir + "TreeData.txt")) << folder;
        screens::CDataFormData forms(screens::CDataFormData::kVetra);
        ASSERT_TRUE(forms.ReadFile(dir + "VetraScreens.txt")) << folder;
        // A command may stand in several modules. Its name, image and form are checked at every
        // node, but the costly opening of its dialog is done once per folder.
        std::set<int> opened;
        for (int module = 0; module < 6; ++module) {
            std::function<void(const screens::CZqTreeNode*)> walk = [&](const screens::CZqTreeNode* n) {
                for (int i = 0; i < n->GetNumChildren(); ++i) {
                    const screens::CZqTreeNode* node = n->GetChild(i);
                    // Children are visited before the node itself, because the `continue`
                    // statements below would otherwise skip the subtree of a heading.
                    walk(node);
                    if (node->m_lSource != screens::CZqTreeNode::kVetra) continue;
                    const int c = node->m_lCommand;
                    const std::string where = std::string(folder) + " module " + std::to_string(module) + " " +
                                              (shell::GetComponentTypeString(c) ? shell::GetComponentTypeString(c) : "?");
                    const char* display = shell::GetComponentTypeString(c);
                    EXPECT_TRUE(display && *display) << where;
                    const int image = views::GetComponentImageIndex(c, 1, 0);
                    ASSERT_GE(image, 0) << where;
                    // Images come in pairs, and the index returned is the first of a pair. The one
                    // after it must lie within the table as well.
                    ASSERT_LT(image + 1, views::kNumComponentImages) << where;
                    EXPECT_FALSE(views::ComponentImageList()[static_cast<size_t>(image)].isNull()) << where;
                    // Forms are selected by a bit for each module, so module 0 asks with 1 and
                    // module 3 with 8. The same number as the tree's module index would find the
                    // wrong forms.
                    EXPECT_NE(forms.FindEntry(1 << module, c, -1), nullptr) << where;
                    // Hourly reports and report blocks have their own dialog.
                    if (c == 21 || c == 22 || !opened.insert(c).second) continue;
                    int tab = -1;
                    // A tab of 0 or more is required here, since the tree answers a dialog without
                    // tabs with a message only.
                    const int id = Formvane_GetPropertiesDialogID(&tab, c);
                    EXPECT_GT(id, 0) << where;
                    EXPECT_GE(tab, 0) << where << ": a dialog the tree cannot open";
                    if (id <= 0 || tab < 0) continue;
                    // The dialog edits the command's active component.
                    if (Shown(c) <= 0) continue;  // parameters are made by their own dialog
                    screens::CZqTabDialog dialog(id, tab, nullptr, c, 0, false);
                    // No modal loop runs, so the initialisation that normally comes with showing
                    // the dialog is called directly. After it, the current page must belong to the
                    // command asked for.
                    dialog.OnInitDialog();
                    EXPECT_FALSE(dialog.ComponentGone()) << where;
                    EXPECT_TRUE(dialog.CurrentPage() && dialog.CurrentPage()->m_command == c) << where;
                }
            };
            walk(data.GetModuleNode(module));
        }
        // A definition that was read only in part would leave few commands to check. More than
        // fifty different ones must have come up in each folder.
        EXPECT_GT(opened.size(), 50u) << folder;
    }
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
}

TEST_F(TreeViewTest, ProjectPropertiesOpenTheBuildingDatabaseDialog) {
    CTreeViewProject tree;
    std::vector<std::string> rows;
    int tabs = 0;
    std::string title;
    // The modal run is replaced by a function that inspects the dialog while it exists. Labels,
    // title and tab count are copied out, because the dialog need not outlive the call. The answer
    // 1 stands for a dialog that was accepted.
    screens::Services().runModal = [&](QDialog* d) {
        auto* dialog = dynamic_cast<CSolvaneOrbDialog*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return 0;
        title = dialog->windowTitle().toStdString();
        tabs = dialog->Tabs()->count();
        for (const CSolvaneOrbDialog::Row& r : dialog->Rows()) rows.push_back(r.label);
        // The user renames the project.
        auto* name = qobject_cast<QLineEdit*>(dialog->RowOf(ZIV_GetDatabaseID("Project:Name"))->editor);
        name->setText("Harbour Office");
        // Setting the text by code changes the editor alone. Commit carries the row's value into
        // the database, from where the tree reads the name afterwards.
        dialog->Commit(*dialog->RowOf(ZIV_GetDatabaseID("Project:Name")));
        return 1;
    };
    std::string message;
    // The property ids must be loaded first: the exclusion of the compliance rules goes by their
    // id, and an unknown id would leave the row in the dialog.
    ASSERT_TRUE(shell::LoadOrlimoIDs(message)) << message;
    ASSERT_EQ(shell::OrlimoPropertyID("Project", "ComplianceRules"), ZIV_GetDatabaseID("Project:ComplianceRules"));
    shell::g_bEnableComplianceAnalysis = 0;
    QMenu menu;
    ASSERT_TRUE(tree.BuildContextMenu(tree.ProjectItem(), menu));
    tree.OnCommand(CTreeViewProject::ID_PROPERTIES);
    EXPECT_EQ(title, UI(27, 0));
    EXPECT_EQ(tabs, shell::g_nDefaultProjectDialogTabs);
    // Finding a row that is expected shows that the labels were collected, which gives the absence
    // of the next one its weight.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Interface Mode"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "Compliance Rules"), rows.end());
    // The name was written in place and the project item shows it.
    EXPECT_EQ(tree.ProjectItem()->text(0).toStdString(), UI(10, 8) + "  'Harbour Office'");
    ZIV_SetBDData(ZIV_GetDatabaseID("Project:Name"), 3, "Project", 0, -1, 7);
}

}  // namespace

namespace {

// The context menu opens at the end of the item's label, not at the right
// end of its row across the view.
TEST_F(TreeViewTest, ContextMenuOpensAtTheLabelsEnd) {
    // No project is needed: a single item placed in the tree is enough, since the position depends
    // on the label and the view's geometry. The tree owns the item and deletes it.
    views::CTreeViewProject tree;
    tree.resize(800, 300);
    auto* item = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("South")});
    tree.show();
    QCoreApplication::processEvents();
    // The rectangle is reliable only after the tree has been shown and its events handled, so it
    // is taken here and not before.
    const QRect row = tree.visualItemRect(item);
    const QPoint at = tree.MenuPosition(item);
    EXPECT_EQ(at.y(), row.top());
    // The position is held between two bounds: not before the end of the text, and less than 120
    // pixels from the row's left edge. In a view 800 pixels wide the right end of the row lies far
    // beyond that, which the check against row.right() - 300 confirms.
    EXPECT_GE(at.x(), row.left() + tree.fontMetrics().horizontalAdvance(QStringLiteral("South")));
    EXPECT_LT(at.x(), row.left() + 120);
    EXPECT_LT(at.x(), row.right() - 300);
    // A null item gives the default point (0, 0), so the caller needs no check of its own before
    // asking.
    EXPECT_EQ(tree.MenuPosition(nullptr), QPoint());
}

}  // namespace
