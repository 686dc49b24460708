// Components: create, names, parents, copy, rename, delete with renumbering,
// the active component and the modification list after each change.
#include <cstring>
#include <vector>

#include "fixture.h"

using namespace ctest;
using cindrel::Model;

namespace {

// The 7-word modification records: [count, lead, records from word 2].
struct Mod { int command, keyword, element, reference; };
std::vector<Mod> Mods(const Model& m) {
    std::vector<Mod> out;
    const std::int32_t* w = m.Mods();
    for (int i = 0; i < w[0]; ++i) out.push_back({w[2 + 7 * i], w[3 + 7 * i], w[4 + 7 * i], w[5 + 7 * i]});
    return out;
}

class Components : public ModelTest {};

}  // namespace

TEST_F(Components, ReferencesFollowEachOtherFromTheCommandsFirst) {
    // FLOOR holds references 1001-1010 (max 10), SPACE 1011-1060 (max 50).
    EXPECT_EQ(model->tables().command(kFloor).firstReference, 1001);
    EXPECT_EQ(model->tables().command(kSpace).firstReference, 1011);
    EXPECT_EQ(model->tables().command(kPolygon).firstReference, 1061);
    int f1 = model->CreateComponent(kFloor, "F1");
    int f2 = model->CreateComponent(kFloor, "F2");
    EXPECT_EQ(f1, 1001);
    EXPECT_EQ(f2, 1002);
    EXPECT_EQ(model->CommandOfReference(f2), kFloor);
    EXPECT_EQ(model->CommandOfReference(1003), 0);  // not in use
    EXPECT_EQ(model->Name(f2), "F2");
    EXPECT_EQ(model->NameToReference("F1"), f1);
    // The first component of a command becomes its active one.
    EXPECT_EQ(model->Active(kFloor), f1);
}

TEST_F(Components, CreationFailuresAreErrorRecords) {
    int calls = 0, lastStatus = 0;
    static int* pCalls;
    static int* pStatus;
    pCalls = &calls;
    pStatus = &lastStatus;
    model->SetErrorCallback(
        [](int s) {
            ++*pCalls;
            *pStatus = s;
            return 0;
        },
        2);
    ASSERT_GT(model->CreateComponent(kFloor, "F1"), 0);
    struct Case { int command; const char* name; int code; };
    const Case cases[] = {
        {kFloor, "F1", 104},                                  // name taken
        {kFloor, "", 103},                                    // named command without name
        {kFloor, "A name that is far longer than thirty-two characters", 103},
        {99, "X", 101},                                       // no such command
    };
    for (const Case& c : cases) {
        int before = model->NumErrors();
        EXPECT_EQ(model->CreateComponent(c.command, c.name), 0) << c.name;
        ASSERT_EQ(model->NumErrors(), before + 1) << c.name;
        EXPECT_EQ(model->ErrorStruct(before)->code, c.code) << c.name;
        EXPECT_EQ(model->ErrorStruct(before)->status, 1);
    }
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(lastStatus, 1);
    // A maximum status of 0 keeps errors of status 1 from the callback.
    model->SetErrorCallback([](int) { ++*pCalls; return 0; }, 0);
    model->CreateComponent(kFloor, "F1");
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(model->NumErrors(), 5);
}

TEST_F(Components, CapacityIsTheMaximumOccurrences) {
    for (int i = 0; i < 10; ++i) ASSERT_GT(model->CreateComponent(kFloor, "F" + std::to_string(i)), 0);
    EXPECT_EQ(model->CreateComponent(kFloor, "F10"), 0);
    EXPECT_EQ(model->ErrorStruct(model->NumErrors() - 1)->code, 102);
    EXPECT_EQ(VetraExpCanCreateAnother(kFloor), -10);
    EXPECT_EQ(VetraExpCanCreateAnother(kSpace), kSpace);
    EXPECT_EQ(VetraExpCanCreateAnother(kRoom), kSpace);  // an alternate form creates its main command
}

