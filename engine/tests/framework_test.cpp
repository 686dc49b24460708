// Component framework: records, nodes and their linking, lists and end uses,
// convergence histories and the iteration flags, on small fixtures whose
// expected values are worked out by hand in the comments.
#include <limits>
#include <gtest/gtest.h>

#include "engine/csupport/framework.h"
#include "engine/fault.h"
#include "engine/csupport/statistics.h"
#include "engine/messages.h"
#include "platform/msgbox.h"
#include "test_util.h"

using namespace engine;
using engine::test::RunFixture;

namespace {

// The fixed head has 13 characters and 68 asterisks follow, so the line comes to 81. The caution
// line below is built to the same length, because both seven- and five-letter words are framed to
// 11 characters.
const std::string kErrorLine = "0 ***ERROR***" + std::string(68, '*');
const std::string kCautionLine = "0 **CAUTION**" + std::string(68, '*');
// Message text starts after 14 blanks. The tests compare whole listing records, so this width and
// any padding inside a message are part of what is checked.
const std::string kIndent(14, ' ');

// Listing records after the message page head (5 records for program 0).
std::vector<std::string> afterHead(const std::vector<std::string>& l) {
    // A listing of five records or fewer gives an empty vector, so a message that was not written
    // fails the size assertion in the test instead of making begin() + 5 run past the end.
    return l.size() > 5 ? std::vector<std::string>(l.begin() + 5, l.end()) : std::vector<std::string>{};
}

// Component names take eight words of four characters, so they appear in listings and attachment
// tables as 32 columns. resize fills a short name with blanks and would cut a longer one.
std::string pad32(const std::string& s) {
    std::string t = s;
    t.resize(32, ' ');
    return t;
}

// A component record of 120 words with its name in words 0-7.
std::int32_t component(RunState& rs, const std::string& name) {
    const std::int32_t p = NEWRECORD(rs, 120);
    rs.aa.setTxt(p, kNameWords, name);
    return p;
}

// Pushes the records above word 100 so that component pointers are not
// taken for end-use category numbers.
void skip100(RunState& rs) { NEWRECORD(rs, 150); }

// Reads word k of the record that starts at p. Pointers here are indexes into the work array, not
// addresses, so the record start and a field offset are simply added.
std::int32_t I(RunState& rs, std::int32_t p, int k) { return rs.aa.i(p + k); }
float R(RunState& rs, std::int32_t p, int k) { return rs.aa.r(p + k); }

}  // namespace

// ---- records and nodes ----

TEST(FrameworkRecords, NewRecordTakesZeroedWordsAtTheTop) {
    // A fresh store has top 0 and its first usable word is 1. Asking for 0 words therefore gives 1
    // and leaves top alone, which is a way to ask where the next record would start.
    RunState rs(10000);
    EXPECT_EQ(NEWRECORD(rs, 0), 1) << "NEWRECORD(0) returns top + 1";
    EXPECT_EQ(rs.sim.iax.i(iax::kTop), 0);
    // Word 3 is dirtied while it is still above top. The next record covers words 1 to 5, so
    // finding 0 there shows that NEWRECORD clears its words when it takes them and does not rely
    // on the store being clean.
    rs.aa.setI(3, 77);
    EXPECT_EQ(NEWRECORD(rs, 5), 1);
    EXPECT_EQ(rs.aa.i(3), 0);
    EXPECT_EQ(rs.sim.iax.i(iax::kTop), 5);
    EXPECT_EQ(NEWRECORD(rs, 0), 6);
}

// 990 words are in use and 11 more would need word 1001 of 1000. The request is refused as a
// whole: it returns 0, top stays at 990 and the run status becomes 1, so a caller must test the
// result before using it as a record.
TEST(FrameworkRecords, OverflowWritesTheMessageAndMakesNoRecord) {
    RunFixture f(1000);
    NEWRECORD(f.rs, 990);
    EXPECT_EQ(NEWRECORD(f.rs, 11), 0);
    EXPECT_EQ(f.rs.sim.iax.i(iax::kTop), 990);
    EXPECT_EQ(f.rs.status(), 1);
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], kErrorLine);
    EXPECT_EQ(l[1], kIndent + "Program has exceeded the allocated storage capacity");
    EXPECT_EQ(l[2], kIndent + "of    1000 words for the interface variables.  You");
    EXPECT_EQ(l[3], kIndent + "will have to use a larger version of the program to");
    EXPECT_EQ(l[4], kIndent + "accommodate your input.");
}

// The capacity word is only what the message prints, while the refusal rests on the real size of
// the store (990 + 20 is above 1000). The number 1000 is right-aligned in eight columns after
// "of", but 20000000 fills all eight, so the text needs one more column to keep the blank in front
// of it.
TEST(FrameworkRecords, OverflowMessageShowsAFullSizeCapacityInFull) {
    RunFixture f(1000);
    f.rs.sim.iax.setI(iax::kCapacity, 20'000'000);  // what a full-size run reports
    NEWRECORD(f.rs, 990);
    EXPECT_EQ(NEWRECORD(f.rs, 20), 0) << "the store itself is smaller";
    auto l = afterHead(f.listing());
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[2], kIndent + "of 20000000 words for the interface variables.  You");
}

// In each defined decade the record has 15 words more than it has variables, for example 21 words
// for 6 variables. Types 9 and 80 lie just outside the range and give 0 for both.
TEST(FrameworkRecords, NodePropertiesByDecade) {
    struct Case { int type, words, vars; } cases[] = {
        {9, 0, 0}, {10, 18, 3}, {11, 18, 3}, {21, 18, 3}, {33, 21, 6}, {41, 24, 9},
        {53, 29, 14}, {65, 26, 11}, {79, 21, 6}, {80, 0, 0}};
    for (auto c : cases) {
        // Both results start at -1, so the zeros expected for types 9 and 80 can only come from
        // the call writing them.
        std::int32_t w = -1, v = -1;
        NODEPROPERTIES(c.type, w, v);
        EXPECT_EQ(w, c.words) << c.type;
        EXPECT_EQ(v, c.vars) << c.type;
    }
}

// The arguments after the run state are key 1, key 2, the owner, the component to link to, type,
// subtype, end use and weight. Successive nodes are chained both ways in the order they are made,
// and the head of the chain is kept in xptrs.
TEST(FrameworkNodes, NewNodeStoresItsWordsAndChains) {
    RunState rs(10000);
    const std::int32_t a = component(rs, "A");
    const std::int32_t n1 = NEWNODE(rs, 7, 8, a, 0, 51, 1, 3, 1.5f);
    const std::int32_t n2 = NEWNODE(rs, 0, 0, a, 0, 11, 2, 0, 1.0f);
    EXPECT_EQ(rs.aa.txt(n1), "$Kno");
    EXPECT_EQ(I(rs, n1, node::kType), 51);
    EXPECT_EQ(I(rs, n1, node::kSubtype), 1);
    EXPECT_EQ(I(rs, n1, node::kEndUse), 3);
    EXPECT_EQ(R(rs, n1, node::kWeight), 1.5f);
    EXPECT_EQ(I(rs, n1, node::kKey1), 7);
    EXPECT_EQ(I(rs, n1, node::kKey2), 8);
    EXPECT_EQ(I(rs, n1, node::kOwner), a);
    // Records are taken one after the other from the top, so the distance between two nodes made
    // in a row is the length of the first one: 1 + 14 + 14 = 29 words for type 51.
    EXPECT_EQ(n2, n1 + 29) << "type 51: 14 header words and 14 variables after the tag";
    EXPECT_EQ(rs.csupport.fw.xptrs.i(xptrs::kFirstNode), n1);
    EXPECT_EQ(I(rs, n1, node::kNext), n2);
    EXPECT_EQ(I(rs, n2, node::kPrev), n1);
    EXPECT_EQ(I(rs, n2, node::kNext), 0);
}

// The type decides how many words a node needs, so a type without properties has to be refused
// before storage is taken. The result is 0, top does not move and the run is marked as failed.
TEST(FrameworkNodes, UndefinedTypeIsAProgrammerError) {
    RunFixture f;
    const std::int32_t top = f.rs.sim.iax.i(iax::kTop);
    EXPECT_EQ(NEWNODE(f.rs, 0, 0, 0, 0, 85, 1, 0, 1.0f), 0);
    EXPECT_EQ(f.rs.sim.iax.i(iax::kTop), top);
    EXPECT_EQ(f.rs.status(), 1);
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], kIndent + "PROGRAMMER ERROR:  An node has been");
    EXPECT_EQ(l[2], kIndent + "defined having an undefined type.  Type: 85");
}

// DETACHNODE takes its pointer by reference and sets it to 0, which is why copies such as b0, cc
// and aa are used wherever the old number is needed again. The cases in turn are the only node,
// the last, a middle one and the first, since each changes a different mix of head, end and
// neighbour links.
TEST(FrameworkNodes, DetachKeepsTheChainWhole) {
    RunState rs(10000);
    auto& x = rs.csupport.fw.xptrs;
    std::int32_t only = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    DETACHNODE(rs, only);
    EXPECT_EQ(only, 0);
    EXPECT_EQ(x.i(xptrs::kFirstNode), 0) << "removing the only node empties the chain";
    std::int32_t a = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    EXPECT_EQ(x.i(xptrs::kFirstNode), a) << "a node made afterwards is the first";
    std::int32_t b = NEWNODE(rs, 0, 0, 0, 0, 11, 2, 0, 1.0f);
    const std::int32_t b0 = b;
    DETACHNODE(rs, b);
    // The record's words are not given back. Its tag is overwritten instead, so code that still
    // holds the old number no longer sees a node there.
    EXPECT_EQ(rs.aa.txt(b0), "$xxx");
    std::int32_t c = NEWNODE(rs, 0, 0, 0, 0, 21, 1, 0, 1.0f);
    EXPECT_EQ(I(rs, a, node::kNext), c) << "after removing the last node the new node is reachable";
    EXPECT_EQ(I(rs, c, node::kPrev), a);
    // The chain is now a, c, d. Taking out c must join a and d in both directions, and taking out
    // a afterwards must move the head to d and clear d's backward link.
    std::int32_t d = NEWNODE(rs, 0, 0, 0, 0, 21, 2, 0, 1.0f);
    std::int32_t cc = c;
    DETACHNODE(rs, cc);  // middle node
    EXPECT_EQ(I(rs, a, node::kNext), d);
    EXPECT_EQ(I(rs, d, node::kPrev), a);
    std::int32_t aa = a;
    DETACHNODE(rs, aa);  // first node
    EXPECT_EQ(x.i(xptrs::kFirstNode), d);
    EXPECT_EQ(I(rs, d, node::kPrev), 0);
}

// A node can be on several lists, and a list left holding its number would lead to a removed
// record. Detaching therefore sweeps all lists: l1 closes up so that n2 becomes item 1, and l2
// stays as a list with no items.
TEST(FrameworkNodes, DetachRemovesTheNodeFromEveryList) {
    RunState rs(10000);
    std::int32_t n1 = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    std::int32_t n2 = NEWNODE(rs, 0, 0, 0, 0, 11, 2, 0, 1.0f);
    std::int32_t l1 = 0, l2 = 0;
    LISTADD(rs, l1, n1);
    LISTADD(rs, l1, n2);
    LISTADD(rs, l2, n1);
    std::int32_t p = n1;
    DETACHNODE(rs, p);
    EXPECT_EQ(listCount(rs, l1), 1);
    EXPECT_EQ(listItem(rs, l1, 1), n2);
    EXPECT_EQ(listCount(rs, l2), 0);
}

// nodesNamedBy accepts a list, a single node or 0 and gives the nodes in list order, leaving out
// cleared items. Eleven nodes are used so that ten remain after one is cleared, which is more than
// the eight kept in place.
TEST(FrameworkNodes, NodesNamedByANodeListOfAnyLength) {
    RunState rs(10000);
    std::vector<std::int32_t> nodes;
    std::int32_t list = 0;
    for (int k = 0; k < 11; ++k) nodes.push_back(NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f));
    for (auto n : nodes) LISTADD(rs, list, n);
    // A cleared item is no node; the other ten keep their order, past the
    // eight held in place.
    rs.aa.setI(static_cast<std::int64_t>(list) + lst::kCount + 4, 0);
    // Items count from 1 while the vector counts from 0, so clearing item 4 of the list
    // corresponds to erasing element 3 here.
    std::vector<std::int32_t> want = nodes;
    want.erase(want.begin() + 3);
    const NodeItems all = nodesNamedBy(rs, list);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(std::vector<std::int32_t>(all.begin(), all.end()), want);
    // With ten items the copy has to carry over the part that does not fit in place as well, so
    // the copy is walked from start to end and its last element is read by index.
    const NodeItems copy = all;
    EXPECT_EQ(std::vector<std::int32_t>(copy.begin(), copy.end()), want);
    EXPECT_EQ(copy[9], nodes[10]);
    // A short list stays in place; a node names itself; 0 names none.
    std::int32_t two = 0;
    LISTADD(rs, two, nodes[0]);
    LISTADD(rs, two, nodes[1]);
    const NodeItems few = nodesNamedBy(rs, two);
    EXPECT_EQ(std::vector<std::int32_t>(few.begin(), few.end()), (std::vector<std::int32_t>{nodes[0], nodes[1]}));
    const NodeItems one = nodesNamedBy(rs, nodes[2]);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], nodes[2]);
    EXPECT_TRUE(nodesNamedBy(rs, 0).empty());
}

