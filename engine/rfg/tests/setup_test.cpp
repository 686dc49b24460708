// Refrigeration set-up: the start of the air side, the sort into levels and
// lists, the design pass and the report set-up on a bench of chained records
// whose routines are recording test doubles; the one-system check.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

namespace rw = rfgwords;
using test::RunFixture;
using Calls = std::vector<std::string>;
// Checks how refrigeration components are sorted into levels and lists, and in what order the
// design and report passes then call their routines. The bench chains hand-made records by kind as
// the plant pointers expect, and replaces every component routine with one that only notes its
// name and mode. A test builds the records, runs the sort, then runs a pass and compares the noted
// calls, because the passes walk the lists that the sort leaves in the records. Error cases are
// read from the run status, the listing and the captured message boxes.
const std::string kIndent(kMessageIndent, ' ');

// Fills a name up to the 32 characters the listing prints. The name must not be longer, since the
// unsigned difference would wrap to a huge length.
std::string pad(const std::string& s) { return s + std::string(32 - s.size(), ' '); }

TEST(RefrigerationInitial, ClearsTheSystemListAndWritesTheReportTable) {
    RunFixture fx(20000);
    RunState& rs = fx.rs;
    INITIALSIM(rs);
    // Non-zero values go in first, so that a word cleared and a word left alone can be told apart
    // afterwards.
    rs.rfg.listsr.setI(listsr::kSystems, 55);
    rs.rfg.listsr.setI(2, 66);
    rs.sys.hrpsys.setI(119, 99);
    REFRIGERATION_INITIAL(rs);
    EXPECT_EQ(rs.rfg.listsr.i(listsr::kSystems), 0);
    EXPECT_EQ(rs.rfg.listsr.i(2), 0);
    const int want[8][3] = {{33, 60, 185}, {34, 50, 63}, {35, 50, 72}, {36, 50, 70},
                            {37, 50, 79},  {38, 50, 73}, {39, 50, 122}, {43, 15, 78}};
    // Entries are four words apart from word 116 on and only the first three are compared. Entry 0
    // fills 116 to 118, so the 99 put in word 119 is its fourth word.
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(rs.sys.hrpsys.i(116 + 4 * e + k), want[e][k]) << e << " " << k;
    EXPECT_EQ(rs.sys.hrpsys.i(119), 99);  // the fourth word of an entry is not written
    // The start also installs the report hook, through which the report test makes its call.
    EXPECT_TRUE(static_cast<bool>(rs.csupport.fw.refgReports));
}

// Holds a run whose component routines are doubles, together with helpers to chain records and to
// read lists back as names. Tests refer to components by name through rec, so names must be unique
// within a test.
class Bench : public ::testing::Test {
protected:
    RunFixture fx{60000};
    // Refers into fx and therefore has to be declared after it.
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    Calls calls;
    // The call, written as NAME:mode, after which the double reports an error; left empty, no call
    // matches.
    std::string abortAt;
    // The newest record of each kind, whose next word receives the index of the following one.
    std::map<int, std::int32_t> lastOfKind;
    std::map<std::string, std::int32_t> rec;

