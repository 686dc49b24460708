// The C exports under the callers' names: references, keywords, symbols,
// reference list, library, predefined symbols, the start-up hook and a
// damaged dictionary.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "fixture.h"

using namespace ctest;

namespace {

// Two floors and one space, with the space placed under F2 and F1 left childless. The tests lean
// on this shape: deleting F1 must renumber F2 and take the space's parent along, and moving the
// space to F1 is a visible change.
class Exports : public ModelTest {
protected:
    void SetUp() override {
        // The base set-up runs before any component is created. The order of creation then fixes
        // the references: F1 becomes 1001 and F2 1002, the numbers that the reference test counts
        // on.
        ModelTest::SetUp();
        f1 = CindrelCreateObject(kFloor, 0, "F1");
        f2 = CindrelCreateObject(kFloor, 0, "F2");
        s1 = CindrelCreateObject(kSpace, f2, "S1");
        // A fatal failure here makes gtest skip the test body, so no test runs with 0 in place of
        // the space's reference.
        ASSERT_GT(s1, 0);
    }
    int f1 = 0, f2 = 0, s1 = 0;
};

}  // namespace

// A reference is the command's first reference plus the 0-based position, so F2 at position 1 is
// 1002. The steps build on each other: the active floor is changed, then reset, and F1 is deleted
// last because that shifts the numbers used before.
TEST_F(Exports, ReferencesAndOccurrences) {
    EXPECT_EQ(VetraDataValid(), 1);
    EXPECT_EQ(VetraExpGetFirstCommandReference(kFloor), 1001);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(kFloor), 2);
    EXPECT_EQ(VetraExpGetCommandMaxOccurences(kFloor), 10);
    EXPECT_EQ(VetraExpGetCommandFromReference(f2), kFloor);
    // 1003 lies within the floors' capacity of ten (1001 to 1010), but only two exist, so it names
    // no component yet.
    EXPECT_EQ(VetraExpGetCommandFromReference(1003), 0);
    EXPECT_EQ(VetraExpGetCommandFromReference(5), 0);
    // Component arguments: -1 the active one, a reference, or a 0-based index.
    EXPECT_EQ(CindrelGetReferenceIndex(kFloor, -1, 0), f1);
    EXPECT_EQ(CindrelGetReferenceIndex(kFloor, f2, 0), f2);
    EXPECT_EQ(CindrelGetReferenceIndex(kFloor, 0, 0), f1);
    EXPECT_EQ(CindrelGetReferenceIndex(kFloor, 1, 0), f2);
    // Index 2 is one past the second floor, and an index past the end gives 0 rather than the
    // nearest floor.
    EXPECT_EQ(CindrelGetReferenceIndex(kFloor, 2, 0), 0);
    // A live reference is still refused when it belongs to another command than the one asked for.
    EXPECT_EQ(CindrelGetReferenceIndex(kFloor, s1, 0), 0);
    EXPECT_EQ(SetActiveVetraReference(f2, 0), 1);
    EXPECT_EQ(GetActiveVetraReference(kFloor), f2);
    // Refusing an unknown reference returns 0.
    EXPECT_EQ(SetActiveVetraReference(4242, 0), 0);
    // Resetting makes the first component of a command active again, so F2 gives way to F1. A
    // command without components, such as the polygon here, has 0 as its active reference.
    Cindrel_InitializeActiveRefs();
    EXPECT_EQ(GetActiveVetraReference(kFloor), f1);
    EXPECT_EQ(GetActiveVetraReference(kPolygon), 0);
    // Symbols of components.
    int sym = VetraExpGetSymbolIndexOfReference(f2);
    EXPECT_EQ(VetraComRefToSymbolIndex(kFloor, f2, 0, -1, -1, -1), sym);
    // Component -1 resolves to F1 only because the active references were reset above; with F2
    // still active this would give F2's symbol.
    EXPECT_EQ(VetraComRefToSymbolIndex(kFloor, -1, 0, -1, -1, -1), VetraExpGetSymbolIndexOfReference(f1));
    EXPECT_EQ(VetraExpSymbolIndexToValue(sym), f2);
    EXPECT_EQ(VetraExpSymbolIndexToType(sym), 1);
    EXPECT_EQ(VetraExpGetRefFromComAndSym(kFloor, sym), f2);
    // The symbol names a floor, so looking it up as a space finds nothing, though the symbol
    // itself is valid.
    EXPECT_EQ(VetraExpGetRefFromComAndSym(kSpace, sym), 0);
    char name[40];
    EXPECT_EQ(VetraExpSymbolIndexToName(sym, name), 2);
    EXPECT_STREQ(name, "F2");
    EXPECT_EQ(IsVetraUserSymbol(sym), 1);
    EXPECT_EQ(IsVetraUserSymbol(1), 0);  // an enumeration of the dictionary
    // Deleting through the export renumbers as the model does.
    EXPECT_EQ(CindrelDeleteObject(f1), 1);
    // The symbol index is the stable handle and the reference is not. F2 moves from 1002 down to
    // 1001, the number the variable f1 still holds, so the same symbol now yields f1.
    EXPECT_EQ(VetraExpSymbolIndexToValue(sym), f1);
    // The space's parent follows the move: it was 1002 and is now 1001, still the floor named F2.
    EXPECT_EQ(VetraExpGetParentReference(s1), f1);
}

