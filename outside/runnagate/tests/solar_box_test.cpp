// The solar through the windows of a box over the Denver year, through the
// whole command: the box of data/solar-box.inp (two south windows of 12 m2
// together, simple glass of shading coefficient 0.876, its floor an exterior
// surface facing down and the last of its surfaces), turned to face each
// compass direction, and its LS-L transmitted solar month by month against
// the independent hourly calculation of data/solar_reference.py (NOAA sun
// position at the middle of the weather hour, isotropic sky, the glass's
// angular transmittance), which reads the EPW file itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_shell.h"
#include "weather/weatherpack.h"

namespace {

namespace fs = std::filesystem;

// Two windows of 9.8425 x 6.5617 ft (3 m x 2 m).
constexpr double kGlassArea = 2.0 * 9.8425 * 6.5617;
constexpr double kShadingCoef = 0.876;

const fs::path kData = fs::path(SOLAR_SOURCE_DIR) / "outside/runnagate/tests/data";
const fs::path kEpw = fs::path(SOLAR_EPW_DIR) / "725650TYCST.epw";
const fs::path kPacked = fs::path(SOLAR_BIN_DIR) / "weather/Denver_CO_TMY3.bin";

struct Months {
    std::vector<double> total;  // 12 months, Btu
    double year = 0.0;
};

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    if (at == std::string::npos) throw std::runtime_error("the box lacks " + from);
    return s.replace(at, from.size(), to);
}

