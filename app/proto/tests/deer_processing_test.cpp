// The measure analysis procedure: the name rules as tables, and its ways in
// and out over the measure-analysis building database and rule lists, the
// windows answered by the test.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "proto/deer_processing.h"
#include "quorvel/quorvel.h"
#include "tesmar/tesmar.h"

namespace {

namespace fs = std::filesystem;

// A drive letter counts as a full path only with a backslash after the colon, so "C:x.csv" is
// placed in the folder while "C:\x.csv" is kept. An empty name stays empty rather than becoming
// the bare folder.
TEST(DeerNames, BatchFileNamesAsGivenOrInTheProcessingFolder) {
    const struct {
        const char* name;
        const char* taken;
    } cases[] = {
        {"x.csv", "/p/x.csv"},
        {"C:\\x.csv", "C:\\x.csv"},
        {"\\\\server\\x.csv", "\\\\server\\x.csv"},
        {"C:x.csv", "/p/C:x.csv"},
        {"sub\\x.csv", "/p/sub\\x.csv"},
        {"/abs/x.csv", "/abs/x.csv"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(proto::ResolveBatchFileName(c.name, "/p/"), c.taken) << c.name;
}

TEST(DeerNames, OutputFilesAndDebugSettings) {
    // With both flags true the log and results take the batch file's name without its extension,
    // but the hourly file keeps the default name. When the second flag is false, as for none.csv,
    // the log falls back to the default as well.
    proto::DeerOutputFiles f = proto::DeerOutputNames(true, "/p/four.csv", true, "/p/");
    EXPECT_EQ(f.log, "/p/four - Log.txt");
    EXPECT_EQ(f.results, "/p/four - Results.csv");
    EXPECT_EQ(f.hourly, "/p/DEER Processing - Hourly.csv");
    f = proto::DeerOutputNames(true, "/p/none.csv", false, "/p/");
    EXPECT_EQ(f.log, "/p/DEER Processing Log.txt");
    f = proto::DeerOutputNames(false, "", false, "/p/");
    EXPECT_EQ(f.results, "/p/DEER Processing.csv");
    const struct {
        int id;
        bool set;
        int option, flag, storage;
    } cases[] = {{0, false, 0, 0, 0}, {3, false, 0, 1, 6}, {3, true, 2, 1, 2}, {0, true, 4, 0, 4}};
    for (const auto& c : cases) {
        const proto::DeerDebugSettings d = proto::ReadDeerDebugSettings(c.id, c.set, c.option);
        EXPECT_EQ(d.debugId, c.id);
        EXPECT_EQ(d.debugFlag, c.flag) << c.id;
        EXPECT_EQ(d.storageOption, c.storage) << c.id << c.set;
    }
}

// Without a result the names are left out and only the plain question remains. With a result, the
// last text "abcd" drops both itself and the code baseline line, while "above" brings in both.
TEST(DeerNames, ClosingQuestions) {
    EXPECT_EQ(proto::DeerClosingQuestion("B", "", "M", "", ""), "Perform more DEER Measure Analysis?");
    EXPECT_EQ(proto::DeerClosingQuestion("B", "C", "M", "R", "abcd"),
              "Baseline:  B\nMeasure:  M\n\nDEER Measure Analysis Result:\n   R\n\nPerform more DEER Measure Analysis?");
    EXPECT_EQ(proto::DeerClosingQuestion("B", "C", "M", "R", "above"),
              "Baseline:  B\nCode Baseline:  C\nMeasure:  M\n\nDEER Measure Analysis Result:\n   R\n   above\n\n"
              "Perform more DEER Measure Analysis?");
}

// Runs the procedure over the real building database and rule lists, with scripted windows in
// place of the user. A test queues one function per selection dialog and one expected text and
// answer per message box, in the order they should appear; the counters then show which services
// were called. TearDown requires both queues to be used up.
class DeerProcedure : public testing::Test {
protected:
    void SetUp() override {
        const std::string bin = PROTO_BIN_DIR;
        // Opens the program's own database first, so that tests can tell whether the procedure has
        // replaced it with the one in orlimoFile.
        ASSERT_EQ(ZIV_InitOrlimo((bin + "/Orlimo.bin").c_str()), 1);
        ASSERT_EQ(InitQuorvelDLL(), 1);
        // The process identifier keeps simultaneous runs apart, and removing the folder first
        // clears leftovers from an earlier process with the same number.
        root = fs::temp_directory_path() / ("deer_proc_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Processing");
        s.title = "T";
        s.orlimoFile = bin + "/DEER/Ruleset/DEER Orlimo.bin";
        s.userDefaultsFile = bin + "/DEER/Ruleset/DEER UserDefaults.txt";
        s.prototypeFolder = bin + "/DEER/Prototypes/";
        // The closing slash is needed because file names are appended directly.
        s.processingFolder = (root / "Processing").string() + "/";
        // The folder is captured by value, since this local is gone by the time the procedure
        // calls the function.
        s.loadRuleset = [bin, this] {
            ++rulesetLoads;
            return RuleProcRead((bin + "/DEER/Ruleset/DEER Rules.bin").c_str(), 1) == 1;
        };
        s.selectionDialog = [this]() -> int {
            ++dialogs;
            EXPECT_FALSE(script.empty()) << "an unscripted selection dialog";
            // Cancelling after the failure lets the procedure carry on to its closing question
            // instead of opening dialogs forever.
            if (script.empty()) return platform::IDCANCEL;
            auto step = script.front();
            script.pop_front();
            return step();
        };
        s.box = [this](const std::string& text, unsigned) -> int {
            EXPECT_FALSE(boxes.empty()) << "an unexpected box: " << text;
            // Answering No to an unexpected box keeps a failed test from repeating the procedure
            // endlessly.
            if (boxes.empty()) return platform::IDNO;
            auto b = boxes.front();
            boxes.pop_front();
            EXPECT_EQ(text, b.first);
            return b.second;
        };
        s.makeEngineSupport = [this] {
            ++engines;
            // Ownership passes to the procedure, which hands the object back through
            // freeEngineSupport for deletion.
            return new CKelvoBaseClass;
        };
        s.freeEngineSupport = [](CKelvoBaseClass* k) { delete k; };
        s.closeProgram = [this] { ++closed; };
    }
    void TearDown() override {
        // An entry left in either queue means a box or dialog the test expected never appeared.
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(script.empty());
        ZIV_CloseOrlimo();
        fs::remove_all(root);
    }
    static void SetText(const char* name, const std::string& v) {
        // Data type 3 goes with a text pointer; the integer flags set elsewhere in these tests use
        // type 0 with the address of an int.
        ZIV_SetBDData(ZIV_GetDatabaseID(name), 3, v.c_str(), 0, -1);
    }
    proto::DeerServices s;
    fs::path root;
    int rulesetLoads = 0, dialogs = 0, closed = 0, engines = 0;
    std::deque<std::function<int()>> script;
    std::deque<std::pair<std::string, int>> boxes;
};

// Each step clears the previous obstacle and meets the next: the save prompt, the prototype
// folder, then the processing folder. All three must return false before the ruleset is loaded or
// the program closed.
TEST_F(DeerProcedure, CancelledSavePromptOrMissingFoldersReturnToTheProgram) {
    s.saveModified = [] { return false; };
    EXPECT_FALSE(proto::PerformDEERProcessing(s));
    s.saveModified = [] { return true; };
    // This folder is never created under the root, so the check must fail on it.
    s.prototypeFolder = (root / "none/").string();
    boxes.push_back({"The measure analysis's prototype folder was not found:\n   " + s.prototypeFolder, platform::IDOK});
    EXPECT_FALSE(proto::PerformDEERProcessing(s));
    s.prototypeFolder = std::string(PROTO_BIN_DIR) + "/DEER/Prototypes/";
    s.processingFolder = (root / "gone/").string();
    boxes.push_back({"The measure analysis's processing folder was not found:\n   " + s.processingFolder, platform::IDOK});
    EXPECT_FALSE(proto::PerformDEERProcessing(s));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(rulesetLoads, 0);
    // The project's building database is still the program's.
    EXPECT_GT(ZIV_GetDBComponentID("ShellWiz"), 0);
    // This property exists in the program's database but not in the measure-analysis one, so
    // finding it proves that no replacement took place.
    EXPECT_GT(ZIV_GetDatabaseID("MainWiz:SWG_Latitude"), 0);
}

TEST_F(DeerProcedure, YesRepeatsWithoutReadingTheDatabaseAgainAndNoCloses) {
    // Pass 1: the selection lacks a vintage: the rule list's message; pass 2
    // cancelled. Each pass asks the plain question.
    script.push_back([]() -> int {
        // The measure-analysis database replaced the program's.
        EXPECT_LE(ZIV_GetDatabaseID("MainWiz:SWG_Latitude"), 0);
        SetText("DEERProto:Region", "Chicago");
        SetText("DEERProto:BldgType", "Office");
        // Evaluated within the dialog step, so that the rule list's message about the missing
        // vintage is in place when the procedure looks for it after OK.
        RuleProcEvalList("DEER_ProtoSelectionInput", 0, 0, -1, nullptr, nullptr);
        return platform::IDOK;
    });
    boxes.push_back({"Select a building type and a vintage.", platform::IDOK});
    boxes.push_back({"Perform more DEER Measure Analysis?\n(choosing 'No' will exit T)", platform::IDYES});
    script.push_back([]() -> int { return platform::IDCANCEL; });
    boxes.push_back({"Perform more DEER Measure Analysis?\n(choosing 'No' will exit T)", platform::IDNO});
    EXPECT_TRUE(proto::PerformDEERProcessing(s));
    // Two dialogs but one load: the second pass reuses the database. No engine support is created,
    // as neither pass has a complete selection.
    EXPECT_EQ(rulesetLoads, 1);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(engines, 0);
}

// The first pass sets the batch flag without a file name. The second sets only the name and relies
// on the flag still being in the database, which the repeat does not load again.
TEST_F(DeerProcedure, BatchFileMissingOrUnnamed) {
    script.push_back([]() -> int {
        int one = 1;
        ZIV_SetBDData(ZIV_GetDatabaseID("DEERProto:BatchProcess"), 0, &one, 0, -1);
        return platform::IDOK;
    });
    boxes.push_back({"No batch processing file specified.", platform::IDOK});
    boxes.push_back({"Perform more DEER Measure Analysis?\n(choosing 'No' will exit T)", platform::IDYES});
    script.push_back([]() -> int {
        SetText("DEERProto:BatchProcessFile", "absent.csv");
        return platform::IDOK;
    });
    // The bare name is looked up in the processing folder, so the message shows the full path.
    boxes.push_back({"Batch processing file not found:\n   " + s.processingFolder + "absent.csv", platform::IDOK});
    boxes.push_back({"Perform more DEER Measure Analysis?\n(choosing 'No' will exit T)", platform::IDNO});
    EXPECT_TRUE(proto::PerformDEERProcessing(s));
    // One per pass: engine support is created even though the batch file is then rejected.
    EXPECT_EQ(engines, 2);
}

// A batch: the report settings decide the prototype batch of the run
// subsystem (both named and present) or the library's own; DEERDebugID 3
// gives DebugID 3, the debug flag and storage option 6; the outputs are
// named after the batch file.
TEST_F(DeerProcedure, BatchGoesToThePrototypeBatchOnlyWithBothReportFiles) {
    const fs::path batch = root / "Processing" / "four.csv";
    // Only a heading row, so the library's own batch has no runs to simulate.
    std::ofstream(batch) << "Region,BldgType,Vintage,Measure,Prototype,WeatherFile\r\n";
    std::ofstream(root / "def.csv") << "x";
    std::ofstream(root / "book.xlsx") << "x";
    s.debugId = 3;
    int prototypeBatches = 0, debugSeen = -1, storageSeen = -1;
    std::string logSeen;
    // Stands in for the run subsystem's batch: it records the log name, debug flag and storage
    // option for checking after the call, and reports success without running anything.
    s.runPrototypeBatch = [&](CKelvoBaseClass&, const std::string& file, const std::string&, const std::string&,
                              const std::string&, const std::string&, const std::string&, const std::string&,
                              const std::string& log, const std::string&, const std::string&, int storage,
                              const std::string&, int debugFlag, int& errors, const std::string& def,
                              const std::string& book) {
        ++prototypeBatches;
        EXPECT_EQ(file, batch.string());
        EXPECT_EQ(def, (root / "def.csv").string());
        EXPECT_EQ(book, (root / "book.xlsx").string());
        logSeen = log;
        debugSeen = debugFlag;
        storageSeen = storage;
        errors = 0;
        return 1;
    };
    const struct {
        std::string definition, workbook;
        int prototypeBatches;
    } cases[] = {
        {(root / "def.csv").string(), (root / "book.xlsx").string(), 1},
        {"", (root / "book.xlsx").string(), 0},
        {(root / "def.csv").string(), (root / "absent.xlsx").string(), 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so that the count compared below belongs to this call alone.
        prototypeBatches = 0;
        s.csvReportDefinition = c.definition;
        s.csvReportWorkbook = c.workbook;
        script.push_back([]() -> int {
            // Starts at a value other than 3, so a read that stores nothing cannot pass the check.
            int debugId = -1;
            ZIV_SetDataInteger(ZIV_GetDatabaseID("DEERProto:DebugID"), &debugId, -1, -1, -1);
            EXPECT_EQ(debugId, 3);
            int one = 1;
            ZIV_SetBDData(ZIV_GetDatabaseID("DEERProto:BatchProcess"), 0, &one, 0, -1);
            SetText("DEERProto:BatchProcessFile", "four.csv");
            return platform::IDOK;
        });
        // The closing question is the only box expected, so an error message from either batch
        // would fail the test.
        boxes.push_back({"Perform more DEER Measure Analysis?\n(choosing 'No' will exit T)", platform::IDNO});
        EXPECT_TRUE(proto::PerformDEERProcessing(s));
        EXPECT_EQ(prototypeBatches, c.prototypeBatches) << c.definition << " " << c.workbook;
        if (c.prototypeBatches) {
            EXPECT_EQ(logSeen, (root / "Processing" / "four - Log.txt").string());
            EXPECT_EQ(debugSeen, 1);
            EXPECT_EQ(storageSeen, 6);
        } else {
            // The library's batch wrote its log beside the batch file.
            EXPECT_TRUE(fs::exists(root / "Processing" / "four - Log.txt"));
            fs::remove(root / "Processing" / "four - Log.txt");
        }
    }
}

}  // namespace
