/*
 * Exercises the relations between components: reference lists, like-links, keyword assignments,
 * re-creation after a delete, matching by data, default fill and renumbering. Each test builds a
 * small model through the fixture, calls the library and compares the answers with the model's
 * records. Add returns a component's reference, a number that belongs to one command and can
 * change when a component of that command is deleted; a symbol index stays the same. The third
 * argument of Add is the parent's reference and the fourth the type, which matters for typed
 * commands such as 5.
 */
#include <gtest/gtest.h>

#include "extora/extora.h"
#include "test_model.h"

using extest::ModelTest;
using extest::TestModel;

namespace {

class RelationsTest : public ModelTest {
protected:
    // The category counter lives outside the model, so it is cleared here even when a test stops
    // early. Otherwise a later test would still see library categories.
    void TearDown() override {
        extora::SetLibraryCategoryCounter(nullptr);
        ModelTest::TearDown();
    }
    // Reads the current reference list by index from 0, so the tests compare the order as well as
    // the contents.
    std::vector<int> List() {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(model->referenceList.size()); ++i) out.push_back(model->GetReferenceInList(i));
        return out;
    }
    // Returns the references that Extora_GetNumLinkages puts into the array. With candidates at 1
    // these are the components that ref could be made like; at 0 they are the ones already like
    // ref. The optional pointers receive the other outputs.
    std::vector<int> Candidates(int command, int ref, int* count = nullptr, int* current = nullptr, int* result = nullptr,
                                int candidates = 1) {
        CVetraSymTypeArray a;
        // This entry must be gone after the call. If the array were only appended to, its text
        // would fail the empty-text check below.
        a.Add("stale", 0, 0);
        // Starting at -1 tells an output that was never written from a real 0.
        int n = -1, cur = -1;
        int r = Extora_GetNumLinkages(command, ref, &n, &cur, &a, candidates);
        if (count) *count = n;
        if (current) *current = cur;
        if (result) *result = r;
        std::vector<int> out;
        for (int i = 0; i < a.GetSize(); ++i) {
            EXPECT_EQ(a[i].m_text, "");
            out.push_back(a[i].m_value);
        }
        return out;
    }
};

using Refs = std::vector<int>;

}  // namespace

// Each call builds the list anew and returns its length, so nothing from the previous command or
// type may remain.
TEST_F(RelationsTest, ReferenceLists) {
    const int s1 = model->Add(2, "S1"), s2 = model->Add(2, "S2"), s3 = model->Add(2, "S3");
    EXPECT_EQ(Extora_CreateVetraReferenceList(2, -1), 3);
    EXPECT_EQ(List(), (Refs{s1, s2, s3}));
    EXPECT_EQ(Extora_CreateVetraReferenceList(2, 2), 3);  // untyped: the type value is ignored
    const int l1 = model->Add(5, "L1", 0, 1), l2 = model->Add(5, "L2", 0, 2), l3 = model->Add(5, "L3", 0, 1);
    // The loops have types 1, 2 and 1, so type 1 selects L1 and L3, and type 2 selects L2 alone.
    EXPECT_EQ(Extora_CreateVetraReferenceList(5, 1), 2);
    EXPECT_EQ(List(), (Refs{l1, l3}));
    EXPECT_EQ(Extora_CreateVetraReferenceList(5, 2), 1);
    EXPECT_EQ(List(), (Refs{l2}));
    model->AddParameter("A", true, 1, "");
    model->AddParameter("B", false, 0, "x");
    EXPECT_EQ(Extora_CreateVetraReferenceList(4, -1), 2);
    // Parameters are listed by their own numbers, counted from 1.
    EXPECT_EQ(List(), (Refs{1, 2}));
    // An empty list reports none listed.
    EXPECT_EQ(Extora_CreateVetraReferenceList(6, -1), 0);
    EXPECT_TRUE(model->referenceList.empty());
    EXPECT_EQ(Extora_CreateVetraReferenceList(5, 9), 0);
    // Adding stops when the list is full.
    model->SetReferenceListCapacity(2);
    // Three spaces exist but only two fit. The result counts what was stored, not what was found.
    EXPECT_EQ(Extora_CreateVetraReferenceList(2, -1), 2);
    EXPECT_EQ(List(), (Refs{s1, s2}));
    EXPECT_EQ(Extora_CreateVetraReferenceList(0, -1), 0);
    EXPECT_EQ(Extora_CreateVetraReferenceList(99, -1), 0);
}

