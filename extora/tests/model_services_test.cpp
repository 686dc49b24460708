// The plant model, the geometry kinds and rules, the library table, the
// user-library links and the library-entry writer, on a model of the
// data-model library with the full dictionary.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/tables.h"
#include "extora/geometry.h"
#include "extora/library.h"
#include "extora/plant.h"
#include "extora/writer.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "vaultry/vaultry.h"
#include "writer_fixture.h"

namespace {

int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }

// Tests build components by name through b() and look them up again with Ref, so they hold no
// fixed references. Command and keyword numbers come from the loaded dictionary in the same way,
// through Cmd and Kw.
class Services : public wtest::WriterFixture {
protected:
    // Asks the model on each call, so the answer follows the component if its reference changes.
    int Ref(const char* name) { return model().NameToReference(name); }
    int Kw(const char* command, const char* keyword, int set = 1) {
        return model().KeywordIndex(Cmd(command), keyword, set);
    }
    // A geometry record of n points at the end of the model's data words;
    // answers its data index.
    std::int32_t AddRecord(int ref, int item, const std::vector<float>& coords) {
        // The Tables object is a local copy, but its pointers lead to the model's own words, so
        // what is written here is seen by the calls under test.
        cindrel::Tables t = model().tables();
        std::int32_t* a = t.listAllocator();
        const std::int32_t at = a[0];
        // a[0] is the next free word. It moves past the count word and the coordinates, so nine
        // coordinates take ten words. The limit in a[1] is not compared here, so records must stay
        // small.
        a[0] += 1 + static_cast<std::int32_t>(coords.size());
        // Three coordinates make a point, so the size of coords has to be a multiple of 3; nine
        // floats give a count of 3.
        t.data()[at] = static_cast<std::int32_t>(coords.size() / 3);
        // The data words are integers; the floats are stored by their bit patterns, four bytes
        // each.
        std::memcpy(&t.data()[at + 1], coords.data(), coords.size() * 4);
        // A component's own data words start at dataStart, and the word at offset item holds the
        // index of the record. This is the link by which the geometry calls find it.
        t.data()[t.reference(ref).dataStart + item] = at;
        return at;
    }
};

// ---- Plant ----------------------------------------------------------------