TEST_F(Components, ParentsAreRequiredAndDefaultToTheActiveParent) {
    EXPECT_EQ(model->CreateComponent(kSpace, "S0"), 0);  // no floor yet
    EXPECT_EQ(model->ErrorStruct(model->NumErrors() - 1)->code, 106);
    int f1 = model->CreateComponent(kFloor, "F1");
    int f2 = model->CreateComponent(kFloor, "F2");
    int s1 = model->CreateComponent(kSpace, "S1");
    EXPECT_EQ(model->Parent(s1), f1);
    model->SetActive(f2);
    int s2 = model->CreateComponent(kSpace, "S2");
    int s3 = model->CreateComponent(kSpace, "S3", f1);
    EXPECT_EQ(model->Parent(s2), f2);
    EXPECT_EQ(model->Parent(s3), f1);
    // A polygon cannot be a parent of a space.
    int p = model->CreateComponent(kPolygon, "P1");
    EXPECT_EQ(model->CreateComponent(kSpace, "S4", p), 0);
    // Child walks in reference order.
    EXPECT_EQ(model->Children(f1), (std::vector<int>{s1, s3}));
    EXPECT_EQ(model->Children(f2), (std::vector<int>{s2}));
    EXPECT_TRUE(model->Children(s1).empty());
    EXPECT_EQ(VetraExpGetParentReference(s2), f2);
    // An alternate command's component belongs to its main command.
    int r = model->CreateComponent(kRoom, "R1");
    EXPECT_EQ(model->CommandOfReference(r), kSpace);
}

