// A box under constant weather and constant gains: the test writes a
// weather year of constant values with the project's weather tools and runs
// a space without exterior surfaces whose people, lights and equipment are on
// every hour, so that every hour's load is the same and the summary pages
// follow by hand (hours x the constant load, peak = the constant, the times
// of the first and last hours).
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "inprocess_run.h"
#include "lrp_records.h"
#include "weather/weatherpack.h"
#include "yieldset/yieldset.h"

namespace {

// Constant weather: 50 F dry-bulb, 45 F wet-bulb, overcast, still, no sun.
std::string constantWeather(const std::filesystem::path& dir) {
    weather::WeatherYear y = weather::ReadPacked(inproc::chicagoWeather());
    y.site.station = "CONSTANT";
    for (double& g : y.site.ground_temp_r) g = 509.67;
    for (weather::HourValues& h : y.hours) {
        h.dry_bulb_f = 50;
        h.wet_bulb_f = 45;
        h.pressure_inhg = 29.2;
        h.cloud_amount = 10;
        h.snow = h.rain = 0;
        h.wind_dir_code = 0;
        h.humidity_ratio = 0.0054;
        h.density = 0.078;
        h.enthalpy = 17.5;
        h.solar_total = 0;
        h.solar_direct = 0;
        h.cloud_type = 0;
        h.wind_knots = 0;
    }
    const std::string path = (dir / "CONSTANT.bin").string();
    weather::WritePacked(path, y);
    return path;
}

// The box: 40 x 25 ft (1,000 ft2), no exterior surfaces, held at 72 F; 10
// people of 250 Btu/h sensible and 200 latent, 1.5 W/ft2 of lights and
// 0.75 W/ft2 of equipment, all on every hour. The metric twin gives the
// same values in SI input units.
std::string constantBox(bool metric) {
    const std::string size = metric ? "WIDTH = 12.192 DEPTH = 7.62 HEIGHT = 3.048" : "WIDTH = 40 DEPTH = 25 HEIGHT = 10";
    const std::string temp = metric ? "22.222222" : "72";
    const std::string people = metric ? "PEOPLE-HEAT-GAIN = 131.88198 PEOPLE-HG-SENS = 73.267768 PEOPLE-HG-LAT = 58.614214"
                                      : "PEOPLE-HEAT-GAIN = 450 PEOPLE-HG-SENS = 250 PEOPLE-HG-LAT = 200";
    const std::string lights = metric ? "16.145865" : "1.5";
    const std::string equip = metric ? "8.0729325" : "0.75";
    return std::string("INPUT Vetra INPUT-UNITS ") + (metric ? "METRIC OUTPUT-UNITS METRIC" : "ENGLISH") + " ..\n" +
           "TITLE LINE-1 = *CONSTANT BOX* ..\n"
           "\"Site\" = SITE-PARAMETERS LATITUDE = 41.98 LONGITUDE = 87.9 TIME-ZONE = 6 ALTITUDE = " +
           (metric ? "205.13" : "673") + " ..\n" +
           "\"Bldg\" = BUILD-PARAMETERS AZIMUTH = 0 ..\n"
           "\"Year\" = RUN-PERIOD-PD BEGIN-MONTH = 1 BEGIN-DAY = 1 BEGIN-YEAR = 2001\n"
           "   END-MONTH = 12 END-DAY = 31 END-YEAR = 2001 ..\n"
           "\"OnDay\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ) ..\n"
           "\"OnWeek\" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( \"OnDay\" \"OnDay\" \"OnDay\" \"OnDay\"\n"
           "   \"OnDay\" \"OnDay\" \"OnDay\" \"OnDay\" \"OnDay\" \"OnDay\" ) ..\n"
           "\"On\" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"OnWeek\" ) ..\n"
           "\"F1\" = FLOOR X = 0 Y = 0 Z = 0 AZIMUTH = 0 FLOOR-HEIGHT = " + (metric ? "3.6576" : "12") + " ..\n" +
           "\"Core\" = SPACE SHAPE = BOX " + size + "\n" +
           "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( " + temp + " )\n" +
           "   NUMBER-OF-PEOPLE = 10 PEOPLE-SCHEDULE = \"On\" " + people + "\n" +
           "   LIGHTING-W/AREA = ( " + lights + " ) LIGHTING-SCHEDUL = ( \"On\" )\n" +
           "   EQUIPMENT-W/AREA = ( " + equip + " ) EQUIP-SCHEDULE = ( \"On\" ) ..\n" +
           "LOADS-REPORT VERIFICATION = ( LV-A LV-B LV-C LV-D LV-E LV-F LV-G LV-H LV-I LV-J LV-N )\n"
           "   SUMMARY = ( LS-A LS-B LS-C LS-D LS-E LS-F LS-K LS-L ) ..\n"
           "END ..\nSTOP ..\n";
}

// The lines of the page whose report line names `title`, from that line to
// the page's end, trailing blanks and carriage returns removed.
std::vector<std::string> page(const std::string& listing, const std::string& title) {
    std::vector<std::string> out;
    std::istringstream in(listing);
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (on && !line.empty() && line[0] == '\f') break;
        if (line.rfind("REPORT- " + title, 0) == 0) on = true;
        if (on) out.push_back(line);
    }
    return out;
}

std::string pad(std::string s, std::size_t n) {
    s.resize(std::max(n, s.size()), ' ');
    return s;
}

