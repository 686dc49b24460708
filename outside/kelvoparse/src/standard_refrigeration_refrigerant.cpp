// REFRIGERANT records (plant kind 20) of the plant section: the saturation
// table the engine's table set-up reads (engine/rfg/refrigerant.h). Row j
// holds one keyword's points at words 23 + 40(j-1) .. 62 + 40(j-1); points
// past the last given and rows 9-12 hold the not-given mark. Words 503-522
// are left 0: the plant reader links the chain (503, 504) and the set-up
// fills the count, directions and bounds (505-522).
#include <cstring>
#include <string>

#include "engine/rfg/refrigerant.h"
#include "model_values.h"
#include "standard_refrigeration.h"

namespace kelvoparse::stdrefg {

namespace {

namespace rr = rfgwords::refrigerant;

std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The rows in table order, with the unit type of their values.
struct Row {
    const char* keyword;
    int units;
};
constexpr Row kRows[rr::kFilledRows] = {
    {"TEMPERATURES", 8},      // F
    {"PRESSURES", 103},       // psia
    {"LIQUID-DENSITY", 12},   // lb/ft3
    {"VAPOR-VOLUME", 102},    // ft3/lb
    {"LIQUID-ENTHALPY", 41},  // Btu/lb
    {"VAPOR-ENTHALPY", 41},   // Btu/lb
    {"LIQUID-CP", 5},         // Btu/lb-F
    {"VAPOR-CP", 5},          // Btu/lb-F
};

// Points looked for past the table's 40, so that a longer row is reported
// rather than cut.
constexpr int kLookPast = 8;

class RefrigerantWriter : public ModelValues {
public:
    explicit RefrigerantWriter(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}

    // Points given for a keyword: the count up to the last given one; a gap
    // before it is reported as a missing point.
    int points(int ref, const char* keyword) const {
        cindrel::Value v;
        int last = 0;
        int firstGap = 0;
        for (int k = 0; k < rr::kPoints + kLookPast; ++k) {
            if (given(ref, keyword, k, v)) last = k + 1;
            else if (firstGap == 0) firstGap = k + 1;
        }
        if (firstGap > 0 && firstGap < last)
            error(ref, keyword, "point " + std::to_string(firstGap) + " of " + std::to_string(last) + " is not given");
        return last;
    }

    void write(int ref, std::int32_t* w) {
        std::string name = m_.Name(ref).substr(0, 32);
        name.resize(32, ' ');
        std::memcpy(w, name.data(), 32);
        for (int j = 1; j <= rr::kRows; ++j)
            for (int k = 1; k <= rr::kPoints; ++k) w[rr::point(j, k)] = bits(rr::kNotGiven);
        const int n = points(ref, kRows[0].keyword);
        if (n == 0) {
            error(ref, kRows[0].keyword,
                  "the refrigerant \"" + m_.Name(ref) + "\" has no TEMPERATURES: its table has no saturation points");
            return;
        }
        bool bad = false;
        std::string absent;
        for (int j = 1; j <= rr::kFilledRows; ++j) {
            const Row& row = kRows[j - 1];
            const int m = j == 1 ? n : points(ref, row.keyword);
            if (m == 0) {
                absent += std::string(absent.empty() ? "" : ", ") + row.keyword;
                continue;
            }
            if (m > rr::kPoints) {
                error(ref, row.keyword,
                      std::to_string(m) + " points given; a refrigerant table holds at most " + std::to_string(rr::kPoints));
                bad = true;
                continue;
            }
            if (m != n) {
                error(ref, row.keyword,
                      std::to_string(m) + " points given where TEMPERATURES has " + std::to_string(n) +
                          "; every row needs one value per temperature");
                bad = true;
                continue;
            }
            for (int k = 1; k <= m; ++k) w[rr::point(j, k)] = bits(num(ref, row.keyword, row.units, rr::kNotGiven, k - 1));
        }
        // A row not given reads as the not-given mark: fine for a table no
        // system uses, wrong values for one that a system runs on.
        if (!bad && !absent.empty() && c_.warnings)
            c_.warnings->push_back("REFRIGERANT \"" + m_.Name(ref) + "\": " + absent +
                                   " not given; a refrigeration system using this table has no values for them");
    }

private:
    stdplant::Context& c_;
};

}  // namespace

void appendRefrigerants(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                        std::map<int, int>& count) {
    RefrigerantWriter wr(ctx);
    for (int ref : wr.components("REFRIGERANT")) {
        auto& b = blocks[rr::kKind];
        b.resize(b.size() + kRefrigerantLength, 0);
        ++count[rr::kKind];
        wr.write(ref, b.data() + b.size() - kRefrigerantLength);
    }
}

}  // namespace kelvoparse::stdrefg
