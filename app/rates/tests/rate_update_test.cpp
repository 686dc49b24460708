// The rate-update components and the check on copies of examples/office.inp
// (its "Elec Rate" with the block charge "Elec Blocks", and "Gas Rate"), with
// the download, the choice and the import given by the test: a download
// copies a prepared file into place, the import reads it into the model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "orlimo/orlimo.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "rates/rate_tags.h"
#include "rates/rate_update.h"

namespace fs = std::filesystem;

namespace {

// Runs the update check from start to finish on a real model and component database, with its
// outside steps replaced by hooks. A check takes the RateUpd components, fetches each file, drops
// entries that can't be replaced, offers the rest, then deletes the old rates and imports the new
// ones. The hooks record messages, requests, offers and imports, so a test can tell how far a
// check got. Model, database, hooks and busy flag outlive a single test object, so SetUp sets them
// and TearDown clears up. Bin and Source come from the environment, or fall back to relative
// folders.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}
std::string Slurp(const fs::path& p) {
    // A file that can't be opened gives an empty string, not an error.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr std::int64_t kFixedTime = 1798761600;  // 2027-01-01 00:00 UTC

const char* kNewRate =
    "$RateID: Flat electric 2027\n"
    "$RateVer: 2.0\n"
    "\"Elec Rate\" = UTILITY-RATE TYPE = ELECTRICITY ELEC-METERS = ( \"Elec\" )\n"
    "   ENERGY-CHG = 0.11 ..\n";

class RateUpdate : public ::testing::Test {
protected:
    // The database is opened before an object is created in it. The model comes last, once the
    // hooks and the box handler are in place.
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("rate-update-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "site");
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1);
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Office"));
        ASSERT_NE(RuleProcRead((Source() + "/data/rules/Startup.rul").c_str(), 1), 0) << RuleProcGetLastError();
        // Starts from the default hooks, so nothing set by an earlier test in the same process
        // stays behind.
        rates::ResetHooks();
        rates::g_nRateUpdateBusy = 0;
        rates::Hooks().updateFolder = (dir / "Rates" / "Updates").string();
        // The hooks capture this and read the fixture's switches when called, so a test can change
        // answerYes or failImport between two checks without setting a hook again.
        rates::Hooks().message = [this](const std::string& t) { messages.push_back(t); };
        rates::Hooks().status = [this](const std::string& t) { status.push_back(t); };
        rates::Hooks().askYesNo = [this](const std::string& q) {
            questions.push_back(q);
            return answerYes;
        };
        rates::Hooks().download = [this](const rates::RateFileRequest& rq, const std::string& local) {
            requests.push_back(rq);
            // The file is picked by the local name alone: a target of Rates/Updates/elec.inp is
            // served from site/elec.inp, whatever the address says. A name with no prepared file
            // counts as a failed download.
            const fs::path source = dir / "site" / fs::path(local).filename();
            if (!fs::exists(source)) return false;
            // Overwriting is needed because a second check finds the first one's copy. copy_file
            // makes no folders and SetUp creates only site, so the check must have made the update
            // folder by now.
            fs::copy_file(source, local, fs::copy_options::overwrite_existing);
            return true;
        };
        // Plays the user: leaves the check marks as the item rule sets them, or checks every
        // offered row when installUnchecked is set. Shown holds the last dialog's rows only, while
        // checked gathers them over the whole test.
        rates::Hooks().chooseRates = [this](std::vector<rates::RateUpdateEntry>& entries) {
            ++dialogs;
            shown.clear();
            for (auto& e : entries)
                if (e.selected) {
                    shown.push_back(rates::RateItemText(e.rateName, e.currentVersion, e.fileVersion));
                    checked.push_back(rates::RateItemChecked(e.currentVersion, e.fileVersion));
                    // With 1.0 against 2.0 this stays 1. With 2.0 against 2.0 it becomes 0, unless
                    // installUnchecked forces it to 1.
                    e.selected = rates::RateItemChecked(e.currentVersion, e.fileVersion) || installUnchecked;
                }
            return dialogAnswer;
        };
        rates::Hooks().importFile = [this](const std::string& file, const std::string& folder) {
            imports.push_back(file);
            importFolder = folder;
            // Fails only after the call has been recorded and without touching the model, so the
            // check has to put back what it deleted before.
            if (failImport) return false;
            cindrel::ReadOptions o;
            // Reads into the model installed at that moment rather than the fixture's pointer. An
            // import that ran to its end but reported errors still counts as failed.
            const auto r = cindrel::ImportText(*cindrel::CurrentModel(), file, Slurp(file), o);
            return r.completed && r.errors == 0;
        };
        rates::Hooks().restoreViews = [this] { ++restoredViews; };
        // Boxes of the layers below (the scratch file's writer) are kept apart
        // from the check's own messages.
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            // Answering with the box's safe default keeps a test from waiting for a click.
            boxes.push_back(r.text);
            return platform::SafeDefaultAnswer(r.style);
        });
        Office(Slurp(Source() + "/examples/office.inp"));
        SetProject(1, {"Elec Rate"});
    }
    void TearDown() override {
        // The handler and the hooks hold this, so both are taken out before the fixture goes away.
        // The model and the database follow, and the folder is removed last.
        platform::SetMessageBoxHandler(previous);
        rates::ResetHooks();
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
        fs::remove_all(dir);
    }
    void Office(const std::string& text) {
        std::ofstream(dir / "office.inp") << text;
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", (dir / "office.inp").string(), o, &r);
        ASSERT_TRUE(m);
        // Looks up the first error only to print its text and line if the next check fails.
        const VetraErrorStruct* first = m->NumErrors() > 0 ? m->ErrorStruct(0) : nullptr;
        ASSERT_EQ(r.errors, 0) << (first ? std::string(first->message, 120) + " line " + std::to_string(first->line)
                                         : std::string());
        // Only a borrowed pointer: InstallModel takes over ownership, and the address has to be
        // read before the move empties m. It is out of date as soon as another model is installed.
        model = m.get();
        cindrel::InstallModel(std::move(m));
        Cindrel_InitializeActiveRefs();
    }
    void SetProject(int enable, const std::vector<std::string>& names) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Project:EnableAutoRateUpd", 0), 0, &enable, 0, -1), 0);
        // The names are stored side by side, so the i-th one is at id + i. Only the names given
        // are written: a shorter list leaves later names from an earlier call in place.
        const long id = ZIV_GetDatabaseID("Project:AutoUpdRateNames", 0);
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(ZIV_SetBDData(id + long(i), 3, names[i].c_str(), 0, -1), 0);
    }
    int Type() const { return ZIV_GetDBComponentID("RateUpd"); }
    long Id(const char* p) const { return ZIV_GetDatabaseID((std::string("RateUpd:") + p).c_str(), 0); }
    std::string Text(const char* p, int object = 0) const {
        std::string s;
        // In spite of its name this call reads: it fills s from the database. ZIV_SetBDData is the
        // one that writes.
        ZIV_SetDataString(Id(p), s, 0, 0, 3, object);
        return s;
    }
    int Int(const char* p, int object = 0) const {
        // Starting from -1 keeps a value that was not read from looking like 0, which for Protocol
        // means HTTP.
        int v = -1;
        ZIV_SetDataInteger(Id(p), &v, -1, 0, object);
        return v;
    }
    void Store(const char* p, const std::string& value, int object = 0) {
        ASSERT_EQ(ZIV_SetBDData(Id(p), 3, value.c_str(), 0, object), 0);
    }
    // A RateUpd for the office's electric rate published at rates/<file>.
    void Publish(const std::string& file, const std::string& text, const std::string& version = "") {
        // Expects to create exactly one component, so it can run only once in a test and needs
        // "Elec Rate" listed and still without a component.
        ASSERT_EQ(rates::CreateRateUpdateComponents(), 1);
        // Nothing is contacted at this address, because the download hook copies the prepared
        // file. Only its last part matters, which must match the file written below.
        Store("HTTP_URL", "http://127.0.0.1:9/rates/" + file);
        if (!version.empty()) Store("RateVersion", version);
        std::ofstream(dir / "site" / file, std::ios::binary) << text;
    }
    float Value(const char* name, const char* keyword) const {
        const int ref = model->NameToReference(name);
        // A keyword's index belongs to its command, so the command is worked out from the
        // reference before the keyword is looked up.
        const int cmd = VetraExpGetCommandFromReference(ref);
        return model->Get(ref, model->KeywordIndex(cmd, keyword), 0).number;
    }
    // The project file itself is not created; the check uses the path for its folder, which
    // reaches the import as importFolder.
    std::string Project() const { return (dir / "office.zq2").string(); }

    fs::path dir;
    cindrel::Model* model = nullptr;
    std::vector<std::string> messages, boxes, status, questions, shown, imports;
    std::vector<bool> checked;
    std::vector<rates::RateFileRequest> requests;
    std::string importFolder;
    // The defaults describe the smooth course: the user agrees, accepts the dialog as offered, and
    // the import works.
    bool answerYes = true, dialogAnswer = true, installUnchecked = false, failImport = false;
    // A dialogs count of 0 shows that no entry got as far as the choice, and so that nothing was
    // deleted or imported.
    int dialogs = 0, restoredViews = 0;
    platform::MessageBoxHandler previous;
};

