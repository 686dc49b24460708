// Measure runs over the real building-database definition and rule
// processor: creation kept, cancelled, without a type, with a failing
// "EEMWizard" list; deletion asking by name, re-pointing the runs built on
// the deleted one, its .lcr file removed or reported.
#include "lcc/measure_runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lcc/lcc_spread.h"
#include "lcc/program_lcc.h"
#include "lcc_fixture.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"

namespace {

namespace fs = std::filesystem;

// Runs the creation and deletion of measure runs against the real database and rule processor,
// with the dialogs replaced by callbacks. The fixture loads the database definition, then the
// rules, and creates the main wizard object before each test. Tests set the callbacks in the
// shared MeasureServices object and the reply for message boxes, call CreateEEMRun or
// DeleteEEMRun, and then check the object count, the properties and the texts shown. Measures are
// addressed by position, so a deletion moves the later ones down.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// The tests' host with the real database (the .lcr names read measure names).
struct DbHost : lcc_test::FakeHost {
    // Used in place of the inherited db, so the host sees the measures that the tests create
    // through the ZIV_ calls.
    lcc::OrlimoLccDatabase real;
    lcc::LccDatabase& Database() override { return real; }
};

class MeasureRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any lookup by name, since the component and property IDs belong to the
        // loaded definition. Tests count measures from zero, so they rely on this call leaving
        // none from an earlier test.
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1) << ZIV_GetLastError();
        ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
        type = ZIV_GetDBComponentID("Measure");
        ASSERT_GT(type, 0);
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Main"), nullptr);
        // The handler captures this fixture, so TearDown must put the old one back before the
        // fixture is gone. It reads answer at each call, which lets a test change its reply
        // between two deletions.
        old = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer;
        });
        // Drops the callbacks of the previous test, whose lambdas refer to local variables that no
        // longer exist.
        lcc::MeasureServices() = {};
        host.documentPath = folder / "office.zq2";
    }
    void TearDown() override { platform::SetMessageBoxHandler(old); }
    int Count() { return ZIV_GetNumObjects(type); }
    static void SetText(const char* property, int object, const std::string& v, int status = 7) {
        ZIV_SetBDData(ZIV_GetDatabaseID(property), 3, v.c_str(), 0, object, status);
    }
    static std::string Text(const char* property, int object) {
        std::string v;
        // Despite its name this call reads: it fills v with the property's text.
        ZIV_SetDataString(ZIV_GetDatabaseID(property), v, 1, 0, -1, object);
        return v;
    }
    // A new object goes to the end, so its index is the count less one. The object's own name and
    // the Measure:Name property are separate, and both are set. The index holds only until an
    // earlier measure is deleted.
    int Make(const std::string& name) {
        ZIV_CreateObject(type, name.c_str());
        const int i = Count() - 1;
        SetText("Measure:Name", i, name);
        return i;
    }

    int type = 0;
    int answer = platform::IDYES;
    std::vector<std::string> boxes;
    platform::MessageBoxHandler old;
    lcc_test::TempFolder folder;
    DbHost host;
};

