/*
 * Checks how a command, a keyword and an array element are packed into one decimal identifier and
 * taken apart again. The identifier is command * 10000000 + keyword * 1000 + element, where the
 * keyword counts from 1 within its command and 999 stands for the whole array. Hand-computed
 * values on the small test model come first, then a loop shared by two tests takes the keywords of
 * a loaded dictionary through the round trip. That loop needs a dictionary loaded before it runs,
 * by the fixture or by the test itself.
 */
#include <gtest/gtest.h>

#include "extora/extora.h"
#include "keyloom/records.h"
#include "test_model.h"

using extest::ModelTest;
using extest::TestModel;

TEST_F(ModelTest, DbidArithmetic) {
    // KLOOM calls count commands from 0 and the identifier calls from 1, hence 2 - 1 here and 2
    // below.
    const int first12 = KLOOMGetFirstKeywordIdx(2 - 1, 1);  // SPACE's first keyword
    EXPECT_EQ(Extora_ComKeyArrToDBID(2, first12, -1), 20001999);
    // The fifth keyword, element 2: 2 * 10000000 + 5 * 1000 + 2.
    EXPECT_EQ(Extora_ComKeyArrToDBID(2, first12 + 4, 2), 20005002);
    // Element 999 names no single element, so the caller's second argument comes back instead.
    EXPECT_EQ(Extora_DBIDToArray(20001999, -1), -1);
    EXPECT_EQ(Extora_DBIDToArray(20001999, 0), 0);
    EXPECT_EQ(Extora_DBIDToArray(20005002, 0), 2);
    EXPECT_EQ(Extora_DBIDToCommand(20005002), 2);
    EXPECT_EQ(Extora_DBIDToKeyword(20005002), first12 + 4);
    // Pseudo keywords stay as they are, whatever the command.
    struct Case { int keyword; } pseudo[] = {{0}, {9988}, {9991}, {9992}, {9994}, {9995}, {9996}, {9997}, {9998}};
    for (auto p : pseudo) {
        int id = Extora_ComKeyArrToDBID(4, p.keyword, 0);
        EXPECT_EQ(id, 40000000 + p.keyword * 1000) << p.keyword;
        EXPECT_EQ(Extora_DBIDToKeyword(id), p.keyword);
    }
    EXPECT_EQ(Extora_DBIDToKeyword(200 * 10000000 + 9998 * 1000), 9998);
    // Invalid commands and elements that do not fit give 0.
    EXPECT_EQ(Extora_ComKeyArrToDBID(0, first12, 0), 0);
    EXPECT_EQ(Extora_ComKeyArrToDBID(KLOOMGetNumCommands() + 1, 1, 0), 0);
    EXPECT_EQ(Extora_ComKeyArrToDBID(2, first12, 1000), 0);
    // An ordinary keyword needs its command's first keyword to be resolved, which command 200 does
    // not have; the pseudo keyword above did not need it.
    EXPECT_EQ(Extora_DBIDToKeyword(200 * 10000000 + 1000), 0);
    // A new keyword keeps command and element.
    EXPECT_EQ(Extora_UpdateDBIDWithKeyword(20005002, first12 + 1), 20002002);
    EXPECT_EQ(Extora_UpdateDBIDWithKeyword(20005999, 9998), 29998999);
}

TEST_F(ModelTest, DbidTypeKeyword) {
    const int type = TestModel::Kw("TYPE", 5);
    EXPECT_TRUE(Extora_DBIDIsTypeKeyword(Extora_ComKeyArrToDBID(5, type, 0)));
    EXPECT_FALSE(Extora_DBIDIsTypeKeyword(Extora_ComKeyArrToDBID(5, type + 1, 0)));
    // SCHEDULE has a keyword named TYPE but one keyword set: no TYPE keyword.
    EXPECT_FALSE(Extora_DBIDIsTypeKeyword(Extora_ComKeyArrToDBID(6, TestModel::Kw("TYPE", 6), 0)));
    extora::SetDataModel(nullptr);
    EXPECT_FALSE(Extora_DBIDIsTypeKeyword(Extora_ComKeyArrToDBID(5, type, 0)));
}

// Every command and keyword of a dictionary survives the round trip, and
// agrees with the dictionary's own text-to-identifier conversion.
static void RoundTripEveryKeyword() {
    const int n = KLOOMGetNumCommands();
    ASSERT_GT(n, 0);
    int checked = 0;
    for (int c = 1; c <= n; ++c) {
        const int first = KLOOMGetFirstKeywordIdx(c - 1, 1);
        const int count = KLOOMGetNumKeywords(c - 1, 1);
        for (int k = first; k < first + count; ++k) {
            // 998 is the highest single element, since 999 is taken by the whole array.
            for (int e : {-1, 0, 5, 998}) {
                const int id = Extora_ComKeyArrToDBID(c, k, e);
                ASSERT_NE(id, 0) << c << " " << k;
                EXPECT_EQ(Extora_DBIDToCommand(id), c);
                EXPECT_EQ(Extora_DBIDToKeyword(id), k) << c << " " << k;
                EXPECT_EQ(Extora_DBIDToArray(id, -7), e < 0 ? -7 : e);
            }
            ++checked;
            // The text form "COMMAND:KEYWORD" through the dictionary's own conversion.
            char cname[17] = {0}, kname[17] = {0};
            KLOOMGetCommandName(c - 1, cname, 1);
            KLOOMGetKeywordName(k - 1, kname, 1);
            // The numeric round trip above has already covered these keywords; only the text
            // comparison is left out for them.
            if (kname[0] == '*' || GetVetraNumKeywordSets(c) > 1) continue;
            auto trim = [](const char* t) {
                std::string s(t);
                while (!s.empty() && s.back() == ' ') s.pop_back();
                return s;
            };
            std::string text = trim(cname) + ":" + trim(kname);
            int refCmd = 0, kwType = 0;
            const int fromText = KLOOM_GetDatabaseID(text.c_str(), 0, &refCmd, 1, 1, &kwType, 1);
            if (keyloom::Commands()[c - 1].m_occurrences < 0) continue;  // alternate forms
            ASSERT_GT(fromText, 0) << text;
            EXPECT_EQ(Extora_DBIDToCommand(fromText), c) << text;
            EXPECT_EQ(Extora_DBIDToKeyword(fromText), k) << text;
        }
    }
    // Without this an empty dictionary section would let the loops pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST_F(ModelTest, RoundTripOfTheTestDictionary) { RoundTripEveryKeyword(); }

TEST(ExtoraDbid, RoundTripOfTheCompiledDictionary) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    std::string key = std::string(bin ? bin : ".") + "/VetraKey.bin";
    // The process id keeps test processes running at the same time from sharing a cache file.
    std::string cache = (std::filesystem::temp_directory_path() / ("extora-dict-" + std::to_string(::getpid()))).string();
    ASSERT_TRUE(LoadVetraKeyFile(key.c_str(), "round-trip", cache.c_str())) << keyloom::LastLoadMessage();
    std::filesystem::remove(cache);
    // WINDOW (command 12) and its first keyword, whole array.
    EXPECT_EQ(Extora_ComKeyArrToDBID(12, KLOOMGetFirstKeywordIdx(11, 1), -1), 120001999);
    RoundTripEveryKeyword();
}
