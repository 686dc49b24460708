// The zone listing and the multiple-name layout of the bound spreadsheet.
#include "spread_fixture.h"

#include <filesystem>
#include <fstream>

using sptest::SpreadTest;

namespace {

// A diagram store with a zone listing over ZONE: a check-box column of the
// zones' multiplier-free TYPE value, then the name.
const char* kDiagrams =
    "FILE_STRUCT_VERSION, 2\n"
    "SPREAD ZoneList, 70, ALL, SINGLE_FILL, 1,\n"
    "  ZONE, 0, NORMAL, NONE, STD, 40, 120, 0, 2,\n"
    "  \"Zone\", 120, 32, 0, 0, 0, NAME, 0, 0, 0, 0, \"\", CHECK_BOX,\n"
    "  \"Type\", 100, 0, 0, 0, 0, TYPE, 0, 0, 0, 0, \"\", TEXT\n"
    "SPREAD ActiveZone, 71, ACTIVE, SINGLE_FILL, 1,\n"
    "  ZONE, 0, NORMAL, NONE, STD, 40, 120, 0, 1,\n"
    "  \"Zone\", 120, 32, 0, 0, 0, NAME, 0, 0, 0, 0, \"\", CHECK_BOX\n"
    "DIAGWIN -1, -1, -1, -1\n"
    "END\n";

// Sets up a listing made for system S1 in a model where Z1 already belongs to S1 while Z2 and Z3
// belong to S2. A click can therefore be tried on an assigned zone and on zones that would have to
// move, with ParentOf showing the outcome.
class ZoneListing : public SpreadTest {
public:
    void SetUp() override {
        SpreadTest::SetUp();
        namespace fs = std::filesystem;
        // The process id keeps test processes that run at the same time from writing the same
        // file.
        const fs::path dir = fs::path(testing::TempDir()) / ("spread-zones-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path file = dir / "Diagrams.txt";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reader below opens it.
        std::ofstream(file) << kDiagrams;
        ASSERT_EQ(Formvane_ReadAirSystemDiagramDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                                           file.string().c_str(), "", 1),
                  1);
        zone = Cmd("ZONE");
        system = Cmd("SYSTEM");
        // Systems come before zones because a zone is created with its parent's reference. The
        // order of the zones is also their line order in the listing: Z1, Z2, Z3.
        s1 = model_->CreateComponent(system, "S1");
        s2 = model_->CreateComponent(system, "S2");
        z1 = model_->CreateComponent(zone, "Z1", s1);
        z2 = model_->CreateComponent(zone, "Z2", s2);
        z3 = model_->CreateComponent(zone, "Z3", s2);
    }
    spread::CZqCtrlSpread* MakeListing(int key = 70) {
        delete control;
        control = new spread::CZqCtrlSpread;
        // Listing mode and system must be set before Create, which does the fill. The system is
        // given as a symbol index, whereas ParentOf and the tests compare references.
        control->SetZoneListing(true);
        control->SetZoneListingSystem(VetraExpGetSymbolIndexOfReference(s1));
        EXPECT_TRUE(control->Create(QRect(0, 0, 200, 200), &host, 120, 0, key, 1, 20, 0, 0, false, false));
        return control;
    }
    int zone = 0, system = 0, s1 = 0, s2 = 0, z1 = 0, z2 = 0, z3 = 0;
};

int ParentOf(int reference) { return VetraExpGetParentReference(reference); }

}  // namespace

TEST_F(ZoneListing, FillShowsTheZonesInOneColumn) {
    auto* s = MakeListing();
    // Spreadsheet 70 defines two columns, but a listing keeps the first and adds the hidden
    // REFERENCE column: 1 + 1 = 2. The ordinary layouts add two hidden columns, SortKey and
    // REFERENCE.
    EXPECT_EQ(s->GetMaxCols(), 2);
    // The zones of S2 are listed too, though the listing is for S1; otherwise they could not be
    // picked for it.
    EXPECT_EQ(s->GetMaxRows(), 3);
    EXPECT_TRUE(s->IsColHidden(2));
    EXPECT_EQ(s->GetHeaderText(2, 0), "REFERENCE");
    EXPECT_EQ(s->GetCellType(1, 1).kind, spread::kCellCheckBox);
    EXPECT_TRUE(s->IsLocked(1, 2));
    EXPECT_EQ(s->ReferenceOfLine(2), z2);
}

