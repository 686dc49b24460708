// The compliance ruleset list, the ruleset loads of a project's life, the
// error list and the evaluation dialog, on examples/office.inp with the
// build's demonstration rulesets (Compliance/DemoCode.bin: "Demonstration
// Code 2026" version 3, "Demonstration Code 2020" version 1 unavailable,
// "Demonstration Code 2020 (amended)" version 1; DemoIncentive.bin:
// "Ecowend Incentive 2026" version 3).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "compliance/compliance_rulesets.h"
#include "compliance/error_list.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

namespace fs = std::filesystem;

namespace {

// Files made by the build are looked up from here. Without the environment variable the result is
// ".", so a run by hand has to start in the build's output folder.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
// The fallback is the parent folder, which fits a run from a build folder directly below the
// source tree; examples/office.inp is read from here.
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}
std::string UI(int g, int i) {
    const char* s = util::GetUIString(g, i);
    return s ? s : "";
}

// Each test runs in its own folder, with a fresh database, model and set of services. Much of that
// is global, and the services hold lambdas that capture this, so whatever SetUp installs must be
// taken back in TearDown before the fixture object dies.
class Compliance : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs that go on at the same time out of each
        // other's folders. The removal that follows clears what a broken-off run with the same id
        // may have left behind.
        dir = fs::path(testing::TempDir()) / ("compliance-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Compliance");
        // The tests work on copies, because some of them truncate or overwrite a ruleset file and
        // the build's own files must survive that.
        for (const char* f : {"DemoCode.bin", "DemoIncentive.bin"})
            fs::copy_file(fs::path(Bin()) / "Compliance" / f, dir / "Compliance" / f);
        Ini("");
        ASSERT_NE(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 0);
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1);
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Office"));
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", Source() + "/examples/office.inp", o, &r);
        ASSERT_TRUE(m);
        // The plain pointer is taken before the move, as m cannot be used afterwards. It serves
        // until TearDown installs a null model.
        model = m.get();
        cindrel::InstallModel(std::move(m));
        compliance::ResetComplianceState();
        compliance::Services().engineSupport = [this] { return &base; };
        // Stands in for making a component with default values. The command number is noted first,
        // so a test can tell a load that asked for a component from one that found it there.
        compliance::Services().createDefaultComponent = [this](int command) {
            created.push_back(command);
            return model->CreateComponent(command, "Compliance Data") > 0;
        };
        compliance::Services().statusText = [this](const std::string& t) { status.push_back(t); };
        compliance::Services().waitCursor = [](bool) {};
        // Messages can arrive by two routes, the compliance service and the platform handler. Both
        // end in Box, so boxes holds all of them in the order they appeared and no real window
        // waits for a click.
        compliance::Services().messageBox = [this](const std::string& text, const std::string& caption,
                                                   unsigned style) {
            return Box(platform::MessageBoxRequest{text, caption, style});
        };
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) { return Box(r); });
        cwd = fs::current_path();
    }
    void TearDown() override {
        EXPECT_EQ(fs::current_path(), cwd);  // the scan never changes the working folder
        // The handler and the services refer to this fixture, so they are replaced while it still
        // exists; a later message would otherwise call into a destroyed object.
        platform::SetMessageBoxHandler(previous);
        compliance::ResetServices();
        compliance::ResetComplianceState();
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
        fs::remove_all(dir);
    }
    // Records the request, then answers it from the front of the queue. Once the queue is empty
    // the style's safe default is given: with answers = {IDYES} the first box gets Yes and the
    // second one its default.
    int Box(const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return platform::SafeDefaultAnswer(r.style);
    }
    // Writes the whole INI file anew, so preferences of an earlier call are gone unless they are
    // repeated. The text must consist of complete "key=value" lines, each with its line end.
    void Ini(const std::string& preferences) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete on disk before the paths are set up again below.
        std::ofstream(dir / "termova.INI") << "[paths]\nCompliancePath=" << (dir / "Compliance").string()
                                           << "\n[preferences]\n" << preferences;
        util::InitINIFilePaths((dir / "termova").string());
        util::SetCurrentINIIndex(0);
    }
    long Rules() const { return ZIV_GetDatabaseID("Project:ComplianceRules", 0); }
    // Stores an entry as if the user had picked it. Entries count from 1 and 0 means none, so
    // Choose(4) selects labels[3]. A failed assertion here leaves only this helper; the calling
    // test goes on.
    void Choose(int entry, int status = ORLIMO_STATUS_USER_DEFINED) {
        ASSERT_EQ(ZIV_SetBDData(Rules(), orlimo::kInteger, &entry, 0, -1, status), 0);
    }
    // Gives each symbol as its value, a blank and its text. The value is shown because it need not
    // equal the position: once entry 2 is dropped from the list, position 2 holds value 3.
    std::vector<std::string> Symbols() const {
        int count = 0;
        const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, Rules());
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            int v = 0;
            const char* t = ZIV_GetSymbolData(&v, list, i);
            out.push_back(std::to_string(v) + " " + (t ? t : ""));
        }
        return out;
    }
    // Reads the number of any SPACE keyword, not just an area; the loads test also uses it for
    // C-SCHEDULE-TYPE. The command index is needed first because keyword indices are looked up
    // within a command.
    float Area(const char* space, const char* keyword = "C-AREA", int element = 0) {
        const int cmd = model->CommandIndex("SPACE");
        return model->Get(model->NameToReference(space), model->KeywordIndex(cmd, keyword), element).number;
    }

    fs::path dir, cwd;
    // Not owned here; it points at the model that SetUp handed over with InstallModel.
    cindrel::Model* model = nullptr;
    // The engineSupport service returns the address of this object, so the code version, rule list
    // names and error rows of a load can be checked here directly.
    CKelvoBaseClass base;
    std::vector<int> created;
    std::vector<std::string> status;
    std::vector<platform::MessageBoxRequest> boxes;
    // Answers for the coming message boxes, taken from the front. A test that leaves it empty gets
    // the default answers.
    std::deque<int> answers;
    platform::MessageBoxHandler previous;
};

