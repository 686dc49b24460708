// The economics part of the standard file: the writer's tables against the
// dictionary and the engine's words, an independent reader of the written
// part, and the engine's economics reader on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "engine/eco/eco.h"
#include "engine/messages.h"
#include "kelvoparse/economics.h"
#include "standard_support.h"

namespace {

namespace eco = engine::eco;
using kelvoparse::WordSource;
using kelvoparse::WordType;

// Returns what the command prints on standard output. The exit status is dropped and a failed
// popen gives an empty string, so callers have to judge success from the text.
std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

// Turns the reader's lines into a map from first word to the rest of the line. A repeated key
// keeps its last line.
std::map<std::string, std::string> keyed(const std::string& out) {
    std::map<std::string, std::string> m;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const auto sp = line.find(' ');
        // A line without a blank has no value and is dropped, so even the closing END line needs
        // something after its key to be found.
        if (sp == std::string::npos) continue;
        std::string key = line.substr(0, sp);
        // Numbered keys keep their number: "RATE 1 ..." -> "RATE1".
        std::string rest = line.substr(sp + 1);
        if (key == "RATE" || key == "BC" || key == "RATCHET" || key == "COMPONENT" || key == "SCHEDULE") {
            const auto sp2 = rest.find(' ');
            key += rest.substr(0, sp2);
            // With nothing after the number, sp2 is npos and sp2 + 1 wraps to 0, so "RATE 1" gives
            // key RATE1 with value "1".
            rest = rest.substr(sp2 + 1);
        }
        m[key] = rest;
    }
    return m;
}

// The words the economics program reads from each input record (0-7: name).
struct Reads {
    const char* kind;
    std::vector<std::pair<int, int>> runs;  // first word, count
};
// The entries must stand in the order of EconomicsRecordTables(), because the test below pairs the
// two lists by index.
const std::vector<Reads>& engineReads() {
    namespace ur = eco::ur;
    namespace bc = eco::bc;
    static const std::vector<Reads> r = {
        {"UTILITY-RATE",
         {{ur::kType, 1}, {ur::kMeters, ur::kMaxMeters}, {ur::billingDay(1), 12}, {ur::kMinEnergy, 4}, {ur::kQualifierSchedule, 1},
          {ur::kInvertValue, 1}, {ur::kUseMinQual, 1}, {ur::kQualifyRate, 1}, {ur::fixedCharge(1), 12}, {ur::kEnergyPrice, 1},
          {ur::kEnergyPriceSchedule, 1}, {ur::monthEnergyPrice(1), 12}, {ur::kSecondEnergySchedule, 1}, {ur::monthDemandPrice(1), 12},
          {ur::kSlidingWindow, 1}, {ur::kRatchets, ur::kMaxRatchets}, {ur::kBlockCharges, ur::kMaxBlockCharges}, {ur::kPowerFactor, 3},
          {ur::kEscalation, 1}, {ur::minCharge(1), 12}, {ur::minRatchetPrice(1), 12}, {ur::kMinRatchets, ur::kMaxRatchets},
          {ur::kPriceCap, 1}, {ur::kSurchargeWidth, 30}, {ur::kDemandInterval, 1}}},
        {"BLOCK-CHARGE",
         {{bc::kSchedule, 1}, {bc::kScheduleValue, 1}, {bc::kRatchets, bc::kMaxRatchets}, {bc::kTouLinks, 2}, {bc::kCumulative, 1},
          {bc::blockKind(1), 31 * 5}}},
        {"RATCHET", {{eco::ra::kKind, 6}}},
        {"ECON-PARAMETERS", {{eco::ba::kBaseFirstCost, 60}}},
        {"COMPONENT-COST", {{eco::cc::kDescription, 13}}},
    };
    return r;
}