// A component record has its name where a node has its tag, so DETACHNODE can tell that it was
// handed the wrong kind of pointer. It then reports to both the listing and a message box and
// leaves the pointer unchanged, where a successful detach would set it to 0.
TEST(FrameworkNodes, DetachOfSomethingElseIsAnError) {
    RunFixture f;
    platform::ScopedMessageBoxCapture cap;
    std::int32_t p = component(f.rs, "NOT A NODE");
    const std::int32_t p0 = p;
    std::int32_t zero = 0;
    DETACHNODE(f.rs, zero);
    EXPECT_EQ(f.rs.status(), 0) << "0 does nothing";
    DETACHNODE(f.rs, p);
    EXPECT_EQ(p, p0);
    EXPECT_EQ(f.rs.status(), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Error deleting a node -\n\r\n\rContact Kelvo Support");
    EXPECT_EQ(cap.requests()[0].caption, "HVAC Setup Errors");
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1], kIndent + "Programmer error:  DetachNode passed invalid ptr.");
}

// A key of 0 matches everything, and the first match in chain order wins. With only key 2 = 3
// given, both n2 and n3 qualify and n2 is returned. If one given key fails, as subtype 2 does for
// the only node owned by a, the result is 0.
TEST(FrameworkNodes, LocateNodeMatchesGivenKeys) {
    RunState rs(10000);
    const std::int32_t a = component(rs, "A"), b = component(rs, "B");
    const std::int32_t n1 = NEWNODE(rs, 1, 2, a, b, 51, 1, 0, 1.0f);
    const std::int32_t n2 = NEWNODE(rs, 1, 3, b, 0, 51, 2, 0, 1.0f);
    const std::int32_t n3 = NEWNODE(rs, 4, 3, b, 0, 11, 2, 0, 1.0f);
    EXPECT_EQ(LOCATENODE(rs, 0, 0, 0, 0, 0, 0), n1) << "all keys 0: the first node";
    EXPECT_EQ(LOCATENODE(rs, 0, 3, 0, 0, 0, 0), n2);
    EXPECT_EQ(LOCATENODE(rs, 0, 0, b, 0, 11, 0), n3);
    EXPECT_EQ(LOCATENODE(rs, 0, 0, a, 0, 51, 2), 0);
    EXPECT_EQ(LOCATENODE(rs, 1, 2, a, b, 51, 1), n1);
}

// Gives the subtype to look for at the other end of a connection. For types 11 and 51 the pair is
// 1 and 2, while for types 53 and 65 the partner has the opposite sign, so -3 becomes 3 and 2
// becomes -2.
TEST(FrameworkNodes, MatchingSubtype) {
    EXPECT_EQ(MATCHINGSUBTYPE(53, -3), 3);
    EXPECT_EQ(MATCHINGSUBTYPE(11, 1), 2);
    EXPECT_EQ(MATCHINGSUBTYPE(11, 2), 1);
    EXPECT_EQ(MATCHINGSUBTYPE(65, 2), -2);
    EXPECT_EQ(MATCHINGSUBTYPE(51, 1), 2);
}

// Three components: a pump P on loop L, and a meter M that P's power goes to.
//   n1  P -> L  type 51 / 1, end use taken over from L
//   n2  L       type 51 / 2, category 5
//   n3  P -> M  type 11 / 1, end use taken over from L
//   n4  M       type 11 / 2, an end-use record of M
//   n5  L       type 31 / 1, nothing attached anywhere
// Linked by hand: n1 -> n2 (L's node of type 51, subtype 2); n2 -> the list
// of nodes attached to L of type 51 subtype 1 = [n1]; n3 -> n4; n4 -> [n3];
// n5 stays 0. n1 and n3 take category 5 from n2; P's type-8 block lands on
// n1 and n3.
TEST(FrameworkNodes, LinkNodesLinksAThreeComponentFixture) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t P = component(rs, "PUMP-1"), L = component(rs, "LOOP-1"), M = component(rs, "METER-1");
    // The end-use argument of a node has three forms: a category number such as 5, an end-use
    // record such as eM, or a component such as L whose own end use is to be taken over. Small
    // numbers are read as categories, so the component pointers must lie above 100 and skip100 has
    // to come first.
    const std::int32_t eM = NEWENDUSE(rs, M);
    const std::int32_t n1 = NEWNODE(rs, 1, 0, P, L, 51, 1, L, 1.0f);
    const std::int32_t n2 = NEWNODE(rs, 1, 0, L, 0, 51, 2, 5, 1.0f);
    const std::int32_t n3 = NEWNODE(rs, 1, 0, P, M, 11, 1, L, 1.0f);
    const std::int32_t n4 = NEWNODE(rs, 1, 0, M, 0, 11, 2, eM, 1.0f);
    const std::int32_t n5 = NEWNODE(rs, 1, 0, L, 0, 31, 1, 0, 1.0f);
    const std::int32_t s8 = NEWSTAT8(rs, P, n1 + node::kSecondVar, 0, 0, 0.0f);
    // Linking runs after all nodes exist. n1 is made before n2, so neither its partner nor the
    // category it takes over from L could be found at the moment n1 is created.
    LINKNODES(rs);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_EQ(I(rs, n1, node::kLink), n2);
    const std::int32_t l2 = I(rs, n2, node::kLink);
    // A node that names its far component links straight to one node, while a node that names none
    // can be the target of several. That is why the link of n2 is a list even though it holds a
    // single item here; readers of kLink must handle both forms and 0.
    ASSERT_EQ(rs.aa.txt(l2), "$LiN");
    ASSERT_EQ(listCount(rs, l2), 1);
    EXPECT_EQ(listItem(rs, l2, 1), n1);
    EXPECT_EQ(I(rs, n3, node::kLink), n4);
    const std::int32_t l4 = I(rs, n4, node::kLink);
    ASSERT_EQ(listCount(rs, l4), 1);
    EXPECT_EQ(listItem(rs, l4, 1), n3);
    EXPECT_EQ(I(rs, n5, node::kLink), 0) << "nothing attached: no list";
    EXPECT_EQ(I(rs, n1, node::kEndUse), 5);
    EXPECT_EQ(I(rs, n3, node::kEndUse), 5);
    EXPECT_EQ(I(rs, n4, node::kEndUse), eM);
    EXPECT_EQ(I(rs, n1, node::kStat8), s8);
    EXPECT_EQ(I(rs, n3, node::kStat8), s8);
    EXPECT_EQ(I(rs, n2, node::kStat8), 0);
    // The result is the linked node n4, not the component M that owns it. Code that wants the
    // component has to climb from there, for example with JPARENT.
    EXPECT_EQ(KXXCOMPONENT(rs, n3), n4);
}

TEST(FrameworkNodes, UnresolvedEndUseIsReported) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t P = component(rs, "PUMP-1"), L = component(rs, "LOOP-1");
    NEWNODE(rs, 1, 0, L, 0, 51, 2, 0, 1.0f);  // L has no category or end-use record
    NEWNODE(rs, 1, 0, P, L, 51, 1, L, 1.0f);
    // P's node refers to L for its end use, and the only node of L has end use 0, so there is
    // nothing to take over. The message names the component that asked, PUMP-1, not the loop that
    // failed to supply the value.
    LINKNODES(rs);
    EXPECT_EQ(rs.status(), 1);
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], kIndent + "Component: " + pad32("PUMP-1") + "has a node that");
    EXPECT_EQ(l[2], kIndent + "failed to link to an enduse block or catagory");
}

// JPARENT follows owner links upward until it reaches a component. The owner word is found by the
// kind of record: nodes and end-use records have their own fields for it, and the sub-record made
// here keeps it in word 1 behind its tag.
TEST(FrameworkNodes, JParentClimbsToTheComponent) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t c = component(rs, "CHILLER-1");
    EXPECT_EQ(JPARENT(rs, c), c) << "a component is its own parent";
    const std::int32_t sub = NEWRECORD(rs, 4);
    rs.aa.setTxt(sub, 1, "$Sub");
    rs.aa.setI(sub + 1, c);
    const std::int32_t n = NEWNODE(rs, 0, 0, sub, 0, 11, 1, 0, 1.0f);
    const std::int32_t e = NEWENDUSE(rs, n);
    EXPECT_EQ(JPARENT(rs, e), c) << "end use -> node -> sub-record -> component";
    // A cycle of owner links ends with 0 and a message, not a hang.
    const std::int32_t s1 = NEWRECORD(rs, 2), s2 = NEWRECORD(rs, 2);
    rs.aa.setTxt(s1, 1, "$Sub");
    rs.aa.setI(s1 + 1, s2);
    rs.aa.setTxt(s2, 1, "$Sub");
    rs.aa.setI(s2 + 1, s1);
    EXPECT_EQ(JPARENT(rs, s1), 0);
    EXPECT_EQ(rs.status(), 1);
}

// GETATTACHMENTS follows each node of the component to its far end and files that component's name
// under a side. The side depends on both type and subtype: with two sides, subtype 1 of a power
// node goes to side 1 but subtype 1 of a fluid node goes to side 2.
TEST(FrameworkNodes, GetAttachmentsNamesTheFarComponentsBySide) {
    RunState rs(10000);
    skip100(rs);
    const std::int32_t P = component(rs, "PUMP-1"), L = component(rs, "LOOP-1"), M = component(rs, "METER-1");
    const std::int32_t B = component(rs, "BOILER-1");
    NEWNODE(rs, 1, 0, P, L, 51, 1, 5, 1.0f);  // fluid node, subtype 1 -> side 2 with nsides 2
    NEWNODE(rs, 1, 0, L, 0, 51, 2, 5, 1.0f);
    NEWNODE(rs, 1, 0, P, M, 11, 1, 5, 1.0f);  // power node, subtype 1 -> side 1
    NEWNODE(rs, 1, 0, M, 0, 11, 2, 5, 1.0f);
    NEWNODE(rs, 1, 0, B, L, 51, 1, 5, 1.0f);
    LINKNODES(rs);
    // The result is the length of the longest side, not the number of names in all. The pump has
    // one name on each of its two sides and gets 1; the loop has two names on side 1 and gets 2.
    EXPECT_EQ(GETATTACHMENTS(rs, P, 2), 1);
    auto& at = rs.csupport.fw.attach;
    EXPECT_EQ(at.txt(attach::nameWord(1, 1), 8), pad32("METER-1"));
    EXPECT_EQ(at.txt(attach::nameWord(2, 1), 8), pad32("LOOP-1"));
    // The second place of side 1 must read as 32 blanks, since a reader going by the largest count
    // would otherwise pick up text that belongs to no attachment of this component.
    EXPECT_EQ(at.txt(attach::nameWord(1, 2), 8), std::string(32, ' '));
    EXPECT_EQ(at.i(attach::kLargestCount), 1);
    // The loop's node links to the list of the pump's and the boiler's nodes:
    // both names on side 1 (subtype 2).
    EXPECT_EQ(GETATTACHMENTS(rs, L, 2), 2);
    EXPECT_EQ(at.txt(attach::nameWord(1, 1), 8), pad32("PUMP-1"));
    EXPECT_EQ(at.txt(attach::nameWord(1, 2), 8), pad32("BOILER-1"));
}

// Each side has room for 100 names and the hub has 105 connections, so the last five are dropped.
// Writing the 101st would land in the words of side 2.
TEST(FrameworkNodes, GetAttachmentsStopsAtTheHundredthName) {
    // The usual 10000 words would not do: 105 components of 120 words with two nodes of 18 words
    // each already take 105 x 156 = 16380.
    RunState rs(200000);
    skip100(rs);
    const std::int32_t X = component(rs, "HUB");
    for (int i = 1; i <= 105; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "C%03d", i);
        const std::int32_t c = component(rs, name);
        NEWNODE(rs, 1, 0, c, 0, 11, 2, 5, 1.0f);
        NEWNODE(rs, 1, 0, X, c, 11, 1, 5, 1.0f);
    }
    LINKNODES(rs);
    EXPECT_EQ(GETATTACHMENTS(rs, X, 2), 100);
    auto& at = rs.csupport.fw.attach;
    EXPECT_EQ(at.txt(attach::nameWord(1, 100), 8), pad32("C100"));
    EXPECT_EQ(at.txt(attach::nameWord(2, 1), 8), std::string(32, ' ')) << "nothing spills into side 2";
    // attachCounts is indexed from 0 while nameWord counts sides from 1, so element 1 is the count
    // of side 2.
    EXPECT_EQ(rs.csupport.fw.attachCounts[1], 0);
}