TEST_F(Compliance, TheScanListsEveryCodeVersionOfEveryFile) {
    ASSERT_EQ(compliance::SetupComplianceRulesetSymbolList(), 1);
    const compliance::RulesetList& l = compliance::Rulesets();
    ASSERT_EQ(l.Count(), 4);
    // A label is the name of the code version followed by its file in brackets, so versions from
    // different files stay distinct. DemoCode.bin gives three entries and DemoIncentive.bin one.
    // The unavailable version is listed too, with 0 in the available array.
    EXPECT_EQ(l.labels, (std::vector<std::string>{"Demonstration Code 2026 (DemoCode.bin)",
                                                  "Demonstration Code 2020 (DemoCode.bin)",
                                                  "Demonstration Code 2020 (amended) (DemoCode.bin)",
                                                  "Ecowend Incentive 2026 (DemoIncentive.bin)"}));
    EXPECT_EQ(l.files, (std::vector<std::string>{"DemoCode.bin", "DemoCode.bin", "DemoCode.bin", "DemoIncentive.bin"}));
    EXPECT_EQ(l.codeVersions, (std::vector<std::int16_t>{3, 1, 1, 3}));
    EXPECT_EQ(l.available, (std::vector<std::int16_t>{1, 0, 1, 1}));
    // The symbol list puts the none text at 0, which moves every ruleset up by one: labels[0] has
    // the value 1.
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"0 " + UI(15, 0), "1 " + l.labels[0], "2 " + l.labels[1],
                                                   "3 " + l.labels[2], "4 " + l.labels[3]}));
    // The result is a position counted from 0, one less than the symbol value, and -1 means not
    // found. With true the text must begin the label, with false it may stand inside. "2020
    // (DemoCode" is found only in entry 1, since entry 2 has "(amended)" in between.
    EXPECT_EQ(compliance::FindComplianceRulesetEntry("Ecowend", true), 3);
    EXPECT_EQ(compliance::FindComplianceRulesetEntry("ecowend", true), -1);  // case counts
    EXPECT_EQ(compliance::FindComplianceRulesetEntry("2020 (DemoCode", true), -1);
    EXPECT_EQ(compliance::FindComplianceRulesetEntry("2020 (DemoCode", false), 1);
    EXPECT_EQ(compliance::FindComplianceRulesetEntry(nullptr, false), -1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Compliance, ADamagedFileEndsTheScanAndKeepsTheEntriesBefore) {
    // The size is taken while the copy is still whole. The truncating case keeps a reference to it
    // and cuts the file to half.
    const auto good = fs::file_size(dir / "Compliance" / "DemoIncentive.bin");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"truncated", [&](const fs::path& p) { fs::resize_file(p, good / 2); }, "runs past the end"},
        {"magic", [](const fs::path& p) {
             // Opening for both reading and writing keeps the contents, so put replaces just the
             // first byte; opening for writing alone would empty the file.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.put('X');
         }, "no magic word"},
        {"count", [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // The terms add up to 68, so the one byte at offset 68 is replaced and the length of
             // the file stays the same.
             f.seekp(8 + 4 + 17 + 4 + 3 + 4 + 4 + 4 + 17 + 3);  // the texts' lengths do not matter: any
             f.put('\x7f');                                      // change past the header is refused
         }, "damaged ruleset file"}};
    for (const Case& c : cases) {
        // The case before has damaged this file, so each round starts again from a whole copy.
        fs::copy_file(fs::path(Bin()) / "Compliance" / "DemoIncentive.bin", dir / "Compliance" / "DemoIncentive.bin",
                      fs::copy_options::overwrite_existing);
        // A third file after the damaged one is not reached.
        fs::copy_file(fs::path(Bin()) / "Compliance" / "DemoCode.bin", dir / "Compliance" / "Later.bin",
                      fs::copy_options::overwrite_existing);
        c.damage(dir / "Compliance" / "DemoIncentive.bin");
        boxes.clear();
        ASSERT_EQ(compliance::SetupComplianceRulesetSymbolList(), 1);
        // Only the three versions of DemoCode.bin remain. Later.bin is a copy of that file, so a
        // scan that merely skipped the damaged file would count six.
        EXPECT_EQ(compliance::Rulesets().Count(), 3) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_NE(boxes[0].text.find("DemoIncentive.bin"), std::string::npos) << c.name;
        EXPECT_NE(boxes[0].text.find(c.expected), std::string::npos) << c.name << ": " << boxes[0].text;
        // The none text and the three entries that were kept; the symbol list is still filled
        // after a broken-off scan.
        EXPECT_EQ(Symbols().size(), 4u) << c.name;
    }
}