// Names are looked up within a symbol type: 1 for floors, 2 for spaces, 3 for polygons, 102 for
// the enumeration that holds HW. Type 0 searches without that limit.
TEST_F(Exports, NamesSymbolsAndParameters) {
    EXPECT_GT(VetraExpIsDuplicateUName("F1", -1), 0);
    EXPECT_EQ(VetraExpIsDuplicateUName("F1", 2), 0);  // no SPACE of that name
    EXPECT_EQ(VetraExpIsDuplicateUName("F9", -1), 0);
    int pre = cindrel::CurrentModel()->AddPredefinedSymbol("Std wall", 3);
    // The sign tells the two kinds of duplicate apart: a component's name gives a positive answer,
    // a name from the predefined table gives its index negated.
    EXPECT_EQ(VetraExpIsDuplicateUName("Std wall", -1), -pre);
    EXPECT_EQ(VetraExpGetPreDefinedSymbolTableIndex("Std wall", 3), pre);
    EXPECT_EQ(VetraExpNegatePreDefinedSymbolTableIndex(pre), 1);
    // An index that no predefined symbol has is refused with 0.
    EXPECT_EQ(VetraExpNegatePreDefinedSymbolTableIndex(99), 0);
    EXPECT_EQ(VetraExpIsCommandName("SPACE"), 1);
    // Command names are matched in upper case only, so callers have to convert the word first.
    EXPECT_EQ(VetraExpIsCommandName("space"), 0);
    EXPECT_EQ(VetraExpSymbolNameToIndex("F2", 1, 0), VetraExpGetSymbolIndexOfReference(f2));
    EXPECT_EQ(VetraExpSymbolNameToIndex("F2", 0, 0), VetraExpGetSymbolIndexOfReference(f2));
    int hw = VetraExpSymbolNameToIndex("HW", 102, 0);
    EXPECT_GT(hw, 0);
    EXPECT_EQ(VetraExpSymbolNameToIndex("HW", 0, 0), hw);
    // An enumeration symbol is found from its own value, 2 for HW, while a component's symbol in
    // the next check is found from its reference.
    EXPECT_EQ(VetraExpSymbolValueAndTypeToIndex(2, 102), hw);
    EXPECT_EQ(VetraExpSymbolValueAndTypeToIndex(f1, 1), VetraExpGetSymbolIndexOfReference(f1));
    EXPECT_EQ(VetraExpSymbolNameToIndex("NOPE", 0, 0), 0);
    EXPECT_EQ(CindrelCreateParameter("HEIGHT", 1, "3.5"), 1);
    // Parameters are numbered from 1, which leaves 0 free to mean that there is none of that name.
    EXPECT_EQ(VetraExpParameterNameToIndex("HEIGHT"), 1);
    EXPECT_EQ(VetraExpParameterNameToIndex("WIDTH"), 0);
}