// Checks the writer's rows from two sides: each target word must be one the engine reads, and each
// keyword row must agree with the dictionary in value count and, for reals, in units.
TEST(EconomicsTables, KeywordsExistAndLandOnWordsTheEngineReads) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    std::string error;
    auto m = cindrel::Model::Create(std::string(bin ? bin : ".") + "/VetraKey.bin", &error);
    ASSERT_TRUE(m) << error;
    // Dictionary entries that are allowed to have no row in the writer's tables.
    const std::set<std::string> pseudo = {"NAME", "NAMEOPT", "PARAM-VALUE", "PARAM-TYPE", "UNITS", "G3PARENT", "G2PARENT", "GPARENT", "PARENT", "NOTIMP"};
    // Keywords filled by derived rows.
    const std::set<std::string> derived = {"ELEC-METERS", "FUEL-METERS", "STEAM-METERS", "CHW-METERS", "TOU-SEASON-LINK"};
    const auto& tables = kelvoparse::EconomicsRecordTables();
    // Must stop the test on a mismatch, since the loop indexes engineReads() with the same t.
    ASSERT_EQ(tables.size(), engineReads().size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        const auto& reads = engineReads()[t];
        ASSERT_STREQ(table.kind, reads.kind);
        std::set<std::string> mapped;
        // Counts how many rows write each word of the record, to catch overlapping rows.
        std::map<int, int> filled;
        for (const auto& r : table.rows) {
            for (int k = 0; k < r.count; ++k) {
                // A row with a count above 1 fills consecutive words starting at r.word, and each
                // of them is checked.
                const int w = r.word + k;
                bool read = false;
                // A run covers first up to but not including first + n, so {ur::kType, 1} accepts
                // kType alone.
                for (const auto& [first, n] : reads.runs) read = read || (w >= first && w < first + n);
                EXPECT_TRUE(read) << table.kind << " " << r.keyword << " word " << w;
                EXPECT_LT(w, table.length);
                // The map starts a new word at 0, so its first fill gives 1 and a second row on
                // the same word gives 2 and fails.
                EXPECT_EQ(++filled[w], 1) << table.kind << " word " << w << " filled twice";
            }
            // Rows from other sources have no dictionary keyword to compare with; the word checks
            // above still hold for them.
            if (r.source != WordSource::Keyword) continue;
            mapped.insert(r.keyword);
            const int c = m->CommandIndex(r.command);
            // The index is used for the lookups that follow, so an unknown command has to end the
            // test here.
            ASSERT_GT(c, 0) << r.command;
            const int k = m->KeywordIndex(c, r.keyword);
            ASSERT_GT(k, 0) << r.command << " " << r.keyword;
            const auto& kw = m->tables().keyword(k);
            // A text counts as one dictionary value although it spans several words; for the other
            // types each word holds one value.
            EXPECT_EQ(kw.numValues, r.type == WordType::Text ? 1 : r.count) << r.command << " " << r.keyword;
            if (r.type == WordType::Real) {
                EXPECT_EQ(kw.unitsIndex, r.unitType) << r.command << " " << r.keyword;
            }
        }
        // Every keyword of the command has a row.
        const int c = m->CommandIndex(table.kind);
        // A command's keywords lie side by side in the dictionary, from firstKeyword on for
        // keywordsPerSet entries.
        const auto& cr = m->tables().command(c);
        for (int k = cr.firstKeyword; k < cr.firstKeyword + cr.keywordsPerSet; ++k) {
            // Names are fixed fields of 16 characters padded with blanks, so the length is passed
            // and the padding stripped before the set lookups.
            std::string name(m->tables().keyword(k).name, 16);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (pseudo.count(name) || derived.count(name)) continue;
            EXPECT_TRUE(mapped.count(name)) << table.kind << " keyword " << name << " lands on no word";
        }
    }
}

