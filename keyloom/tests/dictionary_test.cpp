// The compiled dictionary VetraKey.bin, loaded through keyloom: the command
// numbers other parts of the system rely on, the keywords they resolve by
// name, the parent/child structure of an input file, and agreement with an
// independent reader of the keyword file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "keyloom/keyloom.h"
#include "keyloom/records.h"
#include "test_util.h"

using namespace kltest;

namespace {

// Loads the compiled keyword file before each test and queries the process-wide tables through
// keyloom's lookup functions. The early tests pin numbers, names, symbol values and parent/child
// pairs that are written out here by hand. The last test runs a Python script over the same file,
// compares its listing with the tables line by line, and then compares the cache file from SetUp
// with the one the script wrote. Commands are numbered from 1 throughout, while the functions that
// take a table index count from 0, hence the many "- 1" arguments.
class Dictionary : public ::testing::Test {
protected:
    // One directory serves the whole suite, so the cache path in SetUp stays the same from test to
    // test, and a later load can find the cache an earlier one left.
    static void SetUpTestSuite() { dir_ = new TempDir; }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // A failed ASSERT here keeps the test body from running, so no test queries tables that did
    // not load. The version text "Dictionary test" goes into the cache and has to match the one
    // given to the script in IndependentReaderAgrees.
    void SetUp() override {
        ASSERT_EQ(LoadVetraKeyFile(CompiledKeywordFile().c_str(), "Dictionary test", (*dir_ / "cache").c_str()), 1)
            << keyloom::LastLoadMessage();
    }
    // Looks the keyword up by command number, leaving the command name null, within one keyword
    // set. A failed lookup gives 0, which is why callers test for a result greater than 0.
    static int Keyword(int command, const char* name, int set = 1) {
        VetraInfo info{nullptr, name, command, 0, 0, 0, 0, 0};
        return GetVetraInfo(&info, set) ? info.keywordIndex : 0;
    }
    static TempDir* dir_;
};
TempDir* Dictionary::dir_ = nullptr;

// Takes the command number counted from 1 and passes on the index counted from 0. The buffer holds
// a 16-character name and its terminator; a failed lookup gives an empty string, which then fails
// the caller's comparison.
std::string CommandName(int command) {
    char name[17] = "";
    return KLOOMGetCommandName(command - 1, name, 1) ? name : "";
}

}  // namespace

TEST_F(Dictionary, CommandsKeepTheirFixedNumbers) {
    // Numbers that other parts of the system address directly, with the names
    // those parts give them.
    const std::map<int, const char*> fixed = {
        {1, "SCHEDULE"},      {2, "WEEK-SCHEDULE"},     {3, "DAY-SCHEDULE"}, {6, "CONSTRUCTION"},
        {7, "GLASS-TYPE"},    {8, "SPACE"},             {10, "EXTERIOR-WALL"}, {12, "WINDOW"},
        {13, "INTERIOR-WALL"}, {14, "UNDERGROUND-WALL"}, {17, "DESIGN-DAY"},  {21, "REPORT-BLOCK"},
        {22, "HOURLY-REPORT"}, {28, "PARAMETER"},        {33, "DOOR"},        {40, "POLYGON"},
        {41, "FLOOR"},        {47, "GLASS-TYPE-CODE"},  {48, "SYSTEM"},      {55, "ZONE"},
        {63, "PUMP"},         {64, "CIRCULATION-LOOP"}, {89, "UTILITY-RATE"},
    };
    // A lower bound, so commands added after number 94 do not break the test, while the fixed
    // numbers above still may not move.
    EXPECT_GE(KLOOMGetNumCommands(), 94);
    // Checks both directions: number to name, and name back to number. CommandName returns a
    // std::string, so the first comparison is on the text and not on pointers.
    for (const auto& [number, name] : fixed) {
        EXPECT_EQ(CommandName(number), name) << number;
        EXPECT_EQ(KLOOMGetVetraCommandIndex(name, 1), number) << name;
    }
    // rfind with position 0 can match only at the start, so this tests for a prefix; whatever
    // follows RUN-PERIOD in the name is accepted.
    EXPECT_EQ(CommandName(24).rfind("RUN-PERIOD", 0), 0u) << CommandName(24);
    // Only the presence of these commands matters, not their numbers; 9999 is the result for a
    // name that is not found.
    for (const char* refrigeration :
         {"REFG-SYSTEM", "CONDENSER", "SUBCOOLER", "REFG-CIRCUIT", "SUCTION-GROUP", "DESUPERHEATER", "COMPRESSOR"})
        EXPECT_NE(KLOOMGetVetraCommandIndex(refrigeration, 1), 9999) << refrigeration;
    // Every alternate form leads to its main command, and no command name is
    // taken by an earlier command's abbreviation.
    for (int i = 1; i <= KLOOMGetNumCommands(); ++i) {
        const std::string name = CommandName(i);
        // A negative count marks an alternate form and holds the main command's number negated. If
        // command 20 had -12 here, its name would have to give 20 with the last argument 1, and 12
        // with the last argument 0. For other commands both calls give the command's own number.
        const int occurrences = KLOOM_GetMaxCommandOccurrences(i);
        EXPECT_EQ(KLOOMGetVetraCommandIndex(name.c_str(), 1), i) << name;
        EXPECT_EQ(KLOOMGetVetraCommandIndex(name.c_str(), 0), occurrences < 0 ? -occurrences : i) << name;
    }
}