TEST_F(RelationsTest, LinkagesAndLinkability) {
    const int s1 = model->Add(2, "S1"), s2 = model->Add(2, "S2");
    EXPECT_TRUE(Extora_IsComponentLinkable(2, s1));
    // The second argument selects the action: -1 reads the link, 0 clears it, and a reference sets
    // it. Setting and clearing return the changed component, reading returns the link's target,
    // and 0 means no link or a refused request.
    EXPECT_EQ(Extora_GetSetLinkage(2, -1, s2), 0);
    EXPECT_EQ(Extora_GetSetLinkage(2, s2, s2), 0);          // not like itself
    EXPECT_EQ(Extora_GetSetLinkage(2, s2 + 5, s2), 0);      // not a space
    EXPECT_EQ(Extora_GetSetLinkage(2, s1, s2), s2);
    EXPECT_EQ(Extora_GetSetLinkage(2, -1, s2), s1);
    EXPECT_TRUE(Extora_ObjectIsLinked(2, s2, 0));
    // A link has one direction: S2 is like S1, which does not make S1 linked.
    EXPECT_FALSE(Extora_ObjectIsLinked(2, s1, 0));
    EXPECT_EQ(Extora_GetSetLinkage(2, 0, s2), s2);
    EXPECT_FALSE(Extora_ObjectIsLinked(2, s2, 0));
    EXPECT_FALSE(Extora_ObjectIsLinked(4, 1, 0));
    EXPECT_EQ(Extora_GetSetLinkage(2, s1, s2 + 7), 0);
    // Typed commands: another component of the same type is needed.
    const int l1 = model->Add(5, "L1", 0, 1), l2 = model->Add(5, "L2", 0, 2);
    EXPECT_FALSE(Extora_IsComponentLinkable(5, l1));
    const int l3 = model->Add(5, "L3", 0, 1);
    // L3 gives type 1 a second member, so L1 and L3 can be linked, while L2 is still the only one
    // of type 2.
    EXPECT_TRUE(Extora_IsComponentLinkable(5, l1));
    EXPECT_TRUE(Extora_IsComponentLinkable(5, l3));
    EXPECT_FALSE(Extora_IsComponentLinkable(5, l2));
    // One component alone, parameters (no component symbols): not linkable.
    const int f1 = model->Add(1, "F1");
    EXPECT_FALSE(Extora_IsComponentLinkable(1, f1));
    EXPECT_FALSE(Extora_IsComponentLinkable(4, 1));
}