// Starts a run over by clearing the heads of the node, statistics and report chains. Records made
// before it are no longer reachable from these heads.
TEST(FrameworkNodes, XfcInitialClearsTheChainHeads) {
    RunState rs(10000);
    NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    NEWSTAT1(rs, 5, 0, 0, 1.0f);
    rs.csupport.fw.xptrrp.setI(xptrrp::kPsF, 9);
    XFC_INITIAL(rs);
    EXPECT_EQ(rs.csupport.fw.xptrs.i(xptrs::kFirstNode), 0);
    EXPECT_EQ(rs.csupport.fw.xptrst.i(1), 0);
    EXPECT_EQ(rs.csupport.fw.xptrrp.i(xptrrp::kPsF), 0);
    // A node made after the reset must become the head. If the old end of the chain were still
    // remembered, the new node would be hung behind a forgotten one and the head would stay 0.
    const std::int32_t n = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    EXPECT_EQ(rs.csupport.fw.xptrs.i(xptrs::kFirstNode), n);
}

// ---- lists and end uses ----

TEST(FrameworkLists, ItemsAreUniqueAndCopiesKeepTheKind) {
    // LISTADD makes a new list when its list argument is 0 and sets that argument. Adding the same
    // item again or adding 0 changes nothing, and adding a list adds its items one by one instead
    // of nesting it.
    RunState rs(10000);
    const std::int32_t n1 = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    const std::int32_t n2 = NEWNODE(rs, 0, 0, 0, 0, 11, 2, 0, 1.0f);
    std::int32_t list = 0;
    LISTADD(rs, list, n1);
    LISTADD(rs, list, n1);
    LISTADD(rs, list, n2);
    LISTADD(rs, list, 0);
    // The first item settles the kind of the list: a node gives the tag $LiN, and a number that is
    // no node, such as 4711 below, gives $LiO. The list walks go by this tag, so the order in
    // which mixed items are added matters.
    EXPECT_EQ(rs.aa.txt(list), "$LiN");
    EXPECT_EQ(listCount(rs, list), 2) << "the same node twice is one item";
    std::int32_t copy = 0;
    LISTADD(rs, copy, list);
    EXPECT_EQ(rs.aa.txt(copy), "$LiN");
    ASSERT_EQ(listCount(rs, copy), 2);
    EXPECT_EQ(listItem(rs, copy, 1), n1);
    EXPECT_EQ(listItem(rs, copy, 2), n2);
    EXPECT_EQ(I(rs, copy, lst::kPrevList), list) << "lists chain from the newest";
    EXPECT_EQ(rs.csupport.fw.xptrs.i(xptrs::kNewestList), copy);
    std::int32_t other = 0;
    LISTADD(rs, other, 4711);
    EXPECT_EQ(rs.aa.txt(other), "$LiO");
}

// A list grows by taking further words at the top of the store, which works only while it is the
// last record. Fill a list completely before making any other record or starting another list.
TEST(FrameworkLists, AClosedListCannotGrowButCanShrink) {
    RunFixture f;
    platform::ScopedMessageBoxCapture cap;
    RunState& rs = f.rs;
    const std::int32_t n1 = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    const std::int32_t n2 = NEWNODE(rs, 0, 0, 0, 0, 11, 2, 0, 1.0f);
    std::int32_t list = 0;
    LISTADD(rs, list, n1);
    // Any record made now lies directly behind the list, so a second item would overwrite its
    // first word. The addition is refused and the count stays at 1, while removing an item needs
    // no new words and still works.
    NEWRECORD(rs, 3);
    LISTADD(rs, list, n2);
    EXPECT_EQ(listCount(rs, list), 1);
    EXPECT_EQ(rs.status(), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Item added to a closed list -\n\r\n\rContact Kelvo Support");
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1], kIndent + "Programmer error:  Item added to closed list.");
    DETACHFROMLIST(rs, list, n1);
    EXPECT_EQ(listCount(rs, list), 0);
}

// LISTADDVARS adds word numbers, not records. An end of 0 means the start number alone, otherwise
// the whole range from start to end is added without duplicates, and an end below the start is an
// error that leaves the list as it was.
TEST(FrameworkLists, ListAddVarsSourcesAndRanges) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    std::int32_t v = 0;
    LISTADDVARS(rs, v, 100, 0);
    ASSERT_EQ(listCount(rs, v), 1);
    EXPECT_EQ(listItem(rs, v, 1), 100);
    EXPECT_EQ(rs.aa.txt(v), "$LiV");
    LISTADDVARS(rs, v, 100, 102);
    EXPECT_EQ(listCount(rs, v), 3) << "100 is already there; 101 and 102 are added";
    LISTADDVARS(rs, v, 100, 99);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(listCount(rs, v), 3);
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1], kIndent + "Programmer error:  ListAddVars has negative range.");

    RunState r2(10000);
    // When the start number is a node and no end is given, its variables are added in place of the
    // number itself. They start at word 14 of the node, so a node of type 31 gives n + 14 to n +
    // 19.
    const std::int32_t n = NEWNODE(r2, 0, 0, 0, 0, 31, 1, 0, 1.0f);  // 6 variables
    std::int32_t w = 0;
    LISTADDVARS(r2, w, n, 0);
    ASSERT_EQ(listCount(r2, w), 6);
    EXPECT_EQ(listItem(r2, w, 1), n + 14);
    EXPECT_EQ(listItem(r2, w, 6), n + 19);
}

// A list argument of -1 means all lists, and it comes back as 0. Variable lists are swept too, by
// comparing plain numbers, so an item equal to the node's number goes whatever it was meant to be.
TEST(FrameworkLists, DetachFromEveryListIncludesVariableLists) {
    RunState rs(10000);
    skip100(rs);
    const std::int32_t n = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    std::int32_t nodes = 0;
    LISTADD(rs, nodes, n);
    std::int32_t vars = 0;
    LISTADDVARS(rs, vars, 5, 0);
    // The count becomes 4: word 5 and the three variables of a type 11 node. This list has to be
    // finished before vars2 is begun, because the new list closes it.
    LISTADDVARS(rs, vars, n, 0);  // the node's variables
    std::int32_t vars2 = 0;
    LISTADDVARS(rs, vars2, 5, 0);
    // Written by hand into the first item, which follows three header words. Passing n to
    // LISTADDVARS would have put in the node's variables instead of its number.
    rs.aa.setI(vars2 + 3, n);  // a variable list holding the node's own number
    std::int32_t all = -1;
    DETACHFROMLIST(rs, all, n);
    EXPECT_EQ(all, 0);
    EXPECT_EQ(listCount(rs, nodes), 0);
    EXPECT_EQ(listCount(rs, vars), 4) << "its variables are other numbers";
    EXPECT_EQ(listCount(rs, vars2), 0) << "the equal number goes from the variable list too";
}

// Only the sweep over all lists may touch a variable list. When the list is named directly the
// call is treated as a mistake: 6 is on the list 5, 6, 7, yet all three items stay and the error
// is reported.
TEST(FrameworkLists, DetachFromAVariableListByNameIsRefused) {
    RunFixture f;
    platform::ScopedMessageBoxCapture cap;
    std::int32_t vars = 0;
    LISTADDVARS(f.rs, vars, 5, 7);
    DETACHFROMLIST(f.rs, vars, 6);
    EXPECT_EQ(listCount(f.rs, vars), 3);
    EXPECT_EQ(f.rs.status(), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Error detaching from a list -\n\r\n\rContact Kelvo Support");
}

// LISTXNODES turns a list of nodes into the nodes at their far ends. With a separate output list a
// link that is itself a list is opened and its nodes are added; with the same list for input and
// output it is not.
TEST(FrameworkLists, ListXNodesInPlaceAndNew) {
    RunState rs(10000);
    skip100(rs);
    const std::int32_t A = component(rs, "A"), B = component(rs, "B");
    const std::int32_t a1 = NEWNODE(rs, 0, 0, A, B, 11, 1, 5, 1.0f);
    const std::int32_t b1 = NEWNODE(rs, 0, 0, B, 0, 11, 2, 5, 1.0f);
    const std::int32_t a2 = NEWNODE(rs, 0, 0, A, 0, 31, 1, 5, 1.0f);  // no link
    LINKNODES(rs);
    std::int32_t src = 0;
    LISTADD(rs, src, a1);
    LISTADD(rs, src, a2);
    LISTADD(rs, src, b1);
    // The 99 shows that the old value of the output argument is not used: the call starts a new
    // list even though the variable is not 0.
    std::int32_t out = 99;
    LISTXNODES(rs, src, out);
    // a1 -> b1; a2 -> nothing; b1 -> the list [a1].
    ASSERT_EQ(listCount(rs, out), 2);
    EXPECT_EQ(listItem(rs, out, 1), b1);
    EXPECT_EQ(listItem(rs, out, 2), a1);
    // src was closed when out was made after it, so it can keep or lose items but not gain any.
    // Each item is replaced by its link as it stands, and code reading such a list must expect
    // list pointers among the nodes.
    LISTXNODES(rs, src, src);
    ASSERT_EQ(listCount(rs, src), 2) << "in place: the node without a link is dropped";
    EXPECT_EQ(listItem(rs, src, 1), b1);
    EXPECT_EQ(rs.aa.txt(listItem(rs, src, 2)), "$LiN") << "the link itself replaces the item";
}

TEST(FrameworkLists, ListXNodesOfSomethingElseIsAnError) {
    RunFixture f;
    platform::ScopedMessageBoxCapture cap;
    std::int32_t src = 0;
    // A number that is no node makes this a list of the $LiO kind, which has no far ends to look
    // up. The call reports that in the listing and in a message box.
    LISTADD(f.rs, src, 12345);  // a list of other records
    std::int32_t out = 0;
    LISTXNODES(f.rs, src, out);
    EXPECT_EQ(f.rs.status(), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].caption, "ListXNodes Errors");
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1], kIndent + "** PROGRAMMER ERROR:  ListXNodes generated an error");
    EXPECT_EQ(l[2], kIndent + std::string(14, ' ') + "when creating a list.  Please contact Kelvo program");
    EXPECT_EQ(l[3], kIndent + "support.");
}

// SUMLIST adds the word at a given offset from each item, and multiplies it by the node's weight
// when the last argument is 1. A list without items gives 0.
TEST(FrameworkLists, SumListWeightsNodes) {
    RunState rs(10000);
    const std::int32_t n1 = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 2.0f);
    const std::int32_t n2 = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 0.5f);
    rs.aa.setR(n1 + node::kSecondVar, 10.0f);
    rs.aa.setR(n2 + node::kSecondVar, 4.0f);
    std::int32_t l = 0;
    LISTADD(rs, l, n1);
    LISTADD(rs, l, n2);
    EXPECT_EQ(SUMLIST(rs, l, node::kSecondVar, 0), 14.0f);
    EXPECT_EQ(SUMLIST(rs, l, node::kSecondVar, 1), 22.0f) << "10 x 2 + 4 x 0.5";
    const std::int32_t empty = LISTBLANK(rs, 0);
    EXPECT_EQ(SUMLIST(rs, empty, 0, 1), 0.0f);
    const std::int32_t blank = LISTBLANK(rs, 3);
    EXPECT_EQ(rs.aa.txt(blank), "$LiO");
    EXPECT_EQ(listCount(rs, blank), 3);
    // A list has three header words before its items, so three blank slots end at blank + 5, which
    // is then the top of the store.
    EXPECT_EQ(rs.sim.iax.i(iax::kTop), blank + 5);
}

// LISTNODES and LISTHSTYS collect all matches in chain order, with 0 as "any" for a key, where
// LOCATENODE stops at the first. Key 1 = 2 with owner A picks n1 and n3 in spite of their
// different types.
TEST(FrameworkLists, ListNodesAndHistoriesByKeys) {
    RunState rs(10000);
    skip100(rs);
    const std::int32_t A = component(rs, "A");
    const std::int32_t n1 = NEWNODE(rs, 2, 0, A, 0, 51, 1, 5, 1.0f);
    NEWNODE(rs, 3, 0, A, 0, 51, 1, 5, 1.0f);
    const std::int32_t n3 = NEWNODE(rs, 2, 0, A, 0, 11, 1, 5, 1.0f);
    std::int32_t l = 0;
    LISTNODES(rs, l, 2, 0, A, 0, 0, 0);
    ASSERT_EQ(listCount(rs, l), 2);
    EXPECT_EQ(listItem(rs, l, 1), n1);
    EXPECT_EQ(listItem(rs, l, 2), n3);
    rs.aa.setR(n1 + 14, 1.0f);
    TestedVars t{};
    t[0] = {n1 + 14, 0.1f, 1};
    const std::int32_t h1 = NEWHISTORY(rs, 4, 9, A, 0, 0, 0, 1, 1.0f, t);
    const std::int32_t h2 = NEWHISTORY(rs, 5, 9, A, 0, 0, 0, 1, 1.0f, t);
    std::int32_t hl = 0;
    LISTHSTYS(rs, hl, 0, 9, A);
    ASSERT_EQ(listCount(rs, hl), 2);
    EXPECT_EQ(listItem(rs, hl, 2), h2);
    std::int32_t hl2 = 0;
    LISTHSTYS(rs, hl2, 4, 0, 0);
    ASSERT_EQ(listCount(rs, hl2), 1);
    EXPECT_EQ(listItem(rs, hl2, 1), h1);
}

