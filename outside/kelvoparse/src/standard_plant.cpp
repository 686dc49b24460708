// The plant section of the standard file: the plant parameters, the meters
// and their options, equipment controls and load management, the plant
// report selections and the pointer record that places every kind's records
// in the engine's work array after the air side's words.
#include "standard_plant.h"

#include "standard_plant_heaters.h"
#include "standard_plant_process.h"
#include "standard_plant_loops.h"
#include "standard_pumps.h"
#include "standard_refrigeration.h"
#include "standard_refrigeration_compression.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "cindrel/tables.h"
#include "engine/eco/words.h"
#include "engine/plt/words.h"
#include "kelvoparse/control.h"
#include "model_values.h"

namespace kelvoparse::stdplant {

namespace pw = engine::plantwords;

namespace {

// Record words are integers, so a real is stored by its bit pattern, not its value: 1.0f becomes
// the word 1065353216. Assigning the float to a word directly would store the integer 1 instead.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Inverse of bits(). The checks below use it to test a real that is already in a record word.
float real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Turns millions of Btu/h into Btu/h: 1.5 becomes 1,500,000. On the meters it also serves as the
// reciprocal factor word.
constexpr float kBtuPerMBtu = 1.0e6f;
// Unit-table rows of the meters' energy and demand units.
constexpr int kUnitMBtu = 50, kUnitMBtuPerHour = 34, kUnitKw = 28, kUnitKwh = 139, kUnitGpm = 52,
              kUnitTemperature = 8;

// Gathers the words of each record kind in its own block, then lays the blocks out in kind order
// in build(). The numbers that one step assigns are read by later ones, so the steps must run in
// the order build() gives.
class PlantWriter : public ModelValues {
public:
    explicit PlantWriter(Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}
    void build(std::vector<std::vector<std::int32_t>>& out);

private:
    Context& c_;
    std::map<int, std::vector<std::int32_t>> blocks_;  // kind -> words
    // Records per kind. Whoever adds a record to blocks_, the append functions of the other
    // sources included, must raise this count too, since build() copies it into the pointer
    // record.
    std::map<int, int> count_;
    // One flag per plant report; report n is at index n - 1.
    std::vector<std::int32_t> flags_ = std::vector<std::int32_t>(37, 0);
    // Component reference to 1-based record number, filled by meters() and equipmentControls().
    // Looking up a reference that is not there with [] gives 0, which the records use for "none".
    std::map<int, int> meterNumber_, ecNumber_;

