// The shipped engine help against the compiled dictionary: every command has
// a topic and every keyword listed on a command page a keyword topic; the
// cache written from the shipped files is read back by an independent Python
// reader and agrees with the dump.
#include "editing/vetra_help.h"
#include "keyloom/keyloom.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

struct Shipped {
    testsupport::TempDir dir{"termova_shipped_help_"};
    std::string bin = Env("TERMOVA_BIN_DIR");
    std::vector<std::string> messages;
    Shipped() {
        EXPECT_EQ(LoadVetraKeyFile((bin + "/VetraKey.bin").c_str(), "help test", nullptr), 1);
        // A copy of the help folder, so the test writes its cache apart.
        std::filesystem::copy(bin + "/Help", dir.path, std::filesystem::copy_options::recursive);
    }
    editing::HelpFiles files() const {
        return editing::HelpFiles::InFolder(dir.folder(), dir.file("Kelvo-HelpConfig.txt"), bin + "/VetraKey.bin");
    }
};

}  // namespace

TEST(ShippedHelp, EveryCommandAndKeywordHasATopic) {
    Shipped s;
    editing::CVetraHelp help(s.files(), editing::HelpDictionary::FromKeyloom(),
                             [&s](const std::string& m) { s.messages.push_back(m); });
    EXPECT_TRUE(s.messages.empty()) << s.messages.front();
    ASSERT_TRUE(help.IsValid());
    const int commands = KLOOMGetNumCommands();
    ASSERT_GT(commands, 50);
    ASSERT_EQ(help.CommandCount(), commands + 1);
    int pairTopics = 0, keywordsChecked = 0, alternates = 0;
    for (int c = 1; c <= commands; ++c) {
        char name[32] = {0};
        ASSERT_EQ(KLOOMGetCommandName(c - 1, name, 1), 1);
        // An alternate form of a command (a name the dictionary resolves to
        // another command) shares that command's topics.
        const int resolved = KLOOMGetVetraCommandIndex(name, 0);
        ASSERT_GE(resolved, 1) << name;
        if (resolved != c) ++alternates;
        const auto topics = help.CommandTopics(resolved, 1000);
        EXPECT_FALSE(topics.empty()) << name;
        for (const auto& t : topics) {
            EXPECT_TRUE(std::filesystem::exists(s.dir.path / t.path.substr(0, t.path.find('#')))) << t.path;
            if (t.text.find(" & ") != std::string::npos) ++pairTopics;
        }
        // Every keyword of every keyword set, by the index the dictionary gives.
        const int sets = GetVetraNumKeywordSets(c);
        const int perSet = KLOOMGetNumKeywords(c - 1, 0);
        for (int set = 1; set <= sets; ++set) {
            const int first = KLOOMGetFirstKeywordIdx(c - 1, set);
            for (int i = 0; i < perSet; ++i) {
                char kw[32] = {0};
                if (!KLOOMGetKeywordName(first + i - 1, kw, 1) || !kw[0] || kw[0] == '*') continue;  // filler slots
                if (resolved != c) continue;  // the alternate's keywords are on its own command's page
                const int code = KLOOMGetVetraKeywordIndex(kw, c, sets >= 2 ? set : -1);
                EXPECT_FALSE(help.KeywordTopics(c, code, 20).empty()) << name << " " << kw;
                ++keywordsChecked;
            }
        }
    }
    EXPECT_LT(alternates, 12);
    EXPECT_GT(pairTopics, 10);  // topics that join two commands
    EXPECT_GT(keywordsChecked, 300);

    // The SPACE page's AREA topic, its text from the sections.
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    const int area = KLOOMGetVetraKeywordIndex("AREA", space, GetVetraNumKeywordSets(space) >= 2 ? 1 : -1);
    const auto t = help.KeywordTopics(space, area, 20);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].path, "engine/commands/SPACE.html#AREA");
    EXPECT_EQ(t[0].text, "SPACE [AREA - SPACE], from Input Commands");
}

TEST(ShippedHelp, PythonReaderAgreesWithTheDump) {
    Shipped s;
    { editing::CVetraHelp help(s.files(), editing::HelpDictionary::FromKeyloom(), nullptr); }
    const std::string script = Env("TERMOVA_SOURCE_DIR") + "/app/editing/tests/read_help_index.py";
    const std::string command = "python3 '" + script + "' '" + s.dir.file("Kelvo-HelpIndex.bin") + "' '" +
                                s.dir.file("Kelvo-HelpIndex.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
