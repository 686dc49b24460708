// Prints one hour of a component's hourly-report block through the
// hourly-report step over the compiled dictionary (HDRFIL.BIN beside the
// engine) and checks the table's column titles and values. The component
// tests call it with the values their component wrote into its block.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/hourly.h"
#include "engine/messages.h"
#include "fixture.h"

namespace engine::test {

inline std::filesystem::path compiledLibrary() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return (d ? std::filesystem::path(d) : std::filesystem::current_path()) / "HDRFIL.BIN";
}

// One column of the report: the item, the description the dictionary gives
// it, the value of the hour and the decimals of its F12 format (3 unless
// the dictionary gives the variable more).
struct HourlyColumn {
    int item;
    std::string description;
    float value;
    int decimals = 3;
};

// The columns of items 1, 2, ... of a block: titles[k - 1] is item k's
// description ("" for a word the component does not write, which has no
// item), value(k) the word the component wrote there.
template <class Value>
std::vector<HourlyColumn> blockColumns(const std::vector<std::string>& titles, Value value) {
    std::vector<HourlyColumn> c;
    for (int k = 1; k <= static_cast<int>(titles.size()); ++k)
        if (!titles[static_cast<std::size_t>(k - 1)].empty())
            c.push_back({k, titles[static_cast<std::size_t>(k - 1)], value(k)});
    return c;
}

// A table report of one block; at most nine 12-character columns fit a
// page line of 124 characters, so longer lists print as several runs.
inline void expectHourlyTable(int program, int type, const std::vector<HourlyColumn>& columns) {
    for (std::size_t first = 0; first < columns.size(); first += 9) {
        const std::vector<HourlyColumn> cols(columns.begin() + static_cast<std::ptrdiff_t>(first),
                                             columns.begin() + static_cast<std::ptrdiff_t>(std::min(first + 9, columns.size())));
        SCOPED_TRACE("variable type " + std::to_string(type) + " from item " + std::to_string(cols.front().item));
        RunFixture f;
        f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
        f.rs.sim.ctrl.setI(ctrl::kProgram, program::kHourlyReport);
        Words def;
        addText(def, "COMPONENT HOURS", 8);
        def.push_back(I(1));
        for (int k = 0; k < 24; ++k) def.push_back(R(1.0f));
        for (float v : {100.0f, 1.0f, 0.0f, 0.0f}) def.push_back(R(v));
        addText(def, "", 8);
        def.push_back(I(0));
        def.push_back(I(1));
        Words blk;
        addText(blk, "COMP-1", 8);
        blk.push_back(I(type));
        blk.push_back(I(static_cast<std::int32_t>(cols.size())));
        for (const auto& c : cols) blk.push_back(I(c.item));
        Words hour{I(2026), I(7), I(15), I(14), I(static_cast<std::int32_t>(cols.size()))};
        for (const auto& c : cols) hour.push_back(R(c.value));
        const auto hourly = f.dir / "R.lin";
        writeRecords(hourly, {runHeader(1, program), def, blk, hour, Words{I(0), I(0), I(0), I(0), I(0)}});
        openUnformatted(f.rs, f.rs.unitOf(files::kHourly), hourly);
        openUnformatted(f.rs, f.rs.unitOf(files::kHourlyLibrary), compiledLibrary());
        ASSERT_EQ(runGuarded(f.rs, [&] { USERPR(f.rs); }), 0);
        const auto l = f.listing();
        const auto head = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind(" MMDDHH", 0) == 0; });
        ASSERT_TRUE(head != l.end() && l.end() - head > 7);
        // The hour's line: month I3, day I2, hour I2, then the values.
        std::string title1(7, ' '), title2(7, ' '), row = "  71514";
        for (const auto& c : cols) {
            const std::string d = pad(c.description, 16);
            title1 += "   " + d.substr(0, 8) + " ";
            title2 += "   " + d.substr(8, 8) + " ";
            row += fortio::editF(c.value, 12, c.decimals);
        }
        // Each column: 3 blanks, 8 characters, 1 blank; the line ends with
        // the last column's text.
        title1.resize(title1.size() - 1);
        title2.resize(title2.size() - 1);
        EXPECT_EQ(*(head + 2), title1);
        EXPECT_EQ(*(head + 3), title2);
        EXPECT_TRUE(std::find(l.begin(), l.end(), row) != l.end()) << row;
        for (const auto& s : l) EXPECT_EQ(s.find("ERROR-NO MATCH"), std::string::npos) << s;
    }
}

}  // namespace engine::test