// A folder of its own for each run, removed when the object goes.
struct Scratch {
    fs::path dir;
    explicit Scratch(const std::string& tag) {
        dir = fs::temp_directory_path() / ("solar_box_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

// LS-L's transmitted solar of the box's space: the twelve month lines and
// the year line of the listing's page.
Months lsl(const std::string& listing) {
    Months m;
    std::istringstream in(listing);
    std::string line;
    bool on = false;
    static const char* names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    while (std::getline(in, line)) {
        if (line.rfind("REPORT- LS-L", 0) == 0) on = true;
        if (!on) continue;
        std::istringstream ls(line);
        std::string word;
        double hours = 0.0, transmitted = 0.0;
        if (!(ls >> word >> hours >> transmitted)) continue;
        if (m.total.size() < 12 && word == names[m.total.size()]) m.total.push_back(transmitted);
        else if (word == "YR" && m.total.size() == 12) {
            m.year = transmitted;
            break;
        }
    }
    return m;
}

// With SOLAR_VERBOSE set, the engine's months and year against the reference's.
void show(const char* what, const Months& engine, const Months& want) {
    if (!std::getenv("SOLAR_VERBOSE") || engine.total.size() != 12 || want.total.size() != 12) return;
    std::printf("%s:", what);
    for (int m = 0; m < 12; ++m) std::printf(" %.3f", engine.total[m] / want.total[m]);
    std::printf("  year %.0f / %.0f Btu = %.4f\n", engine.year, want.year, engine.year / want.year);
}

// The box turned by the building azimuth (its windows then face 180 + azimuth
// degrees clockwise from north), run over the weather year given.
Months runBox(double buildingAzimuth, const fs::path& weather, const std::string& tag) {
    Scratch s(tag);
    std::string text = clitest::slurp(kData / "solar-box.inp");
    text = replaced(text, "BUILD-PARAMETERS AZIMUTH = 0 ", "BUILD-PARAMETERS AZIMUTH = " + std::to_string(buildingAzimuth) + " ");
    std::ofstream(s.dir / "R.inp", std::ios::binary) << text;
    const clitest::Shell r = clitest::sh(std::string(SOLAR_CLI) + " --engine-dir " + std::string(SOLAR_BIN_DIR) +
                                         " --no-progress --quiet " + (s.dir / "R.inp").string() + " " + weather.string());
    EXPECT_EQ(r.rc, 0) << r.out;
    const Months m = lsl(clitest::slurp(s.dir / "R.SIM"));
    EXPECT_EQ(m.total.size(), 12u) << tag;
    return m;
}

// The independent calculation for windows facing `facing` degrees.
Months reference(double facing, bool noSky) {
    char args[96];
    std::snprintf(args, sizeof args, " %.4f %.6f %.4f", facing, kGlassArea, kShadingCoef);
    const clitest::Shell r = clitest::sh(std::string(SOLAR_PYTHON) + " " + (kData / "solar_reference.py").string() + " " +
                                         kEpw.string() + args + (noSky ? " --no-sky" : ""));
    EXPECT_EQ(r.rc, 0) << r.out;
    Months m;
    for (const std::string& l : clitest::lines(r.out)) {
        std::istringstream ls(l);
        std::string first;
        double beam = 0, other = 0, total = 0;
        if (!(ls >> first >> beam >> other >> total)) continue;
        if (first == "YEAR") m.year = total;
        else m.total.push_back(total);
    }
    EXPECT_EQ(m.total.size(), 12u);
    return m;
}

// The Denver year with a sky that sends no diffuse: the packed total
// horizontal of every hour set to 0, so the engine's diffuse horizontal
// (total less direct normal x cos Z, not below 0) is 0 and the windows get
// the beam and its reflection from the ground only.
fs::path beamOnlyYear(const fs::path& dir) {
    weather::WeatherYear y = weather::ReadPacked(kPacked.string());
    for (weather::HourValues& h : y.hours) h.solar_total = 0.0;
    const fs::path out = dir / "DENVER-BEAM.bin";
    weather::WritePacked(out.string(), y);
    return out;
}

struct Facing {
    const char* name;
    double buildingAzimuth;  // the windows face 180 + this
};
const Facing kFacings[] = {{"south", 0}, {"west", 90}, {"north", 180}, {"east", 270}};

// Beam and ground reflection only: the window's beam path alone, in every
// direction. Each month within 4 % of the independent figure (plus 1 % of
// the year's monthly mean for the north windows' small months) and the
// year within 1.5 %: the two differ by the packed weather's rounding of the
// direct normal (1 Btu/ft2 h), the sun's position (the engine's against the
// NOAA series, within 0.1 degree) and the hours of sunrise and sunset, where
// the engine and the reference weigh the hour's sun differently.
TEST(SolarBox, TheBeamThroughTheWindowsInEveryDirection) {
    Scratch s("weather");
    const fs::path weather = beamOnlyYear(s.dir);
    for (const Facing& f : kFacings) {
        SCOPED_TRACE(f.name);
        const Months engine = runBox(f.buildingAzimuth, weather, std::string("beam_") + f.name);
        const Months want = reference(std::fmod(180.0 + f.buildingAzimuth, 360.0), true);
        show(f.name, engine, want);
        ASSERT_EQ(engine.total.size(), 12u);
        ASSERT_EQ(want.total.size(), 12u);
        for (int m = 0; m < 12; ++m)
            EXPECT_NEAR(engine.total[m], want.total[m], 0.04 * want.total[m] + 0.01 * want.year / 12.0) << "month " << m + 1;
        EXPECT_NEAR(engine.year, want.year, 0.015 * want.year);
    }
}

// The real Denver year, with its diffuse: the engine's sky is anisotropic
// (a circumsolar part brightens the sky near the sun), so a sunlit south
// window gets more diffuse than the isotropic sky of the reference and a
// north window a little less. The south windows' months lie between the
// reference and 16 % above it (the diffuse is up to a third of a winter
// month's total and the circumsolar part adds up to about half of it), the
// year within 1.00 .. 1.12 of it; the north windows, which see almost no
// beam, within 12 % each month and 6 % over the year.
TEST(SolarBox, TheDenverYearAgainstTheIsotropicSky) {
    {
        SCOPED_TRACE("south");
        const Months engine = runBox(0, kPacked, "year_south");
        const Months want = reference(180.0, false);
        show("south", engine, want);
        ASSERT_EQ(engine.total.size(), 12u);
        ASSERT_EQ(want.total.size(), 12u);
        for (int m = 0; m < 12; ++m) {
            EXPECT_GE(engine.total[m], 1.00 * want.total[m]) << "month " << m + 1;
            EXPECT_LE(engine.total[m], 1.16 * want.total[m]) << "month " << m + 1;
        }
        EXPECT_GE(engine.year, 1.00 * want.year);
        EXPECT_LE(engine.year, 1.12 * want.year);
    }
    {
        SCOPED_TRACE("north");
        const Months engine = runBox(180, kPacked, "year_north");
        const Months want = reference(0.0, false);
        show("north", engine, want);
        ASSERT_EQ(engine.total.size(), 12u);
        ASSERT_EQ(want.total.size(), 12u);
        for (int m = 0; m < 12; ++m) EXPECT_NEAR(engine.total[m], want.total[m], 0.12 * want.total[m]) << "month " << m + 1;
        EXPECT_NEAR(engine.year, want.year, 0.06 * want.year);
    }
}

}  // namespace
