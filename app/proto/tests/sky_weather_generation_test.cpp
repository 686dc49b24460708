// The weather generator's procedure over the real building database and the
// shipped rule list "SkyCalcWeatherInput", with the dialogs, boxes and the
// generation answered by the test: the ways in and out, the default names,
// the checks of the source and the target, the closing questions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "proto/sky_weather_generation.h"
#include "quorvel/quorvel.h"

namespace {

namespace fs = std::filesystem;

// Runs GenerateSkyCalcWeatherFiles end to end, with callbacks standing in for the user and the
// engine. Each test queues what the user does: the script queue answers the generator dialog, and
// the boxes queue holds each message box's exact text and answer in the order expected. The
// callbacks record what the procedure asked for in counters and lists, which the test checks after
// the call. An unplanned dialog or box fails at once, and a planned one that never came fails in
// TearDown, so both queues must match the procedure's path exactly.
struct Box {
    std::string text;
    int answer;
};

// Every test gets its own fixture: the database is opened in SetUp and closed in TearDown, so no
// value set by one test reaches the next. The callbacks capture this and read the members when
// they are called, so a test may change save, generationErrors or a whole callback between two
// runs.
class SkyProcedure : public testing::Test {
protected:
    void SetUp() override {
        // The database must be open before the component lookups and object creations below. A
        // failed ASSERT leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_EQ(ZIV_InitOrlimo((std::string(PROTO_BIN_DIR) + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        ASSERT_EQ(RuleProcRead((std::string(PROTO_BIN_DIR) + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "P"));
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
        // The process id keeps test processes running side by side out of each other's folders;
        // remove_all clears what an earlier process with the same id left behind.
        root = fs::temp_directory_path() / ("sky_proc_" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* d : {"Processing", "Weather", "Generated"}) fs::create_directories(root / d);
        std::ofstream(root / "proto.bin") << "box";
        std::ofstream(root / "Weather/source.bin") << "year";
        s.title = "T";
        s.prototypeFile = (root / "proto.bin").string();
        // The folders end with a slash because file names are appended to them as plain text, as
        // in s.weatherFolder + "source.bin".
        s.processingFolder = (root / "Processing").string() + "/";
        s.generatedFolder = (root / "Generated").string() + "/";
        s.weatherFolder = (root / "Weather").string() + "/";
        s.saveModified = [this] { return save; };
        s.loadRuleset = [this] { ++inits; return true; };
        s.generatorDialog = [this]() -> int {
            ++dialogs;
            // An empty queue is tested first because front() on an empty deque is undefined.
            // Answering Cancel lets the procedure go on to its closing question instead of
            // hanging.
            if (script.empty()) {
                ADD_FAILURE() << "an unscripted generator dialog";
                return platform::IDCANCEL;
            }
            // The step is copied and taken off the queue before it runs, so it may itself add
            // steps.
            auto step = script.front();
            script.pop_front();
            return step();
        };
        // Records the full path that was looked for. The answer is Cancel, which brings the
        // generator dialog back, so a test using this needs another script step.
        s.weatherMissing = [this](const std::string& source) -> int {
            missing.push_back(source);
            return platform::IDCANCEL;
        };
        s.box = [this](const std::string& text, unsigned) -> int {
            if (boxes.empty()) {
                ADD_FAILURE() << "an unexpected box: " << text;
                // No is the answer that ends the loop at the closing question, so an unplanned box
                // cannot start another pass.
                return platform::IDNO;
            }
            const Box b = boxes.front();
            boxes.pop_front();
            // A wrong text is reported but the planned answer is still given, so one mismatch does
            // not throw the rest of the sequence out of step.
            EXPECT_EQ(text, b.text);
            return b.answer;
        };
        s.generate = [this](const std::string& source, std::string& setup, int& errors) {
            generated.push_back(source);
            // An empty setup text means the engine support had no set-up error; the error count is
            // a separate result and comes from generationErrors.
            setup.clear();
            errors = generationErrors;
        };
        s.closeProgram = [this] { ++closed; };
    }
    void TearDown() override {
        // A box left over means the procedure took a shorter path than planned, which the checks
        // in the test body might not notice.
        EXPECT_TRUE(boxes.empty()) << boxes.size() << " boxes not shown, first: " << (boxes.empty() ? "" : boxes.front().text);
        EXPECT_TRUE(script.empty());
        ZIV_CloseOrlimo();
        // The error_code form does not throw file system errors, so a failed clean-up cannot hide
        // the test's own result.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The second argument goes with the type behind the pointer: 1 with a float here, 3 with text
    // below and 0 with an int in the test of the 999 names. The two must be changed together.
    static void SetReal(const char* name, float v) { ZIV_SetBDData(ZIV_GetDatabaseID(name), 1, &v, 0, 0); }
    static void SetText(const char* name, const std::string& v) { ZIV_SetBDData(ZIV_GetDatabaseID(name), 3, v.c_str(), 0, 0); }
    static std::string Text(const char* name) {
        std::string t;
        ZIV_SetDataString(ZIV_GetDatabaseID(name), t, 1, 0, -1, 0);
        return t;
    }
    static int Int(const char* name) {
        // Starts at -1, which is no valid file number, so a read that stores nothing cannot pass
        // for one.
        int v = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(name), &v, -1, -1, 0);
        return v;
    }
    // The user's answers on the dialog: the site and the source typed, OK.
    std::function<int()> Fill(float lat, float lon, const std::string& weather = "source.bin") {
        // The values are captured by copy because the returned function runs from the queue, long
        // after Fill has returned.
        return [lat, lon, weather]() -> int {
            SetReal("MainWiz:SWG_Latitude", lat);
            SetReal("MainWiz:SWG_Longitude", lon);
            SetText("Project:WeatherFile", weather);
            // Evaluated after the three inputs are stored, so the list works on the typed values
            // and not on those of the pass before.
            RuleProcEvalList("SkyCalcWeatherInput", 0, 0, -1, nullptr, nullptr);
            return platform::IDOK;
        };
    }
    static std::function<int()> Cancel() {
        return []() -> int { return platform::IDCANCEL; };
    }
    // Adds the line the closing question ends with; T is the title set in SetUp. The callers pass
    // the question itself because its capital letter varies: "Another" after a clean generation,
    // "another" after a cancel or errors.
    std::string Closing(const std::string& q) const { return q + "\n(choosing 'No' will exit T)"; }