// The fractions come from the values in v alone; the node's second variable only decides by its
// sign which values count. For a positive node 2 and 3 count and give 2/5 and 3/5, and the -1 gets
// a fraction of 0.
TEST(FrameworkEndUse, CategoriesOfTheNodesSign) {
    RunState rs(10000);
    skip100(rs);
    const std::int32_t A = component(rs, "A");
    const std::int32_t e = NEWENDUSE(rs, A);
    const std::int32_t e2 = NEWENDUSE(rs, A);
    EXPECT_EQ(rs.csupport.fw.xptrs.i(xptrs::kFirstEndUse), e);
    EXPECT_EQ(I(rs, e, enduse::kNext), e2);
    EXPECT_EQ(I(rs, e, enduse::kOwner), A);
    const std::int32_t n = NEWNODE(rs, 0, 0, A, 0, 11, 1, e, 1.0f);
    // The 18 values go to words 3 to 20 of the end-use record. Word 21 belongs to category 19,
    // which is outside this array and must not be cleared along with the others.
    std::array<float, 18> v{};
    v[0] = 2.0f;
    v[1] = -1.0f;
    v[2] = 3.0f;
    ENDUSECATEGORIES(rs, n, v);
    EXPECT_EQ(R(rs, e, 3), 0.0f) << "the node's second variable is 0: nothing";
    rs.aa.setR(n + node::kSecondVar, 7.0f);
    rs.aa.setR(e + 21, 0.25f);  // category 19 stays as the owner stored it
    ENDUSECATEGORIES(rs, n, v);
    EXPECT_FLOAT_EQ(R(rs, e, 3), 0.4f);
    EXPECT_EQ(R(rs, e, 4), 0.0f);
    EXPECT_FLOAT_EQ(R(rs, e, 5), 0.6f);
    EXPECT_EQ(R(rs, e, 6), 0.0f);
    EXPECT_EQ(R(rs, e, 21), 0.25f);
    rs.aa.setR(n + node::kSecondVar, -7.0f);
    ENDUSECATEGORIES(rs, n, v);
    EXPECT_EQ(R(rs, e, 3), 0.0f);
    EXPECT_FLOAT_EQ(R(rs, e, 4), 1.0f) << "negative node: only the negative value counts";
}

// ---- convergence histories ----

namespace {

// A history of three variables with the component and node it reports to. rs refers to the state
// inside f, so f has to be declared first. The constructor leaves the history started, with 10, 5
// and 3 as its stored values.
struct HistFixture {
    RunFixture f;
    RunState& rs = f.rs;
    std::int32_t owner = 0, nodeP = 0, x = 0, y = 0, z = 0, h = 0;
    // x (relative 0.01) and y (absolute 0.5) are tested; z is damped only.
    explicit HistFixture(std::int32_t numdamp = 1, float relax = 1.5f) {
        // The order matters: component pointers must lie above 100, and the variables' record must
        // exist before the list is begun, because a record made between the two additions would
        // close the list.
        skip100(rs);
        owner = component(rs, "BOILER-1");
        nodeP = NEWNODE(rs, 1, 0, owner, 0, 11, 1, 5, 1.0f);
        const std::int32_t vars = NEWRECORD(rs, 3);
        x = vars;
        y = vars + 1;
        z = vars + 2;
        std::int32_t vl = 0;
        // z goes in first on purpose. NEWHISTORY needs the tested variables at the front of the
        // list, since test k and stored value k belong together, and this order makes it rearrange
        // them.
        LISTADDVARS(rs, vl, z, 0);
        LISTADDVARS(rs, vl, x, y);
        TestedVars t{};
        t[0] = {x, 0.01f, 2};
        t[1] = {y, 0.5f, 1};
        h = NEWHISTORY(rs, 1, 0, owner, nodeP, vl, 0, numdamp, relax, t);
        set(10.0f, 5.0f, 3.0f);
        // Starting the history copies the current values as the reference for the first check, so
        // the variables must be set before this call and not after it.
        HISTORYINIT(rs, h);
    }
    void set(float xv, float yv, float zv) {
        rs.aa.setR(x, xv);
        rs.aa.setR(y, yv);
        rs.aa.setR(z, zv);
    }
    float X() { return rs.aa.r(x); }
    float Z() { return rs.aa.r(z); }
    float w(int k) { return rs.aa.r(h + k); }
    std::int32_t wi(int k) { return rs.aa.i(h + k); }
};

}  // namespace

// Checks where NEWHISTORY puts things and what it changes on the way: the list of damped variables
// is reordered, a second list with as many blank slots is made, and a NumStick given as 0 is
// stored as 88888.
TEST(FrameworkHistories, CreationLayout) {
    HistFixture t;
    RunState& rs = t.rs;
    EXPECT_EQ(rs.aa.txt(t.h), "$Khi");
    EXPECT_EQ(t.wi(hist::kNumStick), 88888);
    EXPECT_EQ(t.wi(hist::kNumDamp), 1);
    EXPECT_EQ(t.w(hist::kRelax), 1.5f);
    EXPECT_EQ(t.wi(hist::kNumTested), 2);
    const std::int32_t vl = t.wi(hist::kDampVars);
    ASSERT_EQ(listCount(rs, vl), 3);
    EXPECT_EQ(listItem(rs, vl, 1), t.x) << "tested variables are moved to the front";
    EXPECT_EQ(listItem(rs, vl, 2), t.y);
    EXPECT_EQ(listItem(rs, vl, 3), t.z);
    EXPECT_EQ(listCount(rs, t.wi(hist::kBlankList)), 3);
    EXPECT_EQ(t.wi(hist::kOwner), t.owner);
    EXPECT_EQ(t.wi(hist::kIterNode), t.nodeP);
    EXPECT_EQ(rs.csupport.fw.xptrs.i(xptrs::kFirstHistory), t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 1) << "after HISTORYINIT";
    EXPECT_EQ(t.w(hist::kStored + 1), 10.0f);
    EXPECT_EQ(t.w(hist::kStored + 3), 3.0f);
    EXPECT_EQ(t.w(hist::kAccel), 1.5f);
    EXPECT_EQ(rs.sim.iax.i(iax::kTop), listCount(rs, vl) + t.wi(hist::kBlankList) + 2)
        << "history of 44 + 3 words, then the blank list of 3 slots";
}

// Pass 1: x 10 -> 12 fails (relative 0.2); the accepted changes are 0, so
// dk = R = 1 and nothing is damped. Pass 2: x 12 -> 11, g = -1 / (2 x 1) =
// -0.5: oscillation, dk = 1 / 1.5; x = 12 - 1 x 2/3 = 11.3333 and z 3 -> 9
// is damped too: 3 + 6 x 2/3 = 7. Pass 3 unchanged: passes, mode 1 becomes
// restore; R stays 2/3.
TEST(FrameworkHistories, CnvgCheckDampsAnOscillation) {
    HistFixture t;
    RunState& rs = t.rs;
    // y moves by 0.2, which is within its absolute limit of 0.5, so x alone causes the failure.
    // One failing variable is enough to raise the flag of the whole history.
    t.set(12.0f, 5.2f, 3.0f);
    CNVGCHECK(rs, 1, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 1);
    EXPECT_EQ(t.X(), 12.0f);
    EXPECT_EQ(t.w(hist::kR), 1.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 1);
    // This word holds the full change of the last accepted pass, before damping. The next pass
    // divides its own change by it to see whether the variable has turned back.
    EXPECT_EQ(t.w(hist::kAccChange + 1), 2.0f);
    EXPECT_EQ(t.wi(hist::kCalm), 1);
    EXPECT_EQ(I(rs, t.nodeP, node::kIterFlag), t.owner) << "the owner asked for iteration";

    // z jumps from 3 to 9 in the pass where x turns back. It is not tested and cannot cause a
    // failure, but it is on the damped list and so must be moved by the same factor as x.
    t.set(11.0f, 5.2f, 9.0f);
    CNVGCHECK(rs, 1, t.h);
    const float d = 1.0f / 1.5f;
    EXPECT_EQ(t.wi(hist::kEpisodes), 1);
    EXPECT_EQ(t.wi(hist::kOscillating), 1);
    EXPECT_EQ(t.wi(hist::kCalm), 0);
    EXPECT_FLOAT_EQ(t.w(hist::kR), d);
    EXPECT_FLOAT_EQ(t.X(), 12.0f - d);
    EXPECT_FLOAT_EQ(t.Z(), 3.0f + 6.0f * d);
    // The stored value is the damped one, which is also what the variable now holds. The following
    // check therefore sees no change at all and passes.
    EXPECT_FLOAT_EQ(t.w(hist::kStored + 1), 12.0f - d);
    EXPECT_EQ(t.w(hist::kAccChange + 1), -1.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 2);

    CNVGCHECK(rs, 1, t.h);  // nothing moved
    EXPECT_EQ(t.wi(hist::kFlag), 0);
    EXPECT_EQ(t.wi(hist::kAccepted), 2) << "restored, not accepted";
    EXPECT_FLOAT_EQ(t.w(hist::kR), d);
    EXPECT_EQ(ITERREQDHSTY(rs, t.h), 0);
}

// In mode 2 a passing check is accepted like a failing one, so the untested z is still damped and
// stored. In mode 1 the same pass would have put back the stored 3.
TEST(FrameworkHistories, UnchangedTestedVariablesStillDampTheOthersInMode2) {
    HistFixture t;
    RunState& rs = t.rs;
    rs.aa.setR(t.h + hist::kR, 0.5f);
    t.set(10.0f, 5.0f, 7.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 0);
    EXPECT_EQ(t.w(hist::kR), 0.5f) << "d = 1 becomes R, so R keeps its value";
    EXPECT_EQ(t.Z(), 5.0f) << "3 + (7 - 3) x 0.5";
}

// x doubles from its start value, far beyond the relative limit of 0.01, so the flag is raised.
// The new value is kept, as the start has left nothing from an earlier accepted pass to go back
// to.
TEST(FrameworkHistories, ModeZeroAfterInitRestoresNothing) {
    HistFixture t;
    t.set(20.0f, 5.0f, 3.0f);
    CNVGCHECK(t.rs, 0, t.h);
    EXPECT_EQ(t.X(), 20.0f);
    EXPECT_EQ(t.wi(hist::kFlag), 1) << "tested anyway";
}

// Third oscillation episode: R 0.8 -> max(1 + 0.75 x (0.8 - 1), min(0.25 x
// 1.5, 1.1)) = max(0.85, 0.375) = 0.85; g = -1 / (1 x 0.8) = -1.25, dk = 1 /
// 2.25; d = max(0.05, min(0.4444, 0.85, 0.9)).
TEST(FrameworkHistories, RepeatedOscillationRelaxesR) {
    HistFixture t;
    RunState& rs = t.rs;
    // The history's words are set by hand to the state after four accepted passes and two
    // episodes, with a last accepted change of +1. The move from 10 to 9 then turns back and
    // counts as episode three.
    rs.aa.setI(t.h + hist::kEpisodes, 2);
    rs.aa.setI(t.h + hist::kAccepted, 4);
    rs.aa.setR(t.h + hist::kR, 0.8f);
    rs.aa.setR(t.h + hist::kAccChange + 1, 1.0f);
    t.set(9.0f, 5.0f, 3.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.wi(hist::kEpisodes), 3);
    const float d = 1.0f / 2.25f;
    // R ends as the factor that was applied, 0.4444, and not as the relaxed 0.85, which served
    // only as one of its upper limits.
    EXPECT_FLOAT_EQ(t.w(hist::kR), d);
    EXPECT_FLOAT_EQ(t.X(), 10.0f - d);
}

// Slow one-sided convergence: R 0.4, three calm tests, g = 0.5 / (1 x 0.4) =
// 1.25 > 0.8: dk = min(0.4 x 1.5, 0.5) = 0.5.
TEST(FrameworkHistories, SlowConvergenceUnderHeavyDampingSpeedsUp) {
    HistFixture t;
    RunState& rs = t.rs;
    // Damping is eased only after several tests without oscillation, so the calm count is preset
    // to 3. The half step from 10 to 10.5 is then applied with 0.5 instead of 0.4, giving 10.25.
    rs.aa.setI(t.h + hist::kCalm, 3);
    rs.aa.setR(t.h + hist::kR, 0.4f);
    rs.aa.setR(t.h + hist::kAccChange + 1, 1.0f);
    t.set(10.5f, 5.0f, 3.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_FLOAT_EQ(t.w(hist::kR), 0.5f);
    EXPECT_FLOAT_EQ(t.X(), 10.25f);
    EXPECT_EQ(t.wi(hist::kCalm), 4);
}

// A numdamp of 0 is stored as 88888, as a zero NumStick is. With R left at 1 each new value is
// taken over in full, so x goes 10, 12, 11 and z jumps to 9.
TEST(FrameworkHistories, NumDampZeroNeverDamps) {
    HistFixture t(0);
    RunState& rs = t.rs;
    EXPECT_EQ(t.wi(hist::kNumDamp), 88888);
    t.set(12.0f, 5.0f, 3.0f);
    CNVGCHECK(rs, 2, t.h);
    t.set(11.0f, 5.0f, 9.0f);  // the oscillation that the damped history damps
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.X(), 11.0f);
    EXPECT_EQ(t.Z(), 9.0f);
    EXPECT_EQ(t.w(hist::kR), 1.0f);
}