// The order of the commands fixes the numbers the tests expect: Gas is rate 1 and Flat rate 2,
// Tiers is block charge 1 and Tou block charge 2. The schedule "Occ" comes from the box text.
const char* kEconomicsInput = R"("EM1" = ELEC-METER TYPE = UTILITY ..
"GM1" = FUEL-METER TYPE = NATURAL-GAS ..
"Gas" = UTILITY-RATE TYPE = NATURAL-GAS FUEL-METERS = ( "GM1" ) ..
"Tiers" = BLOCK-CHARGE BLOCK1-TYPE = ENERGY BLOCKS-1 = ( 1000 2000 3000 )
   COSTS-1 = ( 0.1 0.08 0.06 ) CAPS-1 = ( 5 ) BLOCK2-TYPE = DEMAND ..
"R12" = RATCHET TYPE = 12 MULTIPLIER = 0.8 RATCHET-METHOD = AVERAGE ..
"Tou" = BLOCK-CHARGE BLOCK-SCH = "Occ" SCH-FLAG = 0 TOU-SEASON-LINK = ( "Tiers" )
   RATCHETS = ( "R12" ) BLOCKS-ARE = CUMULATIVE ..
"Flat" = UTILITY-RATE TYPE = ELECTRICITY ELEC-METERS = ( "EM1" ) ENERGY-CHG = 0.07
   BILLING-DAY = ( 15 15 15 15 15 15 15 15 15 15 15 15 ) QUALIFIER-SCH = "Occ"
   BLOCK-CHARGES = ( "Tiers" "Tou" ) RATCHETS = ( "R12" ) DEMAND-WINDOW = 30
   SLIDING-WINDOW = YES ENERGY2-CHG-SCH = "Occ" ..
ECON-PARAMETERS DISCOUNT-RATE = 7 PROJECT-LIFE = 20 BASELINE-SITE = 2.5 ..
"Roof" = COMPONENT-COST DESCRIPTION = *INSULATION* QUANTITY = 3 MATERIAL-COST = 10 ..
ECONOMICS-REPORT VERIFICATION = ( EV-A ) SUMMARY = ( ES-E ES-F ) ..
END ..)";

// Puts the economics commands in place of the box's END line; the inserted text brings its own
// END.
std::string economicsBox() { return stdtest::replaceAll(stdtest::boxText(), "END ..", kEconomicsInput); }