TEST_F(RateUpdate, OneComponentPerListedRateOnce) {
    EXPECT_EQ(rates::CreateRateUpdateComponents(), 1);
    ASSERT_EQ(ZIV_GetNumObjects(Type()), 1);
    EXPECT_EQ(Text("DetailName"), "Elec Rate");
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("DetailName"), 0, 0), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(Int("Protocol"), 0);  // the rule list's default: HTTP
    int error = 0;
    EXPECT_STREQ(ZIV_GetObject(Type(), &error, 0), "Elec Rate");
    // The rate already has its component, so a repeated call adds nothing and returns 0: the
    // result counts new components only.
    EXPECT_EQ(rates::CreateRateUpdateComponents(), 0);
    EXPECT_EQ(ZIV_GetNumObjects(Type()), 1);
    // Busy: nothing; a name listed that no rate has: nothing; names match with case.
    SetProject(1, {"Elec Rate", "Gas Rate"});
    rates::g_nRateUpdateBusy = 1;
    // "Gas Rate" is in the model and has no component yet, so the busy flag alone holds this call
    // back.
    EXPECT_EQ(rates::CreateRateUpdateComponents(), 0);
    rates::g_nRateUpdateBusy = 0;
    SetProject(1, {"Elec Rate", "gas rate"});
    EXPECT_EQ(rates::CreateRateUpdateComponents(), 0);
    SetProject(0, {"Elec Rate", "Gas Rate"});
    // Both names are now spelled right and the flag is clear, so the project's switch is what
    // stops it.
    EXPECT_EQ(rates::CreateRateUpdateComponents(), 0);
}