    // Appends one zeroed record and returns the whole block, so the caller finds its record at
    // size minus record length. The reference to the block stays good when other kinds are added,
    // but a pointer to a word is good only until the next record of the same kind, as the resize
    // may move the words.
    std::vector<std::int32_t>& record(int kind) {
        auto& b = blocks_[kind];
        const std::int32_t len = recordLength(kind);
        // The zero fill matters: callers skip words that have no input, and these must read as 0.
        b.resize(b.size() + static_cast<std::size_t>(len), 0);
        ++count_[kind];
        return b;
    }
    // Writes a name as 32 characters in 8 words, cut or padded with blanks. "PLANT-PARAMETERS" has
    // 16 characters, so it fills four words and the other four are blanks.
    static void putName(std::vector<std::int32_t>& b, std::size_t at, const std::string& name) {
        std::string s = name.substr(0, 32);
        s.resize(32, ' ');
        for (int w = 0; w < 8; ++w) {
            std::int32_t v;
            std::memcpy(&v, s.data() + 4 * w, 4);
            b[at + static_cast<std::size_t>(w)] = v;
        }
    }
    void refuse();
    void parameters();
    void meters();
    void equipmentControls();
    void loopRow(int ref, int loop, std::int32_t* rec);
    void loadManagement();
    void equipmentCosts();
    void reportFlags();
};

void PlantWriter::refuse() {
    // Commands whose components the plant cannot simulate: they would run and
    // report no energy.
    for (const char* name : {"HEAT-REJECTION", "ELEC-GENERATOR", "THERMAL-STORAGE", "HEAT-EXCHANGER", "GROUND-LOOP-HX"})
        for (int ref : components(name))
            error(ref, name, std::string("the plant does not simulate ") + name + " components; remove \"" + m_.Name(ref) + "\"");
    // The symbol's value is looked up in the dictionary rather than written here. If the symbol is
    // missing the value is -1, and a chiller without a TYPE reads as 0.
    const int refgHx = m_.EnumSymbol(309, "REFG-HX");
    const int refgHxValue = refgHx > 0 ? t_.symbol(refgHx).value : -1;
    for (int ref : components("CHILLER"))
        if (code(ref, "TYPE", 0) != refgHxValue)
            error(ref, "TYPE", "the plant simulates only CHILLER TYPE = REFG-HX; \"" + m_.Name(ref) + "\" is another type");
}

// Writes exactly one record, from the first PLANT-PARAMETERS component, or from the defaults in
// the table when there is none.
void PlantWriter::parameters() {
    namespace p = pw::params;
    const auto all = components("PLANT-PARAMETERS");
    // Reference 0 stands for no component, so it is tested before each read.
    const int ref = all.empty() ? 0 : all.front();
    auto& b = record(pw::kind::kParameters);
    const std::size_t at = b.size() - static_cast<std::size_t>(p::kLength);
    putName(b, at, "PLANT-PARAMETERS");
    // One table row per tolerance: the record word, its keyword, the unit-table row for the
    // conversion and the default in English units.
    struct Row { int word; const char* kw; int units; float dflt; };
    const Row rows[] = {{p::kLoadTolerance, "LOAD-TOLERANCE", 0, 0.01f},   {p::kFlowTolerance, "FLOW-TOLERANCE", 0, 0.01f},
                        {p::kTempTolerance, "TEMP-TOLERANCE", 8, 0.1f},    {p::kHeadTolerance, "HEAD-TOLERANCE", 128, 0.1f},
                        {p::kEnthalpyTolerance, "ENTHALPY-TOL", 41, 0.1f}, {p::kHumidityTolerance, "HUMIDITY-TOL", 45, 0.0001f}};
    for (const Row& r : rows) {
        float v = ref ? num(ref, r.kw, r.units, r.dflt) : r.dflt;
        // A temperature tolerance is a difference: no offset.
        if (r.units == 8 && c_.metric && ref) v = v - 32.0f;
        b[at + static_cast<std::size_t>(r.word)] = bits(v);
    }
    // The relative tolerance of the available head has no keyword.
    b[at + static_cast<std::size_t>(p::kRelHeadTolerance)] = bits(0.01f);
}

// Writes one record per entry of meterList() in list order, so a record's place in the block is
// its meter number, and then the single options record.
void PlantWriter::meters() {
    namespace mw = pw::meter;
    const std::vector<MeterEntry> list = meterList(m_);
    // All meters are numbered before any record is written, because a PARENT-METER may come later
    // in the list than its child. Default meters have no component and so no entry here, but they
    // still use up a number: with EM1 added in front, the first FUEL-METER can be number 2.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].ref) meterNumber_[list[i].ref] = static_cast<int>(i + 1);
    // EQUIP-CTRL components that name a meter.
    std::map<int, int> controlOf;
    const auto ecs = components("EQUIP-CTRL");
    for (std::size_t i = 0; i < ecs.size(); ++i) {
        const int mt = target(ecs[i], "METER");
        // The number is the position among the EQUIP-CTRL components, the same one
        // equipmentControls() gives later. If two controls name one meter, the later one stays.
        if (mt) controlOf[mt] = static_cast<int>(i + 1);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MeterEntry& m = list[i];
        auto& b = record(pw::kind::kMeter);
        const std::size_t at = b.size() - static_cast<std::size_t>(mw::kLength);
        // Gives a word of the current record by its offset in the layout, found afresh through the
        // block at each use.
        auto W = [&](int w) -> std::int32_t& { return b[at + static_cast<std::size_t>(w)]; };
        putName(b, at, m.name);
        W(mw::kType) = m.type;
        // The fuel code applies to fuel meters alone and is 1 when TYPE is not given or the meter
        // is the default one; on other meters the word is 0.
        W(mw::kFuel) = m.type == mw::kFuelMeter ? (m.ref ? code(m.ref, "TYPE", 1) : 1) : 0;
        const int parent = m.ref ? target(m.ref, "PARENT-METER") : 0;
        W(mw::kParent) = parent ? meterNumber_[parent] : 0;
        const bool electric = m.type == mw::kElectric;
        // Engine units: kW on electric meters, Btu/h on the others (the
        // plant's units); the meters report kWh / kW and MBtu / MBtu/h, so
        // the factor to the meter's unit (held as its reciprocal) is 1 on
        // electric meters and 1e-6 on the others.
        W(mw::kFactor) = bits(electric ? 1.0f : kBtuPerMBtu);
        // The unit rows are stored as reals, unlike the counts and numbers in the neighbouring
        // words.
        W(mw::kEnergyUnit) = bits(static_cast<float>(electric ? kUnitKwh : kUnitMBtu));
        W(mw::kDemandUnit) = bits(static_cast<float>(electric ? kUnitKw : kUnitMBtuPerHour));
        // The default meters have no component to read, so the default of 0.3 for electricity and
        // 1 for the rest is given twice: once for a missing keyword and once for a missing
        // component.
        W(mw::kSourceDivisor) = bits(m.ref ? num(m.ref, "SOURCE-SITE-EFF", 0, electric ? 0.3f : 1.0f) : (electric ? 0.3f : 1.0f));
        // Scheduled loads: the exterior load, then the interior ones, each set
        // of ten compacted (a zero amount ends a set).
        struct Load { float amount; int schedule; int category; };
        std::vector<Load> loads;
        if (m.ref) {
            const int units = electric ? 28 : 4;
            if (kwOf(m.ref, "EXTERIOR-POWER") > 0) {
                const float a = num(m.ref, "EXTERIOR-POWER", units, 0.0f);
                // Amounts of 0 or less are dropped here, so they cannot end a set early.
                if (a > 0.0f) loads.push_back({a, c_.scheduleNumber(target(m.ref, "EXTERIOR-SCH")), code(m.ref, "EXTERIOR-EU", 12)});
            }
            const int ik = kwOf(m.ref, "INTERIOR-POWER");
            const int n = ik > 0 ? m_.ListCount(m.ref, ik) : 0;
            // Amount, schedule and category are read at the same element e before the list is
            // compacted, so they stay together. Amounts 5, 0, 3 give two loads, and the 3 keeps
            // the schedule of the third element.
            for (int e = 0; e < n; ++e) {
                const float a = num(m.ref, "INTERIOR-POWER", units, 0.0f, e);
                if (a > 0.0f) loads.push_back({a, c_.scheduleNumber(target(m.ref, "INTERIOR-SCH", e)), code(m.ref, "INTERIOR-EU", 3, e)});
            }
        }
        if (loads.size() > 2 * static_cast<std::size_t>(mw::kLoadsPerSet))
            error(m.ref, "INTERIOR-POWER", "a meter takes at most 20 scheduled loads");
        // The bound of 20 holds even after the error above, so that a longer list cannot write
        // past the second set into other words.
        for (std::size_t k = 0; k < loads.size() && k < 20; ++k) {
            const Load& l = loads[k];
            if (l.category < 1 || l.category > mw::kOwnCategories)
                error(m.ref, "INTERIOR-EU", "end-use category " + std::to_string(l.category) + " is not one of 1-18");
            if (l.schedule == 0) error(m.ref, k == 0 ? "EXTERIOR-SCH" : "INTERIOR-SCH", "a scheduled load needs a schedule");
            // Load k goes to set k / 10, slot k % 10: the eleventh load (k = 10) takes slot 0 of
            // the second set, and k = 13 takes slot 3 of it.
            const int set = k < 10 ? 0 : 1;
            const int j = static_cast<int>(k % 10);
            W((set ? mw::kSet2Amount : mw::kSet1Amount) + j) = bits(l.amount);
            W((set ? mw::kSet2Schedule : mw::kSet1Schedule) + j) = l.schedule;
            W((set ? mw::kSet2Category : mw::kSet1Category) + j) = l.category;
        }
        // Tested with count() so that a meter without a control leaves the word at 0.
        if (m.ref && controlOf.count(m.ref)) W(mw::kOwnControl) = controlOf[m.ref];
        // Every meter gets its PS-F page when PS-F is asked for.
        W(mw::kPsfWanted) = 1;
        // Only an electric meter from the input can have a transformer; the default EM1 keeps
        // zeros in these words.
        if (electric && m.ref) {
            W(mw::kTransformerCapacity) = bits(num(m.ref, "XFORMER-CAPACITY", 28, 0.0f));
            W(mw::kLossFraction) = bits(num(m.ref, "XFORMER-LOSS", 0, 0.0f));
            // Curves are numbered in input order.
            const int crv = target(m.ref, "XFORMER-LOSS-CRV");
            if (crv) {
                const auto curves = components("CURVE-FIT");
                for (std::size_t k = 0; k < curves.size(); ++k)
                    if (curves[k] == crv) W(mw::kLossCurve) = static_cast<std::int32_t>(k + 1);
            }
            // A loss without a capacity is an error. The test is written as "not above 0", so a
            // zero, a negative or an invalid number is caught alike.
            if (real(W(mw::kLossFraction)) > 0.0f && !(real(W(mw::kTransformerCapacity)) > 0.0f))
                error(m.ref, "XFORMER-CAPACITY", "a transformer loss needs the transformer's capacity");
        }
    }
    // The options record: the end uses left out of time-dependent valuation.
    auto& o = record(pw::kind::kMeterOptions);
    const std::size_t oat = o.size() - static_cast<std::size_t>(pw::options::kLength);
    putName(o, oat, "METER-OPTIONS");
    // Only the first MASTER-METERS component is read. Without one, the options record is still
    // written, with its name and zeros.
    const auto masters = components("MASTER-METERS");
    if (!masters.empty()) {
        const int ref = masters.front();
        const int k = kwOf(ref, "TDV-EXCLUDED-EU");
        const int n = k > 0 ? m_.ListCount(ref, k) : 0;
        int j = 0;
        // Two limits apply: e walks the input list and j the words used. Codes 4, 0, 7 fill the
        // first two words with 4 and 7, since j moves on only when a category is stored.
        for (int e = 0; e < n && j < pw::options::kExcludedCount; ++e) {
            const int cat = code(ref, "TDV-EXCLUDED-EU", 0, e);
            if (cat > 0) o[oat + static_cast<std::size_t>(pw::options::kExcluded + j++)] = cat;
        }
    }
}

// Writes one record per EQUIP-CTRL. The controlled object is looked for in a fixed order: a meter,
// then what the refrigeration code recognises, then a circulation loop. It needs meterNumber_, so
// meters() must have run.
void PlantWriter::equipmentControls() {
    namespace e = pw::eqctrl;
    const auto ecs = components("EQUIP-CTRL");
    // The numbers are the records' positions in the block; loadManagement() uses them to refer to
    // the controls.
    for (std::size_t i = 0; i < ecs.size(); ++i) ecNumber_[ecs[i]] = static_cast<int>(i + 1);
    for (int ref : ecs) {
        auto& b = record(pw::kind::kEquipCtrl);
        const std::size_t at = b.size() - static_cast<std::size_t>(e::kLength);
        auto W = [&](int w) -> std::int32_t& { return b[at + static_cast<std::size_t>(w)]; };
        putName(b, at, m_.Name(ref));
        const int meterRef = target(ref, "METER");
        if (meterRef) {
            if (m_.CommandOfReference(meterRef) != m_.CommandIndex("ELEC-METER")) error(ref, "METER", "the METER must be an ELEC-METER");
            W(e::kControlledType) = e::kMeter;
            W(e::kObject) = meterNumber_[meterRef];
        } else if (stdrefg::equipCtrlRow(c_, ref, &W(0))) {
            // The refrigeration code has filled the row, so the load ranges at the end of the loop
            // body must not be written over it.
            W(e::kSharing) = code(ref, "LOAD-SHARING", 2);
            continue;
        } else if (const int loop = target(ref, "CIRCULATION-LOOP")) {
            loopRow(ref, loop, &W(0));
            W(e::kSharing) = code(ref, "LOAD-SHARING", 2);
            // loopRow() has written its ranges in gpm. Falling through would replace them with the
            // same keyword read as MBtu/h and multiplied by a million.
            continue;
        }
        // The record counts ranges from 1 and the keyword's elements from 0. A LOAD-RANGES value
        // of 2.5 MBtu/h is stored as 2,500,000 Btu/h.
        for (int r = 1; r <= e::kRanges; ++r) W(e::kRangeLimit + r) = bits(num(ref, "LOAD-RANGES", 34, 0.0f, r - 1) * kBtuPerMBtu);
        W(e::kSharing) = code(ref, "LOAD-SHARING", 2);
    }
}

// Translates a loop's type code to the type code of an equipment control, which has its own
// numbering. A result of 0 means the loop cannot have a control, and loopRow() reports that as an
// error.
int controlledLoopType(int loopType) {
    namespace l = pw::loop;
    namespace e = pw::eqctrl;
    switch (loopType) {
    case l::kChw: return e::kChw;
    case l::kHw: return e::kHw;
    case l::kDhw: return e::kDhw;
    case l::kSteam: return e::kSteam;
    case l::kCw: return e::kCw;
    default: return 0;  // two-pipe, heat-recovery and heat-pump loops
    }
}

// Fills the loop part of an EQUIP-CTRL record: object, flow ranges and equipment lists. `rec` must
// point to the first word of a full, zeroed record. The caller writes the name and the load
// sharing.
void PlantWriter::loopRow(int ref, int loop, std::int32_t* rec) {
    namespace e = pw::eqctrl;
    const std::string name = m_.Name(ref);
    // A loop without a TYPE is treated as a hot-water loop.
    const int type = controlledLoopType(code(loop, "TYPE", pw::loop::kHw));
    if (type == 0) {
        error(ref, "CIRCULATION-LOOP",
              "EQUIP-CTRL \"" + name + "\": loop \"" + m_.Name(loop) +
                  "\" is not a CHW, HW, DHW, STEAM or CW loop; only those take an equipment control");
        return;
    }
    rec[e::kControlledType] = type;
    rec[e::kObject] = stdloops::loopNumber(m_, loop);
    // A loop's control shares the loop's flow among its equipment (each unit
    // offers its flow): the load ranges and the entries' largest loads are
    // flows, gpm.
    for (int r = 1; r <= e::kRanges; ++r) rec[e::kRangeLimit + r] = bits(num(ref, "LOAD-RANGES", kUnitGpm, 0.0f, r - 1));
    for (int r = 1; r <= e::kRanges; ++r) {
        bool listed = false;
        for (int t = 1; t <= e::kLists; ++t) {
            // Builds the keyword names from the range and the list: range 2, list 1 gives
            // R2-L1-EQUIP, R2-L1-STAGE and R2-L1-MAX-LOAD.
            const std::string stem = "R" + std::to_string(r) + "-L" + std::to_string(t) + "-";
            const std::string equip = stem + "EQUIP", stageKw = stem + "STAGE", maxKw = stem + "MAX-LOAD";
            const int k = kwOf(ref, equip.c_str());
            const int n = k > 0 ? m_.ListCount(ref, k) : 0;
            // Entries beyond the record's room for a list are not written.
            for (int j = 1; j <= n && j <= e::kEntries; ++j) {
                const int unit = target(ref, equip.c_str(), j - 1);
                if (unit == 0) break;  // the list ends at its first empty entry
                const int c = m_.CommandOfReference(unit);
                // The name is a fixed-length field, so its full size is passed instead of relying
                // on a closing zero byte.
                std::string command(t_.command(c).name, sizeof t_.command(c).name);
                // Strips trailing blanks and zero bytes so the name can be compared. The explicit
                // length 2 keeps the zero byte in the search set; a plain literal would end before
                // it. For an all-blank name the search gives npos, and npos + 1 is 0, so the whole
                // string is erased.
                command.erase(command.find_last_not_of(std::string(" \0", 2)) + 1);
                // List 1 holds chillers, list 2 boilers (water heaters on a
                // DHW loop); list 3 holds kinds the plant does not simulate.
                const char* wanted = t == 1 ? "CHILLER" : t == 2 ? (type == e::kDhw ? "DW-HEATER" : "BOILER") : nullptr;
                if (wanted == nullptr || command != wanted || (t == 1 && type == e::kCw)) {
                    error(ref, equip,
                          "EQUIP-CTRL \"" + name + "\": \"" + m_.Name(unit) + "\" (" + command + ") cannot be listed in " + equip +
                              (wanted && type != e::kCw ? std::string(" of this loop; the list takes ") + wanted + " components"
                                                        : std::string(": the list holds no equipment the plant simulates on this loop")));
                    // The refused unit's slot stays 0, and later units keep their own index j,
                    // which still matches their stage and maximum load.
                    continue;
                }
                // Start of a three-part entry: the unit's position among its command's components,
                // its stage and its largest flow, the last two at fixed offsets from this word.
                const int w = e::entry(r, t, j);
                rec[w] = position(unit);
                // Without a stage every unit of the list starts together, in stage 1.
                rec[w + e::kStageOffset] = bits(num(ref, stageKw.c_str(), 0, 1.0f, j - 1));
                rec[w + e::kMaxOffset] = bits(num(ref, maxKw.c_str(), kUnitGpm, 0.0f, j - 1));
                // Set only for an accepted unit, so a range whose units were all refused does not
                // also raise the LOAD-RANGES error below.
                listed = true;
            }
        }
        // The plant takes a range into use only when its upper limit is
        // positive: without one its equipment would never run.
        if (listed && !(real(rec[e::kRangeLimit + r]) > 0.0f))
            error(ref, "LOAD-RANGES",
                  "EQUIP-CTRL \"" + name + "\": range " + std::to_string(r) +
                      " lists equipment but LOAD-RANGES gives it no upper flow (gpm); the range would never run");
    }
}

// Writes one record per LOAD-MANAGEMENT: the trigger, then for each group a limit, a priority, the
// controls and the loops switched on and off. It needs ecNumber_ from equipmentControls().
void PlantWriter::loadManagement() {
    namespace l = pw::ldmgmt;
    for (int ref : components("LOAD-MANAGEMENT")) {
        auto& b = record(pw::kind::kLoadManagement);
        const std::size_t at = b.size() - static_cast<std::size_t>(l::kLength);
        auto W = [&](int w) -> std::int32_t& { return b[at + static_cast<std::size_t>(w)]; };
        putName(b, at, m_.Name(ref));
        const int type = code(ref, "TRIGGER-TYPE", 1);
        W(l::kTriggerType) = type;
        W(l::kAvailSchedule) = c_.scheduleNumber(target(ref, "AVAIL-SCHEDULE"));
        W(l::kAvailValue) = bits(num(ref, "AVAIL-FLAG", 0, 1.0f));
        // The trigger object and the unit of the group limits: a schedule's
        // values, a temperature (F) of the outdoors or a zone, or a loop's
        // load in millions of Btu/h (the engine takes the millions to Btu/h).
        int limitUnits = 0;
        if (type == l::kSchedule) {
            // limitUnits stays 0 here, because a schedule's values have no unit to convert.
            W(l::kTrigger) = c_.scheduleNumber(target(ref, "TRIGGER-SCH"));
            if (W(l::kTrigger) == 0) error(ref, "TRIGGER-SCH", "LOAD-MANAGEMENT \"" + m_.Name(ref) + "\": a SCHEDULE trigger needs its TRIGGER-SCH");
        } else if (type == l::kOutdoor) {
            // The outdoor trigger has no object to name, so the trigger word stays 0.
            limitUnits = kUnitTemperature;
        } else if (type == l::kZone) {
            limitUnits = kUnitTemperature;
            const int zone = target(ref, "TRIGGER-ZONE");
            W(l::kTrigger) = stdloops::zoneNumber(m_, *this, zone);
            if (W(l::kTrigger) == 0) error(ref, "TRIGGER-ZONE", "LOAD-MANAGEMENT \"" + m_.Name(ref) + "\": a ZONE trigger needs its TRIGGER-ZONE");
        } else if (type == l::kLoopLoad) {
            limitUnits = kUnitMBtuPerHour;
            W(l::kTrigger) = stdloops::loopNumber(m_, target(ref, "TRIGGER-LOOP"));
            if (W(l::kTrigger) == 0) error(ref, "TRIGGER-LOOP", "LOAD-MANAGEMENT \"" + m_.Name(ref) + "\": a LOOP trigger needs its TRIGGER-LOOP");
        }
        for (int k = 1; k <= l::kGroups; ++k) {
            // A limit that is not given is written as kUnset, not as 0, while a missing priority
            // is 0. Groups count from 1 in the record and from 0 in the keyword.
            W(l::kLimit + k) = bits(num(ref, "GROUP-LIMITS", limitUnits, l::kUnset, k - 1));
            W(l::kPriority + k) = bits(num(ref, "GROUP-PRIORITY", 0, 0.0f, k - 1));
            const std::string kw = "EQUIP-CTRL-" + std::to_string(k);
            const int ek = kwOf(ref, kw.c_str());
            const int n = ek > 0 ? m_.ListCount(ref, ek) : 0;
            for (int j = 0; j < n && j < l::kEntries; ++j) {
                const int ec = target(ref, kw.c_str(), j);
                // Entries keep their place in the list: an empty one leaves a 0 in its slot and
                // the next ones do not move up.
                W(l::control(k, j + 1)) = ec ? ecNumber_[ec] : 0;
            }
            // The two loop lists are handled alike; only the keyword stem and the target words
            // differ.
            for (const bool on : {true, false}) {
                const std::string lk = (on ? "LOOPS-ON-" : "LOOPS-OFF-") + std::to_string(k);
                const int li = kwOf(ref, lk.c_str());
                const int nl = li > 0 ? m_.ListCount(ref, li) : 0;
                for (int j = 0; j < nl && j < l::kEntries; ++j) {
                    const int loop = target(ref, lk.c_str(), j);
                    W(on ? l::loopOn(k, j + 1) : l::loopOff(k, j + 1)) = stdloops::loopNumber(m_, loop);
                }
            }
        }
    }
}

void PlantWriter::equipmentCosts() {
    // The items' inputs in the economics program's words (the design file
    // carries words 0-33 to it); the run counts the hours of use.
    namespace mc = engine::eco::mc;
    struct Row { int word; const char* kw; int units; };
    const Row rows[] = {{mc::kFirst1, "MATERIAL-COST", 33},  {mc::kFirst2, "LABOR-COST", 33},
                        {mc::kPerHour, "HOURLY-COST", 36},   {mc::kYearlyQuantity, "YEARLY-QUANTITY", 0},
                        {mc::kLifeHours, "LIFE-HOURS", 23},  {mc::kMaint1Interval, "MAINT-INTVL-1", 23},
                        {mc::kMaint1Cost, "MAINT-COST-1", 33}, {mc::kMaint2Interval, "MAINT-INTVL-2", 23},
                        {mc::kMaint2Cost, "MAINT-COST-2", 33}, {mc::kHoursUsed, "HOURS-USED", 23}};
    // Without an EQUIPMENT-COST component no record is made, and the block stays empty. Costs and
    // hours that are not given are written as 0.
    for (int ref : components("EQUIPMENT-COST")) {
        auto& b = record(pw::kind::kEconomics);
        const std::size_t at = b.size() - static_cast<std::size_t>(pw::eqcost::kLength);
        putName(b, at, m_.Name(ref));
        for (const Row& r : rows) b[at + static_cast<std::size_t>(r.word)] = bits(num(ref, r.kw, r.units, 0.0f));
    }
}

// Turns on the flags of the reports that the PLANT-REPORT components ask for. Flags are only set,
// so the requests of several components add up.
void PlantWriter::reportFlags() {
    // PLANT-REPORT SUMMARY symbols to report numbers (PS-I, the display
    // fixtures' pages, is report 24).
    const std::map<int, int> summary = {{2, 17}, {5, 20}, {6, 21}, {8, 23}, {9, 24}, {10, 26}, {11, 27}};
    for (int ref : components("PLANT-REPORT")) {
        const int k = kwOf(ref, "SUMMARY");
        const int n = k > 0 ? m_.ListCount(ref, k) : 0;
        for (int e = 0; e < n; ++e) {
            const int v = code(ref, "SUMMARY", 0, e);
            // Code 99 selects every report in the table and gives no warning about the pages that
            // are not produced. A single symbol sets one flag: 9 maps to report 24, which is index
            // 23.
            if (v == 99) {
                for (const auto& [sym, rep] : summary) flags_[static_cast<std::size_t>(rep - 1)] = 1;
            } else if (summary.count(v)) {
                flags_[static_cast<std::size_t>(summary.at(v) - 1)] = 1;
            } else if (v == 1 || v == 3 || v == 4 || v == 7) {
                // Accepted, but no plant report writes these pages.
                const char* names[] = {"", "PS-A", "", "PS-C", "PS-D", "", "", "PS-G"};
                // The warnings list is optional, so it is tested before use.
                if (c_.warnings)
                    c_.warnings->push_back("PLANT-REPORT \"" + m_.Name(ref) + "\": SUMMARY " + names[v] +
                                           " is not produced by the plant");
            }
        }
    }
}

}  // namespace

// This order defines the meter numbers for the whole plant section. The heater records work out
// the same numbers from component counts in their own numbers(), so a change of order here must be
// made there too.
std::vector<MeterEntry> meterList(const cindrel::Model& model) {
    namespace mw = pw::meter;
    // Only component lists are read through this object, so the metric flag and the missing error
    // list do not matter.
    const ModelValues v(model, false, nullptr);
    std::vector<MeterEntry> list;
    auto addAll = [&](const char* command, int type) {
        for (int ref : v.components(command)) list.push_back({ref, type, model.Name(ref)});
    };
    addAll("ELEC-METER", mw::kElectric);
    addAll("FUEL-METER", mw::kFuelMeter);
    addAll("STEAM-METER", mw::kSteam);
    addAll("CHW-METER", mw::kChilledWater);
    bool elec = false, fuel = false;
    for (const MeterEntry& m : list) {
        elec = elec || m.type == mw::kElectric;
        fuel = fuel || m.type == mw::kFuelMeter;
    }
    // Every run meters its electricity and its fuel: a file that defines no
    // meter of a kind gets the building's default, "EM1" or "FM1".
    if (!elec) list.insert(list.begin(), {0, mw::kElectric, "EM1"});
    // The default fuel meter goes last and leaves the other numbers alone, while EM1 goes first
    // and moves them up by one. An input with a single STEAM-METER gives EM1 = 1, the steam meter
    // = 2 and FM1 = 3.
    if (!fuel) list.push_back({0, mw::kFuelMeter, "FM1"});
    return list;
}

bool IsMeterCommand(const cindrel::Model& model, int c) {
    // Index 0 or less means no command. Without this test it could equal the index returned for a
    // meter command the dictionary does not have.
    if (c <= 0) return false;
    for (const char* name : {"ELEC-METER", "FUEL-METER", "STEAM-METER", "CHW-METER"})
        if (model.CommandIndex(name) == c) return true;
    return false;
}

// Both default numbers are at least 1, since meterList() always holds an electric and a fuel
// meter.
MeterNumbering meterNumbering(const cindrel::Model& model) {
    namespace mw = pw::meter;
    const ModelValues v(model, false, nullptr);
    MeterNumbering r;
    const auto list = meterList(model);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        if (list[i].ref) r.number[list[i].ref] = n;
        // The first meter of each kind meters what names no meter.
        if (list[i].type == mw::kElectric && r.electric == 0) r.electric = n;
        // The test for 0 keeps the first meter of the kind; later ones do not replace it.
        if (list[i].type == mw::kFuelMeter && r.fuel == 0) r.fuel = n;
    }
    const auto masters = v.components("MASTER-METERS");
    if (!masters.empty()) {
        const int e = v.target(masters.front(), "MSTR-ELEC-METER"), f = v.target(masters.front(), "MSTR-FUEL-METER");
        // The named master replaces the first meter only if it is in the meter list; otherwise the
        // earlier choice stays.
        if (e && r.number.count(e)) r.electric = r.number.at(e);
        if (f && r.number.count(f)) r.fuel = r.number.at(f);
    }
    return r;
}