TEST_F(Exports, KeywordFacts) {
    const int area = 5, loc = 7, lights = 12, h = 2;
    // The expected 5 is the keyword's type and matches the keyword's number only by chance.
    // Numbers outside the dictionary, 0 and 9999, give type 0.
    EXPECT_EQ(VetraExpGetKeywordType(area), 5);
    EXPECT_EQ(VetraExpGetKeywordType(0), 0);
    EXPECT_EQ(VetraExpGetKeywordType(9999), 0);
    EXPECT_EQ(VetraExpGetNumArrayElems(loc), 3);
    // The value index counts values from 0 and not keywords: the command's keywords start at 5, so
    // two come before this one and its three elements begin at 2.
    EXPECT_EQ(VetraExpGetKeywordValueIndex(loc), 2);
    EXPECT_EQ(VetraExpGetKeywordSymbolType(4), 3);
    EXPECT_FLOAT_EQ(VetraExpGetKeywordMinValue(h), 0.0f);
    EXPECT_FLOAT_EQ(VetraExpGetKeywordMaxValue(h), 100.0f);
    // A keyword without a maximum reports 0, so a caller must not take 0 as an upper limit.
    EXPECT_FLOAT_EQ(VetraExpGetKeywordMaxValue(6), 0.0f);  // VOLUME: no maximum
    EXPECT_EQ(VetraExpKeyTypeNonAltSymbolic(3), 1);
    EXPECT_EQ(VetraExpKeyTypeNonAltSymbolic(area), 0);
    // Nine keywords from number 5 on are 5 to 13, which is why the polygon's vertex keywords can
    // begin at 14.
    EXPECT_EQ(VetraExpGetNumKeywords(kSpace, 0), 9);
    EXPECT_EQ(VetraExpGetFirstKeyword(kSpace, s1), 5);
    EXPECT_EQ(VetraExpGetCommandFromKeyword(lights), kSpace);
    EXPECT_EQ(VetraExpGetCommandFromKeyword(0), 0);
    EXPECT_EQ(VetraExpGetSymbolTypeOfCommand(kPolygon), 3);
    EXPECT_EQ(VetraExpGetSymbolTypeOfCommand(kTitle), 0);
    EXPECT_EQ(VetraExpGetCommandFromSymbolType(3), kPolygon);
    EXPECT_EQ(VetraExpGetCommandFromSymbolType(2), kSpace);  // not the alternate ROOM
    EXPECT_EQ(VetraExpGetCommandFromSymbolType(101), 0);
    // The array starts out as sevens so that the zero checked below must have been written by the
    // call, even though the call itself returns 0.
    int sub[3] = {7, 7, 7};
    EXPECT_EQ(VetraGetSubtypeValues(kSpace, 9, sub), 0);
    EXPECT_EQ(sub[0], 0);
}