TEST_F(Compliance, LoadsOfAProjectsLife) {
    compliance::SetupComplianceRulesetSymbolList();
    // An empty default with use default: the none text, nothing loaded.
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, true, 0), 0);
    // Starting from -1 shows that the 0 checked below was really read from the database.
    int v = -1;
    ASSERT_TRUE(ZIV_SetDataInteger(Rules(), &v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ZIV_GetBDDataStatus(Rules()), ORLIMO_STATUS_PROGRAM_DEFAULT);
    EXPECT_FALSE(compliance::RulesetActive());
    EXPECT_EQ(util::g_bComplianceRulesetActive, 0);

    // A chosen entry, mode 1 (opened): the missing compliance component is
    // made, the file-open list runs the input rules over every space.
    Choose(1);
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, false, 1), 1);
    EXPECT_EQ(created, (std::vector<int>{93}));
    EXPECT_TRUE(compliance::RulesetActive());
    EXPECT_EQ(util::g_bComplianceRulesetActive, 1);
    EXPECT_FALSE(compliance::IncentiveRulesetActive());
    EXPECT_EQ(compliance::CodeVersion(), 3);
    EXPECT_EQ(base.GetCodeVersion(), 3);
    // The expected areas add up to 6000. Both area keywords of a space are compared with the same
    // figure.
    const std::map<std::string, float> areas = {
        {"South", 1500.0f}, {"East", 450.0f}, {"North", 1500.0f}, {"West", 450.0f}, {"Core", 2100.0f}};
    for (const auto& [space, a] : areas) {
        EXPECT_FLOAT_EQ(Area(space.c_str()), a) << space;
        EXPECT_FLOAT_EQ(Area(space.c_str(), "C-SUB-AREA"), a) << space;
    }
    // The file-open list set the compliance component's report option.
    {
        const int comply = model->CommandIndex("COMPLIANCE");
        const int ref = VetraExpGetFirstCommandReference(comply);
        EXPECT_FLOAT_EQ(model->Get(ref, model->KeywordIndex(comply, "C-REPORT-OPTION"), 0).number, 1.0f);
        // The status tells that a rule wrote the value; the number alone could also have come from
        // the input file or a default.
        EXPECT_EQ(model->Get(ref, model->KeywordIndex(comply, "C-REPORT-OPTION"), 0).status, cindrel::kStatusRuleset);
    }
    // The symbol defaults gave every space a schedule type.
    EXPECT_FLOAT_EQ(Area("Core", "C-SCHEDULE-TYPE"), 1.0f);

    // The incentive entry: its label names the programme.
    Choose(4);
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, false, 2), 1);
    EXPECT_TRUE(compliance::IncentiveRulesetActive());
    EXPECT_EQ(util::g_bIncentiveRulesetActive, 1);

    // A chosen entry that became unavailable moves to its available twin of
    // the same file and code version; the symbol list offers only those.
    Choose(2);
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, false, 1), 1);
    ASSERT_TRUE(ZIV_SetDataInteger(Rules(), &v));
    // Entry 2 is position 1 of the ruleset list: DemoCode.bin, code version 1, not available.
    // Position 2 has the same file and version and is available, so 3 is stored, still with the
    // user's status.
    EXPECT_EQ(v, 3);
    EXPECT_EQ(ZIV_GetBDDataStatus(Rules()), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(Symbols().size(), 4u);  // none + entries 1, 3 and 4
    EXPECT_EQ(Symbols()[2], "3 Demonstration Code 2020 (amended) (DemoCode.bin)");
    EXPECT_EQ(compliance::CodeVersion(), 1);

    // No chosen ruleset: reset and inactive.
    Choose(0);
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, false, 2), 0);
    EXPECT_FALSE(compliance::RulesetActive());
    // Deactivating also empties the engine object, so no rule lists of the former ruleset remain
    // to be run.
    EXPECT_TRUE(base.GetRuleListNames().empty());
}

