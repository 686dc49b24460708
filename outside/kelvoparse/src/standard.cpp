/*
 * Turns a parsed building model into the engine's binary input, a list of 32-bit word records, and
 * puts it on disk beside a small control file. A table of rows says which keyword or constant goes
 * to which record word; a writer class fills those words, computes the derived ones and collects
 * the records in one word vector per segment. Schedules and constructions are laid out first,
 * because the geometry stores their numbers and offsets, and the header and hourly reports come
 * after the geometry, whose object numbers they name. The air-side, plant and economics parts are
 * then appended from the same finished segments. Problems are gathered as errors while the build
 * runs on, and the disk is touched only when the result reports itself ok.
 */
#include "kelvoparse/standard.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>

#include "cindrel/reader.h"
#include "engine/lds/blocks.h"
#include "engine/lds/records.h"
#include "standard_plant.h"
#include "engine/calendar.h"
#include "kelvoparse/control.h"
#include "kelvoparse/functions.h"
#include "english_units.h"
#include "factor_cache.h"
#include "model_values.h"
#include "standard_economics.h"
#include "thermal_model.h"
#include "standard_airside.h"
#include "standard_daylight.h"
#include "standard_shades.h"
#include "standard_glass_layers.h"
#include "standard_windows.h"
#include "placement.h"
#include "opening_input.h"

