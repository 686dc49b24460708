// The economics part of the standard file.
#include "standard_economics.h"

#include <cmath>
#include <cstring>
#include <string>

#include "cindrel/reader.h"
#include "engine/eco/words.h"
#include "english_units.h"
#include "model_values.h"
#include "kelvoparse/control.h"
#include "kelvoparse/economics.h"

namespace kelvoparse {

namespace eco = engine::eco;
using WT = WordType;
using WS = WordSource;

namespace {

// Builds a row that fill reads from a keyword: element e goes to word + e for count words. The
// default is a float for all types; fill casts it to an integer for symbols.
WordRow K(int word, const char* cmd, const char* kw, WT type, int units = 0, float dflt = 0.0f, int count = 1) {
    WordRow r;
    r.word = word;
    r.source = WS::Keyword;
    r.command = cmd;
    r.keyword = kw;
    r.type = type;
    r.unitType = units;
    r.defaultValue = dflt;
    r.count = count;
    return r;
}
// Builds a row whose words AppendEconomicsPart works out itself. Here the keyword field holds a
// description, not a keyword to look up, and fill passes over the row.
WordRow D(int word, const char* what, WT type, int count = 1) {
    WordRow r;
    r.word = word;
    r.source = WS::Derived;
    r.keyword = what;
    r.type = type;
    r.count = count;
    return r;
}

// The order of the tables is a contract: rates, block charges, ratchets, parameters, component
// costs. AppendEconomicsPart picks them by index 0 to 4, both when laying out records and when
// writing their lengths, so a new table belongs at the end.
std::vector<RecordTable> makeTables() {
    namespace ur = eco::ur;
    namespace bc = eco::bc;
    namespace ra = eco::ra;
    namespace ba = eco::ba;
    namespace cc = eco::cc;
    std::vector<RecordTable> t;
    const char* U = "UTILITY-RATE";
    t.push_back({U, ur::kWords,
                 {K(ur::kType, U, "TYPE", WT::Symbol),
                  D(ur::kMeters, "ELEC-METERS, FUEL-METERS, STEAM-METERS, CHW-METERS as meter positions", WT::Integer, ur::kMaxMeters),
                  K(ur::billingDay(1), U, "BILLING-DAY", WT::Real, 0, 31.0f, 12),
                  K(ur::kMinEnergy, U, "MIN-ENERGY", WT::Real), K(ur::kMaxEnergy, U, "MAX-ENERGY", WT::Real),
                  K(ur::kMinDemand, U, "MIN-DEMAND", WT::Real), K(ur::kMaxDemand, U, "MAX-DEMAND", WT::Real),
                  K(ur::kQualifierSchedule, U, "QUALIFIER-SCH", WT::Schedule),
                  K(ur::kInvertValue, U, "INVERT-SCH", WT::Real, 0, 1.0f),
                  K(ur::kUseMinQual, U, "USE-MIN-QUAL", WT::Symbol),
                  K(ur::kQualifyRate, U, "QUALIFY-RATE", WT::Symbol, 0, 1.0f),
                  K(ur::fixedCharge(1), U, "MONTH-CHGS", WT::Real, 33, 0.0f, 12),
                  K(ur::kEnergyPrice, U, "ENERGY-CHG", WT::Real, 43),
                  K(ur::kEnergyPriceSchedule, U, "ENERGY-CHG-SCH", WT::Schedule),
                  K(ur::monthEnergyPrice(1), U, "MONTH-ENERGY-CHG", WT::Real, 43, 0.0f, 12),
                  K(ur::kSecondEnergySchedule, U, "ENERGY2-CHG-SCH", WT::Schedule),
                  K(ur::monthDemandPrice(1), U, "MONTH-DEMAND-CHG", WT::Real, 55, 0.0f, 12),
                  K(ur::kSlidingWindow, U, "SLIDING-WINDOW", WT::Symbol),
                  K(ur::kRatchets, U, "RATCHETS", WT::Reference, 0, 0.0f, ur::kMaxRatchets),
                  K(ur::kBlockCharges, U, "BLOCK-CHARGES", WT::Reference, 0, 0.0f, ur::kMaxBlockCharges),
                  K(ur::kPowerFactor, U, "POWER-FACTOR", WT::Real), K(ur::kReactiveRatio, U, "REACTIVE-RATIO", WT::Real),
                  K(ur::kReactivePrice, U, "REACTIVE-CHG", WT::Real, 55),
                  K(ur::kEscalation, U, "ESCALATION", WT::Real, 38),
                  K(ur::minCharge(1), U, "MIN-MON-CHG", WT::Real, 33, 0.0f, 12),
                  K(ur::minRatchetPrice(1), U, "MIN-RATCHET-CHG", WT::Real, 55, 0.0f, 12),
                  K(ur::kMinRatchets, U, "MIN-RATCHETS", WT::Reference, 0, 0.0f, ur::kMaxRatchets),
                  K(ur::kPriceCap, U, "PRICE-CAP", WT::Real, 43),
                  K(ur::kSurchargeWidth, U, "SURCHARGE-WIDTHS", WT::Real, 33, 0.0f, 3),
                  K(ur::kSurchargePct, U, "SURCHARGE-PCTS", WT::Real, 38, 0.0f, 3),
                  K(ur::kSurchargeBase, U, "SURCHARGE-BASES", WT::Real, 0, 0.0f, 3),
                  K(ur::kEnergySurchargeWidth, U, "ENERGY-SURCH-WID", WT::Real, 0, 0.0f, 3),
                  K(ur::kEnergySurchargePrice, U, "ENERGY-SURCH-CHG", WT::Real, 43, 0.0f, 3),
                  K(ur::kTaxWidth, U, "TAX-WIDTHS", WT::Real, 33, 0.0f, 3),
                  K(ur::kTaxPct, U, "TAX-PCTS", WT::Real, 38, 0.0f, 3),
                  K(ur::kTaxBase, U, "TAX-BASES", WT::Real, 0, 0.0f, 3),
                  K(ur::kEnergyTaxWidth, U, "ENERGY-TAX-WID", WT::Real, 0, 0.0f, 3),
                  K(ur::kEnergyTaxPrice, U, "ENERGY-TAX-CHG", WT::Real, 43, 0.0f, 3),
                  K(ur::kDemandInterval, U, "DEMAND-WINDOW", WT::Real, 96, 15.0f)}});
    const char* B = "BLOCK-CHARGE";
    // Kept in a local table first, because the rows of the numbered block structures are added in
    // a loop below.
    RecordTable b{B, bc::kWords,
                  {K(bc::kSchedule, B, "BLOCK-SCH", WT::Schedule), K(bc::kScheduleValue, B, "SCH-FLAG", WT::Real, 0, 1.0f),
                   K(bc::kRatchets, B, "RATCHETS", WT::Reference, 0, 0.0f, bc::kMaxRatchets),
                   D(bc::kTouLinks, "TOU-SEASON-LINK as block-charge record pointers", WT::Index, 2),
                   K(bc::kCumulative, B, "BLOCKS-ARE", WT::Symbol)}};
    // These lists have five names each, so bc::kStructures must not exceed 5 unless they grow with
    // it.
    static const char* const kTypes[5] = {"BLOCK1-TYPE", "BLOCK2-TYPE", "BLOCK3-TYPE", "BLOCK4-TYPE", "BLOCK5-TYPE"};
    static const char* const kBlocks[5] = {"BLOCKS-1", "BLOCKS-2", "BLOCKS-3", "BLOCKS-4", "BLOCKS-5"};
    static const char* const kCosts[5] = {"COSTS-1", "COSTS-2", "COSTS-3", "COSTS-4", "COSTS-5"};
    static const char* const kCaps[5] = {"CAPS-1", "CAPS-2", "CAPS-3", "CAPS-4", "CAPS-5"};
    // Structures count from 1 and the name lists from 0: s = 2 reads BLOCKS-2 from kBlocks[1].
    // Each size, price and cap row starts at the structure's first block and runs over
    // kBlocksPerStructure words.
    for (int s = 1; s <= bc::kStructures; ++s) {
        b.rows.push_back(K(bc::blockKind(s), B, kTypes[s - 1], WT::Symbol, 0, 1.0f));
        b.rows.push_back(K(bc::size(s, 1), B, kBlocks[s - 1], WT::Real, 0, 0.0f, bc::kBlocksPerStructure));
        b.rows.push_back(K(bc::price(s, 1), B, kCosts[s - 1], WT::Real, 43, 0.0f, bc::kBlocksPerStructure));
        b.rows.push_back(K(bc::cap(s, 1), B, kCaps[s - 1], WT::Real, 0, 0.0f, bc::kBlocksPerStructure));
    }
    // This copies the table, so rows must be added before this point.
    t.push_back(b);
    const char* R = "RATCHET";
    t.push_back({R, ra::kWords,
                 {K(ra::kKind, R, "TYPE", WT::Real, 0, 1.0f), K(ra::kSchedule, R, "RATCHET-SCH", WT::Schedule),
                  K(ra::kScheduleValue, R, "SCH-FLAG", WT::Real, 0, 1.0f), K(ra::kAverage, R, "RATCHET-METHOD", WT::Symbol),
                  K(ra::kAdder, R, "DEMAND-ADDER", WT::Real), K(ra::kMultiplier, R, "MULTIPLIER", WT::Real, 0, 1.0f)}});
    const char* P = "ECON-PARAMETERS";
    t.push_back({P, ba::kWords,
                 {K(ba::kBaseFirstCost, P, "BASELINE-FIRST", WT::Real, 33), K(ba::kBaseReplacement, P, "BASELINE-REPLACE", WT::Real, 33),
                  K(ba::baseOperating(1), P, "BASELINE-OPER", WT::Real, 33, 0.0f, eco::kYears),
                  K(ba::baseEnergy(1), P, "BASELINE-ENERGY", WT::Real, 33, 0.0f, eco::kYears),
                  K(ba::kBaseSite, P, "BASELINE-SITE", WT::Real, 50), K(ba::kBaseSource, P, "BASELINE-SOURCE", WT::Real, 50),
                  K(ba::kDiscount, P, "DISCOUNT-RATE", WT::Real, 38, 10.0f), K(ba::kEscalation1, P, "ESCALATION-1", WT::Real, 38),
                  K(ba::kEscalation2, P, "ESCALATION-2", WT::Real, 38), K(ba::kLife, P, "PROJECT-LIFE", WT::Real, 35, 25.0f),
                  K(ba::kEquipmentPrice, P, "QUANTITY-PRICE", WT::Real, 43),
                  K(ba::kEquipmentMultiplier, P, "FIRST-COST-MULT", WT::Real, 0, 1.0f)}});
    const char* C = "COMPONENT-COST";
    // The description takes 4 words of four characters, so text past 16 characters is cut.
    t.push_back({C, cc::kWords,
                 {K(cc::kDescription, C, "DESCRIPTION", WT::Text, 0, 0.0f, 4), K(cc::kQuantity, C, "QUANTITY", WT::Real, 0, 1.0f),
                  K(cc::kMaterial, C, "MATERIAL-COST", WT::Real, 43), K(cc::kLabor, C, "LABOR-COST", WT::Real, 43),
                  K(cc::kYearly, C, "YEARLY-COST", WT::Real, 43), K(cc::kReplacementLife, C, "REPLACEMENT-LIFE", WT::Real, 35),
                  K(cc::kInterval1, C, "PERIODIC-INTVL-1", WT::Real, 35), K(cc::kPrice1, C, "PERIODIC-COST-1", WT::Real, 43),
                  K(cc::kInterval2, C, "PERIODIC-INTVL-2", WT::Real, 35), K(cc::kPrice2, C, "PERIODIC-COST-2", WT::Real, 43)}});
    return t;
}

// Gives the float's bits as an integer word without converting its value; memcpy avoids the
// undefined behaviour of a pointer cast.
std::int32_t bitsOf(float f) {
    std::int32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Packs four characters to a word in the machine's byte order, pads with blanks and cuts what does
// not fit. "GAS RATE 1" in 8 words fills the first two, puts " 1  " in the third and leaves five
// blank. There is no bounds check: rec must hold first + words entries.
void putText(std::vector<std::int32_t>& rec, std::size_t first, int words, const std::string& s) {
    for (int w = 0; w < words; ++w) {
        char b[4] = {' ', ' ', ' ', ' '};
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = static_cast<std::size_t>(4 * w + k);
            if (at < s.size()) b[k] = s[at];
        }
        std::int32_t v;
        std::memcpy(&v, b, 4);
        rec[first + static_cast<std::size_t>(w)] = v;
    }
}

// Reads keyword values of components.
class Values : public ModelValues {
public:
    explicit Values(const detail::EconomicsContext& c) : ModelValues(c.model, c.model.InputUnits() != 0, &c.errors) {}

