// The report library's layouts, printed through the report generator from
// fixture records with hand-chosen values; the expected pages are written
// from the layouts' column positions. A second group walks every library
// number the engine writes and prints each of its formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

std::filesystem::path libraryFile() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return (d ? std::filesystem::path(d) : std::filesystem::current_path()) / "HDRFIL.BIN";
}

// A report data record: N, then the words.
Words rec(const Words& w) {
    Words r{I(static_cast<std::int32_t>(w.size()))};
    r.insert(r.end(), w.begin(), w.end());
    return r;
}
// Line k of a report with its values.
Words lineRec(std::int32_t key, std::int32_t k, const Words& values) {
    Words w{I(key), I(1), I(k), I(static_cast<std::int32_t>(values.size()))};
    w.insert(w.end(), values.begin(), values.end());
    return rec(w);
}
Words selectRec(std::int32_t key, std::int32_t report) { return rec({I(key), I(4), I(report), I(1)}); }
Words formatRec(std::int32_t key, std::int32_t f) { return rec({I(key), I(4), I(f), I(0)}); }
Words spacingRec(std::int32_t key, std::int32_t s) { return rec({I(key), I(3), I(s)}); }
Words markRec(std::int32_t key) { return rec({I(key), I(2)}); }
Words endRec(std::int32_t key) { return rec({I(key), I(7)}); }
Words titleRec(std::int32_t key, const std::string& title, const std::string& sub) {
    Words w{I(key), I(6)};
    addText(w, title, 9);
    addText(w, sub, 8);
    addText(w, "", 3);
    return rec(w);
}

// Value builders: text of n words, reals.
Words txt(const std::string& s, int n) {
    Words w;
    addText(w, s, n);
    return w;
}
Words cat(std::initializer_list<Words> parts) {
    Words w;
    for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
}

// A printed line built from texts placed at record columns (column 1 is the
// carriage-control blank).
struct Line {
    std::string s = " ";
    Line& at(std::size_t col, const std::string& t) {
        if (s.size() < col - 1 + t.size()) s.resize(col - 1 + t.size(), ' ');
        s.replace(col - 1, t.size(), t);
        return *this;
    }
    operator std::string() const { return s; }
};

struct Printed {
    int status = 0;
    std::vector<std::string> lines;
};

// Runs the report step over the records with the compiled library.
Printed print(const std::vector<Words>& records, bool metric = false) {
    RunFixture f;
    std::vector<Words> all{runHeader(0, 1)};
    all.insert(all.end(), records.begin(), records.end());
    writeRecords(f.dir / "R.lrp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    if (metric) f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, 1);
    setLabel(f.rs, 6, "W/m2-K", "Btu/h-ft2-F");
    setLabel(f.rs, 9, "m2", "ft2");
    setLabel(f.rs, 10, "m3", "ft3");
    setLabel(f.rs, 29, "W/m2", "W/ft2");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), libraryFile());
    Printed p;
    p.status = runGuarded(f.rs, [&] { RPTGEN(f.rs); });
    if (p.status == 0) p.status = f.rs.status();
    p.lines = f.listing();
    return p;
}

std::vector<std::string> pageOf(const std::string& title, std::initializer_list<std::string> body) {
    auto want = pageHead(title, false);
    want.insert(want.end(), body.begin(), body.end());
    return want;
}

}  // namespace

TEST(ReportLibrary, SummaryOfSpacesByFloorWithBuildingTotals) {
    ASSERT_TRUE(std::filesystem::exists(libraryFile()));
    const std::int32_t k = 2;
    const auto p = print({selectRec(k, 2), lineRec(k, 1, {I(2), I(1), I(1)}), formatRec(k, 2),
                          lineRec(k, 5, txt("FLOOR-1", 8)),
                          lineRec(k, 3, cat({txt("OFFICE-1", 8), {R(2.0f)}, txt("EXT", 1), {R(90.0f), R(1.5f), R(10.0f), R(0.75f)},
                                             txt("AIR-CHANGE", 3), {R(0.5f), R(1000.0f), R(8000.0f)}})),
                          spacingRec(k, 4),
                          lineRec(k, 6, cat({txt("CORE", 8), {R(1.0f)}, txt("INT", 1), {R(0.0f), R(2.25f), R(5.5f), R(1.0f)},
                                             txt("CRACK", 3), {R(500.0f), R(4500.0f)}})),
                          spacingRec(k, 4), lineRec(k, 4, {R(25.5f), R(2500.0f), R(20500.0f)}), endRec(k)});
    EXPECT_EQ(p.status, 0);
    const std::string rule = " " + std::string(120, '-');
    const auto want = pageOf(
        "LV-B Summary of Spaces Occurring in the Project",
        {"", Line().at(2, "NUMBER OF SPACES     2").at(30, "EXTERIOR     1").at(50, "INTERIOR     1"), "",
         Line().at(2, "SPACE").at(35, "  MULT").at(43, "TYPE").at(48, "  AZIM").at(55, " LIGHTS").at(63, " PEOPLE")
             .at(71, "  EQUIP").at(80, "INFILTRATION").at(93, "    ACH").at(101, "      AREA").at(112, "     VOLUME"),
         Line().at(48, " (DEG)").at(55, "W/ft2   ").at(71, "W/ft2   ").at(80, "METHOD").at(101, "ft2     ").at(112, "ft3     "),
         rule, "", Line().at(2, "FLOOR FLOOR-1" + std::string(25, ' ')),
         Line().at(2, pad("OFFICE-1", 32)).at(35, "    2.").at(43, "EXT ").at(48, "   90.").at(55, "   1.50").at(63, "   10.0")
             .at(71, "   0.75").at(80, "AIR-CHANGE  ").at(93, "   0.50").at(101, "     1000.").at(112, "      8000."),
         Line().at(2, pad("CORE", 32)).at(35, "    1.").at(43, "INT ").at(48, "    0.").at(55, "   2.25").at(63, "    5.5")
             .at(71, "   1.00").at(80, "CRACK       ").at(101, "      500.").at(112, "      4500."),
         "", Line().at(2, "BUILDING TOTALS").at(63, "   25.5").at(101, "     2500.").at(112, "     20500.")});
    EXPECT_EQ(p.lines, want);
}