// Statuses are written through one export and read back through others, so this pins that they all
// see the same stored status. The refusals in between must return 0.
TEST_F(Exports, DataTypesAndStatusesThroughTheExports) {
    float v = 55.0f;
    ASSERT_EQ(CindrelSetData(kSpace, 5, &v, -1, 0, 0, 0, 3, 0, 0, 0, 0, 1, 1, 1), 1);  // the active space
    EXPECT_EQ(CindrelGetVetraDataType(kSpace, 5, 0, s1, 0), 3);
    EXPECT_EQ(VetraExpGetVetraDataType(kSpace, 5, 0, s1), 3);
    // Setting the status returns the new one, 5, and leaves the value alone as no value is passed.
    EXPECT_EQ(VetraExpSetVetraDataType(kSpace, 5, 0, s1, 5), 5);
    EXPECT_EQ(VetraExpGetVetraDataType(kSpace, 5, 0, s1), 5);
    // The wrong command for the component, or a keyword of another command, is refused.
    EXPECT_EQ(CindrelSetData(kFloor, 5, &v, s1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 1, 1), 0);
    // Keyword 2 belongs to the floor, so it is refused for a space even though the component and
    // the command agree.
    EXPECT_EQ(CindrelSetData(kSpace, 2, &v, s1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 1, 1), 0);
    // A null value pointer is refused with 0 instead of being read.
    EXPECT_EQ(CindrelSetData(kSpace, 5, nullptr, s1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 1, 1), 0);
    float out = 0;
    EXPECT_EQ(CindrelRetrieveData(kFloor, 5, &out, s1, 0, 0, -1, -1, -1, 0, 2), 0);
    // The parent pseudo keyword reads the parent's symbol and can move the component.
    std::int32_t parentSym = 0;
    EXPECT_EQ(CindrelRetrieveData(kSpace, KLOOM_KEY_PARENT, &parentSym, s1, 0, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_EQ(parentSym, VetraExpGetSymbolIndexOfReference(f2));
    // The parent is handed over as a symbol index, not as a reference, in both directions. Passing
    // f1 itself here would name some other symbol or none.
    std::int32_t newParent = VetraExpGetSymbolIndexOfReference(f1);
    EXPECT_EQ(CindrelSetData(kSpace, KLOOM_KEY_PARENT, &newParent, s1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(VetraExpGetParentReference(s1), f1);
    // Reserved values by pointer.
    float plain = 3.0f, required = -99998.0f, notInUse = -100000.0f;
    EXPECT_EQ(IsVetraReservedValue(&plain), 0);
    EXPECT_EQ(IsVetraReservedValue(&required), 1);
    EXPECT_EQ(IsVetraReservedValue(&notInUse), 2);
    // A null pointer counts as an ordinary value, so callers get 0 and not a failure.
    EXPECT_EQ(IsVetraReservedValue(nullptr), 0);
    // Polygon vertices count up to the first one not given.
    int p = CindrelCreateObject(kPolygon, 0, "P1");
    float xy[2] = {1, 2};
    // Keywords 14 and 15 are the first two vertices. Both get the same point (1, 2) and still
    // count as two, because the count goes by what is given and does not merge equal points.
    CindrelSetData(kPolygon, 14, xy, p, 0, 0, -1, 5, 0, 0, 0, 0, 1, 1, 1);
    CindrelSetData(kPolygon, 15, xy, p, 0, 0, -1, 5, 0, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(VetraExpGetNumPolygonVertices(p), 2);
}

// Status 7 and 8 set the command's user default (not the component's
// value); status 7 with the reset flag gives the program's default back.
TEST_F(Exports, UserDefaultsThroughTheSetDataCall) {
    // The space gets its own value of 12 first, so that setting the command's default to 77 can be
    // shown not to touch it.
    float own = 12.0f;
    ASSERT_EQ(CindrelSetData(kSpace, 5, &own, s1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 1, 1), 1);
    float engine = 0;
    // The program's default and its status are kept before any user default exists; the end of the
    // test compares the restored default with them.
    const int engineStatus = CindrelRetrieveDefault(0, kSpace, 5, &engine, 0, s1, -1);
    float v = 77.0f;
    ASSERT_EQ(CindrelSetData(kSpace, 5, &v, s1, 0, 0, 0, 7, 0, 0, 0, 0, 1, 1, 0), 1);
    float out = 0;
    EXPECT_EQ(CindrelRetrieveDefault(1, kSpace, 5, &out, 0, s1, -1), 7);
    EXPECT_FLOAT_EQ(out, 77.0f);
    // The component's own value and status stay.
    EXPECT_EQ(CindrelRetrieveData(kSpace, 5, &out, s1, 0, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_FLOAT_EQ(out, 12.0f);
    const char* text = "70 + 7";
    // Status 8 takes the default as expression text, and the 6 passed along is the length of \"70
    // + 7\" in characters.
    ASSERT_EQ(CindrelSetData(kSpace, 5, text, s1, 0, 0, 0, 8, 0, 0, 6, 0, 1, 1, 0), 1);
    EXPECT_EQ(CindrelRetrieveDefault(1, kSpace, 5, &out, 0, s1, -1), 8);
    char buffer[4096] = {0};
    EXPECT_GT(CindrelGetExpressionText(kSpace, 5, 0, s1, buffer, 8, -1), 0);
    EXPECT_STREQ(buffer, text);
    const float undefined = -99999.0f;
    // The 1 after the status is the reset flag. It clears the user default even though the one in
    // force is an expression set with status 8, and the value passed is only the undefined marker.
    ASSERT_EQ(CindrelSetData(kSpace, 5, &undefined, s1, 0, 0, 0, 7, 0, 1, 0, 0, 1, 1, 0), 1);
    float back = 0;
    EXPECT_EQ(CindrelRetrieveDefault(1, kSpace, 5, &back, 0, s1, -1), engineStatus);
    // Comparing the four bytes demands exactly the same value back, with no rounding allowed for.
    EXPECT_EQ(std::memcmp(&back, &engine, 4), 0);
    // A keyword the command does not have is refused.
    EXPECT_EQ(CindrelSetData(kSpace, 99999, &v, s1, 0, 0, 0, 7, 0, 0, 0, 0, 1, 1, 0), -1);
}

// Adding returns the 0-based position of the new entry and a negative number once the list is
// full. Clearing first matters, since the positions 0 and 1 hold only for a list that starts
// empty.
TEST_F(Exports, ReferenceListIsAScratchListThatFills) {
    Cindrel_ClearReferenceList();
    EXPECT_EQ(Cindrel_AddToReferenceList(f1), 0);
    EXPECT_EQ(Cindrel_AddToReferenceList(f2), 1);
    EXPECT_EQ(Cindrel_GetReferenceInList(1), f2);
    EXPECT_EQ(Cindrel_GetReferenceInList(2), 0);
    EXPECT_EQ(Cindrel_GetReferenceInList(-1), 0);
    int last = 0;
    // The same reference is added over and over, so duplicates each take a place. The loop ends at
    // the first negative answer; the limit of 30000 only keeps it from running forever if the list
    // never fills.
    for (int i = 0; i < 30000 && last >= 0; ++i) last = Cindrel_AddToReferenceList(f1);
    EXPECT_LT(last, 0);
    // Clearing has to work on a full list too, after which position 0 reads as empty.
    Cindrel_ClearReferenceList();
    EXPECT_EQ(Cindrel_GetReferenceInList(0), 0);
}

// Loading an entry does two things: it stores the entry's values in the component with status 3,
// and it links the component's symbol to the entry by name.
TEST_F(Exports, LibraryEntriesLoadIntoComponentsAndLink) {
    cindrel::Value height;
    height.number = 14.0f;
    // The entry holds one value, 14 for keyword 2 of the floor, and is marked as coming from the
    // user's library, which the link must repeat.
    int e = cindrel::CurrentModel()->AddLibraryEntry("Tall floor", kFloor, 1, {{2, height}});
    EXPECT_EQ(VetraExpCanLoadFromLibrary(kFloor), 1);
    EXPECT_EQ(VetraExpCanLoadFromLibrary(kSpace), 0);
    EXPECT_EQ(CindrelLoadLibraryEntry(s1, e), 0);  // another command's entry
    ASSERT_EQ(CindrelLoadLibraryEntry(f1, e), 1);
    EXPECT_EQ(VetraExpGetVetraDataType(kFloor, 2, 0, f1), 3);
    const cindrel::Tables t(GetVetraStruct());
    int sym = VetraExpGetSymbolIndexOfReference(f1);
    // A link of 0 means that the component is linked to nothing, so it is ruled out before it is
    // used as an index.
    ASSERT_GT(t.symbol(sym).link, 0);
    EXPECT_EQ(t.link(t.symbol(sym).link).userLibrary, 1);
    // The name is compared by its length of ten characters, because the record's field is not read
    // as a terminated string.
    EXPECT_EQ(std::string(t.link(t.symbol(sym).link).name, 10), "Tall floor");
    // The first call with a path answers 1 and a repeat answers 0, which lets a caller load each
    // library file once.
    EXPECT_EQ(CindrelInitLibFileIfNew("/lib/a.lib"), 1);
    EXPECT_EQ(CindrelInitLibFileIfNew("/lib/a.lib"), 0);
}

// A library copied into the table by name only (as the extension layer copies
// a library file's entries) has no values in the model: loading such an entry
// links the component and stores nothing, where it read past the values.
TEST_F(Exports, AnEntryCopiedInByNameLoadsNoValues) {
    // The entry is written straight into the shared table, past the model's own call for adding
    // entries, so the model holds no values for it.
    const cindrel::Tables t(GetVetraStruct());
    std::int32_t* table = t.libraryTable();
    // The table begins with its count, and the records follow right after that one integer.
    auto* entries = reinterpret_cast<cindrel::LibraryEntryRecord*>(table + 1);
    const int n = table[0];
    // Names are padded with blanks to 32 characters and carry no terminating NUL, so the field is
    // blanked before the 12 characters are copied in.
    std::memset(entries[n].name, ' ', 32);
    std::memcpy(entries[n].name, "Copied floor", 12);
    entries[n].command = kFloor;
    entries[n].library = 0;
    table[0] = n + 1;
    // Entry numbers start at 1 while the records are indexed from 0: with n entries before, the
    // new record sits at index n and is loaded as n + 1.
    ASSERT_EQ(CindrelLoadLibraryEntry(f1, n + 1), 1);
    // Status 3 is what a loaded value gets, so any other status shows that nothing was stored.
    EXPECT_NE(VetraExpGetVetraDataType(kFloor, 2, 0, f1), 3);
    const int sym = VetraExpGetSymbolIndexOfReference(f1);
    ASSERT_GT(t.symbol(sym).link, 0);
    EXPECT_EQ(std::string(t.link(t.symbol(sym).link).name, 12), "Copied floor");
}

TEST_F(Exports, ErrorCallbackAndRecords) {
    // The counter is static because a callback passed as a plain function pointer cannot capture a
    // local. It is set to 0 again below, since a static keeps its value if the test is repeated.
    static int calls = 0;
    calls = 0;
    VetraExpSetErrorStructInfo([](int) { ++calls; return 0; }, 2);
    int before = VetraExpGetNumVetraErrors();
    // A name already in use makes creation fail with 0 and report exactly one error, which is how
    // this test provokes the callback.
    EXPECT_EQ(CindrelCreateObject(kFloor, 0, "F1"), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(VetraExpGetNumVetraErrors(), before + 1);
    const VetraErrorStruct* e = VetraExpGetErrorStruct();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->command, kFloor);
    EXPECT_EQ(std::string(e->message, 22), "The name 'F1' is alrea");
    // The message field is filled up with blanks to its last character, so it must be read by
    // length. The record checked next holds the same message as a terminated string.
    EXPECT_EQ(e->message[1023], ' ');
    // The count taken before the error is also the 0-based index of the new record.
    const VetraErrorRecord* r = VetraExpGetVetraErrorStruct();
    EXPECT_STREQ(r[before].message, "The name 'F1' is already used by another component.");
    VetraExpResetVetraErrors();
    EXPECT_EQ(VetraExpGetNumVetraErrors(), 0);
    // With no errors left there is no current one, so callers have to expect a null pointer here.
    EXPECT_EQ(VetraExpGetErrorStruct(), nullptr);
}

TEST_F(Exports, EvaluationCallsFillDefaultsAndTag) {
    EXPECT_EQ(VetraExpTagCompForReEval(kFloor, f1), 1);
    // All three components are counted, F1 included, although it was tagged just before.
    EXPECT_EQ(Cindrel_TagAllComponentsForReEval(), 3);
    // Emptying the list of modifications first means that what is counted below comes from the
    // evaluation alone.
    VetraExpResetModStruct();
    // The 0 returned is not the number of changes; those are found in the modification list.
    EXPECT_EQ(VetraExpEvalTaggedDependencies(), 0);
    // Evaluation filled the defaults of every tagged component.
    EXPECT_GT(VetraExpGetNumVetraMods(), 0);
    EXPECT_EQ(VetraExpEvaluateEntireCommand(kFloor, f1, 1, 1, 1, 0), 1);
    EXPECT_EQ(VetraExpEvaluateEntireCommand(kFloor, 4242, 1, 1, 1, 0), 0);
    EXPECT_EQ(VetraExpEvalAllDependencies(0, 0, 0, 1), 0);
    VetraExpResetModStruct();
    float v = 7;
    CindrelSetData(kSpace, 6, &v, s1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(VetraExpDefaultModsAndLinksAndEvalAllDeps(2, 0, 0, 0, 0), 0);
    EXPECT_EQ(VetraExpCommandRequiresPhase2Default(kSpace), 0);
}

TEST_F(Exports, UnitsEditionAndDependencyRemoval) {
    EXPECT_EQ(VetraExpGetInputUnitsType(), 0);
    cindrel::CurrentModel()->SetUnits(1, 0);
    EXPECT_EQ(VetraExpGetInputUnitsType(), 1);
    // Input and output units are kept apart: the call set them to 1 and 0, and each export reports
    // its own.
    EXPECT_EQ(VetraExpGetOutputUnitsType(), 0);
    EXPECT_EQ(Cindrel_GetKelvoVersion(), 0);
    cindrel::CurrentModel()->edition = 1;
    EXPECT_EQ(Cindrel_GetKelvoVersion(), 1);
    struct Deps : cindrel::ExpressionHook {
        bool Evaluate(cindrel::Model&, int, int, int, const std::string&, std::int32_t&, std::string&) override {
            return false;
        }
        void RemoveDependencies(cindrel::Model&, int symbol) override { removed.push_back(symbol); }
        std::vector<int> removed;
    } hook;
    cindrel::CurrentModel()->SetExpressionHook(&hook);
    const int sym = VetraExpGetSymbolIndexOfReference(f2);
    EXPECT_EQ(VetraExpRemoveDepListBySymbol(sym), 1);
    EXPECT_EQ(VetraExpRemoveDepListBySymbol(1), 0);  // an enumeration names no component
    EXPECT_EQ(VetraExpRemoveDepListBySymbol(0), 0);
    // A deletion forgets the component's dependencies too.
    CindrelDeleteObject(f2);
    // The symbol appears twice, once from the direct call and once from the deletion. The two
    // refused calls must not have reached the hook, or there would be more entries.
    EXPECT_EQ(hook.removed, (std::vector<int>{sym, sym}));
    // The hook is a local of this test while the model lives on until the fixture is torn down, so
    // it is detached before it goes out of scope.
    cindrel::CurrentModel()->SetExpressionHook(nullptr);
}

TEST(Startup, InstallingAModelCallsTheExtensionLayersHook) {
    static std::string seen;
    static int calls = 0;
    // The hook and the name it is given must both be in place before the model is installed,
    // because installing is what calls it.
    Cindrel_SetExtoraInitHook([](const char* ini) {
        seen = ini;
        ++calls;
        // The model exists when the hook runs.
        return GetVetraStruct() != nullptr ? 1 : 0;
    });
    cindrel::SetExtoraIniName("ExtoraR.ini");
    std::string error;
    auto m = cindrel::Model::Create(DictionaryPath(), &error);
    ASSERT_TRUE(m) << error;
    cindrel::InstallModel(std::move(m));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "ExtoraR.ini");
    // Installing no model removes the current one and must not call the hook, so the count stays
    // at 1.
    cindrel::InstallModel(nullptr);
    EXPECT_EQ(calls, 1);
    // Both settings outlast the test, so they are put back to keep later installs from calling
    // this hook.
    Cindrel_SetExtoraInitHook(nullptr);
    cindrel::SetExtoraIniName("");
}

TEST(Startup, ADamagedDictionaryGivesNoModelAndNamesTheFile) {
    std::ifstream in(DictionaryPath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With more than 200 bytes, each cut below is a real truncation and the cut at 100 differs
    // from the one that drops the last byte.
    ASSERT_GT(bytes.size(), 200u);
    const std::string path = std::string(std::getenv("TERMOVA_BIN_DIR") ? std::getenv("TERMOVA_BIN_DIR") : ".") +
                             "/cindrel-test/damaged.bin";
    // The cuts cover an empty file, one of only three bytes, one broken off early and one that
    // lacks just its final byte. Each must yield no model and an error naming the file.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{100}, bytes.size() - 1}) {
        // The stream is a temporary that is closed at the end of this statement, so the bytes are
        // on disk before the dictionary is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(cut));
        std::string error;
        EXPECT_FALSE(cindrel::Model::Create(path, &error)) << cut;
        EXPECT_NE(error.find("damaged.bin"), std::string::npos) << cut << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(cindrel::Model::Create(path + ".missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    std::remove(path.c_str());
}

TEST(Startup, TheSystemsDictionaryBuildsAModel) {
    // Only facts that the dictionary's growth leaves alone.
    const std::string path = std::string(std::getenv("TERMOVA_BIN_DIR") ? std::getenv("TERMOVA_BIN_DIR") : ".") +
                             "/VetraKey.bin";
    std::string error;
    auto m = cindrel::Model::Create(path, &error);
    ASSERT_TRUE(m) << error;
    EXPECT_GT(m->NumCommands(), 40);
    EXPECT_EQ(m->ParameterCommand(), 28);
    const int space = m->CommandIndex("SPACE");
    ASSERT_GT(space, 0);
    // The floor has to come before the space: the space is created without naming a parent and is
    // expected to end up under this floor.
    int f = m->CreateComponent(m->CommandIndex("FLOOR"), "F1");
    // On failure the model's last error is printed; the count is checked first because there may
    // be none.
    ASSERT_GT(f, 0) << (m->NumErrors() ? m->ErrorStruct(m->NumErrors() - 1)->message : "");
    int s = m->CreateComponent(space, "S1");
    ASSERT_GT(s, 0) << (m->NumErrors() ? m->ErrorStruct(m->NumErrors() - 1)->message : "");
    EXPECT_EQ(m->Parent(s), f);
    m->DefaultFill(s);
    // Deleting the only floor leaves the space without a parent, shown as 0. The space's own
    // reference stays valid, as only floors are renumbered.
    EXPECT_TRUE(m->DeleteComponent(f));
    EXPECT_EQ(m->Parent(s), 0);
}

// Something counts as the user's if it exists and its component was not named from the predefined
// table. The table of cases walks through components, parameters and single values, with the
// misses giving 0.
TEST_F(Exports, UserSymbolTestOfComponentsAndSingleValues) {
    const int pre = model->AddPredefinedSymbol("Std floor", 1);
    const int standard = CindrelCreateObject(kFloor, 0, "Std floor");
    ASSERT_GT(standard, 0);
    // A component named like a predefined symbol stops counting as the user's once that symbol is
    // marked as taken into use.
    ASSERT_EQ(VetraExpNegatePreDefinedSymbolTableIndex(pre), 1);  // taken into use
    const int title = CindrelCreateObject(kTitle, 0, "");
    ASSERT_GT(title, 0);
    ASSERT_EQ(CindrelCreateParameter("HEIGHT", 1, "3.5"), 1);
    struct Case {
        int command, component, keyword, element, expected;
    };
    const Case cases[] = {
        {kFloor, f1, -1, -1, 1},                       // the component itself
        {kFloor, -1, -1, -1, 1},                       // the active one (F1)
        {kFloor, 1, -1, -1, 1},                        // position 1: F2
        {kFloor, standard, -1, -1, 0},                      // named from the predefined table
        {kFloor, standard, K(kFloor, "AZIMUTH"), 0, 0},     // so are its values
        {kSpace, f1, -1, -1, 0},                       // a component of another command
        {kFloor, 4242, -1, -1, 0},
        {99, f1, -1, -1, 0},
        {kTitle, title, -1, -1, 1},                    // unnamed components are the user's
        {kParameter, 1, -1, -1, 1},                    // parameter 1
        {kParameter, 2, -1, -1, 0},
        {kSpace, s1, K(kSpace, "AREA"), 0, 1},
        {kSpace, s1, K(kSpace, "LOCATION"), 2, 1},     // the last of three values
        {kSpace, s1, K(kSpace, "LOCATION"), 3, 0},     // past them
        {kSpace, s1, K(kSpace, "LOCATION"), -1, 1},    // the whole array
        {kSpace, s1, K(kSpace, "LIGHTS"), 2, 1},       // a list of capacity 3
        {kSpace, s1, K(kSpace, "LIGHTS"), 3, 0},
        {kSpace, s1, K(kFloor, "AZIMUTH"), 0, 0},      // a keyword of another command
        {kSpace, s1, KLOOM_KEY_PARENT, 0, 1},          // pseudo keywords: the component's
        {kSpace, s1, KLOOM_KEY_NAME, 0, 1},
    };
    // The case's numbers are added to the message because every row fails at the same place and
    // could not be told apart otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(IsVetraUserSymbol(c.command, c.component, 0, -1, c.keyword, c.element), c.expected)
            << "command " << c.command << " component " << c.component << " keyword " << c.keyword << " element "
            << c.element;
    // The one-symbol form answers for the component the symbol names.
    EXPECT_EQ(IsVetraUserSymbol(VetraExpGetSymbolIndexOfReference(f2)), 1);
    EXPECT_EQ(IsVetraUserSymbol(VetraExpGetSymbolIndexOfReference(standard)), 0);
    EXPECT_EQ(IsVetraUserSymbol(Sym(0, "BOX")), 0);  // an enumeration
    EXPECT_EQ(IsVetraUserSymbol(0), 0);
}

TEST_F(Exports, DeletionInTheTablesRefusesALiveSymbol) {
    const int p1 = CindrelCreateObject(kPolygon, 0, "P1");
    ASSERT_GT(p1, 0);
    const int polygon = K(kSpace, "POLYGON");
    const int sym = VetraExpGetSymbolIndexOfReference(p1);
    // The space refers to the polygon by its symbol. This is the value that a wrongly accepted
    // deletion could disturb, so it is read again at the end.
    ASSERT_EQ(model->SetSymbol(s1, polygon, 0, sym), 1);
    // Not a deletion: the symbol still names its component, or the reference
    // lies outside the command.
    EXPECT_EQ(Cindrel_ComponentDeletedInTables(kPolygon, p1, sym), 0);
    // Only one polygon exists, so a reference five further on is no place a deletion could have
    // left.
    EXPECT_EQ(Cindrel_ComponentDeletedInTables(kPolygon, p1 + 5, 0), 0);
    EXPECT_EQ(Cindrel_ComponentDeletedInTables(99, p1, 0), 0);
    // Value and status are both unchanged, which shows that the refused calls had no side effect
    // on what refers to the polygon.
    EXPECT_EQ(model->Get(s1, polygon, 0).word, sym);
    EXPECT_EQ(model->Status(s1, polygon, 0), cindrel::kStatusUser);
}