// The hour's load, by hand: lights 1.5 kW and equipment 0.75 kW at
// 3,412.14 Btu/kWh (the run's unit factor), people 10 x 250 Btu/h:
// 5,118.21 + 2,559.105 + 2,500 = 10,177.315 Btu/h, 10.177 kBtu/h every hour
// (2.983 kW). Months of 744, 672 and 720 hours: 7.572, 6.839 and 7.328
// MBtu; the year's 8,760 hours 89.153 MBtu. Electricity 2.25 kW: 1,674,
// 1,512 and 1,620 kWh a month, 19,710 kWh a year.
void expectPages(const std::string& listing, bool metric) {
    const std::string load = metric ? "    2.983" : "   10.177";
    const std::string db = metric ? "  10." : "  50.", wb = metric ? "   7." : "  45.";
    const std::string noPeakDb = metric ? " -18." : "   0.";
    // LS-A: the space's peak is tied every hour and takes the last one (31
    // December, hour 24 = 12 midnight); the building's keeps the first (1
    // January, 1 AM). No heating peak: 0 and a blank time.
    const std::string blankTime(24, ' ');
    const std::string units = metric ? "kW" : "kBtu/h";
    const std::vector<std::string> a = {
        pad("REPORT- LS-A Space Peak Loads Summary", 92) + "WEATHER FILE- CONSTANT",
        std::string(129, '-'),
        "",
        "                                 MULTIPLIER  COOLING        TIME    DRY- WET-  HEATING        TIME    DRY- WET-",
        "SPACE NAME                       SPACE FLOOR   LOAD          OF PEAK  BULB BULB   LOAD          OF PEAK  BULB BULB",
        pad(pad(std::string(41, ' ') + units, 41 + 16 + 18) + units, 0),
        std::string(124, '-'),
        pad("Core", 32) + "  1.  1." + load + "     DEC 31 12 MDNT      " + (metric ? " 10.  7." : " 50. 45.") +
            "    0.000 " + blankTime + (metric ? "-18.-18." : "  0.  0."),
        std::string(40, ' ') + "---------" + std::string(42, ' ') + "---------",
        "SUM " + std::string(36, ' ') + load + std::string(33, ' ') + "    0.000",
        "",
        "BUILDING PEAK" + std::string(27, ' ') + load + "     JAN  1  1 AM        " + (metric ? " 10.  7." : " 50. 45.") +
            "    0.000 " + blankTime + (metric ? "-18.-18." : "  0.  0."),
    };
    auto trimmed = [](std::vector<std::string> v) {
        for (auto& l : v)
            while (!l.empty() && l.back() == ' ') l.pop_back();
        return v;
    };
    EXPECT_EQ(page(listing, "LS-A Space Peak Loads Summary"), trimmed(a));
    // LS-D: every month's cooling peak is its first hour (ties keep the
    // earlier), no heating.
    const char* names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const char* energy[3] = {"    6.839", "    7.328", "    7.572"};
    const char* kwh[3] = {"     1512.", "     1620.", "     1674."};
    std::vector<std::string> d = {
        pad("REPORT- LS-D Building Monthly Loads Summary", 92) + "WEATHER FILE- CONSTANT",
        std::string(129, '-'),
        "",
        "     COOLING  TIME  DRY- WET-  MAXIMUM   HEATING  TIME  DRY- WET-  MAXIMUM  ELEC-      MAXIMUM",
        "     ENERGY   OF    BULB BULB  COOLING   ENERGY   OF    BULB BULB  HEATING  TRICAL     ELEC",
        "MONTH (MBTU) DY HR  TEMP TEMP  LOAD(KBTU/HR)(MBTU) DY HR TEMP TEMP  LOAD(KBTU/HR) ENERGY(KWH) LOAD(KW)",
        "----- -------- ----- ---------- -------- -------- ----- ---------- -------- ---------- --------",
    };
    for (int m = 0; m < 12; ++m) {
        const int k = days[m] == 28 ? 0 : days[m] == 30 ? 1 : 2;
        d.push_back(std::string(names[m]) + " " + energy[k] + "  1  1" + db + wb + "   10.177" + "    0.000  0  0" +
                    noPeakDb + noPeakDb + "    0.000" + kwh[k] + "     2.25");
    }
    d.push_back(std::string(5, ' ') + "--------" + std::string(25, ' ') + "--------" + std::string(25, ' ') + "----------");
    d.push_back("TOT    89.153" + std::string(25, ' ') + "    0.000" + std::string(25, ' ') + "    19710.");
    d.push_back("MAX " + std::string(25, ' ') + "   10.177" + std::string(25, ' ') + "    0.000" + std::string(10, ' ') + "     2.25");
    // The month sums are single-precision hourly adds: 744 adds of
    // 10,177.3 to a sum near 7.6 million round up by about 7 ppm (7.571977
    // for 7.571922 MBtu), which the year's 89.153 may show as 89.154.
    auto got = page(listing, "LS-D Building Monthly Loads Summary");
    const std::size_t tot = d.size() - 2;
    ASSERT_GT(got.size(), tot);
    ASSERT_EQ(got[tot].substr(0, 4), "TOT ");
    EXPECT_NEAR(std::stod(got[tot].substr(4, 9)), 89.153, 0.0011) << got[tot];
    got[tot].replace(4, 9, "   89.153");
    EXPECT_EQ(got, trimmed(d));
}