namespace kelvoparse {

namespace lr = engine::ldsrec;
using WT = WordType;
using WS = WordSource;

namespace {

// Fills words that have no number to offer: the sky and ground form factors of walls, windows and
// doors, and defaults such as those of GROUND-T, CLEARNESS, BUILDING-AREA and NUMBER-OF-PEOPLE. A
// 0 in its place could not be told from a given zero.
constexpr float kUndef = lr::kUndefined;
constexpr double kPi = 3.14159265358979323846;

// Day-schedule TYPE codes whose values carry a unit, and that unit: the
// temperatures of TEMPERATURE, ON/OFF/TEMP (beside its flags -1, 0, 1) and
// RESET-TEMP schedules, the solar radiation of RADIATION ones. The other
// types hold ratios and flags, which no unit system changes.
constexpr int kTemperatureSchedule = 4, kRadiationSchedule = 5, kOnOffTemp = 6, kResetTemp = 11;
constexpr int kTemperatureUnits = 8, kRadiationUnits = 17;
// The result is the unit code that schedules() hands to num() for a day schedule's hours. Types 4,
// 6 and 11 give 8, type 5 gives 17, and another type such as 1 gives 0, the code used in this code
// for plain ratios and counts.
int DayValueUnits(int type) {
    if (type == kTemperatureSchedule || type == kOnOffTemp || type == kResetTemp) return kTemperatureUnits;
    return type == kRadiationSchedule ? kRadiationUnits : 0;
}

// A row that the fill loops answer from the model: count consecutive words starting at word, taken
// from consecutive list elements starting at element. The SPACE row for TEMPERATURE has count 12
// and default 70, so it covers twelve words, and an hour or month not given holds 70 in its own
// word.
WordRow K(int word, const char* cmd, const char* kw, WT type, int units = 0, float dflt = 0.0f, int count = 1, int element = 0) {
    WordRow r;
    r.word = word;
    r.source = WS::Keyword;
    r.command = cmd;
    r.keyword = kw;
    r.type = type;
    r.unitType = units;
    r.defaultValue = dflt;
    r.count = count;
    r.element = element;
    return r;
}
// A row that only describes its words. The text sits in the keyword field but is not looked up:
// fillKeywordRows() and header() both pass over derived rows, so the writer's own code has to set
// these words, and one it leaves alone stays 0.
WordRow D(int word, const char* what, WT type, int count = 1) {
    WordRow r;
    r.word = word;
    r.source = WS::Derived;
    r.keyword = what;
    r.type = type;
    r.count = count;
    return r;
}
// A row with a fixed value. The value travels as a float and the type decides how it lands:
// WT::Real stores the float's bit pattern, the other types store it cast to an integer. The
// layered flag of GLASS-TYPE, -1 as WT::Integer, thus becomes the integer -1 and not the bits of
// -1.0.
WordRow C(int word, float value, WT type = WT::Real, int count = 1) {
    WordRow r;
    r.word = word;
    r.source = WS::Constant;
    r.type = type;
    r.defaultValue = value;
    r.count = count;
    return r;
}

// The row order counts when two rows share a word, since the fill loops go through them in order
// and the later one stays. Word numbers start at 0 in the object records but at 1 in SCHEDULE and
// HEADER, whose writers subtract 1 or drop the leading word. A keyword row does not prove that a
// loop fills it: SCHEDULE, WEEK-BLOCK, DAY-SCHEDULE and the report kinds are written by hand in
// schedules() and reports().
std::vector<RecordTable> makeTables() {
    namespace sp = lr::space;
    namespace ew = lr::extwall;
    namespace wi = lr::window;
    namespace dr = lr::door;
    namespace ug = lr::ugwall;
    namespace hd = lr::header;
    // The names in the first column are the keys RecordTableOf() searches for, so they must match
    // the strings passed to fillKeywordRows() letter for letter. A kind that is not found yields
    // an empty table, and its record would silently keep zeros.
    std::vector<RecordTable> t;
    // The free-standing shades are shade records of the surface-shade
    // segment, which every exterior wall and its openings see.
    namespace bs = lr::bshade;
    // The polygon word is derived because addShade() writes it after the keyword rows are in. An
    // opening's own shade does not pass through this table: it starts from an empty record, so its
    // schedule, transmittance and reflectance words are 0.
    t.push_back({"BUILDING-SHADE", lr::len::kSurfaceShade,
                 {D(bs::kPolygon, "shade polygon (building coordinates)", WT::Index),
                  K(bs::kScheduleNumber, "BUILDING-SHADE", "SHADING-SCHEDULE", WT::Schedule),
                  K(bs::kTransmittance, "BUILDING-SHADE", "TRANSMITTANCE", WT::Real, 0, 0),
                  K(bs::kReflectance, "BUILDING-SHADE", "VIS-REFL", WT::Real, 0, 0),
                  K(bs::kGroundReflectance, "BUILDING-SHADE", "GND-VIS-REFL", WT::Real, 0, 0.2f)}});
    t.push_back({"FIXED-SHADE", lr::len::kSurfaceShade,
                 {D(bs::kPolygon, "shade polygon (site coordinates turned into the building's)", WT::Index),
                  K(bs::kScheduleNumber, "FIXED-SHADE", "SHADING-SCHEDULE", WT::Schedule),
                  K(bs::kTransmittance, "FIXED-SHADE", "TRANSMITTANCE", WT::Real, 0, 0),
                  K(bs::kReflectance, "FIXED-SHADE", "VIS-REFL", WT::Real, 0, 0),
                  K(bs::kGroundReflectance, "FIXED-SHADE", "GND-VIS-REFL", WT::Real, 0, 0.2f)}});
    // A SHADING-SURFACE takes just its transmittance from the input; schedule and both
    // reflectances are fixed at 0, unlike the two kinds above, whose ground reflectance falls back
    // to 0.2.
    t.push_back({"SHADING-SURFACE", lr::len::kSurfaceShade,
                 {D(bs::kPolygon, "shade polygon (horizontal, building coordinates)", WT::Index), C(bs::kScheduleNumber, 0, WT::Schedule),
                  K(bs::kTransmittance, "SHADING-SURFACE", "TRANSMITTANCE", WT::Real, 0, 0),
                  C(bs::kReflectance, 0, WT::Real), C(bs::kGroundReflectance, 0, WT::Real)}});
    t.push_back({"SCHEDULE", lr::len::kSchedule,
                 {D(engine::sched::kName, "name, 16 characters", WT::Text, 4), D(engine::sched::kBlockCount, "week blocks", WT::Integer),
                  C(engine::sched::kCurrentBlock, 1, WT::Integer), D(engine::sched::kFirstBlockOffset, "first week block (offset from B)", WT::Index),
                  K(13, "SCHEDULE", "TYPE", WT::Symbol)}});
    t.push_back({"WEIGHTING-FACTORS", lr::len::kWeightingFactors,
                 {D(lr::wfac::kAirG0, "air-temperature weighting factors g0-g3, p1, p2 of the room model", WT::Real, 6),
                  C(lr::wfac::kFirst, 0, WT::Real, 5)}});
    t.push_back({"WEEK-BLOCK", 0,
                 {K(engine::sched::kLastMonth, "SCHEDULE", "MONTH", WT::Integer), K(engine::sched::kLastDay, "SCHEDULE", "DAY", WT::Integer),
                  D(engine::sched::kDayTypeOffsets, "day schedules of WEEK-SCHEDULE DAY-SCHEDULES (offsets from B)", WT::Index, 10)}});
    t.push_back({"DAY-SCHEDULE", 24, {K(0, "DAY-SCHEDULE", "VALUES", WT::Real, 0, 0, 24)}});
    // The defaults 0.6 for ABSORPTANCE and 3 for ROUGHNESS appear a second time in geometry(),
    // which copies both values into the exterior wall's record. A change here has to be made there
    // too, or wall and construction disagree when the keyword is left out.
    t.push_back({"CONSTRUCTION", lr::len::kConstruction,
                 {D(0, "name", WT::Text, 8), K(lr::cons::kType, "CONSTRUCTION", "TYPE", WT::Symbol),
                  K(lr::cons::kAbsorptance, "CONSTRUCTION", "ABSORPTANCE", WT::Real, 0, 0.6f),
                  K(lr::cons::kRoughness, "CONSTRUCTION", "ROUGHNESS", WT::Integer, 0, 3),
                  D(lr::cons::kLayer, "LAYERS record", WT::Index),
                  D(lr::cons::kUValue, "U-VALUE, or 1 / (layers + INSIDE-FILM-RES)", WT::Real),
                  D(lr::cons::kTerms, "response-factor terms (0 quick)", WT::Integer),
                  D(lr::cons::kRatio, "common ratio", WT::Real),
                  D(lr::cons::kFirstFactor, "outside, cross factors of each term (third word 0)", WT::Real, 3 * lr::cons::kMaxTerms)}});
    // The film default 0.68 is repeated in layerStack(), in constructions() for a U-VALUE
    // construction and in geometry() for the second film of an interior wall. The four belong
    // together: the record, the response factors and the room model should see the same film.
    t.push_back({"LAYERS", lr::len::kLayer,
                 {D(0, "name", WT::Text, 8), D(lr::layer::kCount, "materials", WT::Integer),
                  K(lr::layer::kInsideFilm, "LAYERS", "INSIDE-FILM-RES", WT::Real, 32, 0.68f),
                  D(lr::layer::kResistance, "sum of MATERIAL RESISTANCE or THICKNESS / CONDUCTIVITY", WT::Real)}});
    // SHADING-COEF 1, GLASS-CONDUCT 1.09 and VIS-TRANS 0.9 are given again where constructions()
    // calls simpleGlass(), and 1.09 once more where geometry() adds a window to the room model.
    // Changing a default in one place alone makes the record and the computed words differ.
    t.push_back({"GLASS-TYPE", lr::len::kGlassType,
                 {D(0, "name", WT::Text, 8), C(lr::glass::kLayeredFlag, -1, WT::Integer),
                  K(lr::glass::kShadingCoef, "GLASS-TYPE", "SHADING-COEF", WT::Real, 0, 1),
                  K(lr::glass::kConductance, "GLASS-TYPE", "GLASS-CONDUCT", WT::Real, 6, 1.09f),
                  K(lr::glass::kVisTrans, "GLASS-TYPE", "VIS-TRANS", WT::Real, 0, 0.9f),
                  D(21, "emissivity 0.84", WT::Real),
                  D(26, "reference clear pane (the engine applies SHADING-COEF): transmittance cubic 26-29, absorptance fit 30-33, diffuse 34-35", WT::Real, 10),
                  D(lr::glass::kLayeredWords, "layered glass of a GLASS-TYPE-CODE: layers, conductances, gaps and gases, layer optics and angular fits", WT::Real,
                    lr::glass::kLayeredCount)}});
    t.push_back({"POLYGON", 0, {D(lr::polygon::kCount, "vertices", WT::Integer), D(lr::polygon::kFirstVertex, "x, y, z in building coordinates", WT::Real)}});
    // The shade index and shade count are reached from the polygon word: openingOn() passes the
    // polygon word plus 2 to placeShades(), which writes the index there and the count one word
    // further. WINDOW and DOOR share that code, so both layouts must keep these distances.
    t.push_back({"WINDOW", lr::len::kWindow,
                 {D(0, "name", WT::Text, 8), D(wi::kPolygon, "window polygon", WT::Index),
                  D(wi::kShade, "first own shade (overhang, fins, recess)", WT::Index), D(wi::kShadeCount, "own shades", WT::Integer),
                  D(wi::kGlassType, "GLASS-TYPE record", WT::Index),
                  C(wi::kSkyFormFactor, kUndef), C(wi::kGroundFormFactor, kUndef),
                  K(wi::kShadingSchedule, "WINDOW", "SHADING-SCHEDULE", WT::Schedule), K(wi::kConductSchedule, "WINDOW", "CONDUCT-SCHEDULE", WT::Schedule),
                  K(wi::kFrameWidth, "WINDOW", "FRAME-WIDTH", WT::Real, 15), K(wi::kMultiplier, "WINDOW", "MULTIPLIER", WT::Real, 0, 1),
                  C(wi::kThermTolerance, 0.01f),
                  K(wi::kX, "WINDOW", "X", WT::Real, 15), K(wi::kY, "WINDOW", "Y", WT::Real, 15),
                  K(wi::kWidth, "WINDOW", "WIDTH", WT::Real, 15), K(wi::kHeight, "WINDOW", "HEIGHT", WT::Real, 15),
                  K(wi::kSetback, "WINDOW", "SETBACK", WT::Real, 15, 0),
                  K(wi::kShadeType, "WINDOW", "WIN-SHADE-TYPE", WT::Symbol),
                  K(wi::kMaxSolarSchedule, "WINDOW", "MAX-SOLAR-SCH", WT::Schedule), K(wi::kVisTransSchedule, "WINDOW", "VIS-TRANS-SCH", WT::Schedule),
                  K(wi::kOpenShadeSchedule, "WINDOW", "OPEN-SHADE-SCH", WT::Schedule),
                  K(wi::kManualProbability, "WINDOW", "SUN-CTRL-PROB", WT::Real, 0, 1),
                  K(wi::kSchedule37, "WINDOW", "GLARE-CTRL-SCH", WT::Schedule), K(wi::kSchedule38, "WINDOW", "SHADE-SCHED-2", WT::Schedule),
                  D(wi::kGlassType2, "SWITCH-GLASS record", WT::Index), K(wi::kSwitchControl, "WINDOW", "SWITCH-CONTROL", WT::Symbol),
                  K(wi::kSwitchLower, "WINDOW", "SWITCH-SET-LO", WT::Real), K(wi::kSwitchUpper, "WINDOW", "SWITCH-SET-HI", WT::Real),
                  K(wi::kSchedule43, "WINDOW", "SWITCH-SCHEDULE", WT::Schedule),
                  K(wi::kFrameConductance, "WINDOW", "FRAME-CONDUCT", WT::Real, 6), K(wi::kSpacerType, "WINDOW", "SPACER-TYPE", WT::Symbol, 0, 5),
                  K(wi::kFrameAbsorptance, "WINDOW", "FRAME-ABS", WT::Real, 0, 0.7f),
                  D(wi::kArea, "HEIGHT x WIDTH", WT::Real), C(wi::kUnswitched, 1),
                  K(wi::kFunctionNames, "WINDOW", "FUNCTION", WT::FunctionName, 0, 0, 12)}});
    t.push_back({"DOOR", lr::len::kDoor,
                 {D(0, "name", WT::Text, 8), D(dr::kPolygon, "door polygon", WT::Index),
                  D(dr::kShade, "first own shade (overhang, fins, recess)", WT::Index), D(dr::kShadeCount, "own shades", WT::Integer),
                  D(dr::kConstruction, "CONSTRUCTION record", WT::Index),
                  C(dr::kSkyFormFactor, kUndef), C(dr::kGroundFormFactor, kUndef),
                  K(dr::kCrackCoefficient, "DOOR", "CRACK-COEF", WT::Real, 0, 0),
                  K(dr::kMultiplier, "DOOR", "MULTIPLIER", WT::Real, 0, 1),
                  K(dr::kX, "DOOR", "X", WT::Real, 15), K(dr::kY, "DOOR", "Y", WT::Real, 15), K(dr::kHeight, "DOOR", "HEIGHT", WT::Real, 15),
                  K(dr::kWidth, "DOOR", "WIDTH", WT::Real, 15), D(dr::kArea, "HEIGHT x WIDTH", WT::Real),
                  D(dr::kCrackLength, "crack length: the perimeter 2 (HEIGHT + WIDTH)", WT::Real),
                  K(dr::kFunctionNames, "DOOR", "FUNCTION", WT::FunctionName, 0, 0, 8)}});
    // The wall's own shade words are constants 0; overhangs, fins and recesses belong to the
    // openings on it. The class word is written twice in geometry(), first by surface() as wall,
    // floor or roof and later as 3 or 4 for a gap wall.
    t.push_back({"EXTERIOR-WALL", lr::len::kExteriorWall,
                 {D(0, "name", WT::Text, 8), D(ew::kPolygon, "wall polygon", WT::Index), C(ew::kShade, 0, WT::Index),
                  C(ew::kShadeCount, 0, WT::Integer),
                  D(ew::kFirstWindow, "first WINDOW", WT::Index), D(ew::kWindowCount, "windows", WT::Integer),
                  D(ew::kFirstDoor, "first DOOR", WT::Index), D(ew::kDoorCount, "doors", WT::Integer),
                  D(ew::kOther, "start of the wall's outside-temperature history (response-factor constructions)", WT::Index),
                  D(ew::kClass, "GAP-WALL 3 or 4, else SURFACE-TYPE (or from the tilt)", WT::Integer),
                  C(ew::kGroundReflectance, 0.2f), C(ew::kSkyFormFactor, kUndef), C(ew::kGroundFormFactor, kUndef),
                  K(ew::kCrackCoefficient, "EXTERIOR-WALL", "CRACK-COEF", WT::Real, 0, 0),
                  D(ew::kRoughness, "CONSTRUCTION ROUGHNESS", WT::Integer),
                  K(ew::kEmissivity, "EXTERIOR-WALL", "OUTSIDE-EMISS", WT::Real, 0, 0.9f),
                  D(ew::kAbsorptance, "CONSTRUCTION ABSORPTANCE", WT::Real),
                  K(ew::kMultiplier, "EXTERIOR-WALL", "MULTIPLIER", WT::Real, 0, 1),
                  D(ew::kX, "origin x from LOCATION or X", WT::Real), D(ew::kY, "origin y", WT::Real), D(ew::kZ, "origin z", WT::Real),
                  D(ew::kHeight, "HEIGHT or from LOCATION", WT::Real),
                  K(ew::kGapHeight, "EXTERIOR-WALL", "GAP-HEIGHT", WT::Real, 15, 0),
                  D(ew::kWidth, "WIDTH or from LOCATION", WT::Real),
                  D(ew::kAzimuth, "AZIMUTH or from LOCATION", WT::Real), D(ew::kTilt, "TILT or from LOCATION", WT::Real),
                  D(ew::kGapFromArea, "1 when a gap wall has no GAP-HEIGHT", WT::Integer),
                  K(ew::kGapWidth, "EXTERIOR-WALL", "GAP-WIDTH", WT::Real, 15, 0),
                  K(ew::kVentAreaLow, "EXTERIOR-WALL", "VENT-AREA-LOW", WT::Real, 9, 0),
                  K(ew::kVentAreaHigh, "EXTERIOR-WALL", "VENT-AREA-HIGH", WT::Real, 9, 0),
                  K(ew::kVentHeight, "EXTERIOR-WALL", "VENT-HEIGHT", WT::Real, 15, 0),
                  K(ew::kGapEmissivity, "EXTERIOR-WALL", "GAP-EMISS", WT::Real, 0, 0.9f),
                  D(ew::kGrossArea, "gross area", WT::Real), D(ew::kNetArea, "net area", WT::Real),
                  D(ew::kCosTilt, "cosine of the tilt", WT::Real),
                  D(ew::kOrientation, "sin, cos azimuth, sin tilt, azimuth, tilt (radians, building coordinates), wind azimuth", WT::Real, 6),
                  D(ew::kConstruction, "CONSTRUCTION record", WT::Index),
                  K(ew::kFunctionNames, "EXTERIOR-WALL", "FUNCTION", WT::FunctionName, 0, 0, 8)}});
    t.push_back({"UNDERGROUND-WALL", lr::len::kUnderground,
                 {D(0, "name", WT::Text, 8), D(ug::kPolygon, "polygon", WT::Index), D(ug::kClass, "SURFACE-TYPE FLOOR 2, else 0 (or from the tilt)", WT::Integer),
                  D(ug::kX, "origin x", WT::Real), D(ug::kY, "origin y", WT::Real), D(ug::kZ, "origin z", WT::Real),
                  D(ug::kHeight, "HEIGHT or from LOCATION", WT::Real), D(ug::kWidth, "WIDTH or from LOCATION", WT::Real),
                  D(ug::kArea, "area", WT::Real), K(ug::kMultiplier, "UNDERGROUND-WALL", "MULTIPLIER", WT::Real, 0, 1),
                  K(ug::kUEffective, "UNDERGROUND-WALL", "U-EFFECTIVE", WT::Real, 6, -1), D(ug::kAzimuth, "azimuth", WT::Real),
                  D(ug::kTilt, "tilt", WT::Real), D(ug::kConstruction, "CONSTRUCTION record", WT::Index)}});
    // The watt-per-area keywords do not appear as keyword rows for the kW words, because those
    // need the floor area, which is known only after the shape has been worked out. geometry()
    // therefore computes lighting and equipment power itself, five values each.
    t.push_back({"SPACE", lr::len::kSpace,
                 {D(0, "name", WT::Text, 8), D(sp::kWallCount, "exterior walls", WT::Integer), D(sp::kFirstWall, "first EXTERIOR-WALL", WT::Index),
                  D(sp::kUgCount, "underground surfaces", WT::Integer), D(sp::kFirstUg, "first underground surface", WT::Index),
                  D(sp::kIntWallCount, "interior walls touching it", WT::Integer), D(sp::kIntWallList, "its interior-wall list", WT::Index),
                  D(sp::kX, "origin x, building coordinates", WT::Real), D(sp::kY, "origin y", WT::Real), D(sp::kZ, "origin z", WT::Real),
                  K(sp::kAzimuth, "SPACE", "AZIMUTH", WT::Real, 7), D(sp::kHeight, "HEIGHT, else the floor's SPACE-HEIGHT or FLOOR-HEIGHT", WT::Real),
                  D(sp::kFloorArea, "AREA or from the shape", WT::Real), D(sp::kVolume, "VOLUME or area x height", WT::Real),
                  K(sp::kMultiplier, "SPACE", "MULTIPLIER", WT::Real, 0, 1), K(sp::kWidth, "SPACE", "WIDTH", WT::Real, 15),
                  K(sp::kDepth, "SPACE", "DEPTH", WT::Real, 15), K(sp::kShape, "SPACE", "SHAPE", WT::Symbol),
                  D(sp::kWeightingFactors, "weighting-factor record", WT::Index), D(sp::kSpaceType, "ZONE-TYPE + 1", WT::Integer),
                  K(sp::kTemperatures, "SPACE", "TEMPERATURE", WT::Real, 8, 70, 12),
                  D(sp::kFloorWeight, "FLOOR-WEIGHT, or the mass per ft2 of the floor of the room model", WT::Real),
                  K(sp::kPeopleSchedule, "SPACE", "PEOPLE-SCHEDULE", WT::Schedule),
                  K(sp::kLightingSchedules, "SPACE", "LIGHTING-SCHEDUL", WT::Schedule, 0, 0, 5),
                  K(sp::kTaskLightSchedule, "SPACE", "TASK-LIGHT-SCH", WT::Schedule),
                  K(sp::kEquipSchedules, "SPACE", "EQUIP-SCHEDULE", WT::Schedule, 0, 0, 5),
                  K(sp::kSourceSchedule, "SPACE", "SOURCE-SCHEDULE", WT::Schedule), K(sp::kInfSchedule, "SPACE", "INF-SCHEDULE", WT::Schedule),
                  K(sp::kLightingTypes, "SPACE", "LIGHTING-TYPE", WT::Symbol, 0, 1, 5),
                  K(sp::kSourceType, "SPACE", "SOURCE-TYPE", WT::Symbol, 0, 2),
                  K(sp::kSourcePower, "SPACE", "SOURCE-POWER", WT::Real, 4),
                  K(sp::kInfMethod, "SPACE", "INF-METHOD", WT::Symbol),
                  K(sp::kAirChanges, "SPACE", "AIR-CHANGES/HR", WT::Real),
                  K(sp::kInfFlowPerArea, "SPACE", "INF-FLOW/AREA", WT::Real, 67),
                  D(sp::kStackHeight, "ZNEUTRAL-LEVEL x space height", WT::Real),
                  K(sp::kPeopleLatent, "SPACE", "PEOPLE-HG-LAT", WT::Real, 44, 205),
                  K(sp::kPeopleSensible, "SPACE", "PEOPLE-HG-SENS", WT::Real, 44, 245),
                  D(sp::kLightingKw, "LIGHTING-W/AREA x area x 0.001", WT::Real, 5),
                  K(sp::kLightingToSpace, "SPACE", "LIGHT-TO-SPACE", WT::Real, 0, 1),
                  C(sp::kTaskLightKw, 0),
                  D(sp::kEquipKw, "EQUIPMENT-W/AREA x area x 0.001", WT::Real, 5),
                  K(sp::kEquipLatent, "SPACE", "EQUIP-LATENT", WT::Real, 0, 0, 5),
                  K(sp::kEquipSensible, "SPACE", "EQUIP-SENSIBLE", WT::Real, 0, 1, 5),
                  K(sp::kSourceSensible, "SPACE", "SOURCE-SENSIBLE", WT::Real, 0, 1),
                  K(sp::kSourceLatent, "SPACE", "SOURCE-LATENT", WT::Real, 0, 0),
                  K(sp::kPeople, "SPACE", "NUMBER-OF-PEOPLE", WT::Real, 0, kUndef),
                  K(sp::kPeopleHeatGain, "SPACE", "PEOPLE-HEAT-GAIN", WT::Real, 44, 450),
                  K(sp::kResInfCoefficients, "SPACE", "RES-INF-COEF", WT::Real, 0, 0, 3),
                  K(sp::kTaskLightWPerArea, "SPACE", "TASK-LT-W/AREA", WT::Real, 29),
                  K(sp::kDaylighting, "SPACE", "DAYLIGHTING", WT::Symbol),
                  K(sp::kLightingToOther, "SPACE", "LIGHT-TO-OTHER", WT::Real, 0, 0),
                  K(sp::kLightingToReturn, "SPACE", "LIGHT-TO-RETURN", WT::Real, 0, 0),
                  D(sp::kLinkedSpace, "LIGHT-RECV-SPACE: its space number", WT::Integer),
                  K(sp::kFloorMultiplier, "SPACE", "FLOOR-MULTIPLIER", WT::Real, 0, 1),
                  K(sp::kSunspace, "SPACE", "SUNSPACE", WT::Symbol),
                  K(sp::kAreaPerPerson, "SPACE", "AREA/PERSON", WT::Real, 9),
                  K(sp::kFunctionNames, "SPACE", "FUNCTION", WT::FunctionName, 0, 0, 24)}});
    namespace iw = lr::intwall;
    t.push_back({"INTERIOR-WALL", lr::len::kInteriorWall,
                 {D(0, "name", WT::Text, 8), D(iw::kPolygon, "wall polygon (none: 0 vertices)", WT::Index),
                  D(iw::kSpaceA, "its SPACE record", WT::Index), D(iw::kSpaceB, "NEXT-TO (its own SPACE for ADIABATIC and INTERNAL)", WT::Index),
                  D(iw::kArea, "AREA, or WIDTH x HEIGHT, x MULTIPLIER", WT::Real),
                  D(iw::kFilm, "the second room-side film: the LAYERS' INSIDE-FILM-RES (U-VALUE: 0)", WT::Real),
                  K(iw::kType, "INTERIOR-WALL", "INT-WALL-TYPE", WT::Symbol, 0, 1),
                  D(iw::kX, "origin x on the space", WT::Real), D(iw::kY, "origin y", WT::Real),
                  D(iw::kWidth, "WIDTH or from LOCATION", WT::Real), D(iw::kHeight, "HEIGHT or from LOCATION", WT::Real),
                  D(iw::kWindow, "first interior WINDOW", WT::Index), D(iw::kWindowCount, "interior windows", WT::Integer),
                  K(iw::kAirFlow, "INTERIOR-WALL", "AIR-FLOW-TYPE", WT::Symbol, 0, 0),
                  D(iw::kAzimuth, "AZIMUTH or from LOCATION", WT::Real), D(iw::kTilt, "TILT or from LOCATION", WT::Real),
                  D(iw::kConstruction, "CONSTRUCTION record", WT::Index)}});
    t.push_back({"FLOOR", lr::len::kFloor,
                 {D(0, "name", WT::Text, 8), D(lr::floor_::kHasSpace, "has spaces", WT::Integer), D(lr::floor_::kFirstSpace, "first SPACE", WT::Index),
                  D(lr::floor_::kSpaceCount, "spaces", WT::Integer), K(lr::floor_::kX, "FLOOR", "X", WT::Real, 15),
                  K(lr::floor_::kY, "FLOOR", "Y", WT::Real, 15), K(lr::floor_::kZ, "FLOOR", "Z", WT::Real, 15),
                  K(lr::floor_::kAzimuth, "FLOOR", "AZIMUTH", WT::Real, 7), K(lr::floor_::kMultiplier, "FLOOR", "MULTIPLIER", WT::Real, 0, 1),
                  K(lr::floor_::kHeight, "FLOOR", "FLOOR-HEIGHT", WT::Real, 15)}});
    t.push_back({"WALL-LINK", lr::len::kWallLink, {}});
    t.push_back({"REPORT-BLOCK", 0,
                 {D(lr::repblock::kCode, "VARIABLE-TYPE: GLOBAL 114, BUILDING-LOADS 153, SPACE 70, EXTERIOR-WALL 20, WINDOW 50, DOOR 55", WT::Integer),
                  D(lr::repblock::kObject, "object number (1-based)", WT::Integer), D(lr::repblock::kCount, "variables", WT::Integer),
                  K(lr::repblock::kList, "REPORT-BLOCK", "VARIABLE-LIST", WT::Integer, 0, 0, 120)}});
    t.push_back({"HOURLY-REPORT", 0,
                 {C(lr::hrep::kAppend, 0, WT::Text, 2), D(lr::hrep::kDestination, "OPTION: REPORT 1, SAVE 3, REPORT-AND-SAVE a record of each", WT::Integer),
                  K(lr::hrep::kSchedule, "HOURLY-REPORT", "REPORT-SCHEDULE", WT::Schedule),
                  D(lr::hrep::kBlockCount, "REPORT-BLOCK list length", WT::Integer),
                  K(lr::hrep::kBlocks, "HOURLY-REPORT", "REPORT-BLOCK", WT::Index, 0, 0, 32)}});
    // header() walks these rows itself instead of using fillKeywordRows(), as they draw on several
    // commands and not on one component. Rows of text type and those of LOADS-REPORT serve as
    // description there: the title is copied line by line and the report flags are set by
    // reports().
    t.push_back({"HEADER", 0,
                 {D(hd::kSize, "SIZE: LENGTH, NVECT and the counts", WT::Integer, hd::kSizeWords),
                  D(hd::kPtrbgn, "PTRBGN: first record of each kind", WT::Integer, hd::kPtrbgnWords),
                  D(hd::kLens, "LENS: record lengths", WT::Integer, hd::kLensWords),
                  D(hd::kRunStamp, "run stamp (28 characters) and run number", WT::Text, 10),
                  K(hd::kTitle, "TITLE", "LINE-1", WT::Text, 0, 0, 10), K(hd::kTitle + 10, "TITLE", "LINE-2", WT::Text, 0, 0, 10),
                  K(hd::kTitle + 20, "TITLE", "LINE-3", WT::Text, 0, 0, 10), K(hd::kTitle + 30, "TITLE", "LINE-4", WT::Text, 0, 0, 10),
                  K(hd::kTitle + 40, "TITLE", "LINE-5", WT::Text, 0, 0, 10),
                  K(hd::kReports, "LOADS-REPORT", "VERIFICATION", WT::Integer, 0, 0, 14),
                  K(hd::kReports + 15, "LOADS-REPORT", "SUMMARY", WT::Integer, 0, 0, 12),
                  K(hd::kLatitude, "SITE-PARAMETERS", "LATITUDE", WT::Real, 7), K(hd::kLongitude, "SITE-PARAMETERS", "LONGITUDE", WT::Real, 7),
                  K(hd::kTimeZone, "SITE-PARAMETERS", "TIME-ZONE", WT::Integer, 0, 8), K(hd::kAltitude, "SITE-PARAMETERS", "ALTITUDE", WT::Real, 15),
                  K(hd::kDstFlag, "SITE-PARAMETERS", "DAYLIGHT-SAVINGS", WT::Symbol, 0, 1),
                  K(hd::kGroundT, "SITE-PARAMETERS", "GROUND-T", WT::Real, 8, kUndef, 12),
                  K(hd::kClearness, "SITE-PARAMETERS", "CLEARNESS", WT::Real, 0, kUndef, 12),
                  C(hd::kMoisture, 0, WT::Real, 24), C(hd::kWind13, 0),
                  K(hd::kWind13 + 1, "SITE-PARAMETERS", "WIND-SITE-COEF", WT::Real, 0, 1),
                  K(hd::kWind13 + 2, "SITE-PARAMETERS", "WIND-SITE-EXP", WT::Real, 0, 0.15f),
                  K(hd::kWind13 + 3, "SITE-PARAMETERS", "WIND-STN-COEF", WT::Real, 0, 1),
                  K(hd::kWind13 + 4, "SITE-PARAMETERS", "WIND-STN-EXP", WT::Real, 0, 0.15f),
                  K(hd::kWind13 + 5, "SITE-PARAMETERS", "WIND-STN-HEIGHT", WT::Real, 15, 33),
                  C(hd::kMonthlyWind, 0, WT::Real, 12), K(hd::kAzimuth, "BUILD-PARAMETERS", "AZIMUTH", WT::Real, 7),
                  C(hd::kLocald32, 0, WT::Integer), K(hd::kBgArea, "BUILD-PARAMETERS", "BUILDING-AREA", WT::Real, 9, kUndef),
                  C(hd::kHeatPeak, 1, WT::Integer), C(hd::kHeatPeak + 1, 24, WT::Integer), C(hd::kCoolPeak, 1, WT::Integer),
                  C(hd::kCoolPeak + 1, 24, WT::Integer), C(hd::kLocald11, 0, WT::Real, 2), K(hd::kFunctions, "BUILD-PARAMETERS", "FUNCTION", WT::FunctionName, 0, 0, 16),
                  C(hd::kLocald31, 0, WT::Integer), D(hd::kDesignDays, "DESIGN-DAY: two days of 17 words", WT::Real, 34),
                  D(hd::kRunPeriods, "design days + RUN-PERIOD-PD", WT::Integer), D(hd::kRunDates, "period dates", WT::Integer, 90),
                  C(hd::kLdstyp, 0, WT::Integer), D(hd::kNoth, "words of the walls' outside-temperature histories", WT::Integer), C(hd::kNith, 0, WT::Integer), C(hd::kLmtb, 0, WT::Integer),
                  D(hd::kHolidays, "HOLIDAYS of BUILD-PARAMETERS: TYPE NONE 1, ALTERNATE 3, OFFICIAL-US 2; MONTHS, DAYS", WT::Integer, 244),
                  D(hd::kNshtot, "building shades", WT::Integer), D(hd::kSpaceList, "ISPLST", WT::Integer)}});
    return t;
}

// Copies the four bytes and does not convert the number, so the record carries the REAL exactly as
// the engine reads it. For example 1.0f gives 0x3F800000, where a cast would give 1.
std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Writes the low byte first whatever the host's own byte order is: 0x01020304 goes out as 04 03 02
// 01.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Text into words, 4 characters a word, blank-padded.
void putText(std::vector<std::int32_t>& rec, int first, int words, const std::string& s) {
    // The first character takes the low byte of its word, so that the text reads in order once
    // put32() has written the word. "AB" in one word becomes 0x20204241, with 0x20 as padding.
    // Text beyond 4 x words characters is cut without notice, and rec must already hold first +
    // words entries.
    for (int w = 0; w < words; ++w) {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) {
            const std::size_t k = static_cast<std::size_t>(4 * w + c);
            const unsigned char ch = k < s.size() ? static_cast<unsigned char>(s[k]) : ' ';
            v |= static_cast<std::uint32_t>(ch) << (8 * c);
        }
        rec[static_cast<std::size_t>(first + w)] = static_cast<std::int32_t>(v);
    }
}

using place::Vec3;
using place::placed;
using place::rectangle;

// Holds everything one build needs: the segments, the maps from component references to numbers or
// offsets, and the result. The phases fill the maps for one another, so they work only in the
// order build() calls them. A writer serves a single build, because build() moves the result out
// at its end.
class Writer : ModelValues {
public:
    // A non-zero InputUnits makes num() treat typed values as metric. The error list handed to the
    // base is the one inside the result, so a missing required value found deep inside given()
    // ends up next to the errors reported by the writer itself.
    Writer(const cindrel::Model& m, const StandardFileOptions& o)
        : ModelValues(m, m.InputUnits() != 0, &out_.errors), opt_(o) {}
    StandardFile build();

private:
    StandardFileOptions opt_;
    StandardFile out_;
    // One flat word vector per segment, numbered from 1 to kCount as the file numbers them; entry
    // 0 stays empty. Records follow one another without separators, so a reference from one record
    // to another is the word offset at which the target begins in its segment.
    std::vector<std::int32_t> seg_[lr::seg::kCount + 1];
    // Two sorts of values live here. The schedule, space, wall, window and door maps hold numbers
    // counted from 1, while consIndex_ and glassIndex_ hold word offsets counted from 0: the third
    // construction has offset 2 x kConstruction. Offset 0 is therefore a real record, and cannot
    // be told from a missing entry by its value.
    std::map<int, int> scheduleNumber_, consIndex_, glassIndex_, spaceNumber_, wallNumber_, windowNumber_, doorNumber_;
    std::map<int, int> rbIndex_;       // the loads part's REPORT-BLOCKs
    std::vector<InteriorWallInfo> interiorWallInfo_;  // by the interior walls' order
    // Report records vary in length with their lists, so build() cannot get their number by
    // dividing the segment size as it does for the other kinds. reports() counts them while it
    // appends them.
    std::int32_t loadsReportBlocks_ = 0, loadsHourlyReports_ = 0;
    std::map<int, thermal::LayerStack> consStack_;  // a construction's layers (U-VALUE: one resistance), outside first
    thermal::LayerStack layerStack(int layers);
    std::int32_t placeHistories();
    std::vector<std::int32_t> weightingRecord(int space, std::vector<thermal::RoomSurface>& room, float floorArea, float height,
                                              float& floorWeight);