TEST_F(RateUpdate, TheElectricRateIsReplacedWithItsBlockCharge) {
    // The clock is held still so that the import and check dates can be compared exactly.
    platform::ScopedFixedTime clock(kFixedTime);
    Publish("elec.inp", kNewRate, "1.0");
    // The old rate charges through its block charge and has no price of its own, so it starts at
    // 0. A later 0.11 can only come from the imported file.
    EXPECT_NEAR(Value("Elec Rate", "ENERGY-CHG"), 0.0, 1e-6);
    const auto out = rates::CheckForRateUpdates(Project(), false);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(out.offered, 1);
    EXPECT_EQ(out.imported, 1);
    // The current 1.0 is what Publish stored in the component; the 2.0 was read from the
    // downloaded file's tag.
    EXPECT_EQ(shown, std::vector<std::string>{" Elec Rate (current: 1.0  update: 2.0)"});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, "http://127.0.0.1:9/rates/elec.inp");
    EXPECT_EQ(importFolder, dir.string() + "/");
    EXPECT_EQ(imports, std::vector<std::string>{(dir / "Rates/Updates/elec.inp").string()});
    // The rate read back with its new price; its block charge gone, the gas rate kept.
    EXPECT_NEAR(Value("Elec Rate", "ENERGY-CHG"), 0.11, 1e-6);
    // NameToReference gives 0 for a name that is not in the model.
    EXPECT_EQ(model->NameToReference("Elec Blocks"), 0);
    EXPECT_NEAR(Value("Gas Rate", "ENERGY-CHG"), 0.9, 1e-6);
    // Deleted in set order, the block charge by its reference lowered after the rate went.
    ASSERT_GE(status.size(), 3u);
    EXPECT_NE(status[0].find("'Elec Rate'..."), std::string::npos) << status[0];
    EXPECT_NE(status[1].find("'Elec Blocks'..."), std::string::npos) << status[1];
    // The last status text is empty, so no deletion message stays on display after the check.
    EXPECT_EQ(status.back(), "");
    // Version and description are taken over from the file's tags only after the import, which
    // makes 2.0 the current version for the next check.
    EXPECT_EQ(Text("RateVersion"), "2.0");
    EXPECT_EQ(Text("RateDescrip"), "Flat electric 2027");
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("RateVersion"), 0, 0), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("RateDescrip"), 0, 0), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(Int("DateLastImport"), int(kFixedTime));
    EXPECT_EQ(Int("DateLastCheck"), int(kFixedTime));
    EXPECT_EQ(restoredViews, 1);
    // The flag must be down again at the end, since CreateRateUpdateComponents does nothing while
    // it is set.
    EXPECT_EQ(rates::g_nRateUpdateBusy, 0);
}