TEST_F(Compliance, ModesRunTheirListsAndTheInputQuestion) {
    compliance::SetupComplianceRulesetSymbolList();
    // With the component already present, the load has no reason to ask for one, which the empty
    // created list confirms further down.
    ASSERT_GT(model->CreateComponent(93, "Comply"), 0);
    // Both preferences off: asked; No leaves the input rules unevaluated
    // but the ruleset active. Mode 2 runs neither project list.
    Ini("EvalCompRulesFollowingEdits=0\nEvalCompRulesFollowingOpen=0\n");
    Choose(1);
    EXPECT_EQ(compliance::LoadComplianceRuleset(true, false, 2), 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The question is put together from two entries of the string table.
    EXPECT_EQ(boxes[0].text, UI(10, 136) + UI(10, 137));
    // The second button is the default one. The mask leaves out the buttons and the icon, which
    // share the same style word.
    EXPECT_EQ(boxes[0].style & platform::MB_DEFMASK, static_cast<unsigned>(platform::MB_DEFBUTTON2));
    EXPECT_TRUE(compliance::RulesetActive());
    {
        const int cmd = model->CommandIndex("SPACE");
        EXPECT_NE(model->Status(model->NameToReference("Core"), model->KeywordIndex(cmd, "C-AREA"), 0),
                  cindrel::kStatusRuleset);  // no input rules ran
    }
    // The status line is set once while loading and then cleared with an empty text.
    EXPECT_EQ(status, (std::vector<std::string>{UI(13, 5), ""}));
    EXPECT_TRUE(created.empty());  // the component was there
    // Yes evaluates them.
    answers = {platform::IDYES};
    boxes.clear();
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, false, 2), 1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(Area("Core"), 2100.0f);
    // Mode 0 with the preference on: the file-new list runs, no question.
    Ini("EvalCompRulesFollowingOpen=1\nDefaultComplianceRuleset=Demonstration Code 2026 (DemoCode.bin)\n");
    // The Yes round above has already filled in the areas. Setting East to 0 makes sure that the
    // 450 checked below comes from this load.
    model->SetNumber(model->NameToReference("East"), model->KeywordIndex(model->CommandIndex("SPACE"), "C-AREA"), 0,
                     0.0f, 1);
    boxes.clear();
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, true, 0), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FLOAT_EQ(Area("East"), 450.0f);
    int v = 0;
    ZIV_SetDataInteger(Rules(), &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(ZIV_GetBDDataStatus(Rules()), ORLIMO_STATUS_USER_DEFINED);
}

