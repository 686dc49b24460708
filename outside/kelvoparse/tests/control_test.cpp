#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "kelvoparse/control.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir() {
    static int n = 0;
    auto d = fs::temp_directory_path() / ("kelvoparse_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string run(const std::string& cmd, int& rc) {
    std::string out;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = ::pclose(p);
    return out;
}

const kelvoparse::UnitType& unit(int t) { return kelvoparse::UnitTable().at(static_cast<std::size_t>(t - 1)); }

// The unit types the engine uses by number, against the physical definitions
// of the units (1 ft = 0.3048 m, 1 Btu = 1055.05585 J, 1 lb = 0.45359237 kg).
TEST(UnitTable, TypesUsedByNumber) {
    const double btu = 1055.05585262;
    struct Case { int type; double factor; const char* english; const char* metric; };
    const Case cases[] = {
        {8, 5.0 / 9.0, "\xB0" "F", "\xB0" "C"},          // temperature: (F - 32) x 5/9
        {15, 0.3048, "ft", "m"},                         // length
        {60, 5.0 / 9.0, "\xB0" "R", "\xB0" "K"},          // absolute temperature: Rankine to kelvin
        {80, btu / 3.6e6, "Btu", "kWh"},                 // energy; the same factor is kW per Btu/h
        {85, 0.45359237 / 0.3048 * 1.8, "lb/ft-s-\xB0R", "kg/m-s-\xB0K"},
        {108, 1.0, "Centipoise", "mPa-sec"},             // 1 cP = 1 mPa s: the log form adds 0
        {3, btu / 3600.0, "Btu", "Wh"},
        {4, btu / 3600.0, "Btu/h", "W"},
        {25, 0.3048 * 0.3048 * 0.3048 * 60.0, "cfm", "m3/h"},
        {138, 0.3048 * 0.3048 / 3600.0, "ft2/hr", "m2/sec"},
        {139, 1.0, "kWh", "kWh"},                        // the electric meters' energy, kWh in both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(unit(c.type).factor, c.factor, 2e-6 * c.factor);
        EXPECT_EQ(unit(c.type).english, c.english);
        EXPECT_EQ(unit(c.type).metric, c.metric);
    }
    EXPECT_EQ(unit(1).english, "");
    EXPECT_EQ(unit(2).metric, "");
    EXPECT_EQ(unit(140).english, "UNUSED");
    EXPECT_EQ(unit(300).factor, 1.0f);
    EXPECT_EQ(kelvoparse::UnitTable().size(), 300u);
    // The table follows the units-index texts of the model for 1-138.
    EXPECT_EQ(unit(63).english, "(h-ft2-\xB0" "F/Btu)\xB2");
    EXPECT_EQ(unit(116).english, "\xB0" "C");
}

TEST(UnitTable, ParseErrorsNameTheLine) {
    struct Case { const char* text; const char* fragment; };
    const Case cases[] = {
        {"1 | 1 | a\n", "line 1: 4 fields"},
        {"# c\n0 | 1 | a | b\n", "line 2: unit type \"0\""},
        {"301 | 1 | a | b\n", "unit type \"301\""},
        {"5 | x | a | b\n", "factor \"x\""},
        {"5 | -2 | a | b\n", "factor \"-2\""},
        {"5 | 1 | a | b\n5 | 1 | a | b\n", "line 2: unit type 5 given twice"},
        {"5 | 1 | 12345678901234567 | b\n", "longer than 16"},
        {"5 | 1 | \xE2\x82\xAC | b\n", "outside Latin-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            kelvoparse::ParseUnitTable(c.text, "t.txt");
            ADD_FAILURE() << "no error";
        } catch (const kelvoparse::ControlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("t.txt"), std::string::npos) << e.what();
        }
    }
    // A file without a final line end still reads its last line.
    auto t = kelvoparse::ParseUnitTable("7 | 2.5 | a | b", "t.txt");
    EXPECT_EQ(t[6].factor, 2.5f);
}

TEST(ControlFile, IndependentReaderAgrees) {
    auto d = freshDir();
    const std::string path = (d / "R.CTL").string();
    kelvoparse::ControlSpec spec;
    spec.restartCode = 1;
    spec.keepFiles = 1;
    spec.steps = {{1, 1}, {2, 43}, {4, 122}};
    spec.unitsSystem = 1;
    kelvoparse::WriteControlFile(path, spec);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(8 + 2700 * 4 + 8 + 303 * 4));
    int rc = 0;
    const std::string out = run(std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_READER + " " + path + " " +
                                    KELVOPARSE_UNITS_SOURCE, rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "1 1 3\n1 1 1\n2 43 1\n4 122 1\n");
}

TEST(ControlFile, ZeroStepsAndLimits) {
    kelvoparse::ControlSpec spec;
    auto bytes = kelvoparse::ControlFileBytes(spec);
    // Record 2 starts after record 1 (framed); its third word is the step count.
    const std::size_t r2 = 8 + 2700 * 4 + 4;
    ASSERT_GE(bytes.size(), r2 + 12);
    EXPECT_EQ(bytes[r2], 1);       // restart code 1
    EXPECT_EQ(bytes[r2 + 8], 0);   // no steps
    spec.steps.assign(101, {1, 1});
    EXPECT_THROW(kelvoparse::ControlFileBytes(spec), kelvoparse::ControlError);
    std::vector<kelvoparse::UnitType> few(3);
    spec.steps.clear();
    EXPECT_THROW(kelvoparse::ControlFileBytes(spec, few), kelvoparse::ControlError);
    // An unwritable target leaves nothing behind and says so.
    EXPECT_THROW(kelvoparse::WriteControlFile("/nonexistent-folder/R.CTL", spec), kelvoparse::ControlError);
}

}  // namespace
