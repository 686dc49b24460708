// Interior walls through the writer and the engine in-process: the box's
// north wall becomes a wall to a second space held at another temperature,
// and each hour of the year each space takes U A (T other - T own) through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/lds/blocks.h"
#include "engine/lds/ls_accumulate.h"
#include "engine/lds/records.h"
#include "engine/lds/reports.h"
#include "engine/runstate.h"
#include "loads_box_run.h"

namespace {

using inproc::replaced;
namespace lr = engine::ldsrec;

// The box (72 F) with its north wall (40 x 10 ft) turned into an interior
// wall to "Back" (a second conditioned space held at 50 F), of the given
// construction; LS-E ordered so that the year's interior-surface component
// of each space is summed.
std::string twoSpaces(const std::string& construction, const std::string& definitions = "") {
    std::string t = inproc::boxText();
    if (!definitions.empty()) t = replaced(t, "\"F1\" = FLOOR", definitions + "\"F1\" = FLOOR");
    t = replaced(t, "\"North\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 ..",
                 "\"Party\" = INTERIOR-WALL NEXT-TO = \"Back\" CONSTRUCTION = \"" + construction + "\" LOCATION = SPACE-V3 ..");
    t = replaced(t, "LOADS-REPORT",
                 "\"Back\" = SPACE SHAPE = BOX WIDTH = 40 DEPTH = 20 HEIGHT = 10 Y = 25\n"
                 "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 50 ) ..\n"
                 "\"BackTop\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                 "LOADS-REPORT");
    return replaced(t, "SUMMARY = ( LS-A LS-D )", "SUMMARY = ( LS-A LS-D LS-E )");
}

std::string nameOf(const engine::RunState& rs, std::int64_t rec) {
    std::string s = rs.aa.txt(rec, lr::kNameWords);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct YearOfTwoSpaces {
    std::map<std::string, float> gainWord;       // space word 241 after the set-up, Btu/h
    std::map<std::string, double> yearInterior;  // LS-E component 3 of the year (cooling + heating hours)
    std::int32_t status = -1;
};

YearOfTwoSpaces runYear(const std::string& text) {
    YearOfTwoSpaces out;
    inproc::LoadsBoxRun run("interior_walls", text);
    engine::RunState* rs = run.rs.get();
    std::map<std::int32_t, std::string> names;
    int calls = 0;
    out.status = run.runWith([&](int program, int, int, int, int) -> std::int32_t {
        if (program != engine::program::kLoads || ++calls != 2) return 0;
        for (const std::int32_t sp : rs->lds.lsacc.spaces) {
            names[sp] = nameOf(*rs, sp);
            out.gainWord[names[sp]] = rs->aa.r(sp + lr::space::kInteriorGain);
        }
        return 0;
    });
    const auto& a = rs->lds.lsacc;
    const int c = 2;  // component 3: interior surfaces
    for (std::size_t k = 0; k < a.spaces.size(); ++k) {
        const float* b = a.components.data() + k * engine::lsrep::kComponentBlock;
        out.yearInterior[names[a.spaces[k]]] = static_cast<double>(b[3 + 6 * c]) + b[5 + 6 * c];
    }
    return out;
}

// A U-VALUE construction is the wall's whole air-to-air value: UA = 0.1 x
// 400 = 40 Btu/h F; the box gains 40 x (50 - 72) = -880 Btu/h, the space
// behind +880, every one of the year's 8760 hours.
TEST(InteriorWallsRun, TwoSpacesExchangeUATimesTheirDifferenceEachHour) {
    const YearOfTwoSpaces y = runYear(twoSpaces("Quick"));
    ASSERT_EQ(y.status, 0);
    ASSERT_EQ(y.gainWord.size(), 2u);
    const double q = 0.1 * 40 * 10 * (50.0 - 72.0);
    EXPECT_NEAR(y.gainWord.at("Box"), q, 1e-3);
    EXPECT_NEAR(y.gainWord.at("Back"), -q, 1e-3);
    EXPECT_NEAR(y.yearInterior.at("Box"), 8760 * q, 1e-3 * 8760 * std::abs(q));
    EXPECT_NEAR(y.yearInterior.at("Back"), -8760 * q, 1e-3 * 8760 * std::abs(q));
}

// A LAYERS wall (one material of R 2.32 and the default inside film 0.68):
// its construction's U counts one room-side film, the interior wall a
// second, so U = 1 / (2.32 + 0.68 + 0.68) = 1 / 3.68.
TEST(InteriorWallsRun, ALayeredWallHasAFilmOnEachSide) {
    const std::string defs =
        "\"Board\" = MATERIAL TYPE = RESISTANCE RESISTANCE = 2.32 ..\n"
        "\"PartyLayers\" = LAYERS MATERIAL = ( \"Board\" ) ..\n"
        "\"PartyCons\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"PartyLayers\" ..\n";
    const YearOfTwoSpaces y = runYear(twoSpaces("PartyCons", defs));
    ASSERT_EQ(y.status, 0);
    const double q = 400.0 / 3.68 * (50.0 - 72.0);
    EXPECT_NEAR(y.gainWord.at("Box"), q, 1e-3 * std::abs(q));
    EXPECT_NEAR(y.gainWord.at("Back"), -q, 1e-3 * std::abs(q));
    EXPECT_NEAR(y.yearInterior.at("Box"), 8760 * q, 1e-3 * 8760 * std::abs(q));
}

}  // namespace
