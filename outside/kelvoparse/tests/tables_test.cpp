// The writer's record tables against the shared record layouts and the
// compiled dictionary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <span>
#include <string>

#include "cindrel/model.h"
#include "engine/lds/records.h"
#include "kelvoparse/control.h"
#include "kelvoparse/standard.h"

namespace {

namespace lr = engine::ldsrec;
using kelvoparse::WordSource;

// Pairs a record kind with the word runs that its shared input layout declares. The three shade
// kinds point at the same layout. RowsLandOnInputWords walks this map, so a kind left out of it
// gets no row check there, and each key must match the kind text stored in the writer's table.
const std::map<std::string, std::span<const lr::WordRun>>& inputs() {
    // Built on the first call and then returned by reference. The spans only view the layout
    // arrays, so those arrays must outlive the map.
    static const std::map<std::string, std::span<const lr::WordRun>> m = {
        {"SPACE", lr::input::kSpace},           {"EXTERIOR-WALL", lr::input::kExteriorWall},
        {"WINDOW", lr::input::kWindow},         {"DOOR", lr::input::kDoor},
        {"UNDERGROUND-WALL", lr::input::kUnderground}, {"CONSTRUCTION", lr::input::kConstruction},
        {"LAYERS", lr::input::kLayer},          {"GLASS-TYPE", lr::input::kGlassType},
        {"FLOOR", lr::input::kFloor},           {"REPORT-BLOCK", lr::input::kReportBlock},
        {"HOURLY-REPORT", lr::input::kHourlyReport}, {"INTERIOR-WALL", lr::input::kInteriorWall},
        {"BUILDING-SHADE", lr::input::kShade},  {"FIXED-SHADE", lr::input::kShade},
        {"SHADING-SURFACE", lr::input::kShade}};
    return m;
}

// Tells whether word w lies in one of the runs. Each run is half open: first 10 with count 3 holds
// 10, 11 and 12 but not 13. An empty span or a run with count 0 matches nothing.
bool inRuns(std::span<const lr::WordRun> runs, int w) {
    for (const auto& r : runs)
        if (w >= r.first && w < r.first + r.count) return true;
    return false;
}

// Every row of a kind with an input table lands on input words; every input
// word has a row.
TEST(RecordTables, RowsLandOnInputWords) {
    // The check runs both ways for each kind: first from rows to input words, counting hits in
    // covered, then from input words back to rows by reading those counts.
    for (const auto& [kind, runs] : inputs()) {
        const auto& t = kelvoparse::RecordTableOf(kind);
        // Makes sure the lookup gave the table asked for before its rows are judged. A mismatch
        // ends the whole test, so later kinds are not reached.
        ASSERT_STREQ(t.kind, kind.c_str());
        std::map<int, int> covered;
        for (const auto& r : t.rows)
            for (int k = 0; k < r.count; ++k) {
                // A row can fill several words in succession: word 12 with count 3 is checked at
                // 12, 13 and 14, so a row that starts inside a run but overshoots its end fails
                // here.
                EXPECT_TRUE(inRuns(runs, r.word + k)) << kind << " row " << r.keyword << " word " << r.word + k;
                ++covered[r.word + k];
            }
        for (const auto& run : runs)
            for (int w = run.first; w < run.first + run.count; ++w) {
                // Words 0-7 are the name; the table's name row stands for them.
                EXPECT_TRUE(covered.count(w) || (w < lr::kNameWords && covered.count(0)) ||
                            (kind == "REPORT-BLOCK" || kind == "HOURLY-REPORT"))
                    << kind << " input word " << w << " has no row";
                // The guard keeps excused words out of the duplicate check. Without it, name word
                // 3 with no row of its own would be read as 0 and fail against 1.
                if (covered.count(w)) {
                    EXPECT_EQ(covered[w], 1) << kind << " word " << w << " filled twice";
                }
            }
    }
    // Every record length agrees with the shared lengths.
    EXPECT_EQ(kelvoparse::RecordTableOf("SPACE").length, lr::len::kSpace);
    EXPECT_EQ(kelvoparse::RecordTableOf("EXTERIOR-WALL").length, lr::len::kExteriorWall);
    // SCHEDULE has no entry in inputs(), so its length is the only thing this test compares for
    // it.
    EXPECT_EQ(kelvoparse::RecordTableOf("SCHEDULE").length, lr::len::kSchedule);
}

// Every keyword a row names exists in the compiled dictionary, in that
// command, and its unit type is the row's (the writer converts by it).
TEST(RecordTables, KeywordsExistInTheDictionary) {
    // The compiled dictionary is looked for in the directory this variable names, or in the
    // current directory when it is unset. If the model can't be created, the test stops with the
    // error text.
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    std::string error;
    auto m = cindrel::Model::Create(std::string(bin ? bin : ".") + "/VetraKey.bin", &error);
    ASSERT_TRUE(m) << error;
    int rows = 0;
    for (const auto& t : kelvoparse::RecordTables())
        for (const auto& r : t.rows) {
            // Rows with another source are skipped and don't add to the count tested at the end.
            if (r.source != WordSource::Keyword) continue;
            ++rows;
            // The command comes from the row, not from the table's kind. Its index has to be found
            // first because the keyword is looked up within that command; an index of 0 or less
            // counts as not found and ends the test before it is used further.
            const int c = m->CommandIndex(r.command);
            ASSERT_GT(c, 0) << r.command;
            const int k = m->KeywordIndex(c, r.keyword);
            ASSERT_GT(k, 0) << r.command << " " << r.keyword;
            const auto& kw = m->tables().keyword(k);
            // Unit types are compared for Real rows only; rows of other word types need just a
            // matching command and keyword.
            if (r.type == kelvoparse::WordType::Real) {
                EXPECT_EQ(kw.unitsIndex, r.unitType) << r.command << " " << r.keyword;
            }
        }
    // Keeps the test from passing on empty or nearly empty tables, where the loops above would
    // check little or nothing. At least 61 keyword rows must have been visited.
    EXPECT_GT(rows, 60);
}

// The loads program's keywords land on the words its routines read by name.
TEST(RecordTables, LoadsKeywordsOnNamedWords) {
    namespace sp = lr::space;
    namespace ew = lr::extwall;
    namespace dr = lr::door;
    // One expected placement: in the table of this kind, the row for this keyword starts at this
    // word.
    struct Want {
        const char* kind;
        const char* keyword;
        int word;
    };
    // Keywords are matched exactly, so they are spelled as the rows spell them, for example
    // LIGHTING-SCHEDUL without a final E.
    const Want wants[] = {
        {"SPACE", "PEOPLE-SCHEDULE", sp::kPeopleSchedule},   {"SPACE", "LIGHTING-SCHEDUL", sp::kLightingSchedules},
        {"SPACE", "TASK-LIGHT-SCH", sp::kTaskLightSchedule}, {"SPACE", "EQUIP-SCHEDULE", sp::kEquipSchedules},
        {"SPACE", "SOURCE-SCHEDULE", sp::kSourceSchedule},   {"SPACE", "INF-SCHEDULE", sp::kInfSchedule},
        {"SPACE", "LIGHTING-TYPE", sp::kLightingTypes},      {"SPACE", "SOURCE-TYPE", sp::kSourceType},
        {"SPACE", "SOURCE-POWER", sp::kSourcePower},         {"SPACE", "INF-METHOD", sp::kInfMethod},
        {"SPACE", "AIR-CHANGES/HR", sp::kAirChanges},        {"SPACE", "INF-FLOW/AREA", sp::kInfFlowPerArea},
        {"SPACE", "PEOPLE-HG-LAT", sp::kPeopleLatent},       {"SPACE", "PEOPLE-HG-SENS", sp::kPeopleSensible},
        {"SPACE", "LIGHT-TO-SPACE", sp::kLightingToSpace},   {"SPACE", "EQUIP-LATENT", sp::kEquipLatent},
        {"SPACE", "EQUIP-SENSIBLE", sp::kEquipSensible},     {"SPACE", "SOURCE-SENSIBLE", sp::kSourceSensible},
        {"SPACE", "SOURCE-LATENT", sp::kSourceLatent},       {"SPACE", "NUMBER-OF-PEOPLE", sp::kPeople},
        {"SPACE", "PEOPLE-HEAT-GAIN", sp::kPeopleHeatGain},  {"SPACE", "RES-INF-COEF", sp::kResInfCoefficients},
        {"SPACE", "TASK-LT-W/AREA", sp::kTaskLightWPerArea}, {"SPACE", "LIGHT-TO-OTHER", sp::kLightingToOther},
        {"SPACE", "LIGHT-TO-RETURN", sp::kLightingToReturn}, {"EXTERIOR-WALL", "CRACK-COEF", ew::kCrackCoefficient},
        {"EXTERIOR-WALL", "OUTSIDE-EMISS", ew::kEmissivity}, {"EXTERIOR-WALL", "MULTIPLIER", ew::kMultiplier},
        {"EXTERIOR-WALL", "GAP-HEIGHT", ew::kGapHeight},     {"DOOR", "CRACK-COEF", dr::kCrackCoefficient},
        {"DOOR", "MULTIPLIER", dr::kMultiplier},             {"DOOR", "HEIGHT", dr::kHeight},
        {"DOOR", "WIDTH", dr::kWidth},                       {"CONSTRUCTION", "ABSORPTANCE", lr::cons::kAbsorptance},
        {"CONSTRUCTION", "ROUGHNESS", lr::cons::kRoughness}, {"CONSTRUCTION", "TYPE", lr::cons::kType},
        {"LAYERS", "INSIDE-FILM-RES", lr::layer::kInsideFilm},
        {"INTERIOR-WALL", "INT-WALL-TYPE", lr::intwall::kType}, {"INTERIOR-WALL", "AIR-FLOW-TYPE", lr::intwall::kAirFlow},
        {"BUILDING-SHADE", "SHADING-SCHEDULE", lr::bshade::kScheduleNumber},
        {"BUILDING-SHADE", "TRANSMITTANCE", lr::bshade::kTransmittance},
        {"FIXED-SHADE", "TRANSMITTANCE", lr::bshade::kTransmittance},
        {"BUILDING-SHADE", "VIS-REFL", lr::bshade::kReflectance},
        {"BUILDING-SHADE", "GND-VIS-REFL", lr::bshade::kGroundReflectance},
        {"FIXED-SHADE", "VIS-REFL", lr::bshade::kReflectance},
        {"FIXED-SHADE", "GND-VIS-REFL", lr::bshade::kGroundReflectance},
        {"SHADING-SURFACE", "TRANSMITTANCE", lr::bshade::kTransmittance}};
    for (const Want& w : wants) {
        // Stays -1 when no row matches, which then shows up in the failure message. If several
        // keyword rows match, the last one decides.
        int found = -1;
        for (const auto& r : kelvoparse::RecordTableOf(w.kind).rows)
            if (r.source == WordSource::Keyword && std::string(r.keyword) == w.keyword) found = r.word;
        EXPECT_EQ(found, w.word) << w.kind << " " << w.keyword;
    }
    // The derived words the loads program reads have rows too.
    struct Derived {
        const char* kind;
        int word;
    };
    // These words are listed without a keyword, since their rows must have a source other than
    // Keyword.
    const Derived derived[] = {{"SPACE", sp::kFloorWeight},    {"SPACE", sp::kStackHeight},     {"SPACE", sp::kLinkedSpace},
                               {"SPACE", sp::kLightingKw},     {"SPACE", sp::kEquipKw},         {"EXTERIOR-WALL", ew::kClass},
                               {"EXTERIOR-WALL", ew::kGapFromArea}, {"EXTERIOR-WALL", ew::kGrossArea}, {"EXTERIOR-WALL", ew::kNetArea},
                               {"EXTERIOR-WALL", ew::kConstruction}, {"DOOR", dr::kArea},         {"DOOR", dr::kCrackLength},
                               {"DOOR", dr::kConstruction},    {"CONSTRUCTION", lr::cons::kUValue}, {"CONSTRUCTION", lr::cons::kTerms},
                               {"CONSTRUCTION", lr::cons::kRatio}, {"CONSTRUCTION", lr::cons::kFirstFactor}};
    for (const Derived& d : derived) {
        bool found = false;
        // Only a row's first word is compared: a row at word 20 with count 3 would not satisfy an
        // entry for word 21.
        for (const auto& r : kelvoparse::RecordTableOf(d.kind).rows) found = found || (r.word == d.word && r.source != WordSource::Keyword);
        EXPECT_TRUE(found) << d.kind << " word " << d.word;
    }
}

}  // namespace