TEST_F(Components, RenameKeepsNamesUniqueAndRecordsTheChange) {
    int f1 = model->CreateComponent(kFloor, "F1");
    model->CreateComponent(kFloor, "F2");
    model->ResetMods();
    EXPECT_FALSE(model->RenameComponent(f1, "F2"));
    EXPECT_EQ(model->NumMods(), 0);
    EXPECT_TRUE(model->RenameComponent(f1, "Ground floor"));
    EXPECT_EQ(model->Name(f1), "Ground floor");
    EXPECT_EQ(model->NameToReference("F1"), 0);
    EXPECT_EQ(model->NameToReference("Ground floor"), f1);
    auto mods = Mods(*model);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(mods[0].command, kFloor);
    EXPECT_EQ(mods[0].keyword, 0);
    EXPECT_EQ(mods[0].reference, f1);
    // Through the store operation's name keyword as well.
    EXPECT_EQ(CindrelSetData(kFloor, 0, "Roof", f1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 1, 1), 1);
    char name[40];
    EXPECT_EQ(CindrelRetrieveData(kFloor, 0, name, f1, 0, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_STREQ(name, "Roof");
}

TEST_F(Components, CopyTakesTheSourcesValuesAndLists) {
    int f = model->CreateComponent(kFloor, "F1");
    int a = model->CreateComponent(kSpace, "A", f);
    int b = model->CreateComponent(kSpace, "B", f);
    model->SetNumber(a, K(kSpace, "AREA"), 0, 250.0f);
    model->SetText(a, K(kSpace, "DESCRIPTION"), 0, "Office");
    model->SetNumber(a, K(kSpace, "LIGHTS"), 0, 1.5f);
    model->SetNumber(a, K(kSpace, "LIGHTS"), 1, 2.5f);
    model->ResetMods();
    EXPECT_EQ(model->CopyComponent(b, a), 0);
    EXPECT_FLOAT_EQ(model->Get(b, K(kSpace, "AREA"), 0).number, 250.0f);
    EXPECT_EQ(model->Get(b, K(kSpace, "AREA"), 0).status, cindrel::kStatusUser);
    EXPECT_EQ(model->Get(b, K(kSpace, "DESCRIPTION"), 0).text, "Office");
    EXPECT_EQ(model->ListCount(b, K(kSpace, "LIGHTS")), 2);
    // The copy owns its list: changing it leaves the source alone.
    model->SetNumber(b, K(kSpace, "LIGHTS"), 1, 9.0f);
    EXPECT_FLOAT_EQ(model->Get(a, K(kSpace, "LIGHTS"), 1).number, 2.5f);
    EXPECT_EQ(model->Name(b), "B");
    // Modifications name the copied keywords of the destination.
    auto mods = Mods(*model);
    ASSERT_GE(mods.size(), 3u);
    EXPECT_EQ(mods[0].reference, b);
    EXPECT_EQ(mods[0].keyword, K(kSpace, "AREA"));
    // Other commands and the component itself are refused.
    EXPECT_NE(model->CopyComponent(b, f), 0);
    EXPECT_NE(model->CopyComponent(b, b), 0);
}

TEST_F(Components, DeleteRenumbersReferencesParentsLikesAndSymbols) {
    int f1 = model->CreateComponent(kFloor, "F1");
    int f2 = model->CreateComponent(kFloor, "F2");
    int f3 = model->CreateComponent(kFloor, "F3");
    int s1 = model->CreateComponent(kSpace, "S1", f1);
    int s2 = model->CreateComponent(kSpace, "S2", f2);
    int s3 = model->CreateComponent(kSpace, "S3", f3);
    int p1 = model->CreateComponent(kPolygon, "P1");
    ASSERT_TRUE(model->SetLike(f3, f1));
    ASSERT_TRUE(model->SetLike(f1, f2));
    const int symF2 = model->SymbolOfReference(f2);
    const int symF3 = model->SymbolOfReference(f3);
    model->SetActive(f3);
    model->ResetMods();

    ASSERT_TRUE(model->DeleteComponent(f2));
    // F3 moved down into F2's reference; the other commands did not move.
    EXPECT_EQ(model->tables().command(kFloor).numComponents, 2);
    EXPECT_EQ(model->Name(f2), "F3");
    EXPECT_EQ(model->CommandOfReference(f3), 0);
    EXPECT_EQ(model->Name(s1), "S1");
    EXPECT_EQ(model->Name(p1), "P1");
    // Parents: S2's parent was deleted (0), S3's moved down with F3.
    EXPECT_EQ(model->Parent(s1), f1);
    EXPECT_EQ(model->Parent(s2), 0);
    EXPECT_EQ(model->Parent(s3), f2);
    // Likes: F1 was like the deleted one (0); F3 (now at f2) stays like F1.
    EXPECT_EQ(model->Like(f1), 0);
    EXPECT_EQ(model->Like(f2), f1);
    // Symbols: F3's symbol value follows its reference; F2's symbol is deleted.
    EXPECT_EQ(model->tables().symbol(symF3).value, f2);
    EXPECT_EQ(model->SymbolOfReference(f2), symF3);
    const cindrel::SymbolRecord& del = model->tables().symbol(symF2);
    EXPECT_EQ(std::string(del.name, 8), " Del: F2");
    EXPECT_EQ(del.symbolType, 1000000);
    EXPECT_EQ(del.value, 0);
    EXPECT_EQ(del.command, -1);
    EXPECT_EQ(del.reference, -1);
    EXPECT_EQ(model->NameToReference("F2"), 0);
    // The active component followed F3 down.
    EXPECT_EQ(model->Active(kFloor), f2);
    // Modifications: the orphaned child's parent and the command's deletion record.
    auto mods = Mods(*model);
    ASSERT_FALSE(mods.empty());
    EXPECT_EQ(mods.front().reference, s2);
    EXPECT_EQ(mods.back().command, kFloor);
    EXPECT_EQ(mods.back().reference, 0);
    EXPECT_EQ(model->Mods()[2 + 7 * (mods.size() - 1) + 5], 1);  // flags word: a deletion
    // The name can be used again.
    EXPECT_GT(model->CreateComponent(kFloor, "F2"), 0);
}

TEST_F(Components, DeleteResetsValuesThatNamedTheComponent) {
    int f = model->CreateComponent(kFloor, "F1");
    int p1 = model->CreateComponent(kPolygon, "P1");
    int p2 = model->CreateComponent(kPolygon, "P2");
    int s = model->CreateComponent(kSpace, "S1", f);
    const int kw = K(kSpace, "POLYGON");
    ASSERT_EQ(model->SetSymbol(s, kw, 0, model->SymbolOfReference(p2)), 1);
    ASSERT_EQ(model->SetSymbol(f, K(kFloor, "POLYGON"), 0, model->SymbolOfReference(p1)), 1);
    ASSERT_TRUE(model->DeleteComponent(p1));
    // The floor's value named the deleted polygon: back to undefined.
    EXPECT_EQ(model->Status(f, K(kFloor, "POLYGON"), 0), 0);
    // The space's value named P2, whose symbol index stays and whose value moved.
    cindrel::Value v = model->Get(s, kw, 0);
    EXPECT_EQ(v.status, cindrel::kStatusUser);
    EXPECT_EQ(model->tables().symbol(v.word).value, p1);
    EXPECT_EQ(model->Name(p1), "P2");
}

TEST_F(Components, DeletingTheLastAndOnlyComponents) {
    int f1 = model->CreateComponent(kFloor, "F1");
    int f2 = model->CreateComponent(kFloor, "F2");
    model->SetActive(f2);
    ASSERT_TRUE(model->DeleteComponent(f2));
    EXPECT_EQ(model->Active(kFloor), f1);
    ASSERT_TRUE(model->DeleteComponent(f1));
    EXPECT_EQ(model->Active(kFloor), 0);
    EXPECT_EQ(model->tables().command(kFloor).numComponents, 0);
    EXPECT_FALSE(model->DeleteComponent(f1));
}

TEST_F(Components, ActiveReferenceAfterDeletionRule) {
    // Active above the deleted one steps down; the deleted active one becomes the one before.
    for (int i = 0; i < 4; ++i) model->CreateComponent(kFloor, "F" + std::to_string(i));
    model->SetActive(1003);
    model->DeleteComponent(1001);
    EXPECT_EQ(model->Active(kFloor), 1002);
    model->SetActive(1002);
    model->DeleteComponent(1002);
    EXPECT_EQ(model->Active(kFloor), 1001);
}

TEST_F(Components, UnnamedCommandsHaveReferencesWithoutSymbols) {
    int t = model->CreateComponent(kTitle, "");
    EXPECT_EQ(t, model->tables().command(kTitle).firstReference);
    EXPECT_EQ(model->SymbolOfReference(t), 0);
    EXPECT_EQ(model->CreateComponent(kTitle, ""), 0);  // max 1
}

TEST_F(Components, ParametersLiveInTheParameterTable) {
    EXPECT_EQ(model->CreateParameter("WIDTH", true, "12.5"), 1);
    EXPECT_EQ(model->CreateParameter("CITY", false, "Fresno"), 2);
    EXPECT_EQ(model->CreateParameter("WIDTH", true, "3"), 0);
    EXPECT_EQ(model->CreateParameter("BAD", true, "twelve"), 0);
    EXPECT_EQ(model->CreateParameter("LONG", false, std::string(29, 'x')), 0);
    EXPECT_EQ(model->ParameterIndex("CITY"), 2);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(kParameter), 2);
    float v = 0;
    EXPECT_EQ(CindrelRetrieveData(kParameter, KLOOM_KEY_PARAM_VALUE, &v, 1, 0, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_FLOAT_EQ(v, 12.5f);
    char text[40];
    std::int32_t kind = -1;
    EXPECT_EQ(CindrelRetrieveData(kParameter, KLOOM_KEY_PARAM_VALUE, text, 2, 0, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_STREQ(text, "Fresno");
    CindrelRetrieveData(kParameter, KLOOM_KEY_PARAM_TYPE, &kind, 2, 0, 0, -1, -1, -1, 0, 2);
    EXPECT_EQ(kind, 0);
}

TEST_F(Components, AnExtensionLayerDeletionInTheTablesKeepsNamesConsistent) {
    // The extension layer deletes by editing the tables: later references move
    // down, the count drops, later symbols' values drop, the symbol is marked.
    int f1 = model->CreateComponent(kFloor, "F1");
    int f2 = model->CreateComponent(kFloor, "F2");
    cindrel::Tables t(GetVetraStruct());
    cindrel::CommandRecord& c = t.command(kFloor);
    const int sym1 = t.reference(f1).symbol;
    const int sym2 = t.reference(f2).symbol;
    t.reference(f1) = t.reference(f2);
    --c.numComponents;
    --t.symbol(sym2).value;
    cindrel::SymbolRecord& del = t.symbol(sym1);
    std::memcpy(del.name, " Del: F1                        ", 32);
    del.symbolType = 1000000;
    del.value = 0;
    ResetActiveVetraReferenceFollowingDeletion(kFloor, f1);
    EXPECT_EQ(model->NameToReference("F1"), 0);
    EXPECT_EQ(VetraExpIsDuplicateUName("F1", -1), 0);
    EXPECT_EQ(model->NameToReference("F2"), f1);
    EXPECT_EQ(IsVetraUserSymbol(sym1), 0);
    EXPECT_EQ(model->CreateComponent(kFloor, "F1"), f2);  // the name is free again
    EXPECT_EQ(GetActiveVetraReference(kFloor), f1);
}

TEST_F(Components, TheDataWordsOpenAsTheyAreUsed) {
    // 10,000 BULK components of 16 + 4 x 20 words each need several opening steps.
    cindrel::Tables t(GetVetraStruct());
    const std::int32_t firstLimit = t.listAllocator()[1];
    const int b20 = K(kBulk, "B20");
    for (int i = 0; i < 10000; ++i) {
        int ref = model->CreateComponent(kBulk, "B" + std::to_string(i));
        ASSERT_GT(ref, 0) << i;
        ASSERT_EQ(model->SetNumber(ref, b20, 0, static_cast<float>(i)), 1);
    }
    EXPECT_EQ(model->CreateComponent(kBulk, "one too many"), 0);
    EXPECT_GT(t.listAllocator()[1], firstLimit);
    EXPECT_GT(t.listAllocator()[1], t.listAllocator()[0]);
    const int first = t.command(kBulk).firstReference;
    EXPECT_FLOAT_EQ(model->Get(first + 9999, b20, 0).number, 9999.0f);
    EXPECT_FLOAT_EQ(model->Get(first + 5000, K(kBulk, "B7"), 0).number, 7.0f);  // its default
    EXPECT_EQ(model->NameToReference("B4321"), first + 4321);
}
