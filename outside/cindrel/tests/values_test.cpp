// Keyword values: statuses, defaults, reserved values, arrays, lists, texts,
// typed keyword sets, expressions and the linked components.
#include <cstring>

#include "fixture.h"

using namespace ctest;
using cindrel::Model;
using cindrel::Value;

namespace {

// Values are stored through the model's own methods or the Cindrel and Vetra call functions, then
// read back through Get, Status or the raw table words, so the call layer, the model and the table
// layout are checked against each other. SetUp adds a floor F1 and a space S1 beneath it to what
// ModelTest prepares, and the tests work mostly on these two. References, keyword indexes and
// symbol indexes are looked up at run time through CreateComponent, K and Sym. Tests that count
// modification records call ResetMods first, and tests that install a hook take it off again,
// because the hooks are locals of the test body.
class Values : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The floor has to exist first, because its reference is passed as the parent of S1.
        floor = model->CreateComponent(kFloor, "F1");
        space = model->CreateComponent(kSpace, "S1", floor);
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // unusable space reference.
        ASSERT_GT(space, 0);
    }
    int floor = 0, space = 0;
};

// Copies the four bytes unchanged, with no numeric conversion, so that a reserved float value can
// be passed where a word is expected. memcpy avoids reading a float through an integer pointer.
std::int32_t Bits(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

}  // namespace

// Nothing is stored here, so each Get has to fall back on the dictionary. The four keywords cover
// a numeric default, a symbol default, a required value and no default at all.
TEST_F(Values, NotGivenValuesReadTheDictionaryDefault) {
    // FLOOR-HEIGHT default=10, SHAPE default=BOX, AREA default=required, VOLUME none.
    Value h = model->Get(floor, K(kFloor, "FLOOR-HEIGHT"), 0);
    EXPECT_EQ(h.status, cindrel::kStatusDefault);
    EXPECT_FLOAT_EQ(h.number, 10.0f);
    Value shape = model->Get(floor, K(kFloor, "SHAPE"), 0);
    EXPECT_EQ(shape.status, cindrel::kStatusDefault);
    // A symbol default comes back in word as a symbol index, not in number.
    EXPECT_EQ(shape.word, Sym(101, "BOX"));
    Value area = model->Get(space, K(kSpace, "AREA"), 0);
    EXPECT_EQ(area.status, 0);
    EXPECT_EQ(cindrel::ReservedKindOf(area.word), cindrel::kReservedRequired);
    // The return value tells the kinds apart: 1 is required here, 3 is a value with no default,
    // and other tests meet 2 for not in use and 4 for not yet evaluated.
    EXPECT_EQ(IsVetraReservedValue(&area.word), 1);
    Value vol = model->Get(space, K(kSpace, "VOLUME"), 0);
    EXPECT_EQ(vol.status, 0);
    EXPECT_EQ(IsVetraReservedValue(&vol.word), 3);
    // A required keyword leaves the component flagged with required inputs pending.
    EXPECT_EQ(GetVetraRefErrorFlag(space), 2);
    // The flag belongs to the single component: S1 reads 2 for its missing AREA while its parent
    // F1 stays at 0.
    EXPECT_EQ(GetVetraRefErrorFlag(floor), 0);
}