TEST_F(RateUpdate, ABlockChargeSharedWithTheGasRateDropsTheEntry) {
    std::string text = Slurp(Source() + "/examples/office.inp");
    const std::string gas = "ENERGY-CHG = 0.9";
    // Makes "Gas Rate" use "Elec Blocks" too. Deleting the block charge along with "Elec Rate"
    // would now take it away from a rate that stays, so the entry is dropped.
    text.replace(text.find(gas), gas.size(), gas + " BLOCK-CHARGES = ( \"Elec Blocks\" )");
    // Replaces the model SetUp installed. The components are made afterwards, by Publish, and so
    // from this model.
    Office(text);
    Publish("elec.inp", kNewRate);
    const auto out = rates::CheckForRateUpdates(Project(), false);
    // Dropped before the choice: the user is told by a message and is not offered a rate that
    // can't be replaced.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(out.imported, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("'Elec Rate' is not replaced"), std::string::npos) << messages[0];
    EXPECT_GT(model->NameToReference("Elec Blocks"), 0);
    EXPECT_GT(model->NameToReference("Elec Rate"), 0);
}

TEST_F(RateUpdate, AFileWithErrorsDropsOutBeforeAnyDeletion) {
    const std::string bad = std::string(kNewRate) + "\"Broken\" = UTILITY-RATE NO-SUCH-KEYWORD = 3 ..\n";
    Publish("elec.inp", bad);
    // References shift down when something before them is deleted, so an unchanged reference is
    // stronger evidence than the name still being there.
    const int before = model->NameToReference("Elec Blocks");
    const auto out = rates::CheckForRateUpdates(Project(), false);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(out.imported, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find((dir / "Rates/Updates/elec.inp").string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("line 5"), std::string::npos) << messages[0];
    EXPECT_EQ(model->NameToReference("Elec Blocks"), before);
    EXPECT_NEAR(Value("Elec Rate", "ENERGY-CHG"), 0.0, 1e-6);
    // A file that defines another rate only drops out too.
    messages.clear();
    std::ofstream(dir / "site" / "elec.inp") << "$RateVer: 3\n\"Other Rate\" = UTILITY-RATE TYPE = ELECTRICITY ..\n";
    rates::CheckForRateUpdates(Project(), false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("defines no UTILITY-RATE named 'Elec Rate'"), std::string::npos) << messages[0];
    EXPECT_EQ(dialogs, 0);
}

TEST_F(RateUpdate, AFailedImportPutsTheRateBack) {
    Publish("elec.inp", kNewRate, "1.0");
    failImport = true;
    const auto out = rates::CheckForRateUpdates(Project(), false);
    EXPECT_TRUE(out.restored);
    EXPECT_EQ(out.imported, 0);
    // Putting the rate back may install another model, so the fixture's pointer is fetched again
    // before it is used.
    model = cindrel::CurrentModel();
    EXPECT_GT(model->NameToReference("Elec Rate"), 0);
    EXPECT_GT(model->NameToReference("Elec Blocks"), 0);
    // Two rates, as in the office file: the old one is back once, with no half-imported copy
    // beside it.
    EXPECT_EQ(VetraExpGetCommandNumOccurences(model->CommandIndex("UTILITY-RATE")), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find((dir / "Rates/Updates/elec.inp").string()), std::string::npos);
    // The description saved before the deletion stays on disk after a failed import.
    EXPECT_TRUE(fs::exists(dir / "Rates/Updates/Building description before rate update.inp"));
    EXPECT_EQ(Text("RateVersion"), "1.0");  // nothing stamped
    EXPECT_EQ(restoredViews, 0);
    // The program goes on: a second check replaces the rate.
    failImport = false;
    messages.clear();
    EXPECT_EQ(rates::CheckForRateUpdates(Project(), false).imported, 1);
    EXPECT_NEAR(Value("Elec Rate", "ENERGY-CHG"), 0.11, 1e-6);
}

TEST_F(RateUpdate, AskingOffersOnlyChangedVersions) {
    // The stored version equals the one in the file, so this update brings no change.
    Publish("elec.inp", kNewRate, "2.0");
    // With ask: No downloads nothing.
    answerYes = false;
    rates::CheckForRateUpdates(Project(), true);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Updates may be available for the following utility rate(s) contained in this project:\n    'Elec Rate'"
              "\n\nWould you like to check updates?");
    // The question comes before any download, so a No leaves the network alone.
    EXPECT_TRUE(requests.empty());
    // Yes, but the version did not change: nothing offered.
    answerYes = true;
    rates::CheckForRateUpdates(Project(), true);
    // One download is needed even so, because the new version stands only in the file. With equal
    // versions the asking check then ends without a dialog.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(dialogs, 0);
    // Without ask the rate is offered, unchecked, and stays.
    rates::CheckForRateUpdates(Project(), false);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(shown, std::vector<std::string>{" Elec Rate (current: 2.0  update: 2.0)"});
    EXPECT_EQ(checked, std::vector<bool>{false});
    EXPECT_TRUE(imports.empty());
    EXPECT_GT(model->NameToReference("Elec Blocks"), 0);
    // Cancel replaces nothing even when checked.
    installUnchecked = true;
    dialogAnswer = false;
    rates::CheckForRateUpdates(Project(), false);
    // installUnchecked marks the row this time, so the cancelled dialog is the only thing that
    // keeps the import from running.
    EXPECT_TRUE(imports.empty());
}