    int cmd(const char* name) const { return m_.CommandIndex(name); }
    // Returns an empty string when the keyword is not given, which lets header() write a missing
    // title line as blanks.
    std::string text(int ref, const char* keyword) {
        cindrel::Value v;
        if (!given(ref, keyword, 0, v)) return "";
        return v.text;
    }
    // Turns the schedule a keyword names into its number in the file. The answer is 0 both when
    // the keyword is not given and when the schedule has no number, so schedules() must have run
    // before a record with schedule words is filled.
    int scheduleOf(int ref, const char* keyword, int element = 0) {
        const int s = target(ref, keyword, element);
        if (!s) return 0;
        auto it = scheduleNumber_.find(s);
        return it == scheduleNumber_.end() ? 0 : it->second;
    }
    void fillKeywordRows(const char* kind, int ref, std::vector<std::int32_t>& rec, int base = 0);
    // A FUNCTION name of a component into four words (upper case, blank
    // padded); a name not given leaves the words 0 (no FUNCTION).
    void functionName(int ref, const char* keyword, int element, std::vector<std::int32_t>& rec, std::size_t first) {
        // The argument first counts from 0 within rec. Blanks around the name are dropped and a
        // name of blanks alone counts as not given, but a blank inside or more than 16 characters
        // is an error. The name " mysub " is stored as MYSU, B and padding, then two words of
        // blanks.
        cindrel::Value v;
        if (!given(ref, keyword, element, v)) return;
        std::string name = v.text;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (name.empty()) return;
        if (name.size() > 16 || name.find(' ') != std::string::npos) {
            error(ref, keyword, "the FUNCTION name '" + name + "' (element " + std::to_string(element + 1) +
                                    ") is not 1 to 16 characters without blanks");
            return;
        }
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The four words must fit as a whole; near the end of a record nothing is written, so
        // putText() cannot run past it.
        if (first + 4 > rec.size()) return;
        putText(rec, static_cast<int>(first), 4, name);
    }
    // The daylighting words' view of one component.
    daylight::Source daylightSource(int ref) {
        // The callbacks hold this writer and the reference, so the view must not outlive the
        // writer. The schedule callback returns the number from scheduleOf(), not the component
        // the keyword names, which is what a record word needs.
        daylight::Source d;
        d.num = [this, ref](const char* k, int units, float dflt, int e) { return num(ref, k, units, dflt, e); };
        d.given = [this, ref](const char* k, int e) {
            cindrel::Value v;
            return given(ref, k, e, v);
        };
        d.code = [this, ref](const char* k, int dflt) { return code(ref, k, dflt); };
        d.schedule = [this, ref](const char* k) { return scheduleOf(ref, k); };
        return d;
    }
    // The loads part's FUNCTION block: every FUNCTION of the model compiled
    // (its errors name the input file and line), then the block's end.
    std::vector<std::vector<std::int32_t>> functionBlock() {
        std::vector<CompiledFunction> all;
        for (const auto& f : m_.Functions()) {
            // Blank lines in front keep the compiler's line numbers those of the input file.
            const std::string text = std::string(static_cast<std::size_t>(std::max(0, f.line - 1)), '\n') + f.text;
            FunctionCompileResult r = compileFunctions(text, f.file);
            for (const auto& e : r.errors) error(0, "", "FUNCTION " + f.name + ": " + e.text());
            for (auto& c : r.functions) all.push_back(std::move(c));
        }
        return functionBlockRecords(all);
    }
    void schedules();
    void constructions();
    void geometry();
    void reports(std::vector<std::int32_t>& header);
    std::vector<std::int32_t> header();
    // The opening's polygon (behind its SETBACK) and its own shades.
    std::pair<std::vector<Vec3>, std::vector<std::vector<Vec3>>> openingShades(int g, const std::vector<Vec3>& rect, float wd, float h) {
        // The rectangle must come from rectangle(), since FrameOf() reads corner 0 as lower left,
        // corner 1 as the end of the width and corner 3 as the end of the height. The first result
        // is the outline the opening's record takes, which replaces rect as its polygon.
        const shades::OpeningFrame f = shades::FrameOf(rect, wd, h);
        const shades::OpeningShadeInput in = shades::ShadeInputOf(*this, g);
        const shades::OpeningShades s = shades::openingShades(f, in);
        auto conv = [](const shades::Polygon& p) {
            std::vector<Vec3> v;
            for (const auto& q : p) v.push_back(Vec3{q.x, q.y, q.z});
            return v;
        };
        std::vector<std::vector<Vec3>> list;
        for (const auto& p : s.shades) list.push_back(conv(p));
        return {conv(s.opening), list};
    }
    // A shade record (MSHLEN words, its polygon word set here) appended to
    // the surface-shade segment; returns its index. The segment starts with
    // an empty record (polygon -1), so that index 0 never names a shade.
    std::int32_t addShade(std::vector<std::int32_t> rec, std::int32_t polygon) {
        auto& ss = seg_[lr::seg::kSurfaceShades];
        if (ss.empty()) {
            // The leading record is created together with the first shade, so a building without
            // shades keeps an empty segment. The first real shade then has index kSurfaceShade,
            // and an index word of 0 can mean no shade.
            ss.assign(lr::len::kSurfaceShade, 0);
            ss[0] = -1;
        }
        // An empty rec grows to zeros here: no schedule, transmittance 0 and no reflectance, which
        // is an opaque shade. Callers with keyword values pass a record that is already full
        // length, and the resize leaves it as it is.
        rec.resize(lr::len::kSurfaceShade, 0);
        rec[lr::bshade::kPolygon] = polygon;
        const auto index = static_cast<std::int32_t>(ss.size());
        ss.insert(ss.end(), rec.begin(), rec.end());
        return index;
    }
    // Opaque shade records of an opening: first index at word `at`, count at word at + 1.
    void placeShades(const std::vector<std::vector<Vec3>>& list, std::vector<std::int32_t>& r, int at) {
        // An opening without overhang, fins or recess keeps 0 in both words, as its record began.
        if (list.empty()) return;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::int32_t index = addShade({}, addPolygon(list[k]));
            // The first index and the count are enough because addShade() appends the records one
            // behind the other. Nothing else may add a shade between two passes of this loop, or
            // the engine would count a foreign shade among the opening's own.
            if (k == 0) r[static_cast<std::size_t>(at)] = index;
        }
        r[static_cast<std::size_t>(at) + 1] = static_cast<std::int32_t>(list.size());
    }
    // The 2-D vertices of a POLYGON (V1, V2, ... as given).
    std::vector<std::pair<double, double>> outlineOf(int poly) {
        // Reading stops at the first vertex not given, so V1, V2 and V4 yield two vertices and V4
        // is lost. A poly of 0 gives an empty outline, as does a POLYGON without V1; the callers
        // test the size, and the limit is 120 vertices.
        std::vector<std::pair<double, double>> outline;
        for (int v = 1; poly && v <= 120; ++v) {
            const std::string kw = "V" + std::to_string(v);
            cindrel::Value a;
            if (!given(poly, kw.c_str(), 0, a)) break;
            outline.push_back({num(poly, kw.c_str(), 15, 0, 0), num(poly, kw.c_str(), 15, 0, 1)});
        }
        return outline;
    }
    void freeShades();
    // The checks of a sunspace-type gap wall (a Trombe wall, GAP-WALL =
    // SUNSPACE-GAP), the k-th of its space: the air side balances its
    // channel from the gap's width, the vents and the wall's response
    // factors, one such wall per zone.
    void sunspaceGap(int w, int k, bool glazed) {
        // The number k is counted by geometry() within one space, so the second such wall of a
        // space is refused while another space may have its own. These checks only report; the
        // wall's record is written either way, and the errors keep the file from being stored.
        if (k > 1) error(w, "GAP-WALL", "a SPACE has at most one SUNSPACE-GAP wall");
        cindrel::Value v;
        if (!given(w, "GAP-WIDTH", v)) error(w, "GAP-WIDTH", "a SUNSPACE-GAP wall needs the width of its gap");
        else if (num(w, "GAP-WIDTH", 15, 0) <= 0) error(w, "GAP-WIDTH", "the gap's width must be above 0");
        const float low = num(w, "VENT-AREA-LOW", 9, 0), high = num(w, "VENT-AREA-HIGH", 9, 0);
        if (low < 0) error(w, "VENT-AREA-LOW", "a vent's area cannot be negative");
        if (high < 0) error(w, "VENT-AREA-HIGH", "a vent's area cannot be negative");
        // Both areas at 0 describe a gap without vents, which is allowed. As soon as one is above
        // 0 the other and the height between them are needed: low 2 and high 0 reports the missing
        // upper vent.
        if (low > 0 || high > 0) {
            // The room's air enters the gap low and leaves it high.
            if (low <= 0) error(w, "VENT-AREA-LOW", "a vented gap needs both vents: the lower one is missing");
            if (high <= 0) error(w, "VENT-AREA-HIGH", "a vented gap needs both vents: the upper one is missing");
            if (num(w, "VENT-HEIGHT", 15, 0) <= 0) error(w, "VENT-HEIGHT", "a vented gap needs the height between its vents");
        }
        if (!glazed) error(w, "GAP-WALL", "a SUNSPACE-GAP wall needs a WINDOW: the glazing in front of the gap");
        // A quick construction has no response factors to hand on; its
        // conduction would be counted by the loads and the air side both.
        const int c = target(w, "CONSTRUCTION");
        // TYPE 2 is a construction of LAYERS, and a TYPE not given counts as 1, the U-VALUE kind.
        // A wall with no CONSTRUCTION at all passes this test, because c is then 0.
        if (c && code(c, "TYPE", 1) != 2) error(w, "CONSTRUCTION", "a SUNSPACE-GAP wall needs a CONSTRUCTION of LAYERS");
    }
    // An exterior wall with SHADING-SURFACE = YES shades the building's
    // other surfaces: opaque shade records in its own plane, the wall itself
    // when it has no openings, else the pieces of it around them (a
    // rectangular wall). The engine skips a shade lying in the plane of the
    // surface it shades, so the wall does not shade itself or its openings.
    void shadingWall(int w, const std::vector<Vec3>& corners, const std::vector<int>& wins, const std::vector<int>& doors,
                     double azimuth, double tilt, int location, int shape, const std::vector<std::int32_t>& wr) {
        // Without openings the wall's own corners serve, so here a wall of whatever outline can
        // cast shade, gables and polygon roofs included.
        if (wins.empty() && doors.empty()) {
            addShade({}, addPolygon(corners));
            return;
        }
        // The openings' frame is the wall rectangle's (a BOX's top too).
        if (location == 2 || (location == 1 && shape != 1)) {
            // LOCATION 1 is the space's top and 2 its bottom. The pieces are cut from a width by
            // height rectangle, so of these two only the top of a BOX qualifies once there are
            // openings.
            error(w, "SHADING-SURFACE", "a polygon or floor wall with windows or doors cannot be a SHADING-SURFACE");
            return;
        }
        // Each hole is the opening's X, Y, WIDTH and HEIGHT on the wall, measured from the wall's
        // first corner like the pieces that wallPieces() returns. Windows and doors are alike
        // here, as both leave a gap in the shade.
        std::vector<shades::Rect> holes;
        for (const auto* list : {&wins, &doors})
            for (int g : *list) holes.push_back({num(g, "X", 15, 0), num(g, "Y", 15, 0), num(g, "WIDTH", 15, 0), num(g, "HEIGHT", 15, 0)});
        // Width and height are read back from the finished record and not from the keywords,
        // because surface() may have taken them from the space's shape through LOCATION.
        float width, height;
        std::memcpy(&width, &wr[lr::extwall::kWidth], 4);
        std::memcpy(&height, &wr[lr::extwall::kHeight], 4);
        // Each remaining rectangle becomes one opaque shade in the wall's plane. It is placed from
        // corners[0], the same corner the openings are measured from, so pieces and holes share
        // one coordinate system.
        for (const shades::Rect& r : shades::wallPieces(width, height, holes))
            addShade({}, addPolygon(placed(corners[0], azimuth, tilt,
                                           {{r.p, r.q}, {r.p + r.width, r.q}, {r.p + r.width, r.q + r.height}, {r.p, r.q + r.height}})));
    }
    // Returns the word offset of the new polygon, which other records store. A polygon of n
    // vertices takes 1 + 3n words, so after a first rectangle of 13 words the next polygon starts
    // at 13. An empty list still takes one word, a count of 0, and gets a valid offset.
    int addPolygon(const std::vector<Vec3>& v) {
        auto& g = seg_[lr::seg::kPolygons];
        const int index = static_cast<int>(g.size());
        g.push_back(static_cast<std::int32_t>(v.size()));
        for (const Vec3& p : v)
            for (double c : {p.x, p.y, p.z}) g.push_back(static_cast<std::int32_t>(bitsOf(static_cast<float>(c))));
        return index;
    }
};

// Fills the keyword and constant words of one record and leaves the derived ones untouched, so
// callers run it first on a zeroed record and then write the derived words. Running it later would
// put table defaults over values such as a shared word already computed.
void Writer::fillKeywordRows(const char* kind, int ref, std::vector<std::int32_t>& rec, int base) {
    for (const WordRow& r : RecordTableOf(kind).rows) {
        for (int e = 0; e < r.count; ++e) {
            // A word beyond the record is skipped, so a row may reach further than a shorter
            // record does. The base shifts the whole table and is 0 when not passed.
            const std::size_t w = static_cast<std::size_t>(base + r.word + e);
            if (w >= rec.size()) continue;
            if (r.source == WS::Constant) {
                rec[w] = r.type == WT::Real ? static_cast<std::int32_t>(bitsOf(r.defaultValue)) : static_cast<std::int32_t>(r.defaultValue);
                continue;
            }
            if (r.source != WS::Keyword) continue;
            if (r.type == WT::FunctionName) {
                // A FUNCTION name takes four words, so only the first word of each group triggers
                // the write. In the WINDOW row, with 12 words, e = 0, 4 and 8 store list elements
                // 0, 1 and 2.
                if (e % 4 == 0) functionName(ref, r.keyword, r.element + e / 4, rec, w);
                continue;
            }
            switch (r.type) {
            case WT::Real: {
                // A one-value keyword spread over several words takes its first value.
                const int kw = kwOf(ref, r.keyword);
                // The test looks at how many values the keyword can hold, not how many were given.
                // A one-value keyword behind a five-word row repeats element 0 in the five words,
                // whereas a keyword of twelve values with the fifth left open gets the default in
                // that word.
                const int el = kw > 0 && t_.keyword(kw).numValues > r.element + e ? r.element + e : r.element;
                rec[w] = static_cast<std::int32_t>(bitsOf(num(ref, r.keyword, r.unitType, r.defaultValue, el)));
                break;
            }
            // The number is cut towards zero and taken without unit conversion. The list element
            // moves with e here and in the two cases below, with no repeat of the first value as
            // in the WT::Real case.
            case WT::Integer: rec[w] = static_cast<std::int32_t>(num(ref, r.keyword, 0, r.defaultValue, r.element + e)); break;
            case WT::Symbol: rec[w] = code(ref, r.keyword, static_cast<int>(r.defaultValue), r.element + e); break;
            case WT::Schedule: rec[w] = scheduleOf(ref, r.keyword, r.element + e); break;
            default: break;
            }
        }
    }
}

// Builds the list of slabs that the response factors and the room model work on, from the outside
// to the inside. It is read straight from the LAYERS component, so it does not depend on that
// component's record having been written.
thermal::LayerStack Writer::layerStack(int ly) {
    thermal::LayerStack st;
    st.insideFilm = num(ly, "INSIDE-FILM-RES", 32, 0.68f);
    // The stack ends at the first empty MATERIAL element, so a gap in the list cuts off what
    // follows. At most ten materials are read.
    for (int e = 0; e < 10; ++e) {
        const int mat = target(ly, "MATERIAL", e);
        if (!mat) break;
        thermal::Slab sl;
        // MATERIAL TYPE 2 states its resistance outright and has neither thickness nor mass.
        // Otherwise, also when TYPE is left out, the material is described by its properties.
        if (code(mat, "TYPE", 1) == 2) {
            sl.resistance = num(mat, "RESISTANCE", 32, 0);
        } else {
            // A THICKNESS in the LAYERS list at the same position wins over the one in the
            // MATERIAL, so one material can serve in several thicknesses. The material's value is
            // the default of the lookup.
            sl.thickness = num(ly, "THICKNESS", 15, num(mat, "THICKNESS", 15, 0), e);
            sl.conductivity = num(mat, "CONDUCTIVITY", 16, 0);
            sl.density = num(mat, "DENSITY", 12, 0);
            sl.specificHeat = num(mat, "SPECIFIC-HEAT", 5, 0);
            // A slab without mass is reduced to its resistance: 0.5 ft with a conductivity of 0.1
            // gives 5. A slab with mass keeps its four properties, since the response factors need
            // them. The first test must come first, because it keeps a conductivity of 0 out of
            // the division.
            if (sl.thickness <= 0 || sl.conductivity <= 0)
                error(mat, "CONDUCTIVITY", "a PROPERTIES material needs THICKNESS and CONDUCTIVITY");
            else if (!sl.hasMass())
                sl.resistance = sl.thickness / sl.conductivity;
        }
        st.layers.push_back(sl);
    }
    return st;
}

