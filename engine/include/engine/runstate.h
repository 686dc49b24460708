// All state of one engine run: the work array, the shared records, the file
// units and every value a routine keeps between calls, one struct per source
// unit, each with reset(). Routines take `RunState& rs`; nothing static
// carries state from one run to the next, so several runs can share a
// process and a test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/fwstate.h"
#include "engine/fortio/units.h"
#include "engine/lds/blocks.h"
#include "engine/plt/words.h"
#include "engine/lds/window_blocks.h"
#include "engine/lds/driver_blocks.h"
#include "engine/lds/daylight_blocks.h"
#include "engine/lds/ls_accumulate.h"
#include "engine/repstate.h"
#include "engine/rfg/rfgstate.h"
#include "engine/spine.h"
#include "engine/sys/blocks.h"
#include "engine/sys/books_state.h"
#include "engine/sys/heatpump_state.h"
#include "engine/sys/comp_state.h"
#include "engine/sys/desiccant_unit_state.h"
#include "engine/sys/frame_state.h"
#include "engine/sys/varvol_state.h"
#include "engine/sys/zonal_state.h"
#include "engine/workarray.h"
#include "engine/xfcstate.h"

namespace engine {

// A table in place of addresses: a word that would hold an address holds a
// 1-based index into one of these (0 = none).
template <typename T>
class SideTable {
public:
    std::int32_t add(T value) {
        items_.push_back(std::move(value));
        return static_cast<std::int32_t>(items_.size());
    }
    bool valid(std::int32_t index) const { return index >= 1 && index <= static_cast<std::int32_t>(items_.size()); }
    T& at(std::int32_t index) {
        if (!valid(index)) throw BadPointer("side table", index, 1, static_cast<std::int64_t>(items_.size()));
        return items_[static_cast<std::size_t>(index - 1)];
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<T> items_;
};

// The main program's unit: the shared records of the engine data model and
// the kept values of the message, log and clock routines.
struct SimState {
    Block<iax::kSize> iax;
    Block<files::kSize> files;
    Block<ctrl::kSize> ctrl;
    Block<wctrl::kSize> wctrl;
    Block<zqargs::kSize> zqargs;
    Block<zqfile::kSize> zqfile;
    Block<unitt::kSize> unitt;
    Block<time_::kSize> time;
    Block<irunpd::kSize> irunpd;
    Block<weath::kSize> weath;
    Block<report::kSize> report;
    Block<ints::kSize> ints;
    Block<ppdat0::kSize> ppdat0;
    Block<title::kSize> title;
    Block<holalt::kSize> holalt;  // holiday list (calendar)
    Block<fptrs::kSize> fptrs;    // user FUNCTION tables
    Block<fmptr::kSize> fmptr;

    // Kept between calls of DAYSIM: the start time of the current program.
    float daysimStart = 0.0f;
    // Kept by the main program: its start time.
    float runStart = 0.0f;

