// A small in-memory building for the design tests: zone data, system and
// zone-in-system records laid out in the work array as the reader leaves
// them, the design-day globals, and the listing of the run.
#pragma once

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/runstate.h"
#include "engine/sys/blocks.h"
#include "engine/sys/design.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "test_util.h"

namespace designtest {

using namespace engine;
namespace ar = engine::airrec;

inline int sysWord(const char* k) { return ar::wordOf(ar::kSystemKeywords, k); }
inline int zoneWord(const char* k) { return ar::wordOf(ar::kZoneKeywords, k); }

// The constructor lays out a building that can be run as it stands; a test then overwrites single
// words, calls run() once and reads the results from the same records.
struct Rig {
    engine::test::RunFixture f{400000};
    // Refers into f, so f has to stay declared before it.
    RunState& rs = f.rs;
    int nz = 0;
    std::vector<std::vector<int>> systems;
    // Positions in the work array: zone records start at iz, system records at is, zone-in-system
    // entries at ie, each block directly behind the one before.
    std::int64_t iz = 100, is = 0, ie = 0;

    // zones: count; systems: the zone numbers (1-based) of each system.
    Rig(int zones, std::vector<std::vector<int>> sys) : nz(zones), systems(std::move(sys)) {
        // Quiet keeps a failed run from raising its message box; a test that wants the box sets
        // this back to 0.
        rs.sim.wctrl.setI(wctrl::kQuiet, 1);
        auto& p = rs.sys.ptrsys;
        is = iz + static_cast<std::int64_t>(nz) * ar::kZoneLength;
        ie = is + static_cast<std::int64_t>(systems.size()) * ar::kSystemLength;
        p.setI(ptrsys::kZones, nz);
        p.setI(ptrsys::kFirstZone, static_cast<std::int32_t>(iz));
        p.setI(ptrsys::kZoneLength, ar::kZoneLength);
        p.setI(ptrsys::kSystems, static_cast<std::int32_t>(systems.size()));
        p.setI(ptrsys::kFirstSystem, static_cast<std::int32_t>(is));
        p.setI(ptrsys::kSystemLength, ar::kSystemLength);
        p.setI(ptrsys::kZoneInSystemLength, ar::kZoneEntryLength);
        // Runs on across all systems, so their entries are contiguous: with systems {1, 2} and
        // {3}, the second system's first entry is at ie + 2 x kZoneEntryLength.
        std::int64_t e = ie;
        for (int i = 1; i <= nz; ++i) {
            rs.aa.setTxt(zone(i), 8, "ZONE-" + std::to_string(i));
            rs.aa.setI(zone(i) + ar::zone::kType, 1);
            rs.aa.setR(zone(i) + ar::zone::kMultiplier, 1.0f);
            // With the 55 F supply set below, this gives a 21 F cooling difference: 20000 / (1.08
            // x 21) = 881.83 cfm.
            zr(i, "DESIGN-COOL-T", 76.0f);
            zr(i, "DESIGN-HEAT-T", 72.0f);
            zr(i, "THROTTLING-RANGE", 2.0f);
        }
        for (std::size_t s = 0; s < systems.size(); ++s) {
            const std::int64_t sy = system(static_cast<int>(s) + 1);
            rs.aa.setTxt(sy, 8, "SYS-" + std::to_string(s + 1));
            rs.aa.setI(sy + ar::sys::kZoneCount, static_cast<std::int32_t>(systems[s].size()));
            rs.aa.setI(sy + ar::sys::kFirstZoneEntry, static_cast<std::int32_t>(e));
            for (int zn : systems[s]) {
                // An entry holds the position of the zone's record, not the zone's number.
                rs.aa.setI(e + ar::zis::kZone, static_cast<std::int32_t>(zone(zn)));
                e += ar::kZoneEntryLength;
            }
            sr(static_cast<int>(s) + 1, "MIN-SUPPLY-T", 55.0f);
            sr(static_cast<int>(s) + 1, "MAX-SUPPLY-T", 100.0f);
            sr(static_cast<int>(s) + 1, "SIZING-RATIO", 1.0f);
            si(static_cast<int>(s) + 1, "TYPE", 13);
        }
        auto& m = rs.sys.miscd;
        // At this pressure the ratio rounds to 1.00, so flows stay unscaled unless a test sets
        // another pressure.
        m.setR(miscd_air::kBldgP, 29.921f);
        m.setR(miscd_air::kCons1, 1.08f);
        m.setR(miscd_air::kCons2, 4840.0f);
        m.setR(miscd_air::kCons3, 0.4f);
        m.setR(miscd_air::kDbtMin, 10.0f);
        m.setR(miscd_air::kDbtMax, 95.0f);
        m.setR(miscd_air::kWMin, 0.001f);
        m.setR(miscd_air::kWMax, 0.008f);
    }
    std::int64_t zone(int i) const { return iz + static_cast<std::int64_t>(i - 1) * ar::kZoneLength; }
    std::int64_t system(int s) const { return is + static_cast<std::int64_t>(s - 1) * ar::kSystemLength; }
    // k is the place within the system's list, from 1, not the zone number; the start is read from
    // the system record.
    std::int64_t entry(int s, int k) const {
        return rs.aa.i(system(s) + ar::sys::kFirstZoneEntry) + static_cast<std::int64_t>(k - 1) * ar::kZoneEntryLength;
    }
    // The setter must suit the keyword: zr and sr store reals, zi and si integers, in the same
    // array.
    void zr(int i, const char* k, float v) { rs.aa.setR(zone(i) + zoneWord(k), v); }
    void zi(int i, const char* k, std::int32_t v) { rs.aa.setI(zone(i) + zoneWord(k), v); }
    void sr(int s, const char* k, float v) { rs.aa.setR(system(s) + sysWord(k), v); }
    void si(int s, const char* k, std::int32_t v) { rs.aa.setI(system(s) + sysWord(k), v); }
    float S(int s, const char* k) const { return rs.aa.r(system(s) + sysWord(k)); }
    float SW(int s, int w) const { return rs.aa.r(system(s) + w); }
    void setSW(int s, int w, float v) { rs.aa.setR(system(s) + w, v); }
    float E(int s, int k, int w) const { return rs.aa.r(entry(s, k) + w); }
    float Z(int i, const char* k) const { return rs.aa.r(zone(i) + zoneWord(k)); }
    // v numbers a value of the loads design data, which designWord turns into an offset in the
    // zone record.
    void design(int i, int v, float x) { rs.aa.setR(zone(i) + ar::zone::designWord(v), x); }
    float design(int i, int v) const { return rs.aa.r(zone(i) + ar::zone::designWord(v)); }
    // Call before run(); it only sets the switch that makes the design print its dumps.
    void dumps() { rs.sim.report.setI(report::entry(dsn::kDumpReport, 2), 1); }
    void run() { DESIGN(rs); }
    std::vector<std::string> listing() { return f.listing(); }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int count(const std::string& needle) {
        int n = 0;
        for (const auto& l : listing())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }
    // The value printed after "label =" in the first dump line at or after
    // the line containing `after`; NaN when absent.
    float dumped(const std::string& after, const std::string& label) {
        bool on = after.empty();
        for (const auto& l : listing()) {
            if (!on && l.find(after) != std::string::npos) on = true;
            if (!on) continue;
            std::string key = " " + label;
            // Pads the blank and label to 12 characters before the equals sign, so QCSF is sought
            // with seven blanks after it; the leading blank keeps a label from matching the end of
            // a longer name.
            key.resize(12, ' ');
            key += "=";
            const auto at = l.find(key);
            if (at != std::string::npos) return std::strtof(l.c_str() + at + key.size(), nullptr);
        }
        // NaN makes a near comparison fail, so a missing dump line cannot pass as a value.
        return std::nanf("");
    }
};

}  // namespace designtest