TEST_F(Services, PlantWithTwoLoopsAndTheirEquipment) {
    b().Add("PUMP", "P-chw");
    b().Add("PUMP", "P-ch");
    b().Add("PUMP", "P-b");
    b().Add("CIRCULATION-LOOP", "CHW").Set("TYPE", "CHW").Set("SUBTYPE", "PRIMARY").SetComponent("LOOP-PUMP", "P-chw");
    // The value in element 2 of PROCESS-FLOW is what sets m_process on this loop; CHW is given
    // none and stays false below.
    b().Add("CIRCULATION-LOOP", "HW").Set("TYPE", "HW").Set("SUBTYPE", "PRIMARY").Set("PROCESS-FLOW", 3.0, 2);
    b().Add("CIRCULATION-LOOP", "CHW-2").Set("TYPE", "CHW").Set("SUBTYPE", "SECONDARY").SetComponent("PRIMARY-LOOP", "CHW");
    // An HW loop hung under a CHW primary on purpose: it has to be found by its PRIMARY-LOOP value
    // and not by its type.
    b().Add("CIRCULATION-LOOP", "HW-2").Set("TYPE", "HW").Set("SUBTYPE", "SECONDARY").SetComponent("PRIMARY-LOOP", "CHW");
    // The chiller names two loops, so it has to appear in two places: role 0 of CHW through
    // CHW-LOOP and role 2 of HW through HTREC-LOOP.
    b().Add("CHILLER", "Ch1").Set("TYPE", "ELEC-HERM-CENT").SetComponent("CHW-LOOP", "CHW")
        .SetComponent("HTREC-LOOP", "HW").SetComponent("CHW-PUMP", "P-ch");
    b().Add("BOILER", "B1").Set("TYPE", "HW-BOILER").SetComponent("HW-LOOP", "HW").SetComponent("HW-PUMP", "P-b");
    b().Add("SYSTEM", "Sys").Set("TYPE", "SZRH").SetComponent("HW-LOOP", "HW").SetComponent("CHW-LOOP", "CHW");
    platform::ScopedMessageBoxCapture boxes;
    // The plant is made after the last component has been added, since it describes the model as
    // it then stands.
    CVetraPlant plant;
    ASSERT_FALSE(plant.Failed()) << "a name of the plant tables is not in the dictionary";
    std::vector<CVetraCirculationLoop*> loops;
    // The second argument is the loop type and the third the subtype, with -1 for any subtype.
    // Type 1 finds CHW and CHW-2; subtype 2 below leaves just CHW-2.
    ASSERT_EQ(plant.GetLoops(loops, 1, -1), 2);
    // The vector is refilled by each GetLoops call, so the loop is kept in a pointer of its own.
    // It points to an object of the plant and must not outlive it.
    CVetraCirculationLoop* chw = loops[0];
    EXPECT_EQ(chw->m_reference, Ref("CHW"));
    EXPECT_EQ(chw->m_subtype, 1);
    EXPECT_FALSE(chw->m_process);
    ASSERT_EQ(plant.GetLoops(loops, 1, 2), 1);
    EXPECT_EQ(loops[0]->m_reference, Ref("CHW-2"));
    ASSERT_EQ(plant.GetLoops(loops, 4, -1), 2);
    // Type 4 is the HW loop type, and the loops come in the order they were added, so the primary
    // is first.
    CVetraCirculationLoop* hw = loops[0];
    EXPECT_TRUE(hw->m_process);
    // Secondary loops under their primary, whatever its loop type.
    ASSERT_EQ(chw->m_secondary.size(), 2u);
    EXPECT_EQ(chw->m_secondary[0]->m_reference, Ref("CHW-2"));
    EXPECT_EQ(chw->m_secondary[1]->m_reference, Ref("HW-2"));
    // Roles.
    ASSERT_EQ(chw->m_role[0].size(), 1u);
    // Role 0 holds the equipment that serves the loop, role 1 the systems that draw on it, and
    // role 2 the chiller attached by heat recovery.
    EXPECT_EQ(chw->m_role[0][0]->m_reference, Ref("Ch1"));
    EXPECT_EQ(chw->m_role[0][0]->m_type, 3);
    ASSERT_EQ(chw->m_role[1].size(), 1u);
    EXPECT_EQ(chw->m_role[1][0]->m_reference, Ref("Sys"));
    ASSERT_EQ(hw->m_role[0].size(), 1u);
    EXPECT_EQ(hw->m_role[0][0]->m_reference, Ref("B1"));
    ASSERT_EQ(hw->m_role[1].size(), 1u);
    EXPECT_EQ(hw->m_role[1][0]->m_reference, Ref("Sys"));
    ASSERT_EQ(hw->m_role[2].size(), 1u);
    EXPECT_EQ(hw->m_role[2][0]->m_reference, Ref("Ch1"));
    EXPECT_TRUE(hw->m_role[3].empty());
    // Pumps.
    ASSERT_NE(chw->m_pump, nullptr);
    EXPECT_EQ(chw->m_pump->m_reference, Ref("P-chw"));
    // HW was given no LOOP-PUMP, so its pointer stays null and has to be tested before use. The
    // boiler's pump P-b belongs to the boiler and does not show up here.
    EXPECT_EQ(hw->m_pump, nullptr);
    ASSERT_EQ(chw->m_role[0][0]->m_pumps.size(), 1u);
    EXPECT_EQ(chw->m_role[0][0]->m_pumps[0]->m_reference, Ref("P-ch"));
    ASSERT_EQ(hw->m_role[0][0]->m_pumps.size(), 1u);
    EXPECT_EQ(hw->m_role[0][0]->m_pumps[0]->m_reference, Ref("P-b"));
    // Queries.
    platform::CLongArray refs;
    EXPECT_EQ(plant.GetLoopReferences(refs, 4, -1), 2);
    EXPECT_EQ(refs[0], Ref("HW"));
    EXPECT_EQ(plant.GetLoopReferences(refs, 10, -1), 0);
    // For a loop the answer is its loop type, the same 4 that GetLoops takes; for the chiller it
    // is the equipment type 3 seen in m_type. A reference that is not in the plant gives 0.
    EXPECT_EQ(plant.GetEquipmentType(64, Ref("HW")), 4);
    EXPECT_EQ(plant.GetEquipmentType(65, Ref("Ch1")), 3);
    EXPECT_EQ(plant.GetEquipmentType(66, 999999), 0);
    EXPECT_STREQ(plant.GetLoopTypeAbbreviation(2), "2-Pipe");
    EXPECT_STREQ(plant.GetLoopTypeAbbreviation(9), "CW");
    // Loop types run from 1 to 9; a number on either side gives a null pointer, so the result
    // cannot be printed unchecked.
    EXPECT_EQ(plant.GetLoopTypeAbbreviation(0), nullptr);
    EXPECT_EQ(plant.GetLoopTypeAbbreviation(10), nullptr);
    // Deleting the first loop moves the later loop references down by one.
    const int hwRef = Ref("HW");
    // Only the references held by the plant change here. The model still has the CHW loop, which
    // is why the expected value is worked out from the reference read beforehand.
    plant.DecrementReferenceIndicesFollowingDeletion(Ref("CHW"));
    EXPECT_EQ(hw->m_reference, hwRef - 1);
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(Services, PlantWithoutLoops) {
    CVetraPlant plant;
    // A model without plant components is a valid, empty plant and not a failure.
    ASSERT_FALSE(plant.Failed());
    std::vector<CVetraCirculationLoop*> loops;
    for (int t = 1; t <= 9; ++t) EXPECT_EQ(plant.GetLoops(loops, t, -1), 0);
    EXPECT_TRUE(plant.Equipment().empty());
}

// ---- Geometry -------------------------------------------------------------

TEST_F(Services, GeometryKindsAndScan) {
    b().Add("FLOOR", "F1");
    b().Add("SPACE", "S1", "F1");
    b().Add("EXTERIOR-WALL", "Roof", "S1").Set("SURFACE-TYPE", "ROOF");
    b().Add("EXTERIOR-WALL", "Wall", "S1").Set("SURFACE-TYPE", "WALL");
    b().Add("EXTERIOR-WALL", "Plain", "S1");  // no SURFACE-TYPE given: no wall kind
    b().Add("INTERIOR-WALL", "Loose").Set("SURFACE-TYPE", "WALL");  // no parent: not counted
    // Taking the parent away leaves the wall in the model but out of the count for kind 5 below,
    // although its SURFACE-TYPE is given.
    model().SetParent(Ref("Loose"), 0);
    b().Add("WINDOW", "W1", "Wall").Set("OVERHANG-D", 2.0);
    b().Add("WINDOW", "W2", "Wall");
    EXPECT_EQ(Extora_GetNumObjects(0), 1);
    EXPECT_EQ(Extora_GetNumObjects(1), 1);
    EXPECT_EQ(Extora_GetNumObjects(4), 1);   // walls
    EXPECT_EQ(Extora_GetNumObjects(7), 1);   // roofs
    EXPECT_EQ(Extora_GetNumObjects(5), 0);   // interior walls: the only one has no parent
    // Kind 12 has two items for each window, so two windows give 4 objects.
    EXPECT_EQ(Extora_GetNumObjects(12), 4);  // every window twice
    EXPECT_EQ(Extora_GetNumObjects(14), 1);  // windows with an overhang
    // Kinds outside the table count as having no objects, at both ends.
    EXPECT_EQ(Extora_GetNumObjects(20), 0);
    EXPECT_EQ(Extora_GetNumObjects(-1), 0);
    std::vector<int> refs, items;
    ASSERT_EQ(Extora_GetGeometryRefsAndOffsets(12, &refs, &items), 4);
    // The scan goes through all windows for item 0 and then through all again for item 1. Object
    // number 2 is therefore W1 with item 1, which the calls to Extora_GetGeometry below rely on.
    EXPECT_EQ(refs, (std::vector<int>{Ref("W1"), Ref("W2"), Ref("W1"), Ref("W2")}));
    EXPECT_EQ(items, (std::vector<int>{0, 0, 1, 1}));

    // Records: usable when no coordinate is the missing marker.
    const float missing = *model().tables().requiredMarker();
    const std::int32_t good = AddRecord(Ref("W1"), 0, {0, 0, 0, 4, 0, 0, 4, 0, 3});
    // The marker is the x of the second point; one such coordinate makes the whole record
    // unusable.
    AddRecord(Ref("W1"), 1, {0, 0, 0, missing, 0, 0});
    int stopped = 0;
    // The first argument pair is kind and position in the scan, and stopped receives the reference
    // reached. It is set even when the record cannot be used, as the call for position 2 shows.
    const std::int32_t* r = Extora_GetGeometry(12, 0, &stopped);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(stopped, Ref("W1"));
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(Extora_GetGeometry(12, 2, &stopped), nullptr);  // W1's item 1 holds the marker
    EXPECT_EQ(stopped, Ref("W1"));
    // This call answers the data index of the record, while Extora_GetGeometryByRefIdx answers a
    // pointer and looks at the coordinates too. An item out of range gives index 0, which
    // therefore means no record.
    EXPECT_EQ(Extora_GetGeometryPtrByRefIdx(12, Ref("W1"), 0), good);
    EXPECT_NE(Extora_GetGeometryByRefIdx(12, Ref("W1"), 0), nullptr);
    EXPECT_EQ(Extora_GetGeometryByRefIdx(12, Ref("W1"), 1), nullptr);
    EXPECT_EQ(Extora_GetGeometryPtrByRefIdx(12, Ref("W1"), 10), 0);
    // For a window the in-plane record is the one of item 0. W2 was never given a record, so its
    // answer is null.
    EXPECT_EQ(Extora_GetGeometryWallChildInPlaneByRefIdx(Ref("W1")), Extora_GetGeometryByRefIdx(12, Ref("W1"), 0));
    EXPECT_EQ(Extora_GetGeometryWallChildInPlaneByRefIdx(Ref("W2")), nullptr);

    // A component in error is left out; the objects after it are still found.
    model().SetErrorFlag(Ref("W1"), 1);
    // Both items of W1 drop out of the four and those of W2 remain. Error flag 2, set next, does
    // not exclude a component.
    EXPECT_EQ(Extora_GetNumObjects(12), 2);
    model().SetErrorFlag(Ref("W1"), 2);
    EXPECT_EQ(Extora_GetNumObjects(12), 4);
}

TEST_F(Services, LightReferencePoints) {
    b().Add("FLOOR", "F1");
    b().Add("SPACE", "S1", "F1");
    const int s = Ref("S1");
    const float* p1 = nullptr;
    const float* p2 = nullptr;
    int v1 = 0, v2 = 0;
    // With no point stored in the space the answer is 0; the result is the number of usable
    // points, not a success flag.
    EXPECT_EQ(Extora_GetSpaceLRPGeometry(s, &p1, &v1, &p2, &v2), 0);
    cindrel::Tables t = model().tables();
    std::int32_t* a = t.listAllocator();
    const std::int32_t at = a[0];
    // Two blocks of four words each: three coordinates followed by one integer, which comes back
    // through v1 or v2.
    a[0] += 8;
    const float pts[3] = {1, 2, 3};
    std::memcpy(&t.data()[at], pts, 12);
    t.data()[at + 3] = 7;
    std::memcpy(&t.data()[at + 4], pts, 12);
    const float missing = *t.requiredMarker();
    // Word at + 5 is the y of the second point, whose block starts at at + 4.
    std::memcpy(&t.data()[at + 5], &missing, 4);
    // Offsets 8 and 9 of the space's data words hold the indexes of its first and second point.
    // The second is linked only after the first has been checked alone.
    t.data()[t.reference(s).dataStart + 8] = at;
    EXPECT_EQ(Extora_GetSpaceLRPGeometry(s, &p1, &v1, &p2, &v2), 1);
    EXPECT_EQ(v1, 7);
    EXPECT_EQ(p1[2], 3.0f);
    t.data()[t.reference(s).dataStart + 9] = at + 4;
    EXPECT_EQ(Extora_GetSpaceLRPGeometry(s, &p1, &v1, &p2, &v2), 1);  // the second has a missing coordinate
    // Putting the real y back makes the second point usable, and the count goes from 1 to 2 with
    // nothing else changed.
    std::memcpy(&t.data()[at + 5], &pts[1], 4);
    EXPECT_EQ(Extora_GetSpaceLRPGeometry(s, &p1, &v1, &p2, &v2), 2);
}

TEST_F(Services, RefreshRules) {
    const int space = Cmd("SPACE"), window = Cmd("WINDOW"), polygon = Cmd("POLYGON");
    struct Case {
        int command;
        const char* keyword;
        int recalc, refresh, daylight;
    } cases[] = {
        {space, "ZONE-TYPE", 1, 1, 0},    {space, "X", 1, 0, 0},          {space, "DAYLIGHTING", 0, 0, 1},
        {space, "VIEW-AZIMUTH2", 0, 0, 1}, {window, "OVERHANG-D", 1, 0, 0}, {window, "GLASS-TYPE", 0, 0, 0},
        {polygon, "V7", 1, 0, 0},         {Cmd("PUMP"), "HEAD", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The keyword is looked up within its command, because the rules apply to the pair and not
        // to the name alone.
        const int k = KLOOMGetVetraKeywordIndex(c.keyword, c.command, 1);
        EXPECT_EQ(Extora_VetraComKeyRequiresGeometryRecalc(c.command, k), c.recalc) << c.keyword;
        EXPECT_EQ(Extora_VetraComKeyRequiresGeometryRefresh(c.command, k), c.refresh) << c.keyword;
        EXPECT_EQ(Extora_VetraComKeyRequiresDaylightGeometryRefresh(c.command, k), c.daylight) << c.keyword;
    }
    // PARENT is a pseudo keyword with no place in the command's own keyword range, so the rules
    // have to handle it separately.
    EXPECT_EQ(Extora_VetraComKeyRequiresGeometryRecalc(space, KLOOM_KEY_PARENT), 1);
    EXPECT_EQ(Extora_CommandHasGeometry(40), 1);
    EXPECT_EQ(Extora_CommandHasGeometry(9), 0);
    // The modification list: count, then 7-word records.
    const std::int32_t mods[] = {2, 0, Cmd("PUMP"), KLOOMGetVetraKeywordIndex("HEAD", Cmd("PUMP"), 1), 0, 0, 5, 0,
                                 0, polygon, 123456, 0, 0, 5, 0};
    // The records start at word 2, so the second one starts at word 9. PUMP HEAD asks for nothing;
    // the POLYGON record asks for a recalculation although 123456 is no keyword of it. One such
    // record is enough for the whole list.
    EXPECT_EQ(Extora_VetraModRequiresGeometryRecalc(mods), 1);
    EXPECT_EQ(Extora_VetraModRequiresGeometryRefresh(mods), 0);
    // A count of 0 ends the reading before any record is touched, so a list of one word is enough
    // here.
    const std::int32_t none[] = {0};
    EXPECT_EQ(Extora_VetraModRequiresGeometryRecalc(none), 0);
    EXPECT_EQ(Extora_VetraModRequiresGeometryRecalc(nullptr), 0);
}

// ---- Libraries --------------------------------------------------------------

TEST_F(Services, LibraryTableCopy) {
    CVetraLibrary big;
    big.m_fileName = "big.lib";
    // 500 entries more than the table takes, so the copy has to stop at 3000.
    for (int i = 0; i < 3500; ++i) {
        CVetraLibEntry e;
        e.m_name = "Entry " + std::to_string(i);
        e.m_command = 63;
        big.m_entries.Add(e);
    }
    // Forgets what earlier tests copied, as the table and its count outlive a single test.
    extora::ResetLibraryCopy();
    platform::ScopedMessageBoxCapture boxes;
    EXPECT_EQ(extora::CopyLibraryToTable(big, 4), 3000);
    EXPECT_EQ(boxes.requests().size(), 1u);  // the cut is reported
    std::int32_t* table = Extora_GetLibraryTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 3000);
    // Word 0 is the count and each entry takes ten words, so 3000 entries end at word 30000. The
    // word behind them must stay untouched.
    EXPECT_EQ(table[30001], 0);
    // Entry n, counted from 0, starts at word 1 + 10 * n. Its first eight words are a name of 32
    // characters padded with blanks and without a terminator, so the length has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(table + 1 + 10 * 2999), 32),
              "Entry 2999                      ");
    CVetraLibrary small;
    CVetraLibEntry e;
    e.m_name = "Only";
    e.m_command = 65;
    small.m_entries.Add(e);
    // A second copy replaces the first and is not appended: the count falls from 3000 to 1.
    EXPECT_EQ(extora::CopyLibraryToTable(small, 1), 1);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(table + 1), 32), "Only                            ");
    // Word 8 of an entry is its command and word 9 the library number passed to the copy.
    EXPECT_EQ(table[1 + 8], 65);
    EXPECT_EQ(table[1 + 9], 1);
    // Entries behind the count are blanked up to the previous count.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(table + 1 + 10 * 2999), 32), std::string(32, ' '));
    EXPECT_EQ(table[1 + 10 * 2999 + 8], 0);
}