TEST_F(ZoneListing, CheckCellAssignsTheZoneOfItsRow) {
    auto* s = MakeListing();
    s->SetText(1, 1, "1");  // the bar marks Z1 as this system's
    // Another fill of the program-wide reference list in between must not
    // change which zone a row means.
    NewComponent("DAY-SCHEDULE", "Other");
    Extora_CreateVetraReferenceList(Cmd("DAY-SCHEDULE"), 0);
    int refreshed = 0;
    // Counts just the calls whose second argument is true, so the 1 expected below stands for a
    // single refresh of that kind.
    screens::Services().refreshAfterVetraMods = [&](bool, bool parent) { refreshed += parent ? 1 : 0; };
    const QRect row3 = s->GetCellRect(1, 3);
    // GetCellRect answers in the control's coordinates and the click takes the viewport's, hence
    // the subtraction of the viewport's offset. An x of 5 falls within the 18 units at the left
    // that act as the check box.
    s->ZoneListingClick(QPoint(5, row3.center().y() - s->viewport()->pos().y()), false);
    EXPECT_EQ(ParentOf(z3), s1);
    // Z2 in the row above keeps its system, which shows that the click reached row 3 alone.
    EXPECT_EQ(ParentOf(z2), s2);
    EXPECT_EQ(s->GetText(1, 3), "1");
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(boxes.empty());
}

// A listing of the active zone alone: its one line is position 0 of the
// fill's list, which is the active zone and not the command's first zone.
// (The dictionary's ZONE has a single keyword set, so a listing filtered by
// type lists every zone; this is the case where the first zone plus the
// position names another zone.)
TEST_F(ZoneListing, CheckCellOfTheActiveZoneListingAssignsTheActiveZone) {
    // Spreadsheet 71 is defined as ACTIVE, so the active zone has to be chosen before the control
    // is filled.
    ASSERT_GT(SetActiveVetraReference(z3, 0), 0);
    ASSERT_EQ(GetActiveVetraReference(zone), z3);
    auto* s = MakeListing(71);
    ASSERT_EQ(s->GetMaxRows(), 1);
    EXPECT_EQ(s->ReferenceOfLine(1), z3);
    const QRect row1 = s->GetCellRect(1, 1);
    s->ZoneListingClick(QPoint(5, row1.center().y() - s->viewport()->pos().y()), false);
    EXPECT_TRUE(boxes.empty());
    // Taking the row as the first zone plus position 0 would mean Z1 and leave Z3 under S2, which
    // this line would catch.
    EXPECT_EQ(ParentOf(z3), s1);
    EXPECT_EQ(ParentOf(z1), s1);
    EXPECT_EQ(ParentOf(z2), s2);
    EXPECT_EQ(s->GetText(1, 1), "1");
}

TEST_F(ZoneListing, AssignedZoneAndNameClicksChangeNothing) {
    auto* s = MakeListing();
    s->SetText(1, 1, "1");
    const QRect row1 = s->GetCellRect(1, 1);
    const int y = row1.center().y() - s->viewport()->pos().y();
    s->ZoneListingClick(QPoint(5, y), false);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 matches at the start of the text only, so the message may go on after
    // this sentence.
    EXPECT_EQ(boxes[0].text.rfind("You cannot unassign a zone from this system here.", 0), 0u);
    EXPECT_EQ(ParentOf(z1), s1);
    // Beyond 18 units: only the cell.
    boxes.clear();
    const QRect row2 = s->GetCellRect(1, 2);
    // An x of 100 is still inside the 120 wide column but on the name. Z2 is the telling row,
    // since a click on its check box would move it to S1.
    s->ZoneListingClick(QPoint(100, row2.center().y() - s->viewport()->pos().y()), false);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ParentOf(z2), s2);
}

