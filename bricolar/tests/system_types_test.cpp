// System-type words and groups, keyword applicability, unique texts and the
// HVAC system record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bricolar/hourly_profiles.h"
#include "bricolar/operating_hours.h"
#include "bricolar/system_types.h"
#include "cindrel/model.h"
#include "keyloom/keyloom.h"
#include "test_support.h"
#include "vetradict.h"

namespace {

using namespace bricolar;

// Both the helper below and the EnsureDataModel test load this path, so the compiled dictionary
// has to be in the test binary folder before the tests run.
std::string KeywordFile() { return btest::BinDir() + "/VetraKey.bin"; }

// The shipped dictionary as the current data model (and keyloom's tables).
void InstallShippedModel() {
    // A failed ASSERT returns from this helper only, not from the test that called it, so the
    // caller goes on with whatever model was current before.
    std::string error;
    auto model = cindrel::Model::Create(KeywordFile(), &error);
    ASSERT_TRUE(model) << error;
    // The model is handed over to a process-wide slot, so it outlives this function and stays
    // current for later tests until another InstallModel call.
    cindrel::InstallModel(std::move(model));
}

TEST(SystemTypes, WordsAndGroupsOfEveryNumber) {
    InstallShippedModel();
    // Indexed directly by system number: the nullptr in slot 0 keeps words[n] aligned, and the
    // last entry is number 32. The loop below also tries 33, but takes the nullptr branch before
    // it could read past the table.
    const char* const words[33] = {nullptr, "SUM",     "SZRH",    "MZS",     "DDS",    "SZCI",    "UVT",
                                   "UHT",   "FPH",     "FC",      "*SYS-10", "IU",     "*SYS-12", "VAVS",
                                   "RHFS",  "HP",      "HVSYS",   "RESYS",   "CBVAV",  "PSZ",     "PMZS",
                                   "PVAVS", "PTAC",    "PIU",     "FNSYS1",  "PTGSD",  "EVAP-COOL", "RESVVT",
                                   "PVVT",  "RESYS2",  "*SYS-30", "*SYS-31", "*SYS-32"};
    // The lookup turns the command and keyword names into a symbol type number, which
    // GetVetraSymbolIndex needs to search the TYPE words. Without a positive number the checks in
    // the loop would mean nothing, hence the ASSERTs.
    VetraInfo info{};
    info.commandName = "SYSTEM";
    info.keywordName = "TYPE";
    ASSERT_EQ(GetVetraInfo(&info, 1), 1);
    ASSERT_GT(info.symbolType, 0);
    for (int n = 0; n <= 33; ++n) {
        const char* word = SystemTypeWord(n);
        if (n == 0 || n == 33) {
            EXPECT_EQ(word, nullptr) << n;
        } else {
            ASSERT_NE(word, nullptr) << n;
            EXPECT_STREQ(word, words[n]) << n;
            // Every word is a TYPE symbol of the compiled dictionary.
            EXPECT_GT(GetVetraSymbolIndex(info.symbolType, word), 0) << word;
        }
        // Numbers 15 and 22 belong to both groups, so the two are not exclusive. The four
        // predicates are also asked about 0 and 33, and must answer false there.
        const bool packaged = n == 15 || n == 19 || n == 20 || n == 21 || n == 22 || n == 28;
        const bool inZone = n == 6 || n == 7 || n == 9 || n == 11 || n == 15 || n == 22;
        EXPECT_EQ(IsPackagedSystemType(n), packaged) << n;
        EXPECT_EQ(IsHeatPumpSystemType(n), n == 15) << n;
        EXPECT_EQ(IsPVVTSystemType(n), n == 28) << n;
        EXPECT_EQ(IsInZoneUnitSystemType(n), inZone) << n;
    }
    EXPECT_STREQ(SystemTypeWord(10), "*SYS-10");
}

TEST(SystemTypes, KeywordApplicabilityOnTheShippedDictionary) {
    InstallShippedModel();
    // An unknown command, an unknown keyword and a null command all give false: a keyword counts
    // as inapplicable only when the dictionary says so.
    EXPECT_FALSE(IsKeywordInapplicable("NO-SUCH-COMMAND", "TYPE", 1));
    EXPECT_FALSE(IsKeywordInapplicable("SYSTEM", "NO-SUCH-KEYWORD", 1));
    EXPECT_FALSE(IsKeywordInapplicable(nullptr, "TYPE", 1));
    // A keyword with an ordinary default applies.
    EXPECT_FALSE(IsKeywordInapplicable("SYSTEM", "SIZING-RATIO", 19));
    // FURNACE-AUX applies with the shipped dictionary; the next test changes this one keyword and
    // expects the opposite answer.
    EXPECT_FALSE(IsKeywordInapplicable("SYSTEM", "FURNACE-AUX", 19));
}

// A SYSTEM keyword whose default is the "not in use" value: the shipped
// sources with FURNACE-AUX given that default, compiled here.
TEST(SystemTypes, AKeywordWhoseDefaultIsNotInUseDoesNotApply) {
    vetradict::Compiler compiler;
    const std::string folder = btest::SourceDir() + "/data/vetra";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".vtd") files.push_back(entry.path().string());
    // The directory iterator gives no fixed order, so sorting makes the compiler receive the
    // sources in the same order on each run.
    std::sort(files.begin(), files.end());
    bool edited = false;
    for (const std::string& file : files) {
        std::string text = btest::ReadFile(file);
        // The match is on the exact source text. If that declaration is reworded, nothing is
        // replaced and the ASSERT on edited stops the test before it compiles an unchanged
        // dictionary.
        const std::string from = "keyword FURNACE-AUX type=5 units=4 min=0";
        const size_t at = text.find(from);
        if (at != std::string::npos) {
            // The replacement also drops min=0, since -100000 lies below that minimum.
            text.replace(at, from.size(), "keyword FURNACE-AUX type=5 units=4 default=-100000");
            edited = true;
        }
        compiler.AddText(file, text);
    }
    ASSERT_TRUE(edited);
    const std::vector<std::uint8_t> bytes = compiler.Build();
    // A separate folder keeps the altered dictionary from overwriting the shipped file of the same
    // name.
    const std::string path = btest::FreshDir("inapplicable") + "/VetraKey.bin";
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before Model::Create opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    std::string error;
    auto model = cindrel::Model::Create(path, &error);
    ASSERT_TRUE(model) << error;
    cindrel::InstallModel(std::move(model));
    EXPECT_TRUE(IsKeywordInapplicable("SYSTEM", "FURNACE-AUX", 1));
    // The control: a keyword whose declaration was not edited still applies under the altered
    // dictionary.
    EXPECT_FALSE(IsKeywordInapplicable("SYSTEM", "SIZING-RATIO", 1));
    // Puts the shipped model back for later tests, and shows that the answer follows the current
    // model and is not remembered from the call above.
    InstallShippedModel();
    EXPECT_FALSE(IsKeywordInapplicable("SYSTEM", "FURNACE-AUX", 1));
}