// kUndefined marks a variable without a value. Mixing it with the stored 3 would give a number
// that looks valid, so z passes through unchanged while x is damped by 2/3 in the same update.
TEST(FrameworkHistories, UndefinedValuesAreNeverDamped) {
    HistFixture t;
    RunState& rs = t.rs;
    t.set(12.0f, 5.0f, 3.0f);
    CNVGCHECK(rs, 2, t.h);
    t.set(11.0f, 5.0f, hist::kUndefined);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_FLOAT_EQ(t.X(), 12.0f - 1.0f / 1.5f);
    EXPECT_EQ(t.Z(), hist::kUndefined);
    EXPECT_EQ(t.w(hist::kStored + 3), hist::kUndefined);
}

// The flag is kept within bounds: 5 is stored as 1, while -1 stays and does not count as a request
// to iterate. Selector 1 asks the whole chain, and a history pointer asks that history alone.
TEST(FrameworkHistories, FlagsAndTolerances) {
    HistFixture t;
    RunState& rs = t.rs;
    ITERSETHSTY(rs, 5, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 1);
    ITERSETHSTY(rs, -1, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), -1);
    EXPECT_EQ(ITERREQDHSTY(rs, t.h), 0);
    ITERSETHSTY(rs, 1, t.h);
    EXPECT_EQ(NUMHSTYFLAGS(rs, 1), 1);
    EXPECT_EQ(ITERREQDHSTY(rs, 1), 1);
    HSTYCLEARFLAG(rs, t.h);
    EXPECT_EQ(ITERREQDHSTY(rs, 1), 0);
    // HSTYERROR finds the tolerance by the variable's word number, not by its place in the list. A
    // variable that is on the damped list but not tested has no tolerance, and the call then
    // changes nothing.
    HSTYERROR(rs, t.h, t.z, 9.0f);
    EXPECT_EQ(t.w(hist::kTol + 1), 0.01f);
    EXPECT_EQ(t.w(hist::kTol + 2), 0.5f) << "z is not tested: nothing changes";
    HSTYERROR(rs, t.h, t.y, 0.25f);
    EXPECT_EQ(t.w(hist::kTol + 2), 0.25f);
}

// A mode 3 tolerance is relative to the value a variable holds at set-up, so that value must be in
// place before the set-up step. It becomes an absolute limit once: 0.05 x |-200| = 10, stored with
// mode 1.
TEST(FrameworkHistories, SetUpTurnsDesignTolerancesAbsolute) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t c = component(rs, "CHILLER-1");
    const std::int32_t v = NEWRECORD(rs, 2);
    rs.aa.setR(v, -200.0f);
    rs.aa.setR(v + 1, 0.0f);
    TestedVars t{};
    t[0] = {v, 0.05f, 3};
    // With a design value of zero the absolute limit would be zero and could hardly be met. Such a
    // variable is switched to mode 2, relative to its running value, and a caution is written.
    t[1] = {v + 1, 0.05f, 3};
    const std::int32_t h = NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 1, 1.0f, t);
    XFC_STATISTICS(rs, step::kSetUp);
    EXPECT_FLOAT_EQ(rs.aa.r(h + hist::kTol + 1), 10.0f);
    EXPECT_EQ(rs.aa.i(h + hist::kMode + 1), 1);
    EXPECT_EQ(rs.aa.i(h + hist::kMode + 2), 2);
    EXPECT_EQ(rs.status(), 0) << "a caution does not stop the run";
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], kCautionLine);
    EXPECT_EQ(l[1], kIndent + "Component: " + pad32("CHILLER-1") + " has a history block");
    EXPECT_EQ(l[2], kIndent + "with a Mode 3 error having a design value of zero.");
    char buf[80];
    // The numbers printed are the history, its component and the position of the variable in the
    // test list. They depend on where the records landed, so the expected text is built here
    // instead of being written out.
    std::snprintf(buf, sizeof buf, "%8d%8d%8d", h, c, 2);
    EXPECT_EQ(l[3], kIndent + "Will be reset to Mode 2.  Khi/Jna/Variable:" + buf);
}

// All entries of t are zero, so there is no first variable to test. The call returns 0 and names
// the component in the message, so the owner must already have its name when a history is made.
TEST(FrameworkHistories, BadCreationIsReported) {
    RunFixture f;
    platform::ScopedMessageBoxCapture cap;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t c = component(rs, "PUMP-9");
    TestedVars t{};
    EXPECT_EQ(NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 1, 1.0f, t), 0) << "idx1 must be positive";
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Error setting up convergence history -\n\r\n\rContact Kelvo Support");
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], kIndent + "PROGRAMMER ERROR:  Illegal parameter in history");
    EXPECT_EQ(l[2], kIndent + "creation for component: " + pad32("PUMP-9"));
    EXPECT_EQ(rs.status(), 1);
}

// The whole-chain tests of the end of a plant pass (selector 1): every node
// with key 1 above 0 and every history of a type above 0. A chain whose last
// link points at the array's end is read as far as the walk reads a record:
// a record passed over by its key or type is left, one whose flag lies
// beyond the array is a bad pointer.
TEST(FrameworkHistories, WholeChainWalks) {
    struct Case {
        const char* what;
        std::int32_t endKey;  // key 1 (nodes) or type (histories) of the record at the array's end
        int flagged;          // 0 none, 1 the counted record, 2 the passed-over one only
        int clear;
        int expected;         // -1: bad pointer
    };
    const Case cases[] = {
        {"nothing flagged", 0, 0, 0, 0},         {"a counted record flagged", 0, 1, 0, 1},
        {"cleared while walked", 0, 1, 1, 1},    {"a passed-over record only", 0, 2, 1, 0},
        {"a counted record at the end", 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        RunState& rs = f.rs;
        skip100(rs);
        const std::int32_t owner = component(rs, "PUMP-1");
        const std::int32_t counted = NEWNODE(rs, 1, 0, owner, 0, 11, 1, 0, 1.0f);
        const std::int32_t passed = NEWNODE(rs, 0, 0, owner, 0, 11, 1, 0, 1.0f);
        const std::int32_t vars = NEWRECORD(rs, 2);
        TestedVars t{};
        t[0] = {vars, 0.01f, 1};
        // The node and history chains are built alike: one record with a key or type of 1, which
        // the whole-chain walk counts, and one with 0, which it passes over.
        const std::int32_t hCounted = NEWHISTORY(rs, 1, 0, owner, 0, 0, 0, 1, 1.0f, t);
        t[0] = {vars + 1, 0.01f, 1};
        const std::int32_t hPassed = NEWHISTORY(rs, 0, 0, owner, 0, 0, 0, 1, 1.0f, t);
        ASSERT_EQ(rs.status(), 0);
        HSTYCLEARFLAG(rs, 1);
        ITERSETNODE(rs, 0, counted);
        ITERSETNODE(rs, 0, passed);
        if (c.flagged == 1) {
            ITERSETNODE(rs, 4, counted);
            ITERSETHSTY(rs, 1, hCounted);
        } else if (c.flagged == 2) {
            ITERSETNODE(rs, 4, passed);
            ITERSETHSTY(rs, 1, hPassed);
        }
        // The last links lead to records whose key word is the array's
        // second-last word: their flags lie beyond it.
        const std::int32_t last = rs.aa.capacity();
        // The key word is put on the second-last word of the array, so that key and chain link can
        // be read but the flag lies outside. A walk that looked at the flag before the key would
        // fail on a record it should pass over.
        const std::int32_t endNode = last - 1 - node::kKey1, endHistory = last - 1 - hist::kType;
        // The links are written directly, as no creation call would place a record here. The two
        // end records are also given a next link of 0, so a walk that passes over them stops
        // normally.
        rs.aa.setI(passed + node::kNext, endNode);
        rs.aa.setI(endNode + node::kKey1, c.endKey);
        rs.aa.setI(endNode + node::kNext, 0);
        rs.aa.setI(hPassed + hist::kNext, endHistory);
        rs.aa.setI(endHistory + hist::kType, c.endKey);
        rs.aa.setI(endHistory + hist::kNext, 0);
        if (c.expected < 0) {
            EXPECT_THROW(ITERREQDNODE(rs, c.clear, 1), BadPointer);
            EXPECT_THROW(ITERREQDHSTY(rs, 1), BadPointer);
            continue;
        }
        EXPECT_EQ(ITERREQDNODE(rs, c.clear, 1), c.expected);
        EXPECT_EQ(ITERREQDHSTY(rs, 1), c.expected);
        // The flag of 4 survives when clear is 0 and becomes 0 when clear is 1. The answer is 1 in
        // both cases, because it tells what was found before clearing.
        EXPECT_EQ(I(rs, counted, node::kIterFlag), c.flagged == 1 && c.clear == 0 ? 4 : 0);
        EXPECT_EQ(I(rs, passed, node::kIterFlag), c.flagged == 2 ? 4 : 0) << "key 1 = 0 is never cleared";
        if (c.clear == 1) {
            EXPECT_EQ(ITERREQDNODE(rs, 0, 1), 0) << "every counted node was cleared";
        }
    }
}

TEST(FrameworkHistories, ListWalksReadFlagsOfTheirKindOnly) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t owner = component(rs, "PUMP-1");
    const std::int32_t n = NEWNODE(rs, 1, 0, owner, 0, 11, 1, 0, 1.0f);
    const std::int32_t vars = NEWRECORD(rs, 2);
    TestedVars t{};
    t[0] = {vars, 0.01f, 1};
    const std::int32_t hA = NEWHISTORY(rs, 1, 0, owner, 0, 0, 0, 1, 1.0f, t);
    t[0] = {vars + 1, 0.01f, 1};
    const std::int32_t hB = NEWHISTORY(rs, 1, 0, owner, 0, 0, 0, 1, 1.0f, t);
    ASSERT_EQ(rs.status(), 0);
    // An other list (history first) holding a node between two histories, and
    // a node list holding the node and the first history.
    std::int32_t other = 0;
    // The first item decides the kind of each list, hence the two orders: hA first gives a list of
    // other records, and n first gives a node list. Each walk must then check the tag of every
    // item and not trust the list's kind.
    for (std::int32_t item : {hA, n, hB}) LISTADD(rs, other, item);
    std::int32_t nodes = 0;
    for (std::int32_t item : {n, hA}) LISTADD(rs, nodes, item);
    HSTYCLEARFLAG(rs, 1);
    ITERSETNODE(rs, 0, n);
    // Word 13 is the iteration flag in a node but holds something else in a history. Its value is
    // saved so that the test can show that node calls leave it alone.
    const std::int32_t hAWord13 = I(rs, hA, node::kIterFlag);

    ITERSETNODE(rs, 5, n);
    EXPECT_EQ(ITERREQDHSTY(rs, other), 0) << "a flagged node is no flagged history";
    EXPECT_EQ(ITERREQDHSTY(rs, nodes), 0);
    ITERSETHSTY(rs, 1, hB);
    EXPECT_EQ(ITERREQDHSTY(rs, other), 1);
    EXPECT_EQ(ITERREQDHSTY(rs, nodes), 0) << "hB is not on the node list";
    ITERSETHSTY(rs, 1, hA);
    EXPECT_EQ(ITERREQDHSTY(rs, nodes), 1);
    EXPECT_EQ(ITERREQDNODE(rs, 0, nodes), 1);
    EXPECT_EQ(I(rs, n, node::kIterFlag), 5) << "clear 0 resets nothing";
    EXPECT_EQ(ITERREQDNODE(rs, 1, nodes), 1);
    EXPECT_EQ(I(rs, n, node::kIterFlag), 0);
    EXPECT_EQ(I(rs, hA, node::kIterFlag), hAWord13) << "a history on a node list is no node";
    EXPECT_EQ(ITERREQDNODE(rs, 0, nodes), 0);
    ITERSETNODE(rs, 2, nodes);
    EXPECT_EQ(I(rs, n, node::kIterFlag), 2);
    EXPECT_EQ(I(rs, hA, node::kIterFlag), hAWord13);

    // Items whose records would run past the array's last word: the words
    // in use reach the end, and a tag sits on the second-last word. Their
    // flag words are refused, never read past the array.
    const std::int32_t last = rs.aa.capacity();
    // Top is raised to the capacity so that the items placed at the end count as lying inside the
    // words in use. Otherwise they could be rejected as no records at all before their flag words
    // are reached.
    rs.sim.iax.setI(iax::kTop, last);
    // Both history flags are lowered so that the walk goes on to the second item. Once hA is
    // flagged again the walk ends at item 1 and does not come to the bad one, so the same list
    // then answers 1.
    ITERSETHSTY(rs, 0, hA);
    ITERSETHSTY(rs, 0, hB);
    rs.aa.w(last - 1) = rs.csupport.fw.idents.w(idents::kHistory);
    rs.aa.setI(other + lst::kCount + 2, last - 1);  // in place of the node
    EXPECT_THROW(ITERREQDHSTY(rs, other), BadPointer);
    ITERSETHSTY(rs, 1, hA);
    EXPECT_EQ(ITERREQDHSTY(rs, other), 1) << "the walk ends at the first flag";
    rs.aa.w(last - 2) = rs.csupport.fw.idents.w(idents::kNode);
    ITERSETNODE(rs, 0, n);
    rs.aa.setI(nodes + lst::kCount + 2, last - 2);  // in place of the history
    EXPECT_THROW(ITERREQDNODE(rs, 0, nodes), BadPointer);
    EXPECT_THROW(ITERSETNODE(rs, 1, nodes), BadPointer);
    ITERSETNODE(rs, 3, n);
    EXPECT_EQ(ITERREQDNODE(rs, 0, nodes), 1) << "the walk ends at the first flag";
}