TEST(EconomicsPart, IndependentReaderDecodesTheBlocks) {
    stdtest::BoxRun box(economicsBox(), false);
    ASSERT_EQ(box.readErrors, 0) << box.readMessages;
    ASSERT_EQ(box.writeResult, 0);
    const auto m = keyed(run(std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_ECO_READER + " " + box.std().string()));
    // Without the END key the output was cut short, and the at() calls below would throw instead
    // of naming the cause.
    ASSERT_TRUE(m.count("END")) << "reader output incomplete";
    EXPECT_EQ(m.at("MARKER"), "123456");
    // Block 1: the box's one schedule (13 words), its week block (12) and
    // two day schedules (48): 73 words. Rates 2 x 427, block charges 2 x
    // 304, ratchet 39, parameters 68, component 27.
    EXPECT_EQ(m.at("BLOCK1"), "73");
    EXPECT_EQ(m.at("BLOCK2"), "854");
    EXPECT_EQ(m.at("BLOCK3"), "608");
    EXPECT_EQ(m.at("BLOCK4"), "39");
    EXPECT_EQ(m.at("BLOCK5"), "68");
    EXPECT_EQ(m.at("BLOCK6"), "27");
    EXPECT_EQ(m.at("BLOCK7"), "0");
    // After the first start come count, length and next start for each group. Block 1 fills words
    // 1 to 73, so the rates start at 74; 74 + 2 x 427 = 928, 928 + 2 x 304 = 1536, 1536 + 39 =
    // 1575 and 1575 + 68 = 1643.
    EXPECT_EQ(m.at("GROUPS"), "74 2 427 928 2 304 1536 1 39 1575 1 68 1643 1 27");
    EXPECT_EQ(m.at("RUNSE"), "0 13 1 1");
    EXPECT_EQ(m.at("STRUCT"), "31");
    // The sum of the blocks: 73 + 854 + 608 + 39 + 68 + 27 = 1669.
    EXPECT_EQ(m.at("LENGTH"), "1669 1669");
    // EV-A is report 1; ES-E and ES-F are reports 20 and 21.
    std::string reports;
    // Builds 37 flags separated by blanks, with 1 for each requested report and 0 for the others.
    for (int k = 1; k <= 37; ++k) reports += std::string(k > 1 ? " " : "") + (k == 1 || k == 20 || k == 21 ? "1" : "0");
    EXPECT_EQ(m.at("REPORTS"), reports);
    EXPECT_EQ(m.at("TITLE"), "ONE-SPACE_BOX");
    EXPECT_EQ(m.at("SCHEDULE1"), "Occ blocks 1 last 12 31");
    // Meters by position: ELEC-METERs first, then FUEL-METERs.
    EXPECT_EQ(m.at("RATE1"), "Gas type 4 meters 2");
    EXPECT_EQ(m.at("RATE2"), "Flat type 3 meters 1");
    EXPECT_EQ(m.at("RATE2-WORDS"), "bill1 15 qual 1 energy 0.07 esch 0 e2sch 1 window 30 slide 1");
    // Lists hold record numbers in input order, with zeros after the last one: Tiers and Tou give
    // 1 2 0.
    EXPECT_EQ(m.at("RATE2-LISTS"), "ratchets 1 0 0 blocks 1 2 0");
    // Gas sets none of these keywords, so this line pins the defaults, among them billing day 31
    // and a 15 minute window.
    EXPECT_EQ(m.at("RATE1-WORDS"), "bill1 31 qual 0 energy 0 esch 0 e2sch 0 window 15 slide 0");
    // Tou gives no blocks at all: its sizes, costs and cap stay 0 and its second block type is the
    // default 1, where Tiers has 4 for DEMAND.
    EXPECT_EQ(m.at("BC2-S1"), "0 0 0 costs 0 0 0 cap 0 s2kind 1");
    EXPECT_EQ(m.at("BC1-S1"), "1000 2000 3000 costs 0.1 0.08 0.06 cap 5 s2kind 4");
    EXPECT_EQ(m.at("RATCHET1"), "R12 kind 12 sch 0 flag 1 method 1 adder 0 mult 0.8");
    EXPECT_EQ(m.at("PARAMS"), "discount 7 life 20 site 2.5 mult 1");
    // The asterisks around the description delimit the text and are not stored.
    EXPECT_EQ(m.at("COMPONENT1"), "Roof INSULATION q 3 material 10 life 0");
}