    void SetUp() override {
        INITIALSIM(rs);
        REFRIGERATION_INITIAL(rs);
        // Done after the initial call, and for every routine alike, so a call is identified by the
        // record it gets and not by the routine used.
        for (auto& f : rs.rfg.routines)
            f = [this](RunState& r, std::int32_t mode, std::int32_t p) {
                // The old coils are called without a component record, so an index of 0 is noted
                // under this name.
                std::string name = "COILS";
                if (p > 0) {
                    // Two words hold 8 characters, and the text is cut at the first blank.
                    // Component names here must therefore be short and without blanks, or the
                    // noted calls would not match.
                    name = r.aa.txt(p + rw::component::kName, 2);
                    name = name.substr(0, name.find(' '));
                }
                const std::string s = name + ":" + std::to_string(mode);
                calls.push_back(s);
                // The status is set after the call is noted, so the aborting call is itself the
                // last one in the list.
                if (s == abortAt) r.setStatus(wctrl::kErrors);
            };
    }
    // The doubles capture this object, so they are removed while the run and the call list still
    // exist.
    ~Bench() override {
        for (auto& f : rs.rfg.routines) f = nullptr;
    }
    // A record of a kind, chained after the last of its kind.
    std::int32_t add(const std::string& name, int kind, int next, std::int32_t code,
                     std::initializer_list<std::pair<int, std::int32_t>> words) {
        const std::int32_t p = NEWRECORD(rs, 200);
        rs.aa.setTxt(p + rw::component::kName, rw::component::kNameWords, name);
        rs.aa.setI(p + rw::component::kTypeCode, code);
        for (auto [w, v] : words) rs.aa.setI(p + w, v);
        // The first record of a kind is entered in the plant pointers, later ones in their
        // predecessor's next word. For S1 and then S2 the pointer holds S1, S1's next word holds
        // S2 and the count is 2.
        if (lastOfKind.count(kind)) rs.aa.setI(lastOfKind[kind] + next, p);
        else rs.plt.ptrplt.setI(kind, p);
        // The count of a kind stands 30 words after its first pointer.
        rs.plt.ptrplt.setI(30 + kind, rs.plt.ptrplt.i(30 + kind) + 1);
        lastOfKind[kind] = p;
        rec[name] = p;
        return p;
    }
    std::int32_t system(const std::string& n) { return add(n, rw::system::kKind, rw::system::kNext, 0, {}); }
    // The feed code tells what kind of thing feeds the circuit, and feedWord is the word that
    // takes the feeder's index. In these tests 1 is the system, 2 a suction group, 3 a subcooler
    // and 6 another circuit. A feeder of 0 can be filled in later, once its record exists.
    std::int32_t circuit(const std::string& n, int side, int feed, int feedWord, std::int32_t feeder, std::int32_t sys,
                         std::int32_t group = 0) {
        namespace ci = rw::circuit;
        return add(n, ci::kKind, ci::kNext, side == 1 ? 11 : side == 2 ? 21 : 31,
                   {{ci::kSide, side}, {ci::kFeed, feed}, {feedWord, feeder}, {ci::kSystem, sys}, {ci::kSuctionGroup, group}});
    }
    std::vector<std::string> names(std::int32_t list) {
        std::vector<std::string> v;
        // Items count from 1. A list index of 0 yields no names, so a list never made and an empty
        // one look the same to the tests.
        for (int k = 1; list != 0 && k <= listCount(rs, list); ++k) {
            std::string s = rs.aa.txt(listItem(rs, list, k) + rw::component::kName, 2);
            v.push_back(s.substr(0, s.find(' ')));
        }
        return v;
    }

    // Two systems. S1: liquid circuits LA (fed by the system), LB (fed by
    // LA), subcooler SC (fed by LB), LC (fed by SC), given out of order;
    // discharge D1; suction group G1 (discharging into D1) with suction
    // circuit C1 and desuperheater X1; fixture F and process load P on G1;
    // a condenser cooled by S2's liquid circuit L2. S2: L2 and D2.
    void build() {
        namespace ci = rw::circuit;
        const std::int32_t s1 = system("S1");
        const std::int32_t s2 = system("S2");
        // Circuits in input order LB, LC, LA, ...: the feeding words are set
        // once every record exists.
        const std::int32_t lb = circuit("LB", 1, 6, ci::kFeedCircuit, 0, s1);
        const std::int32_t lc = circuit("LC", 1, 3, ci::kFeedSubcooler, 0, s1);
        const std::int32_t la = circuit("LA", 1, 1, ci::kFeedCircuit, 0, s1);
        const std::int32_t d1 = circuit("D1", 3, 1, ci::kFeedCircuit, 0, s1);
        const std::int32_t g1 = add("G1", rw::suctiongroup::kKind, rw::suctiongroup::kNext, 0,
                                    {{rw::suctiongroup::kDischargeCircuit, d1}, {rw::suctiongroup::kSystem, s1}});
        circuit("C1", 2, 2, ci::kFeedCircuit, 0, s1, g1);
        const std::int32_t l2 = circuit("L2", 1, 1, ci::kFeedCircuit, 0, s2);
        circuit("D2", 3, 1, ci::kFeedCircuit, 0, s2);
        // LB was made before LA so that input order and feeding order differ; its feeder can only
        // be entered now.
        rs.aa.setI(lb + ci::kFeedCircuit, la);
        const std::int32_t sc = add("SC", rw::subcooler::kKind, rw::subcooler::kNext, 101,
                                    {{rw::subcooler::kFeed, 6}, {rw::subcooler::kFeedCircuit, lb}, {rw::subcooler::kSystem, s1}});
        rs.aa.setI(lc + ci::kFeedSubcooler, sc);
        add("X1", rw::desuperheater::kKind, rw::desuperheater::kNext, 201,
            {{rw::desuperheater::kFeed, 2}, {rw::desuperheater::kSuctionGroup, g1}});
        // This is the only tie between the two systems: S1's condenser needs S2's liquid, so S2
        // has to come first in the sorted list.
        add("K1", rw::condenser::kKind, rw::condenser::kNext, 411,
            {{rw::condenser::kCooling, 3}, {rw::condenser::kCoolingCircuit, l2}, {rw::condenser::kSystem, s1}});
        add("F", rw::fixture::kKind, rw::fixture::kNext, 1, {{rw::fixture::kSuctionGroup, g1}});
        add("P", rw::processload::kKind, rw::processload::kNext, 0, {{rw::processload::kSuctionGroup, g1}});
        // The assertion leaves only this function, not the test that called it.
        ASSERT_EQ(rs.status(), 0);
    }
};