    // Restores every record to its initial (library load) values.
    void reset();
};

// Engine boundary with the host: the callback side table.
using ProgressCallback = std::function<std::int32_t(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)>;
struct CsupportState {
    SideTable<ProgressCallback> callbacks;
    FrameworkState fw;  // component framework: nodes, lists, histories, statistics, reports
    void reset() {
        callbacks.clear();
        fw.reset();
    }
};

// Units whose records and kept values arrive with their own code. Each keeps
// its blocks here so that a run resets them with the rest.
// XfcState: engine/xfcstate.h.
// RepState and HrpState: engine/repstate.h.
// RfgState: the refrigeration unit (engine/rfg/rfgstate.h).
// LdsState: the loads program's records (engine/lds/blocks.h).
struct LdsState {
    // Site, sun and peak records.
    Block<sund::kSize> sund;
    Block<locald::kSize> locald;
    Block<const_::kSize> const_;
    Block<wallv::kSize> wallv;
    Block<infpar::kSize> infpar;
    Block<cffdif::kSize> cffdif;
    Block<bldpk::kSize> bldpk;
    Block<psydes::kSize> psydes;
    Block<shdwc::kSize> shdwc;
    Block<shadwf::kSize> shadwf;
    Block<intsun::kSize> intsun;
    // Records of the standard-file reader.
    Block<size_::kSize> size;
    Block<ptrbgn::kSize> ptrbgn;
    Block<lens::kSize> lens;
    Block<daylt::kSize> daylt;
    Block<bldfn::kSize> bldfn;
    Block<desw::kSize> desw;
    Block<isplst::kSize> isplst;
    Block<bldva::kSize> bldva;
    Block<clcflg::kSize> clcflg;
    Block<runtim::kSize> runtim;
    Block<bufers::kSize> bufers;
    Block<hreps::kSize> hreps;
    Block<sumbuf::kSize> sumbuf;
    Block<monrep::kSize> monrep;
    Block<iwcptr::kSize> iwcptr;
    // Window, blind and sunspace records (engine/lds/window_blocks.h).
    Block<winv::kSize> winv;
    Block<blgeo::kSize> blgeo;
    Block<blrun::kSize> blrun;
    Block<dayl2::kSize> dayl2;
    std::int32_t istfb = 0;    // first word of the sunspace solar-transfer table
    std::int32_t lstft = 0;    // its length in words
    std::int32_t shadeHour = 0;  // the hour SHADOW is computing (shade transmittance schedules)
    // Buffers the shading routines reuse from call to call (no values are
    // kept in them between calls).
    struct ShadeScratch {
        std::vector<double> lx, ly, lz;
        std::vector<float> px, py, xs, ys;
    } shadeScratch;
    // Kept by the standard-file reader.
    std::int32_t iconb2 = 0;   // first layer record
    std::int32_t mlylen = 0;   // layer record length (second LENS word of the file)
    std::int32_t noth = 0, nith = 0, lmtb = 0, nshtot = 0;
    std::int32_t nsurf = 0;    // exterior walls + underground surfaces
    std::int32_t nbr = 0;      // building shades
    std::int32_t ioth = 0, ilhb = 0, izqcmb = 0;
    std::int32_t hrpBuffer = 0;  // P: the two-word GLOBAL / BUILDING-LOADS buffer pointer word
    // Records of the day and hour loop (lds/driver_blocks.h).
    LdsDriverBlocks drv;
    DaylightState dayl;  // daylighting (lds/daylight_blocks.h)
    LsAccumulators lsacc;  // summary-report accumulators (lds/ls_accumulate.h)
    // The exterior film's last tilt term and last wind term (FILM2): every
    // surface of an hour sees the same wind, and neighbouring surfaces most
    // often the same tilt; each term is a function of its key alone.
    struct FilmMemo {
        bool tiltKept = false, windKept = false;
        std::uint32_t tiltBits = 0, speedBits = 0;
        std::int32_t leeward = 0;
        float cosTilt = 0.0f;  // |cos |tilt||
        float forced = 0.0f;   // the wind's convective part
    } film;
    // The sky factor's part that depends on the hour alone (the sun's zenith,
    // the sky's clearness and brightness), kept with the bits of its inputs:
    // every sunlit surface of the hour takes the same (SUN3).
    struct SkyMemo {
        bool kept = false;
        std::uint32_t key[5] = {};
        float f1 = 0.0f, f2 = 0.0f, xh = 0.0f, b = 0.0f;
    } sky;
    // The cosine of half the last tilt the sky loss of a wall took (CALEXT).
    struct HalfTiltMemo {
        bool kept = false;
        std::uint32_t tiltBits = 0;
        float cosHalf = 0.0f;
    } halfTilt;
    // Clears every record; CONST takes its initial values.
    void reset() {
        sund.clear();
        locald.clear();
        const_.clear();
        const_.setR(const_::kRadiansPerDegree, const_::kRadiansPerDegreeValue);
        const_.setR(const_::kHalfPi, const_::kHalfPiValue);
        const_.setR(const_::kQuarterPi, const_::kQuarterPiValue);
        const_.setTxt(const_::kBlanks, 1, "    ");
        const_.setR(const_::kUndefined, const_::kUndefinedValue);
        wallv.clear();
        infpar.clear();
        cffdif.clear();
        bldpk.clear();
        psydes.clear();
        shdwc.clear();
        shadwf.clear();
        intsun.clear();
        size.clear(); ptrbgn.clear(); lens.clear(); daylt.clear(); bldfn.clear(); desw.clear();
        isplst.clear(); bldva.clear(); clcflg.clear(); runtim.clear(); bufers.clear(); hreps.clear();
        sumbuf.clear(); monrep.clear(); iwcptr.clear();
        winv.clear(); blgeo.clear(); blrun.clear(); dayl2.clear();
        istfb = lstft = shadeHour = 0;
        iconb2 = mlylen = noth = nith = lmtb = nshtot = nsurf = nbr = ioth = ilhb = izqcmb = hrpBuffer = 0;
        drv.reset();
        dayl.reset();
        lsacc.reset();
        film = FilmMemo{};
        sky = SkyMemo{};
        halfTilt = HalfTiltMemo{};
    }
};
struct RunState;

// The plant's entry points as the air side calls them. The plant installs
// its own; an empty hook runs the least form (an empty plant): reading the
// empty plant section, designing and simulating no components.
struct PlantHooks {
    std::function<void(RunState&, int)> mechequipRead;      // modes 1 (read), 2 (set-up)
    std::function<void(RunState&)> mechequipDesign;
    std::function<void(RunState&, int)> mechequipSim;
    std::function<void(RunState&, int)> plantStatistics;
    std::function<void(RunState&, int)> loadManagement;
    std::function<void(RunState&)> plantInitial;           // clears the plant's own blocks
};

// The hourly routine of a system type (the current system is the PTRSYS
// loop state); the dispatch table holds one per type code.
using SystemRoutine = void (*)(RunState& rs);

struct SysState {
    Block<ptrsys::kSize> ptrsys;
    Block<fnsys::kSize> fnsys;
    Block<beps::kSize> beps;
    Block<reprt1::kSize> reprt1;
    Block<miscd::kSize> miscd;
    Block<hrpsys::kSize> hrpsys;
    Block<air::buf::kSize> buf;
    Block<air::deshrq::kSize> deshrq;
    Block<air::hrcnt::kSize> hrcnt;
    Block<air::runtim::kSize> runtim;
    Block<air::bufers::kSize> bufers;
    Block<air::sumbuf::kSize> sumbuf;
    Block<air::shp::kSize> shp;
    Block<air::ssresy::kSize> ssresy;
    Block<air::rsvvtd::kSize> rsvvtd;
    Block<air::desdat::kSize> desdat;
    Block<air::systd::kSize> systd;
    Block<air::zoned::kSize> zoned;
    Block<air::dsystd::kSize> dsystd;
    Block<air::ddsdat::kSize> ddsdat;
    Block<air::dhwdat::kSize> dhwdat;
    Block<air::farray::kSize> farray;
    Block<air::fzzz1::kSize> fzzz1;
    Block<air::fzzz2::kSize> fzzz2;
    Block<air::fzzz3::kSize> fzzz3;
    Block<air::fzzz4::kSize> fzzz4;
    Block<air::fzzz5::kSize> fzzz5;
    Block<air::nvndat::kSize> nvndat;
    Block<air::piudat::kSize> piudat;
    Block<air::plantd::kSize> plantd;
    Block<air::shpz::kSize> shpz;
    Block<air::sspReport::kSize> sspReport;
    Block<air::rqlsch::kSize> rqlsch;
    Block<air::tromwl::kSize> tromwl;
    Block<air::wsedat::kSize> wsedat;
    Block<air::enduse::kSize> enduse;
    Block<1> dsctrl;
    FrameState frame;  // the system-type frame (engine/sys/frame_state.h)
    VarvolState varvol;  // central single-duct air handlers (engine/sys/varvol_state.h)
    // Hour counts of the HOURLY-REPORTs that print (destination below 3),
    // one per report, kept apart from TITLE.
    std::vector<std::int32_t> hourlyReportHours;
    // Reading state of READSS: zones found in more than one system.
    std::int32_t duplicateZones = 0;
    // Interior walls between two ordinary zones, from the design file's
    // interior-wall block (READSS); HOURIN joins each to its two zones
    // (1-based zone numbers) on its first hour and couples the zones' air
    // through them.
    struct InterzoneWall {
        std::int32_t spaceA = 0, spaceB = 0;  // loads-space numbers
        float ua = 0.0f;                      // Btu/h-F, film to film
        std::int32_t zoneA = 0, zoneB = 0;    // zone numbers once joined
    };
    std::vector<InterzoneWall> interzoneWalls;
    bool interzoneJoined = false;
    // Curves whose points of zero slope inside their limits have been
    // reported (record indices), so each curve is reported once.
    std::vector<std::int32_t> curvesWithInflection;
    // Wiring, not run state: reset() keeps the installed plant hooks.
    PlantHooks plant;
    // Wiring, not run state: the system-type dispatch table, index = type
    // code 1-32 (entry 0 unused); an empty entry is a type whose routine is
    // not built. reset() keeps it.
    std::array<SystemRoutine, 33> systemTypes{};
    BooksState books;  // bookkeeping of the system reports (engine/sys/books.cpp)
    HeatPumpState heatpumps;  // heat-pump unit models (engine/sys/hpunit.cpp)
    CompState comp;    // air-handler components: the peak-bin shapes (engine/sys/comp_state.h)
    ZonalState zonal;  // zonal unit systems: the loop hand-over WCCDAT (engine/sys/zonal_state.h)
    DesiccantUnitState desiccantUnit;  // packaged desiccant unit (engine/sys/desiccant_unit_state.h)
    void reset() {
        books.reset();
        heatpumps.reset();
        comp.reset();
        zonal.reset();
        desiccantUnit.reset();
        ptrsys.clear();
        fnsys.clear();
        beps.clear();
        reprt1.clear();
        miscd.clear();
        hrpsys.clear();
        buf.clear();
        deshrq.clear();
        hrcnt.clear();
        runtim.clear();
        bufers.clear();
        sumbuf.clear();
        shp.clear();
        ssresy.clear();
        rsvvtd.clear();
        desdat.clear();
        systd.clear();
        zoned.clear();
        dsystd.clear();
        ddsdat.clear();
        dhwdat.clear();
        farray.clear();
        fzzz1.clear();
        fzzz2.clear();
        fzzz3.clear();
        fzzz4.clear();
        fzzz5.clear();
        nvndat.clear();
        piudat.clear();
        plantd.clear();
        shpz.clear();
        sspReport.clear();
        rqlsch.clear();
        tromwl.clear();
        wsedat.clear();
        enduse.clear();
        dsctrl.clear();
        frame.reset();
        varvol.reset();
        hourlyReportHours.clear();
        duplicateZones = 0;
        interzoneWalls.clear();
        interzoneJoined = false;
        curvesWithInflection.clear();
    }
};
// The plant reader (engine/plt); the default of the plant's read hook.
void MECHEQUIP_READ(RunState& rs, std::int32_t pass);

// A meter input node's links as its hourly sum reads them, laid out once by
// the meters and checked against the node's words on every use (a change of
// the links or of a link's end use lays them out again), with the end-use
// split the node last made and the words its last sum read (an hour whose
// words are all the same gives that sum again without adding it up).
struct MeterSumLink {
    std::int32_t node = 0;    // the linked node
    std::int32_t endUse = 0;  // its end-use word when laid out
    std::int32_t kind = 0;    // how its energy is shared out (meters.cpp)
    std::int32_t arg = 0;     // the category, or the end-use set
    std::int32_t owner = 0;   // the set's owner
};
struct MeterSum {
    std::int32_t inputNode = 0, links = 0, shape = -1;  // shape: 0 nothing, 1 one node, 2 a node list
    std::int32_t loopFirst = 0, loopCount = 0, loopLength = 0;
    std::vector<MeterSumLink> items;
    bool split = false;  // the words below hold the last split
    Word total, set;
    std::array<Word, 18> sums{}, left{};
    // The words the last sum read and what it gave: while they are the same,
    // so is the sum (only for links whose share the layout fixes).
    bool keepable = false;    // every link shared by category or by a sub-meter's set
    bool kept = false;        // the words below are those of the last sum
    bool splitIsKept = false; // the split words above were made from (or checked against) it
    std::int32_t keptEndUse = 0, keptMeter = 0;
    Word keptTotal;
    std::array<Word, 18> keptSums{}, keptOwn{};
    std::vector<Word> keptLinks;  // each link's value and weight, a set's 18 fractions after them
};

struct PltState {
    Block<ptrplt::kSize> ptrplt;
    Block<plantwords::listsp::kSize> listsp;   // loop sequence lists
    Block<plantwords::mtrdat::kSize> mtrdat;   // meter lists by type
    Block<plantwords::simdat::kSize> simdat;   // pass counter, failed hours
    Block<plantwords::eqctrlblk::kSize> eqctrl;
    Block<plantwords::ldmgmtblk::kSize> ldmgmt;
    Block<plantwords::ptrjsp::kSize> ptrjsp;   // the parameters record
    std::int32_t sweep = 0;                    // position K of the loop sweeps
    bool cautionWritten = false;               // the hourly convergence caution of this run
    std::array<std::int32_t, 7> pseReports{};  // PS-E report block of meter type t (word t)
    std::int32_t lastBypass = 0;               // the bypass record made last (new ones link behind it)
    Block<plantwords::hxdat::kSize> hxdat;     // heat-exchanger working storage (HXDAT)
    std::vector<std::string> coilReport;       // the coil design report of the last sizing pass
    std::vector<MeterSum> meterSums;           // meter input nodes in the order first summed
    std::size_t nextMeterSum = 0;              // the slot the sweep is likely to want next