TEST_F(RateUpdate, EntriesWithoutARateOrAFileTakeNoPart) {
    Publish("elec.inp", kNewRate);
    Store("DetailName", "No Such Rate");
    rates::CheckForRateUpdates(Project(), true);
    // The check was told to ask, so the missing question shows that an entry without a rate drops
    // out before the user hears of it.
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(requests.empty());
    Store("DetailName", "Elec Rate");
    // Neither address holds a file name: one has no slash, the other ends in one. That counts as
    // not filled in and is passed over without a message, unlike the refused names below.
    for (const char* address : {"elec.inp", "http://127.0.0.1:9/rates/"}) {
        Store("HTTP_URL", address);
        rates::CheckForRateUpdates(Project(), false);
        EXPECT_TRUE(requests.empty()) << address;
        EXPECT_TRUE(messages.empty()) << address;
    }
    // A name that would leave the folder is refused with a message.
    for (const char* address : {"http://h/rates/..%2F..", "http://h/rates/..", "http://h/a\\b.inp"}) {
        // Cleared on each round so that the count of one applies to this address alone.
        messages.clear();
        Store("HTTP_URL", address);
        rates::CheckForRateUpdates(Project(), false);
        EXPECT_TRUE(requests.empty()) << address;
        ASSERT_EQ(messages.size(), 1u) << address;
        EXPECT_NE(messages[0].find(address), std::string::npos);
    }
    // FTP without a password downloads nothing.
    const int ftp = 1;
    // Protocol is a number and Store writes only strings, so it is set directly. The value 1
    // selects FTP, and the FTP fields then count instead of HTTP_URL.
    ASSERT_EQ(ZIV_SetBDData(Id("Protocol"), 0, &ftp, 0, 0), 0);
    Store("FTP_Host", "127.0.0.1:9");
    Store("FTP_Username", "rates");
    Store("FTP_Path", "/rates/elec.inp");
    rates::CheckForRateUpdates(Project(), false);
    EXPECT_TRUE(requests.empty());
    // Every other FTP field is already filled, so the password alone makes the difference between
    // no request and one.
    Store("FTP_Password", "pw");
    rates::CheckForRateUpdates(Project(), false);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].protocol, 1);
    EXPECT_EQ(requests[0].password, "pw");
    EXPECT_EQ(requests[0].remotePath, "/rates/elec.inp");
}