// A ruleset file that fails to read leaves the ruleset inactive (and the
// commands that need one disabled).
TEST_F(Compliance, AFileThatFailsToReadLeavesTheRulesetInactive) {
    compliance::SetupComplianceRulesetSymbolList();
    Choose(1);
    // A successful load comes first, so the test shows an active ruleset being switched off and
    // not one that was never on.
    ASSERT_EQ(compliance::LoadComplianceRuleset(false, false, 2), 1);
    ASSERT_TRUE(compliance::RulesetActive());
    // The file is cut after the scan, so its entry is still listed and can be chosen; the failure
    // then comes from the load itself.
    fs::resize_file(dir / "Compliance" / "DemoCode.bin", 20);
    boxes.clear();
    EXPECT_EQ(compliance::LoadComplianceRuleset(false, false, 1), 0);
    EXPECT_FALSE(compliance::RulesetActive());
    EXPECT_EQ(util::g_bComplianceRulesetActive, 0);
    ASSERT_FALSE(boxes.empty());
    // A search allowed to match only at position 0 tests the beginning of the text, so the message
    // may carry details after it.
    EXPECT_EQ(boxes[0].text.rfind(UI(10, 51), 0), 0u);
    EXPECT_EQ(boxes[0].style & platform::MB_ICONMASK, static_cast<unsigned>(platform::MB_ICONSTOP));
    EXPECT_EQ(boxes.size(), 1u);  // no input-rule question
}

// ---- the error list and the evaluation dialog ------------------------------------------

TEST(ErrorListRules, TextsWidthsNavigationAndTime) {
    using tesmar::KvVariant;
    // The floating values can be represented exactly in binary, so their six decimals are certain.
    // A byte is shown as its character and not as a number, while dates and currency amounts give
    // no text.
    const struct {
        KvVariant v;
        const char* text;
    } texts[] = {{KvVariant(), ""},
                 {KvVariant::NullValue(), ""},
                 {KvVariant::I2(-7), "-7"},
                 {KvVariant::I4(123456), "123456"},
                 {KvVariant::R4(1.5f), "1.500000"},
                 {KvVariant::R8(-0.25), "-0.250000"},
                 {KvVariant::Str("say \"x\""), "say \"x\""},
                 {KvVariant::Bool(true), "TRUE"},
                 {KvVariant::Bool(false), "FALSE"},
                 {KvVariant::UI1('A'), "A"},
                 {KvVariant::DateValue(45000.5), ""},
                 {KvVariant::CurrencyValue(12.5), ""}};
    for (const auto& t : texts) EXPECT_EQ(tesmar::VariantText(t.v), t.text) << t.text;
    // 104 is 80 + 24 and 112 is 90 + 22, so either of the first two arguments can be the larger
    // one and the result leaves room beyond it.
    EXPECT_EQ(compliance::ErrorColumnWidth(50, 80, 2), 104);
    EXPECT_EQ(compliance::ErrorColumnWidth(90, 10, 1), 112);
    // The three calls after this one each change a single argument, and each change alone is
    // enough to refuse navigation.
    EXPECT_TRUE(compliance::ErrorRowNavigable(0, 80025000, 1005));
    EXPECT_FALSE(compliance::ErrorRowNavigable(1, 80025000, 1005));
    EXPECT_FALSE(compliance::ErrorRowNavigable(0, 0, 1005));
    EXPECT_FALSE(compliance::ErrorRowNavigable(0, 80025000, 0));
    EXPECT_EQ(compliance::ElapsedTimeText(65), "\n\nTime Elapsed (min:sec):   1:05");
    EXPECT_EQ(compliance::ElapsedTimeText(5), "\n\nTime Elapsed (min:sec):   0:05");
    // 754 seconds are 12 minutes and 34 seconds. Minutes take two places filled with a blank,
    // hence one space fewer than before 1:05; seconds are filled with a zero.
    EXPECT_EQ(compliance::ElapsedTimeText(754), "\n\nTime Elapsed (min:sec):  12:34");
    // The first argument chooses success or failure, the second is the number of errors, with 0
    // written as "No", and the third is the time in seconds.
    EXPECT_EQ(compliance::EvaluationMessage(0, 0, 5),
              "Rulelist Evaluated Successfully.\n\nNo Errors Reported.\n\nTime Elapsed (min:sec):   0:05");
    EXPECT_EQ(compliance::EvaluationMessage(1, 3, 65),
              "Rulelist Evaluation Failed.\n\n3 Errors Reported.\n\nTime Elapsed (min:sec):   1:05");
    compliance::CHeaderInfo h;
    EXPECT_EQ(h.AddColumn("A", 10), 1);
    EXPECT_EQ(h.AddColumn("B", 20), 2);
    std::string title = "x";
    int width = 5;
    EXPECT_EQ(h.GetColumn(1, title, width), 2);
    EXPECT_EQ(title, "B");
    EXPECT_EQ(width, 20);
    // Columns count from 0, so 2 lies past the end. Title and width still hold "B" and 20 from the
    // call before, which shows that a failed call clears them.
    EXPECT_EQ(h.GetColumn(2, title, width), -1);
    EXPECT_EQ(title, "");
    EXPECT_EQ(width, 0);
}