TEST_F(Bench, SortGivesLevelsAndListsWhateverTheInputOrder) {
    build();
    REFRIGERATION_SORT(rs);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_EQ(rs.aa.i(rec["LA"] + rw::circuit::kLevel), 1);
    EXPECT_EQ(rs.aa.i(rec["LB"] + rw::circuit::kLevel), 2);
    // Subcoolers share the level count with the circuits: LA 1, LB 2, SC 3, and LC, which SC
    // feeds, 4.
    EXPECT_EQ(rs.aa.i(rec["SC"] + rw::subcooler::kLevel), 3);
    EXPECT_EQ(rs.aa.i(rec["LC"] + rw::circuit::kLevel), 4);
    EXPECT_EQ(rs.aa.i(rec["G1"] + rw::suctiongroup::kLevel), 1);
    EXPECT_EQ(rs.aa.i(rec["S1"] + rw::system::kLevel), 2);
    EXPECT_EQ(rs.aa.i(rec["S2"] + rw::system::kLevel), 1);
    // S2 stands first although S1 was entered first, because S1 depends on it through the
    // condenser.
    EXPECT_EQ(names(rs.rfg.listsr.i(listsr::kSystems)), (std::vector<std::string>{"S2", "S1"}));
    EXPECT_EQ(names(rs.aa.i(rec["S1"] + rw::system::kLiquidSide)), (std::vector<std::string>{"LA", "LB", "SC", "LC"}));
    EXPECT_EQ(names(rs.aa.i(rec["S1"] + rw::system::kDischargeSide)), (std::vector<std::string>{"D1"}));
    EXPECT_EQ(names(rs.aa.i(rec["S1"] + rw::system::kSuctionGroups)), (std::vector<std::string>{"G1"}));
    // The desuperheater comes before the circuit on the suction side, although C1 was entered
    // earlier.
    EXPECT_EQ(names(rs.aa.i(rec["G1"] + rw::suctiongroup::kSuctionSide)), (std::vector<std::string>{"X1", "C1"}));
    EXPECT_EQ(names(rs.aa.i(rec["S2"] + rw::system::kLiquidSide)), (std::vector<std::string>{"L2"}));
    EXPECT_EQ(names(rs.aa.i(rec["S2"] + rw::system::kSuctionGroups)), (std::vector<std::string>{}));
}

// Compares the whole call list, so an extra, missing or moved call fails. The condenser K1 and the
// process load P get no call in this pass.
TEST_F(Bench, DesignCallsInItsOrder) {
    build();
    REFRIGERATION_SORT(rs);
    REFRIGERATION_DESIGN(rs);
    EXPECT_EQ(calls, (Calls{// sizing of the liquid and discharge sides, systems in list order
                            "L2:112", "D2:112", "LA:112", "LB:112", "SC:112", "LC:112", "D1:112",
                            // fixtures, then the old coils
                            "F:111", "F:112", "COILS:111",
                            // systems last to first, everything backwards
                            "LC:111", "SC:111", "LB:111", "LA:111", "C1:111", "X1:111", "G1:111", "D1:111", "S1:111",
                            "L2:111", "D2:111", "S2:111",
                            // systems first to last: discharge sides and suction sides
                            "D2:112", "D1:112", "X1:112", "C1:112"}));
}

// The error comes in the middle of S1's liquid side: SC, LC and all later stages must stay
// uncalled.
TEST_F(Bench, DesignStopsOnAbort) {
    build();
    REFRIGERATION_SORT(rs);
    abortAt = "LB:112";
    REFRIGERATION_DESIGN(rs);
    EXPECT_EQ(calls, (Calls{"L2:112", "D2:112", "LA:112", "LB:112"}));
}

TEST_F(Bench, ReportsActOnFiftyTwoOnlyAndReachEveryComponent) {
    build();
    REFRIGERATION_SORT(rs);
    // Called directly with other modes on a sorted bench, so the silence is due to the mode and
    // not to empty lists.
    for (int mode : {50, 51, 53}) REFGREPORTS(rs, mode);
    EXPECT_TRUE(calls.empty());
    rs.plt.ptrplt.setI(ptrplt::kRefrigeration, 2);
    rs.csupport.fw.refgReports(rs, 52);
    // Systems come in sorted order, each followed by its liquid side, its discharge side, then its
    // suction groups with their members. The process load and the fixture on G1 come last.
    EXPECT_EQ(calls, (Calls{"S2:52", "L2:52", "D2:52", "S1:52", "LA:52", "LB:52", "SC:52", "LC:52", "D1:52", "G1:52",
                            "X1:52", "C1:52", "P:52", "F:52"}));
}