// A printed line built as a Fortran format places its fields: at(t, text)
// puts text from tab position t (T2 is the first printed column; a field
// written over earlier text replaces it).
struct Cols {
    std::string s;
    Cols& at(int t, const std::string& text) {
        const std::size_t c = static_cast<std::size_t>(t - 2);
        if (s.size() < c + text.size()) s.resize(c + text.size(), ' ');
        s.replace(c, text.size(), text);
        return *this;
    }
    operator std::string() const {
        std::string t = s;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
};

// Fortran edits: Fw.d (Fw.0 ends in the point), Iw of a value rounded, Aw
// of a text padded with blanks.
std::string F(double v, int w, int d) {
    char b[64];
    if (d == 0) std::snprintf(b, sizeof b, "%*.0f.", w - 1, v);
    else std::snprintf(b, sizeof b, "%*.*f", w, d, v);
    return b;
}
std::string I(double v, int w) {
    char b[64];
    std::snprintf(b, sizeof b, "%*ld", w, std::lround(v));
    return b;
}
std::string A(const std::string& t, std::size_t w) { return pad(t, w).substr(0, w); }

// The page's lines after its report line and rule.
std::vector<std::string> pageBody(const std::string& listing, const std::string& title) {
    auto p = page(listing, title);
    if (p.size() > 2) p.erase(p.begin(), p.begin() + 2);
    return p;
}

// Compares two pages line by line: the same text, numbers in the same
// columns, each number of `got` within rel (relative) of the one in `want`
// or within half a unit of its last printed digit.
void expectPageNear(const std::vector<std::string>& got, const std::vector<std::string>& want, double rel) {
    ASSERT_EQ(got.size(), want.size());
    auto masked = [](const std::string& l, std::vector<std::string>& numbers) {
        std::string m = l;
        for (std::size_t i = 0; i < l.size();) {
            const bool start = std::isdigit(static_cast<unsigned char>(l[i])) ||
                               (l[i] == '-' && i + 1 < l.size() && std::isdigit(static_cast<unsigned char>(l[i + 1])));
            if (!start) {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (j < l.size() && (std::isdigit(static_cast<unsigned char>(l[j])) || l[j] == '.')) ++j;
            numbers.push_back(l.substr(i, j - i));
            std::fill(m.begin() + static_cast<std::ptrdiff_t>(i), m.begin() + static_cast<std::ptrdiff_t>(j), '#');
            i = j;
        }
        return m;
    };
    for (std::size_t k = 0; k < want.size(); ++k) {
        std::vector<std::string> g, w;
        EXPECT_EQ(masked(got[k], g), masked(want[k], w)) << "line " << k + 1 << ":\n" << got[k] << "\n" << want[k];
        if (g.size() != w.size()) continue;
        for (std::size_t n = 0; n < g.size(); ++n) {
            const double a = std::stod(g[n]), b = std::stod(w[n]);
            const std::size_t dot = w[n].find('.');
            const double unit = dot == std::string::npos ? 1.0 : std::pow(10.0, -static_cast<double>(w[n].size() - dot - 1));
            EXPECT_LE(std::fabs(a - b), std::max(rel * std::fabs(b), 0.5 * unit + 1e-9))
                << "line " << k + 1 << ": " << g[n] << " for " << w[n] << "\n" << got[k];
        }
    }
}

// The box's floor area and volume in both unit systems (1 ft = 0.3048 m).
constexpr double kAreaFt2 = 1000, kVolumeFt3 = 10000;
constexpr double kAreaM2 = kAreaFt2 * 0.3048 * 0.3048, kVolumeM3 = kVolumeFt3 * 0.3048 * 0.3048 * 0.3048;
constexpr double kBtuPerKwh = 3412.14;

// LS-B (the space) and LS-C (the building) printed: the peak of every hour
// (10.177315 kBtu/h sensible: people 2.5, lights 5.11821, equipment
// 2.559105; 2.0 latent), each also in kW, the per-area lines, the outdoor
// conditions of the peak hour (50 F = 10 C, 45 F = 7.2 C, no sun, still,
// overcast) and the notes. The two reports print their values in both
// unit systems whatever the run's units; LS-C's floor area and volume are
// in the run's units. The space's peak is its last hour (ties take the
// later hour), the building's its first. No infiltration: 0.000, not -0.000.
void expectComponentPages(const std::string& listing, bool metric) {
    const std::vector<std::string> stars = {Cols().at(2, std::string(129, '*'))};
    auto kw = [](double kbtu) { return kbtu * 1000.0 / kBtuPerKwh; };
    struct Component { const char* name; double sensible, latent; };
    const Component parts[] = {{"WALL CONDUCTION", 0, 0},    {"ROOF CONDUCTION", 0, 0},     {"WINDOW GLASS+FRM COND", 0, 0},
                               {"WINDOW GLASS SOLAR", 0, 0}, {"DOOR CONDUCTION", 0, 0},     {"INTERNAL SURFACES", 0, 0},
                               {"UNDERGROUND SURFACES", 0, 0}, {"OCCUPANTS TO SPACE", 2.5, 2.0}, {"LIGHT TO SPACE", 5.11821, 0},
                               {"EQUIPMENT TO SPACE", 2.559105, 0}, {"PROCESS TO SPACE", 0, 0}, {"INFILTRATION", 0, 0}};
    auto row = [&](const std::string& name, double s, double sk, double l, double lk, double h, double hk, int w, int d) {
        return std::string(Cols().at(2, name).at(30, F(s, w, d) + F(sk, w, d)).at(55, F(l, w, d) + F(lk, w, d)).at(80, F(h, w, d) + F(hk, w, d)));
    };
    const std::string rule = Cols().at(30, "---------- ---------").at(55, "---------- ---------").at(80, "---------- ---------");
    auto body = [&](const std::string& time) {
        std::vector<std::string> p = {
            "",
            Cols().at(30, "------------ COOLING LOAD ------------").at(80, "------------ HEATING LOAD ------------"),
            Cols().at(2, "TIME").at(30, time),
            Cols().at(2, "DRY-BULB TEMP").at(30, I(50, 6) + " F" + I(10, 6) + " C"),
            Cols().at(2, "WET-BULB TEMP").at(30, I(45, 6) + " F" + I((45 - 32) / 1.8, 6) + " C"),
            Cols().at(2, "TOT HORIZONTAL SOLAR RAD").at(30, I(0, 6) + " BTU/H-SQFT" + I(0, 6) + " W/SQMT"),
            Cols().at(2, "WINDSPEED AT SPACE").at(30, F(0, 6, 1) + " MPH" + F(0, 8, 1) + " M/S"),
            Cols().at(2, "CLOUD AMOUNT 0(CLEAR)-10").at(30, I(10, 6)),
            "",
            Cols().at(30, "      SENSIBLE COOLING").at(55, "        LATENT COOLING").at(80, "      SENSIBLE HEATING"),
            Cols().at(30, "  (KBTU/H)      (KW)").at(55, "  (KBTU/H)      (KW)").at(80, "  (KBTU/H)      (KW)"),
            Cols().at(2, "LOAD COMPONENT").at(30, "---------- ---------").at(55, "---------- ---------").at(80, "---------- ---------")};
        double s = 0, l = 0;
        for (const auto& c : parts) {
            p.push_back(row(c.name, c.sensible, kw(c.sensible), c.latent, kw(c.latent), 0, 0, 10, 3));
            s += c.sensible;
            l += c.latent;
        }
        p.push_back(rule);
        p.push_back(row("TOTAL", s, kw(s), l, kw(l), 0, 0, 10, 3));
        p.push_back(row("TOTAL / AREA", s / kAreaFt2, kw(s) / kAreaM2, l / kAreaFt2, kw(l) / kAreaM2, 0, 0, 10, 5));
        p.push_back("");
        p.push_back(Cols().at(2, "TOTAL LOAD").at(30, F(s + l, 10, 3) + F(kw(s + l), 10, 3)).at(80, F(0, 10, 3) + F(0, 10, 3)));
        p.push_back(Cols().at(2, "TOTAL LOAD / AREA").at(30, F(1000 * (s + l) / kAreaFt2, 10, 2) + F(1000 * kw(s + l) / kAreaM2, 10, 1))
                        .at(80, F(0, 10, 2) + F(0, 10, 1)));
        p.push_back("");
        p.insert(p.end(), stars.begin(), stars.end());
        for (const char* n : {"NOTE 1) THE LOADS ABOVE ARE CALCULATED FOR A CONSTANT INDOOR SPACE TEMPERATURE.",
                              "     2) COMPONENTS AND TOTALS ARE IN KBTU/H AND KW; TOTAL / AREA LINES IN KBTU/H-SQFT AND KW/SQMT,",
                              "        TOTAL LOAD / AREA IN BTU/H-SQFT AND W/SQMT.",
                              "     3) A POSITIVE LOAD IS A HEAT GAIN OF THE SPACE, A NEGATIVE LOAD A HEAT LOSS.",
                              "     4) THE PEAK CONDITIONS ARE THE OUTDOOR CONDITIONS OF THE HOUR OF THE PEAK.",
                              "     5) SOLAR RADIATION IS THE TOTAL ON A HORIZONTAL SURFACE."})
            p.push_back(Cols().at(2, n));
        p.insert(p.end(), stars.begin(), stars.end());
        p.push_back("");
        return p;
    };
    std::vector<std::string> b = {
        "",
        Cols().at(2, "SPACE " + A("Core", 32)).at(50, "SPACE TEMPERATURE" + I(72, 6) + " F" + I((72 - 32) / 1.8, 6) + " C"),
        Cols().at(2, "SPACE MULTIPLIER" + F(1, 6, 0)).at(30, "FLOOR MULTIPLIER" + F(1, 6, 0))
            .at(58, "FLOOR AREA" + I(kAreaFt2, 8) + " SQFT" + I(kAreaM2, 8) + " SQMT")
            .at(96, "VOLUME" + I(kVolumeFt3, 8) + " CUFT" + I(kVolumeM3, 8) + " CUMT")};
    const auto bBody = body("DEC 31 12 MDNT");
    b.insert(b.end(), bBody.begin(), bBody.end());
    EXPECT_EQ(pageBody(listing, "LS-B Space Peak Load Components"), b);
    std::vector<std::string> c = {
        "", Cols().at(2, "CONDITIONED BUILDING"),
        Cols().at(2, "FLOOR AREA" + F(metric ? kAreaM2 : kAreaFt2, 14, 0) + " " + (metric ? "m2" : "ft2"))
            .at(50, "VOLUME" + F(metric ? kVolumeM3 : kVolumeFt3, 16, 0) + " " + (metric ? "m3" : "ft3"))};
    const auto cBody = body("JAN  1  1 AM");
    c.insert(c.end(), cBody.begin(), cBody.end());
    EXPECT_EQ(pageBody(listing, "LS-C BuiLding Peak Load Components"), c);
}

// LS-E (the space) and LS-F (the building of that one space) printed: a
// month's hours times the hour's components (people 2,500 Btu/h sensible
// and 2,000 latent, lights 5,118.21, equipment 2,559.105), no heating
// hours, then the year; Btu in either unit system. The month sums are
// single-precision hourly adds (about 5 ppm high over a month), so the
// numbers are compared within 1e-5.
void expectMonthlyComponentPage(const std::string& listing, const std::string& title) {
    const char* names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string dashes;
    for (int k = 0; k < 12; ++k) dashes += " ---------";
    std::vector<std::string> e = {
        "",
        Cols().at(8, "      WALL      ROOF  INTERIOR UNDERGRND     INFIL    WINDOW    WINDOW    PEOPLE    LIGHTS     EQUIP    SOURCE     TOTAL"),
        Cols().at(8, "     COND.     COND.  SURFACES  SURFACES   -TRATION     COND.     SOLAR"),
        Cols().at(2, "MONTH").at(8, "(BTU)"), Cols().at(2, "-----").at(8, dashes)};
    auto block = [&](const std::string& name, double h) {
        std::string zeros, cool;
        for (int k = 0; k < 12; ++k) zeros += F(0, 10, 0);
        for (int k = 0; k < 7; ++k) cool += F(0, 10, 0);
        cool += F(2500 * h, 10, 0) + F(5118.21 * h, 10, 0) + F(2559.105 * h, 10, 0) + F(0, 10, 0) + F(10177.315 * h, 10, 0);
        e.push_back("");
        e.push_back(Cols().at(2, "HEAT").at(8, zeros));
        e.push_back(Cols().at(2, name).at(8, cool));
        e.push_back(Cols().at(2, "LAT").at(48, F(0, 10, 0)).at(78, F(2000 * h, 10, 0)).at(98, F(0, 10, 0) + F(0, 10, 0) + F(2000 * h, 10, 0)));
    };
    for (int m = 0; m < 12; ++m) block(names[m], 24.0 * days[m]);
    block("YR", 8760);
    expectPageNear(pageBody(listing, title), e, 1e-5);
}

// The verification pages of the box: its one period, the site, the space
// (no surfaces, 1,000 ft2, 10 people, 1.5 W/ft2 of lights and 0.75 W/ft2 of
// equipment, all on "On"), the default floor's weight (4 in of 140 lb/ft3
// concrete: 46.7 lb/ft2, 227.8 kg/m2), the schedule "On" (1 every hour of
// every day type), and empty lists of surfaces, windows, constructions and
// shades; in the run's units.
void expectVerificationPages(const std::string& listing, bool metric) {
    const std::string deg = "\xB0";
    const std::string len = metric ? "m" : "ft", area = metric ? "m2" : "ft2", vol = metric ? "m3" : "ft3";
    const std::string perArea = metric ? "W/m2" : "W/ft2", u = metric ? "W/m2-" + deg + "K" : "Btu/h-ft2-" + deg + "F";
    const double lengthF = metric ? 0.3048 : 1.0, areaF = lengthF * lengthF, volF = areaF * lengthF;
    const double powerF = metric ? 1.0 / 3.412142 : 1.0;  // Btu/h to W
    auto A8 = [](const std::string& t) { return A(t, 8); };
    auto A12 = [](const std::string& t) { return A(t, 12); };
    EXPECT_EQ(pageBody(listing, "LV-A General Project Data"),
              (std::vector<std::string>{
                  "", Cols().at(2, "RUN PERIODS"), Cols().at(2, "    BEGIN DATE          END DATE      DAYS"),
                  Cols().at(2, I(1, 6) + " JAN " + I(2001, 6) + "    " + I(31, 6) + " DEC " + I(2001, 6) + I(365, 8)), "",
                  Cols().at(2, "WEATHER STATION       LATITUDE LONGITUDE  ALTITUDE  TIME ZONE     AZIMUTH"),
                  Cols().at(2, std::string(20, ' ') + "    (DEG)     (DEG)   (" + A8(len) + ")" + std::string(17, ' ') + "(DEG)"),
                  Cols().at(2, A("CONSTANT", 20) + F(41.98, 9, 2) + F(87.9, 10, 2) + F(673 * lengthF, 10, 1) + I(6, 6) + " CST " +
                                   F(0, 12, 1))}));
    const std::string rule120 = Cols().at(2, std::string(120, '-'));
    EXPECT_EQ(pageBody(listing, "LV-B Summary of Spaces Occurring in the Project"),
              (std::vector<std::string>{
                  "", Cols().at(2, "NUMBER OF SPACES" + I(1, 6)).at(30, "EXTERIOR" + I(0, 6)).at(50, "INTERIOR" + I(1, 6)), "",
                  Cols().at(2, "SPACE").at(35, "  MULT").at(43, "TYPE").at(48, "  AZIM").at(55, " LIGHTS").at(63, " PEOPLE")
                      .at(71, "  EQUIP").at(80, "INFILTRATION").at(93, "    ACH").at(101, "      AREA").at(112, "     VOLUME"),
                  Cols().at(48, " (DEG)").at(55, A8(perArea)).at(71, A8(perArea)).at(80, "METHOD").at(101, A8(area)).at(112, A8(vol)),
                  rule120, "", Cols().at(2, "FLOOR F1"),
                  Cols().at(2, "Core").at(35, F(1, 6, 0)).at(43, "INT ").at(48, F(0, 6, 0)).at(55, F(1.5 / areaF, 7, 2))
                      .at(63, F(10, 7, 1)).at(71, F(0.75 / areaF, 7, 2)).at(80, "NO-INFILT.").at(93, F(0, 7, 2))
                      .at(101, F(1000 * areaF, 10, 0)).at(112, F(10000 * volF, 11, 0)),
                  "", Cols().at(2, "BUILDING TOTALS").at(63, F(10, 7, 1)).at(101, F(1000 * areaF, 10, 0)).at(112, F(10000 * volF, 11, 0))}));
    EXPECT_EQ(pageBody(listing, "LV-C Details of Space"),
              (std::vector<std::string>{
                  "", Cols().at(2, "SPACE Core").at(50, "FLOOR F1"), "",
                  Cols().at(2, "ORIGIN  X" + F(0, 10, 2)).at(26, "Y" + F(0, 10, 2)).at(42, "Z" + F(0, 10, 2))
                      .at(58, "AZIMUTH (DEG)" + F(0, 7, 1)).at(84, "MULTIPLIER" + F(1, 7, 0)),
                  Cols().at(2, "HEIGHT" + F(10 * lengthF, 13, 2)).at(26, "FLOOR AREA" + F(1000 * areaF, 11, 1))
                      .at(58, "VOLUME" + F(10000 * volF, 14, 1)).at(96, "(" + A8(len) + "," + A8(area) + "," + A8(vol) + ")"),
                  "",
                  Cols().at(2, "SURFACES" + I(0, 5)).at(26, "EXTERIOR WALLS" + I(0, 5)).at(50, "INTERIOR WALLS" + I(0, 5))
                      .at(74, "UNDERGROUND" + I(0, 5)).at(94, "DAYLIGHTING NO  ").at(114, "SUNSPACE NO"),
                  Cols().at(2, "OPENINGS" + I(0, 5)).at(26, "EXTERIOR WINDOWS" + I(0, 5)).at(50, "DOORS" + I(0, 5))
                      .at(74, "INTERIOR WINDOWS" + I(0, 5)),
                  Cols().at(2, "FLOOR WEIGHT" + F(metric ? 46.6667 * 4.882428 : 46.6667, 9, 1))
                      .at(26, "TEMPERATURE" + F(metric ? (72 - 32) / 1.8 : 72, 8, 1))
                      .at(50, "(" + A8(metric ? "kg/m2" : "lb/ft2") + "," + A8(deg + (metric ? "C" : "F")) + ")"),
                  "",
                  Cols().at(2, "PEOPLE  SCHEDULE On").at(52, "NUMBER" + F(10, 8, 1)).at(68, "AREA/PERSON" + F(100 * areaF, 8, 1))
                      .at(90, "SENSIBLE/PERSON" + F(250 * powerF, 7, 1)).at(115, "LATENT" + F(200 * powerF, 7, 1)),
                  Cols().at(2, "On").at(40, "SUS-FLUOR").at(60, F(1.5 / areaF, 8, 2)).at(72, F(1.5, 8, 3)).at(84, F(1, 8, 2)),
                  Cols().at(2, "On").at(40, F(0.75 / areaF, 8, 2)).at(52, F(0.75, 8, 3)).at(64, F(1, 8, 2)).at(76, F(0, 8, 2))}));
    EXPECT_EQ(pageBody(listing, "LV-D Details of Exterior Surfaces in the Project"),
              (std::vector<std::string>{
                  "", Cols().at(2, "NUMBER OF EXTERIOR SURFACES" + I(0, 6)), "",
                  Cols().at(2, "SURFACE").at(36, "      WINDOW").at(49, "    WINDOW").at(60, "        WALL").at(73, "      WALL")
                      .at(84, " WALL+WINDOW").at(97, " WALL+WINDOW").at(110, "AZIMUTH"),
                  Cols().at(36, "     U-VALUE").at(49, "      AREA").at(60, "     U-VALUE").at(73, "      AREA").at(84, "     U-VALUE")
                      .at(97, "        AREA").at(110, "SPACE"),
                  Cols().at(36, A12(u)).at(49, A8(area)).at(60, A12(u)).at(73, A8(area)).at(84, A12(u)).at(97, A8(area))}));
    EXPECT_EQ(pageBody(listing, "LV-E Details of Underground Surfaces in the Project"),
              (std::vector<std::string>{
                  "", Cols().at(2, "NUMBER OF UNDERGROUND SURFACES" + I(0, 6)), "",
                  Cols().at(2, "SURFACE").at(36, "      AREA").at(48, "  MULT").at(56, "CONSTRUCTION").at(92, "     U-VALUE"),
                  Cols().at(36, "(" + A8(area) + ")").at(92, "(" + A12(u) + ")")}));
    EXPECT_EQ(pageBody(listing, "LV-F Details of Interior Surfaces in the Project"),
              (std::vector<std::string>{
                  "", Cols().at(2, "NUMBER OF INTERIOR SURFACES" + I(0, 6)), "",
                  Cols().at(2, "SURFACE").at(36, "      AREA").at(48, "CONSTRUCTION").at(82, "CONSTR").at(92, "WALL TYPE")
                      .at(110, "     U-VALUE"),
                  Cols().at(36, "(" + A8(area) + ")").at(110, "(" + A12(u) + ")")}));
    std::string ones;
    for (int k = 0; k < 12; ++k) ones += F(1, 9, 2);
    EXPECT_EQ(pageBody(listing, "LV-G Details of Schedules Occurring in the Project"),
              (std::vector<std::string>{"", Cols().at(2, "NUMBER OF SCHEDULES" + I(1, 6)), "",
                                        Cols().at(2, "SCHEDULE On").at(50, "TYPE FRACTION"),
                                        Cols().at(2, "THROUGH DAY" + I(31, 3) + " OF MONTH" + I(12, 3)),
                                        Cols().at(2, "DAY TYPES SUN  MON  TUE  WED  THU  FRI  SAT  HOL"),
                                        Cols().at(2, "HOURS  1-12" + ones), Cols().at(2, "HOURS 13-24" + ones)}));
    EXPECT_EQ(pageBody(listing, "LV-H Details of Windows Occurring in the Project"),
              (std::vector<std::string>{
                  "", Cols().at(2, "NUMBER OF WINDOWS" + I(0, 6)), "",
                  Cols().at(2, "WINDOW").at(36, "  MULT").at(43, "GLASS AREA").at(54, "   WIDTH").at(63, "  HEIGHT").at(72, "       X")
                      .at(81, "       Y").at(90, "FRAME AREA").at(101, " FRAME U-VALUE"),
                  Cols().at(43, A8(area)).at(54, A8(len)).at(63, A8(len)).at(72, A8(len)).at(81, A8(len)).at(90, A8(area))
                      .at(101, A12(u)),
                  rule120}));
    EXPECT_EQ(pageBody(listing, "LV-I Details of Constructions Occurring in the Project"),
              (std::vector<std::string>{
                  "", Cols().at(2, "NUMBER OF CONSTRUCTIONS" + I(0, 6)).at(36, "DELAYED" + I(0, 6)).at(52, "QUICK" + I(0, 6)), "",
                  Cols().at(2, "CONSTRUCTION").at(36, "     U-VALUE").at(50, "SURFACE").at(60, "SOLAR").at(68, "NUMBER OF")
                      .at(80, "CONSTR").at(92, "RESPONSE"),
                  Cols().at(36, A12(u)).at(50, "ROUGHNESS").at(60, "ABSORPT").at(68, "LAYERS").at(80, "TYPE").at(92, "FACTORS")}));
    // LV-N: the captions and the space's origin; a four-character name
    // fills its field with 20 dots.
    EXPECT_EQ(pageBody(listing, "LV-N Building Coordinate Geometry"),
              (std::vector<std::string>{"SPACE................... (SPACE ORIGIN)", "    WALL................ (VERTEX1) (VERTEX2) (...)",
                                        "        WINDOW.......... (VERTEX1) (VERTEX2) (...)", std::string(129, '-'), "",
                                        "Core" + std::string(20, '.') + " (" + F(0, 7, 1) + F(0, 8, 1) + F(0, 8, 1) + ")"}));
    EXPECT_EQ(pageBody(listing, "LV-J Details of Building Shades in the Project"),
              (std::vector<std::string>{
                  "", Cols().at(2, "NUMBER OF BUILDING SHADES" + I(0, 6)).at(36, "RECTANGULAR" + I(0, 6)).at(56, "OTHER" + I(0, 6)), "",
                  Cols().at(2, "SHADE").at(24, "     SCHEDULE").at(40, "  HEIGHT").at(50, "   WIDTH").at(60, " AZIMUTH").at(70, "    TILT")
                      .at(80, "       X").at(90, "       Y").at(100, "       Z"),
                  Cols().at(40, A8(len)).at(50, A8(len)).at(60, "   (DEG)").at(70, "   (DEG)").at(80, A8(len)).at(90, A8(len))
                      .at(100, A8(len))}));
}

// LS-K of the space and of the building, and LS-L of the space: 1.5 kW of
// lights and 0.75 kW of equipment every hour (1,116 and 558 kWh in a month
// of 744 hours, 1,008 and 504 in 672, 1,080 and 540 in 720; 13,140 and
// 6,570 in the year), no task lighting, sources or fuels; no shading
// devices, windows or exterior surfaces (LS-L all zeros). The energies are
// in kWh and MBtu in either unit system; the year is the sum of its months.
void expectFuelAndManagementPages(const std::string& listing) {
    const char* names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    auto f10 = [](double v, int decimals) {
        char b[16];
        std::snprintf(b, sizeof b, decimals == 0 ? "%9.0f." : "%10.3f", v);
        return std::string(b);
    };
    const std::string rule = std::string(6, ' ') + " ---------" + " ---------" + " ---------" + " ---------" +
                             " ---------" + " ---------";
    std::vector<std::string> k = {
        "",
        "        LIGHTING      TASK EQUIPMENT  ELECTRIC      FUEL      FUEL",
        "                  LIGHTING              SOURCE   (EQUIP)  (SOURCE)",
        "MONTH      (KWH)     (KWH)     (KWH)     (KWH)    (MBTU)    (MBTU)",
        "-----  --------- --------- --------- --------- --------- ---------"};
    for (int m = 0; m < 12; ++m) {
        const double h = 24.0 * days[m];
        k.push_back(std::string(names[m]) + "   " + f10(1.5 * h, 0) + f10(0, 0) + f10(0.75 * h, 0) + f10(0, 0) +
                    f10(0, 3) + f10(0, 3));
    }
    k.push_back(rule);
    k.push_back("YR    " + f10(13140, 0) + f10(0, 0) + f10(6570, 0) + f10(0, 0) + f10(0, 3) + f10(0, 3));
    EXPECT_EQ(pageBody(listing, "LS-K Space Input Fuels Summary"), k);
    std::vector<std::string> b = k;
    b.insert(b.begin(), {"", "BUILDING"});
    EXPECT_EQ(pageBody(listing, "LS-K Building Input Fuels Summary"), b);
    std::vector<std::string> l = {"", "SPACE Core", "",
                                  "        SHADING    TRANSMITTED      ABSORBED",
                                  "        CLOSED        SOLAR          SOLAR",
                                  "MONTH  (HR/DAY)       (BTU)          (BTU)",
                                  "-----  --------  -------------  -------------"};
    for (const char* m : names) l.push_back(std::string(m) + "        0.00             0.             0.");
    l.push_back("");
    l.push_back("YR         0.00             0.             0.");
    EXPECT_EQ(pageBody(listing, "LS-L Management and Solar Summary"), l);
}

// LS-B (the space, key 200001) and LS-C (the building, key 201): the peak
// components at the constant hour, each as kBtu/h and as kW (x 1/3412.14):
// lights 5.11821 (1.5 kW, line 17), equipment 2.559105 (0.75 kW, line 18),
// people 2.5 sensible (0.73268 kW) and 2.0 latent (0.586142 kW, line 16);
// the sums (line 22) 10.177315 sensible, 2.0 latent, no heating; per floor
// area (line 24, 1,000 ft2 = 92.903 m2) 12.177315 Btu/h-ft2 and
// (2.98268 + 0.586142) kW / 92.903 m2 = 38.4145 W/m2 (1 Btu = 0.00029307107 kWh). Only a cooling peak:
// the cooling-only condition lines (7, 7, 36, 42, 45).
void expectComponents(const std::filesystem::path& lrpFile) {
    const auto all = lrp::readReportFile(lrpFile);
    auto lineOf = [](const std::vector<const lrp::Record*>& recs, std::int32_t k) -> const lrp::Record* {
        for (const auto* r : recs)
            if (r->type == 1 && r->i(0) == k) return r;
        return nullptr;
    };
    auto values = [](const lrp::Record* r, std::initializer_list<double> want) {
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->i(1), static_cast<std::int32_t>(want.size()));
        std::size_t k = 2;
        for (double w : want) {
            EXPECT_NEAR(r->r(k), w, 1e-5 * std::max(1.0, std::fabs(w))) << "line " << r->i(0) << " value " << k - 1;
            ++k;
        }
    };
    for (const std::int32_t key : {200001, 201}) {
        SCOPED_TRACE("key " + std::to_string(key));
        const auto recs = lrp::ofKey(all, key);
        values(lineOf(recs, 16), {2.5, 0.7326777, 2.0, 0.5861421, 0, 0});
        values(lineOf(recs, 17), {5.11821, 1.5, 0, 0, 0, 0});
        values(lineOf(recs, 18), {2.559105, 0.75, 0, 0, 0, 0});
        values(lineOf(recs, 22), {10.177315, 2.9826766, 2.0, 0.5861421, 0, 0});
        values(lineOf(recs, 24), {12.177315, 38.414462, 0, 0});
        int sevens = 0, fives = 0;
        for (const auto* r : recs) {
            if (r->type == 1 && r->i(0) == 7) ++sevens;
            if (r->type == 1 && (r->i(0) == 5 || r->i(0) == 6)) ++fives;
        }
        EXPECT_EQ(sevens, 2);
        EXPECT_EQ(fives, 0);
        EXPECT_NE(lineOf(recs, 36), nullptr);
        EXPECT_NE(lineOf(recs, 42), nullptr);
        EXPECT_NE(lineOf(recs, 45), nullptr);
    }
    // LS-C's conditioned floor area and volume (line 32: value, unit word, value, unit word).
    const auto c = lrp::ofKey(all, 201);
    const auto* l32 = lineOf(c, 32);
    ASSERT_NE(l32, nullptr);
    EXPECT_NEAR(l32->r(2), 1000.0, 1e-3);
    EXPECT_NEAR(l32->r(4), 10000.0, 1e-2);
}

// LS-L of the box (key 180001): no windows, no exterior surfaces, no
// shading devices: every month line and the year line are zeros, one line
// per month of the year in order.
void expectManagement(const std::filesystem::path& lrpFile) {
    const auto all = lrp::readReportFile(lrpFile);
    const auto recs = lrp::ofKey(all, 180001);
    const char* names[12] = {"JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ", "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};
    int month = 0, years = 0;
    for (const auto* r : recs) {
        if (r->type != 1 || (r->i(0) != 3 && r->i(0) != 4)) continue;
        const bool year = r->i(0) == 4;
        ASSERT_EQ(r->i(1), year ? 3 : 4);
        if (year) {
            ++years;
        } else {
            ASSERT_LT(month, 12);
            char w[5] = {};
            const std::int32_t v = r->i(2);
            std::memcpy(w, &v, 4);
            EXPECT_EQ(std::string(w), names[month++]);
        }
        for (int k = year ? 2 : 3; k < (year ? 5 : 6); ++k) EXPECT_EQ(r->r(static_cast<std::size_t>(k)), 0.0f);
    }
    EXPECT_EQ(month, 12);
    EXPECT_EQ(years, 1);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back()->type, 7);
}

// LS-E of the box (key 50001): every hour is a cooling hour of 10,177.315
// Btu/h sensible and 2,000 Btu/h latent (the people), so each month line's
// sums are the month's hours times those, and the year line's are 8,760
// times them: the year is the sum of its months (7 ppm from the months'
// single-precision sums; hourly single-precision adds into the year's sum
// would be 70 ppm short, beyond the 10 ppm allowed here).
void expectMonthlyComponents(const std::filesystem::path& lrpFile) {
    const auto all = lrp::readReportFile(lrpFile);
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<const lrp::Record*> months, years;
    for (const auto* r : lrp::ofKey(all, 50001)) {
        if (r->type == 1 && r->i(0) == 2) months.push_back(r);
        if (r->type == 1 && r->i(0) == 3) years.push_back(r);
    }
    ASSERT_EQ(months.size(), 12u);
    ASSERT_EQ(years.size(), 1u);
    ASSERT_EQ(months[0]->i(1), 30);
    ASSERT_EQ(years[0]->i(1), 29);
    // Value k (1-based) of a line is word 1 + k: the heating components and
    // their sum (12), the month's name (month lines only), the cooling
    // components and their sum, the four latent ones and their sum.
    for (int m = 0; m < 12; ++m) {
        const double h = 24.0 * days[m];
        const auto* r = months[static_cast<std::size_t>(m)];
        EXPECT_EQ(r->r(1 + 12), 0.0f) << "month " << m + 1;
        EXPECT_NEAR(r->r(1 + 25), h * 10177.315, 1e-5 * h * 10177.315) << "month " << m + 1;
        EXPECT_NEAR(r->r(1 + 30), h * 2000.0, 1e-5 * h * 2000.0) << "month " << m + 1;
    }
    EXPECT_EQ(years[0]->r(1 + 12), 0.0f);
    EXPECT_NEAR(years[0]->r(1 + 24), 8760 * 10177.315, 1e-5 * 8760 * 10177.315);
    EXPECT_NEAR(years[0]->r(1 + 29), 8760 * 2000.0, 1e-5 * 8760 * 2000.0);
}

// The result reader's catalogue on the box's report file: LS-B/LS-C peak
// sums, LS-C's floor area, LS-D's months and year, LS-K's year and months
// (1.5 kW of lights and 0.75 kW of equipment every hour: 13,140 and 6,570
// kWh a year, 1,116 kWh of lights in January and 1,008 in February) and
// LS-L's zeros, each by the space's name where the report is per space.
void expectResults(const std::filesystem::path& project) {
    const std::string list = std::string(std::getenv("TERMOVA_BIN_DIR")) + "/";
    const std::string run = (project / "R").string();
    auto one = [&](int id, const char* name, std::vector<double> want, double tol) {
        SCOPED_TRACE("result " + std::to_string(id));
        std::vector<float> v(want.size() + 2, -1.0f);
        ASSERT_EQ(KvR_GetSingleResult(list.c_str(), run.c_str(), id, v.data(), static_cast<int>(v.size()), name, ""),
                  static_cast<int>(want.size()));
        for (std::size_t k = 0; k < want.size(); ++k)
            EXPECT_NEAR(v[k], want[k], tol * std::max(1.0, std::fabs(want[k]))) << "item " << k + 1;
    };
    one(1102001, "Core", {10.177315}, 1e-5);
    one(1102002, "Core", {2.0}, 1e-5);
    one(1102003, "Core", {0.0}, 1e-6);
    one(1102008, "Core", {1000}, 0);
    one(1103001, "", {10.177315}, 1e-5);
    one(1103007, "", {1000}, 1e-6);
    one(1104001, "", {7.572, 6.839, 7.572, 7.328, 7.572, 7.328, 7.572, 7.572, 7.328, 7.572, 7.328, 7.572}, 2e-4);
    one(1104002, "", std::vector<double>(12, 10.177315), 1e-5);
    one(1104007, "", {89.153}, 2e-5);
    one(1104009, "", {19710}, 1e-4);
    one(1111003, "Core", {13140}, 1e-4);
    one(1111005, "Core", {6570}, 1e-4);
    one(1111004, "Core", {0}, 0);
    one(1111001, "Core", {1116, 1008, 1116, 1080, 1116, 1080, 1116, 1116, 1080, 1116, 1080, 1116}, 1e-4);
    one(1112004, "Core", {0}, 0);
    one(1112006, "Core", {0}, 0);
}

TEST(ConstantBox, SummaryPagesFollowByHandInEnglishAndMetricUnits) {
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "metric" : "English");
        inproc::InProcessRun b("ls_constant", constantBox(metric));
        const std::string w = constantWeather(b.project);
        ASSERT_EQ(b.run(w), 0) << b.listing();
        expectPages(b.listing(), metric);
        expectComponentPages(b.listing(), metric);
        expectMonthlyComponentPage(b.listing(), "LS-E Space Monthly Load Components");
        expectMonthlyComponentPage(b.listing(), "LS-F Building Monthly Load Component");
        expectVerificationPages(b.listing(), metric);
        expectFuelAndManagementPages(b.listing());
        if (!metric) {
            expectComponents(b.project / "R.lrp");
            expectManagement(b.project / "R.lrp");
            expectMonthlyComponents(b.project / "R.lrp");
            expectResults(b.project);
        }
    }
}

}  // namespace