TEST_F(Compliance, TheErrorListShowsRowsAndNavigatesToTheSpace) {
    using tesmar::KvVariant;
    // Rows of two fields: both columns shown, navigation never offered.
    tesmar::KvVariantArray two;
    two.Resize(2, 2);
    two.At(0, 0) = KvVariant::I4(7);
    two.At(0, 1) = KvVariant::Bool(true);
    two.At(1, 0) = KvVariant::DateValue(4500);
    two.At(1, 1) = KvVariant::Str("second");
    compliance::CErrorListDlg small(two, nullptr, nullptr);
    ASSERT_EQ(small.RowCount(), 2);
    EXPECT_EQ(small.List()->topLevelItem(0)->text(1), "TRUE");
    EXPECT_EQ(small.List()->topLevelItem(1)->text(0), "");
    EXPECT_EQ(small.List()->headerItem()->text(0), "Error Code");
    for (int r = 0; r < 2; ++r) {
        // The button follows the current row, so each row has to be selected before its state
        // means anything.
        small.List()->setCurrentItem(small.List()->topLevelItem(r));
        EXPECT_FALSE(small.NavigateButton()->isEnabled()) << r;
    }
    // A value that is no array leaves the list empty.
    compliance::CErrorListDlg none(tesmar::KvVariantArray(), nullptr, nullptr);
    EXPECT_EQ(none.RowCount(), 0);

    // The demonstration rules on the office: a row per space.
    compliance::SetupComplianceRulesetSymbolList();
    Choose(1);
    ASSERT_EQ(compliance::LoadComplianceRuleset(false, false, 1), 1);
    long n = 0;
    base.GetErrorCount(7, &n);
    ASSERT_EQ(n, 5);
    tesmar::KvVariantArray data;
    base.GetErrorData(7, &data);
    compliance::CErrorListDlg dialog(data, nullptr, nullptr);
    ASSERT_EQ(dialog.RowCount(), 5);
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "1001");
    // Nothing is selected in a new dialog, so there is no row to go to yet.
    EXPECT_FALSE(dialog.NavigateButton()->isEnabled());
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(4));
    EXPECT_TRUE(dialog.NavigateButton()->isEnabled());
    std::vector<std::vector<int>> opened;
    // The hook is shared by all dialogs of the process and the replacement refers to the local
    // vector, so the old one is kept here and put back right after the click.
    auto saved = compliance::CErrorListDlg::OpenTabDialogHook();
    compliance::CErrorListDlg::OpenTabDialogHook() = [&](int d, int t, int s, QWidget*) { opened.push_back({d, t, s}); };
    QTest::mouseClick(dialog.NavigateButton(), Qt::LeftButton);
    compliance::CErrorListDlg::OpenTabDialogHook() = saved;
    // The screen definitions are not loaded here: the row's component and
    // keyword are named instead.
    if (opened.empty()) {
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Core  ->  SPACE:LIGHTING-W/AREA");
    } else {
        // When a screen does open, the navigation must also have made the fifth row's space the
        // active one, or the dialog would show another space.
        EXPECT_EQ(GetActiveVetraReference(model->CommandIndex("SPACE")), model->NameToReference("Core"));
    }
}