// The space's weighting-factor record: FLOOR-WEIGHT given, the
// precalculated factors of that floor weight (0: loads equal gains);
// otherwise the room model of the space's own surfaces.
std::vector<std::int32_t> Writer::weightingRecord(int s, std::vector<thermal::RoomSurface>& room, float floorArea, float height,
                                                  float& floorWeight) {
    // The room list is changed when a floor has to be added, and floorWeight is set on both paths
    // for the SPACE record. Both branches fill the same pair of factor sets, so the two calls at
    // the end can write them without knowing where they came from.
    std::vector<std::int32_t> rec(lr::len::kWeightingFactors, 0);
    thermal::RoomWeights w;
    thermal::AirWeights air;
    cindrel::Value v;
    // The test is whether the keyword is given, not whether it is above 0: a FLOOR-WEIGHT of 0 is
    // a choice of its own and must not fall through to the room model.
    if (given(s, "FLOOR-WEIGHT", 0, v)) {
        floorWeight = num(s, "FLOOR-WEIGHT", 27, 0);
        thermal::cachedFloorWeightFactors(floorWeight, floorArea, height, w, air);
    } else {
        bool hasFloor = false;
        // The room model needs a floor. When none of the space's surfaces is one, a standard floor
        // of the space's area is added, and it then counts in the weight below as well. A space
        // without floor area gets none and ends with weight 0.
        for (const auto& r : room) hasFloor = hasFloor || r.floor;
        if (!hasFloor && floorArea > 0) room.push_back(thermal::defaultFloor(floorArea));
        double mass = 0, area = 0;
        for (const auto& r : room)
            if (r.floor) {
                // The weight is the mean over the floor surfaces, weighted by area. Floors of 100
                // ft2 at 50 and 300 ft2 at 10 give (5000 + 3000) / 400 = 20.
                mass += thermal::massPerArea(r.layers) * r.area;
                area += r.area;
            }
        floorWeight = area > 0 ? static_cast<float>(mass / area) : 0.0f;
        thermal::cachedRoomFactors(room, floorArea, w, air);
    }
    thermal::putWeights(w, rec);
    thermal::putAirWeights(air, rec);
    return rec;
}

// Works in two passes. The first collects the periods and the day schedules in use, which fixes
// the size of the week-block area; the second writes blocks and hours at offsets that are now
// known. It must run before the other phases, which look schedules up by number.
void Writer::schedules() {
    auto& T = seg_[lr::seg::kSchedules];
    auto& B = seg_[lr::seg::kWeekBlocks];
    const auto all = components("SCHEDULE");
    int n = 0;
    // Numbers follow the input order from 1, so that 0 stays free for no schedule. They equal the
    // position of the schedule's record in the segment, because the second pass goes through the
    // same list.
    for (int s : all) scheduleNumber_[s] = ++n;
    std::map<int, int> dayOffset;
    // Day schedules in the order of their first use. One shared by several weeks is stored once,
    // and one that no week names is not stored.
    std::vector<int> days;
    // Week blocks first (12 words each), then the day schedules (24 words each).
    std::vector<std::vector<std::pair<std::pair<int, int>, int>>> periods;
    std::size_t blocks = 0;
    for (int s : all) {
        std::vector<std::pair<std::pair<int, int>, int>> p;
        // Periods are read up to the first WEEK-SCHEDULES element left open, at most 52.
        for (int e = 0; e < 52; ++e) {
            const int wk = target(s, "WEEK-SCHEDULES", e);
            if (!wk) break;
            // MONTH and DAY are the last day of the period. They default to 12 and 31, so a
            // schedule with a single week and no dates runs to the end of the year.
            const int mo = static_cast<int>(num(s, "MONTH", 0, 12, e)), dy = static_cast<int>(num(s, "DAY", 0, 31, e));
            p.push_back({{mo, dy}, wk});
            for (int d = 0; d < 10; ++d) {
                const int ds = target(wk, "DAY-SCHEDULES", d);
                if (ds && !dayOffset.count(ds)) {
                    // The 0 merely marks the day schedule as seen. Its real offset depends on the
                    // number of week blocks of all schedules and is set after this loop.
                    dayOffset[ds] = 0;
                    days.push_back(ds);
                }
            }
        }
        if (p.empty()) error(s, "WEEK-SCHEDULES", "the schedule names no week schedule");
        blocks += p.size();
        periods.push_back(p);
    }
    // Both kinds share one segment: 12 words per week block, then 24 per day schedule. With 3
    // blocks the days begin at 36, and the second day schedule lies at 36 + 24 = 60.
    const int dayBase = static_cast<int>(12 * blocks);
    for (std::size_t k = 0; k < days.size(); ++k) dayOffset[days[k]] = dayBase + 24 * static_cast<int>(k);
    B.assign(static_cast<std::size_t>(dayBase) + 24 * days.size(), 0);
    int blockWord = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int s = all[i];
        // The record's words are numbered from 1, so the vector has one word more and the first is
        // dropped on insertion. That keeps the engine's word numbers usable as indexes.
        std::vector<std::int32_t> rec(lr::len::kSchedule + 1, 0);  // words 1-13 (0 unused)
        putText(rec, engine::sched::kName, engine::sched::kNameWords, m_.Name(s));
        rec[engine::sched::kBlockCount] = static_cast<std::int32_t>(periods[i].size());
        rec[engine::sched::kCurrentBlock] = 1;
        // The offset of the schedule's first block. Its blocks follow one another from there,
        // because the loop below writes them before the next schedule is reached.
        rec[engine::sched::kFirstBlockOffset] = blockWord;
        rec[13] = code(s, "TYPE", 0);
        T.insert(T.end(), rec.begin() + 1, rec.end());
        for (const auto& [end, wk] : periods[i]) {
            B[static_cast<std::size_t>(blockWord)] = end.first;
            B[static_cast<std::size_t>(blockWord + 1)] = end.second;
            // DAY-SCHEDULES lists MON .. SUN, HOL, HDD, CDD; the week block
            // holds the calendar's day types 1-10: SUN .. SAT, HOL, HDD, CDD.
            static constexpr int kListPosition[10] = {6, 0, 1, 2, 3, 4, 5, 7, 8, 9};
            // For t = 0, Sunday, the list position is 6, the last of the weekdays in the input;
            // for t = 1, Monday, it is 0. Holiday and the two design-day types keep their
            // positions 7 to 9.
            for (int t = 0; t < 10; ++t) {
                const int d = kListPosition[t];
                const int ds = target(wk, "DAY-SCHEDULES", d);
                // An empty place in the list is an error, because offset 0 would point the day
                // type at the first week block instead of at hours.
                if (!ds) error(wk, "DAY-SCHEDULES", "element " + std::to_string(d + 1) + " names no day schedule");
                B[static_cast<std::size_t>(blockWord + 2 + t)] = ds ? dayOffset[ds] : 0;
            }
            blockWord += 12;
        }
    }
    for (int ds : days) {
        const int off = dayOffset[ds];
        const int type = code(ds, "TYPE", 0);
        // VALUES gives hours 1, 2, ... of the day. An hour it leaves open
        // (a list shorter than 24, or the default mark &D) takes the hour
        // before it, so VALUES = ( 68 ) holds 68 all day; a list that opens
        // no hour 1 gives nothing to repeat and is refused.
        cindrel::Value first;
        // Such a schedule is left with zeros in its 24 words. They keep their place, so the
        // offsets of the day schedules behind it still hold.
        if (!given(ds, "VALUES", 0, first)) {
            error(ds, "VALUES", "DAY-SCHEDULE gives no value for hour 1 (VALUES needs 1 to 24 values)");
            continue;
        }
        float last = 0.0f;
        // The values ( 60, &D, 70 ) give 60 for hours 1 and 2 and 70 from hour 3 to the end. The
        // variable last holds the converted number, so a repeated hour is not converted again.
        for (int h = 0; h < 24; ++h) {
            cindrel::Value given_h;
            if (!given(ds, "VALUES", h, given_h)) {
                B[static_cast<std::size_t>(off + h)] = static_cast<std::int32_t>(bitsOf(last));
                continue;
            }
            // A flag of an ON/OFF/TEMP schedule stays as it is; its other
            // values are temperatures.
            const float raw = num(ds, "VALUES", 0, 0, h);
            // The comparison uses the number read with unit code 0, as typed. Converted as a
            // temperature first, a metric 1 would no longer equal 1 and the flag would be lost.
            const bool flag = type == kOnOffTemp && (raw == -1.0f || raw == 0.0f || raw == 1.0f);
            last = flag ? raw : num(ds, "VALUES", DayValueUnits(type), 0, h);
            B[static_cast<std::size_t>(off + h)] = static_cast<std::int32_t>(bitsOf(last));
        }
    }
}

// LAYERS come first, since a construction stores the offset of its layers record and takes over
// its slabs. Besides the segments this leaves consIndex_, consStack_ and glassIndex_ behind, which
// geometry() reads for each surface and window.
void Writer::constructions() {
    auto& C = seg_[lr::seg::kConstructions];
    auto& L = seg_[lr::seg::kLayers];
    std::map<int, int> layerIndex;
    std::map<int, thermal::LayerStack> stacks;
    for (int ly : components("LAYERS")) {
        std::vector<std::int32_t> rec(lr::len::kLayer, 0);
        putText(rec, 0, lr::kNameWords, m_.Name(ly));
        fillKeywordRows("LAYERS", ly, rec);
        thermal::LayerStack stack = layerStack(ly);
        // The words set from here on are derived and follow the keyword fill. The resistance is
        // the sum over the slabs alone; the inside film has its own word.
        rec[lr::layer::kCount] = static_cast<std::int32_t>(stack.layers.size());
        float r = 0;
        for (const auto& sl : stack.layers) r += static_cast<float>(sl.r());
        rec[lr::layer::kResistance] = static_cast<std::int32_t>(bitsOf(r));
        stacks[ly] = stack;
        // The size before the insertion is the offset of the record about to be added. The same
        // pattern is used for constructions, glass types and polygons, and it breaks if the
        // insertion is moved in front.
        layerIndex[ly] = static_cast<int>(L.size());
        L.insert(L.end(), rec.begin(), rec.end());
    }
    for (int c : components("CONSTRUCTION")) {
        std::vector<std::int32_t> rec(lr::len::kConstruction, 0);
        putText(rec, 0, lr::kNameWords, m_.Name(c));
        fillKeywordRows("CONSTRUCTION", c, rec);
        // Marks a construction without layers. 0 would not do, as it is the offset of the first
        // LAYERS record.
        rec[lr::cons::kLayer] = -1;
        thermal::LayerStack stack;
        stack.insideFilm = 0.68;
        thermal::RoomSurface quick;
        quick.film = stack.insideFilm;
        // The word was filled by the table, whose default for TYPE is 0, while code() elsewhere
        // falls back to 1. Both lead to the U-VALUE branch, since only 2 selects layers.
        if (rec[lr::cons::kType] == 2) {
            const int ly = target(c, "LAYERS");
            if (!ly) error(c, "LAYERS", "a layered construction names no LAYERS");
            else {
                rec[lr::cons::kLayer] = layerIndex[ly];
                stack = stacks[ly];
            }
            // Runs also after a missing LAYERS has been reported, on a stack without slabs. The
            // errors pile up and the record keeps its length, so the offsets of later
            // constructions are unaffected.
            const thermal::ResponseFactors rf = thermal::cachedResponseFactors(stack, lr::cons::kMaxTerms);
            if (rf.failed) error(c, "LAYERS", "the response factors of the layers could not be computed");
            thermal::putConstructionTerms(rf, rec);
        } else {
            // A U-VALUE construction keeps 0 response-factor terms, the mark of a quick one.
            // placeHistories() later reads that word and gives its walls no temperature history.
            const float u = num(c, "U-VALUE", 6, 0);
            rec[lr::cons::kUValue] = static_cast<std::int32_t>(bitsOf(u));
            // The room model sees a quick construction as one resistance
            // (its U-value less the inside film).
            if (u > 0) thermal::facingOutdoors(quick, u);
            // From here the quick construction looks like a layered one to geometry(), which
            // passes consStack_ to the room model without asking for the type. With a U-value of 0
            // the stack stays empty.
            stack.layers = quick.layers;
        }
        consStack_[c] = stack;
        consIndex_[c] = static_cast<int>(C.size());
        C.insert(C.end(), rec.begin(), rec.end());
    }
    auto& G = seg_[lr::seg::kGlassTypes];
    for (int g : components("GLASS-TYPE")) {
        std::vector<std::int32_t> rec(lr::len::kGlassType, 0);
        putText(rec, 0, lr::kNameWords, m_.Name(g));
        fillKeywordRows("GLASS-TYPE", g, rec);
        // TYPE 2 takes the layered description from another component; otherwise three plain
        // numbers describe the glass. Both ways complete the record that the keyword rows have
        // begun.
        if (code(g, "TYPE", 1) == 2) {
            // Layered glass of a GLASS-TYPE-CODE.
            const int gc = target(g, "GLASS-TYPE-CODE");
            if (!gc) {
                error(g, "GLASS-TYPE-CODE", "a glass of TYPE GLASS-TYPE-CODE names no GLASS-TYPE-CODE");
            } else {
                // Returns false and leaves value alone when the element is not given, so the
                // reader can keep a default of its own. It goes past num() on purpose of the
                // units: num() would convert the number to English ones.
                auto number = [&](const char* kw, int element, double& value) {
                    cindrel::Value x;
                    if (!given(gc, kw, element, x)) return false;
                    // Every number of a glazing system is the window program's SI value as given.
                    value = x.number;
                    return true;
                };
                auto symbol = [&](const char* kw, int element) { return code(gc, kw, 0, element); };
                // The callbacks read from the GLASS-TYPE-CODE component, and the errors are filed
                // under it too and not under the glass that names it, because that is where the
                // wrong keyword stands.
                for (const auto& e : glass::layeredGlass(glass::readGlassCode(number, symbol), rec)) error(gc, e.keyword, e.message);
            }
        } else {
            // The defaults repeat those in the GLASS-TYPE table, so the computed words and the
            // keyword words describe the same pane.
            windows::simpleGlass(num(g, "SHADING-COEF", 0, 1), num(g, "GLASS-CONDUCT", 6, 1.09f), num(g, "VIS-TRANS", 0, 0.9f), rec);
        }
        glassIndex_[g] = static_cast<int>(G.size());
        G.insert(G.end(), rec.begin(), rec.end());
    }
}