    proto::SkyWeatherServices s;
    fs::path root;
    // The answer to the prompt for saving changes; false stands for a cancelled prompt.
    bool save = true;
    int inits = 0, dialogs = 0, closed = 0, generationErrors = 0;
    std::deque<std::function<int()>> script;
    std::deque<Box> boxes;
    // Source paths in the order they were reported missing or handed to the generation.
    std::vector<std::string> missing, generated;
};

// The number is written without padding, from one digit to three.
TEST(SkyNames, DefaultFileNames) {
    EXPECT_EQ(proto::DefaultSkyWeatherName("/w/", 1), "/w/SkyCalc Wthr 1.wea3");
    EXPECT_EQ(proto::DefaultSkyWeatherName("/w/", 2), "/w/SkyCalc Wthr 2.wea3");
    EXPECT_EQ(proto::DefaultSkyWeatherName("/w/", 999), "/w/SkyCalc Wthr 999.wea3");
}

// A false result means the user goes back to the program, so closed stays 0. The three refusals
// come before the first dialog, which is why no script is queued.
TEST_F(SkyProcedure, CancelledSavePromptOrMissingFilesReturnToTheProgram) {
    save = false;
    EXPECT_FALSE(proto::GenerateSkyCalcWeatherFiles(s));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(inits, 0);
    save = true;
    fs::remove(root / "proto.bin");
    boxes.push_back({"The weather generator's prototype building file was not found:\n   " + s.prototypeFile, platform::IDOK});
    EXPECT_FALSE(proto::GenerateSkyCalcWeatherFiles(s));
    // The prototype is put back before the folder is removed, so the next call meets only the
    // missing folder.
    std::ofstream(root / "proto.bin") << "box";
    fs::remove_all(root / "Processing");
    boxes.push_back({"The weather generator's processing folder was not found:\n   " + s.processingFolder, platform::IDOK});
    EXPECT_FALSE(proto::GenerateSkyCalcWeatherFiles(s));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(SkyProcedure, GeneratesTheFirstFreeNameAndRepeatsWithoutReinitialising) {
    // With numbers 1 and 2 taken, the first free one is 3.
    std::ofstream(root / "Generated/SkyCalc Wthr 1.wea3") << "x";
    std::ofstream(root / "Generated/SkyCalc Wthr 2.wea3") << "x";
    script.push_back([this]() -> int {
        // The dialog opens with the default name of the first free number.
        EXPECT_EQ(Int("MainWiz:SWG_MinUnqWFIdx"), 3);
        EXPECT_EQ(Text("MainWiz:SWG_GenWeatherFile"), s.generatedFolder + "SkyCalc Wthr 3.wea3");
        EXPECT_EQ(Text("MainWiz:SWG_DfltWthrPath"), s.generatedFolder);
        return Fill(41.5f, 88.25f)();
    });
    boxes.push_back({Closing("Generate Another SkyCalc Weather File?"), platform::IDYES});
    // The second pass: the file of the first now exists; the next name.
    script.push_back([this]() -> int {
        // Written when the dialog is already open, after the number was worked out. The fixture's
        // generation creates no file, so 3 was still free at that moment.
        std::ofstream(root / "Generated/SkyCalc Wthr 3.wea3") << "x";
        EXPECT_EQ(Int("MainWiz:SWG_MinUnqWFIdx"), 3);
        return platform::IDCANCEL;
    });
    // A cancelled dialog still asks, in lower case.
    boxes.push_back({Closing("Generate another SkyCalc Weather File?"), platform::IDNO});
    EXPECT_TRUE(proto::GenerateSkyCalcWeatherFiles(s));
    // One entry for two passes: the cancelled second dialog generated nothing.
    EXPECT_EQ(generated, std::vector<std::string>{s.weatherFolder + "source.bin"});
    // The ruleset is loaded once for the whole call, not once for each pass.
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(SkyProcedure, NextPassTakesTheNextFreeNumber) {
    // The generation writes the file named; on the second pass that name is
    // taken and the rule list's name moves on to number 2.
    s.generate = [this](const std::string&, std::string&, int& errors) {
        // Writes to the name held in the database, as the target of this pass, so the search for a
        // free number finds it taken next time.
        std::ofstream(Text("MainWiz:SWG_GenWeatherFile")) << "x";
        errors = 0;
    };
    script.push_back([this]() -> int {
        EXPECT_EQ(Text("MainWiz:SWG_GenWeatherFile"), s.generatedFolder + "SkyCalc Wthr 1.wea3");
        return Fill(40, 105)();
    });
    boxes.push_back({Closing("Generate Another SkyCalc Weather File?"), platform::IDYES});
    script.push_back([this]() -> int {
        EXPECT_EQ(Int("MainWiz:SWG_MinUnqWFIdx"), 2);
        EXPECT_EQ(Text("MainWiz:SWG_GenWeatherFile"), s.generatedFolder + "SkyCalc Wthr 2.wea3");
        return platform::IDCANCEL;
    });
    boxes.push_back({Closing("Generate another SkyCalc Weather File?"), platform::IDNO});
    EXPECT_TRUE(proto::GenerateSkyCalcWeatherFiles(s));
    EXPECT_TRUE(fs::exists(root / "Generated/SkyCalc Wthr 1.wea3"));
}

TEST_F(SkyProcedure, AllNineHundredNinetyNineTakenLeavesTheNumber) {
    for (int n = 1; n <= 999; ++n) std::ofstream(proto::DefaultSkyWeatherName(s.generatedFolder, n)) << "x";
    int five = 5;
    // A number set beforehand shows that the search leaves the property alone when 1 to 999 are
    // all taken; 5 could not come from a search that found every file present.
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:SWG_MinUnqWFIdx"), 0, &five, 0, 0);
    script.push_back([]() -> int {
        EXPECT_EQ(Int("MainWiz:SWG_MinUnqWFIdx"), 5);
        return platform::IDCANCEL;
    });
    boxes.push_back({Closing("Generate another SkyCalc Weather File?"), platform::IDNO});
    EXPECT_TRUE(proto::GenerateSkyCalcWeatherFiles(s));
}

// Four dialogs in one call: a latitude of 95, an absent source, a target that exists and is
// refused, then the same target accepted. Only the last reaches the generation.
TEST_F(SkyProcedure, InputErrorsMissingSourceAndExistingTargetGoBackToTheDialog) {
    // Latitude out of range: the rule list's message; Yes goes back.
    script.push_back(Fill(95, 88));
    boxes.push_back({"Error:  The site's latitude must be between -90 and 90 degrees (north positive)."
                     "\n\nWould you like to go back and fix this error?",
                     platform::IDYES});
    // A source that is not in the weather folder: the weather-missing dialog;
    // its Cancel shows the generator dialog again.
    script.push_back(Fill(41.5f, 88.25f, "absent.bin"));
    // The target exists: No returns to the dialog with the inputs kept.
    script.push_back([this]() -> int {
        // The target is created while the dialog is open, so its name was free when it was
        // proposed and exists when OK is handled.
        std::ofstream(Text("MainWiz:SWG_GenWeatherFile")) << "old";
        return Fill(41.5f, 88.25f)();
    });
    script.push_back([this]() -> int {
        // The lambda is called on the spot, only to read the stored latitude into a local float.
        EXPECT_FLOAT_EQ([] {
            float v = 0;
            ZIV_SetDataFloat(ZIV_GetDatabaseID("MainWiz:SWG_Latitude"), &v, 0, 0, 0);
            return v;
        }(), 41.5f);
        EXPECT_EQ(Text("Project:WeatherFile"), "source.bin");
        // OK without typing anything: the pass runs on the inputs kept from the dialog before.
        return platform::IDOK;
    });
    const std::string target = s.generatedFolder + "SkyCalc Wthr 1.wea3";
    boxes.push_back({"SkyCalc Weather File '" + target + "' already exists.\nDo you want to replace it?", platform::IDNO});
    // The same question comes twice because the target is checked again after each OK; Yes now
    // lets the generation go ahead.
    boxes.push_back({"SkyCalc Weather File '" + target + "' already exists.\nDo you want to replace it?", platform::IDYES});
    // The generation counts two errors: reported, the question in lower case.
    generationErrors = 2;
    boxes.push_back({"2 Errors Encountered Generating SkyCalc Weather File.", platform::IDOK});
    boxes.push_back({Closing("Generate another SkyCalc Weather File?"), platform::IDNO});
    EXPECT_TRUE(proto::GenerateSkyCalcWeatherFiles(s));
    EXPECT_EQ(missing, std::vector<std::string>{s.weatherFolder + "absent.bin"});
    EXPECT_EQ(generated.size(), 1u);
    EXPECT_EQ(closed, 1);
}

TEST_F(SkyProcedure, MissingInputsAndTheNoAnswerEndTheLoop) {
    // No site typed: the rule list's message; No leaves the loop without a
    // generation, and the closing question follows.
    script.push_back([]() -> int { return platform::IDOK; });
    boxes.push_back({"Error:  The site's latitude is missing.\n\nWould you like to go back and fix this error?", platform::IDNO});
    boxes.push_back({Closing("Generate another SkyCalc Weather File?"), platform::IDNO});
    EXPECT_TRUE(proto::GenerateSkyCalcWeatherFiles(s));
    EXPECT_TRUE(generated.empty());
    // A set-up error of the engine support: reported, and no closing question.
    script.push_back(Fill(41.5f, 88.25f));
    // Replaces the generation for the second run only. A non-empty setup text is the failure, even
    // though the error count is 0.
    s.generate = [](const std::string&, std::string& setup, int& errors) {
        setup = "MainWiz:SWG_Latitude";
        errors = 0;
    };
    boxes.push_back({"Error loading the following ruleset processing Orlimo ID(s):  MainWiz:SWG_Latitude", platform::IDOK});
    EXPECT_TRUE(proto::GenerateSkyCalcWeatherFiles(s));
    // Both runs close the program: the first by No to the closing question, the second by the
    // set-up error without asking.
    EXPECT_EQ(closed, 2);
}

}  // namespace