TEST_F(Compliance, TheEvaluationDialogListsEvaluatesAndTimes) {
    compliance::SetupComplianceRulesetSymbolList();
    Choose(1);
    ASSERT_EQ(compliance::LoadComplianceRuleset(false, false, 1), 1);
    // Created after the load, because its list is filled from the rule lists of the active
    // ruleset.
    compliance::CDlgEvaluateRulelist dialog(nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < dialog.List()->count(); ++i) names.push_back(dialog.List()->item(i)->text().toStdString());
    // The shared analysis file's lists first (it is included at the top),
    // then the code's own in their order.
    std::vector<std::string> expected = {"Space Areas", "ProposedInput", "PreAnalysisCheck",
                                         "ProposedDesignDayResults", "BudgetDesignDayResults", "BudgetConversion",
                                         "Budget Lighting", "Budget Glass", "Budget Windows", "Budget System",
                                         "Budget Boiler", "ProposedFinalResults", "BudgetFinalResults",
                                         "Code Compliance",
                                         // the code's own
                                         "File New", "File Open", "Project Defaults", "Input", "Space Allowances",
                                         "Default Symbols", "Summary Report", "Budget Values", "FinalCompliance",
                                         // the quality-control checks' lists
                                         "QC_Initialize", "QC_SpaceAreas"};
    // (with the fan hours' list before 15)
    for (int n = 1; n <= 18; ++n) {
        if (n == 15) expected.push_back("QC_FanHours");
        char b[16];
        std::snprintf(b, sizeof b, "QC%04d_Rules", n);
        expected.push_back(b);
    }
    // the review before a simulation
    expected.push_back("ReviewProposedInput");
    EXPECT_EQ(names, expected);
    long now = 1000;
    // The clock is replaced by fixed readings, 1065 - 1000 = 65 seconds. Each reading removes one
    // tick, so the queue must hold one for every time the dialog asks.
    std::deque<long> ticks = {1000, 1065};
    auto saved = compliance::CDlgEvaluateRulelist::Clock();
    compliance::CDlgEvaluateRulelist::Clock() = [&] {
        now = ticks.front();
        ticks.pop_front();
        return now;
    };
    // Finds a row by name, so the test does not depend on positions. An unknown name gives the
    // length of the list, which is no valid row.
    auto row = [&names](const char* name) {
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    dialog.List()->setCurrentRow(row("Space Areas"));  // runs clean
    boxes.clear();
    QTest::mouseClick(dialog.findChild<QPushButton*>("1072"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Rulelist Evaluated Successfully.\n\nNo Errors Reported.\n\nTime Elapsed (min:sec):   1:05");
    ticks = {10, 15};
    compliance::CErrorListDlg::OpenTabDialogHook();
    dialog.List()->setCurrentRow(row("Space Allowances"));  // five rows
    boxes.clear();
    // The error list that follows is answered by the modal run of the test.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "CErrorListDlg" && w->isVisible()) static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(dialog.findChild<QPushButton*>("1072"), Qt::LeftButton);
    ASSERT_GE(boxes.size(), 1u);
    // Reported rows do not make an evaluation fail: the text says successful and still counts
    // five. The new ticks give 15 - 10 = 5 seconds.
    EXPECT_EQ(boxes[0].text,
              "Rulelist Evaluated Successfully.\n\n5 Errors Reported.\n\nTime Elapsed (min:sec):   0:05");
    // The replacement clock refers to local variables, so it must not outlive this test.
    compliance::CDlgEvaluateRulelist::Clock() = saved;
}

TEST_F(Compliance, ViewErrorListingWithNoErrorsShowsTheMessageOnly) {
    // No ruleset has been loaded in this test, so there are no error rows, and the single message
    // takes the place of the list.
    compliance::OnViewErrorListing(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 54));
    EXPECT_EQ(boxes[0].style & platform::MB_ICONMASK, static_cast<unsigned>(platform::MB_ICONERROR));
}

}  // namespace
