// The refrigeration unit's records and kept values, reset with the run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/blocks.h"

namespace engine {

struct RunState;

// The component routines the refrigeration frame calls. Each refrigeration
// unit installs its routine in RfgState::routines; an empty slot does
// nothing (the component acts on no mode), and a test installs doubles.
enum class RfgRoutine : int {
    kCircuitLiquid,            // type code 11
    kCircuitSuction,           // 21
    kCircuitDischarge,         // 31
    kSubcoolerMechanical,      // 101
    kSubcoolerFlash,           // 102
    kSubcoolerEconomizer,      // 103
    kDesuperheaterInjection,   // 201
    kDesuperheaterRefgCooled,  // 202
    kSuctionGroup,
    kRefgPlant,
    kFixtureDisplay,           // display fixture, fixture type code 1
    kCoilsOld,                 // the refrigerant-fed air coils (record 0)
    kProcessLoad,              // the plant's refrigeration process loads
    kCondenser,                // a system's condenser (record = the condenser)
    kCount
};
using RfgEntry = std::function<void(RunState&, std::int32_t mode, std::int32_t record)>;

// LISTSR: the ordered list of refrigeration systems made by the sort.
namespace listsr {
inline constexpr int kSystems = 1;  // framework list of every system, by level
inline constexpr int kSize = 2;    // word 2 belongs to the block too
}  // namespace listsr

// REFGKY: the circuit side codes compared with circuit word 23.
namespace refgky {
inline constexpr int kLiquid = 1;
inline constexpr int kSuction = 2;
inline constexpr int kDischarge = 3;
inline constexpr int kSize = 3;
}  // namespace refgky

// REFRIGERATION_DATA: fixed data of the refrigeration unit.
namespace rfgdata {
inline constexpr int kEndUseCategories = 9;  // number of end-use categories
inline constexpr std::int32_t kEndUseCategoriesValue = 18;
inline constexpr int kSize = 9;
}  // namespace rfgdata

// Puts the system, circuit and equipment-control routines of the unit in
// their slots of the routines table (engine/rfg/system.cpp).
void installRefrigerationRoutines(
    std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table);

struct RfgState {
    Block<listsr::kSize> listsr;
    Block<refgky::kSize> refgky;
    Block<rfgdata::kSize> data;
    // Refrigerant table rows (record pointer x 16 + row) whose use as a
    // lookup key has been reported, so each is reported once.
    std::vector<std::int64_t> badKeyRows;
    // The table intervals the last two lookups of each key row found
    // (refrigerant record, index of the interval's lower point from 0), tried
    // before the halving search: the hourly passes look up the same few
    // pressures and temperatures over and over. Each is checked against the
    // table's words before use, so a stale entry only costs the search.
    struct TableInterval {
        std::int32_t r = 0, lo = -1;
    };
    std::array<std::array<TableInterval, 2>, 16> lastIntervals{};
    // Wiring, not run state: kept across reset().
    std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)> routines;
    // Schedule values for the refrigeration routines (schedule pointer in,
    // value of the hour out): plain and reset schedules. Wiring, kept by
    // reset(); an empty hook gives 0 (the schedule asks for nothing).
    std::function<float(RunState&, std::int32_t)> scheduleValue;
    std::function<float(RunState&, std::int32_t)> resetScheduleValue;
    // Components already told that their units had no capacity or design
    // flow to share the refrigerant by (one caution each per run).
    std::vector<std::int32_t> equalShareWarned;
    // Per convergence history that a display fixture's or DX coil's loop
    // tests, within one hour: what its record's fixed words say, read once
    // (each loop of the hour's passes would read them again): whether the
    // loop may test it on its values (inCall: never damped and flagging no
    // nodes; deferrable: its start may wait for a pass that needs it), and
    // then its damped variables' word indexes (the tested first), the tested
    // ones' modes and tolerances. The words are written when the history is
    // made and by the run's history set-up, before the hours; the fixtures'
    // and coils' starts of hour clear these anyway (a new hour number). The
    // plans sit in a table by history pointer (a few slots tried from
    // h mod 64), and a plan stays where it is for the hour: a loop holds its
    // plan while a loop within it makes another. A history finding no free
    // slot has its plan made by the loop.
    struct PassPlan {
        std::int32_t h = 0;
        std::uint32_t hour = 0;       // the plan's hour (passPlanHour then)
        bool inCall = false, deferrable = false;
        std::int32_t nt = 0, nv = 0;  // tested and damped variables
        std::array<std::int32_t, 8> items{};
        std::array<bool, 6> relative{};
        std::array<float, 6> tol{};
    };
    std::array<PassPlan, 64> passPlans{};
    std::uint32_t passPlanHour = 1;
    // Per system: the liquid temperature last set by the backflood rule
    // with a margin (0 until that system backfloods).
    std::vector<std::pair<std::int32_t, float>> backfloodFloor;
    // Per suction group, within one hour's passes (the damping of the
    // group-loads coupling): the suction temperature the loads last ran at
    // and the balance it gave, the load of that pass and the temperature
    // set then; the nearest temperatures found so far where the balance
    // came out above and below the loads' temperature (with those
    // differences), and which of the two was replaced last.
    struct SuctionPasses {
        std::int32_t group = 0;
        float tIn = 0.0f, tOut = 0.0f, load = 0.0f, applied = 0.0f;
        float tAbove = 0.0f, rAbove = 0.0f, tBelow = 0.0f, rBelow = 0.0f;
        bool above = false, below = false;
        int lastSide = 0;
        int points = 0;
    };
    std::vector<SuctionPasses> suctionPasses;
    // Per DX coil, within one hour: the last results of its refrigerant
    // lookups and of its air film at the arguments they were found for
    // (engine/rfg/aircoil_internal.h). The tables and film records do not
    // change in the hour's passes, which look up the same suction and liquid
    // pressures again and again; each coil clears its own at its start of
    // hour.
    struct CoilLookups {
        struct Entry {
            bool set = false;
            std::uint32_t a = 0, b = 0;
            float value = 0.0f;
        };
        std::int32_t coil = 0;
        // Two per kind of lookup, the older replaced.
        std::array<std::array<Entry, 2>, 9> entries{};
        std::array<std::uint8_t, 9> older{};
        // The coil's histories found to be tested within a call (history,
        // 1 yes, 2 no), so their words are read once an hour.
        std::array<std::pair<std::int32_t, std::int32_t>, 3> histories{};
    };
    std::vector<CoilLookups> coilLookups;