// User FUNCTIONs through a whole run of the constant box. The space's second
// FUNCTION hook runs in the gains routine after the weighting factors (call
// value 1) and after the infiltration flow (call value 2); there ADDGAIN adds
// 1,000 Btu/h to the sensible gain, so every hour's load is 10,177.315 +
// 1,000 = 11,177.315 Btu/h. The building's second hook (the end of each hour)
// runs HOUREND, which writes the hour, the outdoor dry-bulb and the space's
// load to unit 60: one line for each of the (365 + 7 warm-up) x 24 hours
// simulated. The loads part is two records longer with the FUNCTION block,
// so the air-side program that follows must be found through the control
// file's steps.
TEST(ConstantBox, FunctionsChangeTheLoadAndWriteEveryHour) {
    const std::string functions =
        "FUNCTION AddGain\n"
        "  CALC Q = ZNEWHR(27)\n"
        "  CALC CODE = FPTRS(19)\n"
        "  IF (CODE == 2) Q = Q + 1000   ! after the infiltration flow\n"
        "END\n"
        "FUNCTION HourEnd\n"
        "  CALC H = TIME(9) INTEGER\n"
        "  CALC TDB = WEATH(15)\n"
        "  CALC QS = ZNEWHR(29)\n"
        "  WRITE (60, '(F4.0,F8.2,F12.3)') H, TDB, QS\n"
        "END ..\n";
    std::string text = constantBox(false);
    text = inproc::replaced(text, "\"Bldg\" = BUILD-PARAMETERS AZIMUTH = 0 ..",
                            "\"Bldg\" = BUILD-PARAMETERS AZIMUTH = 0 FUNCTION[2] = *hourend* ..\n" + functions);
    text = inproc::replaced(text, "EQUIP-SCHEDULE = ( \"On\" ) ..", "EQUIP-SCHEDULE = ( \"On\" ) FUNCTION[2] = *ADDGAIN* ..");
    inproc::InProcessRun b("fn_constant", text);
    const std::string w = constantWeather(b.project);
    ASSERT_EQ(b.run(w), 0) << b.listing();
    EXPECT_EQ(b.listing().find("FUNCTION ERROR"), std::string::npos) << b.listing();
    EXPECT_EQ(b.rs->spine.programsRun, 2);  // LOADS, then the air side from its own first record
    EXPECT_NEAR(b.rs->lds.drv.znewhr.r(29), 11177.315, 0.01);

    std::ifstream in(b.project / "fort.60");
    ASSERT_TRUE(in) << "no fort.60 in " << b.project;
    int lines = 0, badHours = 0, badValues = 0;
    for (std::string line; std::getline(in, line);) {
        double h = 0, db = 0, q = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &h, &db, &q) != 3) {
            ADD_FAILURE() << "line " << lines + 1 << ": " << line;
            break;
        }
        if (static_cast<int>(h) != lines % 24 + 1) ++badHours;
        if (std::fabs(db - 50.0) > 0.005 || std::fabs(q - 11177.315) > 0.01) ++badValues;
        ++lines;
    }
    EXPECT_EQ(lines, (365 + 7) * 24);
    EXPECT_EQ(badHours, 0);
    EXPECT_EQ(badValues, 0);
}