// ---------------------------------------------------------------------------
// The multiple-name layout.

class MultipleNames : public SpreadTest {
public:
    void SetUp() override {
        SpreadTest::SetUp();
        // D1 serves as the source of the records below, and D2 is the existing name that a later
        // test collides with.
        TwoDays();
        for (int i = 0; i < 3; ++i) {
            records[i].values[spread::kNewRecordCommand] = day;
            records[i].values[spread::kNewRecordSource] = d1;
            // A marker of -1 puts a record in the list and 0 leaves it out, so records 0 and 2
            // become rows 1 and 2.
            records[i].values[spread::kNewRecordMarker] = -1;
            records[i].values[spread::kNewRecordDepth] = i == 2 ? 1 : 0;
        }
        records[1].values[spread::kNewRecordMarker] = 0;  // not listed
        records[0].name = "New day";
        records[1].name = "Hidden";
        records[2].name = "Second day";
        // Handed over before Create, whose fill reads them. The control goes on using this very
        // array, as a committed name is written back into it, so the array must live as long as
        // the control; being a fixture member, it outlasts the deletion in TearDown.
        spread::CZqCtrlSpread::SetMultipleNameRecords(2, 3, records);
        control = new spread::CZqCtrlSpread;
        // The control id selects this layout; the spreadsheet key is 0 because no definition is
        // involved.
        ASSERT_TRUE(control->Create(QRect(0, 0, 600, 200), &host, spread::kMultipleNameControlId, 0, 0, 1, 20, 0, 0,
                                    false, false));
    }
    shell::NewComponentRecord records[3];
};

TEST_F(MultipleNames, FillListsTheMarkedRecords) {
    auto* s = control;
    EXPECT_EQ(s->GetMaxCols(), 3);
    EXPECT_EQ(s->GetMaxRows(), 2);
    // Maps rows to record indices: row 2 stands for record 2, as record 1 is skipped. A row number
    // minus one is therefore not a record index.
    ASSERT_EQ(spread::CZqCtrlSpread::MultipleNameOrder(), (std::vector<int>{0, 2}));
    const std::string type = shell::GetComponentTypeString(day);
    EXPECT_EQ(T(1, 1), type);
    EXPECT_EQ(T(1, 2), "      " + type);  // one level deep
    EXPECT_EQ(T(2, 1), "D1");
    EXPECT_EQ(T(3, 1), "New day");
    EXPECT_EQ(T(3, 2), "Second day");
    EXPECT_EQ(s->GetHeaderText(1, 0), UI(15, 18));
    EXPECT_EQ(s->GetHeaderText(3, 0), UI(15, 20));
    EXPECT_TRUE(s->IsLocked(1, 1));
    EXPECT_TRUE(s->IsLocked(2, 1));
    EXPECT_FALSE(s->IsLocked(3, 1));
}

TEST_F(MultipleNames, NameCommitAcceptsOrRefusesWithItsMessage) {
    auto* s = control;
    struct Case {
        const char* name;
        int message;  // 0: accepted
    } cases[] = {
        {"Fresh name", 0}, {"", 21}, {"--- !", 21}, {"D2", 22}, {"Second day", 24},
    };
    // The order matters: the accepted name comes first, so the refusals after it must leave "Fresh
    // name" in place. "--- !" counts as empty, "D2" is a component in the model, and "Second day"
    // is the new name held by record 2.
    for (const Case& c : cases) {
        boxes.clear();
        // A copy, since an accepted commit overwrites the record's name.
        const std::string before = records[0].name;
        s->TypeIntoCell(3, 1, c.name);
        if (c.message == 0) {
            EXPECT_TRUE(boxes.empty()) << c.name;
            EXPECT_EQ(records[0].name, c.name);
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].text, UI(15, c.message)) << c.name;
            EXPECT_EQ(records[0].name, before) << c.name;
            EXPECT_EQ(T(3, 1), before) << c.name;  // refilled with the previous name
        }
    }
    // A command name.
    boxes.clear();
    s->TypeIntoCell(3, 1, "SPACE");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(15, 23));
}