    // Per compressor: what it last evaluated at a suction temperature and a
    // discharge pressure (the vapour enthalpy and cp at that temperature, the
    // condensing temperature, the capacity curve's value, and once asked for
    // the power curve's value and the part-load factor at one unloading
    // ratio). A group's balance evaluates the same few suction temperatures
    // many times in an hour (the cycling model's six points for capacity,
    // then again for power, and again in each pass); only the suction
    // enthalpy's share (superheat and its curves) is worked afresh. An entry
    // is kept only when its curves counted no value out of range (so a
    // repeat has no further effect on them), and the whole record is
    // dropped when a word it was made from (refrigerant, curves) changes.
    struct CompressorPoint {
        float ts = 0.0f, pd = 0.0f;  // the key
        float hv = 0.0f, cpv = 0.0f, tc = 0.0f, cap = 0.0f;
        bool powered = false;
        float power = 0.0f;  // the power curve at (ts, tc)
        bool plrKept = false;
        float m = 0.0f, plr = 0.0f;  // unloading ratio and its part-load power factor
    };
    struct CompressorPoints {
        std::int32_t c = 0;
        std::array<std::int32_t, 5> made{};  // refrigerant, capacity, power and part-load curves, centrifugal
        std::array<CompressorPoint, 16> points{};
        int count = 0, next = 0;
    };
    std::vector<CompressorPoints> compressorPoints;

    // A hermetic compressor's operating point at one of the temperatures a
    // suction group's balance offers in every pass (the cycling model's six,
    // the range's ends), held by the group with the words of the point (the
    // offered temperature, the control signal and the discharge pressure).
    // The compressor's own words the points were worked from, with the
    // suction enthalpy and the reference heat (which no step of the balance
    // writes), are held once per unit and checked at every balance, which
    // drops the unit's points when one has changed. A call finding the same
    // point takes the capacity, and once worked the power factors, from
    // here. Only points whose curves counted nothing are held.
    struct CompressorHeld {
        static constexpr int kWords = 23, kAt = 3;
        using Words = std::array<std::uint32_t, kWords>;
        using At = std::array<std::uint32_t, kAt>;
        Words words{};  // a unit's record: the compressor's words
        At at{};        // a point's record: the words of the point
        bool point = false, power = false;  // which parts are held
        float ts = 0.0f, tc = 0.0f, sh = 0.0f, hs = 0.0f, q = 0.0f, m = 0.0f;
        float pf = 0.0f, plr = 0.0f;  // full-load power and part-load factor
    };

    // Per suction group: its last balance (the running set, the suction
    // temperature and the compressors' flows and power before the coupling
    // step), kept with every value it was worked from. The supply pass
    // usually finds the group as the load pass left it; a call whose inputs
    // are all the same to the bit puts the kept outputs back instead of
    // balancing again. Balances that wrote a message, bypassed hot gas or
    // followed an EQUIP-CTRL are not kept; curve limit counts are inputs, so
    // a balance that counted one is worked again.
    struct SuctionBalance {
        std::int32_t group = 0;
        bool valid = false;
        std::vector<std::uint32_t> in, out;  // raw words, in a fixed order
        std::vector<std::uint32_t> next;     // the inputs of the call in hand
        std::vector<CompressorHeld> held;    // per point and unit, the balance's fixed points; then per unit its words
    };
    std::vector<SuctionBalance> suctionBalances;

    // Back to the start of a run: no system list, the fixed codes in place.
    void reset() {
        listsr.clear();
        refgky.clear();
        refgky.setI(refgky::kLiquid, 1);
        refgky.setI(refgky::kSuction, 2);
        refgky.setI(refgky::kDischarge, 3);
        data.clear();
        badKeyRows.clear();
        lastIntervals = {};
        passPlans = {};
        passPlanHour = 1;
        equalShareWarned.clear();
        backfloodFloor.clear();
        suctionPasses.clear();
        coilLookups.clear();
        compressorPoints.clear();
        suctionBalances.clear();
        data.setI(rfgdata::kEndUseCategories, rfgdata::kEndUseCategoriesValue);
    }

    RfgState() {
        reset();
        installRefrigerationRoutines(routines);
    }
};

}  // namespace engine