// Gives the words in one record of a kind. record() sizes records with it and build() writes it to
// the pointer record, so it must agree with the lengths the append functions use.
std::int32_t recordLength(int kind) {
    switch (kind) {
    case pw::kind::kParameters: return pw::params::kLength;
    case pw::kind::kMeter: return pw::meter::kLength;
    case pw::kind::kMeterOptions: return pw::options::kLength;
    case pw::kind::kEquipCtrl: return pw::eqctrl::kLength;
    case pw::kind::kLoadManagement: return pw::ldmgmt::kLength;
    case pw::kind::kEconomics: return pw::eqcost::kLength;
    case pw::kind::kPump: return stdpumps::kPumpLength;
    case pw::kind::kLoop: return stdloops::kLoopLength;
    case pw::kind::kFluid: return stdloops::kFluidLength;
    case 20: return stdrefg::kRefrigerantLength;
    case 29: return stdrefg::kSystemLength;
    case 22: return stdrefg::kCircuitLength;
    case 24:
    case 25: return stdcompression::recordLength(kind);
    case 27: return stdrefg::kCondenserLength;
    case 23: return stdrefg::kSubcoolerLength;
    case 26: return stdrefg::kDesuperheaterLength;
    case 21: return stdrefg::kFixtureLength;
    case pw::kind::kProcessLoad: return stdprocess::recordLength(kind);
    // The remaining kinds go to the heater code, which returns 0 for a kind it does not know.
    default: return stdheaters::recordLength(kind);
    }
}