TEST_F(Services, LinksCheckBreakStoreAndCount) {
    const int pump = Cmd("PUMP");
    b().Add("PUMP", "P1");
    const int ref = Ref("P1");
    const int head = Kw("PUMP", "HEAD");
    // The last argument is the status stored with the value: 3 marks it as the library's, and 5,
    // seen after the break, as the user's.
    model().SetNumber(ref, head, 0, 60.0f, 3);  // a library value
    ASSERT_EQ(Extora_StoreLibLinkData(pump, ref, "Lib Pump", 1, 0), 1);
    const int link = Extora_GetLibLinkIndex(pump, ref);
    EXPECT_GT(link, 0);
    // Mode 1 only counts the links; mode 0, used at the end, removes them and answers how many are
    // left.
    EXPECT_EQ(Extora_GetNumOrResetUserLibLinks(1), 1);
    // Check mode answers and leaves the link alone.
    EXPECT_EQ(Extora_CheckForOrBreakLibLink(pump, ref, 1), 1);
    EXPECT_EQ(Extora_GetLibLinkIndex(pump, ref), link);
    EXPECT_EQ(model().Status(ref, head, 0), 3);
    // Breaking clears the link and makes the value a user value.
    EXPECT_EQ(Extora_CheckForOrBreakLibLink(pump, ref, 0), 1);
    EXPECT_EQ(Extora_GetLibLinkIndex(pump, ref), 0);
    // The value itself is kept when the link is broken; only its status goes from 3 to 5.
    EXPECT_EQ(model().Status(ref, head, 0), 5);
    EXPECT_EQ(Extora_CheckForOrBreakLibLink(pump, ref, 1), 0);
    // Storing NULL clears the link and sends the library values back to their defaults.
    model().SetNumber(ref, head, 0, 70.0f, 3);
    ASSERT_EQ(Extora_StoreLibLinkData(pump, ref, "Lib Pump", 1, 0), 1);
    ASSERT_EQ(Extora_StoreLibLinkData(pump, ref, nullptr, 0, 0), 1);
    EXPECT_EQ(Extora_GetLibLinkIndex(pump, ref), 0);
    // Neither the library's nor the user's: this is what sets clearing by NULL apart from breaking
    // the link, which would have left status 5.
    EXPECT_NE(model().Status(ref, head, 0), 3);
    EXPECT_NE(model().Status(ref, head, 0), 5);
    // Reset mode of the user-link count.
    ASSERT_EQ(Extora_StoreLibLinkData(pump, ref, "User Pump", 1, 0), 1);
    EXPECT_EQ(Extora_GetNumOrResetUserLibLinks(0), 0);
    EXPECT_EQ(Extora_GetLibLinkIndex(pump, ref), 0);
    EXPECT_EQ(Extora_GetNumOrResetUserLibLinks(1), 0);
}