TEST(SystemTypes, EnsureDataModelInstallsOneOnlyWhenNoneIsThere) {
    // Earlier tests may have left a model installed, and with one present EnsureDataModel would
    // succeed without loading anything.
    cindrel::InstallModel(nullptr);
    ASSERT_EQ(cindrel::CurrentModel(), nullptr);
    std::string error;
    EXPECT_FALSE(EnsureDataModel(btest::BinDir() + "/no-such-key-file.bin", &error));
    EXPECT_NE(error.find("no-such-key-file.bin"), std::string::npos) << error;
    ASSERT_TRUE(EnsureDataModel(KeywordFile(), &error)) << error;
    cindrel::Model* first = cindrel::CurrentModel();
    ASSERT_NE(first, nullptr);
    // The text is no usable path, so success here means it was not loaded; the unchanged pointer
    // confirms that the existing model was kept.
    EXPECT_TRUE(EnsureDataModel("ignored when a model exists", &error));
    EXPECT_EQ(cindrel::CurrentModel(), first);
}

TEST(SystemTypes, AddUniqueTextComparesExactly) {
    StringList list = {"a"};
    // Case and trailing blanks count as differences, new texts go to the end, and a duplicate
    // returns false and leaves the list as it was. A null list also returns false.
    EXPECT_TRUE(AddUniqueText(&list, "A"));
    EXPECT_FALSE(AddUniqueText(&list, "a"));
    EXPECT_FALSE(AddUniqueText(&list, "A"));
    EXPECT_TRUE(AddUniqueText(&list, "a "));
    EXPECT_EQ(list, (StringList{"a", "A", "a "}));
    EXPECT_FALSE(AddUniqueText(nullptr, "x"));
}