// Checks the block charge lines in the raw output, each up to its line end, then lets READSE load
// the same part and looks at how it turns record numbers into positions in aa.
TEST(EconomicsPart, BlockChargeRecordsAndTheEngineReadsThePart) {
    stdtest::BoxRun box(economicsBox(), false);
    ASSERT_EQ(box.writeResult, 0);
    const std::string out = run(std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_ECO_READER + " " + box.std().string());
    EXPECT_NE(out.find("BC 1 Tiers sch 0 flag 1 ratchets 0 0 links 0 0 cumulative 0 kind 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("BC 2 Tou sch 1 flag 0 ratchets 1 0 links 1 0 cumulative 1 kind 1\n"), std::string::npos) << out;

    // The engine's reader on the written part, with a design-file section
    // of two meters (EM1 electric, GM1 gas) written here.
    using namespace engine;
    RunState rs(100000);
    const stdtest::fs::path dir = box.dir;
    fortio::OpenOptions u;
    u.form = fortio::Form::Unformatted;
    u.status = fortio::Status::Old;
    u.file = box.std().string();
    // The same options object serves three files in turn: the standard file must already exist,
    // while the design and report files are created afresh.
    rs.io.open(rs.unitOf(files::kStandard), u);
    u.status = fortio::Status::Replace;
    u.file = (dir / "E.DSN").string();
    rs.io.open(rs.unitOf(files::kDesign), u);
    u.file = (dir / "E.erp").string();
    rs.io.open(rs.unitOf(files::kReport), u);
    fortio::OpenOptions l;
    l.status = fortio::Status::Replace;
    l.crlf = false;
    l.file = (dir / "E.SIM").string();
    rs.io.open(rs.unitOf(files::kListing), l);
    std::vector<Word> h(eco::dsn::kHeaderWords);
    // The header constants count words from 1 and the vector from 0, hence the - 1.
    h[eco::dsn::kMeters - 1].setI(2);
    h[eco::dsn::kRunPeriods - 1].setI(1);
    const std::int32_t period[6] = {1, 1, 2001, 12, 31, 2001};
    for (int k = 0; k < 6; ++k) h[static_cast<std::size_t>(eco::dsn::kRunPeriodWords - 1 + k)].setI(period[k]);
    rs.io.writeRecord(rs.unitOf(files::kDesign), std::span<const Word>(h.data(), h.size()));
    // One 13-word record per meter: the name in the first 8 words, the type in the ninth. Types 3
    // and 4 match those of the rates Flat and Gas.
    for (auto [name, type] : {std::pair{"EM1", 3}, {"GM1", 4}}) {
        std::vector<Word> w(13);
        setText(w.data(), 8, name);
        w[8].setI(type);
        rs.io.writeRecord(rs.unitOf(files::kDesign), std::span<const Word>(w.data(), w.size()));
    }
    // The design file stands behind its last record after the writes and has to be read from the
    // top.
    rs.io.rewind(rs.unitOf(files::kDesign));
    rs.io.rewind(rs.unitOf(files::kStandard));
    // Passes over 121 records, which leaves the standard file at record 122, where the economics
    // part begins.
    for (int k = 1; k < 122; ++k) ASSERT_TRUE(rs.io.skipRecord(rs.unitOf(files::kStandard)));
    std::int32_t flag = 0;
    // A result of 0 means READSE ran to its end; otherwise the listing is shown with the failure.
    EXPECT_EQ(runGuarded(rs, [&] { READSE(rs, flag); }), 0) << stdtest::slurp(dir / "E.SIM");
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(stdtest::slurp(dir / "E.SIM").find("do not agree") != std::string::npos) << "length warning";
    const std::int64_t flat = eco::recordOf(rs, eco::ptreco::kRates, 2), tou = eco::recordOf(rs, eco::ptreco::kBlocks, 2);
    EXPECT_EQ(rs.aa.i(flat + eco::ur::kMeterCount), 1);
    // The part stores meter number 1; after reading, the word holds the position of that meter's
    // record.
    EXPECT_EQ(rs.aa.i(flat + eco::ur::kMeters), eco::recordOf(rs, eco::ptreco::kMeters, 1));
    EXPECT_EQ(rs.aa.i(flat + eco::ur::kBlockCount), 2);
    // A 30 minute window in 6 steps makes each step 5 minutes.
    EXPECT_EQ(rs.aa.i(flat + eco::ur::kSteps), 6);  // 30 minutes
    EXPECT_EQ(rs.aa.i(flat + eco::ur::kQualifierSchedule), 11);  // T 0 + 11: the box's schedule
    // The link was written as block charge number 1 and now points at the record of Tiers.
    EXPECT_EQ(rs.aa.i(tou + eco::bc::kTouLinks), eco::recordOf(rs, eco::ptreco::kBlocks, 1));
    EXPECT_EQ(rs.aa.i(tou + eco::bc::kRatchetCount), 1);
    EXPECT_EQ(rs.aa.i(flat + eco::ur::kDistinctCount), 1);
    // Report 20 is ES-E, which the input asks for, so its entry must be above 0.
    EXPECT_EQ(rs.sim.report.i(report::entry(20, report::kColumns)) > 0, true);
    rs.io.closeAll();
}

}  // namespace
