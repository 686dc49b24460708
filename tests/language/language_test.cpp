// The content of the Vetra language as the compiled dictionary VetraKey.bin
// holds it, loaded through keyloom: the command numbers that the rest of the
// system addresses by index, every keyword the start-up identifier tables, the
// plant model, the geometry rules and the input-file writer resolve by name,
// every command, keyword and symbol that the wizard conversion writes into an
// input file, the symbol values the engine and the screens rely on, and the
// parent/child structure of an input file.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keyloom/keyloom.h"

namespace {

// Builds the path from TERMOVA_BIN_DIR and falls back to the current directory when the variable
// is unset, since getenv then returns null and a std::string must not be built from a null
// pointer. A variable that is set but empty gives "/VetraKey.bin", at the root of the file system.
std::string KeywordFile() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VetraKey.bin";
}

// Fixture of every test here. The suite makes one private temporary directory, each test then
// loads the compiled dictionary anew with a cache path inside that directory, and the directory
// goes away after the last test. The helper functions below take no handle to the dictionary; they
// query whatever SetUp loaded last, so they are usable only from a test of this fixture.
class Language : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "language-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of a
        // non-const string, and the pattern must end in exactly those characters. It creates the
        // directory itself and returns null on failure, which the next line turns into a fatal
        // failure.
        char* made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        // Copies the path, because made points into the local pattern string, which is gone when
        // this function returns.
        cacheDir_ = made;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload reports trouble through ec instead of throwing, so a directory
        // that can't be removed doesn't fail a run whose tests have passed.
        std::filesystem::remove_all(cacheDir_, ec);
    }
    void SetUp() override {
        // The load has to return 1 before anything else is asked. A fatal failure in SetUp keeps
        // the test body from running, so a missing or unreadable dictionary shows up as one load
        // message and not as hundreds of failed lookups.
        ASSERT_EQ(LoadVetraKeyFile(KeywordFile().c_str(), "Language test", (cacheDir_ + "/cache").c_str()), 1)
            << keyloom::LastLoadMessage();
    }
    // Shared by the whole suite and therefore static: it is filled once before the first test,
    // read by SetUp for each test and used for the removal at the end.
    static std::string cacheDir_;
};
std::string Language::cacheDir_;

// Takes the number counted from 1 that the tables here use and passes command - 1, because
// KLOOMGetCommandName counts from 0. Command 8 is thus read at index 7. A call that returns 0
// gives an empty string, which matches none of the expected names.
std::string CommandName(int command) {
    // Room for 16 characters and the closing null, the longest name the lookups take. The returned
    // std::string is a copy, so the buffer may end with the function.
    char name[17] = "";
    return KLOOMGetCommandName(command - 1, name, 1) ? name : "";
}

// The command a name stands for in an input file (alternate forms give their
// main command).
int Command(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }

// Keyword code of a name in a command's keyword set, 0 when unknown (the
// start-up tables resolve this way, with GetVetraInfo).
int Keyword(int command, const char* name, int set = 1) {
    // Here the command is given by number and its name is left null; Info below does the reverse,
    // with a name and number 0. GetVetraInfo accepts either form and fills in the remaining
    // fields. The result is the keyword's index in the whole keyword table, counted from 1, so 0
    // is free to mean unknown.
    VetraInfo info{nullptr, name, command, 0, 0, 0, 0, 0};
    return GetVetraInfo(&info, set) ? info.keywordIndex : 0;
}

// Looks up a keyword by the names of its command and itself and returns the filled record. Some
// tests call it and drop the result: the check inside is then the whole test, so Info(c,
// "SURFACE-TYPE") alone proves that the keyword exists.
VetraInfo Info(const char* command, const char* keyword, int set = 1) {
    VetraInfo info{command, keyword, 0, 0, 0, 0, 0, 0};
    // A failed lookup is recorded but doesn't stop the caller, since a fatal gtest assertion can't
    // be used in a function that returns a value. The caller goes on with the record as it stands,
    // so expect a second failure from whatever it compares next.
    EXPECT_EQ(GetVetraInfo(&info, set), 1) << command << ":" << keyword << " set " << set;
    return info;
}

// Value of a symbol of a keyword's list; -12345 when the list lacks it.
int SymbolValue(const char* command, const char* keyword, const char* symbol, int set = 1) {
    VetraInfo info = Info(command, keyword, set);
    // Zero can't serve as the "not found" value, because it is a real symbol value: CONDITIONED of
    // SPACE:ZONE-TYPE is 0, and so is NO-SHADE of WINDOW:WIN-SHADE-TYPE. The sentinel lies outside
    // every value the tests expect of a symbol that exists.
    int value = -12345;
    // Symbol types below 100 stand for references to components or for no list at all, so there is
    // no enumerated list to search and the sentinel is returned without asking. The same happens
    // when the list exists but lacks the symbol; the two cases can't be told apart from the
    // result.
    if (info.symbolType < 100 || !KLOOMGetVetraSymbolValue(&value, symbol, info.symbolType)) return -12345;
    return value;
}

}  // namespace

// Indexes fixed by the identifier tables, the geometry and plant tables, the
// writer's hold-back list, the hourly-report key map, the component images and
// the prerequisite lists of the create dialogs.
TEST_F(Language, HardCodedCommandNumbers) {
    // Numbers are counted from 1 as the rest of the system uses them. The numbers missing from
    // this map are not forgotten: alternate forms, reserved numbers and commands that only need to
    // exist have their own checks further down.
    const std::map<int, const char*> fixed = {
        {1, "SCHEDULE"},        {2, "WEEK-SCHEDULE"},    {3, "DAY-SCHEDULE"},      {4, "SITE-PARAMETERS"},
        {5, "BUILDING-SHADE"},  {6, "CONSTRUCTION"},     {7, "GLASS-TYPE"},        {8, "SPACE"},
        {9, "MATERIAL"},        {10, "EXTERIOR-WALL"},   {12, "WINDOW"},           {13, "INTERIOR-WALL"},
        {14, "UNDERGROUND-WALL"}, {17, "DESIGN-DAY"},    {18, "LOADS-REPORT"},     {19, "LAYERS"},
        {21, "REPORT-BLOCK"},   {22, "HOURLY-REPORT"},   {23, "TITLE"},            {24, "RUN-PERIOD-PD"},
        {28, "PARAMETER"},      {33, "DOOR"},            {38, "FIXED-SHADE"},      {39, "HOLIDAYS"},
        {40, "POLYGON"},        {41, "FLOOR"},           {42, "BUILD-PARAMETERS"}, {47, "GLASS-TYPE-CODE"},
        {48, "SYSTEM"},         {55, "ZONE"},            {59, "SYSTEMS-REPORT"},   {63, "PUMP"},
        {64, "CIRCULATION-LOOP"}, {65, "CHILLER"},       {66, "BOILER"},           {67, "DW-HEATER"},
        {68, "HEAT-REJECTION"}, {70, "ELEC-GENERATOR"},  {71, "THERMAL-STORAGE"},  {75, "ELEC-METER"},
        {76, "FUEL-METER"},     {77, "STEAM-METER"},     {78, "CHW-METER"},        {79, "MASTER-METERS"},
        {80, "REFG-SYSTEM"},    {81, "PLANT-REPORT"},    {82, "GROUND-LOOP-HX"},   {83, "LUMINAIRE-TYPE"},
        {86, "PLANT-PARAMETERS"}, {87, "ECON-PARAMETERS"}, {88, "ECONOMICS-REPORT"}, {89, "UTILITY-RATE"},
        {90, "BLOCK-CHARGE"},   {91, "RATCHET"},         {93, "COMPLIANCE"},
    };
    // 95 commands: the create dialogs keep a prerequisite list for each of 1-95,
    // and the two guarded identifier groups need at least 93.
    EXPECT_EQ(KLOOMGetNumCommands(), 95);
    // Each entry is checked both ways, number to name and name to number, so that two commands
    // that swap places fail in both directions.
    for (const auto& [number, name] : fixed) {
        EXPECT_EQ(CommandName(number), name) << number;
        EXPECT_EQ(KLOOMGetVetraCommandIndex(name, 1), number) << name;
        // The sign of this result tells three kinds of number apart: 1 or more for a main command,
        // the negated main number for an alternate form, and 0 for a reserved number. All three
        // are checked in this test.
        EXPECT_GE(KLOOM_GetMaxCommandOccurrences(number), 1) << name;
    }
    // Alternate forms: the prerequisite lists of 11, 15, 43-46 are those of
    // their main commands; the wizard writes the -ZQ words.
    const std::map<int, int> alternates = {{11, 10}, {15, 14}, {20, 1}, {43, 1}, {44, 2},
                                           {45, 3},  {46, 24}, {58, 24}};
    // Example with the pair 11 and 10: the occurrence limit of 11 reads -10, looking up the name
    // of 11 with flag 0 gives 10, and looking up the same name with flag 1 gives 11. Flag 0
    // follows the alternate to its main command and flag 1 keeps its own number, so code that
    // indexes by command must choose the flag with care.
    for (const auto& [alt, main] : alternates) {
        EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(alt), -main) << alt;
        EXPECT_EQ(Command(CommandName(alt).c_str()), main) << alt;
        EXPECT_EQ(KLOOMGetVetraCommandIndex(CommandName(alt).c_str(), 1), alt) << alt;
    }
    // These words must land on the main numbers, as the wizard writes them in place of SCHEDULE,
    // WEEK-SCHEDULE, DAY-SCHEDULE and the run period. The last two lines of the group show two
    // spellings that both reach 24, whose own name is RUN-PERIOD-PD.
    EXPECT_EQ(Command("SCHEDULE-ZQ"), 1);
    EXPECT_EQ(Command("WEEK-SCHEDULE-ZQ"), 2);
    EXPECT_EQ(Command("DAY-SCHEDULE-ZQ"), 3);
    EXPECT_EQ(Command("RUN-PERIOD-ZQ"), 24);
    EXPECT_EQ(Command("RUN-PERIOD"), 24);
    // Unknown names stay unknown (the lookups compare exactly and by case).
    EXPECT_EQ(Command("NO-SUCH-COMMAND"), 9999);
    // Differs from the real SPACE only in case and must still be unknown. An unknown command comes
    // back as 9999, not 0 or a negative number, so a caller has to compare with 9999 before using
    // the result as an index.
    EXPECT_EQ(Command("Space"), 9999);
    // Unknown keywords come back as 0 from the helper, which hides the failed return of
    // GetVetraInfo. The second check asks for "area" in SPACE, where only AREA exists.
    EXPECT_EQ(Keyword(55, "NO-SUCH-KEYWORD"), 0);
    EXPECT_EQ(Keyword(8, "area"), 0);
    // One component each (the negated prerequisite lists).
    for (int single : {4, 18, 23, 42, 59, 79, 81, 87, 88})
        EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(single), 1) << CommandName(single);
    // The refrigeration block of the writer and its related commands.
    for (const char* name : {"REFG-SYSTEM", "CIRCULATION-LOOP", "CONDENSER", "SUBCOOLER", "REFG-CIRCUIT",
                             "SUCTION-GROUP", "DESUPERHEATER", "COMPRESSOR", "REFG-FIXTURE", "REFRIGERANT",
                             "CURVE-FIT", "EQUIP-CTRL", "LOAD-MANAGEMENT", "PROCESS-LOAD", "COMPLIANCE-DHW",
                             "BASELINE", "HEAT-EXCHANGER", "COMPONENT-COST", "EQUIPMENT-COST"})
        EXPECT_NE(KLOOMGetVetraCommandIndex(name, 1), 9999) << name;
    // Commands that the writer writes even when nothing refers to them, and the
    // commands that have hourly-report keys, are real commands.
    for (int n : {4, 5, 17, 18, 22, 24, 30, 38, 39, 41, 42, 46, 48, 59, 65, 66, 67, 68, 69, 70, 71, 73, 74,
                  79, 81, 82, 86, 87, 88, 89, 93, 8, 10, 12, 13, 14, 33, 55, 63, 64, 75, 76, 77, 78, 80, 90, 91})
        EXPECT_NE(CommandName(n).rfind("RESERVED-", 0), 0u) << n;
    // Component images by TYPE value.
    for (int n : {64, 71, 89}) EXPECT_GT(Keyword(n, "TYPE"), 0) << n;
    // Reserved numbers hold no keywords and no components.
    for (int reserved : {16, 26, 27, 29, 31, 32, 35, 36, 60, 61, 62, 84, 85, 95}) {
        // The name must spell the number itself, such as RESERVED-16 for 16. This guards the
        // numbering: a command inserted or dropped before a reserved slot would shift the slots
        // and the names would no longer agree with their positions.
        EXPECT_EQ(CommandName(reserved), "RESERVED-" + std::to_string(reserved));
        // The two calls count differently. KLOOMGetNumKeywords takes the command from 0, hence
        // reserved - 1, while KLOOM_GetMaxCommandOccurrences takes it from 1. Without the
        // subtraction the check for 16 would read the keywords of 17, DESIGN-DAY, which has some.
        EXPECT_EQ(KLOOMGetNumKeywords(reserved - 1, 1), 0);
        EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(reserved), 0);
    }
}