TEST_F(RelationsTest, LinkageCandidatesByParentChains) {
    const int f1 = model->Add(1, "F1"), f2 = model->Add(1, "F2");
    const int s1 = model->Add(2, "S1", f1), s2 = model->Add(2, "S2", f1), s3 = model->Add(2, "S3", f2);
    const int s4 = model->Add(2, "S4", f2);
    // S3 on the second floor: both spaces of the first floor come before it.
    EXPECT_EQ(Candidates(2, s3), (Refs{s1, s2}));
    EXPECT_EQ(Candidates(2, s1), Refs{});          // nothing comes before the first
    EXPECT_EQ(Candidates(2, s2), (Refs{s1}));
    EXPECT_EQ(Candidates(2, s4), (Refs{s1, s2, s3}));
    // Unlinked candidates first; a linked one when no cycle results.
    model->SetLike(s1, s2);  // S1 is like S2 (a later one: as the file may hold it)
    // S1 now has a link and so falls behind S2. Its chain runs to S2 and ends there without
    // reaching S3, so it remains a candidate.
    EXPECT_EQ(Candidates(2, s3), (Refs{s2, s1}));
    // S4 -> S3 -> S2 -> ... : taking S2 like S4 would close a cycle? Only S2's chain.
    model->SetLike(s1, 0);
    model->SetLike(s2, s1);
    model->SetLike(s1, s4);  // S1 is like S4; for S4, S2 is linked (to S1, which is like S4): a cycle
    int count = 0, current = 0, result = 0;
    Refs got = Candidates(2, s4, &count, &current, &result);
    EXPECT_EQ(got, (Refs{s3}));  // S1 is linked to S4 itself; S2 would close S4 -> S2 -> S1 -> S4
    EXPECT_EQ(count, 1);
    // The current value is the component's own link target. S4 is only pointed at, so it has none.
    EXPECT_EQ(current, 0);
    EXPECT_EQ(result, 1);
    // Components linked to this one, listed instead of candidates.
    EXPECT_EQ(Candidates(2, s4, &count, &current, &result, 0), (Refs{s1}));
    // Linked-to components but no candidate: 0.
    model->SetLike(s3, s1);
    model->SetLike(s2, s1);
    got = Candidates(2, s1, &count, &current, &result);
    EXPECT_TRUE(got.empty());
    // The count covers the components linked to S1, here S2 and S3, and does not depend on how
    // many candidates were listed.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(current, s4);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Extora_GetNumLinkages(2, s4 + 9, &count, &current, nullptr, 1), 0);
}

TEST_F(RelationsTest, LinkageCandidatesOfTypedCommands) {
    const int l1 = model->Add(5, "L1", 0, 1), l2 = model->Add(5, "L2", 0, 2), l3 = model->Add(5, "L3", 0, 1);
    (void)l2;
    // L2 also comes before L3 but has type 2, so only L1 qualifies.
    EXPECT_EQ(Candidates(5, l3), (Refs{l1}));
}