// PA and QB feed each other, so neither can get a level. FIVE is in no loop, but its feed code 5
// leads to no level either and it gets the same message. OK is fed by the system and must still be
// sorted.
TEST_F(Bench, CircuitsFeedingEachOtherAreCircular) {
    namespace ci = rw::circuit;
    const std::int32_t s = system("S");
    const std::int32_t p = circuit("PA", 1, 6, ci::kFeedCircuit, 0, s);
    const std::int32_t q = circuit("QB", 1, 6, ci::kFeedCircuit, p, s);
    // The loop can be closed only now, since QB did not exist when PA was made.
    rs.aa.setI(p + ci::kFeedCircuit, q);
    circuit("FIVE", 1, 5, ci::kFeedCircuit, 0, s);
    circuit("OK", 1, 1, ci::kFeedCircuit, 0, s);
    REFRIGERATION_SORT(rs);
    EXPECT_EQ(rs.status(), 1);
    std::string text;
    for (const auto& l : fx.listing()) text += l + "\n";
    for (const char* n : {"PA", "QB", "FIVE"})
        EXPECT_NE(text.find(kIndent + "A circular attachment was found for: " + pad(n) + "\n"), std::string::npos)
            << n << "\n" << text;
    EXPECT_EQ(text.find("found for: OK"), std::string::npos);
    // One box for each component reported, while the status stays at 1 and does not count them.
    ASSERT_EQ(boxes.requests().size(), 3u);
    EXPECT_EQ(boxes.requests()[0].text, "A component has a circularity\n\rin its attachments");
    EXPECT_EQ(boxes.requests()[0].caption, "Refrigeration Errors");
    // Components without a level are left out of the system's list.
    EXPECT_EQ(names(rs.aa.i(s + rw::system::kLiquidSide)), (std::vector<std::string>{"OK"}));
}

// The lookup returns the index of the owning system's record as a float, and a system returns
// itself. The cross-connection check compares the systems of the components it is given and
// reports when two differ.
TEST_F(Bench, CrossConnectionAndSystemLookup) {
    build();
    EXPECT_EQ(REFGX_JRS(rs, rec["LA"]), static_cast<float>(rec["S1"]));
    EXPECT_EQ(REFGX_JRS(rs, rec["S2"]), static_cast<float>(rec["S2"]));
    EXPECT_EQ(REFGX_JRS(rs, rec["G1"]), static_cast<float>(rec["S1"]));
    EXPECT_EQ(REFGX_JRS(rs, rec["X1"]), 0.0f);  // another kind: no system
    EXPECT_EQ(REFGX_JRS(rs, 0), 0.0f);
    // LA and G1 both belong to S1, so nothing is reported.
    REFGX(rs, rec["X1"], rec["LA"], rec["G1"], 0);
    REFGX(rs, rec["X1"], 0, 0, rec["L2"]);  // no reference: nothing to compare
    EXPECT_EQ(rs.status(), 0);
    // C1 belongs to S1 and L2 to S2; the zero between them is skipped. This is the one call of the
    // three that reports, hence the single box below.
    REFGX(rs, rec["X1"], rec["C1"], 0, rec["L2"]);
    EXPECT_EQ(rs.status(), 1);
    std::string text;
    for (const auto& l : fx.listing()) text += l + "\n";
    const std::string want = kIndent + "Component: " + pad("X1") + " is cross-connected\n" + kIndent +
                             "between two different refrigeration systems.\n" + kIndent +
                             "Offending attachments are: " + pad("C1") + "\n" + kIndent + "and: " + pad("L2") + "\n";
    EXPECT_NE(text.find(want), std::string::npos) << text;
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "A component is cross-connected\n\rbetween two refrigeration systems");
    EXPECT_EQ(boxes.requests()[0].caption, "Refrigeration Errors");
}

TEST_F(Bench, SortWithoutSystemsDoesNothing) {
    namespace ci = rw::circuit;
    // A circuit fed by a circuit that is not given would have no level to take, yet with no system
    // the sort reports nothing and leaves the system list at 0.
    circuit("LONE", 1, 6, ci::kFeedCircuit, 0, 0);
    REFRIGERATION_SORT(rs);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_EQ(rs.rfg.listsr.i(listsr::kSystems), 0);
}

}  // namespace
}  // namespace engine
