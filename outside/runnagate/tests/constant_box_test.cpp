// A box under constant weather and constant gains: the test writes a
// weather year of constant values with the project's weather tools and runs
// a space without exterior surfaces whose people, lights and equipment are on
// every hour, so that every hour's load is the same and the summary pages
// follow by hand (hours x the constant load, peak = the constant, the times
// of the first and last hours).
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdio>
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
           "LOADS-REPORT SUMMARY = ( LS-A LS-B LS-C LS-D LS-E LS-K LS-L ) ..\n"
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
    auto body = [](std::vector<std::string> p) {
        if (p.size() > 2) p.erase(p.begin(), p.begin() + 2);   // the report line and its rule
        return p;
    };
    EXPECT_EQ(body(page(listing, "LS-K Space Input Fuels Summary")), k);
    std::vector<std::string> b = k;
    b.insert(b.begin(), {"", "BUILDING"});
    EXPECT_EQ(body(page(listing, "LS-K Building Input Fuels Summary")), b);
    std::vector<std::string> l = {"", "SPACE Core", "",
                                  "        SHADING    TRANSMITTED      ABSORBED",
                                  "        CLOSED        SOLAR          SOLAR",
                                  "MONTH  (HR/DAY)       (BTU)          (BTU)",
                                  "-----  --------  -------------  -------------"};
    for (const char* m : names) l.push_back(std::string(m) + "        0.00             0.             0.");
    l.push_back("");
    l.push_back("YR         0.00             0.             0.");
    EXPECT_EQ(body(page(listing, "LS-L Management and Solar Summary")), l);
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