// A node list asked without clearing is read two items a round: the first
// raised flag answers wherever it lies (first or second of a pair, or the
// odd last item), and an item that is no node (a blank item, a history
// whose word 13 is raised) never does.
TEST(FrameworkHistories, NodeListAskedInPairsAndAlone) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    // Five nodes make two full pairs and one left over: items 1 and 2, 3 and 4, then 5. The flag
    // is raised in n[4] and then in n[3] to reach the single item and the second half of a pair.
    std::array<std::int32_t, 5> n{};
    for (auto& p : n) p = NEWNODE(rs, 1, 0, 0, 0, 11, 1, 0, 1.0f);
    const std::int32_t vars = NEWRECORD(rs, 1);
    TestedVars t{};
    t[0] = {vars, 0.01f, 1};
    const std::int32_t h = NEWHISTORY(rs, 1, 0, 0, 0, 0, 0, 1, 1.0f, t);
    ASSERT_EQ(rs.status(), 0);
    std::int32_t l = 0;
    for (std::int32_t p : n) LISTADD(rs, l, p);
    ASSERT_EQ(listCount(rs, l), 5);
    ITERSETNODE(rs, 0, 1);
    EXPECT_EQ(ITERREQDNODE(rs, 0, l), 0);
    rs.aa.setI(n[4] + node::kIterFlag, 1);
    EXPECT_EQ(ITERREQDNODE(rs, 0, l), 1) << "the odd last item";
    rs.aa.setI(n[4] + node::kIterFlag, 0);
    rs.aa.setI(n[3] + node::kIterFlag, 2);
    EXPECT_EQ(ITERREQDNODE(rs, 0, l), 1) << "the second of a pair";
    rs.aa.setI(n[3] + node::kIterFlag, -4);
    EXPECT_EQ(ITERREQDNODE(rs, 0, l), 0) << "a negative flag is not raised";
    // Items 2 and 3 become a blank item and the history (its word 13 raised).
    rs.aa.setI(h + node::kIterFlag, 9);
    // The blank is the second item of the first pair and the history is the first item of the
    // second pair, so each shares a round with a real node.
    rs.aa.setI(l + lst::kCount + 2, 0);
    rs.aa.setI(l + lst::kCount + 3, h);
    EXPECT_EQ(ITERREQDNODE(rs, 0, l), 0) << "no node among the items is flagged";
    rs.aa.setI(n[0] + node::kIterFlag, 1);
    EXPECT_EQ(ITERREQDNODE(rs, 1, l), 1);
    EXPECT_EQ(I(rs, n[0], node::kIterFlag), 0);
    // Clearing resets raised flags only. The -4 in n[3] is on the same list and was walked over,
    // yet it keeps its value.
    EXPECT_EQ(I(rs, n[3], node::kIterFlag), -4);
    EXPECT_EQ(I(rs, h, node::kIterFlag), 9) << "the history's word is no node flag";
    EXPECT_EQ(ITERREQDNODE(rs, 0, l), 0);
}

// The selector is 1 for all nodes with key 1 above 0, a node, or a node list. Any other number is
// a programmer error, which the query answers with 0 and the setter answers by writing nothing to
// a node.
TEST(FrameworkHistories, NodeFlagsBySelector) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);  // selector 1 is not a record
    const std::int32_t a = NEWNODE(rs, 1, 0, 0, 0, 11, 1, 0, 1.0f);
    const std::int32_t b = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);  // key 1 = 0: not in whole-chain queries
    const std::int32_t c = NEWNODE(rs, 2, 0, 0, 0, 11, 1, 0, 1.0f);
    ITERSETNODE(rs, 7, 1);
    EXPECT_EQ(I(rs, a, node::kIterFlag), 7);
    EXPECT_EQ(I(rs, b, node::kIterFlag), 0);
    EXPECT_EQ(I(rs, c, node::kIterFlag), 7);
    std::int32_t l = 0;
    LISTADD(rs, l, a);
    LISTADD(rs, l, c);
    EXPECT_EQ(ITERREQDNODE(rs, 0, l), 1);
    EXPECT_EQ(I(rs, c, node::kIterFlag), 7) << "clear 0 resets nothing";
    // The clear argument acts differently by selector: with 2 a single node keeps its flag, while
    // a list is reset.
    EXPECT_EQ(ITERREQDNODE(rs, 2, a), 1);
    EXPECT_EQ(I(rs, a, node::kIterFlag), 7) << "a single node is reset only with clear = 1";
    // a is flagged and would settle the answer, but c comes after it. With clearing on, the walk
    // cannot stop at the first hit, or c would keep its flag and be found again the next time.
    EXPECT_EQ(ITERREQDNODE(rs, 2, l), 1);
    EXPECT_EQ(I(rs, a, node::kIterFlag), 0);
    EXPECT_EQ(I(rs, c, node::kIterFlag), 0) << "a list is scanned to the end";
    ITERSETNODE(rs, 3, b);
    EXPECT_EQ(ITERREQDNODE(rs, 1, 1), 0) << "b has key 1 = 0";
    EXPECT_EQ(ITERREQDNODE(rs, 1, b), 1);
    EXPECT_EQ(I(rs, b, node::kIterFlag), 0);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_EQ(ITERREQDNODE(rs, 0, 5), 0);
    ITERSETNODE(rs, 1, 5);
    EXPECT_EQ(rs.status(), 1);
    auto lines = afterHead(f.listing());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], kIndent + "PROGRAMMER ERROR: Illegal Mode in IterReqdNode.");
    EXPECT_EQ(lines[3], kIndent + "PROGRAMMER ERROR: Illegal Mode in IterSetNode.");
}

// A detached history leaves both the chain and the lists that hold it. The argument is set to 0,
// so x is used as a copy to keep h1 and h2 for the checks.
TEST(FrameworkHistories, DetachHistoryLeavesTheChain) {
    RunState rs(10000);
    skip100(rs);
    const std::int32_t c = component(rs, "C");
    const std::int32_t v = NEWRECORD(rs, 1);
    TestedVars t{};
    t[0] = {v, 1.0f, 1};
    std::int32_t h1 = NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 1, 1.0f, t);
    std::int32_t h2 = NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 1, 1.0f, t);
    std::int32_t list = 0;
    LISTADD(rs, list, h1);
    LISTADD(rs, list, h2);
    std::int32_t x = h2;
    DETACHHISTORY(rs, x);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(I(rs, h1, hist::kNext), 0);
    EXPECT_EQ(listCount(rs, list), 1);
    // A new history is hung behind the remembered end of the chain. If that end still named h2, h3
    // would be linked to a detached record and a walk from the head would miss it.
    const std::int32_t h3 = NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 1, 1.0f, t);
    EXPECT_EQ(I(rs, h1, hist::kNext), h3) << "the chain's end moved back to h1";
    x = h1;
    DETACHHISTORY(rs, x);
    EXPECT_EQ(rs.csupport.fw.xptrs.i(xptrs::kFirstHistory), h3);
}

TEST(FrameworkHistories, ConvergenceMessageAndDumps) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t c = component(rs, "HW-LOOP");
    const std::int32_t n = NEWNODE(rs, 1, 0, c, 0, 51, 2, 5, 1.0f);
    const std::int32_t v = NEWRECORD(rs, 2);
    rs.aa.setR(v, 12.5f);
    rs.aa.setR(v + 1, -3.25f);
    TestedVars t{};
    t[0] = {v, 0.1f, 1};
    const std::int32_t h = NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 1, 1.0f, t);
    // The start raises the history's flag. DUMPHSTYTRACK with selector 1 lists flagged histories,
    // so without this call there would be no line for it.
    HISTORYINIT(rs, h);
    // The Error column shows the last accepted change and not the tolerance, so 0.5 is expected
    // next to the value 12.5. The value in v + 1 is not tested and does not appear.
    rs.aa.setR(h + hist::kAccChange + 1, 0.5f);
    rs.sim.time.setI(time_::kMonth, 3);
    rs.sim.time.setI(time_::kDay, 14);
    rs.sim.time.setI(time_::kHour, 9);
    CNVGMSG2(rs, 4, "LOOPALGS", n);
    DUMPHSTYTRACK(rs, 1);
    // The node's flag is set to a component pointer instead of 1. Any positive value asks for
    // iteration, and the dump uses the number to print the name under "Set By"; CNVGCHECK stores
    // the owner in the same way.
    ITERSETNODE(rs, c, n);
    DUMPITERNODES(rs, 1);
    // These reports carry no message page head, so the listing is compared from its first record
    // and not through afterHead.
    auto l = f.listing();
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0], " Convergence failure:  4 LOOPALGS          3/14/ 9 HW-LOOP                         ");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], "  Failed History Subcomponents:      Damp   Value 1  Error 1   Value 2  Error 2"
                    "   Value 3  Error 3   Value 4  Error 4   Value 5  Error 5   Value 6  Error 6");
    EXPECT_EQ(l[3], "  --------------------------------  -----   -------  -------   -------  -------"
                    "   -------  -------   -------  -------   -------  -------   -------  -------");
    char buf[200];
    std::snprintf(buf, sizeof buf, "  %6d  %-24s  1.000    12.500    0.500", h, "HW-LOOP");
    EXPECT_EQ(l[4], buf);
    EXPECT_EQ(l[5], "");
    EXPECT_EQ(l[6], "  Failed Node Subcomponents:          Type   Subtype  Set By");
    EXPECT_EQ(l[8], "  HW-LOOP                                51        2  HW-LOOP                         ");
}

TEST(FrameworkHistories, PointerDumpAndDampDump) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t c = component(rs, "HW-LOOP");
    const std::int32_t v = NEWRECORD(rs, 1);
    rs.aa.setR(v, 12.5f);
    TestedVars t{};
    t[0] = {v, 0.1f, 1};
    const std::int32_t h = NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 1, 1.0f, t);
    // The history was made with a damped list of 0, so NEWHISTORY made one itself from the tested
    // variable. Its number appears in the DampVars column and in the list line further down.
    const std::int32_t vl = rs.aa.i(h + hist::kDampVars);
    DUMPHSTYPTRS(rs);
    HSTYCLEARFLAG(rs, h);
    // With selector 1 the flag decides and nothing is printed, not even a heading. Naming the
    // history skips that test, so the records from the third dump onward come from the next call
    // alone.
    DUMPHSTYDAMP(rs, 1);  // not flagged: nothing
    DUMPHSTYDAMP(rs, h);  // a single history is always dumped
    auto l = f.listing();
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], " HISTORY BLOCKs                         Khi      Type     Jcomp  IterNode  DampVars  NumStick"
                    "   NumDamp     Relax");
    EXPECT_EQ(l[2], " " + std::string(32, '-') + "  --------  --------  --------  --------  --------  --------"
                    "  --------  --------");
    char buf[200];
    std::snprintf(buf, sizeof buf, " %-32s%10d%10d%10d%10d%10d%10d%10d%10.1f", "HW-LOOP", h, 1, c, 0, vl, 88888, 1, 1.0);
    EXPECT_EQ(l[3], buf);
    std::snprintf(buf, sizeof buf, "%33s%7d%5.2f%3d   ", "", v, 0.1, 1);
    EXPECT_EQ(l[4], buf);
    std::snprintf(buf, sizeof buf, "%33s%10d%10d", "ListDampVars", vl, v);
    EXPECT_EQ(l[5], buf);
    EXPECT_EQ(l[6], "");
    EXPECT_EQ(l[7], "  Failed History Damp Vars: ");
    EXPECT_EQ(l[8], "  " + std::string(32, '-'));
    EXPECT_EQ(l[9], "  " + pad32("HW-LOOP") + "     12.50");
}

// A start through selector 1 leaves the flag of a history of type 0 as it was. A list names its
// histories outright, so starting the same two through a list raises both flags.
TEST(FrameworkHistories, InitOfAllKeepsTheFlagOfUntypedHistories) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t v = NEWRECORD(rs, 1);
    TestedVars t{};
    t[0] = {v, 0.1f, 1};
    const std::int32_t typed = NEWHISTORY(rs, 2, 0, v, 0, 0, 0, 1, 1.0f, t);
    const std::int32_t untyped = NEWHISTORY(rs, 0, 0, v, 0, 0, 0, 1, 1.0f, t);
    HISTORYINIT(rs, 1);
    EXPECT_EQ(rs.aa.i(typed + hist::kFlag), 1);
    EXPECT_EQ(rs.aa.i(untyped + hist::kFlag), 0);
    EXPECT_EQ(NUMHSTYFLAGS(rs, 1), 1);
    std::int32_t l = 0;
    LISTADD(rs, l, typed);
    LISTADD(rs, l, untyped);
    HISTORYINIT(rs, l);
    EXPECT_EQ(NUMHSTYFLAGS(rs, l), 2);
    EXPECT_EQ(ITERREQDHSTY(rs, l), 1);
    EXPECT_EQ(rs.status(), 0);
    // 7 is neither the whole-chain selector nor the start of a history or list. The call reports
    // it and changes the run status.
    HISTORYINIT(rs, 7);
    EXPECT_EQ(rs.status(), 1);
    auto lines = afterHead(f.listing());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], kIndent + "PROGRAMMER ERROR: Illegal Mode in HistoryInit.");
}

