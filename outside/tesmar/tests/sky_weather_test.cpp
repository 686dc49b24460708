// Weather files with computed sky values: the ground model against hand
// values, the generated file against an independent Python reader and model
// (check_sky_weather.py), bad sources, and the generated file through the
// real launcher (examples/box-sum.inp, and the generator's prototype run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "orlimo/orlimo.h"
#include "tesmar/sky_weather.h"
#include "tesmar/tesmar.h"
#include "weather/weatherpack.h"

namespace {

namespace fs = std::filesystem;
const fs::path kBin = SKY_BIN_DIR;
const fs::path kChicago = kBin / "weather/Chicago_IL_TMY3.bin";
const fs::path kChicagoEpw = fs::path(SKY_EPW_DIR) / "USA_IL_Chicago-OHare.Intl.AP.725300_TMY3.epw";

struct Folder {
    fs::path root;
    Folder() {
        static int n = 0;
        root = fs::temp_directory_path() / ("sky_weather_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

int Shell(const std::string& command, std::string* output = nullptr) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Checker(const fs::path& generated, const fs::path& source, double lat, double lon) {
    return std::string(SKY_PYTHON) + " " + SKY_CHECKER + " '" + generated.string() + "' '" + source.string() + "' " +
           std::to_string(lat) + " " + std::to_string(lon);
}

// A year whose daily mean dry-bulb is 50 + 20 cos(2 pi d / 365) F.
std::vector<weather::HourValues> CosineYear() {
    std::vector<weather::HourValues> hours(weather::kHoursPerYear);
    for (int d = 1; d <= 365; ++d)
        for (int h = 0; h < 24; ++h)
            hours[static_cast<std::size_t>((d - 1) * 24 + h)].dry_bulb_f =
                50 + 20 * std::cos(2 * 3.14159265358979323846 * d / 365);
    return hours;
}

TEST(SkyWeather, GroundTemperaturesOfACosineYearByHand) {
    // Mean 50 F, amplitude 20 F; 2 m of soil of 0.05 m2/day: k = sqrt(pi /
    // (365 x 0.05)) = 0.41490 /m, damping e^(-0.82980) = 0.43614, delay 0.82980
    // rad. Block 1 (days 1-16, middle 8.5): phase 2 pi 8.5 / 365 - 0.82980 =
    // -0.68348, cos 0.77538: 50 + 0.43614 x 20 x 0.77538 = 56.763 F = 516.763 R.
    // Block 2 (17-31, 24.0): cos(-0.41666) = 0.91445: 517.976 R.
    // Block 13 (July 1-16, days 182-197, 189.5): cos(2.43229) = -0.75882: 503.381 R.
    const auto g = tesmar::sky::BlockGroundTemperatures(CosineYear());
    EXPECT_NEAR(g[0], 516.763, 0.002);
    EXPECT_NEAR(g[1], 517.976, 0.002);
    EXPECT_NEAR(g[12], 503.381, 0.002);
}

TEST(SkyWeather, ClearnessIsZeroWithoutSunAndOneWithTheModelsOwnSky) {
    std::vector<weather::HourValues> hours(weather::kHoursPerYear);
    auto c = tesmar::sky::BlockClearness(hours, 40, 90, 6);
    for (double x : c) EXPECT_EQ(x, 0.0);
    // Each day's radiation equal to the model's daily sum (put in one hour):
    // a clearness of exactly 1.
    for (int d = 1; d <= 365; ++d)
        hours[static_cast<std::size_t>((d - 1) * 24 + 12)].solar_total = tesmar::sky::ClearSkyDailyGlobal(d, 40, 90, 6);
    c = tesmar::sky::BlockClearness(hours, 40, 90, 6);
    for (double x : c) EXPECT_NEAR(x, 1.0, 1e-12);
    // The polar night of 80 N has no sun in December: clearness 1 there.
    EXPECT_EQ(tesmar::sky::ClearSkyDailyGlobal(355, 80, 0, 0), 0.0);
    EXPECT_EQ(tesmar::sky::BlockClearness(std::vector<weather::HourValues>(weather::kHoursPerYear), 80, 0, 0)[23], 1.0);
}

TEST(SkyWeather, GeneratedFromPackedAndEpwReadBackIndependently) {
    ASSERT_TRUE(fs::exists(kChicago)) << "weather fixture missing: " << kChicago;
    Folder f;
    const fs::path out = f.root / "SkyCalc Wthr 1.wea3";
    const auto g = tesmar::sky::GenerateSkyWeather(kChicago.string(), out.string(), 41.5, 88.25);
    EXPECT_EQ(g.timeZone, 6);
    EXPECT_FALSE(fs::exists(out.string() + ".part"));
    std::string text;
    EXPECT_EQ(Shell(Checker(out, kChicago, 41.5, 88.25), &text), 0) << text;
    // An EPW source: the same hours as the packed conversion of that EPW.
    const fs::path fromEpw = f.root / "from epw.wea3";
    tesmar::sky::GenerateSkyWeather(kChicagoEpw.string(), fromEpw.string(), 41.98, 87.92);
    EXPECT_EQ(Shell(Checker(fromEpw, kChicago, 41.98, 87.92), &text), 0) << text;
    // The launcher takes a ".wea3" file as packed and runs the box on it.
    const fs::path box = f.root / "box.inp";
    fs::copy_file(fs::path(SKY_SOURCE_DIR) / "examples/box-sum.inp", box);
    EXPECT_EQ(Shell(std::string(SKY_LAUNCHER) + " --quiet --no-progress --engine-dir " + kBin.string() + " '" +
                      box.string() + "' '" + out.string() + "'",
                  &text),
              0)
        << text;
}

TEST(SkyWeather, BadSourcesNameTheFileAndLeaveTheTarget) {
    ASSERT_TRUE(fs::exists(kChicago));
    Folder f;
    const fs::path target = f.root / "t.wea3";
    std::ofstream(target) << "kept";
    std::ifstream in(kChicago, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path cut = f.root / "cut.bin";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 10000);
    const fs::path bad = f.root / "bad.epw";
    std::ofstream(bad) << "LOCATION,x\n";
    struct Case {
        fs::path source;
        double lat, lon;
        std::string says;
    } cases[] = {
        {cut, 40, 90, cut.string()},
        {f.root / "missing.bin", 40, 90, "missing.bin"},
        {bad, 40, 90, bad.string()},
        {kChicago, 91, 90, "latitude"},
        {kChicago, 40, -181, "longitude"},
    };
    for (const Case& c : cases) {
        try {
            tesmar::sky::GenerateSkyWeather(c.source.string(), target.string(), c.lat, c.lon);
            ADD_FAILURE() << c.source << " was accepted";
        } catch (const weather::WeatherError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        std::ifstream t(target);
        std::string kept;
        t >> kept;
        EXPECT_EQ(kept, "kept") << c.source;
        EXPECT_FALSE(fs::exists(target.string() + ".part"));
    }
}

// The engine-support call: inputs from the building database, the file, the
// prototype's run through the real launcher, the errors counted and logged.
TEST(SkyWeather, EngineSupportGeneratesAndRunsThePrototype) {
    ASSERT_EQ(ZIV_InitOrlimo((kBin / "Orlimo.bin").string().c_str()), 1) << ZIV_GetLastError();
    const int type = ZIV_GetDBComponentID("MainWiz");
    ASSERT_GT(type, 0);
    ASSERT_NE(ZIV_CreateObject(type, "Generator"), nullptr);
    Folder f;
    const fs::path target = f.root / "gen.wea3";
    const float lat = 41.5f, lon = 88.25f;
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:SWG_Latitude"), 1, &lat, 0, 0);
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:SWG_Longitude"), 1, &lon, 0, 0);
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:SWG_GenWeatherFile"), 3, target.string().c_str(), 0, 0);
    CKelvoBaseClass kelvo;
    std::string missing;
    EXPECT_EQ(kelvo.InitializeWizardZoningStructs(missing), 1) << missing;
    kelvo.SetKelvoPath(kBin.string());
    CKelvoBaseClass::SetLauncherProgram(SKY_LAUNCHER);
    const fs::path proto = f.root / "proto.bin";
    fs::copy_file(fs::path(SKY_SOURCE_DIR) / "examples/box-sum.inp", proto);
    int errors = -1;
    EXPECT_EQ(kelvo.GenerateSkyCalcWeatherFile(proto.string(), kChicago.string(), f.root.string(), "Termova v1", 1, errors), 1)
        << kelvo.GetLastGenerationError();
    EXPECT_EQ(errors, 0);
    std::string text;
    EXPECT_EQ(Shell(Checker(target, kChicago, 41.5, 88.25), &text), 0) << text;
    std::ifstream log(f.root / "SkyCalc Weather Generation.log");
    std::string first;
    std::getline(log, first);
    EXPECT_EQ(first, "Termova v1");
    // A prototype that cannot run is one error, named in the log.
    std::ofstream(proto) << "SPACE-NOT-A-COMMAND\n";
    EXPECT_EQ(kelvo.GenerateSkyCalcWeatherFile(proto.string(), kChicago.string(), f.root.string(), "Termova v1", 0, errors), 0);
    EXPECT_EQ(errors, 1);
    EXPECT_NE(kelvo.GetLastGenerationError().find("did not finish"), std::string::npos) << kelvo.GetLastGenerationError();
    // A missing source: one error naming it; the earlier file stays whole.
    EXPECT_EQ(kelvo.GenerateSkyCalcWeatherFile(proto.string(), (f.root / "none.bin").string(), f.root.string(), "T", 0, errors), 0);
    EXPECT_EQ(errors, 1);
    EXPECT_NE(kelvo.GetLastGenerationError().find("none.bin"), std::string::npos);
    EXPECT_EQ(Shell(Checker(target, kChicago, 41.5, 88.25), &text), 0) << text;
    // No file named: an error before anything is read.
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:SWG_GenWeatherFile"), 3, "", 0, 0);
    EXPECT_EQ(kelvo.GenerateSkyCalcWeatherFile(proto.string(), kChicago.string(), f.root.string(), "T", 0, errors), 0);
    EXPECT_EQ(errors, 1);
    CKelvoBaseClass::SetLauncherProgram("");
}

}  // namespace
