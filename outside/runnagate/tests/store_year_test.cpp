// The example store (examples/store.inp) through a whole year in-process:
// one refrigeration system on the shipped R-22 table, a suction group of two
// compressors, an air-cooled condenser with variable-speed fans and two
// display cases, from its Vetra input through the writer, the loads program
// and the HVAC program with its plant on the project's weather year. The run
// ends with result 0 and no error, the PS-H pages of the condenser, the
// group and the compressors printed, the cases' coils drawing refrigerant
// every hour, and the listing naming every hour the plant iteration counted
// as unsettled, which stay under 1 % of the year. After every plant hour the
// test also works out the refrigerant side's energy balance (heat rejected
// against the coil loads plus the compressors' electric energy x 3412.14
// Btu/kWh), the group's flow against its compressors' and its suction
// circuit's, the liquid circuit's against the coils', and the refrigeration
// sub-meter against the compressors', condenser fans' and cases' power, and
// each case's coil load against the gains of its case balance. Every settled
// hour meets them, and the rack condenses at its fixed 90 F
// all year: below it on a cold day the condenser is backflooded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/compression_words.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/fixture_words.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "inprocess_run.h"

namespace {

namespace pw = engine::plantwords;
namespace nw = rfgwords::node;
constexpr double kBtuPerKwh = 3412.14;

// The records of a plant kind, in file order.
std::vector<std::int32_t> recordsOf(const engine::RunState& rs, int kind) {
    std::vector<std::int32_t> v;
    for (std::int32_t p = rs.plt.ptrplt.i(pw::ptr::first(kind)); p > 0; p = rs.aa.i(p + pw::nextWord(kind)))
        v.push_back(p);
    return v;
}

float R(const engine::RunState& rs, std::int64_t p, int w) { return rs.aa.r(p + w); }
std::int32_t I(const engine::RunState& rs, std::int64_t p, int w) { return rs.aa.i(p + w); }

// A node's value word times the node's multiplier (0 for no node).
double weighted(const engine::RunState& rs, std::int32_t n, int w) {
    return n > 0 ? static_cast<double>(R(rs, n, w)) * R(rs, n, engine::node::kWeight) : 0.0;
}

struct Year {
    int hours = 0;
    // Hours whose balance is off by more than 1 %, and the worst of them.
    std::vector<int> offBalance;
    double worstBalance = 0.0;
    int badGroupFlow = 0, badCircuitFlow = 0, badLiquidFlow = 0, badMeter = 0, refrigerating = 0;
    double worstFlow = 0.0, worstMeter = 0.0;
    double rejected = 0.0, coilLoads = 0.0, compressorKwh = 0.0;
    double meterKwh = 0.0, partsKwh = 0.0, fanKwh = 0.0, caseKwh = 0.0;
    int unconverged = 0;  // hours the plant iteration did not settle
    double lowestPressure = 1e30;  // the liquid outlet's, over the settled hours
};
Year& year() {
    static Year y;
    return y;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

// The hour of the year (1-8760) from the calendar words.
int hourOfYear(const engine::RunState& rs) {
    static const int start[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const auto& t = rs.sim.time;
    return (start[t.i(engine::time_::kMonth) - 1] + t.i(engine::time_::kDay) - 1) * 24 + t.i(engine::time_::kHour);
}

// A case's coil load against its gains over the year, by month.
struct CaseYear {
    int offHours = 0, defrostHours = 0, firstOff = 0;
    std::set<int> defrostHoursOfDay;  // the hours of the day (1-24) it defrosted in
    double worst = 0.0;
    double coil[12] = {}, gains[12] = {};
};
std::vector<CaseYear>& cases() {
    static std::vector<CaseYear> c;
    return c;
}

// The heat the case air takes up in the hour: conduction and infiltration
// (sensible and latent) from the zones, the lighting, fan, anti-sweat and
// product-load gains to the case (refrigerating and defrost portions), the
// defrost heat reaching the case, the product's release as it cools
// (capacity x temperature fall) and the phase-change heat of the surface
// moisture. The coil removes it all: nothing else stores heat.
double caseGains(const engine::RunState& rs, std::int32_t f) {
    namespace fw = rfgwords::fixture;
    const std::int32_t c = I(rs, f, fw::kCoil);
    const bool defrost = R(rs, c, rfgwords::aircoil::kDefrostFraction) > 0.0f;
    return static_cast<double>(R(rs, f, fw::kConductionHour)) + R(rs, f, fw::kInfSensibleHour) +
           R(rs, f, fw::kInfLatentHour) + R(rs, f, fw::kRefgGains) + R(rs, f, fw::kDefrostGains) +
           R(rs, f, fw::kDefrostToCase) +
           (static_cast<double>(R(rs, f, fw::kProductT0)) - R(rs, f, fw::kProductT1)) * R(rs, f, fw::kProductCap) +
           R(rs, f, fw::kPhaseRefg) + (defrost ? R(rs, f, fw::kPhaseDefrost) : 0.0f);
}

void caseHour(const engine::RunState& rs, std::size_t index, std::int32_t f, bool converged) {
    auto& all = cases();
    if (all.size() <= index) all.resize(index + 1);
    CaseYear& y = all[index];
    const std::int32_t c = I(rs, f, rfgwords::fixture::kCoil);
    const double q = R(rs, c, rfgwords::aircoil::kAirSideQ), g = caseGains(rs, f);
    const int month = rs.sim.time.i(engine::time_::kMonth) - 1;
    y.coil[month] += q;
    y.gains[month] += g;
    if (R(rs, c, rfgwords::aircoil::kDefrostFraction) > 0.0f) {
        ++y.defrostHours;
        y.defrostHoursOfDay.insert(rs.sim.time.i(engine::time_::kScheduleHour));
    }
    const double off = std::fabs(q - g) / std::max(std::fabs(g), 1.0);
    if (!converged) return;
    y.worst = std::max(y.worst, off);
    if (off > 0.01 && y.offHours++ == 0) y.firstOff = hourOfYear(rs);
}

void storeHour(const engine::RunState& rs, bool converged) {
    auto& y = year();
    ++y.hours;
    if (!converged) ++y.unconverged;
    // Condenser: the hour's heat rejected and its fans.
    double rejected = 0.0, fans = 0.0;
    for (auto c : recordsOf(rs, pw::kind::kCondenser)) {
        rejected += R(rs, c, rfgwords::condenser::kRejection);
        fans += R(rs, c, rfgwords::condenser::kFanKwHour) + R(rs, c, rfgwords::condenser::kPumpKwHour);
    }
    // Compressors: power and flow (outlet node).
    double kw = 0.0, compressorFlow = 0.0;
    for (auto k : recordsOf(rs, pw::kind::kCompressor)) {
        kw += R(rs, k, rfgwords::compressor::kHourKw);
        compressorFlow += weighted(rs, I(rs, k, rfgwords::compressor::kOutletNode), nw::kFlow);
    }
    // Cases: the coil's load on the refrigerant (suction heat less liquid
    // heat, both as (h - h_ref) x flow) and the electric nodes.
    double coil = 0.0, cases = 0.0;
    for (auto f : recordsOf(rs, pw::kind::kFixture)) {
        const std::int32_t c = I(rs, f, rfgwords::fixture::kCoil);
        coil += weighted(rs, I(rs, c, rfgwords::aircoil::kSuctionNode), nw::kHeat) -
                weighted(rs, I(rs, c, rfgwords::aircoil::kLiquidNode), nw::kHeat);
        cases += weighted(rs, I(rs, f, rfgwords::fixture::kElecMeter), 15) +
                 weighted(rs, I(rs, f, rfgwords::fixture::kAuxMeter), 15) +
                 weighted(rs, I(rs, c, rfgwords::aircoil::kDefrostNode), 15);
    }
    // Each case: its coil's air-side load against the case's gains of the
    // hour, the terms of its case balance (both portions of a defrost hour).
    const auto fixtures = recordsOf(rs, pw::kind::kFixture);
    for (std::size_t k = 0; k < fixtures.size(); ++k) caseHour(rs, k, fixtures[k], converged);
    const double in = coil + kw * kBtuPerKwh;
    const double off = std::fabs(rejected - in);
    if (converged && off > 0.01 * std::max(in, 1.0)) {
        y.offBalance.push_back(hourOfYear(rs));
        y.worstBalance = std::max(y.worstBalance, off / std::max(in, 1.0));
    }
    y.rejected += rejected;
    y.coilLoads += coil;
    y.compressorKwh += kw;
    // The group's flow: its suction node against its compressors and its
    // suction circuit's outlet.
    for (auto g : recordsOf(rs, pw::kind::kSuctionGroup)) {
        const double groupFlow = weighted(rs, I(rs, g, rfgwords::suctiongroup::kSuctionNode), nw::kFlow);
        const double d = std::fabs(groupFlow - compressorFlow);
        y.worstFlow = std::max(y.worstFlow, d);
        if (converged && d > 0.01 + 1e-4 * groupFlow) ++y.badGroupFlow;
    }
    // The suction circuit delivers the group's flow; the liquid circuit
    // carries what the cases' coils draw.
    double suctionFlow = 0.0, liquidFlow = 0.0, coilFlow = 0.0;
    for (auto k : recordsOf(rs, pw::kind::kRefgCircuit)) {
        const std::int32_t side = I(rs, k, rfgwords::circuit::kSide);
        if (side == 2) suctionFlow += weighted(rs, I(rs, k, rfgwords::circuit::kOutNode), nw::kFlow);
        if (side == 1) liquidFlow += weighted(rs, I(rs, k, rfgwords::circuit::kOutNode), nw::kFlow);
    }
    for (auto f : recordsOf(rs, pw::kind::kFixture))
        coilFlow += weighted(rs, I(rs, I(rs, f, rfgwords::fixture::kCoil), rfgwords::aircoil::kSuctionNode), nw::kFlow);
    if (converged && std::fabs(suctionFlow - compressorFlow) > 0.01 + 1e-4 * suctionFlow) ++y.badCircuitFlow;
    if (converged && std::fabs(liquidFlow - coilFlow) > 0.01 + 1e-4 * coilFlow) ++y.badLiquidFlow;
    if (coilFlow > 0.0) ++y.refrigerating;
    // The refrigeration sub-meter (the second electric meter).
    const auto meters = recordsOf(rs, pw::kind::kMeter);
    const double meter = meters.size() > 1 ? R(rs, meters[1], pw::meter::kHourTotal) : -1.0;
    const double parts = kw + fans + cases;
    const double dm = std::fabs(meter - parts);
    y.worstMeter = std::max(y.worstMeter, dm);
    if (converged && dm > 1e-4 + 1e-3 * parts) ++y.badMeter;
    for (auto s : recordsOf(rs, pw::kind::kRefgSystem))
        if (converged)
            y.lowestPressure = std::min<double>(y.lowestPressure, R(rs, I(rs, s, rfgwords::system::kOutletNode), nw::kPressure));
    y.meterKwh += meter;
    y.partsKwh += parts;
    y.fanKwh += fans;
    y.caseKwh += cases;
}

struct StoreRun : inproc::InProcessRun {
    explicit StoreRun(const std::string& text) : InProcessRun("store_year", text) {}
    std::int32_t run() {
        prepare(inproc::chicagoWeather());
        // An hour is unconverged when either of its plant calls (30 before
        // the systems' second pass, 31 after it) ran out of passes.
        rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
            static bool failedThisHour = false;
            const std::int32_t failed = st.plt.simdat.i(pw::simdat::kFailedHours);
            engine::MECHEQUIP_SIM(st, mode);
            if (mode == 30) failedThisHour = false;
            if (st.plt.simdat.i(pw::simdat::kFailedHours) != failed) failedThisHour = true;
            if (mode == 31 && counting(st)) storeHour(st, !failedThisHour);
        };
        return engine::runSim(*rs);
    }
};

// The hours a convergence message names (Mon/Day/Hr).
std::set<std::string> convergenceHours(const std::string& listing) {
    std::set<std::string> hours;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("convergence failure");
        if (at == std::string::npos) continue;
        const auto colon = line.find("Hr:", at);
        if (colon != std::string::npos) hours.insert(line.substr(colon + 3));
    }
    return hours;
}

TEST(StoreYear, RunsTheYearFromItsInput) {
    StoreRun r(inproc::slurp(inproc::sourcePath("examples/store.inp")));
    year() = {};
    cases().clear();
    ASSERT_EQ(r.run(), 0) << r.listing();
    const std::string listing = r.listing();
    EXPECT_EQ(listing.find("***ERROR"), std::string::npos);
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    // The pages of the system's parts.
    for (const char* part : {"Rack", "Liquid", "Discharge", "Suction", "Condenser", "Group", "Comp-1", "Comp-2",
                             "Dairy", "Meat"}) {
        const std::string page = std::string("PS-H Loads and Energy Usage for     ") + part;
        EXPECT_NE(listing.find(page), std::string::npos) << page;
    }
    for (const char* part : {"Dairy", "Meat"}) {
        const std::string page = std::string("PS-I Loads and Energy Usage for     ") + part;
        EXPECT_NE(listing.find(page), std::string::npos) << page;
    }
    EXPECT_EQ(y.refrigerating, 8760) << "hours the cases' coils draw refrigerant";
    ASSERT_GT(y.coilLoads, 0.0);
    ASSERT_GT(y.compressorKwh, 0.0);
    EXPECT_GT(y.fanKwh, 0.0);
    EXPECT_GT(y.caseKwh, 0.0);
    // The listing names every hour the plant iteration counted as unsettled.
    EXPECT_EQ(static_cast<int>(convergenceHours(listing).size()), y.unconverged);
    // The plant iteration settles in all but under 1 % of the year's hours;
    // over the year the heat rejected equals the coil loads plus the
    // compressors' electric energy within 0.5 %, and the refrigeration
    // sub-meter carries the compressors', condenser fans' and cases' energy
    // within 0.1 %.
    EXPECT_LT(y.unconverged, 8760 / 100);
    const double in = y.coilLoads + y.compressorKwh * kBtuPerKwh;
    EXPECT_NEAR(y.rejected / in, 1.0, 0.005);
    EXPECT_NEAR(y.meterKwh / y.partsKwh, 1.0, 0.001);
    // Hour by hour, in every hour that settled: the heat rejected within 1 %
    // of the coil loads plus the compressors' electric energy; the group's
    // flow equal to its compressors' and its suction circuit's, the liquid
    // circuit carrying what the coils draw (within 0.01 lb/hr + 0.01 %); the
    // sub-meter equal to the compressors', condenser fans' and cases' power
    // (within 1E-4 kW + 0.1 %).
    EXPECT_TRUE(y.offBalance.empty()) << y.offBalance.size() << " hours, the first " << y.offBalance.front()
                                      << ", worst " << y.worstBalance;
    EXPECT_EQ(y.badGroupFlow, 0);
    EXPECT_EQ(y.badCircuitFlow, 0);
    EXPECT_EQ(y.badLiquidFlow, 0);
    EXPECT_EQ(y.badMeter, 0);
    // The rack's fixed 90 F: its liquid leaves at no less than the saturation
    // pressure of 90 F in its R-22 table (182.6872 psia), also in January.
    EXPECT_GT(y.lowestPressure, 182.6872 - 0.05);
    // Each case's coil load equals its gains within 1 % in every settled
    // hour, and within 0.5 % over each month.
    ASSERT_EQ(cases().size(), 2u);
    for (std::size_t k = 0; k < cases().size(); ++k) {
        SCOPED_TRACE(k == 0 ? "Dairy" : "Meat");
        const CaseYear& c = cases()[k];
        EXPECT_EQ(c.offHours, 0) << "the first " << c.firstOff << ", worst " << c.worst;
        for (int m = 0; m < 12; ++m) {
            ASSERT_GT(c.gains[m], 0.0) << "month " << m + 1;
            EXPECT_NEAR(c.coil[m] / c.gains[m], 1.0, 0.005) << "month " << m + 1;
        }
    }
    // The meat case defrosts at its schedule's hours, 2, 8, 14 and 20 of
    // every day: 4 x 365 = 1,460 hours of the year; the dairy case (no
    // defrost) never.
    EXPECT_EQ(cases()[1].defrostHours, 4 * 365);
    EXPECT_EQ(cases()[1].defrostHoursOfDay, (std::set<int>{2, 8, 14, 20}));
    EXPECT_EQ(cases()[0].defrostHours, 0);
    RecordProperty("meat_defrost_hours", cases()[1].defrostHours);
    RecordProperty("unconverged_hours", y.unconverged);
    RecordProperty("lowest_liquid_psia", std::to_string(y.lowestPressure));
    RecordProperty("balance_ratio", std::to_string(y.rejected / in));
    RecordProperty("rejected_mbtu", std::to_string(y.rejected / 1e6));
    RecordProperty("compressor_kwh", std::to_string(y.compressorKwh));
    RecordProperty("submeter_kwh", std::to_string(y.meterKwh));
    RecordProperty("submeter_parts_kwh", std::to_string(y.partsKwh));
}

// The store's first week with two schedules on its suction group: a
// scheduled midpoint of the control range ("SucMid": 14 F in hours 1-12,
// 16 F in hours 13-24) and a scheduled auxiliary power of 2 kW ("AuxSch":
// 0.25 in hours 1-12, 0.75 in hours 13-24). By hand, every hour: the
// group's midpoint is the schedule's value, its auxiliary power is 2 kW x
// the schedule's (0.5 or 1.5 kW), and the refrigeration sub-meter carries it
// on top of the compressors', condenser fans' and cases' power; over the
// week 7 x (12 x 0.5 + 12 x 1.5) = 168 kWh.
struct WeekHours {
    int hours = 0, badMidpoint = 0, badAux = 0, badMeter = 0;
    double auxKwh = 0.0;
};
WeekHours& week() {
    static WeekHours w;
    return w;
}

void weekHour(const engine::RunState& rs) {
    namespace sw = rfgwords::suctiongroup;
    WeekHours& w = week();
    ++w.hours;
    const bool morning = rs.sim.time.i(engine::time_::kHour) <= 12;
    const std::int32_t g = recordsOf(rs, pw::kind::kSuctionGroup).at(0);
    if (std::fabs(R(rs, g, sw::kMidpoint) - (morning ? 14.0f : 16.0f)) > 1e-4f) ++w.badMidpoint;
    const double aux = R(rs, I(rs, g, sw::kAuxMeter), engine::node::kSecondVar);
    if (std::fabs(aux - (morning ? 0.5 : 1.5)) > 1e-5) ++w.badAux;
    w.auxKwh += aux;
    double parts = 0.0;
    for (auto c : recordsOf(rs, pw::kind::kCondenser))
        parts += R(rs, c, rfgwords::condenser::kFanKwHour) + R(rs, c, rfgwords::condenser::kPumpKwHour);
    for (auto k : recordsOf(rs, pw::kind::kCompressor)) parts += R(rs, k, rfgwords::compressor::kHourKw);
    for (auto f : recordsOf(rs, pw::kind::kFixture)) {
        const std::int32_t c = I(rs, f, rfgwords::fixture::kCoil);
        parts += weighted(rs, I(rs, f, rfgwords::fixture::kElecMeter), 15) +
                 weighted(rs, I(rs, f, rfgwords::fixture::kAuxMeter), 15) +
                 weighted(rs, I(rs, c, rfgwords::aircoil::kDefrostNode), 15);
    }
    const double meter = R(rs, recordsOf(rs, pw::kind::kMeter).at(1), pw::meter::kHourTotal);
    if (std::fabs(meter - (parts + aux)) > 1e-4 + 1e-3 * (parts + aux)) ++w.badMeter;
}

TEST(StoreYear, GroupSchedulesActInARun) {
    std::string text = inproc::slurp(inproc::sourcePath("examples/store.inp"));
    text = inproc::replaced(text, "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
    text = inproc::replaced(text, "SUCTION-CTRL = FIXED SUCTION-SETPT-T = 15",
                            "SUCTION-CTRL = SCHEDULED MIDPOINT-SCH = \"SucMid\"\n"
                            "   AUX-KW = 2 AUX-MODE = SCHEDULED AUX-SCH = \"AuxSch\"");
    text = inproc::replaced(text, "\"Rack\" = REFG-SYSTEM",
                            "\"SucMidD\" = DAY-SCHEDULE TYPE = TEMPERATURE\n"
                            "   VALUES = ( 14 14 14 14 14 14 14 14 14 14 14 14 16 16 16 16 16 16 16 16 16 16 16 16 ) ..\n"
                            "\"SucMidW\" = WEEK-SCHEDULE TYPE = TEMPERATURE\n"
                            "   DAY-SCHEDULES = ( \"SucMidD\" \"SucMidD\" \"SucMidD\" \"SucMidD\" \"SucMidD\"\n"
                            "                     \"SucMidD\" \"SucMidD\" \"SucMidD\" \"SucMidD\" \"SucMidD\" ) ..\n"
                            "\"SucMid\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 )\n"
                            "   WEEK-SCHEDULES = ( \"SucMidW\" ) ..\n"
                            "\"AuxD\" = DAY-SCHEDULE TYPE = FRACTION\n"
                            "   VALUES = ( 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25\n"
                            "              0.75 0.75 0.75 0.75 0.75 0.75 0.75 0.75 0.75 0.75 0.75 0.75 ) ..\n"
                            "\"AuxW\" = WEEK-SCHEDULE TYPE = FRACTION\n"
                            "   DAY-SCHEDULES = ( \"AuxD\" \"AuxD\" \"AuxD\" \"AuxD\" \"AuxD\" \"AuxD\" \"AuxD\" \"AuxD\" \"AuxD\" \"AuxD\" ) ..\n"
                            "\"AuxSch\" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 )\n"
                            "   WEEK-SCHEDULES = ( \"AuxW\" ) ..\n"
                            "\"Rack\" = REFG-SYSTEM");
    inproc::InProcessRun r("store_schedules", text);
    week() = {};
    r.prepare(inproc::chicagoWeather());
    r.rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
        engine::MECHEQUIP_SIM(st, mode);
        if (mode == 31 && counting(st)) weekHour(st);
    };
    ASSERT_EQ(engine::runSim(*r.rs), 0) << r.listing();
    const WeekHours& w = week();
    EXPECT_EQ(w.hours, 7 * 24);
    EXPECT_EQ(w.badMidpoint, 0);
    EXPECT_EQ(w.badAux, 0);
    EXPECT_EQ(w.badMeter, 0);
    EXPECT_NEAR(w.auxKwh, 168.0, 1e-3);
}

}  // namespace