// Every keyword that the start-up identifier tables, the plant model and the
// geometry rules look up by name.
TEST_F(Dictionary, KeywordsResolvedByNameExist) {
    // The key is the command number; the names are looked up in that command's keyword set 1, the
    // default of Keyword().
    const std::map<int, std::vector<const char*>> set1 = {
        {1, {"WEEK-SCHEDULES", "MONTH", "DAY"}},
        {2, {"DAY-SCHEDULES"}},
        {3, {"VALUES"}},
        {7, {"TYPE", "GLASS-TYPE-CODE"}},
        {8, {"MULTIPLIER", "FLOOR-MULTIPLIER", "AREA", "EQUIPMENT-W/AREA", "EQUIP-SCHEDULE", "DAYLIGHTING",
             "ZONE-FRACTION2", "LIGHT-REF-POINT2", "HEIGHT", "C-SCHEDULE-TYPE", "C-SUB-AREA", "C-OCC-TYPE", "C-AREA",
             "C-SUB-SRC-BTUH", "POLYGON", "WIDTH", "DEPTH", "X", "Y", "AZIMUTH", "SHAPE", "LOCATION", "ZONE-TYPE"}},
        {10, {"LOCATION", "CONSTRUCTION", "SURFACE-TYPE"}},
        {12, {"GLASS-TYPE", "OVERHANG-D", "LEFT-FIN-D", "RIGHT-FIN-D"}},
        {13, {"LOCATION", "CONSTRUCTION", "NEXT-TO", "SURFACE-TYPE"}},
        {14, {"LOCATION", "CONSTRUCTION", "SURFACE-TYPE"}},
        {17, {"NUMBER-OF-DAYS"}},
        {21, {"VARIABLE-TYPE", "VARIABLE-LIST"}},
        {22, {"OPTION", "REPORT-SCHEDULE", "REPORT-BLOCK"}},
        {24, {"BEGIN-YEAR", "END-YEAR", "BEGIN-MONTH", "BEGIN-DAY", "END-MONTH", "END-DAY"}},
        {33, {"OVERHANG-D", "LEFT-FIN-D", "RIGHT-FIN-D"}},
        {39, {"TYPE", "MONTHS", "DAYS"}},
        {41, {"C-DIAGRAM-DATA", "POLYGON", "WIDTH", "DEPTH", "SHAPE"}},
        {42, {"AZIMUTH", "HOLIDAYS"}},
        {48, {"TYPE", "DDS-TYPE", "HEAT-SOURCE", "ZONE-HEAT-SOURCE", "CHW-LOOP", "REFG-CW-LOOP", "DESC-LOOP",
              "BBRD-LOOP", "PHW-LOOP", "HW-LOOP", "CW-LOOP", "WSE-LOOP", "DHW-LOOP", "HTREC-DW-HEATER",
              "ZONE-HW-LOOP", "DESC-CHILLER"}},
        {55, {"TYPE", "SPACE", "CHW-LOOP", "HW-LOOP", "BBRD-LOOP", "CW-LOOP", "WSE-LOOP", "DHW-LOOP"}},
        {64, {"TYPE", "SUBTYPE", "PRIMARY-LOOP", "PROCESS-LOAD", "PROCESS-FLOW", "LOOP-PUMP"}},
        {65, {"TYPE", "CHW-LOOP", "CHW-PUMP", "HW-PUMP", "HTREC-PUMP", "CW-PUMP", "HTREC-LOOP", "HW-LOOP", "CW-LOOP",
              "AUX-METER", "ELEC-METER", "FUEL-METER"}},
        {66, {"TYPE", "HW-LOOP", "HW-PUMP"}},
        {67, {"TYPE", "DHW-PUMP", "DHW-LOOP"}},
        {68, {"TYPE", "CW-LOOP", "CW-PUMP", "PAN-HEATER-LOOP", "DRY-HX", "CW-HX"}},
        {70, {"TYPE", "EXH-LOOP", "JAC-LOOP", "CW-LOOP", "STEAM-LOOP"}},
        {71, {"TYPE", "DCHRG-LOOP", "CHRG-LOOP", "FREEZE-LOOP"}},
        {72, {"TYPE"}},
        {77, {"CIRCULATION-LOOP"}},
        {78, {"CIRCULATION-LOOP"}},
        {82, {"TYPE", "CIRCULATION-LOOP", "HX-PUMP"}},
        {83, {"CU-RCR-1", "CU-RCR-5", "CU-RCR-10"}},
        {89, {"TYPE"}},
        {93, {"C-RESULT-1", "C-RESULT-2", "C-RESULT-3", "C-RESULT-4", "C-RESULT-5", "C-ECW", "C-ECW-RUNID",
              "C-REPORT-OPTION", "C-ANALYSIS-TYPE", "C-LEED-REPORT"}},
    };
    for (const auto& [command, names] : set1)
        for (const char* name : names) EXPECT_GT(Keyword(command, name), 0) << command << " " << name;
    // The vertices of a POLYGON (command 40) are separate keywords, V1 to V120, so the names are
    // generated rather than listed.
    for (int i = 1; i <= 120; ++i) {
        std::string v = "V" + std::to_string(i);
        EXPECT_GT(Keyword(40, v.c_str()), 0) << v;
    }
    // Keywords in other keyword sets of typed commands.
    EXPECT_GT(Keyword(71, "DCHRG-LOOP", 2), 0);
    EXPECT_GT(Keyword(71, "CHRG-LOOP", 2), 0);
    // A keyword found in one set need not be in another, so both names are looked up in each of
    // the five sets of command 82.
    EXPECT_EQ(GetVetraNumKeywordSets(82), 5);
    for (int set = 1; set <= 5; ++set) EXPECT_GT(Keyword(82, "HX-PUMP", set), 0) << set;
    for (int set = 1; set <= 5; ++set) EXPECT_GT(Keyword(82, "CIRCULATION-LOOP", set), 0) << set;
    // The geometry rule tables look their keywords up over all keyword sets.
    const std::map<int, std::vector<const char*>> geometry = {
        {5, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"}},
        {8, {"ZONE-TYPE", "X", "Y", "Z", "AZIMUTH", "SHAPE", "WIDTH", "DEPTH", "POLYGON", "DAYLIGHTING",
             "LIGHT-REF-POINT1", "LIGHT-REF-POINT2", "VIEW-AZIMUTH", "VIEW-AZIMUTH2"}},
        {10, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT", "LOCATION", "SURFACE-TYPE", "POLYGON"}},
        {13, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT", "LOCATION", "SURFACE-TYPE", "POLYGON"}},
        {14, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT", "LOCATION", "SURFACE-TYPE", "POLYGON"}},
        {12, {"X", "Y", "HEIGHT", "WIDTH", "SETBACK", "OVERHANG-A", "OVERHANG-B", "OVERHANG-W", "OVERHANG-D",
              "OVERHANG-ANGLE", "LEFT-FIN-A", "LEFT-FIN-B", "LEFT-FIN-H", "LEFT-FIN-D", "RIGHT-FIN-A", "RIGHT-FIN-B",
              "RIGHT-FIN-H", "RIGHT-FIN-D"}},
        {33, {"X", "Y", "HEIGHT", "WIDTH", "SETBACK", "OVERHANG-A", "OVERHANG-W", "OVERHANG-ANGLE", "LEFT-FIN-H",
              "RIGHT-FIN-D"}},
        {38, {"X-REF", "Y-REF", "Z-REF", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"}},
        {41, {"X", "Y", "Z", "AZIMUTH", "POLYGON"}},
        {42, {"AZIMUTH", "X-REF", "Y-REF"}},
    };
    // The set argument -1 searches all keyword sets. This function reports a missing name as 9999
    // and not as 0, so a "greater than 0" test as used with Keyword() would pass for missing
    // keywords.
    for (const auto& [command, names] : geometry)
        for (const char* name : names)
            EXPECT_NE(KLOOMGetVetraKeywordIndex(name, command, -1), 9999) << command << " " << name;
}

TEST_F(Dictionary, SymbolsTheSystemNames) {
    // Here the command is given by name and its number left at 0, the reverse of what Keyword()
    // does. The lookup fills in symbolType, which selects the group of symbols that PRIMARY is
    // searched in.
    VetraInfo loop{"CIRCULATION-LOOP", "SUBTYPE", 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetVetraInfo(&loop, 1), 1);
    int value = 0;
    EXPECT_EQ(KLOOMGetVetraSymbolValue(&value, "PRIMARY", loop.symbolType), 1);
    EXPECT_EQ(value, 1);
    VetraInfo sys{"SYSTEM", "TYPE", 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetVetraInfo(&sys, 1), 1);
    // The position in this array is the expected value: SUM is 1, and "*SYS-10" at index 9 is 10.
    // The order must therefore stay as it is; a word inserted in the middle would shift the
    // expected value of each word after it.
    const char* words[] = {"SUM",   "SZRH",    "MZS",   "DDS",    "SZCI",    "UVT",    "UHT",     "FPH",
                           "FC",    "*SYS-10", "IU",    "*SYS-12", "VAVS",   "RHFS",   "HP",      "HVSYS",
                           "RESYS", "CBVAV",   "PSZ",   "PMZS",   "PVAVS",   "PTAC",   "PIU",     "FNSYS1",
                           "PTGSD", "EVAP-COOL", "RESVVT", "PVVT", "RESYS2", "*SYS-30", "*SYS-31", "*SYS-32"};
    for (int i = 0; i < 32; ++i) {
        // Stops at the first word that is not found, because value could then still hold the
        // previous word's number.
        ASSERT_EQ(KLOOMGetVetraSymbolValue(&value, words[i], sys.symbolType), 1) << words[i];
        EXPECT_EQ(value, i + 1) << words[i];
    }
}

// Floors hold spaces, spaces hold walls, walls hold windows and doors,
// systems hold zones, utility rates hold their charges.
TEST_F(Dictionary, ParentChildStructureOfAnInputFile) {
    // The child comes first: {12, 10} is a WINDOW in an EXTERIOR-WALL. Swapping the two numbers
    // turns a legal pair into an illegal one.
    struct Pair {
        int child, parent;
    } legal[] = {{8, 41}, {10, 8}, {13, 8}, {14, 8}, {12, 10}, {12, 13}, {12, 14}, {33, 10}, {55, 48}};
    for (const Pair& p : legal) {
        EXPECT_EQ(KLOOM_LegalParentChildPair(p.child, p.parent), 1) << p.child << " in " << p.parent;
        EXPECT_EQ(KLOOM_ComponentRequiresParent(p.child), 1) << p.child;
    }
    // Some of these are legal pairs turned round, such as {8, 10} and {41, 8}; others skip a
    // level, such as {12, 8}, a window placed directly in a space without a wall.
    Pair illegal[] = {{8, 10}, {12, 8}, {55, 8}, {41, 8}, {10, 41}, {8, 48}};
    for (const Pair& p : illegal) EXPECT_EQ(KLOOM_LegalParentChildPair(p.child, p.parent), 0);
    // FLOOR (41) and SYSTEM (48) are parents in the pairs above, yet need no parent of their own.
    for (int top : {41, 48, 1, 28}) EXPECT_EQ(KLOOM_ComponentRequiresParent(top), 0) << top;

    // Adapts the two loader functions, which fill a caller's array and return the number of
    // entries, to a vector. It relies on that number lying between 0 and 64, the capacity passed
    // in.
    auto list = [](int (*load)(int, int*, int), int command) {
        int out[64];
        int n = load(command, out, 64);
        return std::vector<int>(out, out + n);
    };
    auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    const auto spaceChildren = list(KLOOM_LoadChildComponentTypes, 8);
    for (int wall : {10, 13, 14}) EXPECT_TRUE(has(spaceChildren, wall)) << wall;
    // The child types come in ascending order of command number, which is part of what this test
    // fixes.
    EXPECT_TRUE(std::is_sorted(spaceChildren.begin(), spaceChildren.end()));
    // The same relation seen from the child: the three walls that hold windows in the legal pairs
    // must come back as parents of command 12.
    const auto windowParents = list(KLOOM_LoadParentComponentTypes, 12);
    for (int wall : {10, 13, 14}) EXPECT_TRUE(has(windowParents, wall)) << wall;
    const auto wallChildren = list(KLOOM_LoadChildComponentTypes, 10);
    EXPECT_TRUE(has(wallChildren, 12));
    EXPECT_TRUE(has(wallChildren, 33));
    EXPECT_TRUE(has(list(KLOOM_LoadChildComponentTypes, 48), 55));
    EXPECT_TRUE(has(list(KLOOM_LoadChildComponentTypes, 41), 8));
}

TEST_F(Dictionary, ParameterAndIdentifierExamples) {
    // PARAMETER (28) keeps its value and type in the pseudo keywords.
    EXPECT_EQ(KLOOMGetVetraKeywordIndex("PARAM-VALUE", 28, 1), 9991);
    // Pseudo keywords have fixed numbers just below the 9999 that means not found, so a test
    // against 9999 still tells them apart from a missing name.
    EXPECT_EQ(KLOOMGetVetraKeywordIndex("PARAM-TYPE", 28, 1), 9992);
    // The first keyword of command 12 is its keyword part 1.
    const int first12 = KLOOMGetFirstKeywordIdx(11, 1);
    // The identifier is the command number times 10,000,000 plus the keyword part times 1000: 12 *
    // 10,000,000 + 1 * 1000 = 120001000.
    EXPECT_EQ(KLOOM_GetDatabaseID("WINDOW:GLASS-TYPE", 0, nullptr, 0, 0, nullptr, 1), 120001000);
    EXPECT_EQ(KLOOMGetVetraKeywordIndex("GLASS-TYPE", 12, 1), first12);
    // The third argument receives the number of the command that the keyword refers to. NEXT-TO
    // names a SPACE, so ref must change from 0 to 8.
    int ref = 0;
    EXPECT_EQ(KLOOM_GetDatabaseID("INTERIOR-WALL:NEXT-TO", 0, &ref, 0, 1, nullptr, 1), 130001000);
    EXPECT_EQ(ref, 8);
    // PARENT of a late command shifts with its first keyword number.
    const int firstOf89 = keyloom::Commands()[88].m_firstKeyword;
    // The keyword part is the keyword number counted from the command's first keyword, starting at
    // 1. PARENT has the fixed number 9998, so a command whose first keyword is 2001 would give
    // (9998 + 1 - 2001) * 1000 = 7998000.
    EXPECT_EQ(KLOOM_GetVetraParameterID("PARENT", 89, nullptr, nullptr, 1), (9998 + 1 - firstOf89) * 1000);
}

// The independent Python reader of the keyword file and keyloom agree on
// every command, keyword, symbol and identifier.
TEST_F(Dictionary, IndependentReaderAgrees) {
    // Both environment variables have to be set by whoever runs the test; without them it fails
    // rather than being skipped.
    const char* python = std::getenv("PYTHON3");
    const char* source = std::getenv("TERMOVA_SOURCE_DIR");
    ASSERT_NE(python, nullptr);
    ASSERT_NE(source, nullptr);
    // The reader also writes the cache these tables must give, to compare
    // with the one keyloom wrote in SetUp.
    const std::string expectedCache = *dir_ / "expected-cache";
    // The quotes keep the version text, which contains a blank, one argument for the shell. It
    // must equal the text used in SetUp, or the two caches would differ.
    std::string cmd = std::string(python) + " " + source + "/keyloom/tests/read_keyfile.py " + CompiledKeywordFile() +
                      " --cache 'Dictionary test' " + expectedCache;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) listing.append(buffer, n);
    // pclose waits for the script to end, so the expected cache is completely written before it is
    // read below. A nonzero exit status fails the test and prints whatever the script had output.
    ASSERT_EQ(::pclose(pipe), 0) << listing;

    const auto& coms = keyloom::Commands();
    const auto& keys = keyloom::Keywords();
    const auto& syms = keyloom::Symbols();
    std::istringstream in(listing);
    std::string line;
    // Counts the lines of each kind, so that a listing that stops early or leaves entries out
    // fails at the end even if each line present agrees.
    int commands = 0, keywords = 0, symbols = 0, dbids = 0;
    while (std::getline(in, line)) {
        std::string kind = line.substr(0, line.find(' '));
        std::string rest = line.substr(kind.size() + 1);
        if (kind == "counts") {
            std::istringstream c(rest);
            int nc, nk, ns, first, last;
            c >> nc >> nk >> ns >> first >> last;
            EXPECT_EQ(nc, KLOOMGetNumCommands());
            EXPECT_EQ(nk, keys.GetSize());
            EXPECT_EQ(ns, syms.GetSize());
            EXPECT_EQ(first, keyloom::FirstKeywordNumber());
            EXPECT_EQ(last, keyloom::LastKeywordNumber());
            continue;
        }
        // Splits at the bars. An empty field in the middle is kept, but one after a final bar is
        // dropped, so the size checks below must pass before the fields are indexed.
        std::vector<std::string> f;
        std::istringstream fields(rest);
        for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
        if (kind == "command") {
            ASSERT_EQ(f.size(), 10u) << line;
            int i = std::stoi(f[0]);
            ASSERT_TRUE(coms.IsValidIndex(i - 1)) << line;
            const CVetraCom& c = coms[i - 1];
            char name[17];
            ASSERT_EQ(KLOOMGetCommandName(i - 1, name, 1), 1);
            EXPECT_EQ(f[1], name);
            ASSERT_EQ(KLOOMGetCommandName(i - 1, name, 0), 1);
            EXPECT_EQ(f[2], name);
            EXPECT_EQ(std::stoi(f[3]), c.m_firstKeyword) << line;
            EXPECT_EQ(std::stoi(f[4]), KLOOMGetNumKeywords(i - 1, 0)) << line;
            EXPECT_EQ(std::stoi(f[5]), c.m_symbolType) << line;
            // Only codes below -1 carry a number of sets: -5 means 5 sets, while -1, 0 and
            // positive codes mean a single set.
            int setCode = std::stoi(f[6]);
            EXPECT_EQ(setCode < -1 ? -setCode : 1, GetVetraNumKeywordSets(i)) << line;
            EXPECT_EQ(std::stoi(f[7]), KLOOM_GetMaxCommandOccurrences(i)) << line;
            EXPECT_EQ(std::stoi(f[8]), c.m_class) << line;
            EXPECT_EQ(std::stoi(f[9]), c.m_parentClass) << line;
            ++commands;
        } else if (kind == "keyword") {
            ASSERT_EQ(f.size(), 7u) << line;
            int code = std::stoi(f[0]);
            char name[17];
            ASSERT_EQ(KLOOMGetKeywordName(code - 1, name, 1), 1) << line;
            EXPECT_EQ(f[1], name);
            ASSERT_EQ(KLOOMGetKeywordName(code - 1, name, 0), 1) << line;
            EXPECT_EQ(f[2], name);
            // Only the keyword number is given; the lookup fills in units, type, number of values
            // and symbol type, which are then compared with the listing.
            VetraInfo info{nullptr, nullptr, 0, code, 0, 0, 0, 0};
            ASSERT_EQ(GetVetraInfoFromKeyIdx(&info), 1) << line;
            EXPECT_EQ(std::stoi(f[3]), info.unitsIndex) << line;
            EXPECT_EQ(std::stoi(f[4]), info.keywordType) << line;
            EXPECT_EQ(std::stoi(f[5]), info.numValues) << line;
            EXPECT_EQ(std::stoi(f[6]), info.symbolType) << line;
            EXPECT_EQ(std::stoi(f[4]), KLOOMGetKeywordType(code)) << line;
            EXPECT_EQ(std::stoi(f[3]), KLOOMGetKeywordUnits(code)) << line;
            ++keywords;
        } else if (kind == "symbol") {
            ASSERT_EQ(f.size(), 4u) << line;
            int i = std::stoi(f[0]);
            int type = std::stoi(f[2]);
            EXPECT_EQ(syms[i - 1].m_name, f[1]);
            EXPECT_EQ(syms[i - 1].m_symbolType, type);
            // Looking the symbol up by type and name must lead back to its own position, so two
            // symbols of one type with the same name would fail here.
            EXPECT_EQ(GetVetraSymbolIndex(type, f[1].c_str()), i) << line;
            int value = 0;
            ASSERT_EQ(KLOOMGetVetraSymbolValue(&value, f[1].c_str(), type), 1) << line;
            EXPECT_EQ(value, std::stoi(f[3])) << line;
            ++symbols;
        } else if (kind == "dbid") {
            // Splits at the last bar of the whole rest instead of using the fields, so the text
            // may itself contain bars. "WINDOW:GLASS-TYPE|120001000" gives the text to look up and
            // the number 120001000.
            size_t bar = rest.rfind('|');
            std::string text = rest.substr(0, bar);
            int want = std::stoi(rest.substr(bar + 1));
            EXPECT_EQ(KLOOM_GetDatabaseID(text.c_str(), 0, nullptr, 0, 0, nullptr, 1), want) << text;
            ++dbids;
        } else {
            ADD_FAILURE() << "unexpected line " << line;
        }
    }
    EXPECT_EQ(commands, KLOOMGetNumCommands());
    EXPECT_EQ(keywords, keys.GetSize());
    EXPECT_EQ(symbols, syms.GetSize());
    // Identifiers have no table whose size could be compared, so a minimum makes sure the script
    // listed a substantial number of them.
    EXPECT_GT(dbids, 400);

    const std::vector<char> want = [&] {
        std::ifstream f(expectedCache, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }();
    std::ifstream f(*dir_ / "cache", std::ios::binary);
    const std::vector<char> got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Two unreadable files would both give empty vectors and compare equal; this check rules that
    // out.
    ASSERT_FALSE(want.empty());
    // Comparing inside EXPECT_TRUE keeps a failure message down to the two sizes instead of the
    // contents of both files.
    EXPECT_TRUE(got == want) << "cache " << got.size() << " bytes, expected " << want.size();
}