// The keyword identifier table of the start-up (DBIDs and keyword indexes,
// keyword set 1), including the two groups read only with 93 or more commands
// and the vertex keywords of command 40.
TEST_F(Language, KeywordsResolvedAtStartUp) {
    // Keyed by command number. Only the existence of each keyword is asserted, not its index, so
    // keywords may be added or moved within a command without touching this table; renaming or
    // dropping one breaks it.
    const std::map<int, std::vector<const char*>> table = {
        {1, {"WEEK-SCHEDULES", "MONTH", "DAY"}},
        {2, {"DAY-SCHEDULES"}},
        {3, {"VALUES"}},
        {7, {"TYPE", "GLASS-TYPE-CODE"}},
        {8, {"MULTIPLIER", "FLOOR-MULTIPLIER", "AREA", "EQUIPMENT-W/AREA", "EQUIP-SCHEDULE", "DAYLIGHTING",
             "ZONE-FRACTION2", "LIGHT-REF-POINT2", "HEIGHT", "C-SCHEDULE-TYPE", "C-SUB-AREA", "C-OCC-TYPE", "C-AREA",
             "C-SUB-SRC-BTUH", "POLYGON", "WIDTH", "DEPTH", "X", "Y", "AZIMUTH", "SHAPE", "LOCATION", "ZONE-TYPE"}},
        {10, {"LOCATION", "CONSTRUCTION"}},
        {12, {"GLASS-TYPE"}},
        {13, {"LOCATION", "CONSTRUCTION"}},
        {14, {"LOCATION", "CONSTRUCTION"}},
        {17, {"NUMBER-OF-DAYS"}},
        {21, {"VARIABLE-TYPE", "VARIABLE-LIST"}},
        {22, {"OPTION", "REPORT-SCHEDULE", "REPORT-BLOCK"}},
        {24, {"BEGIN-YEAR", "END-YEAR", "BEGIN-MONTH", "BEGIN-DAY", "END-MONTH", "END-DAY"}},
        {39, {"TYPE", "MONTHS", "DAYS"}},
        {41, {"C-DIAGRAM-DATA", "POLYGON", "WIDTH", "DEPTH", "SHAPE"}},
        {42, {"AZIMUTH", "HOLIDAYS"}},
        {48, {"TYPE", "DDS-TYPE", "HEAT-SOURCE", "ZONE-HEAT-SOURCE"}},
        {55, {"TYPE", "SPACE"}},
        {64, {"TYPE", "SUBTYPE", "PRIMARY-LOOP"}},
        {65, {"TYPE", "CHW-LOOP", "CHW-PUMP", "HW-PUMP", "HTREC-PUMP", "CW-PUMP"}},
        {66, {"TYPE", "HW-LOOP"}},
        {68, {"TYPE", "CW-LOOP"}},
        {71, {"TYPE"}},
        {83, {"CU-RCR-1", "CU-RCR-5", "CU-RCR-10"}},
        {89, {"TYPE"}},
        {93, {"C-RESULT-1", "C-RESULT-2", "C-RESULT-3", "C-RESULT-4", "C-RESULT-5", "C-ECW", "C-ECW-RUNID",
              "C-REPORT-OPTION", "C-ANALYSIS-TYPE", "C-LEED-REPORT"}},
    };
    // The helper is called with its default keyword set 1. A keyword that exists only in a later
    // set would fail here and belongs in a check that names its set.
    for (const auto& [command, names] : table)
        for (const char* name : names) EXPECT_GT(Keyword(command, name), 0) << command << " " << name;
    // Goes through V1 to V120 by building each name, so the polygon command must hold every vertex
    // without a gap. The same upper limit shows in the location symbols, which run to FLOOR-V120
    // and SPACE-V120.
    for (int i = 1; i <= 120; ++i) {
        std::string v = "V" + std::to_string(i);
        EXPECT_GT(Keyword(40, v.c_str()), 0) << v;
        // Each vertex is an (x, y) pair.
        VetraInfo info = Info("POLYGON", v.c_str());
        EXPECT_EQ(info.numValues, 2);
    }
    // A keyword DBID from its text: command x 10,000,000 + relative keyword x 1,000.
    const int firstOfSpace = KLOOMGetFirstKeywordIdx(7, 1);
    const int area = KLOOMGetVetraKeywordIndex("AREA", 8, 1);
    // Subtracting the first index and adding 1 turns the table-wide index into a position within
    // the command. If AREA were the fifth keyword of SPACE, area - firstOfSpace would be 4 and the
    // expected number 80000000 + 5 * 1000 = 80005000. The last three digits stay 0 because the
    // text names no element.
    EXPECT_EQ(KLOOM_GetDatabaseID("SPACE:AREA", 0, nullptr, 0, 0, nullptr, 1),
              80000000 + (area - firstOfSpace + 1) * 1000);
    // The last three digits of a DBID carry the element. The text [ALL] must give 999 there, which
    // the remainder by 1000 isolates from the command and keyword parts.
    EXPECT_EQ(KLOOM_GetDatabaseID("COMPLIANCE:C-RESULT-1[ALL]", 0, nullptr, 0, 0, nullptr, 1) % 1000, 999);
}

