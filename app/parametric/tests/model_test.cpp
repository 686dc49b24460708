// The run model: creation defaults, the component-name and keyword-list
// operations, completeness, value texts and the document's run list.
#include "office_fixture.h"

#include "extora/extora.h"

#include <functional>

namespace {

using namespace parametric;
using ptest::OfficeTest;

// The edge cases of the model, one row each: what is done and what must hold.
struct ModelCase {
    const char* what;
    // The checks are joined by &&, so they run left to right and stop at the first that fails;
    // calls that change the object rely on that order.
    std::function<bool()> holds;
};

// Runs a table of independent rows: each lambda builds its own objects, so no row depends on what
// another left behind, and a new edge case needs just a text and a lambda.
TEST_F(OfficeTest, ModelEdgeCases) {
    const ModelCase cases[] = {
        {"a new run is simulated and has no base",
         [] {
             CParametricRunSet doc;
             CParametricRun run(&doc, "Run #1", "1", 1);
             CParametricRun plain(&doc);
             return run.SimulateFlag == 1 && run.BaseRun == nullptr && plain.SimulateFlag == 1 &&
                    plain.BaseRun == nullptr && plain.Name.empty() && run.Name == "Run #1" && run.ShortLabel == "1";
         }},
        {"SetSimulateFlag returns the previous flag",
         [] {
             CParametricRun run;
             // Each call returns the flag it replaces: the first turns 1 into 0 and gives 1, the
             // second turns 0 into 1 and gives 0.
             return run.SetSimulateFlag(0) == 1 && run.SetSimulateFlag(1) == 0;
         }},
        {"RemoveComponentName out of range clears AllComponents and keeps the count",
         [] {
             CParametricComponent c;
             c.ComponentNames = {"South", "East"};
             // Read before the first removal, since even a refused index clears the flag; this
             // also pins the default of 1.
             const bool before = c.AllComponents == 1;
             // With two names the valid indexes are 0 and 1, so 5 and -1 remove nothing and the
             // returned count stays 2.
             return before && c.RemoveComponentName(5) == 2 && c.AllComponents == 0 &&
                    c.RemoveComponentName(-1) == 2;
         }},
        {"RemoveComponentName in range removes the name",
         [] {
             CParametricComponent c;
             c.ComponentNames = {"South", "East"};
             // Removing index 0 leaves one name, and East moves down to index 0.
             return c.RemoveComponentName(0) == 1 && c.ComponentNames[0] == "East" && c.AllComponents == 0;
         }},
        {"DetachKeyword keeps the object",
         [] {
             CParametricComponent c;
             auto k = std::make_unique<CParametricKeyword>(&c);
             // Taken before the move empties k, so that the detached object can be compared by
             // address with the one added.
             CParametricKeyword* raw = k.get();
             raw->Name = "AREA";
             c.AddKeyword(std::move(k));
             std::unique_ptr<CParametricKeyword> taken;
             const int left = c.DetachKeyword(0, &taken);
             // The second call meets an empty list: index 3 is refused, the count 0 comes back,
             // and the out-pointer may be left off.
             return left == 0 && taken.get() == raw && taken->Name == "AREA" && c.DetachKeyword(3) == 0;
         }},
        {"-999.0 is incomplete, any other number complete",
         [] {
             CParametricComponent c;
             c.Command = 1;
             CParametricKeyword k(&c);
             k.Name = "AREA";
             // Name, command and identifier are filled in so that the number alone decides between
             // complete and incomplete.
             k.ValueDBID = 5;
             k.ValueKind = kValueNumber;
             k.NumericValue = -999.0f;
             const bool unset = k.IsIncomplete();
             k.NumericValue = -998.0f;
             return unset && !k.IsIncomplete();
         }},
        {"a keyword change of no kind, or without DBID off the parameter command, is incomplete",
         [] {
             CParametricComponent c;
             c.Command = 1;
             CParametricKeyword k(&c);
             k.Name = "AREA";
             k.ValueKind = kValueText;
             k.TextValue = "x";
             // ValueDBID is still at its default here, which counts as missing for command 1 but
             // is accepted once the owner's command is the parameter command.
             const bool noDbid = k.IsIncomplete();
             c.Command = kParameterCommand;
             const bool parameterOk = !k.IsIncomplete();
             k.ValueKind = kValueNone;
             return noDbid && parameterOk && k.IsIncomplete();
         }},
        {"2.5 gives 2.5000",
         [] {
             CParametricKeyword k;
             k.ValueKind = kValueNumber;
             // 2.5 is exact in binary, so the text with four decimals involves no rounding, and
             // the rows below can compare floats with ==.
             k.NumericValue = 2.5f;
             return k.GetValueText() == "2.5000";
         }},
        {"the parameter command's number also goes to SymbolName as %f",
         [] {
             CParametricComponent c;
             c.Command = kParameterCommand;
             CParametricKeyword k(&c);
             k.ValueKind = kValueNumber;
             // The text is parsed according to ValueKind, so the kind must be set first; the
             // owner's command decides whether SymbolName is written too.
             k.SetValueText("2.5");
             return k.NumericValue == 2.5f && k.SymbolName == "2.500000";
         }},
        {"SetValueText of another command leaves SymbolName alone",
         [] {
             CParametricComponent c;
             c.Command = 1;
             CParametricKeyword k(&c);
             k.ValueKind = kValueNumber;
             k.SetValueText("2.5");
             CParametricKeyword t(&c);
             t.ValueKind = kValueText;
             t.SetValueText("abc");
             // The number leaves SymbolName empty because the command is not the parameter
             // command; the text kind stores its string unchanged in TextValue.
             return k.SymbolName.empty() && t.TextValue == "abc" && t.GetValueText() == "abc";
         }},
        {"DeleteParametricRuns without runs re-initialises the parametric results",
         [] {
             CParametricRunSet doc;
             const int before = doc.m_parametricResultsInits;
             doc.DeleteParametricRuns();
             // The counter rises by one although there was no run to delete, so the results are
             // reset even for an empty list.
             return doc.m_parametricResultsInits == before + 1 && doc.NumRuns() == 0;
         }},
        {"a rule-list change is complete once its rule list is named",
         [] {
             CParametricComponent c;
             c.m_kind = 0;
             // For kind 0 the rule list's name is what counts; no command or keyword change is
             // needed.
             const bool empty = c.IsIncomplete();
             c.RuleListName = "Checks";
             return empty && !c.IsIncomplete();
         }},
        {"a change of no kind is incomplete",
         [] {
             CParametricComponent c;
             c.CommandTypeName = "Space";
             // The kind is left at its default, and a command type name alone does not make up for
             // it.
             return c.IsIncomplete();
         }},
        {"AppliesTo and FindComponentName ignore case",
         [] {
             CParametricComponent c;
             // The flag starts at 1, so it is cleared here to let the list of names decide the
             // answer.
             c.AllComponents = 0;
             c.ComponentNames = {"South"};
             return c.AppliesTo("SOUTH") && !c.AppliesTo("East") && c.FindComponentName("south") == 0 &&
                    c.FindComponentName("x") == -1;
         }},
        {"ClearComponentNames clears the flag",
         [] {
             CParametricComponent c;
             c.ComponentNames = {"South"};
             c.ClearComponentNames();
             // With the flag off and the list empty, the change applies to no component, not even
             // the one named before.
             return c.ComponentNames.empty() && c.AllComponents == 0 && !c.AppliesTo("South");
         }},
        {"DeleteKeywords empties names, choices and changes",
         [] {
             CParametricComponent c;
             c.ComponentNames = {"South"};
             c.m_keywordChoices = {"A"};
             c.AddKeyword(std::make_unique<CParametricKeyword>());
             c.DeleteKeywords();
             return c.ComponentNames.empty() && c.m_keywordChoices.empty() && c.NumKeywords() == 0;
         }},
        {"the document's run look-up ignores case and counts keyword changes",
         [] {
             CParametricRunSet doc;
             doc.AddRun(std::make_unique<CParametricRun>(&doc, "Run #1", "1", 1));
             doc.AddRun(std::make_unique<CParametricRun>(&doc, "Run #2", "2", 1));
             auto c = std::make_unique<CParametricComponent>();
             c->AddKeyword(std::make_unique<CParametricKeyword>());
             c->AddKeyword(std::make_unique<CParametricKeyword>());
             doc.Run(1)->AddComponent(std::move(c));
             // Both keyword changes sit in one component of the second run, so the total of 2
             // shows that changes are counted, not components or runs.
             return doc.FindParametricRun("run #2") == 1 && doc.FindParametricRun("x") == -1 &&
                    doc.CountParametricKeywords() == 2;
         }},
    };
    for (const ModelCase& c : cases) EXPECT_TRUE(c.holds()) << c.what;
}

// Resolve re-derives the identifier and the kind from the keyword's name in
// the change's keyword set: a keyword of one component type of a typed
// command is unknown in another.
TEST_F(OfficeTest, ResolveFollowsTheKeywordSet) {
    const int storage = Cmd("THERMAL-STORAGE");
    ASSERT_GT(storage, 0);
    // Without separate tables per type, KeywordSet would make no difference and the refusal below
    // would prove nothing.
    ASSERT_TRUE(VetraExpHasMultipleKeywordTables(storage));
    CParametricComponent c;
    c.m_kind = 1;
    c.Command = storage;
    c.HasMultipleKeywordTables = 1;
    // Chilled water is type 1, ice type 3 (the dictionary's TYPE values).
    c.KeywordSet = 3;
    auto k = std::make_unique<CParametricKeyword>(&c);
    k->Name = "ICE-FRACTION";
    k->ArrayIndex = 1;
    // The change owns the keyword after the move; this pointer stays valid because the object
    // itself does not move.
    CParametricKeyword* key = k.get();
    c.AddKeyword(std::move(k));
    ASSERT_TRUE(c.ResolveKeywords());
    const int keyword = KLOOMGetVetraKeywordIndex("ICE-FRACTION", storage, 3);
    // Rules out a failed look-up, so that the identifier compared next is built from a real
    // keyword index.
    ASSERT_NE(keyword, KLOOM_NOT_FOUND);
    // ArrayIndex counts from 1 and the identifier's array part from 0, so index 1 becomes 0.
    EXPECT_EQ(key->ValueDBID, Extora_ComKeyArrToDBID(storage, keyword, 0));
    EXPECT_EQ(key->ValueKind, kValueNumber);
    // Under the chilled-water type ICE-FRACTION is no keyword.
    c.KeywordSet = 1;
    // Only the set has changed, from 3 to 1; the name that resolved a moment ago is now unknown,
    // and the whole call reports failure.
    EXPECT_FALSE(c.ResolveKeywords());
    // TYPE is a symbol in every set: the kind and the symbol value follow.
    key->Name = "TYPE";
    // Lower case on purpose: the symbol is still found, so its look-up ignores case.
    key->SymbolName = "ice";
    ASSERT_TRUE(key->Resolve());
    EXPECT_EQ(key->ValueKind, kValueSymbol);
    EXPECT_GT(key->SymbolValue, 0);
    // SymbolValue holds the symbol's index, not its value; converting it gives 3, the ice type.
    EXPECT_EQ(VetraExpSymbolIndexToValue(key->SymbolValue), 3);
    // The expected index is looked up in set 1, the set chosen above, although the symbol names
    // type 3: resolving TYPE follows KeywordSet.
    EXPECT_EQ(key->ValueDBID, Extora_ComKeyArrToDBID(storage, KLOOMGetVetraKeywordIndex("TYPE", storage, 1), 0));
    // The parameter command and an unknown name are refused.
    key->Name = "NOT-A-KEYWORD";
    EXPECT_FALSE(key->Resolve());
    // A name that resolved before is put back, so that the parameter command alone causes the
    // refusal.
    key->Name = "TYPE";
    c.Command = kParameterCommand;
    EXPECT_FALSE(key->Resolve());
}

}  // namespace
