// REFG-FIXTURE records (plant kind 21) of the plant section: every input
// word the display fixture reads (engine/rfg/fixture_words.h), the
// fixture's system and suction group derived from its suction circuit.
// Electric inputs stay in kW: the engine applies the electric-heat factor.
#include <cstring>
#include <string>

#include "engine/rfg/fixture_words.h"
#include "model_values.h"
#include "standard_plant_loops.h"
#include "standard_refrigeration.h"

namespace kelvoparse::stdrefg {

namespace {

namespace fw = rfgwords::fixture;

// Moves a float's bytes into an integer word without converting the number, so 75.0f stays a real
// to whoever reads the word as one. An assignment would store the integer 75, which has a
// different bit pattern.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Fixture records draw on three sources: keyword values from ModelValues, zone numbers from
// stdloops, and schedule numbers and circuit owners from the plant context held in c_.
class FixtureWriter : public ModelValues {
public:
    explicit FixtureWriter(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}

    // Fills one zeroed record of kFixtureLength words. The plain numbers below are zero-based
    // indexes into w, and they have gaps (33 is followed by 36), so a keyword belongs on its own
    // word and not on the next one free.
    void fixture(int ref, std::int32_t* w) {
        // Cut or padded with blanks to 32 characters, which fill words 0 to 7 exactly.
        std::string n = m_.Name(ref).substr(0, 32);
        n.resize(32, ' ');
        std::memcpy(w, n.data(), 32);
        // The units argument uses the same codes as the condenser and exchanger writers: 4 heat, 8
        // temperature, 11 flow, 14 UA, 25 cfm, 28 kW, 74 temperature difference, 103 pressure, and
        // 0 for a value without units.
        auto R = [&](int word, const char* keyword, int units, float dflt) { w[word] = bits(num(ref, keyword, units, dflt)); };
        w[fw::kTypeCode] = code(ref, "TYPE", fw::kDisplay);
        R(26, "SIZE", 0, 1.0f);
        R(27, "MULTIPLIER", 0, 1.0f);
        // Zones go through zoneNumber() rather than position(), which serves the circuits and
        // meters further down. The writer passes itself along because the lookup needs its keyword
        // access.
        w[28] = stdloops::zoneNumber(m_, *this, target(ref, "ZONE"));
        w[29] = stdloops::zoneNumber(m_, *this, target(ref, "ZONE-2"));
        R(30, "RATING-T", 8, 75.0f);
        R(31, "RATING-T-2", 8, 75.0f);
        R(32, "RATING-RH", 0, 55.0f);
        R(33, "RATING-RH-2", 0, 55.0f);
        R(36, "COND-LOAD", 4, 0.0f);
        R(37, "COND-LOAD-2", 4, 0.0f);
        R(38, "COND-LOAD/SIZE", 4, 0.0f);
        R(39, "COND-LOAD-2/SIZE", 4, 0.0f);
        // Schedule words hold an integer number, with 0 for no schedule, so they are assigned
        // directly and must not go through R.
        w[40] = schedule(ref, "COND-SCH");
        w[41] = schedule(ref, "COND-SCH-2");
        R(42, "INF-LOAD", 4, 0.0f);
        R(43, "INF-LOAD-2", 4, 0.0f);
        R(44, "INF-LOAD/SIZE", 4, 0.0f);
        R(45, "INF-LOAD-2/SIZE", 4, 0.0f);
        R(46, "INF-FLOW", 25, 0.0f);
        R(47, "INF-FLOW-2", 25, 0.0f);
        R(48, "INF-FLOW/SIZE", 25, 0.0f);
        R(49, "INF-FLOW-2/SIZE", 25, 0.0f);
        w[50] = schedule(ref, "INF-SCH");
        w[51] = schedule(ref, "INF-SCH-2");
        R(54, "OTHER-LOAD", 4, 0.0f);
        R(55, "OTHER-LOAD-2", 4, 0.0f);
        R(58, "OTHER-LOAD-3", 4, 0.0f);
        R(59, "OTHER-LOAD-4", 4, 0.0f);
        R(62, "LIGHT-A-KW", 28, 0.0f);
        R(63, "LIGHT-A-KW/SIZE", 28, 0.0f);
        R(64, "LIGHT-A-ZONE-FR", 0, 0.0f);
        R(65, "LIGHT-A-ZONE2-FR", 0, 0.0f);
        R(66, "LIGHT-B-MULT", 0, 1.0f);
        R(67, "LIGHT-B-KW", 28, 0.0f);
        R(68, "LIGHT-B-KW/SIZE", 28, 0.0f);
        R(69, "LIGHT-B-ZONE-FR", 0, 0.0f);
        R(70, "LIGHT-B-ZONE2-FR", 0, 0.0f);
        w[71] = schedule(ref, "LIGHTING-SCH");
        w[72] = code(ref, "LIGHTS-OFF-DEF", 0);
        R(73, "FAN-KW", 28, 0.0f);
        R(74, "FAN-KW/SIZE", 28, 0.0f);
        R(75, "FAN-ZONE-FR", 0, 0.0f);
        R(76, "FAN-ZONE2-FR", 0, 0.0f);
        w[77] = code(ref, "FANS-OFF-DEF", 0);
        // A choice given as a number is read as a float and then cut to an integer. Written
        // through R, a choice of 1 would land in the record as 1065353216, the bit pattern of
        // 1.0f.
        w[78] = static_cast<std::int32_t>(num(ref, "SWEAT-CTRL", 0, 0.0f));
        w[79] = schedule(ref, "SWEAT-SCH");
        R(80, "SWEAT-RH-ON", 0, 0.0f);
        R(81, "SWEAT-RH-OFF", 0, 0.0f);
        R(82, "SWEAT-DP-ON", 8, 0.0f);
        R(83, "SWEAT-DP-OFF", 8, 0.0f);
        R(84, "SWEAT-KW", 28, 0.0f);
        R(85, "SWEAT-KW/SIZE", 28, 0.0f);
        R(86, "SWEAT-ZONE-FR", 0, 0.0f);
        R(87, "SWEAT-ZONE2-FR", 0, 0.0f);
        w[88] = code(ref, "SWEAT-OFF-DEF", 0);
        R(89, "PRODUCT-Q", 4, 0.0f);
        R(90, "PRODUCT-Q/SIZE", 4, 0.0f);
        w[91] = schedule(ref, "PRODUCT-SCH");
        R(92, "PRODUCT-CAP", 0, 0.0f);
        R(93, "PRODUCT-CAP/SIZE", 0, 0.0f);
        R(94, "PRODUCT-APPROACH", 0, 0.0f);
        R(95, "MOIST-LOAD", 11, 0.0f);
        R(96, "MOIST-LOAD/SIZE", 11, 0.0f);
        w[97] = schedule(ref, "MOIST-SCH");
        R(98, "MOIST-MAX", 0, 0.0f);
        R(99, "MOIST-MAX/SIZE", 0, 0.0f);
        R(100, "WET-CONTACT", 0, 0.0f);
        R(101, "FROST-CONTACT", 0, 0.0f);
        R(102, "RATED-CASE-T", 8, 0.0f);
        R(103, "CASE-T", 8, 0.0f);
        // A rise is a difference and takes unit type 74, unlike the case temperatures above it,
        // which take 8. With type 8 a metric input would be treated as a temperature level, offset
        // included.
        R(104, "DESIGN-TEMP-RISE", 74, 8.0f);
        w[105] = static_cast<std::int32_t>(num(ref, "CASE-AIR-MODEL", 0, 1.0f));
        w[106] = static_cast<std::int32_t>(num(ref, "COIL-CTRL", 0, 1.0f));
        R(107, "COIL-CTRL-T", 8, 0.0f);
        w[108] = schedule(ref, "COIL-CTRL-SCH");
        R(109, "COIL-CTRL-BAND", 74, 0.0f);
        R(110, "COIL-CAP", 4, 0.0f);
        R(111, "COIL-CAP/SIZE", 4, 0.0f);
        R(112, "SIZING-RATIO", 0, 1.0f);
        R(113, "COIL-FLOW", 25, 0.0f);
        R(114, "COIL-FLOW/SIZE", 25, 0.0f);
        // Left out, this choice is 0, while DEFROST-INIT and DEFROST-TERM below fall back to 1.
        // The defaults differ word by word and should not be made uniform.
        w[115] = static_cast<std::int32_t>(num(ref, "DEFROST-TYPE", 0, 0.0f));
        R(116, "DEFROST-Q", 4, 0.0f);
        R(117, "DEFROST-Q/SIZE", 4, 0.0f);
        R(118, "DEFROST-SIZING", 0, 1.0f);
        R(119, "DEFROST-EFF", 0, 1.0f);
        R(120, "DEFROST-RISE", 74, 0.0f);
        R(121, "DEFROST-INF-MULT", 0, 1.0f);
        w[122] = static_cast<std::int32_t>(num(ref, "DEFROST-INIT", 0, 1.0f));
        w[123] = schedule(ref, "DEFROST-SCH");
        R(124, "FROST-LIMIT", 0, 0.0f);
        R(125, "FROST-LIMIT/SIZE", 0, 0.0f);
        R(126, "DEFROST-TERM-T", 8, 50.0f);
        w[127] = static_cast<std::int32_t>(num(ref, "DEFROST-TERM", 0, 1.0f));
        R(128, "DEFROST-DURATION", 0, 0.0f);
        R(129, "DEFROSTS/DAY", 0, 0.0f);
        // The three circuits are stored as positions, not as model references. SUCTION-CKT is
        // looked up again further down, where its reference is needed to find the owners.
        w[130] = position(target(ref, "LIQUID-CKT"));
        w[131] = position(target(ref, "SUCTION-CKT"));
        w[132] = position(target(ref, "HOT-GAS-CKT"));
        R(133, "DESIGN-REFG-FLOW", 11, 0.0f);
        R(134, "VALVE-DP", 103, 0.0f);
        R(135, "COIL-SAT-DT", 74, 0.0f);
        R(136, "MIN-COIL-DP", 103, 0.0f);
        R(137, "COIL-UA", 14, 0.0f);
        R(138, "COIL-APPROACH", 74, 10.0f);
        R(139, "FROST-PENALTY", 74, 0.0f);
        R(140, "AIR-RES-FRAC", 0, 0.6f);
        R(141, "DRY-RES-FACTOR", 0, 1.0f);
        R(142, "REFG-RES-FRAC", 0, 0.2f);
        R(143, "SUPERHEAT", 74, 10.0f);
        R(145, "AUX-KW", 28, 0.0f);
        w[146] = static_cast<std::int32_t>(num(ref, "AUX-CTRL", 0, 1.0f));
        w[147] = schedule(ref, "AUX-SCH");
        w[148] = position(target(ref, "AUX-METER"));
        w[149] = position(target(ref, "ELEC-METER"));
        w[151] = code(ref, "REPORT-PS-H", 0);
        w[fw::kEndUseLink] = 0;
        // The system and suction group: those the suction circuit leads to.
        int system = 0, group = 0;
        // circuitOwners() hands back two results through its reference arguments. Both variables
        // start at 0, the value that the check below takes as no owner.
        circuitOwners(c_, target(ref, "SUCTION-CKT"), system, group);
        w[fw::kSystem] = position(system);
        w[fw::kSuctionGroup] = position(group);
        // Reported only when a suction circuit is named but no group was found. A fixture without
        // SUCTION-CKT passes this check with both owner words taken from 0, and a missing system
        // alone is not reported here.
        if (target(ref, "SUCTION-CKT") != 0 && group == 0)
            error(ref, "SUCTION-CKT",
                  "the fixture \"" + m_.Name(ref) + "\" names a suction circuit that leads to no suction group");
    }

private:
    // Returns the schedule's number, or 0 if the keyword names no schedule or the context offers
    // no numbering function; that function is tested first because calling an empty one would
    // fail.
    std::int32_t schedule(int ref, const char* keyword) const {
        const int s = target(ref, keyword);
        return s > 0 && c_.scheduleNumber ? c_.scheduleNumber(s) : 0;
    }
    stdplant::Context& c_;
};

}  // namespace

// Creates one record per REFG-FIXTURE and keeps the count in step with the block, so that the
// block's size equals the count times kFixtureLength if both started out empty.
void appendFixtures(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                    std::map<int, int>& count) {
    FixtureWriter wr(ctx);
    for (int ref : wr.components("REFG-FIXTURE")) {
        auto& b = blocks[fw::kKind];
        // New words start at 0, which fixture() relies on for the words it does not assign. The
        // resize comes before the data() call below, since it can move the storage.
        b.resize(b.size() + kFixtureLength, 0);
        ++count[fw::kKind];
        wr.fixture(ref, b.data() + b.size() - kFixtureLength);
    }
}

}  // namespace kelvoparse::stdrefg