// Lays out floors, spaces and all they contain in one pass over the spaces. A parent stores the
// first offset and the count of its children, which works because the children are appended
// together before the next parent begins. Reads the maps of schedules() and constructions() and
// leaves the object numbers that reports() needs.
void Writer::geometry() {
    const double bazDeg = 0;  // polygons are in building coordinates (before the building azimuth)
    (void)bazDeg;
    auto& S = seg_[lr::seg::kSpaces];
    auto& E = seg_[lr::seg::kExteriorWalls];
    auto& U = seg_[lr::seg::kUnderground];
    auto& W = seg_[lr::seg::kWindows];
    auto& Dd = seg_[lr::seg::kDoors];
    auto& F = seg_[lr::seg::kFloors];
    auto& WF = seg_[lr::seg::kWeightingFactors];
    const int cSpace = cmd("SPACE"), cWall = cmd("EXTERIOR-WALL"), cUg = cmd("UNDERGROUND-WALL"), cWin = cmd("WINDOW"), cDoor = cmd("DOOR");
    const int cIw = cmd("INTERIOR-WALL");
    auto& IW = seg_[lr::seg::kInteriorWalls];
    // Filled while the walls are met and written out after the loop, because a space may be
    // touched by an interior wall that belongs to a space coming later.
    std::map<int, std::vector<std::int32_t>> intWallsOf;  // space number -> its interior walls
    const auto floors = components("FLOOR");
    // Spaces are ordered floor by floor, so that those of one floor lie side by side and the floor
    // needs just a first offset and a count.
    std::vector<std::pair<int, int>> spaces;  // (space, floor)
    for (int f : floors)
        for (int s : m_.Children(f, cSpace)) spaces.push_back({s, f});
    // Spaces that are no floor's child go to the end with floor 0. They are placed from the
    // building's origin and take no height from a floor.
    for (int s : components("SPACE")) {
        bool seen = false;
        for (auto& p : spaces) seen = seen || p.first == s;
        if (!seen) spaces.push_back({s, 0});
    }
    // Numbers are given to the whole list before a single space is written, because NEXT-TO and
    // LIGHT-RECV-SPACE may name a space further down.
    int number = 0;
    for (auto& p : spaces) spaceNumber_[p.first] = ++number;
    // Floors.
    for (int f : floors) {
        std::vector<std::int32_t> rec(lr::len::kFloor, 0);
        putText(rec, 0, lr::kNameWords, m_.Name(f));
        fillKeywordRows("FLOOR", f, rec);
        // Index and count come from the ordered list. With floors of 2 and 3 spaces the second
        // floor has first = 2 and count = 3, stored as the offset 2 x kSpace, as the space records
        // have a fixed length.
        int first = -1, count = 0;
        for (std::size_t i = 0; i < spaces.size(); ++i)
            if (spaces[i].second == f) {
                if (first < 0) first = static_cast<int>(i);
                ++count;
            }
        rec[lr::floor_::kHasSpace] = count > 0 ? 1 : 0;
        rec[lr::floor_::kFirstSpace] = count > 0 ? first * lr::len::kSpace : 0;
        rec[lr::floor_::kSpaceCount] = count;
        F.insert(F.end(), rec.begin(), rec.end());
    }
    // These run through the whole building and are not reset per space. Windows of exterior and
    // interior walls share one counter, as they share one segment, and a number is the record's
    // position in it counted from 1.
    int wallNo = 0, winNo = 0, doorNo = 0;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        const int s = spaces[i].first, f = spaces[i].second;
        std::vector<std::int32_t> rec(lr::len::kSpace, 0);
        putText(rec, 0, lr::kNameWords, m_.Name(s));
        fillKeywordRows("SPACE", s, rec);
        // Stores a float in a word of the space's record, and Rv below reads one back. The azimuth
        // is read back this way, since the keyword rows have already put it in the record.
        auto R = [&](int w, float v) { rec[static_cast<std::size_t>(w)] = static_cast<std::int32_t>(bitsOf(v)); };
        auto Rv = [&](int w) { float v; std::memcpy(&v, &rec[static_cast<std::size_t>(w)], 4); return v; };
        // Floor placement.
        const float fx = f ? num(f, "X", 15, 0) : 0, fy = f ? num(f, "Y", 15, 0) : 0, fz = f ? num(f, "Z", 15, 0) : 0;
        const float faz = f ? num(f, "AZIMUTH", 7, 0) : 0;
        // Without DAYLIGHTING these words keep what the table gave them. The floor's azimuth goes
        // along because the space's own azimuth does not include it.
        if (code(s, "DAYLIGHTING", 0) != 0) daylight::spaceWords(daylightSource(s), faz, rec);
        float sx = num(s, "X", 15, 0), sy = num(s, "Y", 15, 0);
        const float sz = num(s, "Z", 15, 0);
        // LOCATION = FLOOR-V<n>: the space's origin is vertex n of its
        // floor's polygon (floor coordinates), its own X and Y added.
        if (const int n = code(s, "LOCATION", 0); n > 0) {
            const int floorPolygon = f ? target(f, "POLYGON") : 0;
            const auto floorOutline = floorPolygon ? outlineOf(floorPolygon) : std::vector<std::pair<double, double>>();
            // A space without a floor, or a floor without a POLYGON, has an empty outline here, so
            // each FLOOR-V code is refused with 0 vertices and the index below stays in range.
            if (static_cast<std::size_t>(n) > floorOutline.size()) {
                error(s, "LOCATION",
                      "FLOOR-V" + std::to_string(n) + " names no vertex of the floor's polygon (" +
                          std::to_string(floorOutline.size()) + " vertices)");
            } else {
                // FLOOR-V2 of a floor whose second vertex is (40, 0), with X = 5 on the space,
                // gives sx = 45.
                sx += static_cast<float>(floorOutline[static_cast<std::size_t>(n - 1)].first);
                sy += static_cast<float>(floorOutline[static_cast<std::size_t>(n - 1)].second);
            }
        }
        // With a floor azimuth of 90 degrees about (0, 0), the local point (10, 0) lands at (0,
        // -10): the floor's x axis, which pointed east, has turned clockwise to the south.
        const double fa = faz * kPi / 180;
        // Azimuths turn clockwise: a local (x, y) in the floor turns by -azimuth.
        auto toBuilding = [](double lx, double ly, double baseX, double baseY, double a) {
            return place::toBuilding(lx, ly, baseX, baseY, a);
        };
        // Plain variables, not a structured binding: lambdas below use them.
        const std::pair<double, double> origin = toBuilding(sx, sy, fx, fy, fa);
        const double ox = origin.first, oy = origin.second;
        const double oz = fz + sz;
        R(lr::space::kX, static_cast<float>(ox));
        R(lr::space::kY, static_cast<float>(oy));
        R(lr::space::kZ, static_cast<float>(oz));
        // The space's HEIGHT counts first, then the floor's SPACE-HEIGHT, then its FLOOR-HEIGHT. A
        // value of 0 or less is treated as not given, and a space without a floor that states no
        // height keeps 0.
        float height = num(s, "HEIGHT", 15, 0);
        if (height <= 0 && f) height = num(f, "SPACE-HEIGHT", 15, 0);
        if (height <= 0 && f) height = num(f, "FLOOR-HEIGHT", 15, 0);
        R(lr::space::kHeight, height);
        // SHAPE 1 is a BOX and 2, the default, a POLYGON. Another code leaves the outline empty,
        // and the space then needs AREA and cannot serve LOCATIONs that refer to its shape.
        const int shape = code(s, "SHAPE", 2);
        // The space outline in its own coordinates.
        std::vector<std::pair<double, double>> outline;
        if (shape == 1) {
            const double w = num(s, "WIDTH", 15, 0), d = num(s, "DEPTH", 15, 0);
            if (w <= 0 || d <= 0) error(s, "WIDTH", "a SHAPE = BOX space needs WIDTH and DEPTH");
            outline = {{0, 0}, {w, 0}, {w, d}, {0, d}};
        } else if (shape == 2) {
            const int poly = target(s, "POLYGON");
            if (!poly) error(s, "POLYGON", "a SHAPE = POLYGON space names no POLYGON");
            outline = outlineOf(poly);
        }
        // The sum is twice the signed area. A box of 20 by 30 adds 0, 600, 600 and 0, and half of
        // 1200 is 600. The absolute value makes the direction of the outline irrelevant for the
        // area.
        double area = 0;
        for (std::size_t k = 0; k < outline.size(); ++k) {
            const auto& a = outline[k];
            const auto& b = outline[(k + 1) % outline.size()];
            area += a.first * b.second - b.first * a.second;
        }
        area = std::fabs(area) / 2;
        // AREA and VOLUME override what the shape gives, each for itself. A given AREA also enters
        // the volume and the lighting and equipment power, while the shape's own area still serves
        // the TOP and BOTTOM surfaces.
        const float givenArea = num(s, "AREA", 9, 0), givenVolume = num(s, "VOLUME", 10, 0);
        const float floorArea = givenArea > 0 ? givenArea : static_cast<float>(area);
        const float volume = givenVolume > 0 ? givenVolume : floorArea * height;
        if (floorArea <= 0) error(s, "AREA", "the space has no floor area (AREA, or a BOX or POLYGON shape)");
        R(lr::space::kFloorArea, floorArea);
        R(lr::space::kVolume, volume);
        rec[lr::space::kSpaceType] = code(s, "ZONE-TYPE", 0) + 1;
        // Watts per area become kilowatts: 1.5 W/ft2 on 1000 ft2 gives 1.5. The multiplier is not
        // applied, as it has a word of its own.
        for (int k = 0; k < 5; ++k) {
            R(lr::space::kLightingKw + k, num(s, "LIGHTING-W/AREA", 29, 0, k) * floorArea * 0.001f);
            R(lr::space::kEquipKw + k, num(s, "EQUIPMENT-W/AREA", 29, 0, k) * floorArea * 0.001f);
        }
        // Computed from the position of the space, although the record is appended only at the end
        // of this pass. It holds as long as each pass appends exactly one weighting record.
        rec[lr::space::kWeightingFactors] = static_cast<std::int32_t>(i) * lr::len::kWeightingFactors;
        std::vector<thermal::RoomSurface> room;  // the space's room-side surfaces for its weighting factors
        // The space's total turn in building coordinates, floor azimuth plus its own, in radians.
        // Its azimuth word must already be filled.
        const double sa = (faz + Rv(lr::space::kAzimuth)) * kPi / 180;
        // A corner of the space's outline in building coordinates at floor level. The index wraps
        // round, and the outline must not be empty.
        auto vertex = [&](std::size_t k) {
            const auto& p = outline[k % outline.size()];
            const auto [bx, by] = toBuilding(p.first, p.second, ox, oy, sa);
            return Vec3{bx, by, oz};
        };
        // One opening's record: name, keyword rows, area and polygon (its X,
        // Y from the wall's first corner, the wall's azimuth relative to the
        // space); its area x multiplier joins the wall's openings. The
        // overhang, fins and recess of an exterior opening become its own
        // shades.
        auto openingOn = [&](int g, const char* command, int length, int areaWord, int polygonWord, Vec3 corner, float az, float tilt,
                             bool withShades, double& openings) {
            // The azimuth az is the wall's, relative to the space, so the floor's and the space's
            // are added wherever a polygon is placed. The caller's openings sum grows by the area
            // times the opening's multiplier, while the area word holds a single opening.
            std::vector<std::int32_t> r(static_cast<std::size_t>(length), 0);
            putText(r, 0, lr::kNameWords, m_.Name(g));
            fillKeywordRows(command, g, r);
            const float x = num(g, "X", 15, 0), y = num(g, "Y", 15, 0), h = num(g, "HEIGHT", 15, 0), wd = num(g, "WIDTH", 15, 0);
            r[static_cast<std::size_t>(areaWord)] = static_cast<std::int32_t>(bitsOf(h * wd));
            openings += static_cast<double>(h) * wd * num(g, "MULTIPLIER", 0, 1);
            // The first rectangle is a helper: X wide and Y high from the wall's corner, so its
            // third corner is the point X to the right and Y up in the wall's plane. That point is
            // the opening's lower left corner, whatever the wall's tilt.
            const auto base = rectangle(corner, az + faz + Rv(lr::space::kAzimuth), tilt, x, y);
            const auto rect = rectangle(base[2], az + faz + Rv(lr::space::kAzimuth), tilt, wd, h);
            if (!withShades) {
                r[static_cast<std::size_t>(polygonWord)] = addPolygon(rect);
                return r;
            }
            // The polygon stored is the one behind the SETBACK and not rect itself. The shades are
            // added after it, and their index goes two words behind the polygon word, a distance
            // both record kinds must keep.
            const auto own = openingShades(g, rect, wd, h);
            r[static_cast<std::size_t>(polygonWord)] = addPolygon(own.first);
            placeShades(own.second, r, polygonWord + 2);
            return r;
        };
        // Surfaces.
        auto surface = [&](int w, bool underground, std::vector<std::int32_t>& wr, std::vector<Vec3>& corners) {
            namespace ew = lr::extwall;
            // Works on the record passed in, so one routine serves exterior walls, underground
            // walls and the scratch record of an interior wall. It writes geometry words and
            // returns the gross area of one surface, without its multiplier.
            auto WR = [&](int k, float v) { wr[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(bitsOf(v)); };
            // The two record kinds keep the geometry in different words.
            const int wX = underground ? lr::ugwall::kX : ew::kX, wY = underground ? lr::ugwall::kY : ew::kY;
            const int wZ = underground ? lr::ugwall::kZ : ew::kZ;
            // LOCATION 1 is the space's top, 2 its bottom, and 11 upwards a side starting at
            // vertex 1, 2 and so on. Otherwise the surface stands by its own X, Y, Z, AZIMUTH and
            // TILT.
            const int loc = code(w, "LOCATION", 0);
            float az = num(w, "AZIMUTH", 7, 0), tilt = num(w, "TILT", 7, 90), width = num(w, "WIDTH", 15, 0), ht = num(w, "HEIGHT", 15, 0);
            Vec3 o;
            double gross = 0;
            if (loc == 1 || loc == 2) {
                if (outline.size() < 3) error(w, "LOCATION", "TOP or BOTTOM needs the space's shape");
                for (std::size_t k = 0; k < outline.size(); ++k) {
                    // The bottom takes the vertices backwards. The outline is counterclockwise
                    // from above, and a floor is seen from outside when looking up, so the order
                    // has to turn for the corners to be counterclockwise again.
                    Vec3 v = vertex(loc == 1 ? k : outline.size() - 1 - k);
                    if (loc == 1) v.z += height;
                    corners.push_back(v);
                }
                // Tilt 0 faces up and 180 down. With azimuth 180 and tilt 0, placed() gets (1, 0)
                // for its right direction and (0, 1) for its up direction, so the X and Y of a
                // skylight run along the space's own axes from its first vertex.
                tilt = loc == 1 ? 0.0f : 180.0f;
                az = loc == 1 ? 180.0f : 0.0f;
                gross = area;
                // Only a BOX has a width and height to pass on; for a POLYGON the WIDTH and HEIGHT
                // keywords stand. Point 1 of the box outline holds its width and point 2 its
                // depth.
                if (shape == 1) {
                    width = static_cast<float>(outline[1].first);
                    ht = static_cast<float>(outline[2].second);
                }
                o = corners.empty() ? Vec3{} : corners[0];
                // The origin words take the first corner in the space's
                // coordinates, as for the other surfaces: a roof sits at the
                // space's height, a floor at 0.
                if (!outline.empty()) {
                    // For the bottom the first corner is the outline's last vertex, matching the
                    // reversed corner list above.
                    const auto& first = outline[loc == 1 ? 0 : outline.size() - 1];
                    WR(wX, static_cast<float>(first.first));
                    WR(wY, static_cast<float>(first.second));
                    WR(wZ, loc == 1 ? height : 0.0f);
                }
            } else {
                if (loc >= 11) {
                    // LOCATION 11 is vertex 1 and so index 0. The side runs to the next vertex,
                    // and from the last one back to the first.
                    const std::size_t k = static_cast<std::size_t>(loc - 11);
                    if (k >= outline.size()) error(w, "LOCATION", "the space's shape has no vertex " + std::to_string(k + 1));
                    else {
                        const auto& a = outline[k];
                        const auto& b = outline[(k + 1) % outline.size()];
                        const double dx = b.first - a.first, dy = b.second - a.second;
                        // The vertex gives the origin, the direction and,
                        // unless they are given, the width and height; Z
                        // raises a piece of the wall.
                        width = has(w, "WIDTH") ? width : static_cast<float>(std::hypot(dx, dy));
                        ht = has(w, "HEIGHT") ? ht : height;
                        tilt = 90;
                        // The outward normal of a side of a counterclockwise outline. From (0, 0)
                        // to (20, 0) it is atan2(0, -20) = 180 degrees, facing south; the next
                        // side, going north, gives 90, facing east. The side going south gives -90
                        // and is lifted to 270 below.
                        az = static_cast<float>(std::atan2(dy, -dx) * 180 / kPi);
                        if (az < 0) az += 360;
                        const auto [ax, ay] = toBuilding(a.first, a.second, 0, 0, 0);
                        WR(wX, static_cast<float>(ax));
                        WR(wY, static_cast<float>(ay));
                        WR(wZ, num(w, "Z", 15, 0));
                    }
                } else {
                    WR(wX, num(w, "X", 15, 0));
                    WR(wY, num(w, "Y", 15, 0));
                    WR(wZ, num(w, "Z", 15, 0));
                }
                // Both branches above have put the origin in the record, in the space's
                // coordinates. Reading it back gives the placement one common source, turned here
                // by the total azimuth and moved to the space's origin.
                float lx, ly, lz;
                std::memcpy(&lx, &wr[static_cast<std::size_t>(wX)], 4);
                std::memcpy(&ly, &wr[static_cast<std::size_t>(wY)], 4);
                std::memcpy(&lz, &wr[static_cast<std::size_t>(wZ)], 4);
                const auto [bx, by] = toBuilding(lx, ly, ox, oy, sa);
                o = Vec3{bx, by, oz + lz};
                const double totalAz = az + faz + Rv(lr::space::kAzimuth);
                // A POLYGON outline applies to exterior and interior walls placed by their own
                // coordinates. A wall tied to a vertex stays a rectangle, and an underground
                // surface does too.
                const int shapePoly = !underground && loc < 11 ? target(w, "POLYGON") : 0;
                if (shapePoly) {
                    // A surface outlined by a POLYGON in its own plane (a
                    // gable, a sloped roof): each (p, q) lies p to the right
                    // and q up from the origin, seen from outside. Width and
                    // height are the outline's extents.
                    const auto shapeOf = outlineOf(shapePoly);
                    if (shapeOf.size() < 3) error(w, "POLYGON", "a surface POLYGON needs at least three vertices");
                    corners = placed(o, totalAz, tilt, shapeOf);
                    // Area and extents are gathered in one pass. A gable (0, 0), (20, 0), (10, 8)
                    // gives twice = 160, so an area of 80, a width of 20 and a height of 8. For k
                    // = 0 the first point starts the minima and maxima.
                    double twice = 0, p0 = 0, p1 = 0, q0 = 0, q1 = 0;
                    for (std::size_t k = 0; k < shapeOf.size(); ++k) {
                        const auto& a = shapeOf[k];
                        const auto& b = shapeOf[(k + 1) % shapeOf.size()];
                        twice += a.first * b.second - b.first * a.second;
                        p0 = k ? std::min(p0, a.first) : a.first;
                        p1 = k ? std::max(p1, a.first) : a.first;
                        q0 = k ? std::min(q0, a.second) : a.second;
                        q1 = k ? std::max(q1, a.second) : a.second;
                    }
                    gross = std::fabs(twice) / 2;
                    width = static_cast<float>(p1 - p0);
                    ht = static_cast<float>(q1 - q0);
                } else {
                    corners = rectangle(o, totalAz, tilt, width, ht);
                    gross = static_cast<double>(width) * ht;
                }
            }
            // One test for the branches above: it catches a missing WIDTH or HEIGHT as well as a
            // shape or outline that encloses nothing.
            if (gross <= 0) error(w, "WIDTH", "the surface has no area");
            WR(underground ? lr::ugwall::kHeight : ew::kHeight, ht);
            WR(underground ? lr::ugwall::kWidth : ew::kWidth, width);
            WR(ew::kAzimuth, az);
            WR(ew::kTilt, tilt);
            if (!underground) windows::wallOrientation(az + faz + Rv(lr::space::kAzimuth), tilt, wr);
            WR(underground ? lr::ugwall::kArea : ew::kGrossArea, static_cast<float>(gross));
            // The class is 0 for a wall, 1 for a floor and 2 for a roof. Without SURFACE-TYPE the
            // tilt decides: 30 degrees is a roof, 45 a wall and 180 a floor.
            int cls = 0;
            const int st = code(w, "SURFACE-TYPE", 0);
            if (st == 3) cls = 0;
            else if (st == 2) cls = 1;
            else if (st == 1) cls = 2;
            else cls = tilt < 45 ? 2 : tilt > 135 ? 1 : 0;
            // Underground records use other codes, 2 for a floor and 0 for the rest. That is why
            // the room model below tests for 2 there and for 1 on exterior and interior walls.
            if (underground) cls = cls == 1 ? 2 : 0;
            wr[underground ? lr::ugwall::kClass : ew::kClass] = cls;
            return gross;
        };
        const auto walls = m_.Children(s, cWall);
        int sunspaceGaps = 0;
        // First offset and count are taken before the walls are added. The segment must not
        // receive another space's wall until this loop is done.
        rec[lr::space::kWallCount] = static_cast<std::int32_t>(walls.size());
        rec[lr::space::kFirstWall] = static_cast<std::int32_t>(E.size());
        for (int w : walls) {
            namespace ew = lr::extwall;
            wallNumber_[w] = ++wallNo;
            std::vector<std::int32_t> wr(lr::len::kExteriorWall, 0);
            putText(wr, 0, lr::kNameWords, m_.Name(w));
            fillKeywordRows("EXTERIOR-WALL", w, wr);
            std::vector<Vec3> corners;
            const double gross = surface(w, false, wr, corners);
            wr[ew::kPolygon] = addPolygon(corners);
            // The wall has been recorded with its 0 vertices and the error reported. The stand-by
            // corner lets the code below use corners[0] for openings without a test at each place.
            if (corners.empty()) corners.push_back(Vec3{});
            const int c = target(w, "CONSTRUCTION");
            if (c) {
                // Absorptance and roughness belong to the construction but are copied, as the
                // wall's record has words for them. The defaults are those of the CONSTRUCTION
                // table.
                wr[ew::kConstruction] = consIndex_[c];
                wr[ew::kAbsorptance] = static_cast<std::int32_t>(bitsOf(num(c, "ABSORPTANCE", 0, 0.6f)));
                wr[ew::kRoughness] = static_cast<std::int32_t>(num(c, "ROUGHNESS", 0, 3));
            }
            // Windows and doors on the wall plane.
            float az, tilt;
            // Read back from the record, since surface() may have replaced the keyword values by
            // those of a LOCATION.
            std::memcpy(&az, &wr[ew::kAzimuth], 4);
            std::memcpy(&tilt, &wr[ew::kTilt], 4);
            double openings = 0;
            auto opening = [&](int g, const char* command, int length, int areaWord, int polygonWord) {
                return openingOn(g, command, length, areaWord, polygonWord, corners[0], az, tilt, true, openings);
            };
            const auto wins = m_.Children(w, cWin);
            wr[ew::kWindowCount] = static_cast<std::int32_t>(wins.size());
            // The same scheme as for walls: the offset of the first window to come and the number
            // of them. A wall without windows gets count 0 and an offset at which another wall's
            // window may begin.
            wr[ew::kFirstWindow] = static_cast<std::int32_t>(W.size());
            for (int g : wins) {
                windowNumber_[g] = ++winNo;
                auto gr = opening(g, "WINDOW", lr::len::kWindow, lr::window::kArea, lr::window::kPolygon);
                daylight::windowWords(daylightSource(g), gr);
                const int gt = target(g, "GLASS-TYPE");
                gr[lr::window::kGlassType] = gt ? glassIndex_[gt] : 0;
                // The room model sees a window as a surface without layers. Its area includes both
                // multipliers: a 4 by 5 window with MULTIPLIER 2 on a wall with MULTIPLIER 3
                // counts as 120.
                room.push_back(thermal::roomSurface(thermal::LayerStack{}, static_cast<double>(num(g, "HEIGHT", 15, 0)) * num(g, "WIDTH", 15, 0) *
                                                                              num(g, "MULTIPLIER", 0, 1) * num(w, "MULTIPLIER", 0, 1),
                                                    false));
                // The layers being empty, the glass conductance is what describes the way
                // outdoors. The 1.09 matches the default of GLASS-TYPE, also when the window names
                // no glass.
                thermal::facingOutdoors(room.back(), gt ? num(gt, "GLASS-CONDUCT", 6, 1.09f) : 1.09f);
                // The reader relocates a non-zero switched-glass index only (0: none), so the first
                // GLASS-TYPE cannot serve as a switched glass.
                const int sg = target(g, "SWITCH-GLASS");
                // A switched glass equal to the normal one is written as none, because there is
                // nothing to switch to.
                gr[lr::window::kGlassType2] = sg && sg != gt ? glassIndex_[sg] : 0;
                W.insert(W.end(), gr.begin(), gr.end());
            }
            const auto doors = m_.Children(w, cDoor);
            wr[ew::kDoorCount] = static_cast<std::int32_t>(doors.size());
            wr[ew::kFirstDoor] = static_cast<std::int32_t>(Dd.size());
            for (int d : doors) {
                doorNumber_[d] = ++doorNo;
                auto dr = opening(d, "DOOR", lr::len::kDoor, lr::door::kArea, lr::door::kPolygon);
                const int c2 = target(d, "CONSTRUCTION");
                dr[lr::door::kConstruction] = c2 ? consIndex_[c2] : 0;
                const float dh = num(d, "HEIGHT", 15, 0), dw = num(d, "WIDTH", 15, 0);
                // A door of 7 by 3 ft has a crack of 2 x (7 + 3) = 20 ft. The multiplier is left
                // out, as the record holds it separately.
                dr[lr::door::kCrackLength] = static_cast<std::int32_t>(bitsOf(2 * (dh + dw)));
                // A door enters the room model with its own construction; without one there are no
                // layers to hand on, and it is left out of the model while keeping its record.
                if (c2) {
                    room.push_back(thermal::roomSurface(consStack_[c2], static_cast<double>(dh) * dw * num(d, "MULTIPLIER", 0, 1) *
                                                                            num(w, "MULTIPLIER", 0, 1),
                                                        false));
                    thermal::facingOutdoors(room.back(), 0);
                }
                Dd.insert(Dd.end(), dr.begin(), dr.end());
            }
            // Both sides are for one wall: the openings include their own multipliers, the wall's
            // multiplier is in neither. An opening with MULTIPLIER 3 must therefore fit three
            // times.
            if (openings > gross) error(w, "WINDOW", "the windows and doors are larger than the wall");
            if (code(w, "SHADING-SURFACE", 0) == 1) shadingWall(w, corners, wins, doors, az + faz + Rv(lr::space::kAzimuth), tilt,
                                                              code(w, "LOCATION", 0), shape, wr);
            const float wallMult = num(w, "MULTIPLIER", 0, 1);
            // What remains after the openings counts as opaque surface, times the wall's
            // multiplier. This has to come before the gap-wall step, which overwrites the class
            // word that is tested here for a floor.
            if (c) {
                room.push_back(thermal::roomSurface(consStack_[c], (gross - openings) * wallMult, wr[ew::kClass] == 1));
                thermal::facingOutdoors(room.back(), 0);
            }
            // A gap wall: its kind, and its gap height (from the area when not given).
            const int gap = code(w, "GAP-WALL", 0);
            // From here the class word no longer says wall, floor or roof but 3 or 4 for the kind
            // of gap. The flag is 1 when GAP-HEIGHT is missing or 0.
            if (gap == 3 || gap == 4) {
                wr[ew::kClass] = gap;
                wr[ew::kGapFromArea] = num(w, "GAP-HEIGHT", 15, 0) > 0 ? 0 : 1;
            }
            // The counter belongs to the space, so sunspaceGap() sees 1 for the first such wall
            // and reports from the second on.
            if (gap == 4) sunspaceGap(w, ++sunspaceGaps, !wins.empty());
            wr[ew::kNetArea] = static_cast<std::int32_t>(bitsOf(static_cast<float>(gross - openings)));
            E.insert(E.end(), wr.begin(), wr.end());
        }
        const auto ugs = m_.Children(s, cUg);
        // Underground surfaces follow the pattern of the walls but carry no openings, so their
        // whole area enters the room model.
        rec[lr::space::kUgCount] = static_cast<std::int32_t>(ugs.size());
        rec[lr::space::kFirstUg] = static_cast<std::int32_t>(U.size());
        for (int u : ugs) {
            std::vector<std::int32_t> ur(lr::len::kUnderground, 0);
            putText(ur, 0, lr::kNameWords, m_.Name(u));
            fillKeywordRows("UNDERGROUND-WALL", u, ur);
            std::vector<Vec3> corners;
            surface(u, true, ur, corners);
            ur[lr::ugwall::kPolygon] = addPolygon(corners);
            const int c = target(u, "CONSTRUCTION");
            ur[lr::ugwall::kConstruction] = c ? consIndex_[c] : 0;
            float ua;
            std::memcpy(&ua, &ur[lr::ugwall::kArea], 4);
            if (c) {
                // Class 2 marks a floor in an underground record, so a basement slab counts in the
                // floor weight and makes the added standard floor unnecessary.
                room.push_back(thermal::roomSurface(consStack_[c], ua * num(u, "MULTIPLIER", 0, 1), ur[lr::ugwall::kClass] == 2));
                thermal::facingOutdoors(room.back(), 0);
            }
            U.insert(U.end(), ur.begin(), ur.end());
        }
        // Interior walls: the wall and its windows; both spaces list it.
        for (int w : m_.Children(s, cIw)) {
            namespace iw = lr::intwall;
            // The wall is written once, under the space that owns it, and both spaces refer to it
            // by offset through their lists. Its surface joins the room model of the owning space.
            std::vector<std::int32_t> ir(lr::len::kInteriorWall, 0);
            putText(ir, 0, lr::kNameWords, m_.Name(w));
            fillKeywordRows("INTERIOR-WALL", w, ir);
            auto IR = [&](int k, float v) { ir[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(bitsOf(v)); };
            // Its geometry in the exterior-wall words of a scratch record.
            std::vector<std::int32_t> g(lr::len::kExteriorWall, 0);
            auto G = [&](int k) { float v; std::memcpy(&v, &g[static_cast<std::size_t>(k)], 4); return v; };
            std::vector<Vec3> corners;
            // Placed means that there is a rectangle or outline to draw: a LOCATION, or WIDTH and
            // HEIGHT both above 0. A wall known by its AREA alone conducts heat but has no
            // corners.
            const bool placedWall = code(w, "LOCATION", 0) != 0 || (num(w, "WIDTH", 15, 0) > 0 && num(w, "HEIGHT", 15, 0) > 0);
            double gross = 0;
            if (placedWall) gross = surface(w, false, g, corners);
            const float givenArea = num(w, "AREA", 9, 0);
            if (!placedWall && givenArea <= 0)
                error(w, "AREA", "an INTERIOR-WALL needs AREA, WIDTH and HEIGHT, or a LOCATION");
            // A given AREA wins over the drawn one, and the multiplier is already included here:
            // 10 by 8 with MULTIPLIER 2 is stored as 160. Exterior walls differ, as their record
            // keeps area and multiplier apart.
            const double wallArea = (givenArea > 0 ? givenArea : gross) * num(w, "MULTIPLIER", 0, 1);
            // A wall that is not placed still gets a polygon of 0 vertices, so the word names a
            // valid entry and not the first polygon of the segment.
            ir[iw::kPolygon] = addPolygon(corners);
            IR(iw::kX, G(lr::extwall::kX));
            IR(iw::kY, G(lr::extwall::kY));
            IR(iw::kWidth, G(lr::extwall::kWidth));
            IR(iw::kHeight, G(lr::extwall::kHeight));
            IR(iw::kAzimuth, G(lr::extwall::kAzimuth));
            // The scratch record holds 0 for a wall without placement, which would mean a
            // horizontal surface; 90 makes it upright.
            IR(iw::kTilt, placedWall ? G(lr::extwall::kTilt) : 90.0f);
            IR(iw::kArea, static_cast<float>(wallArea));
            const int type = code(w, "INT-WALL-TYPE", 1);
            // The space it belongs to and the one behind it; an ADIABATIC or
            // INTERNAL wall has its own space on both sides when NEXT-TO is
            // not given.
            const int next = target(w, "NEXT-TO");
            if (!next && type <= 2) error(w, "NEXT-TO", "a STANDARD or AIR INTERIOR-WALL needs the SPACE NEXT-TO it");
            if (next == s && type <= 2) error(w, "NEXT-TO", "an INTERIOR-WALL cannot be NEXT-TO its own SPACE");
            const int other = next && spaceNumber_.count(next) ? spaceNumber_[next] : spaceNumber_[s];
            // Offsets are computed from the space's position and not looked up, as this space's
            // record and perhaps the neighbour's are not yet in the segment. The number in other
            // counts from 1, hence the - 1.
            ir[iw::kSpaceA] = static_cast<std::int32_t>(i) * lr::len::kSpace;
            ir[iw::kSpaceB] = (other - 1) * lr::len::kSpace;
            const int c = target(w, "CONSTRUCTION");
            if (!c) error(w, "CONSTRUCTION", "an INTERIOR-WALL needs a CONSTRUCTION");
            else {
                ir[iw::kConstruction] = consIndex_[c];
                // The construction's U counts one room-side film; a wall
                // between two rooms has a second one (U-VALUE is taken as the
                // wall's whole air-to-air value).
                const int ly = target(c, "LAYERS");
                // A U-VALUE construction gets 0, so nothing is added to its air-to-air value; a
                // layered one repeats the film of its LAYERS for the second side.
                IR(iw::kFilm, code(c, "TYPE", 1) == 2 && ly ? num(ly, "INSIDE-FILM-RES", 32, 0.68f) : 0.0f);
                room.push_back(thermal::roomSurface(consStack_[c], wallArea, g[lr::extwall::kClass] == 1));
            }
            const auto wins = m_.Children(w, cWin);
            if (!wins.empty() && !placedWall) error(w, "WIDTH", "an INTERIOR-WALL with windows needs WIDTH and HEIGHT or a LOCATION");
            ir[iw::kWindowCount] = static_cast<std::int32_t>(wins.size());
            ir[iw::kWindow] = static_cast<std::int32_t>(W.size());
            double openings = 0;
            for (int gw : wins) {
                // Without corners there is no plane to put a window on. The break follows an error
                // already reported, either just above or by surface(), so the count written before
                // the loop reaches no stored file.
                if (corners.empty()) break;
                windowNumber_[gw] = ++winNo;
                // No shades are made for a window between two rooms, and the switched-glass and
                // daylighting words are not set as they are for exterior windows.
                auto gr = openingOn(gw, "WINDOW", lr::len::kWindow, lr::window::kArea, lr::window::kPolygon, corners[0],
                                    G(lr::extwall::kAzimuth), G(lr::extwall::kTilt), false, openings);
                const int gt = target(gw, "GLASS-TYPE");
                gr[lr::window::kGlassType] = gt ? glassIndex_[gt] : 0;
                W.insert(W.end(), gr.begin(), gr.end());
            }
            InteriorWallInfo info;
            info.ref = w;
            // Its doors take no loads record (the loads program gives the
            // wall's conduction by its whole area); the air side's sunspace
            // coupling reads their size.
            for (int d : m_.Children(w, cDoor)) {
                const float dh = num(d, "HEIGHT", 15, 0), dw = num(d, "WIDTH", 15, 0);
                // Reference, height and width are those of the first door, whereas the area sums
                // over the doors with their multipliers and the count takes each door once.
                if (info.doors++ == 0) {
                    info.doorRef = d;
                    info.doorHeight = dh;
                    info.doorWidth = dw;
                }
                info.doorArea += dh * dw * num(d, "MULTIPLIER", 0, 1);
            }
            if (openings + info.doorArea > wallArea) error(w, "WINDOW", "the windows and doors are larger than the wall");
            info.lowVent = num(w, "LOW-VENT-AREA", 9, 0);
            info.highVent = num(w, "HIGH-VENT-AREA", 9, 0);
            info.ventHeight = num(w, "VENT-HEIGHT-SEP", 15, 0);
            info.recircFlow = num(w, "RECIRC-FLOW", 25, 0);
            info.recircKw = num(w, "RECIRC-KW/FLOW", 56, 0);
            // A difference: metric input converts without the offset.
            if (has(w, "RECIRC-MIN-DT")) info.recircMinDt = num(w, "RECIRC-MIN-DT", 74, 0);
            info.openingArea = static_cast<float>(openings);
            if (c && code(c, "TYPE", 1) == 2) {
                // The layers run from the outside (the face towards the
                // space NEXT-TO it) to the inside (its own space).
                const thermal::FaceFactors ff = thermal::computeFaceFactors(consStack_[c].layers, lr::cons::kMaxTerms);
                if (ff.failed) error(w, "CONSTRUCTION", "the response factors between the faces of its LAYERS could not be found");
                // With 0 terms the factor lists carry no meaning for a reader, which is also the
                // state of a U-VALUE construction, for which this block does not run. The first
                // layer is the outer face, so its own response is selfOutside and that of the last
                // layer selfInside.
                info.terms = ff.failed ? 0 : ff.terms;
                info.ratio = ff.ratio;
                info.selfInside = ff.last;
                info.selfOutside = ff.first;
                info.cross = ff.cross;
            }
            const auto index = static_cast<std::int32_t>(IW.size());
            // The list runs parallel to the interior-wall records: entry k belongs to record k.
            // Both additions must stay in the same pass, with no way to skip one of them between.
            interiorWallInfo_.push_back(std::move(info));
            intWallsOf[static_cast<int>(i) + 1].push_back(index);
            // A wall with its own space on both sides is listed once; without the test that space
            // would count it twice.
            if (other != static_cast<int>(i) + 1) intWallsOf[other].push_back(index);
            IW.insert(IW.end(), ir.begin(), ir.end());
        }
        float floorWeight = 0;
        // Called after the last surface of the space has been added, since the factors come from
        // the complete list. It also sets floorWeight, which overwrites the word left by the
        // keyword rows.
        const std::vector<std::int32_t> wf = weightingRecord(s, room, floorArea, height, floorWeight);
        WF.insert(WF.end(), wf.begin(), wf.end());
        R(lr::space::kFloorWeight, floorWeight);
        // The neutral level is a fraction of the height: with the default 0.5 a space 10 ft high
        // gets 5.
        R(lr::space::kStackHeight, num(s, "ZNEUTRAL-LEVEL", 0, 0.5f) * height);
        // Lighting heat: to the space, the return air and another space.
        const float toSpace = num(s, "LIGHT-TO-SPACE", 0, 1), toReturn = num(s, "LIGHT-TO-RETURN", 0, 0),
                    toOther = num(s, "LIGHT-TO-OTHER", 0, 0);
        // The margin above 1 lets through fractions such as 0.8, 0.1 and 0.1, whose float sum may
        // lie a hair above 1.
        if (toSpace + toReturn + toOther > 1.0001f)
            error(s, "LIGHT-TO-SPACE", "LIGHT-TO-SPACE, LIGHT-TO-RETURN and LIGHT-TO-OTHER add up to more than 1");
        const int other = target(s, "LIGHT-RECV-SPACE");
        if (toOther > 0 && !other) error(s, "LIGHT-RECV-SPACE", "LIGHT-TO-OTHER names no LIGHT-RECV-SPACE");
        if (other == s) error(s, "LIGHT-RECV-SPACE", "a space cannot pass its lighting heat to itself");
        // A number counted from 1, with 0 for no receiving space, unlike the interior walls above,
        // which store offsets.
        rec[lr::space::kLinkedSpace] = other && spaceNumber_.count(other) ? spaceNumber_[other] : 0;
        S.insert(S.end(), rec.begin(), rec.end());
    }
    // Each space's list of the interior walls touching it (its own and those
    // of its neighbours NEXT-TO it), in the interior-wall-list segment.
    auto& L = seg_[lr::seg::kIntWallLists];
    // The space records are complete by now, so their two list words are patched in place. Spaces
    // missing from the map keep count 0 and list offset 0.
    for (const auto& [number, list] : intWallsOf) {
        const std::size_t sp = static_cast<std::size_t>(number - 1) * lr::len::kSpace;
        S[sp + lr::space::kIntWallCount] = static_cast<std::int32_t>(list.size());
        S[sp + lr::space::kIntWallList] = static_cast<std::int32_t>(L.size());
        L.insert(L.end(), list.begin(), list.end());
    }
    (void)cSpace;
}

// The free-standing shades as shade records of the surface-shade segment,
// after the openings' own: a BUILDING-SHADE in building coordinates (it
// turns with the building's AZIMUTH), a FIXED-SHADE in site coordinates
// (X-REF east, Y-REF north of the building's origin, AZIMUTH from north: it
// stays put when the building turns), a SHADING-SURFACE a horizontal POLYGON
// at X, Y, Z. A BUILDING-SHADE with a POLYGON takes that outline in its
// plane in place of the WIDTH x HEIGHT rectangle.
void Writer::freeShades() {
    // The building's azimuth in radians, from the first BUILD-PARAMETERS, or 0 when there is none.
    // Only the FIXED-SHADEs use it, as the others are given in building coordinates.
    const auto params = components("BUILD-PARAMETERS");
    const double b = params.empty() ? 0.0 : num(params.front(), "AZIMUTH", 7, 0) * kPi / 180;
    // The common end of the three kinds. Fewer than three vertices, as an empty outline gives
    // after an error in the caller, are reported and produce neither polygon nor record. The
    // keyword rows are filled first and addShade() then sets the polygon word.
    auto shade = [&](const char* kind, int ref, const std::vector<Vec3>& polygon) {
        if (polygon.size() < 3) {
            error(ref, "POLYGON", std::string("a ") + kind + " needs at least three vertices");
            return;
        }
        std::vector<std::int32_t> rec(lr::len::kSurfaceShade, 0);
        fillKeywordRows(kind, ref, rec);
        addShade(rec, addPolygon(polygon));
    };
    auto outlineOrRectangle = [&](int ref, const char* kind, bool polygonAllowed) {
        // A POLYGON is considered only where it is allowed, so a FIXED-SHADE has to give WIDTH and
        // HEIGHT. The empty result after the error passes through placed() unharmed and is stopped
        // by the vertex test.
        const int poly = polygonAllowed ? target(ref, "POLYGON") : 0;
        if (poly) return outlineOf(poly);
        const double w = num(ref, "WIDTH", 15, 0), h = num(ref, "HEIGHT", 15, 0);
        if (w <= 0 || h <= 0) {
            error(ref, "WIDTH", std::string("a ") + kind + " needs WIDTH and HEIGHT" + (polygonAllowed ? " or a POLYGON" : ""));
            return std::vector<std::pair<double, double>>{};
        }
        return std::vector<std::pair<double, double>>{{0, 0}, {w, 0}, {w, h}, {0, h}};
    };
    for (int r : components("BUILDING-SHADE")) {
        const Vec3 o{num(r, "X", 15, 0), num(r, "Y", 15, 0), num(r, "Z", 15, 0)};
        shade("BUILDING-SHADE", r, placed(o, num(r, "AZIMUTH", 7, 0), num(r, "TILT", 7, 90), outlineOrRectangle(r, "BUILDING-SHADE", true)));
    }
    for (int r : components("FIXED-SHADE")) {
        // Site (east, north) to building coordinates: the building's y axis
        // points at its azimuth b.
        const double e = num(r, "X-REF", 15, 0), n = num(r, "Y-REF", 15, 0);
        // With b = 90 degrees the building's y axis points east, so a shade 10 ft east of the
        // origin comes out at (0, 10). Its own azimuth is reduced by b below for the same reason,
        // which cancels the turn the engine applies to the building.
        const Vec3 o{e * std::cos(b) - n * std::sin(b), e * std::sin(b) + n * std::cos(b), num(r, "Z-REF", 15, 0)};
        shade("FIXED-SHADE", r,
              placed(o, num(r, "AZIMUTH", 7, 0) - b * 180 / kPi, num(r, "TILT", 7, 90), outlineOrRectangle(r, "FIXED-SHADE", false)));
    }
    for (int r : components("SHADING-SURFACE")) {
        const int poly = target(r, "POLYGON");
        if (!poly) {
            error(r, "POLYGON", "a SHADING-SURFACE names no POLYGON");
            continue;
        }
        const double x = num(r, "X", 15, 0), y = num(r, "Y", 15, 0), z = num(r, "Z", 15, 0);
        std::vector<Vec3> corners;
        // The outline is moved by X and Y but not turned, and z is the same for each corner, so
        // the shade is horizontal.
        for (const auto& [px, py] : outlineOf(poly)) corners.push_back(Vec3{x + px, y + py, z});
        shade("SHADING-SURFACE", r, corners);
    }
}

// Needs the space, wall, window and door numbers of geometry(), and writes its flags straight into
// the header's words. Counters and index are reset first, so that they describe exactly what this
// call appends.
void Writer::reports(std::vector<std::int32_t>& h) {
    rbIndex_.clear();
    loadsReportBlocks_ = loadsHourlyReports_ = 0;
    namespace hd = lr::header;
    for (int r : components("LOADS-REPORT")) {
        for (int e = 0; e < 20; ++e) {
            const int v = code(r, "VERIFICATION", 0, e);
            // 99 asks for all 14 reports, otherwise the code is the report's number. The header
            // words count from 1 and the vector from 0: report 1 is word kReports, which is
            // element kReports - 1, hence the - 2 with v = 1.
            if (v == 99)
                for (int k = 1; k <= 14; ++k) h[static_cast<std::size_t>(hd::kReports + k - 2)] = 1;
            else if (v >= 1 && v <= 14)
                h[static_cast<std::size_t>(hd::kReports + v - 2)] = 1;
            const int s = code(r, "SUMMARY", 0, e);
            // SUMMARY reports begin 15 words behind the first VERIFICATION one. The loop counts
            // straight on, so k = 16 is SUMMARY 1 and k = 27 is SUMMARY 12, the same elements as
            // in the branch for a single code.
            if (s == 99)
                for (int k = 16; k <= 27; ++k) h[static_cast<std::size_t>(hd::kReports + k - 2)] = 1;
            else if (s >= 1 && s <= 12)
                h[static_cast<std::size_t>(hd::kReports + 15 + s - 2)] = 1;
        }
    }
    auto& RB = seg_[lr::seg::kReportBlocks];
    const int cSpace = cmd("SPACE"), cWall = cmd("EXTERIOR-WALL"), cWin = cmd("WINDOW"), cDoor = cmd("DOOR");
    const int cSystem = cmd("SYSTEM"), cZone = cmd("ZONE");
    for (int b : components("REPORT-BLOCK")) {
        std::vector<std::int32_t> rec(lr::len::kReportBlock, 0);
        int codeValue = 0, object = 0;
        bool hvac = false;
        cindrel::Value v;
        // The word must be a valid symbol number before it is used. A VARIABLE-TYPE that is
        // missing or out of range leaves code and object at 0, and the block is still written.
        if (given(b, "VARIABLE-TYPE", 0, v) && v.word > 0 && v.word <= t_.symbolCounts()[0]) {
            const auto& sym = t_.symbol(v.word);
            // The blocks of a SYSTEM, ZONE or meter, BUILDING-HVAC and
            // LOADS-DATA belong to the air-side part of the file.
            hvac = sym.symbolType < 100
                       ? sym.command == cSystem || sym.command == cZone || stdplant::IsMeterCommand(m_, sym.command)
                       : sym.value == 3 || sym.value == 151;
            // The block gets no entry in rbIndex_, and that absence is what tells the hourly
            // reports below that they belong to the air side.
            if (hvac) continue;
            // Symbol types below 100 name a component, whose command gives the code and whose
            // number in this file gives the object. Other symbols are fixed words: 1 becomes
            // GLOBAL, 2 BUILDING-LOADS, and the rest keep their own value with object 0.
            if (sym.symbolType < 100) {
                const int c = sym.command, ref = sym.reference;
                if (c == cSpace) codeValue = lr::repblock::kSpace, object = spaceNumber_[ref];
                else if (c == cWall || m_.MainCommand(c) == cWall) codeValue = lr::repblock::kExteriorWall, object = wallNumber_[ref];
                else if (c == cWin) codeValue = lr::repblock::kWindow, object = windowNumber_[ref];
                else if (c == cDoor) codeValue = lr::repblock::kDoor, object = doorNumber_[ref];
            } else {
                codeValue = sym.value == 1 ? lr::repblock::kGlobal : sym.value == 2 ? lr::repblock::kBuildingLoads : sym.value;
            }
        }
        // A word offset, needed because the blocks differ in length: the fixed part plus one word
        // for each variable in the list.
        rbIndex_[b] = static_cast<int>(RB.size());
        ++loadsReportBlocks_;
        rec[lr::repblock::kCode] = codeValue;
        rec[lr::repblock::kObject] = object;
        const int lk = kwOf(b, "VARIABLE-LIST");
        const int n = lk > 0 ? m_.ListCount(b, lk) : 0;
        rec[lr::repblock::kCount] = n;
        for (int e = 0; e < n; ++e) rec.push_back(static_cast<std::int32_t>(num(b, "VARIABLE-LIST", 0, 0, e)));
        RB.insert(RB.end(), rec.begin(), rec.end());
    }
    auto& HR = seg_[lr::seg::kHourlyReports];
    for (int r : components("HOURLY-REPORT")) {
        // A report with an air-side block is the HVAC program's (the air-side
        // part writes it, or refuses a mix of LOADS and HVAC blocks).
        bool hvac = false;
        // The list ends at the first empty element. One block unknown to rbIndex_ is enough to
        // hand the whole report over, so a loads report consists of loads blocks alone.
        for (int e = 0; e < 32; ++e) {
            const int b = target(r, "REPORT-BLOCK", e);
            if (!b) break;
            if (!rbIndex_.count(b)) hvac = true;
        }
        if (hvac) continue;
        std::vector<std::int32_t> rec(lr::len::kHourlyReport, 0);
        putText(rec, 9, 8, m_.Name(r));
        putText(rec, lr::hrep::kAppend, 2, "");
        rec[lr::hrep::kSchedule] = scheduleOf(r, "REPORT-SCHEDULE");
        int n = 0;
        for (int e = 0; e < 32; ++e) {
            const int b = target(r, "REPORT-BLOCK", e);
            if (!b) break;
            // The block offsets are appended behind the fixed part, and their number goes to the
            // count word after the loop.
            rec.push_back(rbIndex_[b]);
            ++n;
        }
        rec[lr::hrep::kBlockCount] = n;
        // OPTION: REPORT (1) prints on the listing, SAVE (2) writes the
        // binary hourly file; the engine sends each record to one place, so
        // REPORT-AND-SAVE (3) writes the report twice, once for each.
        const int opt = code(r, "OPTION", 1);
        std::vector<std::int32_t> destinations;
        if (opt != 2) destinations.push_back(1);
        if (opt == 2 || opt == 3) destinations.push_back(3);
        for (std::int32_t d : destinations) {
            // The same record is appended once per destination and differs in this word alone.
            // REPORT-AND-SAVE thus adds two records, and the counter grows by 2.
            rec[lr::hrep::kDestination] = d;
            HR.insert(HR.end(), rec.begin(), rec.end());
            ++loadsHourlyReports_;
        }
    }
}

std::vector<std::int32_t> Writer::header() {
    namespace hd = lr::header;
    // The header's length depends on the number of spaces, as the list of spaces stands at its
    // end. The space numbers must therefore exist before the header is made.
    const int nsp = static_cast<int>(spaceNumber_.size());
    std::vector<std::int32_t> h(static_cast<std::size_t>(hd::words(nsp)), 0);
    // The header's words count from 1, the vector from 0. Code here and in build() uses at() with
    // the engine's word numbers, while functionName() and reports() are given elements and
    // subtract for themselves.
    auto at = [&](int w) -> std::int32_t& { return h[static_cast<std::size_t>(w - 1)]; };
    auto R = [&](int w, float v) { at(w) = static_cast<std::int32_t>(bitsOf(v)); };
    std::vector<std::int32_t> dummy;
    // Keyword and constant rows of the header (single components).
    auto one = [&](const char* name) { auto c = components(name); return c.empty() ? 0 : c[0]; };
    for (const WordRow& r : RecordTableOf("HEADER").rows) {
        if (r.source == WS::Derived) continue;
        for (int e = 0; e < r.count; ++e) {
            const int w = r.word + e;
            if (r.source == WS::Constant) {
                at(w) = r.type == WT::Real ? static_cast<std::int32_t>(bitsOf(r.defaultValue)) : static_cast<std::int32_t>(r.defaultValue);
                continue;
            }
            // The values come from the first component of the command. When there is none the
            // reference is 0 and the row's default is written, so a model without SITE-PARAMETERS
            // still gets a complete site.
            const int ref = one(r.command);
            if (r.type == WT::Text) continue;
            if (r.type == WT::FunctionName) {
                if (ref && e % 4 == 0) functionName(ref, r.keyword, r.element + e / 4, h, static_cast<std::size_t>(w - 1));
                continue;
            }
            // The lists of LOADS-REPORT hold codes that select a word, not values for consecutive
            // words, so copying them here would set the wrong flags. reports() does it after this
            // loop.
            if (std::string(r.command) == "LOADS-REPORT") continue;
            const int kw = ref ? kwOf(ref, r.keyword) : 0;
            // The same rule as in fillKeywordRows(): a keyword that holds one value is repeated
            // over the row's words, a longer one moves along its list.
            const int el = kw > 0 && t_.keyword(kw).numValues > r.element + e ? r.element + e : r.element;
            switch (r.type) {
            case WT::Real: R(w, ref ? num(ref, r.keyword, r.unitType, r.defaultValue, el) : r.defaultValue); break;
            case WT::Integer: at(w) = static_cast<std::int32_t>(ref ? num(ref, r.keyword, 0, r.defaultValue, el) : r.defaultValue); break;
            case WT::Symbol: at(w) = ref ? code(ref, r.keyword, static_cast<int>(r.defaultValue), el) : static_cast<int>(r.defaultValue); break;
            default: break;
            }
        }
    }
    reports(h);
    if (const int ti = one("TITLE"))
        for (int k = 0; k < 5; ++k) {
            // A title line has 10 words, which is 40 characters; longer text is cut. A missing
            // line becomes blanks, and a model without TITLE gets 50 blank words below, as zeros
            // would not be characters.
            const std::string kw = "LINE-" + std::to_string(k + 1);
            std::vector<std::int32_t> words(10, 0);
            putText(words, 0, 10, text(ti, kw.c_str()));
            for (int w = 0; w < 10; ++w) at(hd::kTitle + 10 * k + w) = words[static_cast<std::size_t>(w)];
        }
    else {
        std::vector<std::int32_t> words(50, 0);
        putText(words, 0, 50, "");
        for (int w = 0; w < 50; ++w) at(hd::kTitle + w) = words[static_cast<std::size_t>(w)];
    }
    // Run stamp: 28 characters with the year at 7-10, run number, two blank words.
    std::string stamp = opt_.runStamp;
    // A given stamp is taken as it stands; otherwise the current time in UTC is used. The format
    // puts the year at characters 7 to 10, behind the two digits each of month and day with their
    // slashes.
    if (stamp.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        gmtime_r(&now, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
        stamp = buf;
    }
    // Seven words of stamp, padded from its 19 characters to 28, then the run number as an
    // integer, then two blank words.
    std::vector<std::int32_t> st(10, 0);
    putText(st, 0, 7, stamp);
    st[7] = opt_.runNumber;
    putText(st, 8, 2, "");
    for (int w = 0; w < 10; ++w) at(hd::kRunStamp + w) = st[static_cast<std::size_t>(w)];
    // Design days and run periods.
    const auto dds = components("DESIGN-DAY");
    const auto runs = components("RUN-PERIOD-PD");
    // DESW holds two design days: a third is refused, not dropped.
    for (std::size_t k = 2; k < dds.size(); ++k)
        error(dds[k], "", "at most two DESIGN-DAYs can be simulated (this is design day " + std::to_string(k + 1) + ")");
    const int nd = static_cast<int>(dds.size() > 2 ? 2 : dds.size());
    // A design day has no year of its own and takes that of the first run period, or 2001 when
    // there is none.
    const int year = runs.empty() ? 2001 : static_cast<int>(num(runs[0], "BEGIN-YEAR", 0, 2001));
    // At most two design days are counted, so a sum above 15 means that there are run periods, and
    // runs.back() exists.
    if (nd + static_cast<int>(runs.size()) > 15) error(runs.back(), "", "at most 15 run periods");
    int period = 0;
    for (int k = 0; k < nd; ++k) {
        namespace dw = engine::desw;
        const int d = dds[static_cast<std::size_t>(k)];
        const float hi = num(d, "DRYBULB-HIGH", 8, 0), range = num(d, "DRYBULB-RANGE", 74, 0);
        const int base = hd::kDesignDays + dw::kDayWords * k - 1;  // word 1 of the day at base + 1
        // The day's number as HOLIDA takes it: 1 heating (day type 9), 2 cooling (10).
        R(base + dw::kLeading, code(d, "TYPE", 1) == 2 ? 1.0f : 2.0f);
        R(base + dw::kDryBulbHigh, hi);
        R(base + dw::kRange, range);
        R(base + dw::kWetBulb, num(d, "WETBULB-AT-HIGH", 8, kUndef));
        R(base + dw::kHourMin, num(d, "HOUR-OF-MIN", 0, 6));
        R(base + dw::kHourMax, num(d, "HOUR-OF-MAX", 0, 15));
        R(base + dw::kWindSpeed, num(d, "WIND-SPEED", 31, 0));
        R(base + dw::kWindDirection, num(d, "WIND-DIRECTION", 0, 0));
        R(base + dw::kCloud, num(d, "CLOUD-AMOUNT", 0, 0));
        const int mo = static_cast<int>(num(d, "MONTH", 0, 7)), dy = static_cast<int>(num(d, "DAY", 0, 21));
        R(base + dw::kMonth, static_cast<float>(mo));
        R(base + dw::kDay, static_cast<float>(dy));
        R(base + dw::kGroundT, num(d, "GROUND-T", 8, kUndef));
        static constexpr int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The month is checked before it serves as an index. February is allowed 29 days whatever
        // the year is.
        if (mo < 1 || mo > 12 || dy < 1 || dy > kMonthDays[mo - 1]) error(d, "DAY", "the design day's date does not exist");
        if (num(d, "NUMBER-OF-DAYS", 0, 1) != 1) error(d, "NUMBER-OF-DAYS", "a design day is simulated as one day; NUMBER-OF-DAYS must be 1");
        // One period of one day per design day, first in IRUNPD.
        const int w0 = hd::kRunDates + 6 * period++;
        // A period is six words: month, day and year of its begin, then of its end. A design day
        // begins and ends on the same date.
        at(w0) = mo; at(w0 + 1) = dy; at(w0 + 2) = year;
        at(w0 + 3) = mo; at(w0 + 4) = dy; at(w0 + 5) = year;
    }
    for (int r : runs) {
        // The header has room for 15 periods of 6 words. The error for a longer list has been
        // reported, and the break keeps the writes inside those 90 words.
        if (period >= 15) break;
        const int w0 = hd::kRunDates + 6 * period++;
        at(w0) = static_cast<int>(num(r, "BEGIN-MONTH", 0, 1));
        at(w0 + 1) = static_cast<int>(num(r, "BEGIN-DAY", 0, 1));
        at(w0 + 2) = static_cast<int>(num(r, "BEGIN-YEAR", 0, 2001));
        at(w0 + 3) = static_cast<int>(num(r, "END-MONTH", 0, 12));
        at(w0 + 4) = static_cast<int>(num(r, "END-DAY", 0, 31));
        at(w0 + 5) = static_cast<int>(num(r, "END-YEAR", 0, 2001));
        // A date the calendar does not have would never end the period.
        static constexpr int kPeriodMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The begin date lies at w0 and the end date three words further, so one test serves both.
        for (int end = 0; end < 2; ++end) {
            const int mo = at(w0 + 3 * end), dy = at(w0 + 3 * end + 1);
            if (mo < 1 || mo > 12 || dy < 1 || dy > kPeriodMonthDays[mo - 1])
                error(r, end ? "END-DAY" : "BEGIN-DAY", std::string("the run period's ") + (end ? "end" : "begin") + " date does not exist");
        }
    }
    at(hd::kRunPeriods) = period;
    // Parked in the last of the 21 size words, where build() picks it up when it writes the whole
    // size list again.
    at(hd::kSize + 20) = nd;
    // Holidays (both sets alike).
    int mode = 2;
    std::vector<std::pair<int, int>> list;
    int hol = 0;
    // The HOLIDAYS named by BUILD-PARAMETERS come first, then the first HOLIDAYS of the model.
    // Without either the mode stays 2, the official list.
    if (const int bp = one("BUILD-PARAMETERS")) hol = target(bp, "HOLIDAYS");
    if (!hol) hol = one("HOLIDAYS");
    if (hol) {
        const int type = code(hol, "TYPE", 2);
        mode = type == 0 ? engine::holalt::kModeNone : type == 1 ? engine::holalt::kModeUserList : 2;
        const int km = kwOf(hol, "MONTHS");
        const int n = km > 0 ? m_.ListCount(hol, km) : 0;
        // The list is cut at kMaxHolidays, the room the record has. Month and day are read at the
        // same position of their two lists, and the length is that of MONTHS.
        for (int e = 0; e < n && e < engine::holalt::kMaxHolidays; ++e)
            list.push_back({static_cast<int>(num(hol, "MONTHS", 0, 1, e)), static_cast<int>(num(hol, "DAYS", 0, 1, e))});
    }
    for (int set = 1; set <= 2; ++set) {
        // The count is above 0 for a user list only. The helper functions give word numbers from 1
        // within the holiday block, hence the - 1 next to the block's first word.
        at(hd::kHolidays - 1 + engine::holalt::countWord(set)) = mode == engine::holalt::kModeUserList ? static_cast<int>(list.size()) : 0;
        at(hd::kHolidays - 1 + engine::holalt::modeWord(set)) = mode;
        if (mode == engine::holalt::kModeUserList)
            for (std::size_t i = 0; i < list.size(); ++i) {
                at(hd::kHolidays - 1 + engine::holalt::dayWord(set, static_cast<int>(i) + 1)) = list[i].second;
                at(hd::kHolidays - 1 + engine::holalt::monthWord(set, static_cast<int>(i) + 1)) = list[i].first;
            }
    }
    // Two lists of nsp words stand one behind the other. For three spaces they read 1, 2, 3 and
    // then 0, 1, 2.
    for (int k = 0; k < nsp; ++k) {
        at(hd::kSpaceList + k) = k + 1;
        at(hd::kSpaceList + nsp + k) = k;
    }
    (void)dummy;
    return h;
}

// Every exterior wall of a response-factor construction keeps the outside
// surface temperatures of its last N - 1 hours (N the construction's terms):
// word 18 is the start of its N words in the history area, whose size goes
// to the header. Without that room the loads program has no history and
// sees only the first terms X_0 and Y_0 of the series, a fraction of U.
std::int32_t Writer::placeHistories() {
    auto& E = seg_[lr::seg::kExteriorWalls];
    const auto& C = seg_[lr::seg::kConstructions];
    const std::size_t mx = static_cast<std::size_t>(lr::len::kExteriorWall);
    std::int32_t used = 0;
    // Steps through finished wall records, so geometry() must be done, and it changes them, so it
    // must run before build() copies the segments into the result.
    for (std::size_t w = 0; w + mx <= E.size(); w += mx) {
        const std::size_t c = static_cast<std::size_t>(E[w + lr::extwall::kConstruction]);
        // The test keeps an offset that does not leave room for a whole construction from being
        // read, as happens when the model has none. Such a wall counts as having no terms.
        const std::int32_t terms = c + lr::len::kConstruction <= C.size() ? C[c + lr::cons::kTerms] : 0;
        E[w + lr::extwall::kOther] = 0;
        // With fewer than two terms there is no earlier hour to remember. Walls with 5, 0 and 8
        // terms get the starts 0, 0 and 5, and the area has 13 words.
        if (terms < 2) continue;
        E[w + lr::extwall::kOther] = used;
        used += terms;
    }
    return used;
}

StandardFile Writer::build() {
    namespace hd = lr::header;
    // The order of the calls below is fixed: geometry needs the schedule numbers and the
    // construction and glass offsets, free shades follow the openings' own in the segment, and the
    // header needs the numbered objects and appends the report segments. The sizes can be taken
    // only after that.
    for (auto& s : seg_) s.clear();
    schedules();
    constructions();
    geometry();
    freeShades();
    std::vector<std::int32_t> h = header();
    // Counts, pointers and lengths of the laid-out segments.
    std::int64_t start[lr::seg::kCount + 2];
    // Word positions count from 1 over the segments laid end to end, so after the loop next - 1 is
    // the total length.
    std::int64_t next = 1;
    for (int s = 1; s <= lr::seg::kCount; ++s) {
        start[s] = next;
        next += static_cast<std::int64_t>(seg_[s].size());
    }
    auto at = [&](int w) -> std::int32_t& { return h[static_cast<std::size_t>(w - 1)]; };
    // Divides by the record length, which works for kinds whose records are equally long. For the
    // surface shades the result includes the empty leading record when there is one.
    auto count = [&](int s, int len) { return static_cast<std::int32_t>(seg_[s].size() / static_cast<std::size_t>(len)); };
    namespace sg = lr::seg;
    namespace ln = lr::len;
    // The order is that of the engine's size list and must not be changed: the total comes first,
    // then the segments with counts or lengths in words, then the two report counts. The last
    // entry reads back the design days header() left there.
    const std::int32_t sizes[21] = {static_cast<std::int32_t>(next - 1), static_cast<std::int32_t>(seg_[sg::kBuildingShades].size()),
                                    count(sg::kSchedules, ln::kSchedule), count(sg::kWeightingFactors, ln::kWeightingFactors),
                                    static_cast<std::int32_t>(seg_[sg::kWeekBlocks].size()), count(sg::kConstructions, ln::kConstruction),
                                    count(sg::kGlassTypes, ln::kGlassType), static_cast<std::int32_t>(seg_[sg::kPolygons].size()),
                                    count(sg::kSurfaceShades, ln::kSurfaceShade), count(sg::kWindows, ln::kWindow),
                                    count(sg::kDoors, ln::kDoor), count(sg::kExteriorWalls, ln::kExteriorWall),
                                    count(sg::kUnderground, ln::kUnderground), count(sg::kSpaces, ln::kSpace),
                                    static_cast<std::int32_t>(seg_[sg::kIntWallLists].size()), count(sg::kInteriorWalls, ln::kInteriorWall),
                                    count(sg::kFloors, ln::kFloor), count(sg::kWallLinks, ln::kWallLink),
                                    loadsReportBlocks_, loadsHourlyReports_, at(hd::kSize + 20)};
    for (int k = 0; k < 21; ++k) at(hd::kSize + k) = sizes[k];
    // PTRBGN in the file: the clock's kinds (schedules, week blocks) point at
    // the word before their first; the object kinds at their word 0.
    for (int s = sg::kSchedules; s <= sg::kCount; ++s) {
        const bool clock = s == sg::kSchedules || s == sg::kWeekBlocks;
        // A segment starting at word 101 is entered as 100 for schedules and week blocks and as
        // 101 otherwise.
        at(hd::kPtrbgn + s - 2) = static_cast<std::int32_t>(clock ? start[s] - 1 : start[s]);
    }
    const std::int32_t lens[14] = {ln::kWeightingFactors, ln::kLayer, ln::kConstruction, ln::kSurfaceShade, ln::kWindow, ln::kDoor,
                                   ln::kExteriorWall, ln::kUnderground, ln::kSpace, ln::kInteriorWall, ln::kFloor, ln::kReportBlock,
                                   ln::kHourlyReport, ln::kWallLink};
    for (int k = 0; k < 14; ++k) at(hd::kLens + k) = lens[k];
    at(hd::kNshtot) = static_cast<std::int32_t>(seg_[sg::kBuildingShades].size() / ln::kBuildingShade);
    // Besides giving the size for the header this writes the history starts into the wall records,
    // so it stands before the loop that copies the segments.
    at(hd::kNoth) = placeHistories();
    // The records.
    auto& rec = out_.records;
    // Each segment makes two records, its number with its length in words and then the words.
    // Empty ones are written too, so the number of records does not depend on the building.
    for (int s = 1; s <= sg::kCount; ++s) {
        rec.push_back({s, static_cast<std::int32_t>(seg_[s].size())});
        rec.push_back(seg_[s]);
    }
    // A copy goes into the records, and h itself stays usable: the air-side and economics parts
    // below receive pointers to its run stamp and title. No header word may be changed after this
    // point, as the copy would not follow.
    rec.push_back(h);
    for (auto& r : functionBlock()) rec.push_back(std::move(r));
    // Air side: seven blocks, the FUNCTION attachment block, the pointer
    // record, the plant's thirty blocks and integer record, the FUNCTION block.
    out_.hvacFirst = static_cast<int>(rec.size()) + 1;
    std::int32_t airWords = 0;
    {
        // The input lends pointers to the segments, maps and header of this writer. They stay
        // valid during the call, in which only the record and error lists grow.
        AirsideInput air;
        air.model = &m_;
        air.schedules = &seg_[lr::seg::kSchedules];
        air.weekBlocks = &seg_[lr::seg::kWeekBlocks];
        air.scheduleNumber = &scheduleNumber_;
        air.spaceNumber = &spaceNumber_;
        air.spaces = &seg_[lr::seg::kSpaces];
        air.interiorWalls = &seg_[lr::seg::kInteriorWalls];
        air.interiorWallLists = &seg_[lr::seg::kIntWallLists];
        air.constructions = &seg_[lr::seg::kConstructions];
        air.interiorWallInfo = &interiorWallInfo_;
        air.runStamp = &h[static_cast<std::size_t>(hd::kRunStamp - 1)];
        air.title = &h[static_cast<std::size_t>(hd::kTitle - 1)];
        air.meterHourlyReport = opt_.meterHourlyReport;
        airWords = WriteAirsidePart(air, rec, out_.errors);
    }
    {
        // The plant section needs the word count the air side returned, so it comes second. A
        // schedule that has no number is reported to it as 0, without adding an entry to the map.
        stdplant::Context pc{m_, metric_, [this](int s) { return scheduleNumber_.count(s) ? scheduleNumber_.at(s) : 0; },
                             airWords, &out_.errors, &out_.warnings};
        stdplant::appendPlantSection(pc, rec);
    }
    // Still a part of the air side, since the first economics record is numbered after it.
    rec.push_back({0, 0});
    // Economics: its own copy of the schedule table, its records, the parameter record.
    out_.economicsFirst = static_cast<int>(rec.size()) + 1;
    detail::AppendEconomicsPart({m_, seg_[lr::seg::kSchedules], seg_[lr::seg::kWeekBlocks], scheduleNumber_,
                                 &h[static_cast<std::size_t>(hd::kRunStamp - 1)], &h[static_cast<std::size_t>(hd::kTitle - 1)],
                                 out_.errors},
                                rec);
    // The result is a member, so it has to be moved out explicitly. The writer is spent
    // afterwards.
    return std::move(out_);
}

}  // namespace

// Joins what is known, for example "WALL-1: WIDTH: the surface has no area". An error without
// component and keyword is its message alone.
std::string StandardFileError::text() const {
    std::string s;
    if (!component.empty()) s += component + ": ";
    if (!keyword.empty()) s += keyword + ": ";
    return s + message;
}

// Built at the first call and kept until the program ends, so references to a table or its rows
// stay valid.
const std::vector<RecordTable>& RecordTables() {
    static const std::vector<RecordTable> tables = makeTables();
    return tables;
}

// An unknown kind yields an empty table and no error; filling a record from it then does nothing.
// The search compares names one by one, which suits the short list.
const RecordTable& RecordTableOf(const std::string& kind) {
    for (const auto& t : RecordTables())
        if (kind == t.kind) return t;
    static const RecordTable none;
    return none;
}

StandardFile BuildStandardFile(const cindrel::Model& model, const StandardFileOptions& options) {
    Writer w(model, options);
    return w.build();
}

// Frames each record with its length in bytes before and after, as Fortran's sequential
// unformatted files commonly do. The record {0, 0} becomes 8, 0, 0, 8, in all 16 bytes, and an
// empty record becomes two zero lengths.
std::vector<std::uint8_t> RecordBytes(const std::vector<std::vector<std::int32_t>>& records) {
    std::vector<std::uint8_t> b;
    for (const auto& r : records) {
        const std::uint32_t n = static_cast<std::uint32_t>(r.size() * 4);
        put32(b, n);
        for (std::int32_t v : r) put32(b, static_cast<std::uint32_t>(v));
        put32(b, n);
    }
    return b;
}

namespace {

// Writes beside the target and renames at the end, so a failed write leaves an earlier file at
// path as it was. The temporary file is in the same folder, which a rename needs in order not to
// cross file systems.
bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why) {
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename. The flush comes before the check,
        // as buffered data may fail only when it is really written, for example on a full disk.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            why = "cannot write " + tmp + ": " + std::strerror(errno);
            return false;
        }
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) {
            std::remove(tmp.c_str());
            why = "cannot write " + tmp;
            return false;
        }
    }
    // Where rename() does not replace an existing file it fails, and this is reported with the
    // system's reason. The temporary file is removed in that case.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        why = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// The code under which each failure below is entered in the model's error list, whether it comes
