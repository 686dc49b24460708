// Every format of the system-report layouts in the compiled report library
// prints its values without a report-step error, in an English and a metric
// run: one line record per format with the value count the HVAC program
// writes for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

std::filesystem::path binDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? std::filesystem::path(d) : std::filesystem::current_path();
}

struct Layout {
    int library;
    std::vector<std::pair<int, int>> lines;  // (format, values)
};

const Layout kLayouts[] = {
    {28, {{1, 0}, {2, 9}, {3, 0}, {4, 4}, {5, 4}}},
    {29, {{1, 0}, {2, 13}, {3, 0}, {4, 10}}},
    {30, {{1, 0}, {2, 9}}},
    {31, {{1, 0}, {2, 11}, {3, 0}, {4, 5}, {5, 5}}},
    {35, {{1, 0}, {2, 10}, {3, 0}, {4, 4}, {5, 3}, {6, 7}}},
    {36, {{1, 6}, {2, 14}, {3, 0}, {4, 2}, {5, 1}, {6, 11}}},
    {38, {{2, 12}, {3, 0}, {4, 16}, {5, 0}, {6, 19}, {6, 20}, {7, 0}, {8, 0}, {9, 17}, {10, 0}, {14, 16}, {15, 16}}},
    {44, {{2, 0}, {1, 0}, {3, 15}, {4, 0}, {5, 3}, {6, 3}}},
    {45, {{2, 0}, {1, 0}, {3, 15}, {4, 0}, {5, 3}, {6, 3}, {11, 1}, {12, 1}}},
    {46, {{1, 0}, {2, 13}, {3, 0}, {4, 10}}},
    {47, {{2, 0}, {1, 0}, {3, 15}, {4, 0}, {5, 3}, {6, 3}}},
    {50, {{1, 0}, {2, 17}, {3, 0}, {4, 16}, {5, 0}, {6, 3}, {7, 1}}},
    {51, {{1, 0}, {2, 5}, {3, 0}, {4, 4}}},
    {52, {{1, 0}, {2, 12}, {3, 11}}},
    {54, {{1, 0}, {2, 27}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    {55, {{1, 0}, {2, 28}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    {56, {{1, 0}, {2, 9}, {3, 8}, {4, 2}}},
    {57, {{2, 14}, {3, 0}}},
    {58, {{1, 0}, {2, 7}, {3, 0}, {4, 6}}},
    {62, {{1, 5}, {2, 0}, {3, 41}, {4, 41}}},
    {63, {{1, 5}, {2, 0}, {3, 41}, {4, 41}}},
    {65, {{1, 0}, {2, 21}, {3, 12}}},
    {66, {{1, 0}, {2, 21}, {3, 12}}},
    {72, {{1, 0}, {2, 24}, {3, 36}, {5, 4}}},
};

std::vector<std::string> printed(const Layout& l, int units) {
    RunFixture f;
    Words heading{I(22), I(5), I(6)};
    addText(heading, "REPORT", 9);
    addText(heading, "OBJECT", 8);
    addText(heading, "", 3);
    std::vector<Words> all{runHeader(0, 2), {I(4), I(5), I(4), I(l.library), I(1)}, heading};
    for (const auto& [format, n] : l.lines) {
        Words r{I(4 + n), I(5), I(1), I(format), I(n)};
        for (int k = 0; k < n; ++k) r.push_back(I(0));
        all.push_back(r);
    }
    all.push_back({I(2), I(5), I(7)});
    writeRecords(f.dir / "R.srp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, units);
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.srp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), binDir() / "HDRFIL.BIN");
    EXPECT_EQ(runGuarded(f.rs, [&] { RPTGEN(f.rs); }), 0) << l.library;
    return f.listing();
}

}  // namespace

TEST(BooksPages, EveryFormatOfTheSystemReportsPrints) {
    ASSERT_TRUE(std::filesystem::exists(binDir() / "HDRFIL.BIN"));
    for (const Layout& l : kLayouts) {
        for (int units : {0, 1}) {
            const auto lines = printed(l, units);
            EXPECT_GT(lines.size(), 4u) << l.library;
            for (const std::string& s : lines) {
                EXPECT_EQ(s.find("***"), std::string::npos) << l.library << " units " << units << ": " << s;
                EXPECT_EQ(s.find("does not fit"), std::string::npos) << l.library << ": " << s;
                EXPECT_EQ(s.find("bad format"), std::string::npos) << l.library << ": " << s;
            }
        }
    }
}