// The dependency check of 64 rates with ten block charges each. A project
// holds at most 256 block charges, so the 64 entries check 25 rates of ten
// blocks each (entry i the rate i mod 25): the same work per entry.
TEST_F(RateUpdate, DependencyCheckOf64RatesWithTenBlocksEach) {
    std::string text = Slurp(Source() + "/examples/office.inp");
    std::string extra;
    // 25 rates of ten make 250 block charges, and the office's own "Elec Blocks" still fits under
    // the limit.
    for (int r = 0; r < 25; ++r) {
        extra += "\"R" + std::to_string(r) + "\" = UTILITY-RATE TYPE = ELECTRICITY ELEC-METERS = ( \"Elec\" )\n"
                 "   BLOCK-CHARGES = (";
        for (int b = 0; b < 10; ++b) extra += " \"B" + std::to_string(r) + "-" + std::to_string(b) + "\"";
        extra += " ) ..\n";
        for (int b = 0; b < 10; ++b)
            extra += "\"B" + std::to_string(r) + "-" + std::to_string(b) +
                     "\" = BLOCK-CHARGE BLOCK1-TYPE = ENERGY BLOCKS-1 = ( 100 ) COSTS-1 = ( 0.1 0.2 ) ..\n";
    }
    // The new commands go in ahead of the first SYSTEMS-REPORT. If the office file lost that word,
    // find would return npos and insert would throw.
    text.insert(text.find("SYSTEMS-REPORT"), extra);
    Office(text);
    std::vector<rates::RateUpdateEntry> entries(64);
    // Entries share rates: entry 63 gets R13, as do entries 13 and 38.
    for (int r = 0; r < 64; ++r) entries[size_t(r)].reference = model->NameToReference("R" + std::to_string(r % 25));
    const auto start = std::chrono::steady_clock::now();
    int own = 0;
    // Collected once for the model and then used for all 64 entries. It is inside the timed part,
    // so its cost counts against the limit.
    const rates::RateReferrers referrers = rates::CollectRateReferrers();
    for (auto& e : entries) {
        rates::CollectRateDependents(e);
        // Adds 1 for each entry whose dependents are used by no other rate. The sum must reach 64,
        // and two entries on the same rate do not count as sharing.
        own += rates::RateDependentsAreOwn(e, referrers);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(own, 64);
    // Eleven is the rate itself and its ten block charges.
    for (const auto& e : entries) EXPECT_EQ(e.dependents.size(), 11u);
    std::printf("dependency check of 64 rates x 10 blocks: %.2f ms\n", ms);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
    // The limit is left out under AddressSanitizer, which slows the code down, and on compilers
    // that define __has_feature, Clang among them. The time is printed in every build.
    EXPECT_LT(ms, 20.0);
#endif
}

}  // namespace