TEST(SystemTypes, AResetRecordHoldsEveryDefault) {
    CWizHVACSystem record;
    // The record creates both schedule objects itself; the checks at the end dereference them
    // after Reset.
    ASSERT_NE(record.m_fanSchedules, nullptr);
    ASSERT_NE(record.m_infiltrationSchedules, nullptr);
    // Everything changed, then reset.
    record.m_objectIndex = 3;
    // Each value assigned here differs from its default, so a field that Reset forgets shows up
    // below. A new field needs a line in both halves of this test.
    record.m_subSystem = 1;
    record.m_name = "Sys";
    record.m_elecMeter = record.m_fuelMeter = "M";
    record.m_systemType = 19;
    record.m_systemsPer = 2;
    record.m_zoneGroups = {1, 2};
    record.m_shells = {0};
    // Each floor type has its own vectors, so Reset has to empty every slot and not just the
    // first.
    for (int i = 0; i < CWizHVACSystem::kFloorTypes; ++i) {
        record.m_floorFraction[i] = {0.5f};
        record.m_floorDHWSpaceHeat[i] = {0.1f};
        record.m_largestZone[i] = {2};
    }
    record.m_ventilationMethod = 2;
    record.m_zoneFanPowerInput = 0.3f;
    record.m_ventilationAdjustment = 0.2f;
    record.m_outsideAirMultiplier = 2;
    record.m_coolSource = record.m_heatSource = 1;
    record.m_ductLossKnown = 1;
    // Zero is a real change here, because these three go back to -1.
    record.m_ductLossShell = record.m_ductLossFloorType = record.m_ductLossZone = 0;
    record.m_ductDeltaT = record.m_ductAirLoss = record.m_ductAirLossOA = 5;
    record.m_supplyDuctUA = record.m_returnDuctUA = 5;
    record.m_chwSecondaryLoop = record.m_hwSecondaryLoop = 1;
    record.m_packagedAbbreviation = "P";
    record.m_createCoolTempSchedule = record.m_createHeatTempSchedule = 1;
    record.m_libraryHeatPumpValid = record.m_libraryCopySizes = 1;
    record.m_libraryName = record.m_libraryItem = "L";
    record.Reset();
    EXPECT_EQ(record.m_objectIndex, -1);
    EXPECT_EQ(record.m_subSystem, -1);
    EXPECT_TRUE(record.m_name.empty() && record.m_elecMeter.empty() && record.m_fuelMeter.empty());
    EXPECT_EQ(record.m_systemType, -1);
    EXPECT_EQ(record.m_systemsPer, -1);
    EXPECT_TRUE(record.m_zoneGroups.empty() && record.m_shells.empty());
    for (int i = 0; i < CWizHVACSystem::kFloorTypes; ++i)
        EXPECT_TRUE(record.m_floorFraction[i].empty() && record.m_floorDHWSpaceHeat[i].empty() &&
                    record.m_largestZone[i].empty());
    EXPECT_EQ(record.m_ventilationMethod, 0);
    EXPECT_EQ(record.m_zoneFanPowerInput, 0.0f);
    EXPECT_EQ(record.m_ventilationAdjustment, 0.0f);
    // The multiplier returns to 1, which leaves a product unchanged, whereas the ventilation
    // adjustment above returns to 0.
    EXPECT_EQ(record.m_outsideAirMultiplier, 1.0f);
    EXPECT_EQ(record.m_coolSource, 0);
    EXPECT_EQ(record.m_heatSource, 0);
    EXPECT_EQ(record.m_ductLossKnown, 0);
    EXPECT_EQ(record.m_ductLossShell, -1);
    EXPECT_EQ(record.m_ductLossFloorType, -1);
    EXPECT_EQ(record.m_ductLossZone, -1);
    // Exact comparison is fine, as -1 has an exact float representation.
    for (float v : {record.m_ductDeltaT, record.m_ductAirLoss, record.m_ductAirLossOA, record.m_supplyDuctUA,
                    record.m_returnDuctUA})
        EXPECT_EQ(v, -1.0f);
    EXPECT_EQ(record.m_chwSecondaryLoop, 0);
    EXPECT_EQ(record.m_hwSecondaryLoop, 0);
    EXPECT_TRUE(record.m_packagedAbbreviation.empty());
    EXPECT_EQ(record.m_createCoolTempSchedule, 0);
    EXPECT_EQ(record.m_createHeatTempSchedule, 0);
    EXPECT_EQ(record.m_libraryHeatPumpValid, 0);
    EXPECT_EQ(record.m_libraryCopySizes, 0);
    EXPECT_TRUE(record.m_libraryName.empty() && record.m_libraryItem.empty());
    // The generated-schedule objects stay, empty.
    EXPECT_EQ(record.m_fanSchedules->PeriodCount(), 0);
    EXPECT_EQ(record.m_infiltrationSchedules->PeriodCount(), 0);
    EXPECT_FALSE(record.m_generatedWritten);
    EXPECT_EQ(record.GeneratedFanScheduleName(), "");
}

}  // namespace
