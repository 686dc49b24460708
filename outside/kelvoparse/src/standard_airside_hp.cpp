// Derived words of the packaged units and heat pumps (see standard_airside_hp.h).
#include "standard_airside_hp.h"

#include <cstring>

#include "engine/sys/records.h"
#include "record_words.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

// The unit words the unit models read, by the keyword that gives them.
struct Copy {
    const char* keyword;
    int unitWord;
};
constexpr Copy kCopies[] = {
    {"MAX-SUPPLY-T", 43},      {"MIN-SUPPLY-T", 49},       {"COOLING-CAPACITY", 195}, {"COOL-CAP-FT", 196},
    {"COOLING-EIR", 197},      {"COOL-EIR-FT", 198},       {"COOL-EIR-FPLR", 199},    {"COOL-SH-CAP", 200},
    {"COOL-SH-FT", 201},       {"COIL-BF", 202},           {"COIL-BF-FFLOW", 203},    {"COIL-BF-FT", 204},
    {"CRANKCASE-HEAT", 209},   {"HEATING-CAPACITY", 214},  {"HEAT-CAP-FT", 215},      {"HEATING-EIR", 216},
    {"HEAT-EIR-FT", 217},      {"HEAT-EIR-FPLR", 218},     {"HP-LOW-T-LIMIT", 221},   {"HP-SUPP-T-LIMIT", 222},
    {"DEFROST-TYPE", 223},     {"HP-DEFROST-T", 226},      {"DIRECT-EFF", 267},       {"COOL-CLOSS-FPLR", 291},
    {"HP-DEFROST-FT", 292},    {"HEAT-CLOSS-MIN", 302},    {"COOL-CLOSS-MIN", 303},
};

constexpr int kHeatSource = 21;
constexpr int kSuppSource = 220;
constexpr int kEvapCooler = 261;
constexpr int kDesignFlow = 74;
constexpr int kEvapFlow = 918;

using words::real;
using words::bits;
bool heatPump(int code) { return code == 4 || code == 9; }

}  // namespace

std::vector<std::pair<int, int>> HeatPumpWordCopies() {
    std::vector<std::pair<int, int>> v;
    for (const Copy& c : kCopies) v.emplace_back(ar::wordOf(ar::kSystemKeywords, c.keyword), c.unitWord);
    return v;
}

void FillHeatPumpWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    const auto copies = HeatPumpWordCopies();
    const int suppWord = ar::wordOf(ar::kSystemKeywords, "HP-SUPP-SOURCE");
    const int evapTypeWord = ar::wordOf(ar::kSystemKeywords, "EVAP-CL-TYPE");
    const int evapAirWord = ar::wordOf(ar::kSystemKeywords, "EVAP-CL-AIR");
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        for (const auto& [from, to] : copies) rec[to] = rec[from];
        // A heat pump's supplemental heat source (word 220; the baseboards'
        // source is word 24).
        if (heatPump(rec[kHeatSource])) rec[kSuppSource] = rec[suppWord];
        // The evaporative cooler: present, and its air flow (a fraction of the
        // supply flow; none until the supply flow is known).
        rec[kEvapCooler] = rec[evapTypeWord] > 0 ? 1 : 0;
        rec[kEvapFlow] = bits(real(rec[evapAirWord]) * real(rec[kDesignFlow]));
    }
}

}  // namespace kelvoparse