// from the data or from the disk.
constexpr int kWriterErrorCode = 700;
// The parts' lengths without FUNCTIONs: where the engine looks for the next part.
constexpr int kLoadsPartRecords = 42;
constexpr int kAirsidePartRecords = 79;

}  // namespace

int WriteStandardFiles(cindrel::Model& model, const std::string& folder, const std::string& runName,
                       const StandardFileOptions& options, std::vector<StandardFileError>* errors) {
    // Returns 0 when both files are written, 1 when the model has errors and nothing is written,
    // and 2 when a file could not be written. The caller's error list is replaced by the build's
    // and a disk failure is added to it; the model's own list receives the errors as well.
    StandardFile f = BuildStandardFile(model, options);
    if (errors) *errors = f.errors;
    if (!f.ok()) {
        for (const auto& e : f.errors) {
            // An error carries names, so the reference is looked up again. Without a component, as
            // for a FUNCTION, the reference, line and column are 0.
            const int ref = e.component.empty() ? 0 : model.NameToReference(e.component);
            const int c = ref ? model.CommandOfReference(ref) : 0;
            const int k = ref && !e.keyword.empty() ? model.KeywordIndex(c, e.keyword, model.ComponentSet(ref)) : 0;
            // The component's statement is the place the error names.
            model.AddError(1, kWriterErrorCode, c, k, 0, ref, "standard file: " + e.text(), "", "",
                           ref ? model.ComponentLine(ref) : 0, ref ? model.ComponentColumn(ref) : 0);
        }
        return 1;
    }
    std::string dir = folder;
    // An empty folder is left empty, which makes the path relative to the current directory.
    // Either kind of slash at the end is accepted.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    const std::string base = dir + runName;
    std::string why;
    if (!writeWhole(base + ".STD", RecordBytes(f.records), why)) {
        if (errors) errors->push_back({"", "", why});
        model.AddError(1, kWriterErrorCode, 0, 0, 0, 0, "standard file: " + why);
        return 2;
    }
    ControlSpec spec;
    spec.steps.push_back({kProgramLoads, f.loadsFirst});
    // FUNCTION blocks make a part longer than its fixed length: the engine
    // then takes the chained programs' first records from these steps.
    if (f.hvacFirst != f.loadsFirst + kLoadsPartRecords || f.economicsFirst != f.hvacFirst + kAirsidePartRecords) {
        spec.steps.push_back({kProgramHvac, f.hvacFirst});
        spec.steps.push_back({kProgramEconomics, f.economicsFirst});
    }
    spec.unitsSystem = model.OutputUnits() ? 1 : 0;
    try {
        WriteControlFile(base + ".CTL", spec);
    } catch (const ControlError& e) {
        // The two files belong together, so a failed control file takes the data file with it and
        // no run can start from half a pair.
        std::remove((base + ".STD").c_str());
        if (errors) errors->push_back({"", "", e.what()});
        model.AddError(1, kWriterErrorCode, 0, 0, 0, 0, std::string("control file: ") + e.what());
        return 2;
    }
    return 0;
}

}  // namespace kelvoparse

namespace {
// Shared by the two C functions below: the setting holds for later writes until it is changed
// again.
bool g_meterHourlyReport = false;
}

// Has to be called before the write it is meant for, as the value is copied into the options at
// that moment.
extern "C" __attribute__((visibility("default"))) void Kelvoparse_SetMeterHourlyReport(int on) {
    g_meterHourlyReport = on != 0;
}

// Returns -1 for a null model and otherwise the 0, 1 or 2 of WriteStandardFiles(). No error list
// is passed, so a C caller finds the messages in the model's own errors. A null folder or run name
// counts as empty, and the pointer must really be a cindrel::Model.
extern "C" __attribute__((visibility("default"))) int Kelvoparse_WriteStandardFiles(void* model, const char* folder,
                                                                                    const char* runName) {
    if (!model) return -1;
    kelvoparse::StandardFileOptions options;
    options.meterHourlyReport = g_meterHourlyReport;
    return kelvoparse::WriteStandardFiles(*static_cast<cindrel::Model*>(model), folder ? folder : "", runName ? runName : "",
                                          options);
}