TEST_F(Services, LibraryEntryWriter) {
    const std::string file = Dir() + "/user.lib";
    // The last line has no line end, so the writer must add one before its entry; otherwise the
    // entry header would be joined to this text.
    std::ofstream(file, std::ios::binary) << "$CATEGORY PUMP 1 Pumps\r\nlast line without end";
    b().Add("PUMP", "P1").Set("HEAD", 60.0).Set("FLOW", 2.5);
    b().Add("DAY-SCHEDULE", "D1").Set("TYPE", "FRACTION");
    auto* index = new CVetraOptionList(2);
    const int line = Extora_LibraryWrite(file.c_str(), Cmd("PUMP"), Ref("P1"),
                                         "A pump entry whose name is longer than thirty-two", "1", "First comment", "",
                                         1, 0, 0, 0, 0, 0, nullptr, index, 0);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(index->m_ids[0], model().tables().command(Cmd("PUMP")).symbolType);
    // The index list gets the full name in quotation marks, while the file holds only its first 32
    // characters.
    EXPECT_EQ(index->m_texts[0], "\"A pump entry whose name is longer than thirty-two\"");
    EXPECT_EQ(Extora_LibraryWrite(file.c_str(), Cmd("DAY-SCHEDULE"), Ref("D1"), "Day", "", "", "", 1, 0, 0, 0, 0, 0,
                                  nullptr, nullptr, 0),
              8);
    // The header has fixed columns: 32 for the name, 16 for the command, then the category. The
    // comment is padded to 80 characters after its $ sign, 13 + 67 here, and an empty comment
    // writes no line, as in the second entry. DAY-SCHEDULE is written under the name
    // DAY-SCHEDULE-ZQ.
    const std::string expected = wtest::Crlf(
        "$CATEGORY PUMP 1 Pumps\n"
        "last line without end\n"
        "$LIBRARY-ENTRY A pump entry whose name is longePUMP            1\n"
        "$First comment" + std::string(67, ' ') + "\n"
        "   HEAD             = 60\n"
        "   FLOW             = 2.5\n"
        "   ..\n"
        "$LIBRARY-ENTRY Day                             DAY-SCHEDULE-ZQ \n"
        "   TYPE             = FRACTION\n"
        "   ..\n");
    EXPECT_EQ(wtest::ReadFile(file), expected);
    // The component library reads the entries back.
    CVetraLibrary lib;
    ASSERT_TRUE(lib.Load(file));
    ASSERT_EQ(lib.m_entries.GetSize(), 2);
    EXPECT_EQ(lib.m_entries.GetAt(0).m_name, "A pump entry whose name is longe");
    // The identifier of an entry read back is the line of its header, the same number the writer
    // answered.
    EXPECT_EQ(lib.m_entries.GetAt(0).m_identifier, 3);
    EXPECT_EQ(lib.m_entries.GetAt(1).m_identifier, 8);
    // A file that cannot be opened: a negative cause, nothing written.
    EXPECT_LT(Extora_LibraryWrite((Dir() + "/none/x.lib").c_str(), Cmd("PUMP"), Ref("P1"), "X", "", "", "", 1, 0, 0,
                                  0, 0, 0, new CVetraOptionList(1), nullptr, 0),
              0);
    // The list was only filled by the writer; it still belongs to the test.
    delete index;
}

}  // namespace