TEST_F(MeasureRuns, CreationKeptCancelledOrWithoutAType) {
    struct Case {
        int dialogAnswer;
        std::string typeAbbrev;
        bool kept;
    } cases[] = {{platform::IDOK, "Lgt", true}, {platform::IDCANCEL, "Lgt", false}, {platform::IDOK, "", false}};
    int dialogs = 0;
    for (const Case& c : cases) {
        const int before = Count();
        lcc::MeasureServices().runCreationDialog = [&](int index) {
            ++dialogs;
            // The new measure already exists when the dialog opens, at the index that was the
            // count before.
            EXPECT_EQ(index, before);
            if (!c.typeAbbrev.empty()) SetText("Measure:TypeAbbrev", index, c.typeAbbrev);
            return c.dialogAnswer;
        };
        EXPECT_EQ(lcc::CreateEEMRun(), c.kept);
        EXPECT_EQ(Count(), before + (c.kept ? 1 : 0));
        // A kept measure takes its name from the type abbreviation set in the dialog.
        if (c.kept) EXPECT_EQ(Text("Measure:Name", before), "Lgt");
    }
    EXPECT_EQ(dialogs, 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MeasureRuns, AFailingEEMWizardListDeletesTheNewMeasure) {
    const std::string rules = folder / "NoEEM.rul";
    // These rules replace the ones loaded in SetUp and lack an "EEMWizard" list, so evaluating it
    // fails. The temporary stream closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(rules) << "RuleList \"Other\"\n   MainWiz:AnalysisYear = 2009\nEndList\n";
    ASSERT_EQ(RuleProcRead(rules.c_str(), 1), 1) << RuleProcGetLastError();
    bool asked = false;
    lcc::MeasureServices().runCreationDialog = [&](int) {
        asked = true;
        return static_cast<int>(platform::IDOK);
    };
    EXPECT_FALSE(lcc::CreateEEMRun());
    // The list is evaluated before the dialog, so a failure there means the user is not asked.
    EXPECT_FALSE(asked);
    EXPECT_EQ(Count(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error evaluating EEMWizard rulelist.");
}

TEST_F(MeasureRuns, DeletingRepointsTheRunsBuiltOnIt) {
    const int a = Make("A"), b = Make("B"), c = Make("C");
    // Builds the chain A, B, C, in which B operates on A and C on B, by storing the name of the
    // run below.
    ZIV_SetBDData(ZIV_GetDatabaseID("Measure:OperateOn"), 4, "A", 0, b, 7);
    ZIV_SetBDData(ZIV_GetDatabaseID("Measure:OperateOn"), 4, "B", 0, c, 7);
    int posts = 0;
    lcc::MeasureServices().evalPostWizardRulelists = [&](bool skip) {
        EXPECT_TRUE(skip);
        ++posts;
        return true;
    };
    // No keeps it.
    answer = platform::IDNO;
    // Declining still returns true. False is kept for the case where there is no measure to
    // delete.
    EXPECT_TRUE(lcc::DeleteEEMRun(b, host));
    EXPECT_EQ(Count(), 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Are you sure you wish to delete EEM run 'B'?");
    // Yes deletes B; C now builds on A.
    answer = platform::IDYES;
    EXPECT_TRUE(lcc::DeleteEEMRun(b, host));
    EXPECT_EQ(Count(), 2);
    // With B gone, C has moved from index 2 to 1 and has taken over B's own base.
    EXPECT_EQ(Text("Measure:OperateOn", 1), "A");
    // Counts one call for two requests: the declined deletion did not run the lists.
    EXPECT_EQ(posts, 1);
    // Deleting A leaves C on nothing.
    EXPECT_TRUE(lcc::DeleteEEMRun(a, host));
    EXPECT_EQ(Text("Measure:OperateOn", 0), "");
    // No such measure.
    EXPECT_FALSE(lcc::DeleteEEMRun(5, host));
}

TEST_F(MeasureRuns, AnEmptyNameDeletesWithoutAsking) {
    // Sets the object's name but not Measure:Name, and it is the empty property that suppresses
    // the question.
    ZIV_CreateObject(type, "Unnamed");
    EXPECT_TRUE(lcc::DeleteEEMRun(0, host));
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(boxes.empty());
}

// -1 is the current measure run; with none current nothing is deleted.
TEST_F(MeasureRuns, MinusOneDeletesTheCurrentRun) {
    ZIV_CreateObject(type, "First");
    ZIV_CreateObject(type, "Second");
    ZIV_CreateObject(type, "Third");
    ASSERT_TRUE(ZIV_SetActiveObjectIndex(type, 1));
    EXPECT_TRUE(lcc::DeleteEEMRun(-1, host));
    ASSERT_EQ(Count(), 2);
    int error = 0;
    // Checks which runs are left, since the count alone would not show that the middle one was
    // removed.
    EXPECT_STREQ(ZIV_GetObject(type, &error, 0), "First");
    EXPECT_STREQ(ZIV_GetObject(type, &error, 1), "Third");
    ZIV_SetActiveObjectIndex(type, -1);
    // The last check applies only if the database accepts -1 as "no current run".
    if (ZIV_GetActiveObjectIndex(type) < 0) {
        EXPECT_FALSE(lcc::DeleteEEMRun(-1, host));
        EXPECT_EQ(Count(), 2);
    }
}

TEST_F(MeasureRuns, TheResultsFileGoesWithTheRunOrIsReported) {
    int one = 1;
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:HaveEEMLCCData"), 0, &one, 0, 0, 7);
    Make("Glazing");
    Make("Lights");
    // The names must match those built from the document name and Measure:Name, or the deletion
    // would look for other files.
    const std::string glazing = folder / "office - Glazing.lcr";
    const std::string lights = folder / "office - Lights.lcr";
    std::ofstream(glazing) << "x";
    // A results "file" that cannot be deleted: a folder holding a file.
    fs::create_directories(lights);
    std::ofstream(lights + "/keep") << "x";
    // Cleared first, so that true afterwards can only come from this deletion.
    lcc::LCCDataChanged = false;
    EXPECT_TRUE(lcc::DeleteEEMRun(0, host));
    EXPECT_FALSE(fs::exists(glazing));
    EXPECT_TRUE(lcc::LCCDataChanged);
    ASSERT_EQ(boxes.size(), 1u);  // the question only
    boxes.clear();
    // Index 0 again, because Lights moved down when Glazing was deleted.
    EXPECT_TRUE(lcc::DeleteEEMRun(0, host));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Error deleting LCC results file:\n   " + lights + "\n");
    EXPECT_EQ(Count(), 0);  // deleted all the same
}

}  // namespace