// meters() must come before equipmentControls(), and that before loadManagement(), because each
// reads the numbers of the one before. The pointers are worked out last, when the blocks have
// their final size.
void PlantWriter::build(std::vector<std::vector<std::int32_t>>& out) {
    refuse();
    parameters();
    meters();
    equipmentControls();
    loadManagement();
    equipmentCosts();
    stdrefg::appendRefrigeration(c_, blocks_, count_);
    stdpumps::appendPumps(c_, blocks_, count_);
    stdheaters::appendHeaters(c_, blocks_, count_);
    stdloops::appendLoops(c_, blocks_, count_);
    stdprocess::appendProcessLoads(c_, blocks_, count_);
    reportFlags();
    // Indexed by kind from 1; element 0 is not used.
    std::int32_t first[31] = {}, count[31] = {}, length[31] = {};
    std::int32_t top = c_.airSideWords;
    for (int k = 1; k <= pw::kind::kCount; ++k) {
        const auto it = blocks_.find(k);
        const std::vector<std::int32_t> empty;
        const auto& words = it == blocks_.end() ? empty : it->second;
        // Each kind gets its pair of records even when it has no words, so a reader can rely on
        // their position: 30 pairs and the final record make 61.
        out.push_back({0, static_cast<std::int32_t>(words.size())});
        out.push_back(words);
        if (!words.empty()) {
            // Pointers are 1-based. With 1000 air-side words and 40 words in the first block, that
            // block starts at 1001 and the next one at 1041. An empty kind keeps 0 in all three
            // pointer words.
            first[k] = top + 1;
            count[k] = count_[k];
            length[k] = recordLength(k);
        }
        top += static_cast<std::int32_t>(words.size());
    }
    // Starts with the total length, which now includes every block, and a 0 for the PTRSYS word.
    // With 37 flags and 90 pointers the record has 129 words.
    std::vector<std::int32_t> fin{top, 0};
    fin.insert(fin.end(), flags_.begin(), flags_.end());
    // The pointers are written as three runs of 30, not kind by kind: kind 5 has its start in word
    // 5, its count in word 35 and its record length in word 65.
    for (int k = 1; k <= 30; ++k) fin.push_back(first[k]);
    for (int k = 1; k <= 30; ++k) fin.push_back(count[k]);
    for (int k = 1; k <= 30; ++k) fin.push_back(length[k]);
    out.push_back(fin);
}

void appendPlantSection(Context& ctx, std::vector<std::vector<std::int32_t>>& records) {
    // A new writer for each call, so no blocks, counts or flags carry over. The records are added
    // after those already in the list.
    PlantWriter w(ctx);
    w.build(records);
}

}  // namespace kelvoparse::stdplant