    // The plant families whose routines arrive with their own code. A family
    // left empty acts on no mode. `rec` is the current record index (a family
    // may move it, as the dispatch follows the record's next link).
    using Family = std::function<void(RunState&, std::int32_t mode, std::int32_t& rec)>;
    using Step = std::function<void(RunState&, std::int32_t mode)>;
    struct Families {
        Family pump, loop, circuit, bypass, process, fixture, dxCoil;
        Family boiler, chillerRefgHx, waterHeater;  // PLANTEQUIPALGS codes 3101, 3206, 3301
        Family refgNetwork, suction, compressor, condenser, refgSystem;
        std::function<void(RunState&, std::int32_t rec)> fluidSetup;  // mode 201 only
        Step coils, refgCoils;
        Step refgHourly;                            // refrigeration pass, modes 31 and 32
        std::function<void(RunState&)> refgSizing, refgSort, refgTables, curvesSetup;
    } families;

    // What the plant needs of the air side (installed by the air-side reader;
    // while empty: schedule and zone numbers resolve to nothing, a schedule
    // value is 0, and there are no systems or zones).
    struct AirSide {
        std::function<std::int32_t(RunState&, std::int32_t)> scheduleIndex;  // schedule number -> record
        std::function<float(RunState&, std::int32_t)> scheduleValue;         // value of the hour
        std::function<std::int32_t(RunState&, std::int32_t)> zoneIndex;      // zone number -> record
        std::function<std::vector<std::int32_t>(RunState&)> systems;         // system records
        // Zone records, system by system, into the list (emptied first; the
        // meters keep one list for every hour rather than make one).
        std::function<void(RunState&, std::vector<std::int32_t>&)> zones;
    } airSide;
    std::vector<std::int32_t> hourZones;  // the meters' list of airSide.zones