TEST_F(Values, StoredValuesKeepTheirStatusAndResetGoesBackToTheDefault) {
    const int kw = K(kFloor, "FLOOR-HEIGHT");
    struct Case { int status; };
    // Each status is written over the one before it without a reset between, and has to come back
    // exactly as given.
    for (int status : {3, 5, 9, 11, 13, 15}) {
        ASSERT_EQ(model->SetNumber(floor, kw, 0, 12.0f, status), 1);
        EXPECT_EQ(model->Status(floor, kw, 0), status);
        EXPECT_FLOAT_EQ(model->Get(floor, kw, 0).number, 12.0f);
    }
    EXPECT_EQ(model->SetNumber(floor, kw, 0, 12.0f, 16), 0);  // no such status
    // -99999 as a float or as an integer resets to the default.
    ASSERT_EQ(model->SetNumber(floor, kw, 0, -99999.0f, 0), 1);
    // Status reports the default's status although nothing is stored any more; the raw word
    // checked at the end of this test is 0.
    EXPECT_EQ(model->Status(floor, kw, 0), cindrel::kStatusDefault);
    EXPECT_FLOAT_EQ(model->Get(floor, kw, 0).number, 10.0f);
    std::int32_t minus = -99999;
    // A value is stored again first, so that the integer form of the reset has something to clear.
    model->SetNumber(floor, kw, 0, 3.0f);
    // The value travels by pointer. The bytes of the integer -99999 differ from those of the float
    // -99999.0, so both patterns have to be recognized as a reset.
    ASSERT_EQ(CindrelSetData(kFloor, kw, &minus, floor, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(model->Status(floor, kw, 0), cindrel::kStatusDefault);
    // The raw status word in the table is 0 again.
    EXPECT_EQ(model->tables().data()[model->tables().reference(floor).dataStart + 16 +
                                     model->tables().keyword(kw).dataOffset], 0);
}

TEST_F(Values, ModificationListAfterEachChange) {
    // Drops earlier records, so that the word positions below count from the first change made in
    // this test.
    model->ResetMods();
    EXPECT_EQ(model->NumMods(), 0);
    const int area = K(kSpace, "AREA");
    model->SetNumber(space, area, 0, 100.0f);
    model->SetNumber(space, K(kSpace, "LOCATION"), 2, 7.0f);
    const std::int32_t* w = VetraExpGetVetraMods();
    ASSERT_EQ(w[0], 2);
    EXPECT_EQ(VetraExpGetNumVetraMods(), 2);
    // count, lead word, then 7 words: command, keyword, element, reference, status, flags, 0
    EXPECT_EQ(w[2], kSpace);
    // Record i, counted from 0, starts at word 2 + 7 * i: the first at w[2], the second at w[9].
    EXPECT_EQ(w[3], area);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(w[5], space);
    EXPECT_EQ(w[6], 5);
    EXPECT_EQ(w[9], kSpace);
    EXPECT_EQ(w[10], K(kSpace, "LOCATION"));
    EXPECT_EQ(w[11], 2);
    // The same list read as count + 7-word records from word 1: command 2nd, keyword 3rd, reference 5th.
    EXPECT_EQ(w[1 + 7 + 1], kSpace);
    // Starting from word 1 shifts each field by one place: 1 + 7 + 2 is word 10, the same word as
    // the keyword read above.
    EXPECT_EQ(w[1 + 7 + 2], K(kSpace, "LOCATION"));
    EXPECT_EQ(w[1 + 7 + 4], space);
    // The question is asked by command and keyword alone; no reference is passed.
    EXPECT_TRUE(model->IsModified(kSpace, area));
    EXPECT_FALSE(model->IsModified(kSpace, K(kSpace, "VOLUME")));
    // Both call forms of the add operation.
    VetraExpAddVetraMod(kFloor, 0, 0, floor, 5);
    // This form has 0 in first place, the keyword second and the command third. The form above
    // gives command, keyword, element, reference and status in record order.
    VetraExpAddVetraMod(0, K(kFloor, "SHAPE"), kFloor, 0, 5, 0, 1);
    // The list is fetched again after the additions, so the test does not depend on the earlier
    // pointer still being good.
    w = VetraExpGetVetraMods();
    ASSERT_EQ(w[0], 4);
    EXPECT_EQ(w[2 + 14], kFloor);
    EXPECT_EQ(w[2 + 14 + 3], floor);
    // The fourth record starts at word 2 + 3 * 7 = 23, so its keyword is w[24] and its flags word
    // is w[28].
    EXPECT_EQ(w[2 + 21 + 1], K(kFloor, "SHAPE"));
    EXPECT_EQ(w[2 + 21 + 5], 1);
    VetraExpResetModStruct();
    EXPECT_EQ(VetraExpGetVetraMods()[0], 0);
    // A refused store records nothing.
    model->SetNumber(space, area, 5, 1.0f);
    // AREA holds one value, so element 5 is refused and the count stays at 0.
    EXPECT_EQ(model->NumMods(), 0);
}

TEST_F(Values, ArraysTextsAndWholeArrayAccess) {
    const int loc = K(kSpace, "LOCATION");
    float xyz[3] = {1.0f, 2.0f, 3.0f};
    // Element -1, the seventh argument, moves the whole array in one call, and the 5 after it is
    // the status. The buffer must hold all three values of LOCATION.
    ASSERT_EQ(CindrelSetData(kSpace, loc, xyz, space, 0, 0, -1, 5, 0, 0, 0, 0, 1, 1, 1), 1);
    float back[3] = {};
    // The return value is the status of the data, here the 5 stored above, not a count of values
    // copied.
    EXPECT_EQ(CindrelRetrieveData(kSpace, loc, back, space, -1, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_FLOAT_EQ(back[2], 3.0f);
    EXPECT_EQ(model->SetNumber(space, loc, 3, 1.0f), 0);  // past the array
    // Texts: 32 characters, blank padded four to a word; longer ones are cut.
    const int d = K(kSpace, "DESCRIPTION");
    // The first 32 characters end with the blank after "bay"; the 7 would be the 33rd. That blank
    // cannot be told from padding, so 31 characters come back.
    ASSERT_EQ(model->SetText(space, d, 0, "North office, second floor, bay 7 and more"), 1);
    // 32 characters kept; trailing blanks are padding.
    EXPECT_EQ(model->Get(space, d, 0).text, "North office, second floor, bay");
    // The buffer needs room for 32 characters and the terminator.
    char text[40];
    EXPECT_EQ(CindrelRetrieveData(kSpace, d, text, space, 0, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_STREQ(text, "North office, second floor, bay");
    EXPECT_EQ(model->tables().keyword(d).symbolType, 8);  // text length in words
    // The length is reported in characters: 8 words of 4 characters each.
    EXPECT_EQ(VetraExpGetKeywordValueLength(d), 32);
}

// SetSymbol takes a symbol index and compares the type of that symbol with the one the keyword
// asks for. A mismatch, index 0 or an index outside the table returns 0.
TEST_F(Values, SymbolsMustBeOfTheKeywordsSymbolType) {
    const int dl = K(kSpace, "DAYLIGHTING");
    EXPECT_EQ(model->SetSymbol(space, dl, 0, Sym(100, "YES")), 1);
    // The stored word is the index of YES in the symbol table; its value 1 needs a second lookup.
    EXPECT_EQ(VetraExpSymbolIndexToValue(model->Get(space, dl, 0).word), 1);
    EXPECT_EQ(model->SetSymbol(space, dl, 0, Sym(101, "BOX")), 0);  // a SHAPE symbol
    EXPECT_EQ(model->SetSymbol(space, dl, 0, 0), 0);
    EXPECT_EQ(model->SetSymbol(space, dl, 0, 999999), 0);
    // Component-naming keywords take the component's symbol.
    int p = model->CreateComponent(kPolygon, "P1");
    EXPECT_EQ(model->SetSymbol(space, K(kSpace, "POLYGON"), 0, model->SymbolOfReference(p)), 1);
    // F1 has a valid symbol too, but one that names a FLOOR, so a keyword naming POLYGON
    // components refuses it.
    EXPECT_EQ(model->SetSymbol(space, K(kSpace, "POLYGON"), 0, model->SymbolOfReference(floor)), 0);
    // A reserved value may stand in a symbol's place.
    std::int32_t notInUse = Bits(cindrel::ReservedValue(cindrel::kReservedNotInUse));
    // The bits of the reserved float are passed as if they were an index, so they have to be
    // recognized before the word is looked up as a symbol.
    EXPECT_EQ(model->SetSymbol(space, dl, 0, notInUse), 1);
    EXPECT_EQ(IsVetraReservedValue(&notInUse), 2);
}

TEST_F(Values, ListsGrowOneElementAtATimeUpToTheirCapacity) {
    const int lights = K(kSpace, "LIGHTS");  // values=3
    EXPECT_EQ(model->ListCount(space, lights), 0);
    EXPECT_EQ(VetraOKToAddListElement(kSpace, lights, space, 0), 1);
    // Only the element right after the last one in use can be added. The list is empty, so that is
    // element 0, and element 1 would leave a hole.
    EXPECT_EQ(model->SetNumber(space, lights, 1, 1.0f), 0);  // a gap
    for (int e = 0; e < 3; ++e) ASSERT_EQ(model->SetNumber(space, lights, e, 0.5f * (e + 1)), 1);
    EXPECT_EQ(model->ListCount(space, lights), 3);
    EXPECT_EQ(VetraOKToAddListElement(kSpace, lights, space, 0), 0);
    EXPECT_EQ(model->SetNumber(space, lights, 3, 9.0f), 0);
    // The list is full, so the number in use and the capacity are both 3, and the fourth argument
    // makes no difference here.
    EXPECT_EQ(VetraArrayOrListMaxOrNumDefined(kSpace, lights, space, 0, 0, 0, 0), 3);
    EXPECT_EQ(VetraArrayOrListMaxOrNumDefined(kSpace, lights, space, 1, 0, 0, 0), 3);
    // The list's block through the table: p - 1 count, p capacity, elements from p + 1.
    cindrel::Tables t = model->tables();
    const cindrel::CommandRecord& c = t.command(kSpace);
    // Finds the status word of LIGHTS in S1's data block. The list pointer lies two value
    // distances further on; the value word between them is one distance from the status.
    std::int32_t st = t.reference(space).dataStart + c.statusStart + t.keyword(lights).dataOffset;
    std::int32_t p = t.data()[st + 2 * c.valueDistance];
    EXPECT_EQ(t.data()[p - 1], 3);
    EXPECT_EQ(t.data()[p], 3);
    // Elements start at p + 1, so p + 3 is the third one, stored as 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(t.dataFloat()[p + 3], 1.5f);
    // Reading past the elements in use gives nothing.
    EXPECT_EQ(model->Get(space, lights, 5).status, 0);
}

// SetListCount only cuts elements off the end; growing goes through storing the next element. The
// capacity stays 3 throughout, so a shortened list accepts new elements again.
TEST_F(Values, ListsShortenAndGrowAgain) {
    const int lights = K(kSpace, "LIGHTS");  // values=3
    for (int e = 0; e < 3; ++e) ASSERT_EQ(model->SetNumber(space, lights, e, 1.0f + e), 1);
    // All three places are in use here, so 4 would be longer than the list.
    EXPECT_FALSE(model->SetListCount(space, lights, 4));  // never longer
    EXPECT_FALSE(model->SetListCount(space, lights, -1));
    EXPECT_FALSE(model->SetListCount(space, K(kSpace, "AREA"), 0));  // not a list
    ASSERT_TRUE(model->SetListCount(space, lights, 1));
    EXPECT_EQ(model->ListCount(space, lights), 1);
    EXPECT_FLOAT_EQ(model->Get(space, lights, 0).number, 1.0f);
    EXPECT_EQ(model->Get(space, lights, 0).status, cindrel::kStatusUser);  // the element kept keeps its status
    EXPECT_EQ(model->Get(space, lights, 1).status, 0);  // dropped: undefined
    // With one of three places in use there is room again, whereas the full list in the test above
    // gave 0.
    EXPECT_EQ(VetraOKToAddListElement(kSpace, lights, space, 0), 1);
    // It grows again from its new end, one element at a time.
    EXPECT_EQ(model->SetNumber(space, lights, 2, 7.0f), 0);
    // The count is 1, so element 1 is the next one; element 2 was refused just above as a gap.
    EXPECT_EQ(model->SetNumber(space, lights, 1, 7.0f), 1);
    EXPECT_EQ(model->ListCount(space, lights), 2);
    EXPECT_TRUE(model->SetListCount(space, lights, 0));
    EXPECT_EQ(model->ListCount(space, lights), 0);
    EXPECT_EQ(model->Get(space, lights, 0).status, 0);
}

// LOOP has two keyword sets, and the value of TYPE decides which of them applies to a component.
// The switch must keep the common values, the geometry and the error flag, and bring in the second
// set's defaults.
TEST_F(Values, TypedCommandsSwitchKeywordSetsByTheirTypeValue) {
    int loop = model->CreateComponent(kLoop, "L1");
    const int type = K(kLoop, "TYPE");
    EXPECT_EQ(VetraExpGetTypeCommandKeywordIdx(kLoop), type);
    EXPECT_EQ(VetraExpGetTypeCommandKeywordIdx(kFloor), 0);
    EXPECT_EQ(VetraExpHasMultipleKeywordTables(kLoop), 1);
    EXPECT_EQ(model->ComponentSet(loop), 1);
    const int dt = K(kLoop, "DESIGN-DT");
    // DESIGN-DT belongs to both sets and is stored while set 1 applies, so that the switch has a
    // value to carry over.
    model->SetNumber(loop, dt, 0, 15.0f);
    ASSERT_TRUE(model->SetGeometry(loop, 3, {1, 2, 3}));
    // The flag is noted before the switch, because the test asks only that it does not change.
    const int flag = model->ErrorFlag(loop);
    ASSERT_EQ(model->SetSymbol(loop, type, 0, Sym(102, "HW")), 1);
    EXPECT_EQ(model->ComponentSet(loop), 2);
    EXPECT_EQ(CindrelGetComponentType(loop, -1, 0, -1), 2);
    // The line above passes the reference of L1 first; this form passes the command and zeros. L1
    // is the only loop created here, and both forms give its type.
    EXPECT_EQ(CindrelGetComponentType(kLoop, 0, 0, 0), 2);
    EXPECT_EQ(model->Geometry(loop, 3), (std::vector<float>{1, 2, 3}));  // the component's own words stay
    EXPECT_EQ(model->ErrorFlag(loop), flag);
    // Common keywords keep their values; the set's own ones read set 2's defaults.
    EXPECT_FLOAT_EQ(model->Get(loop, dt, 0).number, 15.0f);
    const int heat = K(kLoop, "HEAT-SETPT", 2);
    EXPECT_FLOAT_EQ(model->Get(loop, heat, 0).number, 180.0f);
    EXPECT_EQ(model->Get(loop, K(kLoop, "COOL-SETPT", 1), 0).status, 0);  // not in this set
    // Keyword shifting by the component's type.
    const int dt2 = K(kLoop, "DESIGN-DT", 2);
    // The same keyword has a separate index in each set. The index from set 1 is moved to its
    // partner in the set the component uses now.
    EXPECT_EQ(VetraExpGetCommandTypeOffsetKeywordIndex(kLoop, dt, loop, 0), dt2);
    EXPECT_EQ(VetraExpGetFirstKeyword(kLoop, loop), K(kLoop, "TYPE", 2));
    EXPECT_EQ(CindrelGetComponentTypeFromKeywordIndex(kLoop, heat, 1), 2);
    EXPECT_FLOAT_EQ(model->Get(loop, dt2, 0).number, 15.0f);  // the same data as set 1's
    // Command defaults by type through the table formula.
    cindrel::Tables t = model->tables();
    // The defaults of each type take four value distances, and the values sit in the last of them:
    // 3 distances past the start for type index 0, and 7 for type index 1.
    const cindrel::CommandRecord& c = t.command(kLoop);
    auto def = [&](int tIndex, int k) {
        return t.dataFloat()[c.defaultStart + (4 * tIndex + 3) * c.valueDistance + t.keyword(k).dataOffset - 2];
    };
    EXPECT_FLOAT_EQ(def(0, K(kLoop, "COOL-SETPT", 1)), 44.0f);
    EXPECT_FLOAT_EQ(def(1, heat), 180.0f);
    EXPECT_FLOAT_EQ(def(1, dt2), 10.0f);
}

// A user default covers the dictionary's default without replacing it, so both stay readable: 12
// through Get, and 10 when user defaults are left out.
TEST_F(Values, UserDefaultsAndEngineDefaults) {
    const int h = K(kFloor, "FLOOR-HEIGHT");
    ASSERT_TRUE(model->SetUserDefault(kFloor, h, 0, 12.0f));
    Value v = model->Get(floor, h, 0);
    EXPECT_EQ(v.status, cindrel::kStatusUserDefault);
    EXPECT_FLOAT_EQ(v.number, 12.0f);
    float out = 0;
    // The first argument chooses the source: 1 takes user defaults into account, 0 passes over
    // them. The return value is the status, 7 for the user default and 1 for the dictionary's.
    EXPECT_EQ(CindrelRetrieveDefault(1, kFloor, h, &out, 0, floor, -1), 7);
    EXPECT_FLOAT_EQ(out, 12.0f);
    EXPECT_EQ(VetraExpRetrieveDefault(0, kFloor, h, &out, 0, floor, -1), 1);
    EXPECT_FLOAT_EQ(out, 10.0f);
}

TEST_F(Values, DefaultExpressionsAreKeptAsTextAndConstantsEvaluate) {
    const int vol = K(kSpace, "VOLUME");
    ASSERT_TRUE(model->SetDefaultExpression(kSpace, vol, 0, "{ 2500 }", false));
    EXPECT_TRUE(model->RequiresPhase2Default(kSpace));
    EXPECT_FALSE(model->RequiresPhase2Default(kFloor));
    Value before = model->Get(space, vol, 0);
    // The status already tells that an expression supplies the default, while the word stays a
    // reserved value until DefaultFill evaluates it.
    EXPECT_EQ(before.status, cindrel::kStatusDefaultExpr);
    EXPECT_EQ(IsVetraReservedValue(&before.word), 4);  // not evaluated yet
    char text[100];
    // Returns the length of the text, 8 characters for "{ 2500 }". The argument 2 picks the
    // default's expression; with 8 there is none to find and the result is 0.
    EXPECT_EQ(CindrelGetExpressionText(kSpace, vol, 0, space, text, 2, -1), 8);
    EXPECT_STREQ(text, "{ 2500 }");
    EXPECT_EQ(CindrelGetExpressionText(kSpace, vol, 0, space, text, 8, -1), 0);
    // Clears the list, so that the later IsModified check can only be met by a record from the
    // fill.
    model->ResetMods();
    EXPECT_EQ(model->DefaultFill(space, 2), 3);  // VOLUME, DAYLIGHTING, NUMBER
    Value after = model->Get(space, vol, 0);
    EXPECT_EQ(after.status, cindrel::kStatusDefaultExpr);
    EXPECT_FLOAT_EQ(after.number, 2500.0f);
    EXPECT_TRUE(model->IsModified(kSpace, vol));
    // A user expression: the text stays (CR removed), a constant evaluates.
    const int area = K(kSpace, "AREA");
    // Status 6 makes the call read the data as expression text. Dropping the carriage return
    // leaves 9 characters, the length returned below.
    ASSERT_EQ(CindrelSetData(kSpace, area, "{ 12.5\r\n }", space, 0, 0, 0, 6, 0, 0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(model->Status(space, area, 0), 6);
    EXPECT_FLOAT_EQ(model->Get(space, area, 0).number, 12.5f);
    EXPECT_EQ(CindrelGetExpressionText(kSpace, area, 0, space, text, -1, -1), 9);
    EXPECT_STREQ(text, "{ 12.5\n }");
    // A non-constant expression waits for the evaluation library.
    model->SetExpression(space, area, 0, "{ #L(\"VOLUME\") / 10 }");
    // The reference to VOLUME makes the text non-constant, so it stays unevaluated although VOLUME
    // itself has the value 2500 by now.
    Value w = model->Get(space, area, 0);
    EXPECT_EQ(cindrel::ReservedKindOf(w.word), cindrel::kReservedUnevaluated);
}

TEST_F(Values, AnInstalledHookEvaluatesExpressionsAndReportsFailures) {
    struct Twice : cindrel::ExpressionHook {
        bool Evaluate(Model&, int, int, int, const std::string& text, std::int32_t& word, std::string& error) override {
            if (text == "bad") {
                error = "Unknown name in the expression.";
                return false;
            }
            // "abc" has 3 characters and gives 6.0, a number no constant evaluation of that text
            // could produce.
            float v = 2.0f * static_cast<float>(text.size());
            std::memcpy(&word, &v, 4);
            return true;
        }
    } hook;
    model->SetExpressionHook(&hook);
    const int area = K(kSpace, "AREA");
    model->SetExpression(space, area, 0, "abc");
    EXPECT_FLOAT_EQ(model->Get(space, area, 0).number, 6.0f);
    // The count before the failure is also the 0-based position of the record the failure adds,
    // and it is used as that index below.
    int errors = model->NumErrors();
    model->SetExpression(space, area, 0, "bad");
    ASSERT_EQ(model->NumErrors(), errors + 1);
    const VetraErrorStruct* e = VetraExpGetErrorStruct();
    EXPECT_EQ(e->command, kSpace);
    EXPECT_EQ(e->keyword, area);
    EXPECT_EQ(e->symbol, model->SymbolOfReference(space));
    // The message is compared over exactly its 31 characters, so nothing is asked of the bytes
    // that follow.
    EXPECT_EQ(std::string(e->message, 31), "Unknown name in the expression.");
    EXPECT_EQ(std::string(e->input, 3), "bad");
    EXPECT_EQ(VetraExpGetVetraErrorStruct()[errors].reference, space);
    // Only the low bit is tested, because a space can also carry the 2 for required inputs in the
    // same flag.
    EXPECT_EQ(GetVetraRefErrorFlag(space) & 1, 1);
    // The hook is a local variable, so the model must let go of it before the test body ends.
    model->SetExpressionHook(nullptr);
}

TEST_F(Values, LinkedComponentsTakeTheValuesTheyDoNotGive) {
    int s2 = model->CreateComponent(kSpace, "S2", floor);
    model->SetNumber(space, K(kSpace, "AREA"), 0, 300.0f);
    model->SetNumber(s2, K(kSpace, "VOLUME"), 0, 9.0f);
    ASSERT_TRUE(model->SetLike(s2, space));
    EXPECT_FALSE(model->SetLike(s2, s2));
    // A component can only be like another of the same command; a space cannot follow a floor.
    EXPECT_FALSE(model->SetLike(s2, floor));
    model->ResetMods();
    // S1 gives AREA, which S2 lacks, and S2 has its own VOLUME, so exactly one value is taken
    // over.
    EXPECT_EQ(VetraExpDefaultFillLinkedComponents(), 1);
    Value a = model->Get(s2, K(kSpace, "AREA"), 0);
    EXPECT_EQ(a.status, cindrel::kStatusLinked);
    EXPECT_FLOAT_EQ(a.number, 300.0f);
    EXPECT_FLOAT_EQ(model->Get(s2, K(kSpace, "VOLUME"), 0).number, 9.0f);  // its own value stays
    EXPECT_EQ(model->NumMods(), 1);
    // The AREA taken over on the first pass is not counted or stored a second time.
    EXPECT_EQ(VetraExpDefaultFillLinkedComponents(), 0);  // nothing new
    // A loop of likes ends.
    ASSERT_TRUE(model->SetLike(space, s2));
    // S1 and S2 now name each other. The only demand is that the call returns instead of following
    // the likes forever.
    VetraExpDefaultFillLinkedComponents();
}

TEST_F(Values, EliminatingLikesMakesLinkedValuesOwn) {
    int s2 = model->CreateComponent(kSpace, "S2", floor);
    model->SetNumber(space, K(kSpace, "AREA"), 0, 300.0f);
    model->SetNumber(s2, K(kSpace, "VOLUME"), 0, 9.0f);
    ASSERT_TRUE(model->SetLike(s2, space));
    // No linked fill has run before this call, so it has to fetch the AREA of S1 itself before it
    // drops the like.
    EXPECT_EQ(model->EliminateLikes(), 1);
    EXPECT_EQ(model->Like(s2), 0);
    Value a = model->Get(s2, K(kSpace, "AREA"), 0);
    // The status is that of a user value, not a linked one, and this is what makes the 300 stay
    // with S2.
    EXPECT_EQ(a.status, cindrel::kStatusUser);
    EXPECT_FLOAT_EQ(a.number, 300.0f);
    EXPECT_EQ(model->Get(s2, K(kSpace, "VOLUME"), 0).status, cindrel::kStatusUser);
    // The value no longer follows the former model.
    model->SetNumber(space, K(kSpace, "AREA"), 0, 500.0f);
    // A fill run after S1 has changed to 500 would pass the new value on if any link were left.
    VetraExpDefaultFillLinkedComponents();
    EXPECT_FLOAT_EQ(model->Get(s2, K(kSpace, "AREA"), 0).number, 300.0f);
    EXPECT_EQ(model->EliminateLikes(), 0);
}

TEST_F(Values, DefaultFillAndStoreOrCompare) {
    const int h = K(kFloor, "FLOOR-HEIGHT");
    // With true, the present defaults are stored for a later comparison; the call with 0 further
    // down compares against them.
    EXPECT_EQ(model->StoreOrCompareDefaults(floor, true), 0);
    model->ResetMods();
    EXPECT_GT(VetraExpDefaultFillObject(kFloor, floor, 1), 0);
    // The fill writes the default's status into the table itself. Before it, the raw word of a
    // value not given is 0 and the default is found only on reading.
    EXPECT_EQ(model->tables().data()[model->tables().reference(floor).dataStart + 16 +
                                     model->tables().keyword(h).dataOffset], cindrel::kStatusDefault);
    // Stored again after the fill, so that the comparison starts from the FLOOR-HEIGHT of 10.
    model->StoreOrCompareDefaults(floor, true);
    model->SetUserDefault(kFloor, h, 0, 14.0f);
    // Brings the new default of 14 into the component before the comparison.
    model->DefaultFill(floor);
    // Removes the records of the steps above, so that IsModified answers for the comparison alone.
    model->ResetMods();
    // Only FLOOR-HEIGHT moved, from 10 to 14, so one difference is found, and it is entered as a
    // modification.
    EXPECT_EQ(VetraExpStoreOrCompareVetraDefaultValues(kFloor, floor, 0), 1);
    EXPECT_TRUE(model->IsModified(kFloor, h));
}

TEST_F(Values, RangeChecksAndRequiredChecks) {
    // Storing does not check the limits. Both values go in as given and are reported only by the
    // range check.
    model->SetNumber(space, K(kSpace, "NUMBER"), 0, 11.0f);
    model->SetNumber(space, K(kSpace, "VOLUME"), 0, -1.0f);
    EXPECT_EQ(VetraRangeCheckComponent(kSpace, space), 2);
    // VOLUME -1 below its minimum 0, then NUMBER 11 above its maximum 10.
    const int n = model->NumErrors();
    // The records are counted from 0, so n - 2 is the first of the two new ones. They come in
    // keyword order, although NUMBER was stored before VOLUME.
    EXPECT_EQ(model->ErrorStruct(n - 2)->code, 301);
    EXPECT_EQ(model->ErrorStruct(n - 2)->keyword, K(kSpace, "VOLUME"));
    EXPECT_EQ(VetraExpGetErrorStruct()->code, 302);
    EXPECT_EQ(std::string(VetraExpGetErrorStruct()->message, 33), "NUMBER lies above its maximum 10.");
    char buffer[100];
    EXPECT_EQ(VetraCheckComponents(buffer, 100), 1);
    EXPECT_STREQ(buffer, "SPACE 'S1': AREA is required");
    // Six bytes hold five characters and the terminator, so the report is cut to "SPACE" and does
    // not run past the buffer.
    char tiny[6];
    VetraCheckComponents(tiny, 6);
    EXPECT_STREQ(tiny, "SPACE");
    model->SetNumber(space, K(kSpace, "AREA"), 0, 10.0f);
    EXPECT_EQ(VetraCheckComponents(buffer, 100), 0);
}

TEST_F(Values, EngineDefaultExpressionsSurviveAUserDefault) {
    const int vol = K(kSpace, "VOLUME");
    ASSERT_TRUE(model->SetDefaultExpression(kSpace, vol, 0, "{ 3 * 4 }", false));
    // The user default is set on the same keyword after the expression, so it would destroy the
    // expression if both shared one place.
    ASSERT_TRUE(model->SetUserDefault(kSpace, vol, 0, 77.0f));
    EXPECT_EQ(model->Get(space, vol, 0).status, cindrel::kStatusUserDefault);
    char text[40];
    EXPECT_EQ(CindrelGetExpressionText(kSpace, vol, 0, space, text, 2, -1), 9);
    EXPECT_STREQ(text, "{ 3 * 4 }");
    float out = 0;
    // With 0 the expression's status comes back as if no user default existed; with 1 the user
    // default of 77 wins.
    EXPECT_EQ(CindrelRetrieveDefault(0, kSpace, vol, &out, 0, space, -1), cindrel::kStatusDefaultExpr);
    EXPECT_EQ(CindrelRetrieveDefault(1, kSpace, vol, &out, 0, space, -1), cindrel::kStatusUserDefault);
    EXPECT_FLOAT_EQ(out, 77.0f);
}

TEST_F(Values, TextsResetWithStatusZeroOrTheResetValue) {
    const int d = K(kSpace, "DESCRIPTION");
    model->SetText(space, d, 0, "Office");
    // The data pointer leads to a float here, not to characters, so the reset value has to be
    // recognized before the bytes are taken as text.
    float reset = -99999.0f;
    ASSERT_EQ(CindrelSetData(kSpace, d, &reset, space, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(model->Status(space, d, 0), 0);
    EXPECT_EQ(model->Get(space, d, 0).text, "");
    // A text is stored again, so that the second form, a text given with status 0, has something
    // to clear.
    model->SetText(space, d, 0, "Office");
    ASSERT_EQ(CindrelSetData(kSpace, d, "", space, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(model->Status(space, d, 0), 0);
}

TEST_F(Values, GeometryRecordsAndTheGeometryHook) {
    EXPECT_EQ(VetraRecalcGeometry(), 0);  // no geometry subsystem installed
    // Nine floats make three points. The record keeps the number of points first and then x, y and
    // z of each.
    ASSERT_TRUE(model->SetGeometry(floor, 0, {0, 0, 0, 10, 0, 0, 10, 5, 0}));
    EXPECT_FALSE(model->SetGeometry(floor, 10, {}));
    // Two floats do not make a whole point, so the record is refused.
    EXPECT_FALSE(model->SetGeometry(floor, 1, {1, 2}));
    cindrel::Tables t = model->tables();
    // The first words of a component's data block hold the positions of its geometry records, with
    // item 0 at dataStart itself.
    std::int32_t at = t.data()[t.reference(floor).dataStart + 0];
    ASSERT_GT(at, 0);
    // The count is in points, not floats: 9 / 3 = 3.
    EXPECT_EQ(t.data()[at], 3);
    EXPECT_FLOAT_EQ(t.dataFloat()[at + 1 + 3 * 2 + 1], 5.0f);  // third point's y
    // A shorter record reuses the block; a longer one gets a new block.
    ASSERT_TRUE(model->SetGeometry(floor, 0, {1, 1, 1}));
    // One point fits where three were, so the position in the table stays the same.
    EXPECT_EQ(t.data()[t.reference(floor).dataStart], at);
    EXPECT_EQ(model->Geometry(floor, 0), (std::vector<float>{1, 1, 1}));
    struct Box : cindrel::GeometryHook {
        int Recalculate(Model& m, int ref) override {
            ++calls;
            // A reference of 0 or less stands for the whole model, and the hook then falls back on
            // the first floor. The result is 1 when the record was stored.
            return m.SetGeometry(ref > 0 ? ref : m.tables().command(kFloor).firstReference, 1, {0, 0, 0}) ? 1 : 0;
        }
        int calls = 0;
    } hook;
    model->SetGeometryHook(&hook);
    EXPECT_EQ(VetraRecalcGeometryObject(kFloor, floor), 1);
    EXPECT_EQ(VetraRecalcGeometry(), 1);
    // One call came for the single object and one for the whole model, both through the same hook.
    EXPECT_EQ(hook.calls, 2);
    EXPECT_EQ(VetraRecalcGeometryObject(kFloor, 4242), 0);
    model->SetGeometryHook(nullptr);
}

TEST_F(Values, GeometryWordRecordsAndTheDefaultHook) {
    // Words laid as given; a shorter record keeps its block, a longer one
    // takes a new one; an empty list clears the item.
    ASSERT_TRUE(model->SetGeometryWords(space, 8, {1, 2, 3, 4}));
    cindrel::Tables t = model->tables();
    const std::int32_t at = t.data()[t.reference(space).dataStart + 8];
    ASSERT_GT(at, 0);
    EXPECT_EQ(model->GeometryWords(space, 8, 4), (std::vector<std::int32_t>{1, 2, 3, 4}));
    ASSERT_TRUE(model->SetGeometryWords(space, 8, {5, 6}));
    EXPECT_EQ(t.data()[t.reference(space).dataStart + 8], at);
    ASSERT_TRUE(model->SetGeometryWords(space, 8, {7, 8, 9, 10, 11}));
    // Five words do not fit the block made for four, so the pointer word must now lead elsewhere.
    EXPECT_NE(t.data()[t.reference(space).dataStart + 8], at);
    EXPECT_EQ(model->GeometryWords(space, 8, 5), (std::vector<std::int32_t>{7, 8, 9, 10, 11}));
    ASSERT_TRUE(model->SetGeometryWords(space, 8, {}));
    EXPECT_TRUE(model->GeometryWords(space, 8, 4).empty());
    EXPECT_FALSE(model->SetGeometryWords(space, 10, {1}));
    EXPECT_FALSE(model->SetGeometryWords(4242, 0, {1}));
    // A model installed without a hook takes the process's default.
    struct Count : cindrel::GeometryHook {
        // The fixed 7 shows in the result of VetraRecalcGeometry that this hook was the one
        // called.
        int Recalculate(Model&, int) override { return 7; }
    } hook;
    cindrel::SetDefaultGeometryHook(&hook);
    auto other = model->Copy();
    ASSERT_TRUE(other);
    // The default only fills in for a model without a hook, so the copy must have none before it
    // is installed.
    EXPECT_EQ(other->geometryHook(), nullptr);
    // InstallModel takes over the copy and hands back the model installed until now. After the
    // move, other can no longer be used, so the copy is reached through CurrentModel.
    auto previous = cindrel::InstallModel(std::move(other));
    EXPECT_EQ(cindrel::CurrentModel()->geometryHook(), &hook);
    EXPECT_EQ(VetraRecalcGeometry(), 7);
    cindrel::SetDefaultGeometryHook(nullptr);
    // Installing put the hook into the model as well, so clearing the process default alone would
    // leave a pointer to this local variable.
    cindrel::CurrentModel()->SetGeometryHook(nullptr);
    // The fixture's own model goes back in place, and the copy is given up.
    cindrel::InstallModel(std::move(previous));
}

TEST_F(Values, SpeedTestAndDebugFileSettings) {
    // SPACE has 9 keywords in its set, so the result is 1000 * 9 = 9000. With 1 as the last
    // argument the result is 100, and an unknown reference gives 0.
    EXPECT_EQ(Cindrel_TestSpeed(kSpace, space, 0), 1000 * 9);
    EXPECT_EQ(Cindrel_TestSpeed(kSpace, space, 1), 100);
    EXPECT_EQ(Cindrel_TestSpeed(kSpace, 4242, 0), 0);
    VetraExpSetErrFileFlags(1, 1, 1, "/tmp/p - ExpDump.txt");
    EXPECT_EQ(model->errFileName, "/tmp/p - ExpDump.txt");
    // A null file name is accepted and drops the name set before.
    VetraExpSetErrFileFlags(0, 0, 0, nullptr);
    EXPECT_EQ(model->errFileName, "");
}