namespace {

// ---- Symbol lists and list values -----------------------------------------

TEST_F(Services, SymbolListsForScreens) {
    b().Add("FLOOR", "F1");
    b().Add("SPACE", "S1", "F1");
    b().Add("SPACE", "S2", "F1");
    b().Add("EXTERIOR-WALL", "E1", "S1");
    b().Add("INTERIOR-WALL", "I1", "S1");
    b().Add("UNDERGROUND-WALL", "U1", "S1");
    CVetraSymTypeArray list;
    // PARENT: every component of the parent class; doors take no interior walls.
    EXPECT_EQ(VetraLoadSymbolList(&list, 0, 1, KLOOM_KEY_PARENT, Cmd("WINDOW"), -1, 0, 0, 0, 0), 3);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].m_text, "E1");
    EXPECT_EQ(list[1].m_text, "I1");
    EXPECT_EQ(list[2].m_text, "U1");
    EXPECT_EQ(VetraLoadSymbolList(&list, 0, 1, KLOOM_KEY_PARENT, Cmd("DOOR"), -1, 0, 0, 0, 0), 2);
    // I1 is gone from between the two others, so U1 has moved up to position 1.
    EXPECT_EQ(list[1].m_text, "U1");

    // Loops of one TYPE for a loop keyword; the unused-only filter.
    b().Add("CIRCULATION-LOOP", "CHW").Set("TYPE", "CHW");
    b().Add("CIRCULATION-LOOP", "HW").Set("TYPE", "HW");
    b().Add("CIRCULATION-LOOP", "HW2").Set("TYPE", "HW");
    b().Add("BOILER", "B1").Set("TYPE", "HW-BOILER").SetComponent("HW-LOOP", "HW");
    b().Add("BOILER", "B2").Set("TYPE", "HW-BOILER");
    const int boiler = Cmd("BOILER");
    const int hwLoop = Kw("BOILER", "HW-LOOP");
    const int loopType = model().tables().command(Cmd("CIRCULATION-LOOP")).symbolType;
    // The 4 is the TYPE the loops must have, which lets HW and HW2 through and keeps CHW out.
    // Setting the last argument to 1 further drops the symbols already assigned to another
    // component.
    EXPECT_EQ(VetraLoadSymbolList(&list, loopType, 1, hwLoop, boiler, Ref("B2"), 0, 4, 0, 0), 2);
    EXPECT_EQ(list[0].m_text, "HW");
    EXPECT_EQ(list[1].m_text, "HW2");
    EXPECT_EQ(VetraLoadSymbolList(&list, loopType, 1, hwLoop, boiler, Ref("B2"), 0, 4, 0, 1), 1);  // HW is used by B1
    EXPECT_EQ(list[0].m_text, "HW2");
    EXPECT_EQ(list[0].m_value, model().SymbolOfReference(Ref("HW2")));
    EXPECT_EQ(VetraLoadSymbolList(&list, loopType, 0, hwLoop, boiler, Ref("B2"), 0, 1, 0, 0), 1);  // appended
    // The 0 after the symbol type kept the old contents: the call answered 1, the number added,
    // while the list now holds HW2 and CHW.
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(Extora_NumCurrentSymbolAssignments(boiler, hwLoop, model().SymbolOfReference(Ref("HW")), 0, 0), 1);
    // The fourth argument is a component to leave out of the count. B1 is the only user of HW, so
    // leaving it out gives 0.
    EXPECT_EQ(Extora_NumCurrentSymbolAssignments(boiler, hwLoop, model().SymbolOfReference(Ref("HW")), Ref("B1"), 0), 0);
    EXPECT_EQ(Extora_NumCurrentSymbolAssignments(boiler, Kw("BOILER", "CAPACITY"), 1, 0, 0), 0);  // not symbolic
    // The next call has no argument for emptying the list, so the test does it first.
    list.DeleteContents();
    EXPECT_EQ(VetraLoadSymbolListFromRef(&list, loopType, boiler, Ref("B1")), 1);
    EXPECT_EQ(list[0].m_text, "HW");
    // Every enumerated symbol of a type, by value or by index.
    list.DeleteContents();
    const int zoneTypes = model().tables().keyword(Kw("SPACE", "ZONE-TYPE")).symbolType;
    EXPECT_EQ(Extora_LoadVetraSymbolTypeArray(&list, zoneTypes, 1), 3);
    EXPECT_EQ(list[2].m_text, "PLENUM");
    EXPECT_EQ(list[2].m_value, 2);
}

