// Result-set files: written, read back equal, read by the independent Python
// reader (read_result_set.py); damaged files throw and the caller empties
// and re-initialises its set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "tesmar/sim_results.h"

namespace {

// Checks that a result set survives being written and read back, and that damaged input is
// refused. TwoComponents() builds the sample set that both tests start from, and Temp() gives
// paths in a folder named after the process, creating it on every call. The first test compares
// the reread set with the original, then has an external reader print the same file through
// Shell() and compares the text. The second damages a good file in several ways and follows the
// throw, the unchanged set and the caller's reset.
std::string Temp(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("tesmar-results-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Collects standard output only and drops the exit status, so a reader that fails shows up as
// missing text in the comparison. A command that cannot be started gives an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char b[512];
    while (std::fgets(b, sizeof b, p)) out += b;
    ::pclose(p);
    return out;
}

CKvRPSimulationResults TwoComponents() {
    CKvRPSimulationResults set;
    set.Init();
    CKvRPSimComponentResults& a = set.m_components.Add("Core \"Zone\"", 1005);
    CKvRPSimResult& cost = a.AddResult("Annual Cost", "%.2f");
    cost.AddData(1234.5f);
    cost.AddData(0.125f, "first year");
    CKvRPSimResult& label = a.AddResult("Label", "%s");
    label.AddData(std::string("say \"hi\""));
    CKvRPSimComponentResults& b = set.m_components.Add("Building", 3);
    b.AddResult("Site Energy", "%.1f").AddData(498.3f);
    // A result without data must still survive the round trip, yet it adds no line to the
    // independent reader's output.
    b.AddResult("Empty", "");
    return set;
}

TEST(ResultSets, WrittenReadBackAndReadByAnIndependentReader) {
    const CKvRPSimulationResults set = TwoComponents();
    const std::string path = Temp("two.prr");
    ASSERT_EQ(set.WriteRulesetVariables(path), 1);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    CKvRPSimulationResults back;
    back.Init();
    ASSERT_EQ(back.ReadRulesetVariables(path), 1);
    EXPECT_TRUE(back.m_components == set.m_components);
    // 3 wins over 1005 although its component was added second, so the answer does not follow the
    // order of adding.
    EXPECT_EQ(back.m_components.GetLowestPositiveRefIdx(), 3);
    ASSERT_NE(back.m_components.GetCompResultByRefIdx(1005), nullptr);
    CKvRPSimResult* r = nullptr;
    ASSERT_TRUE(back.m_components.GetCompResultByRefIdx(1005)->FindResult(r, "Annual Cost"));
    EXPECT_FLOAT_EQ(r->GetFloat(0), 1234.5f);
    EXPECT_EQ(r->GetString(1), "first year");
    ASSERT_NE(back.GetRulesetVariableData("Core \"Zone\"", "Label"), nullptr);
    EXPECT_EQ(back.GetRulesetVariableData("Core \"Zone\"", "Label")->GetString(0), "say \"hi\"");

    const char* python = std::getenv("PYTHON");
    const char* reader = std::getenv("RESULT_SET_READER");
    ASSERT_TRUE(python && reader);
    // The display format does not round what is stored: 0.125 comes back whole under "%.2f", and
    // 498.3f appears as 498.299988, the nearest float to six decimals. The kind letter is N for a
    // number alone, B for a number with text and T for text alone.
    EXPECT_EQ(Shell(std::string(python) + " " + reader + " " + path),
              "Core \"Zone\"|1005|Annual Cost|%.2f|N|1234.5|\n"
              "Core \"Zone\"|1005|Annual Cost|%.2f|B|0.125|first year\n"
              "Core \"Zone\"|1005|Label|%s|T||say \"hi\"\n"
              "Building|3|Site Energy|%.1f|N|498.299988|\n");
}

TEST(ResultSets, DamagedFilesThrowAndTheCallerStartsAfresh) {
    const std::string path = Temp("good.prr");
    ASSERT_EQ(TwoComponents().WriteRulesetVariables(path), 1);
    std::ifstream f(path, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    std::string garbled = good;
    // Both strings are 8 characters long, so only the kind letter changes and the rest of the file
    // keeps its place; the number in the expected "(5)" is the line of that value.
    garbled.replace(garbled.find("N 1234.5"), 8, "Q 1234.5");
    std::string count = good;
    // The + 2 steps over the CR LF to the digit itself, so only the component count grows and the
    // line ends around it stay.
    count.replace(count.find("\r\n2\r\n") + 2, 1, "99999999");
    for (const Case& c : {Case{"truncated", good.substr(0, good.size() / 2), "the file ends where"},
                          Case{"garbled", garbled, "(5): unknown column kind 'Q'"},
                          Case{"count", count, "(2): expected the number of components"},
                          Case{"header", "\"Other\" 1\r\n0\r\n", "(1): not a result-set file"},
                          Case{"quote", "\"TermovaResultSet\" 1\r\n1\r\n\"open", "without its closing quote"}}) {
        const std::string bad = Temp(std::string(c.name) + ".prr");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the set reads it.
        std::ofstream(bad, std::ios::binary) << c.text;
        // Starting with two components lets the catch block tell a set left alone (size 2) from
        // one cleared or half filled by the failed read.
        CKvRPSimulationResults set = TwoComponents();
        try {
            set.ReadRulesetVariables(bad);
            ADD_FAILURE() << c.name << " was read";
        } catch (const CKelvoLibException& e) {
            EXPECT_NE(e.GetErrorMessage().find(bad), std::string::npos) << c.name;
            EXPECT_NE(e.GetErrorMessage().find(c.expected), std::string::npos) << c.name << ": " << e.what();
            // What it held before stays until the caller starts afresh.
            EXPECT_EQ(set.m_components.GetSize(), 2);
            set.RemoveAll();
            set.Init();
        }
        EXPECT_EQ(set.m_components.GetSize(), 0) << c.name;
        EXPECT_TRUE(set.IsInitialised());
    }
    EXPECT_THROW(CKvRPSimulationResults().ReadRulesetVariables(Temp("missing.prr")), CKelvoLibException);
    // Vertical tabs and form feeds separate words as blanks do (a word that
    // began at one was empty and the reading never advanced).
    std::string blanks = good;
    // Only the CR of each pair is replaced and the LF stays, so line counts hold. An even offset
    // such as 20 gets a vertical tab and an odd one such as 23 a form feed; the search resumes
    // after the LF.
    for (std::size_t at = blanks.find("\r\n"); at != std::string::npos; at = blanks.find("\r\n", at + 2))
        blanks[at] = (at % 2 == 0) ? '\v' : '\f';
    const std::string spaced = Temp("spaced.prr");
    std::ofstream(spaced, std::ios::binary) << blanks;
    CKvRPSimulationResults read;
    ASSERT_EQ(read.ReadRulesetVariables(spaced), 1);
    EXPECT_TRUE(read.m_components == TwoComponents().m_components);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