    // An absent keyword gives an empty string, which putText then turns into blanks.
    std::string text(int ref, const char* keyword) {
        cindrel::Value v;
        if (!given(ref, keyword, 0, v)) return "";
        return v.text;
    }
    // The keyword's index depends on the component's command and set, so both are looked up from
    // the reference; a keyword that is not found counts 0 values.
    int numValues(int ref, const char* keyword) const {
        const int k = m_.KeywordIndex(m_.CommandOfReference(ref), keyword, m_.ComponentSet(ref));
        return k > 0 ? t_.keyword(k).numValues : 0;
    }
};

}  // namespace

// Builds the tables on the first call and returns the same ones afterwards, so references to them
// stay valid while the program runs.
const std::vector<RecordTable>& EconomicsRecordTables() {
    static const std::vector<RecordTable> t = makeTables();
    return t;
}

namespace detail {

// Lays out the records in memory block by block, then works out where each block starts, patches
// in the pointers that need those starts, and appends everything to records. The closing parameter
// record goes last because it holds the starts, counts and total length.
void AppendEconomicsPart(const EconomicsContext& c, std::vector<std::vector<std::int32_t>>& records) {
    Values v(c);
    const auto rates = v.components("UTILITY-RATE"), blocks = v.components("BLOCK-CHARGE"), ratchets = v.components("RATCHET");
    const auto params = v.components("ECON-PARAMETERS"), comps = v.components("COMPONENT-COST");
    // Equipment-cost items come to the economics program by the design file.
    const bool equipment = !v.components("EQUIPMENT-COST").empty();
    // BLOCK-CHARGE or RATCHET components alone do not bring on the full part; equipment costs
    // alone do, although no block is laid out for them.
    if (rates.empty() && comps.empty() && params.empty() && !equipment) {
        // The marker 0 (the reader stops at it), then the part's usual
        // records, empty, so the file keeps its shape.
        records.push_back({0});
        // Each block keeps its pair of records, a header with its number and length 0, then an
        // empty data record, as in the full form below.
        for (int b = 1; b <= eco::stdrec::kBlocks; ++b) {
            records.push_back({b, 0});
            records.push_back({});
        }
        records.push_back({0});
        return;
    }
    // Numbers of the referenced components, from 1 in input order.
    std::map<int, int> number;
    // Block charges and ratchets share the map, but each list counts from 1: two block charges and
    // one ratchet get 1, 2 and 1. The references are the keys, so the equal numbers do not clash.
    for (const auto* list : {&blocks, &ratchets})
        for (std::size_t k = 0; k < list->size(); ++k) number[(*list)[k]] = static_cast<int>(k) + 1;
    // Meters by their position in the design file's meter records: the
    // meter commands in this order, components in input order.
    std::map<int, int> meterPosition;
    // The count runs on across the commands: with two ELEC-METERs, the first FUEL-METER is at
    // position 3. Starting from 1 leaves 0 free to mean no meter.
    int position = 0;
    for (const char* cmd : {"ELEC-METER", "FUEL-METER", "STEAM-METER", "CHW-METER"})
        for (int m : v.components(cmd)) meterPosition[m] = ++position;

    std::vector<std::int32_t> block[eco::stdrec::kBlocks];
    // Schedule records must come first and the week blocks straight after them, since the B offset
    // written below is worked out from the schedule count alone.
    block[0] = c.scheduleRecords;
    block[0].insert(block[0].end(), c.weekBlocks.begin(), c.weekBlocks.end());
    // Starts of the blocks (words from 1), for the absolute pointers.
    auto fill = [&](const RecordTable& table, int ref, std::vector<std::int32_t>& rec) {
        // The component's name takes the first 8 words, 32 characters, of each record whatever its
        // table.
        putText(rec, 0, 8, v.model().Name(ref));
        for (const WordRow& r : table.rows) {
            // Derived words stay 0 here; the meters are set in lay and the season links once the
            // block starts are known.
            if (r.source != WS::Keyword) continue;
            for (int e = 0; e < r.count; ++e) {
                const std::size_t w = static_cast<std::size_t>(r.word + e);
                switch (r.type) {
                case WT::Real: {
                    // When numValues does not reach element e, element 0 is read instead, so a
                    // single value serves the whole row: a BILLING-DAY of one value would fill all
                    // twelve months.
                    const int el = v.numValues(ref, r.keyword) > e ? e : 0;
                    rec[w] = bitsOf(v.num(ref, r.keyword, r.unitType, r.defaultValue, el));
                    break;
                }
                // The cast drops the fraction instead of rounding.
                case WT::Integer: rec[w] = static_cast<std::int32_t>(v.num(ref, r.keyword, 0, r.defaultValue, e)); break;
                case WT::Symbol: rec[w] = v.code(ref, r.keyword, static_cast<int>(r.defaultValue), e); break;
                case WT::Schedule: {
                    // A target of 0 means no schedule is named. That, and a schedule without a
                    // number in the context, are both stored as 0.
                    const int s = v.target(ref, r.keyword, e);
                    const auto it = c.scheduleNumber.find(s);
                    rec[w] = s && it != c.scheduleNumber.end() ? it->second : 0;
                    break;
                }
                case WT::Reference: {
                    // Stores the number within the target's own list, not a word pointer: a rate
                    // whose RATCHETS names the second RATCHET gets 2. An absent target gives 0.
                    const int t = v.target(ref, r.keyword, e);
                    const auto it = number.find(t);
                    rec[w] = t && it != number.end() ? it->second : 0;
                    break;
                }
                case WT::Text:
                    // The whole text is written on the first pass, over all r.count words, so the
                    // later elements have nothing to do.
                    if (e == 0) putText(rec, w, r.count, v.text(ref, r.keyword));
                    break;
                default: break;
                }
            }
        }
    };
    const auto& tables = EconomicsRecordTables();
    // Appends one record per component to block b, counted from 0, using table number kind. All
    // records of a table have its fixed length, so record k starts k * length words into the
    // block; the season links rely on this. Words that no row fills stay 0.
    auto lay = [&](int b, const std::vector<int>& refs, int kind) {
        const RecordTable& table = tables[static_cast<std::size_t>(kind)];
        for (int ref : refs) {
            std::vector<std::int32_t> rec(static_cast<std::size_t>(table.length), 0);
            fill(table, ref, rec);
            // Kind 0 is the UTILITY-RATE table, the one with meter words to derive.
            if (kind == 0) {
                // The rate's meters: the four lists in turn, at most 25.
                int n = 0;
                for (const char* kw : {"ELEC-METERS", "FUEL-METERS", "STEAM-METERS", "CHW-METERS"})
                    for (int e = 0; e < eco::ur::kMaxMeters; ++e) {
                        const int m = v.target(ref, kw, e);
                        if (!m) continue;
                        // n counts over all four lists, so they share one limit. The break leaves
                        // just the current list; a later list that names a meter reports its own
                        // error.
                        if (n == eco::ur::kMaxMeters) {
                            c.errors.push_back({v.model().Name(ref), kw, "a UTILITY-RATE names at most 25 meters"});
                            break;
                        }
                        // A target that is not one of the four meter commands still takes up a
                        // place, stored as 0. Unnamed elements were skipped above, so the
                        // positions are packed without gaps.
                        rec[static_cast<std::size_t>(eco::ur::kMeters + n++)] = meterPosition.count(m) ? meterPosition[m] : 0;
                    }
            }
            block[b].insert(block[b].end(), rec.begin(), rec.end());
        }
    };
    // The block constants count from 1 and the array from 0, hence the - 1. The last argument must
    // match the table order in makeTables.
    lay(eco::stdrec::kRateBlock - 1, rates, 0);
    lay(eco::stdrec::kBlockChargeBlock - 1, blocks, 1);
    lay(eco::stdrec::kRatchetBlock - 1, ratchets, 2);
    lay(eco::stdrec::kParameterBlock - 1, params, 3);
    lay(eco::stdrec::kComponentBlock - 1, comps, 4);
    std::int64_t start[eco::stdrec::kBlocks];
    std::int64_t next = 1;
    // Runs after all the lay calls, because the sizes must be final. Words count from 1: if block
    // 0 has 100 words, block 1 starts at 101. An empty block gets the same start as the block
    // after it. At the end next is one past the last word.
    for (int b = 0; b < eco::stdrec::kBlocks; ++b) {
        start[b] = next;
        next += static_cast<std::int64_t>(block[b].size());
    }
    // TOU-SEASON-LINK: record pointers of block charges.
    const std::int64_t ibc = start[eco::stdrec::kBlockChargeBlock - 1];
    // The links could not be set in fill, since they need the block's absolute start. Writing them
    // changes no block size, so the starts stay valid.
    for (std::size_t k = 0; k < blocks.size(); ++k)
        for (int e = 0; e < 2; ++e) {
            const int t = v.target(blocks[k], "TOU-SEASON-LINK", e);
            const auto it = number.find(t);
            if (!t || it == number.end()) continue;
            // The index on the left counts from 0 within the block, while the stored value counts
            // from 1 over all blocks. If ibc were 501 and kWords 100, a link to the third block
            // charge would be 501 + 2 * 100 = 701. Links without a target keep the 0 from lay.
            block[eco::stdrec::kBlockChargeBlock - 1][k * eco::bc::kWords + static_cast<std::size_t>(eco::bc::kTouLinks + e)] =
                static_cast<std::int32_t>(ibc + static_cast<std::int64_t>(it->second - 1) * eco::bc::kWords);
        }

    records.push_back({eco::stdrec::kMarker});
    for (int b = 0; b < eco::stdrec::kBlocks; ++b) {
        // The header gives the block number from 1 and the word count of the data record that
        // follows; an empty block still writes both records.
        records.push_back({b + 1, static_cast<std::int32_t>(block[b].size())});
        records.push_back(block[b]);
    }
    std::vector<std::int32_t> p(eco::stdrec::kWords, 0);
    // Lets the code below use word numbers from 1, as the stdrec constants do, on a vector that
    // counts from 0.
    auto at = [&](int w) -> std::int32_t& { return p[static_cast<std::size_t>(w - 1)]; };
    // The context passes bare pointers, so the caller must supply at least 10 time words and 50
    // title words.
    for (int k = 0; k < 10; ++k) at(eco::stdrec::kTime + k) = c.time[k];
    for (int k = 0; k < 50; ++k) at(eco::stdrec::kTitle + k) = c.title[k];
    // Each schedule record has 13 words, so the division gives the number of schedules.
    const std::int32_t ns = static_cast<std::int32_t>(c.scheduleRecords.size() / 13);
    // T and B are offsets, one less than the first word they lead to. Block 0 starts at word 1, so
    // T is 0; with 4 schedules B is 52 and the week blocks begin at word 53.
    at(eco::stdrec::kRunse) = static_cast<std::int32_t>(start[0] - 1);                // T
    at(eco::stdrec::kRunse + 1) = static_cast<std::int32_t>(start[0] - 1 + 13 * ns);  // B
    at(eco::stdrec::kRunse + 2) = ns;
    at(eco::stdrec::kRunse + 3) = 1;  // holiday set
    // The order must match both the tables and the blocks, because the loop below pairs counts[g]
    // with tables[g] and start[g + 1]; the + 1 skips the schedule block.
    const std::size_t counts[5] = {rates.size(), blocks.size(), ratchets.size(), params.size(), comps.size()};
    for (int g = 0; g < 5; ++g) {
        // Three words per group: its first word, the number of records and the length of one
        // record. A group without components has a count of 0 but still gets a start.
        at(eco::stdrec::kPointers + 3 * g) = static_cast<std::int32_t>(start[g + 1]);
        at(eco::stdrec::kPointers + 3 * g + 1) = static_cast<std::int32_t>(counts[g]);
        at(eco::stdrec::kPointers + 3 * g + 2) = tables[static_cast<std::size_t>(g)].length;
    }
    at(eco::stdrec::kStructureLength) = eco::ptreco::kStructureWords;
    // ECONOMICS-REPORT: EV-A is report 1, ES-A ... ES-F reports 16-21.
    for (int r : v.components("ECONOMICS-REPORT"))
        for (int e = 0; e < 20; ++e) {
            // Code 99 asks for all reports of its kind. Flags are just set to 1, so naming a
            // report twice or in several components does no harm.
            const int ev = v.code(r, "VERIFICATION", 0, e);
            if (ev == 1 || ev == 99) at(eco::stdrec::kReports + eco::rpt::kInputEcho - 1) = 1;
            const int es = v.code(r, "SUMMARY", 0, e);
            // Report n has its flag at word kReports + n - 1. With kCashFlow at 16, code 1 sets
            // report 16 and code 6 report 21, while 99 sets the whole run through kBlocks. Other
            // codes, such as the default 0, set nothing.
            if (es == 99)
                for (int k = eco::rpt::kCashFlow; k <= eco::rpt::kBlocks; ++k) at(eco::stdrec::kReports + k - 1) = 1;
            else if (es >= 1 && es <= 6)
                at(eco::stdrec::kReports + eco::rpt::kCashFlow + es - 2) = 1;
        }
    // Total words of all blocks together, without the headers, the marker or this record itself.
    at(eco::stdrec::kLength) = static_cast<std::int32_t>(next - 1);
    records.push_back(p);
}

}  // namespace detail
}  // namespace kelvoparse