TEST_F(Services, ListValuesShiftAndRelocate) {
    const int block = Cmd("REPORT-BLOCK");
    const int variables = Kw("REPORT-BLOCK", "VARIABLE-LIST");
    b().Add("REPORT-BLOCK", "R1").Set("VARIABLE-LIST", 1.0, 0).Set("VARIABLE-LIST", 2.0, 1).Set("VARIABLE-LIST", 3.0, 2);
    const int ref = Ref("R1");
    ASSERT_EQ(model().ListCount(ref, variables), 3);
    // Reads from the model on each call, so the values stay right after the list has been moved to
    // another place.
    auto value = [&](int e) { return model().Get(ref, variables, e).number; };
    // Offset 1 from 0 on three elements: 1 -> 2, then 0 -> 1.
    ASSERT_EQ(Extora_ShiftOptionalList(block, variables, 0, 1, 3, ref, 0), 1);
    // The list goes from 1, 2, 3 to 1, 1, 2. Working from the top keeps each value until it has
    // been copied, element 0 keeps its old value, and the 3 is lost because the list does not
    // grow.
    EXPECT_EQ(value(0), 1.0f);
    EXPECT_EQ(value(1), 1.0f);
    EXPECT_EQ(value(2), 2.0f);
    // Offset -1 from 1 with the defined count: 1 -> 0, 2 -> 1.
    ASSERT_EQ(Extora_ShiftOptionalList(block, variables, 1, -1, -1, ref, 0), 1);
    // From 1, 1, 2 the shift down gives 1, 2, 2: the last element is not cleared. The copy below
    // then makes it 1, 1, 2.
    EXPECT_EQ(value(0), 1.0f);
    EXPECT_EQ(value(1), 2.0f);
    EXPECT_EQ(Extora_CopyOptionalListElement(block, variables, 0, 1, ref, 0), 1);
    EXPECT_EQ(value(1), 1.0f);
    // Relocation keeps the count and values and adds room.
    const int capacity = model().ListCapacity(ref, variables);
    // Taken before the call, to show where the new list is put.
    const std::int32_t next = model().tables().listAllocator()[0];
    ASSERT_EQ(Extora_RelocateOptionalList(block, variables, ref, 4, 0, 0), 1);
    EXPECT_EQ(model().ListCapacity(ref, variables), capacity + 4);
    EXPECT_EQ(model().ListCount(ref, variables), 3);
    EXPECT_EQ(value(2), 2.0f);
    // The enlarged list is a new block at the end of the area: two words ahead of the elements,
    // then the old capacity plus 4.
    EXPECT_EQ(model().tables().listAllocator()[0], next + 2 + capacity + 4);
    // A component without a list gets an empty one with room for 5.
    b().Add("REPORT-BLOCK", "R2");
    ASSERT_EQ(Extora_RelocateOptionalList(block, variables, Ref("R2"), 1, 0, 0), 1);
    EXPECT_EQ(model().ListCapacity(Ref("R2"), variables), 5);
    EXPECT_EQ(model().ListCount(Ref("R2"), variables), 0);
    // No room left in the list area: nothing changes.
    std::int32_t* a = model().tables().listAllocator();
    const std::int32_t limit = a[1];
    // Leaves three free words, fewer than even the two leading words and the four added elements
    // need.
    a[1] = a[0] + 3;
    EXPECT_EQ(Extora_RelocateOptionalList(block, variables, ref, 4, 0, 0), 0);
    // The true limit has to go back at once, since the model goes on using the same list area.
    a[1] = limit;
    EXPECT_EQ(model().ListCapacity(ref, variables), capacity + 4);
    EXPECT_EQ(Extora_GetNumberOptionLists(block), 0);
}

}  // namespace

