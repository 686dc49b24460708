// The economics program's blocks and its initialised data.
#include <array>
#include <string_view>

#include "engine/eco/eco.h"
#include "eco/common.h"

namespace engine {

namespace {
// Indexed by utility type minus one, in the same order as kTypeNames: entry 3 (0.5) belongs to
// type 4, NATURAL-GAS. A change of order must be made in both tables.
constexpr std::array<float, 13> kDefaultPrice = {13.0f, 0.12f, 0.07f, 0.5f,  0.97f, 1.19f, 1.05f,
                                                 30.0f, 1.13f, 0.95f, 0.0f,  0.0f,  0.05f};
constexpr std::array<std::string_view, 13> kTypeNames = {
    "STEAM",      "CHILLED-WATER", "ELECTRICITY", "NATURAL-GAS", "LPG",       "FUEL-OIL",     "DIESEL-OIL",
    "COAL",       "METHANOL",      "OTHER-FUEL",  "HEAT-SALE",   "COOL-SALE", "ELECTRIC-SALE"};
constexpr std::array<std::string_view, 10> kValueTexts = {"HOUR",    "DAY",     "ALL YEAR", "MON-MIN", "YEAR-MIN",
                                                          "MONTHLY", "HIGHEST", "AVERAGE",  "NO",      "YES"};
}  // namespace

// The loop bounds come from eco_blocks while the tables have fixed sizes, so kUtilityTypes may not
// exceed 13 nor kValueTexts 10. Block words count from 1, hence the k + 1.
void EcoState::reset() {
    ptreco.clear();
    runse.clear();
    costs.clear();
    utltys.clear();
    for (int k = 0; k < eco_blocks::kUtilityTypes; ++k) dateco.setR(k + 1, kDefaultPrice[static_cast<std::size_t>(k)]);
    for (int k = 0; k < eco_blocks::kUtilityTypes; ++k)
        names.setTxt(1 + eco_blocks::kTypeNameWords * k, eco_blocks::kTypeNameWords, kTypeNames[static_cast<std::size_t>(k)]);
    // The value texts follow directly behind the last type name in the same block, so their start
    // moves with kUtilityTypes and kTypeNameWords.
    for (int k = 0; k < eco_blocks::kValueTexts; ++k)
        names.setTxt(1 + eco_blocks::kUtilityTypes * eco_blocks::kTypeNameWords + eco_blocks::kValueWords * k,
                     eco_blocks::kValueWords, kValueTexts[static_cast<std::size_t>(k)]);
    dayValues.clear();
    subHourly.clear();
    slots.clear();
    hasData = 0;
}

namespace eco {

// Turns the 1-based number k into a position in the work array; 0 means no such record. With first
// 301 and length 50, record 3 starts at 401. Widening before the multiplication keeps a large
// product from overflowing 32 bits.
std::int64_t recordOf(const RunState& rs, int group, std::int32_t k) {
    if (k < 1 || k > countOf(rs, group)) return 0;
    return static_cast<std::int64_t>(firstOf(rs, group)) + static_cast<std::int64_t>(k - 1) * lengthOf(rs, group);
}

float scheduleValue(const RunState& rs, std::int64_t p) {
    if (p <= 0) return 0.0f;
    // Word p + 1 holds the base of today's hourly values, not a value itself: with base 200, hour
    // 13 is read from word 213.
    const std::int32_t today = rs.aa.i(p + 1);
    // A schedule hour outside 1 to 24 falls back to kHour, which is raised to at least 1 so that
    // the base word is not read as a value.
    std::int32_t h = rs.sim.time.i(time_::kScheduleHour);
    if (h < 1 || h > 24) h = rs.sim.time.i(time_::kHour);
    if (h < 1) h = 1;
    return rs.aa.r(static_cast<std::int64_t>(today) + h);
}

std::string unitLabel(const RunState& rs, std::int32_t code) {
    if (code < 1 || code > unitt::kUnitTypes) return std::string(8, ' ');
    return rs.sim.unitt.txt(unitt::labelWord(metric(rs), code), 2);
}

std::string typeName(const RunState& rs, std::int32_t type) {
    if (type < 1 || type > eco_blocks::kUtilityTypes) return std::string(16, ' ');
    return rs.eco.names.txt(1 + eco_blocks::kTypeNameWords * (type - 1), eco_blocks::kTypeNameWords);
}

// The severity is passed on negated. The indent must not be negative, because the cast would turn
// it into a huge string length.
void message(RunState& rs, int severity, std::initializer_list<std::string> lines, int indent) {
    MSGSIM(rs, -severity);
    for (const auto& l : lines) listing(rs, std::string(static_cast<std::size_t>(indent), ' ') + l);
}

}  // namespace eco
}  // namespace engine