// Without damping (numdamp 0) an update still moves the values by the R the
// history holds. R = 0.5: x 10 -> 12 fails (relative 0.2) and becomes
// 10 + 2 x 0.5 = 11; y is unchanged; z 3 -> 7 becomes 5. A passing check in
// mode 1 then puts back the values of that update, not the ones standing
// (z moved to 8 goes back to 5). x 11 -> 11.5 fails (relative 0.045): x
// 11.25; z 5 -> 9 becomes 7.
TEST(FrameworkHistories, UndampedUpdatesUseTheHeldRAndRestoreTheAcceptedValues) {
    HistFixture t(0);
    RunState& rs = t.rs;
    rs.aa.setR(t.h + hist::kR, 0.5f);
    // Cleared before each check, so a value found afterwards can only come from that check. A
    // check that updates writes the owner here; one that restores leaves it 0.
    ITERSETNODE(rs, 0, t.nodeP);
    t.set(12.0f, 5.0f, 7.0f);
    CNVGCHECK(rs, 1, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 1);
    EXPECT_EQ(t.X(), 11.0f);
    EXPECT_EQ(rs.aa.r(t.y), 5.0f);
    EXPECT_EQ(t.Z(), 5.0f);
    EXPECT_EQ(t.w(hist::kStored + 1), 11.0f);
    EXPECT_EQ(t.w(hist::kStored + 3), 5.0f);
    EXPECT_EQ(t.w(hist::kChange + 1), 2.0f);
    EXPECT_EQ(t.w(hist::kAccChange + 1), 2.0f);
    EXPECT_EQ(t.w(hist::kAccChange + 2), 0.0f);
    EXPECT_EQ(t.w(hist::kR), 0.5f);
    EXPECT_EQ(t.wi(hist::kAccepted), 1);
    EXPECT_EQ(t.wi(hist::kCalm), 1);
    EXPECT_EQ(t.wi(hist::kOscillating), 0);
    EXPECT_EQ(I(rs, t.nodeP, node::kIterFlag), t.owner);

    ITERSETNODE(rs, 0, t.nodeP);
    // Only z is moved. It is not a tested variable, so the check passes in spite of the difference
    // of 3, and the restore must still bring it back.
    rs.aa.setR(t.z, 8.0f);
    CNVGCHECK(rs, 1, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 0);
    EXPECT_EQ(t.Z(), 5.0f) << "the accepted value, not the one standing";
    EXPECT_EQ(t.X(), 11.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 1);
    EXPECT_EQ(t.wi(hist::kCalm), 2);
    EXPECT_EQ(I(rs, t.nodeP, node::kIterFlag), 0) << "no update, no node asked";

    t.set(11.5f, 5.0f, 9.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.X(), 11.25f);
    EXPECT_EQ(t.Z(), 7.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 2);
    EXPECT_EQ(t.w(hist::kAccChange + 1), 0.5f);
}

// In mode 2 a relative test of a value gone to zero is never damped; a
// value standing next to an undefined one is kept as it stands.
TEST(FrameworkHistories, UndampedUpdateLeavesZeroAndUndefinedValuesAsTheyStand) {
    HistFixture t(0);
    RunState& rs = t.rs;
    rs.aa.setR(t.h + hist::kR, 0.25f);
    // With R = 0.25 plain damping would turn x into 10 - 10 x 0.25 = 7.5, away from the zero it
    // has reached, so x is left at 0. The full change of -10 is recorded all the same.
    t.set(0.0f, hist::kUndefined, 11.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 1);
    EXPECT_EQ(t.X(), 0.0f);
    EXPECT_EQ(rs.aa.r(t.y), hist::kUndefined);
    EXPECT_EQ(t.Z(), 5.0f) << "3 + 8 x 0.25";
    EXPECT_EQ(t.w(hist::kStored + 1), 0.0f);
    EXPECT_EQ(t.w(hist::kStored + 2), hist::kUndefined);
    EXPECT_EQ(t.w(hist::kChange + 1), -10.0f);
}

// A history whose words end on the array's last word is checked as the same
// history inside the array; one word further on its words run past the
// array and are refused.
TEST(FrameworkHistories, HistoryEndingOnTheArraysLastWord) {
    HistFixture t(0);
    RunState& rs = t.rs;
    const std::int32_t last = rs.aa.capacity();
    const std::int32_t words = hist::kHeaderWords + 1 + 3;  // up to the last stored value
    // The copy is placed so that its last stored value is on the last word: q + words - 1 = last.
    // It shares the variable list and the variables with the original and has only its own header
    // and stored values.
    const std::int32_t q = last - words + 1;
    rs.sim.iax.setI(iax::kTop, last);
    for (std::int32_t k = 0; k < words; ++k) rs.aa.w(q + k) = rs.aa.w(t.h + k);
    t.set(10.0f, 5.0f, 3.0f);
    HISTORYINIT(rs, t.h);
    HISTORYINIT(rs, q);
    for (std::int32_t k = 1; k < words; ++k) EXPECT_EQ(rs.aa.w(q + k), rs.aa.w(t.h + k)) << "word " << k;
    rs.aa.setR(t.h + hist::kR, 0.5f);
    rs.aa.setR(q + hist::kR, 0.5f);
    t.set(12.0f, 5.0f, 7.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.X(), 11.0f);
    EXPECT_EQ(t.Z(), 5.0f);
    // The first check has already moved the variables to 11 and 5. They are set again so that the
    // copy starts from the same input, and then the two histories must agree word for word.
    t.set(12.0f, 5.0f, 7.0f);
    CNVGCHECK(rs, 2, q);
    EXPECT_EQ(t.X(), 11.0f);
    EXPECT_EQ(t.Z(), 5.0f);
    for (std::int32_t k = 1; k < words; ++k) EXPECT_EQ(rs.aa.w(q + k), rs.aa.w(t.h + k)) << "word " << k;

    const std::int32_t p = q + 1;
    // One word fewer is copied, since the last one would fall outside the array. The source is the
    // original history, so it does not matter that p overlaps q.
    for (std::int32_t k = 0; k < words - 1; ++k) rs.aa.w(p + k) = rs.aa.w(t.h + k);
    EXPECT_THROW(CNVGCHECK(rs, 2, p), BadPointer);
    EXPECT_THROW(HISTORYINIT(rs, p), BadPointer);
    rs.aa.setI(t.h + hist::kNext, p);
    EXPECT_THROW(HISTORYINIT(rs, 1), BadPointer) << "the chain walk refuses it too";
}

// A damped-variable word naming no list: the check still tests the items the
// word names, but the update stores nothing; the start keeps no values.
TEST(FrameworkHistories, HistoryWhoseListIsGoneStoresNothing) {
    HistFixture t(0);
    RunState& rs = t.rs;
    const std::int32_t vl = t.wi(hist::kDampVars);
    // Only the tag is changed; the count and items are still there. The check reads the items
    // without the tag and records x's change of 2, but the update looks for a proper list and
    // leaves the stored 10 and 3 alone.
    rs.aa.w(vl) = rs.csupport.fw.idents.w(idents::kRemoved);
    t.set(12.0f, 5.0f, 7.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 1);
    EXPECT_EQ(t.w(hist::kChange + 1), 2.0f);
    EXPECT_EQ(t.w(hist::kStored + 1), 10.0f);
    EXPECT_EQ(t.w(hist::kStored + 3), 3.0f);
    EXPECT_EQ(t.X(), 12.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 1);
    HISTORYINIT(rs, t.h);
    EXPECT_EQ(t.w(hist::kStored + 1), 10.0f) << "no list, no values kept";
    EXPECT_EQ(t.w(hist::kChange + 1), 0.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 0);
}

// A start of a history whose tested count is outside one to six clears no
// change words (there are none to clear) but starts everything else.
TEST(FrameworkHistories, StartWithoutTestedVariables) {
    HistFixture t(0);
    RunState& rs = t.rs;
    rs.aa.setI(t.h + hist::kNumTested, 0);
    // The 9 is a marker. The number of change words to clear comes from the tested count, so with
    // a count of 0 it must still be there after the start, and also after the check below.
    rs.aa.setR(t.h + hist::kChange + 1, 9.0f);
    rs.aa.setI(t.h + hist::kAccepted, 4);
    rs.aa.setI(t.h + hist::kFlag, 0);
    t.set(1.0f, 2.0f, 4.0f);
    HISTORYINIT(rs, t.h);
    EXPECT_EQ(t.w(hist::kChange + 1), 9.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 0);
    EXPECT_EQ(t.w(hist::kR), 1.0f);
    EXPECT_EQ(t.w(hist::kInit), 1.0f);
    EXPECT_EQ(t.w(hist::kAccel), 1.5f);
    EXPECT_EQ(t.w(hist::kStored + 1), 1.0f);
    EXPECT_EQ(t.w(hist::kStored + 2), 2.0f);
    EXPECT_EQ(t.w(hist::kStored + 3), 4.0f);
    EXPECT_EQ(t.wi(hist::kFlag), 1);
    // Without tested variables a check only stores the values.
    t.set(7.0f, 2.0f, 4.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 0);
    EXPECT_EQ(t.w(hist::kStored + 1), 7.0f);
    EXPECT_EQ(t.w(hist::kChange + 1), 9.0f);
}

TEST(FrameworkHistories, ClearingFlagsBySelector) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t v = NEWRECORD(rs, 2);
    const std::int32_t n = NEWNODE(rs, 1, 0, 0, 0, 11, 1, 0, 1.0f);
    TestedVars t{};
    t[0] = {v, 0.1f, 1};
    const std::int32_t a = NEWHISTORY(rs, 1, 0, v, 0, 0, 0, 1, 1.0f, t);
    t[0] = {v + 1, 0.1f, 1};
    const std::int32_t b = NEWHISTORY(rs, 1, 0, v, 0, 0, 0, 1, 1.0f, t);
    std::int32_t l = 0;
    // The history is added first, which makes this a list of other records with a node among them.
    // The clear call has to recognise the node by its tag, or it would write into an unrelated
    // word of it.
    LISTADD(rs, l, b);
    LISTADD(rs, l, n);
    ITERSETNODE(rs, 3, n);
    ITERSETHSTY(rs, 1, a);
    ITERSETHSTY(rs, 1, b);
    HSTYCLEARFLAG(rs, l);
    EXPECT_EQ(I(rs, b, hist::kFlag), 0);
    EXPECT_EQ(I(rs, a, hist::kFlag), 1) << "not on the list";
    EXPECT_EQ(I(rs, n, node::kIterFlag), 3) << "a node on the list is no history";
    ITERSETHSTY(rs, 1, b);
    HSTYCLEARFLAG(rs, a);
    EXPECT_EQ(I(rs, a, hist::kFlag), 0);
    EXPECT_EQ(I(rs, b, hist::kFlag), 1);
    HSTYCLEARFLAG(rs, 1);
    EXPECT_EQ(I(rs, b, hist::kFlag), 0);
    EXPECT_EQ(rs.status(), 0);
    // A node is not a valid selector for histories. The error is reported and the node's own flag
    // stays at 3.
    HSTYCLEARFLAG(rs, n);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(I(rs, n, node::kIterFlag), 3);
    auto lines = afterHead(f.listing());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], kIndent + "PROGRAMMER ERROR: Illegal Mode in HistoryClearFlag.");
}