namespace {

TEST_F(Services, LibraryFileIntoTheTableOnce) {
    std::ofstream(Dir() + "/Pumps.lib", std::ios::binary)
        << "$LIBRARY-ENTRY Small Pump                      PUMP\r\n   HEAD = 20\r\n   ..\r\n"
           "$LIBRARY-ENTRY Large Pump                      PUMP\r\n   HEAD = 90\r\n   ..\r\n";
    // Without this a library copied by an earlier test could be taken as the one already in the
    // table.
    extora::ResetLibraryCopy();
    CVetraLibrary* lib = nullptr;
    const int index = LoadVetraLibraryInfo("Pumps.lib", &lib, Dir().c_str());
    ASSERT_GE(index, 0);
    ASSERT_NE(lib, nullptr);
    std::int32_t* table = Extora_GetLibraryTable();
    ASSERT_EQ(table[0], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(table + 1 + 10), 32), "Large Pump                      ");
    EXPECT_EQ(table[1 + 10 + 8], Cmd("PUMP"));
    EXPECT_EQ(table[1 + 10 + 9], index);
    // The zero serves as a probe: a second copy would set the count back to 2.
    table[0] = 0;  // the model already knows the file: no second copy
    EXPECT_EQ(LoadVetraLibraryInfo("Pumps.lib", &lib, Dir().c_str()), index);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(LoadVetraLibraryInfo("Missing.lib", &lib, Dir().c_str()), -1);
    // The pointer still held the library of the call before, so a failed load has to clear it.
    EXPECT_EQ(lib, nullptr);
}

}  // namespace