    // The plant reader as the air side calls it (modes 1 and 2).
    std::function<void(RunState&, std::int32_t)> mechequipRead;

    void reset() {
        ptrplt.clear();
        listsp.clear();
        mtrdat.clear();
        simdat.clear();
        eqctrl.clear();
        ldmgmt.clear();
        ptrjsp.clear();
        sweep = 0;
        cautionWritten = false;
        pseReports = {};
        lastBypass = 0;
        hxdat.clear();
        coilReport.clear();
        meterSums.clear();
        nextMeterSum = 0;
        families = Families{};
        airSide = AirSide{};
        mechequipRead = MECHEQUIP_READ;
    }
};
// The economics program: pointer table, run words, cost table, bill sum,
// default prices, texts, and the hourly pass's day and sub-hourly tables
// (sized from the meter and rate counts of the run).
namespace eco_blocks {
inline constexpr int kPtreco = 31;
inline constexpr int kRunse = 5;
inline constexpr int kCosts = 204;
inline constexpr int kUtilityTypes = 13;
inline constexpr int kTypeNameWords = 4;   // 16 characters
inline constexpr int kValueWords = 2;      // 8 characters
inline constexpr int kValueTexts = 10;
inline constexpr int kNames = kUtilityTypes * kTypeNameWords + kValueTexts * kValueWords;
}  // namespace eco_blocks
struct EcoState {
    Block<eco_blocks::kPtreco> ptreco;
    Block<eco_blocks::kRunse> runse;
    Block<eco_blocks::kCosts> costs;
    Block<1> utltys;
    Block<eco_blocks::kUtilityTypes> dateco;  // default price by utility type
    Block<eco_blocks::kNames> names;          // utility-type names, then the value words
    std::vector<float> dayValues;   // 24 x meters of the current day
    std::vector<float> subHourly;   // 24 x sub-hourly meters x 13
    std::vector<float> slots;       // 25 per rate: the sub-hourly demand windows
    std::int32_t hasData = 0;       // the run's standard file held economics data
    void reset();
};

struct RunState {
    // Allocates the work array once for this run state; tests may ask for a
    // smaller store (the allocation state then reports that capacity).
    explicit RunState(std::int32_t capacity = kWorkArrayCapacity);
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    WorkArray aa;
    fortio::UnitTable io;

    SimState sim;
    CsupportState csupport;
    XfcState xfc;
    RepState rep;
    HrpState hrp;
    LdsState lds;
    SysState sys;
    PltState plt;
    RfgState rfg;
    EcoState eco;
    SpineState spine;  // main program, clock and weather reader

    // Everything back to the start of a run: units closed, work array
    // cleared, every record at its initial values.
    void reset();

    // Shorthands for the words every routine tests.
    std::int32_t status() const { return sim.wctrl.i(wctrl::kStatus); }
    void setStatus(std::int32_t s) { sim.wctrl.setI(wctrl::kStatus, s); }
    bool quiet() const { return sim.wctrl.i(wctrl::kQuiet) != 0; }
    std::int32_t unitOf(int filesSlot) const { return sim.files.i(filesSlot); }
};

}  // namespace engine