// All 18 categories: values 1 .. 18 give fractions k / 171; with the signs
// alternating, a positive node counts the odd categories (sum 81) and a
// negative node the even ones (sum -90).
TEST(FrameworkEndUse, EveryCategorySplit) {
    RunState rs(10000);
    skip100(rs);
    const std::int32_t A = component(rs, "A");
    const std::int32_t e = NEWENDUSE(rs, A);
    const std::int32_t n = NEWNODE(rs, 0, 0, A, 0, 11, 1, e, 1.0f);
    rs.aa.setR(n + node::kSecondVar, 2.0f);
    std::array<float, 18> v{};
    for (int k = 0; k < 18; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
    ENDUSECATEGORIES(rs, n, v);
    // Word 3 + k of the end-use record takes the fraction of value k, and 1 + 2 + ... + 18 = 171.
    // Category 18 is therefore 18/171 in word 20.
    for (int k = 0; k < 18; ++k) EXPECT_FLOAT_EQ(R(rs, e, 3 + k), (k + 1) / 171.0f) << "category " << k + 1;
    for (int k = 0; k < 18; ++k)
        v[static_cast<std::size_t>(k)] = k % 2 == 0 ? static_cast<float>(k + 1) : -static_cast<float>(k + 1);
    ENDUSECATEGORIES(rs, n, v);
    for (int k = 0; k < 18; ++k)
        EXPECT_FLOAT_EQ(R(rs, e, 3 + k), k % 2 == 0 ? (k + 1) / 81.0f : 0.0f) << "category " << k + 1;
    rs.aa.setR(n + node::kSecondVar, -2.0f);
    ENDUSECATEGORIES(rs, n, v);
    for (int k = 0; k < 18; ++k)
        EXPECT_FLOAT_EQ(R(rs, e, 3 + k), k % 2 == 1 ? (k + 1) / 90.0f : 0.0f) << "category " << k + 1;
    // Only the last category of the node's sign: it takes the whole.
    v.fill(-1.0f);
    v[17] = 4.0f;
    rs.aa.setR(n + node::kSecondVar, 2.0f);
    ENDUSECATEGORIES(rs, n, v);
    // v[17] = 4 is the only positive value, so the positive sum is 4 and its fraction is 4/4. It
    // is stored in word 3 + 17 = 20, and the other words are set to 0.
    EXPECT_EQ(R(rs, e, 20), 1.0f);
    EXPECT_EQ(R(rs, e, 19), 0.0f);
    EXPECT_EQ(R(rs, e, 3), 0.0f);
    // None of the node's sign: the fractions stay as they were.
    v.fill(-1.0f);
    // The sum of the counting values would be 0 and cannot be divided by. The earlier split is
    // kept instead of being cleared, so a record may hold fractions from a previous call.
    ENDUSECATEGORIES(rs, n, v);
    EXPECT_EQ(R(rs, e, 20), 1.0f);
    // Nothing but zeros and no-numbers: nothing counts, nothing changes.
    v.fill(0.0f);
    // A NaN is neither above nor below zero, so it must be left out for both signs; added to a sum
    // it would turn all fractions into NaN. The two places are chosen to lie in an inner group of
    // values and among the last two.
    v[4] = std::numeric_limits<float>::quiet_NaN();
    v[16] = std::numeric_limits<float>::quiet_NaN();
    ENDUSECATEGORIES(rs, n, v);
    rs.aa.setR(n + node::kSecondVar, -2.0f);
    ENDUSECATEGORIES(rs, n, v);
    EXPECT_EQ(R(rs, e, 20), 1.0f);
    EXPECT_EQ(R(rs, e, 3), 0.0f);
    // A negative node with only positive values: unchanged; then one
    // negative value in the padded last four takes the whole.
    v.fill(5.0f);
    ENDUSECATEGORIES(rs, n, v);
    EXPECT_EQ(R(rs, e, 20), 1.0f);
    v[16] = -0.5f;
    ENDUSECATEGORIES(rs, n, v);
    EXPECT_EQ(R(rs, e, 19), 1.0f);
    EXPECT_EQ(R(rs, e, 20), 0.0f);
    EXPECT_EQ(R(rs, e, 3), 0.0f);
}

// A negative tested count tests nothing; the update then stores every
// damped value as it stands and starts from the list's first item (before
// it lie the list's count and the history's acceleration word).
TEST(FrameworkHistories, NegativeTestedCountStoresFromTheFirstItem) {
    HistFixture t(0);
    RunState& rs = t.rs;
    // Counting on from -1 would begin at item 0. That would take the list's count as a variable
    // number and write its value into the acceleration word just before the first stored value, so
    // the start has to be held at item 1.
    rs.aa.setI(t.h + hist::kNumTested, -1);
    t.set(12.0f, 6.0f, 7.0f);
    CNVGCHECK(rs, 2, t.h);
    EXPECT_EQ(t.wi(hist::kFlag), 0);
    EXPECT_EQ(t.w(hist::kAccel), 1.5f) << "word 43 untouched";
    EXPECT_EQ(t.w(hist::kStored + 1), 12.0f);
    EXPECT_EQ(t.w(hist::kStored + 2), 6.0f);
    EXPECT_EQ(t.w(hist::kStored + 3), 7.0f);
    EXPECT_EQ(t.wi(hist::kAccepted), 1);
    EXPECT_EQ(listCount(rs, t.wi(hist::kDampVars)), 3);
}

// A history damping twenty variables (its values copied eight a round where
// the processor gathers, the rest one by one): the start keeps every value
// as it stands, and an accepted update without damping (R 1) keeps the new
// ones. Variable k holds 1.5 k, then 2 k + 0.25.
TEST(FrameworkHistories, ManyDampedValuesAreKeptInOrder) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    // Twenty is two rounds of eight and four single values, so both ways of copying are used. Each
    // variable has a different value, which makes a swapped or skipped element show up.
    constexpr std::int32_t kVars = 20;
    const std::int32_t v = NEWRECORD(rs, kVars);
    std::int32_t vl = 0;
    LISTADDVARS(rs, vl, v, v + kVars - 1);
    TestedVars t{};
    t[0] = {v, 0.01f, 1};
    const std::int32_t h = NEWHISTORY(rs, 1, 0, v, 0, vl, 0, 0, 1.0f, t);
    ASSERT_EQ(rs.status(), 0);
    ASSERT_EQ(listCount(rs, vl), kVars);
    for (std::int32_t k = 1; k <= kVars; ++k) rs.aa.setR(v + k - 1, 1.5f * static_cast<float>(k));
    HISTORYINIT(rs, h);
    for (std::int32_t k = 1; k <= kVars; ++k) EXPECT_EQ(R(rs, h, hist::kStored + k), 1.5f * static_cast<float>(k)) << k;
    for (std::int32_t k = 1; k <= kVars; ++k) rs.aa.setR(v + k - 1, 2.0f * static_cast<float>(k) + 0.25f);
    CNVGCHECK(rs, 2, h);
    EXPECT_EQ(I(rs, h, hist::kAccepted), 1);
    for (std::int32_t k = 1; k <= kVars; ++k)
        EXPECT_EQ(R(rs, h, hist::kStored + k), 2.0f * static_cast<float>(k) + 0.25f) << k;
    // The chain's start copies the same way.
    for (std::int32_t k = 1; k <= kVars; ++k) rs.aa.setR(v + k - 1, -static_cast<float>(k));
    HISTORYINIT(rs, 1);
    for (std::int32_t k = 1; k <= kVars; ++k) EXPECT_EQ(R(rs, h, hist::kStored + k), -static_cast<float>(k)) << k;

    // Items naming the history's own stored words are copied in list order:
    // item 5 names stored value 2 (written before it: variable 2's value),
    // item 2 names stored value 7 (read before it is written: its old value).
    for (std::int32_t k = 1; k <= kVars; ++k) rs.aa.setR(v + k - 1, 10.0f + static_cast<float>(k));
    // The previous start left -k in stored value k, so old7 is -7. Item 2 copies it into stored
    // value 2 and item 5 then copies it on. Loading all eight items of the round before writing
    // would give item 5 the old -2 instead.
    const float old7 = R(rs, h, hist::kStored + 7);
    rs.aa.setI(vl + lst::kCount + 5, h + hist::kStored + 2);
    rs.aa.setI(vl + lst::kCount + 2, h + hist::kStored + 7);
    HISTORYINIT(rs, h);
    EXPECT_EQ(R(rs, h, hist::kStored + 2), old7);
    EXPECT_EQ(R(rs, h, hist::kStored + 5), old7) << "stored value 2 as just written";
    EXPECT_EQ(R(rs, h, hist::kStored + 7), 17.0f);
    EXPECT_EQ(R(rs, h, hist::kStored + 20), 30.0f);

    // An item past the array in the second round of eight: the values before
    // it are kept, the fault is raised at it, and nothing after it changes.
    rs.aa.setI(vl + lst::kCount + 5, v + 4);
    rs.aa.setI(vl + lst::kCount + 2, v + 1);
    for (std::int32_t k = 1; k <= kVars; ++k) rs.aa.setR(v + k - 1, 100.0f + static_cast<float>(k));
    // Item 11 is the third of the round that covers items 9 to 16. Values 9 and 10 must be stored
    // before the fault is raised, so a round with a bad index cannot simply be dropped as a whole.
    rs.aa.setI(vl + lst::kCount + 11, rs.aa.capacity() + 1);
    EXPECT_THROW(HISTORYINIT(rs, h), BadPointer);
    for (std::int32_t k = 1; k <= 10; ++k) EXPECT_EQ(R(rs, h, hist::kStored + k), 100.0f + static_cast<float>(k)) << k;
    // From item 11 on the values of the previous start remain, which were 10 + k, so the fault
    // leaves the history partly updated.
    for (std::int32_t k = 11; k <= kVars; ++k) EXPECT_EQ(R(rs, h, hist::kStored + k), 10.0f + static_cast<float>(k)) << k;
    rs.aa.setI(vl + lst::kCount + 11, 0);
    EXPECT_THROW(HISTORYINIT(rs, 1), BadPointer) << "index 0 is outside the array too";
}

// The list walks hand an item that is no record inside the array (a blank
// item) to the checked walk, which goes on from it: a flag after it still
// answers, and a flag cleared before it still counts.
TEST(FrameworkHistories, ListWalksGoOnPastABlankItem) {
    RunFixture f;
    RunState& rs = f.rs;
    skip100(rs);
    const std::int32_t n0 = NEWNODE(rs, 1, 0, 0, 0, 11, 1, 0, 1.0f);
    const std::int32_t n1 = NEWNODE(rs, 1, 0, 0, 0, 11, 1, 0, 1.0f);
    const std::int32_t n2 = NEWNODE(rs, 1, 0, 0, 0, 11, 1, 0, 1.0f);
    const std::int32_t v = NEWRECORD(rs, 1);
    TestedVars t{};
    t[0] = {v, 0.01f, 1};
    const std::int32_t h0 = NEWHISTORY(rs, 1, 0, 0, 0, 0, 0, 1, 1.0f, t);
    const std::int32_t h1 = NEWHISTORY(rs, 1, 0, 0, 0, 0, 0, 1, 1.0f, t);
    ASSERT_EQ(rs.status(), 0);
    std::int32_t nodes = 0;
    for (std::int32_t p : {n0, n2, n1}) LISTADD(rs, nodes, p);
    // Blanks are written straight into the items, because LISTADD ignores a 0 and could not make
    // one. The item count stays 3, so the walk does visit the blank.
    rs.aa.setI(nodes + lst::kCount + 2, 0);  // n0, a blank, n1
    std::int32_t hl = 0;
    LISTADD(rs, hl, h0);
    LISTADD(rs, hl, h1);
    rs.aa.setI(hl + lst::kCount + 1, -7);  // a blank, h1
    HSTYCLEARFLAG(rs, 1);
    ITERSETNODE(rs, 0, 1);
    EXPECT_EQ(ITERREQDHSTY(rs, hl), 0);
    EXPECT_EQ(ITERREQDNODE(rs, 0, nodes), 0);
    ITERSETHSTY(rs, 1, h1);
    EXPECT_EQ(ITERREQDHSTY(rs, hl), 1) << "h1 after the blank";
    rs.aa.setI(n1 + node::kIterFlag, 4);
    EXPECT_EQ(ITERREQDNODE(rs, 0, nodes), 1) << "n1 after the blank";
    EXPECT_EQ(ITERREQDNODE(rs, 1, nodes), 1);
    EXPECT_EQ(I(rs, n1, node::kIterFlag), 0);
    // The flagged node now comes before the blank. It is cleared on the first part of the walk, so
    // that finding has to be carried over to the part after the blank or the answer would wrongly
    // be 0.
    rs.aa.setI(n0 + node::kIterFlag, 2);
    EXPECT_EQ(ITERREQDNODE(rs, 1, nodes), 1) << "n0 before the blank, cleared";
    EXPECT_EQ(I(rs, n0, node::kIterFlag), 0);
    EXPECT_EQ(ITERREQDNODE(rs, 1, nodes), 0);
}

// The item reads through the base (RawWords::at, the index less one in 32
// unsigned bits) take words 1 .. capacity and refuse every other index, the
// most negative and the largest included, as the checked access does.
TEST(FrameworkHistories, ItemReadsThroughTheBaseKeepTheArraysBounds) {
    WorkArray aa(10);
    for (std::int32_t k = 1; k <= 10; ++k) aa.setI(k, 100 + k);
    const RawWords a(aa);
    EXPECT_EQ(a.at(Word::fromI(1)).i(), 101);
    EXPECT_EQ(a.at(Word::fromI(10)).i(), 110);
    // Subtracting 1 as an unsigned number lets a single comparison with the capacity catch both
    // ends: 0 becomes 4294967295, the most negative index 2147483647 and 11 becomes 10, none of
    // which is below 10.
    for (std::int32_t k : {0, -1, 11, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()})
        EXPECT_THROW((void)a.at(Word::fromI(k)), BadPointer) << k;
    // RawWords works on the same words as the array it was made from, so a write through it is
    // seen by aa. Writing follows the same bounds as reading.
    a.put(10, Word::fromI(7));
    EXPECT_EQ(aa.i(10), 7);
    EXPECT_THROW(a.put(0, Word::fromI(7)), BadPointer);
    EXPECT_THROW(a.put(11, Word::fromI(7)), BadPointer);
}