namespace {

// An entry of a library file loaded into a new component: its keyword lines
// become the component's values, marked as the library's, and the component
// is linked to the entry. The table holds one library at a time, so a library
// read again after another one is copied in again.
TEST_F(Services, LibraryEntriesLoadTheirValuesIntoAComponent) {
    std::ofstream(Dir() + "/Pumps.lib", std::ios::binary)
        << "$LIBRARY-ENTRY Small Pump                      PUMP\r\n   HEAD = 20\r\n   ..\r\n"
           "$LIBRARY-ENTRY Large Pump                      PUMP\r\n$Two lines\r\n   HEAD = 90\r\n   FLOW = 12.5\r\n   ..\r\n"
           "$LIBRARY-ENTRY Broken Pump                     PUMP\r\n   HEAD = lots\r\n   ..\r\n";
    std::ofstream(Dir() + "/Other.lib", std::ios::binary)
        << "$LIBRARY-ENTRY Other Pump                      PUMP\r\n   HEAD = 5\r\n   ..\r\n";
    extora::ResetLibraryCopy();
    b().Add("PUMP", "P1").Add("PUMP", "P2").Add("PUMP", "P3");
    CVetraLibrary* lib = nullptr;
    const int pumps = LoadVetraLibraryInfo("Pumps.lib", &lib, Dir().c_str());
    ASSERT_GE(pumps, 0);
    const int head = Kw("PUMP", "HEAD"), flow = Kw("PUMP", "FLOW");
    // Entries are numbered from 1 in the order of the table, so 2 is Large Pump.
    ASSERT_EQ(CindrelLoadLibraryEntry(Ref("P1"), 2), 1);
    EXPECT_FLOAT_EQ(model().Get(Ref("P1"), head, 0).number, 90.0f);
    EXPECT_FLOAT_EQ(model().Get(Ref("P1"), flow, 0).number, 12.5f);
    EXPECT_EQ(model().Get(Ref("P1"), head, 0).status, cindrel::kStatusLibrary);
    const cindrel::Tables t = model().tables();
    const int sym = model().SymbolOfReference(Ref("P1"));
    // The link hangs on the component's symbol, not on its reference, so it is reached in steps:
    // reference, symbol, link, and then the entry name.
    ASSERT_GT(t.symbol(sym).link, 0);
    // The name field has a fixed width, so only the ten characters of the entry's name are
    // compared.
    EXPECT_EQ(std::string(t.link(t.symbol(sym).link).name, 10), "Large Pump");
    // A line that does not read: not loaded.
    EXPECT_EQ(CindrelLoadLibraryEntry(Ref("P3"), 3), 0);
    // Another library in between, then the first again.
    ASSERT_GE(LoadVetraLibraryInfo("Other.lib", &lib, Dir().c_str()), 0);
    // If this call did not copy the file in again, entry 1 would still be Other Pump and P2 would
    // get a HEAD of 5 instead of 20.
    ASSERT_GE(LoadVetraLibraryInfo("Pumps.lib", &lib, Dir().c_str()), 0);
    ASSERT_EQ(CindrelLoadLibraryEntry(Ref("P2"), 1), 1);
    EXPECT_FLOAT_EQ(model().Get(Ref("P2"), head, 0).number, 20.0f);
}

// Every entry of the shipped main library reads into a component of its
// command without an error, with the values its keyword lines give.
TEST_F(Services, LibrariesStandardEntriesReadBack) {
    extora::ResetLibraryCopy();
    CVetraLibrary* lib = nullptr;
    ASSERT_GE(LoadVetraLibraryInfo((wtest::BinDir() + "/Standard.lib").c_str(), &lib, ""), 0);
    ASSERT_NE(lib, nullptr);
    // Keeps the loop below from passing on a library that loaded with few entries or none.
    ASSERT_GE(lib->m_entries.GetSize(), 10);
    for (int i = 0; i < lib->m_entries.GetSize(); ++i) {
        const CVetraLibEntry& e = lib->m_entries.GetAt(i);
        SCOPED_TRACE(e.m_name);
        ASSERT_GT(e.m_command, 0);
        // The command name is a field of 16 characters padded with blanks; the blanks are cut off
        // because the name goes to the builder and to the keyword lookup.
        std::string command(model().tables().command(e.m_command).name, 16);
        command.erase(command.find_last_not_of(' ') + 1);
        const std::string name = "Entry " + std::to_string(i);
        b().Add(command, name);
        const int ref = Ref(name.c_str());
        // i counts from 0 and the entry numbers from 1.
        ASSERT_EQ(CindrelLoadLibraryEntry(ref, i + 1), 1);
        for (const std::string& line : e.m_body) {
            const auto eq = line.find('=');
            // Lines without an equals sign give no keyword a value of their own, so there is
            // nothing to compare.
            if (eq == std::string::npos) continue;
            std::string keyword = line.substr(0, eq), value = line.substr(eq + 1);
            keyword.erase(0, keyword.find_first_not_of(' '));
            keyword.erase(keyword.find_last_not_of(' ') + 1);
            const int k = Kw(command.c_str(), keyword.c_str());
            ASSERT_GT(k, 0) << keyword;
            // The numbers of the line, one per element.
            std::vector<float> numbers;
            for (std::size_t at = 0; at < value.size();) {
                char* end = nullptr;
                const float v = std::strtof(value.c_str() + at, &end);
                // strtof leaves end at the start when no number begins here, so the scan moves on
                // by one character. A value such as (1.5, 2) steps over the bracket and the comma
                // and gives 1.5 and 2.
                if (end == value.c_str() + at) {
                    ++at;
                    continue;
                }
                numbers.push_back(v);
                at = static_cast<std::size_t>(end - value.c_str());
            }
            // A value without numbers is a word or a name. Its text is not compared, only that it
            // was stored with the library's status.
            if (numbers.empty()) {
                EXPECT_EQ(model().Get(ref, k, 0).status, cindrel::kStatusLibrary) << keyword;
                continue;
            }
            // The position of a number on the line is its element, so the first is compared with
            // element 0.
            for (std::size_t n = 0; n < numbers.size(); ++n) {
                const cindrel::Value got = model().Get(ref, k, static_cast<int>(n));
                EXPECT_FLOAT_EQ(got.number, numbers[n]) << keyword << " element " << n;
                EXPECT_EQ(got.status, cindrel::kStatusLibrary) << keyword;
            }
        }
    }
}

TEST_F(Services, OwnComponentInSymbolLists) {
    b().Add("PUMP", "P1");
    b().Add("PUMP", "P2");
    const int pump = Cmd("PUMP");
    const int pumpType = model().tables().command(pump).symbolType;
    const int loopPump = Kw("CIRCULATION-LOOP", "LOOP-PUMP");
    CVetraSymTypeArray list;
    // P1 is the component the list is made for and is left out, so that it is not offered to
    // itself. The ninth argument set to 1 puts it back in the next call.
    EXPECT_EQ(VetraLoadSymbolList(&list, pumpType, 1, loopPump, pump, Ref("P1"), 0, 0, 0, 0), 1);
    EXPECT_EQ(list[0].m_text, "P2");
    EXPECT_EQ(VetraLoadSymbolList(&list, pumpType, 1, loopPump, pump, Ref("P1"), 0, 0, 1, 0), 2);
    // The list by command has no such exclusion here: P1 is named as the component and still comes
    // first.
    EXPECT_EQ(VetraLoadCommandSymbolList(&list, pump, 1, loopPump, 0, pump, Ref("P1"), 0), 2);
    EXPECT_EQ(list[0].m_text, "P1");
    EXPECT_EQ(VetraLoadCommandSymbolList(&list, Cmd("TITLE"), 1, 0, 0, 0, 0, 0), 0);
    // A null list is answered with 0 and not written to.
    EXPECT_EQ(VetraLoadSymbolList(nullptr, pumpType, 1, loopPump, pump, 0, 0, 0, 0, 0), 0);
}

}  // namespace