TEST_F(RelationsTest, KeywordAssignments) {
    const int s1 = model->Add(2, "S1"), s2 = model->Add(2, "S2");
    const int w1 = model->Add(3, "W1", s1), w2 = model->Add(3, "W2", s1);
    const int nextTo = TestModel::Kw("NEXT-TO", 3);
    model->SetSymbolValue(w1, nextTo, 0, model->SymbolOfRef(s2));
    model->SetSymbolValue(w2, nextTo, 0, model->SymbolOfRef(s2));
    int count = 0, req = 0, notReq = 0, reqNR = 0, notReqNR = 0;
    // Room for four records of nine ints. In a record, index 0 tells whether the keyword is
    // required, 1 whether the assignment can be re-created, 2 is the command, 3 the keyword, 5 the
    // component holding the keyword, and 6 onward the subtype values.
    int records[9 * 4] = {0};
    EXPECT_EQ(Extora_GetNumKeywordAssignments(2, s2, &count, &req, &notReq, &reqNR, &notReqNR, records, 4), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(req, 0);
    EXPECT_EQ(notReq, 2);
    EXPECT_EQ(notReqNR, 0);
    EXPECT_EQ(std::vector<int>(records, records + 9), (std::vector<int>{0, 1, 3, nextTo, 0, w1, 0, 0, 0}));
    EXPECT_EQ(records[9 + 5], w2);
    // The return value separates the cases: 0 when the records fit, 1 when there is room for one
    // but two are found, and 2 when the reference is not a space.
    EXPECT_EQ(Extora_GetNumKeywordAssignments(2, s2, &count, &req, &notReq, &reqNR, &notReqNR, records, 1), 1);
    EXPECT_EQ(Extora_GetNumKeywordAssignments(2, s2 + 5, &count, &req, &notReq, &reqNR, &notReqNR, records, 4), 2);
    EXPECT_TRUE(Extora_ComponentReferencedByKeywordAssignment(2, s2));
    // S1 is the parent of both walls, but being a parent is not a keyword assignment.
    EXPECT_FALSE(Extora_ComponentReferencedByKeywordAssignment(2, s1));
    // A required keyword naming the only component of its command: not re-creatable.
    model->SetRequiredDefault(3, nextTo, 0, 0);
    const int f = model->Add(1, "F");
    (void)f;
    EXPECT_EQ(Extora_GetNumKeywordAssignments(2, s2, &count, &req, &notReq, &reqNR, &notReqNR, records, 4), 0);
    // Both walls use the same keyword, so making it required moves both assignments from the
    // not-required count to this one.
    EXPECT_EQ(req, 2);
    EXPECT_EQ(records[0], 1);
    // Typed command with subtype values: re-creatable when another component has such a type.
    const int l1 = model->Add(5, "L1", 0, 1), l2 = model->Add(5, "L2", 0, 2);
    const int loopKw = TestModel::Kw("LOOP", 2);
    model->SetSymbolValue(s1, loopKw, 0, model->SymbolOfRef(l1));
    model->SetSubtypes(loopKw, {1});
    EXPECT_EQ(Extora_GetNumKeywordAssignments(5, l1, &count, &req, &notReq, &reqNR, &notReqNR, records, 4), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(records[1], 0);  // the other loop is of type 2
    EXPECT_EQ(notReqNR, 1);
    // Type 2 is now allowed and L2 has it, so the assignment can be re-created without L1. The
    // subtype values are also copied into the record in the given order.
    model->SetSubtypes(loopKw, {3, 2});
    Extora_GetNumKeywordAssignments(5, l1, &count, &req, &notReq, &reqNR, &notReqNR, records, 4);
    EXPECT_EQ(records[1], 1);
    EXPECT_EQ(records[6], 3);
    EXPECT_EQ(records[7], 2);
    (void)l2;
}

// F1 holds S1 and S2, F2 holds S3. W1 in S1 names S3 through NEXT-TO, and S1 names the schedule
// itself, while S2 has it only by default.
TEST_F(RelationsTest, ChildrenAssignmentsAndRecreation) {
    const int f1 = model->Add(1, "F1"), f2 = model->Add(1, "F2");
    const int s1 = model->Add(2, "S1", f1), s2 = model->Add(2, "S2", f1), s3 = model->Add(2, "S3", f2);
    const int w1 = model->Add(3, "W1", s1), w3 = model->Add(3, "W3", s3);
    const int sch = model->Add(6, "Sch");
    const int nextTo = TestModel::Kw("NEXT-TO", 3);
    const int schedKw = TestModel::Kw("SCHEDULE", 2);
    model->SetSymbolValue(w1, nextTo, 0, model->SymbolOfRef(s3));
    model->SetSymbolValue(s1, schedKw, 0, model->SymbolOfRef(sch));
    model->SetSymbolValue(s2, schedKw, 0, model->SymbolOfRef(sch), 7);  // a default: not followed
    int refs[8] = {0};
    // The fourth argument asks for children and the fifth for assigned components; with both set
    // the two counts are added.
    EXPECT_EQ(VetraGetNumChildrenAndOrAssignments(1, f1, 0, 1, 0, 0, 0), 2);
    EXPECT_TRUE(VetraGetChildRefs(1, 2, refs, f1, 0, 0));
    EXPECT_EQ(Refs(refs, refs + 2), (Refs{s1, s2}));
    // F1 has two children, so a request for five fails instead of filling part of the array.
    EXPECT_FALSE(VetraGetChildRefs(1, 5, refs, f1, 0, 0));
    EXPECT_EQ(VetraGetNumChildrenAndOrAssignments(1, f1, 0, 1, 0, 3, 0), 0);   // start command 3: no walls on floors
    EXPECT_EQ(VetraGetNumChildrenAndOrAssignments(2, s1, 0, 1, 1, 0, 0), 2);   // W1 and the schedule
    EXPECT_TRUE(VetraGetAssignedRefs(2, 1, refs, s1));
    EXPECT_EQ(refs[0], sch);
    EXPECT_EQ(VetraGetNumChildrenAndOrAssignments(2, s2, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(VetraGetNumChildrenAndOrAssignments(2, s2 + 9, 0, 1, 1, 0, 0), 0);

    // Re-creating S1: W1 (child), S3 through NEXT-TO (not followed: W3 stays out), the schedule.
    int nc = 0, na = 0;
    // Loading must come before the reads by index below, which return what this call stored. Its
    // result is the sum of both counts: 1 child and 2 assignments give 3.
    EXPECT_EQ(VetraLoadChildAndOrAssignmentRecreationInfo(2, s1, 1, 1, &nc, &na), 3);
    EXPECT_EQ(nc, 1);
    EXPECT_EQ(na, 2);
    // An item starts with command, reference and keyword, the keyword being 0 for a child; its
    // fifth value is the component that leads to it. The order counts as well: S3, reached through
    // W1, comes before S1's own schedule.
    struct Want { int isChild; int item[6]; } want[] = {
        {1, {3, w1, 0, 0, s1, 1}},
        {0, {2, s3, nextTo, 0, w1, 0}},
        {0, {6, sch, schedKw, 0, s1, 1}},
    };
    for (int i = 0; i < 3; ++i) {
        int isChild = -1, item[6] = {0};
        ASSERT_TRUE(VetraGetChildAndOrAssignmentRecreationInfo(i, &isChild, item));
        EXPECT_EQ(isChild, want[i].isChild) << i;
        EXPECT_EQ(Refs(item, item + 6), Refs(want[i].item, want[i].item + 6)) << i;
    }
    int isChild = 0, item[6];
    EXPECT_FALSE(VetraGetChildAndOrAssignmentRecreationInfo(3, &isChild, item));
    EXPECT_FALSE(VetraGetChildAndOrAssignmentRecreationInfo(-1, &isChild, item));
    (void)w3;
    (void)f2;
}

// One pump exists and one would be re-created, which makes 2 and fits the maximum. With P2 present
// the total would be 3, so loading gives -1 instead of a count.
TEST_F(RelationsTest, RecreationBeyondTheMaximum) {
    const int hw = model->Add(5, "HW", 0, 2);
    const int p1 = model->Add(10, "P1");
    const int pumpKw = TestModel::Kw("HW-PUMP", 5, 2);
    model->SetSymbolValue(hw, pumpKw, 0, model->SymbolOfRef(p1));
    int nc = 0, na = 0;
    EXPECT_EQ(VetraLoadChildAndOrAssignmentRecreationInfo(5, hw, 1, 1, &nc, &na), 1);
    model->Add(10, "P2");  // PUMP allows two
    EXPECT_EQ(VetraLoadChildAndOrAssignmentRecreationInfo(5, hw, 1, 1, &nc, &na), -1);
}

// The result is 0 when creation can go ahead. A positive number is the command of which a
// component is needed first, and a negative one names a command whose components exist but all
// have parents.
TEST_F(RelationsTest, OkToCreate) {
    const int schedKw = TestModel::Kw("SCHEDULE", 2);
    model->SetRequiredDefault(2, schedKw, 0, 0);
    EXPECT_EQ(Extora_OKToCreateComponent(2, 0), 6);  // no schedule and no library category
    // Library categories can stand in for a missing schedule: two for command 6 are enough, though
    // the model has none.
    extora::SetLibraryCategoryCounter([](int command) { return command == 6 ? 2 : 0; });
    EXPECT_EQ(Extora_OKToCreateComponent(2, 0), 0);
    // Cleared so that the next 0 is owed to the schedule component and not to the library.
    extora::SetLibraryCategoryCounter(nullptr);
    model->Add(6, "Sch");
    EXPECT_EQ(Extora_OKToCreateComponent(2, 0), 0);
    // A required type-10 keyword: components of SPACE that all have parents.
    const int zones = TestModel::Kw("ZONES", 1);
    model->SetRequiredDefault(1, zones, 0, 0);
    EXPECT_EQ(Extora_OKToCreateComponent(1, 0), 2);
    const int f = model->Add(1, "F");
    const int s = model->Add(2, "S", f);
    EXPECT_EQ(Extora_OKToCreateComponent(1, 0), -2);
    model->Add(2, "Free");
    EXPECT_EQ(Extora_OKToCreateComponent(1, 0), 0);
    // An unknown command gives 0 too, so this result does not show that the command exists.
    EXPECT_EQ(Extora_OKToCreateComponent(99, 0), 0);
    (void)s;
}

TEST_F(RelationsTest, MatchingByData) {
    const int area = TestModel::Kw("AREA", 2), zt = TestModel::Kw("ZONE-TYPE", 2);
    const int s1 = model->Add(2, "S1"), s2 = model->Add(2, "S2");
    model->SetFloat(s1, area, 0, 100);
    model->SetFloat(s2, area, 0, 200);
    const int plenum = model->SymbolIndex(101, 3);
    model->SetSymbolValue(s2, zt, 0, plenum);
    // The arrays run in parallel, one place per condition. Kind 1 compares with the float at that
    // place, kind 0 with the symbol in ints.
    int kws[2] = {area, zt}, els[2] = {0, 0}, kinds[2] = {1, 0}, ints[2] = {0, plenum};
    float floats[2] = {200, 0};
    EXPECT_EQ(Extora_GetSymbolIndexOfComponentByData(2, 2, kws, els, kinds, ints, floats), model->SymbolOfRef(s2));
    floats[0] = 100;
    // All conditions must hold for one component: S1 has the area of 100 but not the zone type,
    // and S2 has the zone type but an area of 200.
    EXPECT_EQ(Extora_GetSymbolIndexOfComponentByData(2, 2, kws, els, kinds, ints, floats), 0);
    kinds[1] = 1;  // wrong kind for a symbolic keyword: the condition is ignored
    EXPECT_EQ(Extora_GetSymbolIndexOfComponentByData(2, 2, kws, els, kinds, ints, floats), model->SymbolOfRef(s1));
    EXPECT_EQ(Extora_GetSymbolIndexOfComponentByData(4, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // With no conditions the first component matches, and the null arrays are not needed.
    EXPECT_EQ(Extora_GetSymbolIndexOfComponentByData(2, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              model->SymbolOfRef(s1));
}

TEST_F(RelationsTest, DefaultFillOfModifiedComponents) {
    const int f = model->Add(1, "F"), s = model->Add(2, "S", f);
    model->AddModRecord(2, 1, s);
    model->AddModRecord(2, 2, s);
    model->AddModRecord(1, 1, f);
    model->AddModRecord(2, 1, s + 9);  // no such component
    // Four records name two existing components. The repeated space is filled once, the unknown
    // reference is skipped, and the fills follow the order of the records, not of the command
    // numbers.
    EXPECT_EQ(Extora_DefaultFillModifiedComponents(1, 1), 2);
    EXPECT_EQ(model->filled, (std::vector<std::vector<int>>{{2, s, 1}, {1, f, 1}}));
    EXPECT_EQ(model->storeCompare, (std::vector<std::vector<int>>{{2, s, 1}, {2, s, 0}, {1, f, 1}, {1, f, 0}}));
    model->filled.clear();
    // Phase 2 fills only commands on this list, so the space drops out although its records are
    // still there. The last number of a fill entry is the phase.
    model->phase2Commands = {1};
    EXPECT_EQ(Extora_DefaultFillModifiedComponents(2, 0), 1);
    EXPECT_EQ(model->filled, (std::vector<std::vector<int>>{{1, f, 2}}));
}

// Deleting a component closes the gap in its command's references. Stored references to the
// deleted one become 0, higher ones go down by one, and lower ones stay, in like-links, parents
// and symbol values alike.
TEST_F(RelationsTest, DeleteRenumbersEveryReference) {
    const int f1 = model->Add(1, "F1"), f2 = model->Add(1, "F2");
    const int s1 = model->Add(2, "S1", f1), s2 = model->Add(2, "Office with a very long name", f1);
    const int s3 = model->Add(2, "S3", f2), s4 = model->Add(2, "S4", f2);
    const int w1 = model->Add(3, "W1", s1), w2 = model->Add(3, "W2", s2), w4 = model->Add(3, "W4", s4);
    model->SetLike(s3, s1);
    model->SetLike(s4, s3);
    model->SetLike(s1, s2);
    // Symbol indexes are taken before the delete because they stay valid, while s3 and s4 will
    // then mean other components or none.
    const int sym2 = model->SymbolOfRef(s2), sym3 = model->SymbolOfRef(s3), sym4 = model->SymbolOfRef(s4);
    const int sym1 = model->SymbolOfRef(s1);
    EXPECT_EQ(Extora_DeleteComponent(2, s2), 0);
    // Commands count from 1 and the table from 0, so entry 1 is command 2.
    const extora::CommandRecord& space = model->Tables()->commands[1];
    EXPECT_EQ(space.numComponents, 3);
    // References after S2 moved down: S3 now sits at s2, S4 at s3.
    EXPECT_EQ(model->Ref(s2).symbol, sym3);
    EXPECT_EQ(model->Ref(s3).symbol, sym4);
    EXPECT_EQ(model->Ref(s1).like, 0);        // was the deleted one
    EXPECT_EQ(model->Ref(s2).like, s1);       // lower: kept
    EXPECT_EQ(model->Ref(s3).like, s2);       // higher: down by one
    EXPECT_EQ(model->Ref(s2).parent, f2);     // floors are untouched
    EXPECT_EQ(model->Ref(w1).parent, s1);
    EXPECT_EQ(model->Ref(w2).parent, 0);      // parent deleted
    EXPECT_EQ(model->Ref(w4).parent, s3);     // S4 is now s3
    // A symbol's value points back to its component, so it has to follow the move or lookups by
    // name would find the wrong one.
    EXPECT_EQ(model->Sym(sym3).value, s2);
    EXPECT_EQ(model->Sym(sym4).value, s3);
    EXPECT_EQ(model->Sym(sym1).value, s1);
    const extora::SymbolRecord& del = model->Sym(sym2);
    // The name field holds exactly 32 characters with no room for a terminator here: the 6 of the
    // prefix leave 26 for the old name. The length is therefore passed explicitly.
    EXPECT_EQ(std::string(del.name, 32), " Del: Office with a very long na");
    EXPECT_EQ(del.symbolType, 1000000);
    EXPECT_EQ(del.value, 0);
    EXPECT_EQ(del.word36, -1);
    EXPECT_EQ(del.word40, -1);
    EXPECT_EQ(Extora_GetComponentName(2, s3), std::string("S4"));
    EXPECT_EQ(model->removedDepSymbols, (Refs{sym2}));
    EXPECT_EQ(model->activeResets, (std::vector<std::pair<int, int>>{{2, s2}}));
    EXPECT_EQ(model->mods, (std::vector<std::vector<int>>{{0, 0, 2, 0, 5, 0, 1}}));
    EXPECT_EQ(model->evalCalls, (std::vector<std::vector<int>>{{0, 0, 0, 1}}));
    // Three spaces remain, so the last old reference is now past the end of the command's range.
    EXPECT_EQ(Extora_DeleteComponent(2, s4), -1);  // no longer a space
    EXPECT_EQ(Extora_DeleteComponent(99, 1), -1);
    EXPECT_EQ(Extora_DeleteComponent(0, 1), -1);
}

TEST_F(RelationsTest, DeleteFirstLeavesOtherCommandsAlone) {
    const int f1 = model->Add(1, "F1"), f2 = model->Add(1, "F2");
    const int s1 = model->Add(2, "S1", f2);
    const int r1 = model->Add(7, "R1"), r2 = model->Add(7, "R2");
    const int b = model->Add(8, "B", r2);
    // This reference sits in the block data, apart from the parent and like fields, and must be
    // renumbered with them.
    model->SetBlockWord(b, 0, r2);
    EXPECT_EQ(Extora_DeleteComponent(7, r1), 0);
    EXPECT_EQ(model->Ref(b).parent, r1);      // R2 moved down
    EXPECT_EQ(model->BlockWord(b, 0), r1);    // so did the block charge's rate word
    EXPECT_EQ(model->Ref(s1).parent, f2);
    // FLOOR names SPACE both as parent class and through its type-10 keyword:
    // a space's parent goes down once only.
    EXPECT_EQ(Extora_DeleteComponent(1, f1), 0);
    // f2 is f1 + 1, so one step down gives f1; a second step would give f1 - 1, which is no floor.
    EXPECT_EQ(model->Ref(s1).parent, f1);
}