// Names the plant model and the geometry rules resolve once per process:
// an unknown one would make the whole plant or geometry unavailable.
TEST_F(Language, PlantAndGeometryNames) {
    // Some commands stand both here and in the start-up table, with partly the same keywords. The
    // lists are kept apart because each mirrors what one user of the dictionary resolves, so an
    // entry should not be dropped merely because the other table has it.
    const std::map<int, std::vector<const char*>> plant = {
        {64, {"SUBTYPE", "PRIMARY-LOOP", "PROCESS-LOAD", "PROCESS-FLOW", "LOOP-PUMP", "TYPE"}},
        {48, {"TYPE", "CHW-LOOP", "REFG-CW-LOOP", "DESC-LOOP", "BBRD-LOOP", "PHW-LOOP", "HW-LOOP", "CW-LOOP", "WSE-LOOP",
              "DHW-LOOP", "HTREC-DW-HEATER", "ZONE-HW-LOOP", "DESC-CHILLER"}},
        {55, {"TYPE", "HW-LOOP", "BBRD-LOOP", "CHW-LOOP", "CW-LOOP", "WSE-LOOP", "DHW-LOOP"}},
        {65, {"TYPE", "CHW-PUMP", "HW-PUMP", "CW-PUMP", "HTREC-PUMP", "CHW-LOOP", "HTREC-LOOP", "HW-LOOP", "CW-LOOP",
              "AUX-METER", "ELEC-METER", "FUEL-METER"}},
        {66, {"TYPE", "HW-PUMP", "HW-LOOP"}},
        {67, {"TYPE", "DHW-PUMP", "DHW-LOOP"}},
        {68, {"TYPE", "CW-PUMP", "PAN-HEATER-LOOP", "CW-LOOP", "DRY-HX", "CW-HX"}},
        {70, {"TYPE", "EXH-LOOP", "JAC-LOOP", "CW-LOOP", "STEAM-LOOP"}},
        {71, {"TYPE", "DCHRG-LOOP", "CHRG-LOOP", "FREEZE-LOOP"}},
        {72, {"TYPE"}},
        {77, {"CIRCULATION-LOOP"}},
        {78, {"CIRCULATION-LOOP"}},
        {82, {"TYPE", "CIRCULATION-LOOP", "HX-PUMP"}},
    };
    for (const auto& [command, names] : plant)
        for (const char* name : names) EXPECT_GT(Keyword(command, name), 0) << command << " " << name;
    // Keyword sets other than 1: thermal storage type 2, ground loops 1 to 5.
    EXPECT_GT(Keyword(71, "DCHRG-LOOP", 2), 0);
    EXPECT_GT(Keyword(71, "CHRG-LOOP", 2), 0);
    // Fatal on purpose of the loop that follows: it asks for sets 1 to 5 by number, and with fewer
    // sets each of those lookups would fail for the same cause.
    ASSERT_EQ(GetVetraNumKeywordSets(82), 5);
    for (int set = 1; set <= 5; ++set) {
        // The pump and the loop of a ground heat exchanger must be resolvable in every set, since
        // which set applies depends on the TYPE of the component. A keyword present in set 1 alone
        // would be lost for the other types.
        EXPECT_GT(Keyword(82, "HX-PUMP", set), 0) << set;
        EXPECT_GT(Keyword(82, "CIRCULATION-LOOP", set), 0) << set;
    }
    // Circulation loops keep one keyword set per loop type 1-9, so that the
    // loops can be listed by TYPE.
    EXPECT_EQ(GetVetraNumKeywordSets(64), 9);
    // The order is the meaning: position in this array plus 1 is the TYPE value, and that value is
    // also the keyword set of the loop. HW stands at index 3, so its value is 4, and DHW at index
    // 7 has 8. The set numbers given for CIRCULATION-LOOP in the wizard tables below (1, 4, 7, 8
    // and 9) rest on this order.
    const char* loopTypes[] = {"CHW", "PIPE2", "HTREC", "HW", "PIPE2-H", "STEAM", "WLHP", "DHW", "CW"};
    for (int t = 1; t <= 9; ++t) EXPECT_EQ(SymbolValue("CIRCULATION-LOOP", "TYPE", loopTypes[t - 1]), t);
    EXPECT_EQ(SymbolValue("CIRCULATION-LOOP", "SUBTYPE", "PRIMARY"), 1);
    EXPECT_EQ(SymbolValue("CIRCULATION-LOOP", "SUBTYPE", "SECONDARY"), 2);
    // The value 5 is also the keyword set under which the wizard's keywords for GROUND-LOOP-HX are
    // looked up below. If this symbol moved, those lookups would use the set of another type.
    EXPECT_EQ(SymbolValue("GROUND-LOOP-HX", "TYPE", "VERT-WELL-NEW"), 5);

    // Geometry kinds: commands by name with their condition keywords.
    for (const char* c : {"FLOOR", "SPACE", "BUILDING-SHADE", "FIXED-SHADE", "EXTERIOR-WALL", "INTERIOR-WALL",
                          "UNDERGROUND-WALL", "WINDOW", "DOOR"})
        EXPECT_NE(KLOOMGetVetraCommandIndex(c, 0), 9999) << c;
    // The returned records are dropped; the check inside Info reports any command that lacks the
    // keyword.
    for (const char* c : {"EXTERIOR-WALL", "INTERIOR-WALL", "UNDERGROUND-WALL"}) Info(c, "SURFACE-TYPE");
    for (const char* c : {"WINDOW", "DOOR"})
        for (const char* k : {"OVERHANG-D", "LEFT-FIN-D", "RIGHT-FIN-D"}) Info(c, k);
    // SURFACE-TYPE 1 roofs, 2 floors, 3 and above walls.
    EXPECT_EQ(SymbolValue("EXTERIOR-WALL", "SURFACE-TYPE", "ROOF"), 1);
    EXPECT_EQ(SymbolValue("EXTERIOR-WALL", "SURFACE-TYPE", "FLOOR"), 2);
    // Only a lower bound, unlike the exact values for roof and floor: the geometry rule treats 3
    // and everything above it as a wall, so the precise number doesn't matter.
    EXPECT_GE(SymbolValue("EXTERIOR-WALL", "SURFACE-TYPE", "WALL"), 3);
    // Rule tables, looked up over all keyword sets.
    const std::map<int, std::vector<const char*>> rules = {
        {5, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"}},
        {8, {"ZONE-TYPE", "X", "Y", "Z", "AZIMUTH", "SHAPE", "WIDTH", "DEPTH", "POLYGON", "DAYLIGHTING",
             "LIGHT-REF-POINT1", "LIGHT-REF-POINT2", "VIEW-AZIMUTH", "VIEW-AZIMUTH2"}},
        {10, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT", "LOCATION", "SURFACE-TYPE", "POLYGON"}},
        {13, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT", "LOCATION", "SURFACE-TYPE", "POLYGON"}},
        {14, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT", "LOCATION", "SURFACE-TYPE", "POLYGON"}},
        {12, {"X", "Y", "HEIGHT", "WIDTH", "SETBACK", "OVERHANG-A", "OVERHANG-B", "OVERHANG-W", "OVERHANG-D",
              "OVERHANG-ANGLE", "LEFT-FIN-A", "LEFT-FIN-B", "LEFT-FIN-H", "LEFT-FIN-D", "RIGHT-FIN-A", "RIGHT-FIN-B",
              "RIGHT-FIN-H", "RIGHT-FIN-D"}},
        {33, {"X", "Y", "HEIGHT", "WIDTH", "SETBACK", "OVERHANG-A", "OVERHANG-B", "OVERHANG-W", "OVERHANG-D",
              "OVERHANG-ANGLE", "LEFT-FIN-A", "LEFT-FIN-B", "LEFT-FIN-H", "LEFT-FIN-D", "RIGHT-FIN-A", "RIGHT-FIN-B",
              "RIGHT-FIN-H", "RIGHT-FIN-D"}},
        {38, {"X-REF", "Y-REF", "Z-REF", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"}},
        {41, {"X", "Y", "Z", "AZIMUTH", "POLYGON"}},
        {42, {"AZIMUTH", "X-REF", "Y-REF"}},
    };
    // The set argument of -1 searches all keyword sets, so a keyword passes even when set 1 lacks
    // it. A miss is reported here as 9999, not as the 0 that the Keyword helper gives, which is
    // why the comparison differs from the loops above.
    for (const auto& [command, names] : rules)
        for (const char* name : names)
            EXPECT_NE(KLOOMGetVetraKeywordIndex(name, command, -1), 9999) << command << " " << name;
    // The assignment exception of the relation walk.
    EXPECT_GT(Keyword(13, "NEXT-TO"), 0);
}

namespace {

// One block of the wizard's output: a command, the keyword set that its TYPE selects, and the
// keywords written under it. A command may have several entries, one for each set in use.
struct Written {
    const char* command;  // as the wizard writes it
    int set;              // keyword set of the TYPE the wizard writes (1 for untyped commands)
    // May be empty, as for BASELINE and PARAMETER. The test then still proves that the command
    // itself is known.
    std::vector<const char*> keywords;
};

// Every command and keyword the wizard conversion writes, command by command.
const std::vector<Written>& WizardTable() {
    // Built once on the first call and returned by reference afterwards. It is a list and not a
    // map because CIRCULATION-LOOP stands in it five times, once for each loop type the wizard
    // writes: sets 1, 4, 9, 7 and 8. Keeping the sets apart matters, as HEAT-SETPT-CTRL is asked
    // for in set 4 and COOL-SETPT-CTRL in sets 1, 7 and 9.
    static const std::vector<Written> table = {
        {"TITLE", 1, {"LINE-1"}},
        {"RUN-PERIOD-ZQ", 1, {"BEGIN-MONTH", "BEGIN-DAY", "BEGIN-YEAR", "END-MONTH", "END-DAY", "END-YEAR"}},
        {"DESIGN-DAY", 1,
         {"TYPE", "DRYBULB-HIGH", "DRYBULB-RANGE", "WETBULB-AT-HIGH", "MONTH", "DAY", "NUMBER-OF-DAYS"}},
        {"HOLIDAYS", 1, {"TYPE", "MONTHS", "DAYS"}},
        {"COMPLIANCE", 1,
         {"C-PERMIT-SCOPE", "C-BUILDING-TYPE", "C-CONS-PHASE", "C-NR-DHW-INCL", "C-PROJ-NAME", "C-PROJ-ADDRESS",
          "C-DATE-OF-PLANS", "C-DOCU-AUTHOR", "C-DOCU-AUTHOR-PH", "C-DESIGNER-ENV", "C-DESIGNER-PHONE",
          "C-ENV-MAND-LOC", "C-DESIGNER-LTG", "C-DSNR-LTG-PH", "C-LTG-MAND-LOC", "C-DESIGNER-MECH", "C-DSNR-MECH-PH",
          "C-MECH-MAND-LOC", "C-LOC-BLDG-TYPE"}},
        {"SITE-PARAMETERS", 1, {"ALTITUDE", "C-REGION", "C-LOCATION"}},
        {"BUILD-PARAMETERS", 1, {"HOLIDAYS"}},
        {"BASELINE", 1, {}},
        {"GLASS-TYPE", 1,
         {"TYPE", "SHADING-COEF", "GLASS-CONDUCT", "VIS-TRANS", "GLASS-TYPE-CODE", "C-TYPE", "C-PRODUCT-TYPE",
          "C-NUM-PANES", "C-AIR-SPACE", "C-LOW-E-COATING", "C-TINT", "C-FRAME-TYPE"}},
        {"GLASS-TYPE-CODE", 1,
         {"DESCRIPTION", "NLAYER", "RBSOL-HEMI", "RBVIS-HEMI", "SHDCOF", "U-CENTER", "GAPS-FILL", "GAPS-THICK",
          "GAPS-COND", "GAPS-DCOND", "GAPS-VISC", "GAPS-DVISC", "GAPS-DENS", "GAPS-DDENS", "GAPS-PR", "GAPS-DPR",
          "TSOL", "TVIS", "ABS-1", "ABS-2", "ABS-3", "ABS-4", "ABS-5", "PANES-ID", "PANES-TIR", "PANES-EMIS-F",
          "PANES-EMIS-B", "PANES-THICK", "PANES-COND", "FILMS-COND"}},
        {"MATERIAL", 1, {"TYPE", "RESISTANCE"}},
        {"LAYERS", 1, {"MATERIAL", "THICKNESS", "INSIDE-FILM-RES"}},
        {"CONSTRUCTION", 1, {"TYPE", "U-VALUE", "LAYERS", "ABSORPTANCE", "ROUGHNESS"}},
        {"POLYGON", 1, {"V1", "V2", "V3", "V4", "V120"}},
        {"BUILDING-SHADE", 1, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"}},
        {"FLOOR", 1,
         {"SHAPE", "POLYGON", "AZIMUTH", "FLOOR-HEIGHT", "SPACE-HEIGHT", "X", "Y", "Z", "MULTIPLIER",
          "C-DIAGRAM-DATA"}},
        {"SPACE", 1,
         {"SHAPE", "POLYGON", "ZONE-TYPE", "TEMPERATURE", "C-ACTIVITY-DESC", "AZIMUTH", "X", "Y", "LOCATION", "Z",
          "HEIGHT", "VOLUME", "DAYLIGHTING", "LIGHT-REF-POINT1", "ZONE-FRACTION1", "LIGHT-SET-POINT1",
          "LTG-CTRL-METHOD1", "LIGHT-REF-POINT2", "ZONE-FRACTION2", "LIGHT-SET-POINT2", "LTG-CTRL-METHOD2",
          "AREA/PERSON", "PEOPLE-HG-SENS", "PEOPLE-HG-LAT", "PEOPLE-SCHEDULE", "EQUIPMENT-W/AREA", "EQUIP-SCHEDULE",
          "EQUIP-SENSIBLE", "EQUIP-LATENT", "SOURCE-TYPE", "SOURCE-POWER", "SOURCE-SCHEDULE", "SOURCE-SENSIBLE",
          "C-SUB-SRC-KW", "C-SUB-SRC-BTUH", "LIGHTING-W/AREA", "LIGHTING-SCHEDUL", "TASK-LT-W/AREA",
          "TASK-LIGHT-SCH", "C-SUB-AREA", "C-SCHEDULE-TYPE", "C-OCC-TYPE", "INF-FLOW/AREA", "INF-METHOD",
          "INF-SCHEDULE", "RES-INF-COEF", "AIR-CHANGES/HR"}},
        {"EXTERIOR-WALL", 1,
         {"CONSTRUCTION", "POLYGON", "AZIMUTH", "TILT", "SHADING-SURFACE", "X", "Y", "Z", "OUTSIDE-EMISS",
          "LOCATION", "HEIGHT", "WIDTH"}},
        {"INTERIOR-WALL", 1,
         {"NEXT-TO", "CONSTRUCTION", "INT-WALL-TYPE", "X", "Y", "Z", "AZIMUTH", "TILT", "HEIGHT", "WIDTH",
          "LOCATION", "POLYGON"}},
        {"UNDERGROUND-WALL", 1,
         {"U-EFFECTIVE", "CONSTRUCTION", "LOCATION", "X", "Y", "Z", "AZIMUTH", "HEIGHT", "WIDTH"}},
        {"WINDOW", 1,
         {"GLASS-TYPE", "X", "Y", "HEIGHT", "WIDTH", "FRAME-WIDTH", "FRAME-CONDUCT", "SPACER-TYPE", "OVERHANG-D",
          "OVERHANG-B", "LEFT-FIN-D", "RIGHT-FIN-D", "LEFT-FIN-A", "RIGHT-FIN-A", "LEFT-FIN-B", "RIGHT-FIN-B",
          "LEFT-FIN-H", "RIGHT-FIN-H", "SHADING-SCHEDULE", "VIS-TRANS-SCH", "CONDUCT-SCHEDULE", "MAX-SOLAR-SCH",
          "OPEN-SHADE-SCH", "SUN-CTRL-PROB", "WIN-SHADE-TYPE", "C-UFACTOR-METHOD", "C-SHGC-METHOD", "C-SHGC-CENTER",
          "C-UFACTOR", "C-SHGC", "C-GLASS-DOOR", "WINDOW-TYPE", "DIFFUSING-GLASS", "LIGHT-WELL", "WELL-DEPTH",
          "WELL-VIS-REFLECT", "C-IS-SKYLIGHT", "C-PRODUCT-TYPE", "C-FRAME-TYPE"}},
        {"DOOR", 1, {"CONSTRUCTION", "X", "HEIGHT", "WIDTH"}},
        {"SCHEDULE-ZQ", 1, {"TYPE", "GROUP", "MONTH", "DAY", "WEEK-SCHEDULES"}},
        {"WEEK-SCHEDULE-ZQ", 1, {"TYPE", "DAY-SCHEDULES"}},
        {"DAY-SCHEDULE-ZQ", 1, {"TYPE", "VALUES", "SUPPLY-LO", "SUPPLY-HI", "OUTSIDE-LO", "OUTSIDE-HI"}},
        {"ELEC-METER", 1,
         {"TYPE", "EXTERIOR-POWER", "EXTERIOR-SCH", "EXTERIOR-EU", "INTERIOR-POWER", "INTERIOR-SCH", "INTERIOR-EU"}},
        {"FUEL-METER", 1, {"TYPE", "INTERIOR-POWER", "INTERIOR-SCH", "INTERIOR-EU"}},
        {"MASTER-METERS", 1, {"MSTR-ELEC-METER", "MSTR-FUEL-METER"}},
        {"UTILITY-RATE", 1, {"TYPE", "ELEC-METERS", "MONTH-CHGS", "BLOCK-CHARGES"}},
        {"BLOCK-CHARGE", 1,
         {"BLOCKS-ARE", "BLOCK-SCH", "SCH-FLAG", "BLOCK1-TYPE", "BLOCK2-TYPE", "BLOCK3-TYPE", "BLOCK4-TYPE",
          "BLOCK5-TYPE", "BLOCKS-1", "BLOCKS-2", "BLOCKS-3", "BLOCKS-4", "BLOCKS-5", "COSTS-1", "COSTS-2", "COSTS-3",
          "COSTS-4", "COSTS-5"}},
        {"REPORT-BLOCK", 1, {"VARIABLE-TYPE", "VARIABLE-LIST"}},
        {"HOURLY-REPORT", 1, {"REPORT-SCHEDULE", "REPORT-BLOCK"}},
        {"LOADS-REPORT", 1, {"VERIFICATION", "SUMMARY", "HOURLY-DATA-SAVE"}},
        {"SYSTEMS-REPORT", 1, {"VERIFICATION", "SUMMARY", "HOURLY-DATA-SAVE"}},
        {"PLANT-REPORT", 1, {"VERIFICATION", "SUMMARY", "HOURLY-DATA-SAVE"}},
        {"ECONOMICS-REPORT", 1, {"VERIFICATION", "SUMMARY"}},
        {"PARAMETER", 1, {}},
        {"PUMP", 1, {"NUMBER", "CAP-CTRL", "HEAD", "FLOW", "MOTOR-CLASS", "MOTOR-EFF"}},
        // Chilled-water loop (TYPE CHW, set 1).
        {"CIRCULATION-LOOP", 1,
         {"TYPE", "LOOP-PUMP", "PUMP-SCHEDULE", "SIZING-OPTION", "COOL-SETPT-CTRL", "DESIGN-COOL-T", "MIN-RESET-T",
          "MAX-RESET-T", "COOL-RESET-SCH", "LOOP-OPERATION", "COOLING-SCHEDULE", "LOOP-DESIGN-DT", "PIPE-HEAD"}},
        // Hot-water loop and its secondary loops (TYPE HW, set 4).
        {"CIRCULATION-LOOP", 4,
         {"TYPE", "SIZING-OPTION", "HEAT-SETPT-CTRL", "DESIGN-HEAT-T", "MAX-RESET-T", "MIN-RESET-T",
          "HEAT-RESET-SCH", "LOOP-OPERATION", "HEATING-SCHEDULE", "LOOP-DESIGN-DT", "PIPE-HEAD", "SUBTYPE",
          "PRIMARY-LOOP", "LOOP-LOCN", "LOOP-LOSS-ZONE", "SUPPLY-LOSS-DT", "RETURN-LOSS-DT", "HEAT-SETPT-T"}},
        // Condenser-water loop (TYPE CW, set 9).
        {"CIRCULATION-LOOP", 9,
         {"TYPE", "LOOP-PUMP", "COOL-SETPT-CTRL", "COOL-SETPT-T", "MIN-RESET-T", "LOOP-OPERATION", "PIPE-HEAD",
          "LOOP-DESIGN-DT"}},
        // Water-loop heat-pump loops (TYPE WLHP, set 7).
        {"CIRCULATION-LOOP", 7,
         {"TYPE", "COOL-SETPT-CTRL", "DESIGN-COOL-T", "DESIGN-HEAT-T", "MIN-RESET-T", "MAX-RESET-T",
          "MAX-ALARM-T", "MIN-ALARM-T", "LOOP-OPERATION"}},
        // Domestic hot-water loops (TYPE DHW, set 8).
        {"CIRCULATION-LOOP", 8,
         {"TYPE", "LOOP-PUMP", "PUMP-SCHEDULE", "PROCESS-FLOW", "LOOP-RECIRC-FLOW", "PROCESS-SCH", "PIPE-HEAD",
          "DESIGN-HEAT-T", "DHW-INLET-T", "FLUID", "C-RES-DHW-TYPE"}},
        {"PROCESS-LOAD", 1,
         {"TYPE", "PROCESS-FLOW", "PROCESS-SCH", "RECIRC-FLOW", "BALANCE-VALVE", "PROCESS-T", "CIRCULATION-LOOP"}},
        {"CHILLER", 1,
         {"TYPE", "CHW-LOOP", "HW-LOOP", "CHW-PUMP", "CAPACITY", "CAPACITY-RATIO", "HEAT-INPUT-RATIO",
          "ELEC-INPUT-RATIO", "CONDENSER-TYPE", "VARIABLE-SPEED", "CHW-HEAD", "CW-LOOP", "CW-PUMP", "CW-HEAD",
          "COND-SETPT-CTRL", "COND-SETPT-T", "COND-SETPT-DT", "COND-FAN-CTRL", "DESIGN-WETBULB", "C-TYPE", "C-COP"}},
        {"BOILER", 1,
         {"TYPE", "HW-LOOP", "HW-PUMP", "CAPACITY", "CAPACITY-RATIO", "ELEC-INPUT-RATIO", "HEAT-INPUT-RATIO",
          "HW-HEAD"}},
        {"HEAT-REJECTION", 1,
         {"TYPE", "CW-LOOP", "CAPACITY-CTRL", "CELL-CTRL", "MIN-FLOW/CELL", "CW-PUMP", "CW-HX", "DRY-HX",
          "DESIGN-WETBULB", "ELEC-INPUT-RATIO", "CW-HEAD", "CW-STATIC-HEAD"}},
        {"DW-HEATER", 1,
         {"TYPE", "DHW-LOOP", "CAPACITY", "TANK-UA", "TANK-VOLUME", "C-TANK-EXT-RVAL", "HEAT-INPUT-RATIO",
          "ELEC-INPUT-RATIO", "LOCATION", "ZONE-NAME", "C-TYPE", "C-CATEGORY", "C-ENERGY-FACTOR", "C-RECOV-EFF",
          "C-STBY-LOSS-FRAC", "HIR-FPLR"}},
        // The wizard writes TYPE = VERT-WELL-NEW (set 5).
        {"GROUND-LOOP-HX", 5,
         {"TYPE", "CIRCULATION-LOOP", "REF-GRND-TEMP", "REF-GRND-ADJ", "NUM-OF-YEARS", "GRND-DIFFUSIVITY",
          "GRND-COND", "GROUT-COND", "PIPE-COND", "PIPE-INSIDE-DIA", "PIPE-OUTSIDE-DIA", "CONFIGURATION",
          "FIELD-MULTIPLIER", "DEPTH", "SPACING", "U-TUBE-LEG-SEP", "HX-HEAD", "BOREHOLE-DIAM", "FLUID",
          "ANTI-FREEZE-CONC"}},
        {"COMPLIANCE-DHW", 1, {"C-NUM-UNITS", "C-LOOPS"}},
        {"CURVE-FIT", 1, {"TYPE", "INPUT-TYPE", "COEFFICIENTS", "OUTPUT-MIN", "OUTPUT-MAX"}},
        {"SYSTEM", 1,
         {"TYPE", "HEAT-SOURCE", "SYSTEM-REPORTS", "SIZING-OPTION", "SIZING-RATIO", "COOL-SIZING-RATI",
          "HEAT-SIZING-RATI", "FURNACE-AUX", "ZONE-HEAT-SOURCE", "BASEBOARD-SOURCE", "BBRD-LOOP", "DHW-LOOP",
          "RETURN-AIR-PATH", "EVAP-CL-TYPE", "INDIR-EFF", "DIRECT-EFF", "EVAP-CL-AIR", "EVAP-CL-LIMIT-T",
          "EVAP-CL+M-SUP", "EVAP-CL+REC-RA", "HW-LOOP", "ZONE-HW-LOOP", "HW-VALVE-TYPE", "CHW-LOOP",
          "CHW-VALVE-TYPE", "CONDENSER-TYPE", "CW-LOOP", "CW-VALVE", "CONTROL-ZONE", "COOLING-CAPACITY",
          "COOL-SH-CAP", "COOLING-EIR", "HEATING-CAPACITY", "HEATING-EIR", "FURNACE-HIR", "FAN-SCHEDULE",
          "SUPPLY-KW/FLOW", "SUPPLY-DELTA-T", "SUPPLY-STATIC", "SUPPLY-EFF", "SUPPLY-FLOW", "FAN-CONTROL",
          "FAN-EIR-FPLR", "INDOOR-FAN-MODE", "NIGHT-CYCLE-CTRL", "RETURN-STATIC", "RETURN-FLOW", "RETURN-EFF",
          "RETURN-FAN-CONTR", "RETURN-EIR-FPLR", "HSUPPLY-STATIC", "HSUPPLY-FLOW", "HSUPPLY-EFF", "HFAN-CONTROL",
          "HFAN-EIR-FPLR", "DDS-TYPE", "REHEAT-DELTA-T", "DUCT-AIR-LOSS", "DUCT-AIR-LOSS-OA", "DUCT-DT", "DUCT-UA",
          "RETURN-UA", "DUCT-ZONE", "OA-CONTROL", "DRYBULB-LIMIT", "ECONO-LOCKOUT", "COOL-CONTROL", "MIN-SUPPLY-T",
          "COOL-SET-T", "COOL-MAX-RESET-T", "COOL-RESET-SCH", "HEAT-CONTROL", "MAX-SUPPLY-T", "HEAT-SET-T",
          "HEAT-MIN-RESET-T", "HEAT-RESET-SCH", "CRANKCASE-HEAT", "COOL-STAGES", "HEAT-STAGES", "MIN-FLOW-RATIO",
          "HMIN-FLOW-RATIO", "MIN-UNLOAD-RATIO", "MIN-HGB-RATIO", "MIN-OUTSIDE-AIR", "COIL-BF", "COOL-CTRL-RANGE",
          "COOL-CLOSS-MIN", "AIR/TEMP-CONTROL", "FAN-PLACEMENT", "MIN-OA-METHOD", "COOL-CAP-FT", "COOL-SH-FT",
          "COOL-EIR-FT", "COOL-CLOSS-FPLR", "COIL-BF-FT", "COIL-BF-FFLOW", "COOL-EIR-FPLR", "HEAT-CAP-FT",
          "HEAT-EIR-FT", "HEAT-EIR-FPLR", "COIL-BF-FPLR", "FURNACE-HIR-FPLR", "HEAT-CLOSS-MIN", "RECOVER-EXHAUST",
          "ERV-RECOVER-TYPE", "ERV-RUN-CTRL", "ERV-SENSIBLE-EFF", "ERV-LATENT-EFF", "ERV-OA-STATIC",
          "ERV-EXH-STATIC", "ERV-PURGE", "ERV-RECOVER-MODE", "ERV-TEMP-CTRL", "ERV-CAP-CTRL", "ERV-FROST-CTRL",
          "ERV-FANS", "MAX-OA-FRACTION", "OA-EXHAUST-DT", "NATURAL-VENT-SCH", "VENT-TEMP-SCH", "OPEN-VENT-SCH",
          "VENT-METHOD", "NATURAL-VENT-AC", "NATURAL-VENT-KW", "REFG-HTREC", "REFG-HTREC-CKT", "REFG-HTREC-CAP",
          "REFG-HTREC-TD", "C-SUPP-FAN-TYPE", "C-RET-FAN-TYPE", "C-OSA-DMPR-CTRL", "C-HTG-DUCT-RVAL",
          "C-CLG-DUCT-RVAL", "C-HTG-DUCT-LOCN", "C-CLG-DUCT-LOCN", "C-SF-MTR-TYPE", "C-RF-MTR-TYPE",
          "C-CLG-CAP-CATEG", "C-SEER", "C-EER95", "C-HSPF", "C-COP47", "C-EER85EWT", "C-COP70EWT", "C-AFUE",
          "C-THERM-EFF-MAX", "C-NUM-OF-UNITS", "MSTR-ELEC-METER", "MSTR-FUEL-METER"}},
        {"ZONE", 1,
         {"TYPE", "SPACE", "SIZING-OPTION", "DESIGN-COOL-T", "DESIGN-HEAT-T", "COOLING-CAPACITY", "COOL-SH-CAP",
          "HEATING-CAPACITY", "ASSIGNED-FLOW", "HASSIGNED-FLOW", "FLOW/AREA", "MIN-FLOW-RATIO", "TERMINAL-TYPE",
          "ZONE-FAN-T-SCH", "THERMOSTAT-TYPE", "OA-FLOW/PER", "BASEBOARD-RATING", "BASEBOARD-CTRL", "COOL-TEMP-SCH",
          "HEAT-TEMP-SCH", "EXHAUST-STATIC", "EXHAUST-FLOW", "EXHAUST-EFF", "C-COMPLIANCE-DHW"}},
    };
    return table;
}

// One keyword that takes a word from a fixed list, with the words the wizard may write for it.
// Commands can be given by their main name even where the wizard writes a -ZQ form, because the
// lookup brings both to the same number: SCHEDULE and SCHEDULE-ZQ are both 1.
struct WrittenSymbol {
    const char* command;
    const char* keyword;
    std::vector<const char*> symbols;
    // Stands last so that most table entries can leave it out and get set 1. Entries that need
    // another set, such as the hot-water loop's HEAT-SETPT-CTRL with 4, give it as the fourth
    // value.
    int set = 1;
};

// The symbol values the wizard conversion writes, with the keyword that takes
// them (code tables of the conversion Parts).
const std::vector<WrittenSymbol>& WizardSymbols() {
    // Symbols are matched exactly, so their mixed case and punctuation must stay as they are, for
    // example "Air" or "Switch:1/2On/Off". They may be longer than the 16 characters allowed for
    // command and keyword names.
    static const std::vector<WrittenSymbol> table = {
        {"DESIGN-DAY", "TYPE", {"COOLING", "HEATING"}},
        {"HOLIDAYS", "TYPE", {"NONE", "ALTERNATE"}},
        {"GLASS-TYPE", "TYPE", {"SHADING-COEF", "GLASS-TYPE-CODE"}},
        {"GLASS-TYPE-CODE", "GAPS-FILL", {"Air", "Argon", "Krypton"}},
        {"CONSTRUCTION", "TYPE", {"U-VALUE", "LAYERS"}},
        {"MATERIAL", "TYPE", {"RESISTANCE"}},
        {"FLOOR", "SHAPE", {"POLYGON"}},
        {"SPACE", "SHAPE", {"POLYGON"}},
        {"SPACE", "ZONE-TYPE", {"CONDITIONED", "UNCONDITIONED", "PLENUM"}},
        {"SPACE", "LOCATION", {"FLOOR-V1", "FLOOR-V2", "FLOOR-V60", "FLOOR-V120"}},
        {"SPACE", "INF-METHOD", {"AIR-CHANGE", "RESIDENTIAL"}},
        {"SPACE", "SOURCE-TYPE", {"GAS", "ELECTRIC", "HOT-WATER", "PROCESS"}},
        {"SPACE", "DAYLIGHTING", {"YES"}},
        {"SPACE", "LTG-CTRL-METHOD1",
         {"DefaultOrSpecified", "On/Off", "Switch:2Level+Off", "Switch:3Level+Off", "Switch:1/2On/Off",
          "Switch:1/3On/Off", "Switch:2/3On/Off", "Fluor:Dimming:5%Light", "Fluor:Dimming:10%Light",
          "Fluor:Dimming:20%Light", "Fluor:Hi/LoBallast", "MH:HighBay:Dimming:25%", "MH:HighBay:Hi/LoBallast",
          "MH:HighBay:3PhaseHi/LoBallast", "MH:LowBay:Dimming:20%", "MH:LowBay:Hi/LoBallast",
          "MH:LowBay:3PhaseHi/LoBallast", "HPS:HighBay:Dimming:5%", "HPS:HighBay:Hi/LoBallast",
          "HPS:HighBay:3PhaseHi/LoBallast", "HPS:HighBay:3-LevelBallast", "HPS:LowBay:Dimming:10%",
          "HPS:LowBay:Hi/LoBallast", "HPS:LowBay:3PhaseHi/LoBallast", "HPS:LowBay:3-LevelBallast"}},
        {"EXTERIOR-WALL", "LOCATION", {"TOP", "BOTTOM", "SPACE-V1", "SPACE-V2", "SPACE-V120"}},
        {"INTERIOR-WALL", "LOCATION", {"TOP", "BOTTOM", "SPACE-V1", "SPACE-V120"}},
        {"UNDERGROUND-WALL", "LOCATION", {"BOTTOM", "SPACE-V1", "SPACE-V120"}},
        {"EXTERIOR-WALL", "SHADING-SURFACE", {"YES"}},
        {"INTERIOR-WALL", "INT-WALL-TYPE", {"ADIABATIC", "AIR"}},
        {"WINDOW", "SPACER-TYPE", {"ALUMINUM", "STEEL", "BUTYL/METAL", "INSULATED"}},
        {"WINDOW", "WIN-SHADE-TYPE", {"NO-SHADE", "MOVABLE-INTERIOR", "MOVABLE-EXTERIOR", "FIXED-INTERIOR",
                                      "FIXED-EXTERIOR"}},
        {"WINDOW", "WINDOW-TYPE", {"SKYLIGHT-DOMED", "SKYLIGHT-FLAT"}},
        {"WINDOW", "DIFFUSING-GLASS", {"YES", "NO"}},
        {"WINDOW", "LIGHT-WELL", {"YES"}},
        {"SCHEDULE", "TYPE", {"FRACTION", "MULTIPLIER", "TEMPERATURE", "ON/OFF/FLAG", "ON/OFF", "ON/OFF/TEMP", "FLAG",
                              "RESET-TEMP"}},
        {"SCHEDULE", "GROUP", {"TERMINAL-SYSTEMS"}},
        {"WEEK-SCHEDULE", "TYPE", {"FRACTION", "MULTIPLIER", "TEMPERATURE", "ON/OFF", "FLAG", "RESET-TEMP"}},
        {"DAY-SCHEDULE", "TYPE", {"FRACTION", "MULTIPLIER", "TEMPERATURE", "ON/OFF", "FLAG", "RESET-TEMP"}},
        {"ELEC-METER", "TYPE", {"UTILITY"}},
        {"ELEC-METER", "EXTERIOR-EU", {"EXT-USAGE"}},
        {"ELEC-METER", "INTERIOR-EU", {"REFRIG-DISPLAY", "DOMEST-HOT-WTR", "VENT-FANS"}},
        {"FUEL-METER", "TYPE", {"NATURAL-GAS"}},
        {"FUEL-METER", "INTERIOR-EU", {"DOMEST-HOT-WTR"}},
        {"UTILITY-RATE", "TYPE", {"ELECTRICITY", "NATURAL-GAS"}},
        {"BLOCK-CHARGE", "BLOCKS-ARE", {"INCREMENTAL", "CUMULATIVE"}},
        {"BLOCK-CHARGE", "BLOCK1-TYPE", {"ENERGY", "KWH/KW", "KWH/KW-LIMITSUM", "DEMAND"}},
        {"BLOCK-CHARGE", "BLOCK5-TYPE", {"ENERGY", "DEMAND"}},
        {"LOADS-REPORT", "VERIFICATION", {"ALL-VERIFICATION"}},
        {"LOADS-REPORT", "SUMMARY", {"ALL-SUMMARY"}},
        {"SYSTEMS-REPORT", "VERIFICATION", {"ALL-VERIFICATION"}},
        {"SYSTEMS-REPORT", "SUMMARY", {"ALL-SUMMARY"}},
        {"PLANT-REPORT", "VERIFICATION", {"ALL-VERIFICATION"}},
        {"PLANT-REPORT", "SUMMARY", {"ALL-SUMMARY"}},
        {"ECONOMICS-REPORT", "VERIFICATION", {"ALL-VERIFICATION"}},
        {"ECONOMICS-REPORT", "SUMMARY", {"ALL-SUMMARY"}},
        {"LOADS-REPORT", "HOURLY-DATA-SAVE", {"NO-SAVE", "BINARY", "FORMATTED"}},
        {"PUMP", "CAP-CTRL", {"ONE-SPEED-PUMP", "TWO-SPEED-PUMP", "VAR-SPEED-PUMP"}},
        {"PUMP", "MOTOR-CLASS", {"STANDARD", "HI-EFF", "PREMIUM"}},
        {"CIRCULATION-LOOP", "TYPE", {"CHW", "HW", "CW", "WLHP", "DHW"}},
        {"CIRCULATION-LOOP", "COOL-SETPT-CTRL", {"FIXED", "OA-RESET", "SCHEDULED", "LOAD-RESET"}},
        {"CIRCULATION-LOOP", "HEAT-SETPT-CTRL", {"FIXED", "OA-RESET", "SCHEDULED", "LOAD-RESET"}, 4},
        {"CIRCULATION-LOOP", "LOOP-OPERATION", {"STANDBY", "DEMAND", "SNAP", "SCHEDULED", "SUBHOUR-DEMAND"}},
        {"CIRCULATION-LOOP", "SIZING-OPTION", {"PRIMARY", "SECONDARY"}},
        {"CIRCULATION-LOOP", "SUBTYPE", {"SECONDARY"}, 4},
        {"CIRCULATION-LOOP", "LOOP-LOCN", {"ZONE", "OUTDOORS"}, 4},
        {"CIRCULATION-LOOP", "FLUID", {"WATER"}, 8},
        {"PROCESS-LOAD", "TYPE", {"DOM-HOT-WATER"}},
        {"PROCESS-LOAD", "BALANCE-VALVE", {"MANUAL"}},
        {"CHILLER", "TYPE", {"ELEC-OPEN-CENT", "ELEC-OPEN-REC", "ELEC-HERM-CENT", "ELEC-HERM-REC", "ELEC-HTREC",
                             "ABSOR-1", "ABSOR-2", "GAS-ABSOR", "ENGINE", "HEAT-PUMP", "LOOP-TO-LOOP-HP", "ELEC-SCREW",
                             "WATER-ECONOMIZER"}},
        {"CHILLER", "CONDENSER-TYPE", {"WATER-COOLED", "AIR-COOLED", "REMOTE-AIR-COOLED", "REMOTE-EVAP-COOLED"}},
        {"CHILLER", "VARIABLE-SPEED", {"YES", "NO"}},
        {"CHILLER", "COND-SETPT-CTRL", {"FIXED", "VARIABLE", "AMBIENT"}},
        {"CHILLER", "COND-FAN-CTRL", {"DAMPER-MODULATION", "PRESSURE-SWITCHES", "TWO-SPEED-FANS", "VFD-ON-FANS"}},
        {"BOILER", "TYPE", {"HW-BOILER", "HW-BOILER-W/DRAFT", "ELEC-HW-BOILER", "STM-BOILER", "STM-BOILER-W/DRAFT",
                            "ELEC-STM-BOILER"}},
        {"HEAT-REJECTION", "TYPE", {"OPEN-TWR", "OPEN-TWR&HX", "FLUID-COOLER", "DRYCOOLER"}},
        {"HEAT-REJECTION", "CAPACITY-CTRL", {"FLUID-BYPASS", "ONE-SPEED-FAN", "TWO-SPEED-FAN", "VARIABLE-SPEED-FAN",
                                             "DISCHARGE-DAMPER"}},
        {"HEAT-REJECTION", "CELL-CTRL", {"MIN-CELLS", "MAX-CELLS"}},
        {"DW-HEATER", "TYPE", {"ELEC", "GAS", "HEAT-PUMP"}},
        {"DW-HEATER", "LOCATION", {"ZONE"}},
        {"GROUND-LOOP-HX", "TYPE", {"VERT-WELL-NEW"}, 5},
        {"GROUND-LOOP-HX", "FLUID", {"WATER", "PROPYLENE-GLYCOL", "ETHYLENE-GLYCOL", "METHANOL", "ETHANOL"}, 5},
        {"CURVE-FIT", "TYPE", {"LINEAR", "BI-LINEAR", "QUADRATIC", "BI-QUADRATIC", "CUBIC", "BI-LINEAR-T",
                               "QUADRATIC-T", "BI-QUADRATIC-T", "BI-QUADRATIC-DT&T", "BI-QUADRATIC-RATIO&T", "CUBIC-T",
                               "BI-QUADRATIC-T&RATIO", "QUADRATIC-DT", "BI-QUADRATIC-RATIO&DT"}},
        {"CURVE-FIT", "INPUT-TYPE", {"COEFFICIENTS"}},
        {"SYSTEM", "TYPE", {"SUM", "PSZ", "PVVT", "HP", "EVAP-COOL"}},
        {"SYSTEM", "HEAT-SOURCE", {"NONE", "ELECTRIC", "FURNACE", "HEAT-PUMP", "GAS-HYDRONIC", "GAS-HEAT-PUMP",
                                   "DHW-LOOP", "STEAM", "HOT-WATER"}},
        {"SYSTEM", "ZONE-HEAT-SOURCE", {"NONE", "ELECTRIC", "FURNACE", "HEAT-PUMP", "GAS-HYDRONIC", "DHW-LOOP",
                                        "STEAM", "HOT-WATER"}},
        {"SYSTEM", "BASEBOARD-SOURCE", {"NONE", "ELECTRIC", "FURNACE", "GAS-HYDRONIC", "DHW-LOOP", "STEAM",
                                        "HOT-WATER"}},
        {"SYSTEM", "SIZING-OPTION", {"NON-COINCIDENT", "COINCIDENT"}},
        {"SYSTEM", "SYSTEM-REPORTS", {"NO"}},
        {"SYSTEM", "RETURN-AIR-PATH", {"DIRECT", "DUCT", "PLENUM-ZONES"}},
        {"SYSTEM", "EVAP-CL-TYPE", {"NONE", "INDIRECT", "INDIRECT-DIRECT", "DIRECT"}},
        {"SYSTEM", "EVAP-CL+M-SUP", {"SEPARATE", "TOGETHER"}},
        {"SYSTEM", "EVAP-CL+REC-RA", {"NO", "YES"}},
        {"SYSTEM", "FAN-CONTROL", {"DEFAULT-FAN-CTRL", "CONSTANT-VOLUME", "SPEED", "INLET", "DISCHARGE", "CYCLING",
                                   "TWO-SPEED", "FAN-EIR-FPLR"}},
        {"SYSTEM", "RETURN-FAN-CONTR", {"CONSTANT-VOLUME", "SPEED", "INLET", "DISCHARGE", "CYCLING"}},
        {"SYSTEM", "HFAN-CONTROL", {"CONSTANT-VOLUME", "SPEED", "INLET", "DISCHARGE", "CYCLING"}},
        {"SYSTEM", "DDS-TYPE", {"DEFAULT-FAN", "SINGLE-FAN", "DUAL-FAN"}},
        {"SYSTEM", "HW-VALVE-TYPE", {"TWO-WAY"}},
        {"SYSTEM", "CHW-VALVE-TYPE", {"TWO-WAY"}},
        {"SYSTEM", "CONDENSER-TYPE", {"WATER-COOLED"}},
        {"SYSTEM", "CW-VALVE", {"YES"}},
        {"SYSTEM", "OA-CONTROL", {"FIXED", "OA-TEMP", "OA-ENTHALPY"}},
        {"SYSTEM", "ECONO-LOCKOUT", {"NO", "YES"}},
        {"SYSTEM", "COOL-CONTROL", {"CONSTANT", "WARMEST", "RESET", "SCHEDULED"}},
        {"SYSTEM", "HEAT-CONTROL", {"CONSTANT", "RESET", "SCHEDULED"}},
        {"SYSTEM", "MIN-OA-METHOD", {"FRAC-OF-DESIGN-FLOW", "FRAC-OF-HOURLY-FLOW", "DCV-RETURN-SENSOR",
                                     "DCV-ZONE-SENSORS"}},
        {"SYSTEM", "INDOOR-FAN-MODE", {"CONTINUOUS", "INTERMITTENT"}},
        {"SYSTEM", "NIGHT-CYCLE-CTRL", {"STAY-OFF", "CYCLE-ON-ANY"}},
        {"SYSTEM", "RECOVER-EXHAUST", {"YES"}},
        {"SYSTEM", "ERV-RECOVER-TYPE", {"SENSIBLE-HX", "ENTHALPY-HX", "SENSIBLE-WHEEL", "ENTHALPY-WHEEL",
                                        "HEAT-PIPE"}},
        {"SYSTEM", "ERV-RUN-CTRL", {"WHEN-FANS-ON", "WHEN-MIN-OA", "ERV-SCHEDULE", "OA-EXHAUST-DT",
                                    "OA-EXHAUST-DH"}},
        {"SYSTEM", "ERV-RECOVER-MODE", {"OA-HEAT/COOL", "OA-HEATING", "OA-COOLING"}},
        {"SYSTEM", "ERV-TEMP-CTRL", {"FLOAT", "FIXED-SETPT", "MIXED-AIR-RESET"}},
        {"SYSTEM", "ERV-CAP-CTRL", {"TRIM-ECONOMIZER", "BYPASS-OA", "BYPASS-EXHAUST", "MODULATE-HX"}},
        {"SYSTEM", "ERV-FROST-CTRL", {"NONE", "PREHEAT-OA", "PREHEAT-EXHAUST", "USE-CAP-CTRL"}},
        {"SYSTEM", "ERV-FANS", {"HVAC-SUPPLY/RETURN", "SELF-CONTAINED"}},
        {"SYSTEM", "VENT-METHOD", {"NONE", "AIR-CHANGE", "S-G"}},
        {"SYSTEM", "REFG-HTREC", {"YES"}},
        {"ZONE", "TYPE", {"CONDITIONED", "UNCONDITIONED", "PLENUM"}},
        {"ZONE", "SIZING-OPTION", {"ADJUST-LOADS"}},
        {"ZONE", "TERMINAL-TYPE", {"SVAV", "DDTU", "SERIES-PIU", "PARALLEL-PIU"}},
        {"ZONE", "BASEBOARD-CTRL", {"THERMOSTATIC", "OUTDOOR-RESET"}},
        {"ZONE", "THERMOSTAT-TYPE", {"PROPORTIONAL", "TWO-POSITION", "REVERSE-ACTION"}},
    };
    return table;
}

}  // namespace

// Resolves the wizard's commands and keywords, then goes back from each index to the name. The
// first half shows that the input file can be read; the second shows that the index belongs to
// this very keyword and that its name isn't cut short.
TEST_F(Language, EveryCommandAndKeywordTheWizardWrites) {
    for (const Written& w : WizardTable()) {
        const int command = Command(w.command);
        // An unknown command ends the test at once, because its result would otherwise be used as
        // a command number in each keyword lookup below. Entries after it stay unchecked until it
        // is put right.
        ASSERT_NE(command, 9999) << w.command;
        // The number 10000 is refused as well as 9999; neither lies in the range 1 to 95 of real
        // commands.
        ASSERT_NE(command, 10000) << w.command;
        for (const char* keyword : w.keywords) {
            // Uses the set of the table entry, not the default. LOOP-LOCN, for instance, is asked
            // for in set 4, the set of the hot-water loops.
            EXPECT_GT(Keyword(command, keyword, w.set), 0) << w.command << ":" << keyword << " set " << w.set;
            // The keyword's own name comes back, in full.
            const int code = Keyword(command, keyword, w.set);
            // Holds 16 characters and a null. Names such as LIGHTING-SCHEDUL and COOL-SIZING-RATI
            // are exactly 16 long and fill it completely, so the buffer has no room to spare.
            char name[17] = "";
            // Code 0 has already been reported by the check above, and passing it on would ask for
            // index -1. Codes of 9988 and more are also left out of the name check; for those only
            // the lookup itself is tested.
            if (code > 0 && code < 9988) {
                // The code counts from 1 and this call from 0. No command is passed along, since
                // the index runs through the keyword table of all commands and identifies the
                // keyword by itself.
                ASSERT_EQ(KLOOMGetKeywordName(code - 1, name, 1), 1);
                EXPECT_STREQ(name, keyword);
            }
        }
    }
}

// Finds the symbol list of each keyword and searches it for the words the wizard writes. The
// numeric values are not compared here; those that other code depends on are pinned in a later
// test.
TEST_F(Language, EverySymbolTheWizardWrites) {
    for (const WrittenSymbol& w : WizardSymbols()) {
        const int command = Command(w.command);
        ASSERT_NE(command, 9999) << w.command;
        // The record is kept in the loop and not read through the Keyword helper, because the test
        // needs its symbolType, which the helper throws away.
        VetraInfo info{nullptr, w.keyword, command, 0, 0, 0, 0, 0};
        // Fatal, as symbolType means nothing when the lookup fails and every symbol of the entry
        // would then be searched in the wrong list.
        ASSERT_EQ(GetVetraInfo(&info, w.set), 1) << w.command << ":" << w.keyword;
        // Enumerated symbols are written bare, so their lists have types from 100 up.
        ASSERT_GE(info.symbolType, 100) << w.command << ":" << w.keyword;
        for (const char* symbol : w.symbols) {
            int value = 0;
            // Success is judged by the return value of 1, not by value, because 0 is a legitimate
            // symbol value: CONDITIONED in this table has it.
            EXPECT_EQ(KLOOMGetVetraSymbolValue(&value, symbol, info.symbolType), 1)
                << w.command << ":" << w.keyword << " = " << symbol;
            // A second way to the same symbol, by its position in the list. The arguments come in
            // the other order here, type first and then symbol. Positions count from 1, so a
            // result of 0 or less means not found.
            EXPECT_GT(GetVetraSymbolIndex(info.symbolType, symbol), 0) << symbol;
        }
    }
}

// Keywords whose values name components: the wizard quotes their values, and
// the symbol type is that of the named command's components.
TEST_F(Language, ReferencesNameTheRightCommand) {
    // A keyword that refers to a component, the command whose components it accepts, and the
    // keyword set to look in. A null target marks an entry without a command to compare with.
    struct Ref {
        const char* command;
        const char* keyword;
        const char* target;
        int set;
    } refs[] = {
        {"SCHEDULE", "WEEK-SCHEDULES", "WEEK-SCHEDULE", 1}, {"WEEK-SCHEDULE", "DAY-SCHEDULES", "DAY-SCHEDULE", 1},
        {"BUILD-PARAMETERS", "HOLIDAYS", "HOLIDAYS", 1},    {"GLASS-TYPE", "GLASS-TYPE-CODE", "GLASS-TYPE-CODE", 1},
        {"CONSTRUCTION", "LAYERS", "LAYERS", 1},            {"LAYERS", "MATERIAL", "MATERIAL", 1},
        {"FLOOR", "POLYGON", "POLYGON", 1},                 {"SPACE", "POLYGON", "POLYGON", 1},
        {"SPACE", "PEOPLE-SCHEDULE", "SCHEDULE", 1},        {"SPACE", "EQUIP-SCHEDULE", "SCHEDULE", 1},
        {"EXTERIOR-WALL", "CONSTRUCTION", "CONSTRUCTION", 1}, {"INTERIOR-WALL", "NEXT-TO", "SPACE", 1},
        {"WINDOW", "GLASS-TYPE", "GLASS-TYPE", 1},          {"DOOR", "CONSTRUCTION", "CONSTRUCTION", 1},
        {"ZONE", "SPACE", "SPACE", 1},                      {"SYSTEM", "CONTROL-ZONE", "ZONE", 1},
        {"SYSTEM", "DUCT-ZONE", "ZONE", 1},                 {"SYSTEM", "HW-LOOP", "CIRCULATION-LOOP", 1},
        {"SYSTEM", "FAN-SCHEDULE", "SCHEDULE", 1},          {"SYSTEM", "COOL-CAP-FT", "CURVE-FIT", 1},
        {"SYSTEM", "MSTR-ELEC-METER", "ELEC-METER", 1},     {"SYSTEM", "MSTR-FUEL-METER", "FUEL-METER", 1},
        {"SYSTEM", "REFG-HTREC-CKT", "REFG-CIRCUIT", 1},    {"ZONE", "C-COMPLIANCE-DHW", "COMPLIANCE-DHW", 1},
        {"CIRCULATION-LOOP", "LOOP-PUMP", "PUMP", 1},       {"CIRCULATION-LOOP", "PRIMARY-LOOP", "CIRCULATION-LOOP", 4},
        {"CIRCULATION-LOOP", "LOOP-LOSS-ZONE", "ZONE", 4},  {"CHILLER", "CHW-LOOP", "CIRCULATION-LOOP", 1},
        {"CHILLER", "CHW-PUMP", "PUMP", 1},                 {"DW-HEATER", "ZONE-NAME", "ZONE", 1},
        {"DW-HEATER", "HIR-FPLR", "CURVE-FIT", 1},          {"GROUND-LOOP-HX", "CIRCULATION-LOOP", "CIRCULATION-LOOP", 5},
        {"MASTER-METERS", "MSTR-ELEC-METER", "ELEC-METER", 1}, {"ELEC-METER", "INTERIOR-SCH", "SCHEDULE", 1},
        {"UTILITY-RATE", "ELEC-METERS", "ELEC-METER", 1},   {"UTILITY-RATE", "BLOCK-CHARGES", "BLOCK-CHARGE", 1},
        {"BLOCK-CHARGE", "BLOCK-SCH", "SCHEDULE", 1},       {"REPORT-BLOCK", "VARIABLE-TYPE", nullptr, 1},
        {"HOURLY-REPORT", "REPORT-SCHEDULE", "SCHEDULE", 1}, {"HOURLY-REPORT", "REPORT-BLOCK", "REPORT-BLOCK", 1},
        {"COMPLIANCE-DHW", "C-LOOPS", "CIRCULATION-LOOP", 1},
    };
    for (const Ref& r : refs) {
        // REPORT-BLOCK:VARIABLE-TYPE has no target and is passed over here, before the null
        // pointer could reach the record, the message texts or the text building below.
        if (r.target == nullptr) continue;
        VetraInfo info = Info(r.command, r.keyword, r.set);
        // With a null keyword the lookup describes the command itself, and its symbolType is the
        // type number given to that command's components. A keyword that refers to such components
        // must carry the same number.
        VetraInfo target{r.target, nullptr, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(GetVetraInfo(&target, 1), 1) << r.target;
        // Component types lie in 1 to 99 and enumerated lists start at 100, so one number tells
        // whether a value is a quoted name or a bare symbol. This is the boundary that SymbolValue
        // and the wizard symbol test rely on; a component type of 100 or more would be taken for a
        // symbol list.
        EXPECT_GE(target.symbolType, 1) << r.target;
        EXPECT_LE(target.symbolType, 99) << r.target;
        EXPECT_EQ(info.symbolType, target.symbolType) << r.command << ":" << r.keyword;
        // The DBID conversion reports the named command.
        int referenced = 0;
        // Gives the COMMAND:KEYWORD form, for example "SCHEDULE:WEEK-SCHEDULES".
        std::string text = std::string(r.command) + ":" + r.keyword;
        EXPECT_GT(KLOOM_GetDatabaseID(text.c_str(), 0, &referenced, 0, 1, nullptr, r.set), 0) << text;
        // The conversion hands back the main number of the referenced command. For
        // SCHEDULE:WEEK-SCHEDULES that is 2, WEEK-SCHEDULE. This is a second route to the fact
        // checked through symbolType above, and the two must agree.
        EXPECT_EQ(referenced, KLOOMGetVetraCommandIndex(r.target, 0)) << text;
    }
}

// Symbol values that the engine, the screens and the plant model compare
// against numbers.
TEST_F(Language, SymbolValuesTheSystemCompares) {
    // The array position gives the value: PSZ stands at index 18 and must be 19, EVAP-COOL at
    // index 25 and must be 26. The names beginning with an asterisk hold their numbers as well;
    // without them every type behind would move down by one.
    const char* systemTypes[] = {"SUM",   "SZRH",    "MZS",   "DDS",    "SZCI",    "UVT",    "UHT",     "FPH",
                                 "FC",    "*SYS-10", "IU",    "*SYS-12", "VAVS",   "RHFS",   "HP",      "HVSYS",
                                 "RESYS", "CBVAV",   "PSZ",   "PMZS",   "PVAVS",   "PTAC",   "PIU",     "FNSYS1",
                                 "PTGSD", "EVAP-COOL", "RESVVT", "PVVT", "RESYS2", "*SYS-30", "*SYS-31", "*SYS-32"};
    for (int i = 0; i < 32; ++i) EXPECT_EQ(SymbolValue("SYSTEM", "TYPE", systemTypes[i]), i + 1) << systemTypes[i];
    // The engine's schedule-type codes.
    const char* scheduleTypes[] = {"ON/OFF",      "FRACTION", "MULTIPLIER", "TEMPERATURE", "RADIATION", "ON/OFF/TEMP",
                                   "ON/OFF/FLAG", "FRAC/DESIGN", "EXP-FRACTION", "FLAG",     "RESET-TEMP", "RESET-RATIO"};
    // These values count from 1 in array order, so TEMPERATURE at index 3 is 4 and RESET-TEMP at
    // index 10 is 11. A new type has to go at the end of the list, or the codes behind it change.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(SymbolValue("DAY-SCHEDULE", "TYPE", scheduleTypes[i]), i + 1) << scheduleTypes[i];
    // Fuel meters by the fuel kinds 1-7 of the meter records.
    const char* fuels[] = {"NATURAL-GAS", "LPG", "FUEL-OIL", "DIESEL-OIL", "COAL", "METHANOL", "OTHER-FUEL"};
    // Counted from 1: NATURAL-GAS is 1 here but 4 in the utility types below. The two lists share
    // names but not values, so a code from one can't be used with the other.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SymbolValue("FUEL-METER", "TYPE", fuels[i]), i + 1) << fuels[i];
    // Utility types by the engine's codes.
    const std::map<const char*, int> utilities = {{"STEAM", 1},      {"CHILLED-WATER", 2}, {"ELECTRICITY", 3},
                                                  {"NATURAL-GAS", 4}, {"FUEL-OIL", 6},     {"COAL", 8},
                                                  {"HEAT-SALE", 11}, {"COOL-SALE", 12},    {"ELECTRIC-SALE", 13}};
    // A map and not an array, because the values have gaps: 5, 7, 9 and 10 are not checked. The
    // keys are pointers, so the order of the checks is arbitrary, which doesn't matter as each one
    // stands alone.
    for (const auto& [name, value] : utilities) EXPECT_EQ(SymbolValue("UTILITY-RATE", "TYPE", name), value) << name;
    // Space categories by ZONE-TYPE 0, 1, 2; wall categories by LOCATION 1 (top) and 2 (bottom).
    EXPECT_EQ(SymbolValue("SPACE", "ZONE-TYPE", "CONDITIONED"), 0);
    EXPECT_EQ(SymbolValue("SPACE", "ZONE-TYPE", "UNCONDITIONED"), 1);
    EXPECT_EQ(SymbolValue("SPACE", "ZONE-TYPE", "PLENUM"), 2);
    // All three wall commands must agree on these two values, so that code can sort walls by
    // LOCATION without first asking which kind of wall it has.
    for (const char* wall : {"EXTERIOR-WALL", "INTERIOR-WALL", "UNDERGROUND-WALL"}) {
        EXPECT_EQ(SymbolValue(wall, "LOCATION", "TOP"), 1) << wall;
        EXPECT_EQ(SymbolValue(wall, "LOCATION", "BOTTOM"), 2) << wall;
    }
    // Loads-program codes of the verification reports.
    const char* infiltration[] = {"NO-INFILT", "AIR-CHANGE", "CRACK", "RESIDENTIAL", "S-G"};
    // These codes count from 0, so the loop compares with i and not i + 1: NO-INFILT is 0 and
    // RESIDENTIAL is 3. The source, lighting and interior-wall lists that follow start at 1.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SymbolValue("SPACE", "INF-METHOD", infiltration[i]), i) << infiltration[i];
    const char* sources[] = {"ELECTRIC", "GAS", "HOT-WATER", "PROCESS"};
    // Counted from 1. The wizard's symbol table names GAS first, but its order has no meaning;
    // ELECTRIC is 1 and GAS is 2.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SymbolValue("SPACE", "SOURCE-TYPE", sources[i]), i + 1) << sources[i];
    const char* lights[] = {"SUS-FLUOR", "REC-FLUOR-RV", "REC-FLUOR-RSV", "INCAND", "REC-FLUOR-NV"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SymbolValue("SPACE", "LIGHTING-TYPE", lights[i]), i + 1) << lights[i];
    const char* wallTypes[] = {"STANDARD", "AIR", "ADIABATIC", "INTERNAL"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SymbolValue("INTERIOR-WALL", "INT-WALL-TYPE", wallTypes[i]), i + 1) << wallTypes[i];
    const char* shades[] = {"NO-SHADE", "MOVABLE-INTERIOR", "MOVABLE-EXTERIOR", "FIXED-INTERIOR", "FIXED-EXTERIOR"};
    // Counted from 0 again, with NO-SHADE as 0. An expectation shifted to i + 1 like the loop
    // before it would be wrong for every entry.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SymbolValue("WINDOW", "WIN-SHADE-TYPE", shades[i]), i) << shades[i];
    // Lighting-control methods 1 to 25 as the wizard numbers them.
    EXPECT_EQ(SymbolValue("SPACE", "LTG-CTRL-METHOD1", "DefaultOrSpecified"), 1);
    // The values follow the order of the 25 words in the wizard's symbol table: the eighth word is
    // Fluor:Dimming:5%Light and the last, HPS:LowBay:3-LevelBallast, is 25. This check goes
    // through LTG-CTRL-METHOD2 and the others through LTG-CTRL-METHOD1, so both keywords are
    // covered.
    EXPECT_EQ(SymbolValue("SPACE", "LTG-CTRL-METHOD2", "Fluor:Dimming:5%Light"), 8);
    EXPECT_EQ(SymbolValue("SPACE", "LTG-CTRL-METHOD1", "HPS:LowBay:3-LevelBallast"), 25);
    // The hourly save words.
    EXPECT_EQ(SymbolValue("PLANT-REPORT", "HOURLY-DATA-SAVE", "NO-SAVE"), 0);
    EXPECT_EQ(SymbolValue("PLANT-REPORT", "HOURLY-DATA-SAVE", "BINARY"), 1);
    EXPECT_EQ(SymbolValue("PLANT-REPORT", "HOURLY-DATA-SAVE", "FORMATTED"), 2);
    // A heating control is never the warmest zone.
    EXPECT_EQ(SymbolValue("SYSTEM", "HEAT-CONTROL", "WARMEST"), -12345);
    // Supports the line before it. The sentinel would also come back if HEAT-CONTROL had no symbol
    // list at all; finding COLDEST as 3 proves that the list is there and that WARMEST is really
    // absent from it. COOL-CONTROL, by contrast, does offer WARMEST to the wizard.
    EXPECT_EQ(SymbolValue("SYSTEM", "HEAT-CONTROL", "COLDEST"), 3);
    // Thermal storage types pick keyword sets 1-3.
    EXPECT_EQ(GetVetraNumKeywordSets(71), 3);
    // The TYPE value is the number of the keyword set, so HOT-WATER as 2 matches the plant test,
    // which looks for DCHRG-LOOP and CHRG-LOOP of command 71 in set 2.
    EXPECT_EQ(SymbolValue("THERMAL-STORAGE", "TYPE", "CHILLED-WATER"), 1);
    EXPECT_EQ(SymbolValue("THERMAL-STORAGE", "TYPE", "HOT-WATER"), 2);
}

// Array lengths of the values the wizard and the readers write element by element.
TEST_F(Language, ArrayLengths) {
    // A keyword with the exact number of values it holds. Code that writes or reads these arrays
    // element by element uses the lengths as loop limits, so a shorter array in the dictionary
    // would lose values and a longer one would leave some unwritten.
    struct Length {
        const char* command;
        const char* keyword;
        int values;
    } lengths[] = {
        {"DAY-SCHEDULE", "VALUES", 24},     {"WEEK-SCHEDULE", "DAY-SCHEDULES", 10}, {"SCHEDULE", "MONTH", 52},
        {"SCHEDULE", "DAY", 52},            {"SCHEDULE", "WEEK-SCHEDULES", 52},   {"SPACE", "LIGHT-REF-POINT1", 3},
        {"SPACE", "LIGHT-REF-POINT2", 3},   {"SPACE", "RES-INF-COEF", 3},         {"SPACE", "EQUIPMENT-W/AREA", 5},
        {"SPACE", "EQUIP-SCHEDULE", 5},     {"SPACE", "C-SUB-AREA", 10},          {"SPACE", "C-OCC-TYPE", 10},
        {"SPACE", "C-SUB-SRC-BTUH", 3},     {"SPACE", "C-SUB-SRC-KW", 3},         {"GLASS-TYPE-CODE", "TSOL", 11},
        {"GLASS-TYPE-CODE", "ABS-5", 11},   {"GLASS-TYPE-CODE", "GAPS-FILL", 4},  {"GLASS-TYPE-CODE", "PANES-ID", 5},
        {"GLASS-TYPE-CODE", "FILMS-COND", 3}, {"UTILITY-RATE", "MONTH-CHGS", 12},  {"UTILITY-RATE", "ELEC-METERS", 25},
        {"UTILITY-RATE", "BLOCK-CHARGES", 20}, {"SYSTEM", "COOL-STAGES", 2},       {"CIRCULATION-LOOP", "PROCESS-LOAD", 5},
    };
    // Every keyword is looked up in set 1, the default of Info. The comparison is exact: 24 values
    // for the hours of a day schedule, 12 monthly charges, 52 entries for the parts of a yearly
    // schedule.
    for (const Length& l : lengths) EXPECT_EQ(Info(l.command, l.keyword).numValues, l.values) << l.command << ":" << l.keyword;
    // Lists take any element number.
    EXPECT_GT(KLOOMGetKeywordType(Keyword(39, "MONTHS")), 10);
    // The type is asked for with the code as Keyword returns it, without the subtraction of 1 that
    // KLOOMGetKeywordName needs. Types above 10 are the lists, as opposed to the keywords of fixed
    // length checked above.
    EXPECT_GT(KLOOMGetKeywordType(Keyword(19, "MATERIAL")), 10);
    // Units of a few keywords by the units table: degrees F, feet, Btu/h.
    EXPECT_EQ(Info("ZONE", "DESIGN-COOL-T").unitsIndex, 8);
    // These are row numbers in the units table, so the check fails both when a keyword gets
    // another unit and when a row is inserted before the one it uses.
    EXPECT_EQ(Info("FLOOR", "FLOOR-HEIGHT").unitsIndex, 15);
    EXPECT_EQ(Info("SYSTEM", "COOLING-CAPACITY").unitsIndex, 4);
    EXPECT_EQ(Info("SPACE", "LIGHTING-W/AREA").unitsIndex, 29);
}

// Floors hold spaces, spaces hold walls, walls hold windows and doors, systems
// hold zones, utility rates hold their block charges and ratchets.
TEST_F(Language, ParentChildStructure) {
    // The child comes first in both tables, in the same order as the arguments of
    // KLOOM_LegalParentChildPair: {8, 41} reads as a space in a floor. Reversing a pair changes
    // its meaning, and {41, 8} is listed among the illegal ones.
    struct Pair {
        int child, parent;
    } legal[] = {{8, 41},  {10, 8},  {13, 8},  {14, 8},  {12, 10}, {12, 13},
                 {12, 14}, {33, 10}, {33, 13}, {55, 48}, {90, 89}, {91, 89}};
    for (const Pair& p : legal) {
        EXPECT_EQ(KLOOM_LegalParentChildPair(p.child, p.parent), 1) << p.child << " in " << p.parent;
        // Follows from the pair above: a command that can stand inside another here can't stand
        // alone. Windows and doors are asked more than once because they have several legal
        // parents.
        EXPECT_EQ(KLOOM_ComponentRequiresParent(p.child), 1) << p.child;
    }
    // Covers the different ways to be wrong: pairs turned round, such as {8, 10} and {10, 12}; a
    // level left out, such as a window directly in a space {12, 8} or a wall directly in a floor
    // {10, 41}; two siblings {12, 33}; and the building and system trees mixed, such as {55, 8}
    // and {8, 48}.
    Pair illegal[] = {{8, 10}, {12, 8}, {55, 8}, {41, 8}, {10, 41}, {12, 33}, {8, 48}, {55, 41}, {10, 12}};
    for (const Pair& p : illegal) EXPECT_EQ(KLOOM_LegalParentChildPair(p.child, p.parent), 0) << p.child << " in " << p.parent;
    // Top-level commands need no parent; alternate forms carry no class of
    // their own (their components are read as the main command's).
    for (int top : {1, 2, 3, 6, 7, 19, 24, 28, 40, 41, 48, 63, 64, 65, 89, 93, 11, 15, 43, 46})
        EXPECT_EQ(KLOOM_ComponentRequiresParent(top), 0) << top;
    // The calls below reuse this buffer and pass its size as the limit. Nothing clears it between
    // calls, so only the elements below the returned count belong to the latest answer.
    int out[16];
    // The count is a fatal check because the lines after it read that many elements. With a
    // smaller count they would compare values that this call hasn't written.
    ASSERT_EQ(KLOOM_LoadChildComponentTypes(41, out, 16), 1);
    EXPECT_EQ(out[0], 8);
    ASSERT_EQ(KLOOM_LoadChildComponentTypes(8, out, 16), 3);
    // The children come in ascending command number, and the expected positions depend on it:
    // exterior wall 10, interior wall 13, underground wall 14.
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(out[2], 14);
    ASSERT_EQ(KLOOM_LoadChildComponentTypes(10, out, 16), 2);
    // The same two children as in the table of legal pairs, where {12, 10} and {33, 10} put
    // windows and doors in an exterior wall.
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(out[1], 33);
    // A system holds zones and nothing else; a zone's link to its space is a keyword value, not a
    // parent, which is why {55, 8} is illegal above.
    ASSERT_EQ(KLOOM_LoadChildComponentTypes(48, out, 16), 1);
    EXPECT_EQ(out[0], 55);
    ASSERT_EQ(KLOOM_LoadChildComponentTypes(89, out, 16), 2);
    EXPECT_EQ(out[0], 90);
    EXPECT_EQ(out[1], 91);
    // The parent list of a door holds the interior walls, which the symbol
    // list of its PARENT leaves out.
    ASSERT_EQ(KLOOM_LoadParentComponentTypes(33, out, 16), 3);
    // A door may lie in all three kinds of wall. The table of legal pairs above names only 10 and
    // 13 for it, so this list is where the underground wall, 14, is checked.
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(out[2], 14);
    ASSERT_EQ(KLOOM_LoadParentComponentTypes(55, out, 16), 1);
    EXPECT_EQ(out[0], 48);
}

// Names fit the lookups: every command and keyword name is whole within 16
// characters, and no two commands share a name or an abbreviation.
TEST_F(Language, NamesFitTheLookups) {
    // Walks the whole dictionary instead of a chosen table, so a newly added command or keyword is
    // covered without any change here.
    const int n = KLOOMGetNumCommands();
    // Maps names and abbreviations alike to the command number counted from 1. They share one map
    // because a word in an input file may be either, so a clash between one command's abbreviation
    // and another's full name must show as well.
    std::map<std::string, int> seen;
    for (int i = 0; i < n; ++i) {
        // Sized for 16 characters and the null. Both are filled by the same call, whose last
        // argument picks the full name with 1 and the abbreviation with 0.
        char name[17], abbrev[17];
        ASSERT_EQ(KLOOMGetCommandName(i, name, 1), 1) << i + 1;
        ASSERT_EQ(KLOOMGetCommandName(i, abbrev, 0), 1) << i + 1;
        // emplace leaves an existing entry alone and returns false in second, so a repeated name
        // fails here while the map keeps the command that came first.
        EXPECT_TRUE(seen.emplace(name, i + 1).second) << name;
        // An empty abbreviation is skipped, or the second command without one would count as a
        // duplicate. One equal to the command's own full name is skipped too, since that name was
        // entered just above and would clash with itself.
        if (abbrev[0] != 0 && std::string(abbrev) != name) {
            EXPECT_TRUE(seen.emplace(abbrev, i + 1).second) << abbrev;
        }
        // A lookup with flag 1 must return the command itself even for an alternate form; with
        // flag 0 the alternates would give their main numbers and fail.
        EXPECT_EQ(KLOOMGetVetraCommandIndex(name, 1), i + 1) << name;
        const int sets = GetVetraNumKeywordSets(i + 1);
        for (int set = 1; set <= sets; ++set) {
            // The command is passed as i here but as i + 1 to the count of sets and to the keyword
            // lookup below. The result counts keywords from 1 through the whole table, so each set
            // of a command has its own starting point.
            const int first = KLOOMGetFirstKeywordIdx(i, set);
            for (int k = 0; k < KLOOMGetNumKeywords(i, 0); ++k) {
                char key[17];
                // first counts from 1 and this call from 0. With first at 101, k = 0 reads index
                // 100, and the lookup below must answer 101 for the name found there.
                ASSERT_EQ(KLOOMGetKeywordName(first - 1 + k, key, 1), 1);
                // Names that begin with an asterisk are read but not looked up again.
                if (key[0] == '*') continue;
                // Besides the round trip this rules out duplicates: if a set held the same name
                // twice, the lookup could return only one of the two positions and the check would
                // fail for the other.
                EXPECT_EQ(KLOOMGetVetraKeywordIndex(key, i + 1, set), first + k) << name << ":" << key;
            }
        }
    }
}
