// Conduction through layered constructions, through the whole command: the
// light box of tests/data (light-box-layers.inp) and its twin with each
// construction given by its U (light-box-uvalue.inp), over the constant
// weather year CE100ATM2 (46.1 C every hour) and the Denver TMY3 year. The
// figures are read from the loads summary LS-F (the conduction of the walls,
// the downward-facing floor counting as a wall, and of the roof), LS-L (the
// solar the surfaces absorb) and LV-I.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) { return clitest::slurp(fs::path(CONDUCTION_FIXTURES) / name); }

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    std::size_t at = s.find(from);
    if (at == std::string::npos) throw std::runtime_error("the box lacks " + from);
    for (; at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// No sun on the opaque surfaces (absorptance 0) and no long-wave exchange
// with the sky (outside emissivity 0): the outdoor air alone drives them.
std::string withoutSun(std::string s) {
    s = replaceAll(s, "ABSORPTANCE = 0.6", "ABSORPTANCE = 0");
    return replaceAll(s, "OUTSIDE-EMISS = 0.9", "OUTSIDE-EMISS = 0");
}

// The year's conduction of one LS-F column: the heating-hour row and the
// cooling-hour row of a month (or of the year, "YR").
struct Split {
    double heating = 0, cooling = 0;
    double net() const { return heating + cooling; }
};
struct Conduction {
    std::map<std::string, Split> wall, roof;  // by month label, "YR" the year
};

struct BoxRun {
    clitest::Shell shell;
    std::string listing;
    Conduction lsf;
    double absorbed = 0;  // LS-L, the year's absorbed solar (Btu)
};

// The lines of the page whose report line starts with `title`, to the page's end.
std::vector<std::string> page(const std::string& listing, const std::string& title) {
    std::vector<std::string> out;
    std::istringstream in(listing);
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (on && !line.empty() && line[0] == '\f') break;
        if (line.rfind("REPORT- " + title, 0) == 0) on = true;
        else if (on && line.rfind("REPORT- ", 0) == 0) break;
        if (on) out.push_back(line);
    }
    return out;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

BoxRun simulate(const std::string& text, const std::string& tag, const std::string& weather) {
    const fs::path dir = fs::temp_directory_path() / ("conduction_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "R.inp", std::ios::binary) << text;
    BoxRun r;
    r.shell = clitest::sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + std::string(MAIN_BIN_DIR) + " --no-progress --run-dir " +
                          (dir / "run").string() + " " + (dir / "R.inp").string() + " " + (fs::path(MAIN_EPW_DIR) / weather).string());
    r.listing = clitest::slurp(dir / "run" / "R.SIM");
    std::vector<std::string> heat;
    for (const std::string& line : page(r.listing, "LS-F")) {
        const std::vector<std::string> w = words(line);
        if (w.size() < 3) continue;
        if (w[0] == "HEAT") {
            heat = w;
            continue;
        }
        if (heat.empty() || w[0].size() > 3 || !std::isupper(static_cast<unsigned char>(w[0][0]))) continue;
        r.lsf.wall[w[0]] = {std::stod(heat[1]), std::stod(w[1])};
        r.lsf.roof[w[0]] = {std::stod(heat[2]), std::stod(w[2])};
        heat.clear();
    }
    for (const std::string& line : page(r.listing, "LS-L")) {
        const std::vector<std::string> w = words(line);
        if (w.size() == 4 && w[0] == "YR") r.absorbed = std::stod(w[3]);
    }
    fs::remove_all(dir);
    return r;
}

// Every run of the tests once.
const BoxRun& run(const std::string& key) {
    static std::map<std::string, BoxRun> runs;
    auto it = runs.find(key);
    if (it != runs.end()) return it->second;
    const bool layers = key.find("layers") != std::string::npos;
    std::string text = fixture(layers ? "light-box-layers.inp" : "light-box-uvalue.inp");
    const bool constant = key.find("constant") != std::string::npos;
    if (constant) text = withoutSun(text);
    if (key.find("a01") != std::string::npos) text = replaceAll(text, "ABSORPTANCE = 0.6", "ABSORPTANCE = 0.1");
    return runs[key] = simulate(text, key, constant ? "CE100ATM2.epw" : "725650TYCST.epw");
}

// Areas of the box (ft2) and the layers' U by hand (the fixture's comments).
constexpr double kWallArea = 2 * (26.247 + 19.685) * 8.858, kFloorArea = 26.247 * 19.685;
constexpr double kUWall = 0.092259, kURoof = 0.056569, kUFloor = 0.062928;

TEST(LayeredConduction, ConstantOutdoorTemperatureSettlesToUADeltaT) {
    const BoxRun& l = run("layers-constant");
    const BoxRun& q = run("uvalue-constant");
    ASSERT_EQ(l.shell.rc, 0) << l.shell.out;
    ASSERT_EQ(q.shell.rc, 0) << q.shell.out;
    ASSERT_TRUE(l.lsf.wall.count("YR") && q.lsf.wall.count("YR")) << l.shell.out;
    // 46.1 C outdoors, 20 C inside, every hour of the year: heat flows in
    // only. The U-VALUE twin's conduction is U h / (U + h) A dT hour by hour
    // (the quick wall's steady balance with the hour's outside film h); the
    // layered box, once its walls have settled in their first hours, must
    // carry the same U A dT through its response factors: within 0.5 %
    // (the factors sum to U within 1e-4; single-precision hourly sums and
    // the first day's settling are far below that).
    for (const char* part : {"wall", "roof"}) {
        const Split& ls = std::string(part) == "wall" ? l.lsf.wall.at("YR") : l.lsf.roof.at("YR");
        const Split& qs = std::string(part) == "wall" ? q.lsf.wall.at("YR") : q.lsf.roof.at("YR");
        EXPECT_EQ(ls.heating, 0.0) << part;
        EXPECT_NEAR(ls.net(), qs.net(), 0.005 * qs.net()) << part;
    }
    // Against U A dT by hand (dT = 46.1 C - 20 C = 46.98 F, 8,760 hours):
    // the outside film can only lower the surfaces' U (from outside surface
    // to room air), and a film of at least 1 Btu/h-ft2-F (calm air; the
    // CE100 year blows at 3 to 7 m/s) lowers it by under 2 % (walls, floor)
    // and 6 % (roof, whose film in still air is the smallest).
    const double dT = 46.1 * 1.8 + 32 - 68, hours = 8760;
    const double walls = (kUWall * kWallArea + kUFloor * kFloorArea) * dT * hours;
    const double roof = kURoof * kFloorArea * dT * hours;
    auto filmed = [](double u, double h) { return 1 / (1 / u + 1 / h); };
    const double wallsLow = (filmed(kUWall, 1) * kWallArea + filmed(kUFloor, 1) * kFloorArea) * dT * hours;
    const double roofLow = filmed(kURoof, 1) * kFloorArea * dT * hours;
    EXPECT_LE(l.lsf.wall.at("YR").net(), walls * 1.001);
    EXPECT_GE(l.lsf.wall.at("YR").net(), wallsLow);
    EXPECT_LE(l.lsf.roof.at("YR").net(), roof * 1.001);
    EXPECT_GE(l.lsf.roof.at("YR").net(), roofLow * 0.96);
}

TEST(LayeredConduction, LayeredAgainstUValueOverTheDenverYear) {
    const BoxRun& l = run("layers");
    const BoxRun& q = run("uvalue");
    ASSERT_EQ(l.shell.rc, 0) << l.shell.out;
    ASSERT_EQ(q.shell.rc, 0) << q.shell.out;
    ASSERT_TRUE(l.lsf.wall.count("YR") && q.lsf.wall.count("YR")) << l.shell.out;
    // Held at a constant 20 C, a wall's conduction summed over the year is
    // that of the year's mean driving temperature whatever its mass (what
    // the mass stores it gives back): the light box's layered walls and
    // roof conduct the same net heat as their U-VALUE twins, within 3 %
    // (the outside films and the sky loss of the hour follow slightly
    // different surface temperatures; the light layers store little).
    EXPECT_NEAR(l.lsf.wall.at("YR").net(), q.lsf.wall.at("YR").net(), 0.03 * std::fabs(q.lsf.wall.at("YR").net()));
    EXPECT_NEAR(l.lsf.roof.at("YR").net(), q.lsf.roof.at("YR").net(), 0.03 * std::fabs(q.lsf.roof.at("YR").net()));
    // December's heat loss, almost all of it in heating hours: within 3 %.
    for (auto side : {&Conduction::wall, &Conduction::roof}) {
        const Split& ld = (l.lsf.*side).at("DEC");
        const Split& qd = (q.lsf.*side).at("DEC");
        EXPECT_LT(qd.heating, 0.0);
        EXPECT_NEAR(ld.heating, qd.heating, 0.03 * std::fabs(qd.heating));
    }
}

TEST(LayeredConduction, AbsorptanceReachesTheSurfaceBalance) {
    const BoxRun& l6 = run("layers");
    const BoxRun& l1 = run("layers-a01");
    const BoxRun& q6 = run("uvalue");
    const BoxRun& q1 = run("uvalue-a01");
    for (const BoxRun* r : {&l6, &l1, &q6, &q1}) ASSERT_EQ(r->shell.rc, 0) << r->shell.out;
    // LV-I lists each layered construction with the absorptance given, its
    // roughness (3, the default), its layers and its response-factor terms.
    const std::vector<std::string> lvi = page(l6.listing, "LV-I");
    int listed = 0;
    for (const std::string& line : lvi) {
        const std::vector<std::string> w = words(line);
        if (w.size() != 7 || (w[0] != "Wall" && w[0] != "Roof" && w[0] != "Floor")) continue;
        ++listed;
        EXPECT_EQ(w[2], "3") << line;
        EXPECT_EQ(w[3], "0.60") << line;
        EXPECT_EQ(w[4], w[0] == "Floor" ? "2" : "3") << line;
        EXPECT_EQ(w[5], "DELAYED") << line;
        EXPECT_GE(std::stoi(w[6]), 2) << line;
    }
    EXPECT_EQ(listed, 3);
    for (const std::string& line : page(q6.listing, "LV-I")) {
        const std::vector<std::string> w = words(line);
        if (w.size() == 7 && w[0] == "Wall") EXPECT_EQ(w[4] + " " + w[5] + " " + w[6], "0 QUICK 0") << line;
    }
    // The surfaces absorb the incident solar times the absorptance given:
    // six times as much at 0.6 as at 0.1 (the same sun on the same surfaces).
    ASSERT_GT(l1.absorbed, 0.0);
    EXPECT_NEAR(l6.absorbed / l1.absorbed, 6.0, 6e-4);
    EXPECT_NEAR(l6.absorbed, q6.absorbed, 1e-6 * q6.absorbed);
    // And the absorbed solar enters the outside balance of the layered
    // surfaces as it does the quick ones': the year's net conduction moves
    // by the same amount from 0.1 to 0.6, within 3 %.
    const double dl = l6.lsf.wall.at("YR").net() + l6.lsf.roof.at("YR").net() - l1.lsf.wall.at("YR").net() - l1.lsf.roof.at("YR").net();
    const double dq = q6.lsf.wall.at("YR").net() + q6.lsf.roof.at("YR").net() - q1.lsf.wall.at("YR").net() - q1.lsf.roof.at("YR").net();
    EXPECT_GT(dq, 0.0);
    EXPECT_NEAR(dl, dq, 0.03 * dq);
}

}  // namespace
