// The input-language value helpers: identifiers, dates, comparisons, the
// branch of a CASE block, range checks and descriptions, on the system
// dictionary with a small model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

namespace {

using namespace util;

// The folder with the dictionary and the interface texts; without the variable it is the current
// folder.
std::string Bin() {
    const char* b = std::getenv("TERMOVA_BIN_DIR");
    return b ? b : ".";
}

// Months count from 0 and days from 1, so {1, 28} is 28 February and {11, 31} is 31 December.
// February has 28 days in every case, as no year is passed in.
TEST(ValueHelpers, Dates) {
    struct Case {
        int month, day;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{1, 29, false}, {1, 28, true}, {12, 1, false}, {0, 0, false}, {3, 30, true},
                                           {3, 31, false}, {11, 31, true}, {-1, 5, false}})
        EXPECT_EQ(IsValidMonthDay(c.month, c.day), c.valid) << c.month << "/" << c.day;
    // One day before 1 March is 28 February.
    int m = 2, d = 1;
    EXPECT_TRUE(StepToPreviousDay(m, d));
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 28);
    // The first day of the year has no previous day: the step fails and leaves both values as they
    // were.
    m = 0, d = 1;
    EXPECT_FALSE(StepToPreviousDay(m, d));
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 1);
    // Stepping forward does wrap, unlike stepping back: 31 December leads to 1 January and
    // succeeds.
    m = 11, d = 31;
    EXPECT_TRUE(StepToNextDay(m, d));
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 1);
    m = 1, d = 28;
    EXPECT_TRUE(StepToNextDay(m, d));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 1);
}

TEST(ValueHelpers, KeysAndIdentifiers) {
    // The parts are packed as decimal digits: 1 x 10,000,000 + 8 x 10,000 + 123 = 10,080,123. The
    // index has four digits, so a larger one would run into the class.
    EXPECT_EQ(MakeDataObjectKey(8, 123, 1), 10080123);
    EXPECT_EQ(GetDataObjectKeyKind(10080123), 1u);
    EXPECT_EQ(GetDataObjectKeyClass(10080123), 8);
    EXPECT_EQ(GetDataObjectKeyIndex(10080123), 123);
    // Packed as 12 x 1,000 + 3 x 100 + 7 = 12,307, although the group is passed last. The object
    // has a single digit and the entry two.
    EXPECT_EQ(MakePopupMenuID(3, 7, 12), 12307);
    EXPECT_EQ(GetPopupMenuIDGroup(12307), 12);
    EXPECT_EQ(GetPopupMenuIDObject(12307), 3);
    EXPECT_EQ(GetPopupMenuIDEntry(12307), 7);
    EXPECT_FALSE(IsValidComKey(10000, 5));
    // Zero is no keyword, and the upper end is closed already at 9990, not just at five digits.
    for (int k : {0, 9990, 10000}) EXPECT_FALSE(IsValidComKey(4, k)) << k;
    EXPECT_TRUE(IsValidComKey(4, 12));
    // Only the even statuses from 2 to 14 mark an expression.
    for (int s = 0; s <= 16; ++s) EXPECT_EQ(IsExpressionDataStatus(s), s >= 2 && s <= 14 && s % 2 == 0) << s;
    struct TypeCase {
        int type;
        bool symbol, numeric;
    };
    // Types 4 and 7 are neither symbol nor numeric, so a false answer from one check does not
    // imply a true one from the other.
    for (const TypeCase& c : std::vector<TypeCase>{{1, false, true}, {2, true, false}, {4, false, false},
                                                   {5, false, true}, {7, false, false}, {12, true, false},
                                                   {16, false, true}, {20, true, false}}) {
        EXPECT_EQ(IsSymbolDataType(c.type, true), c.symbol) << c.type;
        EXPECT_EQ(IsNumericDataType(c.type, true), c.numeric) << c.type;
    }
    // With false as the second argument the type codes are read by another scheme: 2 is no longer
    // a symbol, and 0 is numeric.
    EXPECT_FALSE(IsSymbolDataType(2, false));
    EXPECT_TRUE(IsNumericDataType(0, false));
    // For type 5 the middle argument decides: 0 makes it text, 7 does not.
    EXPECT_TRUE(IsTextDataType(5, 0, true));
    EXPECT_TRUE(IsTextDataType(3, 7, false));
    EXPECT_FALSE(IsTextDataType(5, 7, true));
    // A negative first value lets the second one decide the active module; the 3 set below takes
    // precedence over it.
    SetModuleState(-1, 2);
    EXPECT_TRUE(IsActiveModule(2));
    SetModuleState(3, 2);
    EXPECT_FALSE(IsActiveModule(2));
    EXPECT_TRUE(IsActiveModule(3));
    SetModuleState(-1, 0);
}

TEST(ValueHelpers, CompareValues) {
    struct Case {
        int op;
        float a, b;
        bool result;
    };
    // Code 0 is equality and 5 is inequality. Codes outside 0 to 5 give false even for equal
    // values, so an unknown operator never matches.
    for (const Case& c : std::vector<Case>{{0, 1, 1, true}, {0, 1, 2, false}, {1, 1, 2, true}, {2, 1, 2, false},
                                           {3, 2, 2, true}, {4, 1, 2, false}, {5, 1, 2, true}, {5, 2, 2, false},
                                           {6, 1, 1, false}, {-1, 1, 1, false}})
        EXPECT_EQ(CompareValues(c.op, c.a, c.b), c.result) << c.op << " " << c.a << " " << c.b;
    for (int code = 0; code <= 6; ++code) EXPECT_EQ(CheckRulesetCondition(code), code == 2 || code == 3) << code;
}

// Installs one model for all cases of this fixture. Components and values made by one case are
// still there in the next, so each case creates its own component and makes it the active one
// before relying on it.
class WithModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1);
        std::string error;
        auto model = cindrel::Model::Create(Bin() + "/VetraKey.bin", &error);
        ASSERT_TRUE(model) << error;
        // The plain pointer is taken before the move, which leaves the unique_ptr null. The
        // installed model owns the object from then on, and model_ only borrows it.
        model_ = model.get();
        cindrel::InstallModel(std::move(model));
    }
    // Stores one number in a keyword, which is looked up by its dictionary name. A failed ASSERT
    // here leaves only this helper; the calling test goes on.
    void Set(int command, const char* keywordName, int element, float value, int reference) {
        const int keyword = KLOOMGetVetraKeywordIndex(keywordName, command, 1);
        ASSERT_TRUE(VetraSetData(command, keyword, &value, reference, 0, 1, element, 5, 0, 1, 0, 0, 1, 1, 1));
    }
    static cindrel::Model* model_;
};
cindrel::Model* WithModel::model_ = nullptr;

TEST_F(WithModel, SelectMatchingCase) {
    const int site = KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0);
    const int ref = model_->CreateComponent(site, "Site");
    ASSERT_GT(ref, 0);
    // The conditions below name a command and a keyword but no component, so the values come from
    // the component made active here.
    SetActiveVetraReference(ref, 0);
    // Only the altitude gets a value. The latitude stays undefined, which the third block depends
    // on.
    Set(site, "ALTITUDE", 0, 500.0f, ref);
    const int altitude = KLOOMGetVetraKeywordIndex("ALTITUDE", site, 1);
    const int latitude = KLOOMGetVetraKeywordIndex("LATITUDE", site, 1);

    // Builds one branch that compares a keyword of the site with one or more values. An ELSE
    // branch gets only its flag and no comparison.
    auto branch = [&](int keyword, int op, std::vector<float> values, int isElse = 0) {
        auto* b = new CSKCase;
        b->m_condition.m_else = isElse;
        if (!isElse) {
            b->m_condition.m_command = site;
            b->m_condition.m_keyword = keyword;
            b->m_condition.m_keywordType = 5;
            b->m_condition.m_operator = op;
            b->m_condition.m_values = values;
        }
        return b;
    };
    {
        // An unconditional first branch is taken at once and watches nothing.
        CSKCase block;
        block.m_nested = 1;
        block.m_cases->Add(new CSKCase);
        block.m_cases->Add(branch(altitude, 2, {100}));
        platform::CLongArray commands, keywords;
        // The two lists collect the command and keyword pairs that the choice depended on; here
        // nothing was compared, so they stay empty.
        EXPECT_EQ(SelectMatchingCase(&block, commands, keywords), block.m_cases->GetAt(0));
        EXPECT_EQ(commands.GetSize(), 0);
    }
    {
        // The ELSE branch is remembered; the matching branch wins; both
        // compared branches are watched once.
        CSKCase block;
        block.m_nested = 1;
        // Put first on purpose: a search that stopped at the ELSE branch would return branch 0
        // instead of 2.
        block.m_cases->Add(branch(0, 0, {}, 1));
        // With the altitude at 500, operator 1 fails for both 100 and 200, and operator 4 then
        // holds against 400.
        block.m_cases->Add(branch(altitude, 1, {100, 200}));
        block.m_cases->Add(branch(altitude, 4, {400}));
        platform::CLongArray commands, keywords;
        EXPECT_EQ(SelectMatchingCase(&block, commands, keywords), block.m_cases->GetAt(2));
        // Two branches looked at the same keyword, but the pair is entered only once.
        ASSERT_EQ(commands.GetSize(), 1);
        EXPECT_EQ(keywords.GetAt(0), altitude);
    }
    {
        // An undefined value never matches, even "!=": the ELSE branch.
        CSKCase block;
        block.m_nested = 1;
        block.m_cases->Add(branch(latitude, 5, {1}));
        block.m_cases->Add(branch(0, 0, {}, 1));
        platform::CLongArray commands, keywords;
        EXPECT_EQ(SelectMatchingCase(&block, commands, keywords), block.m_cases->GetAt(1));
        // The undefined keyword is watched although it did not match, as giving it a value could
        // change the choice.
        EXPECT_EQ(commands.GetSize(), 1);
    }
    {
        // A block without branches, like a null block, gives null, so callers must be ready for
        // that.
        CSKCase empty;
        platform::CLongArray commands, keywords;
        EXPECT_EQ(SelectMatchingCase(&empty, commands, keywords), nullptr);
        EXPECT_EQ(FindMatchingIconCase(nullptr, commands, keywords), nullptr);
    }
    float v = 0;
    // The answer 1 means that a value was found; it is the 500 stored at the start.
    EXPECT_EQ(RetrieveKeywordValueAsFloat(v, site, altitude, 0, -1, true), 1);
    EXPECT_EQ(v, 500.0f);
}

TEST_F(WithModel, RangeChecks) {
    const int schedule = 1;
    const int ref = model_->CreateComponent(schedule, "Year");
    ASSERT_GT(ref, 0);
    SetActiveVetraReference(ref, 0);
    const int day = KLOOMGetVetraKeywordIndex("DAY", schedule, 1);
    const int month = KLOOMGetVetraKeywordIndex("MONTH", schedule, 1);
    // The schedule's months count from 1, unlike those of the date helpers, which count from 0.
    Set(schedule, "MONTH", 0, 4.0f, ref);  // April
    std::string message;
    // Day 31 of April fails with the month's 30 days as limit.
    EXPECT_EQ(CheckKeywordValueRange(schedule, day, 31.0f, 0, message, 0), 0);
    EXPECT_NE(message.find("The value is above the maximum of 30"), std::string::npos) << message;
    EXPECT_EQ(message.find("Range check of "), 0u) << message;
    // A check that passes also clears the message left by the failed one.
    EXPECT_EQ(CheckKeywordValueRange(schedule, day, 30.0f, 0, message, 0), 1);
    EXPECT_TRUE(message.empty());
    // The other way round: day 31 stored, month 6 (June) entered.
    Set(schedule, "DAY", 1, 31.0f, ref);
    EXPECT_EQ(CheckKeywordValueRange(schedule, month, 6.0f, 0, message, 1), 0);
    EXPECT_NE(message.find("this many days: 30"), std::string::npos) << message;
    // July has 31 days, so the stored day fits.
    EXPECT_EQ(CheckKeywordValueRange(schedule, month, 7.0f, 0, message, 1), 1);
    // Below the minimum of a real keyword fails.
    const int site = KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0);
    const int lat = KLOOMGetVetraKeywordIndex("LATITUDE", site, 1);
    EXPECT_EQ(CheckKeywordValueRange(site, lat, -91.0f, 1, message, 0), 0);
    EXPECT_NE(message.find("below the minimum of -90"), std::string::npos) << message;
    // A reserved value fails at once.
    EXPECT_EQ(CheckKeywordValueRange(site, lat, cindrel::ReservedValue(1), 1, message, 0), 0);
    EXPECT_EQ(message, "The value entered is a reserved value and cannot be stored.");
    // An integer above its maximum is a caution: it passes, with the message
    // only while cautions are shown.
    const int zone = KLOOMGetVetraKeywordIndex("TIME-ZONE", site, 1);
    // The settings are changed on a copy and take effect only when passed to SetUtilitySettings.
    UtilitySettings s = GetUtilitySettings();
    s.displayRangeCautions = true;
    SetUtilitySettings(s);
    EXPECT_EQ(CheckKeywordValueRange(site, zone, 13.0f, 0, message, 0), 1);
    EXPECT_NE(message.find("Caution: the value is above the usual maximum of 12"), std::string::npos) << message;
    s.displayRangeCautions = false;
    SetUtilitySettings(s);
    // The same value still passes when cautions are off; only the message disappears.
    EXPECT_EQ(CheckKeywordValueRange(site, zone, 13.0f, 0, message, 0), 1);
    EXPECT_TRUE(message.empty()) << message;
    // Only the maximum is a mere caution. Below the minimum the check fails, whatever the setting.
    EXPECT_EQ(CheckKeywordValueRange(site, zone, -13.0f, 0, message, 0), 0);
    // The settings outlive this case, so cautions are switched on again for the ones that follow.
    s.displayRangeCautions = true;
    SetUtilitySettings(s);
}

TEST_F(WithModel, Descriptions) {
    const int day = KLOOMGetVetraCommandIndex("DESIGN-DAY", 0);
    const int ref = model_->CreateComponent(day, "Project title");
    ASSERT_GT(ref, 0);
    // No category texts, no type name source: the dictionary name.
    std::string text;
    EXPECT_TRUE(FormatComponentDescription(ref, text, 1));
    // Form 1 puts the type in front of the name, with a single quote between them and none at the
    // end.
    EXPECT_EQ(text, "DESIGN-DAY 'Project title");
    SetComponentTypeNameSource([](int) -> const char* { return ""; });
    EXPECT_TRUE(FormatComponentDescription(ref, text, 0));
    // Form 0 gives the reference number, a tab and the name, and does not use the type.
    EXPECT_EQ(text, std::to_string(ref) + "\tProject title");
    // Takes the source out again, so the descriptions below do not go through it.
    SetComponentTypeNameSource(nullptr);
    // A fixed shade: qualifier and category.
    const int shade = KLOOMGetVetraCommandIndex("FIXED-SHADE", 0);
    // The shade's texts depend on this command number, so a dictionary that numbers it differently
    // stops the test here.
    ASSERT_EQ(shade, 38);
    const int s = model_->CreateComponent(shade, "Overhang");
    ASSERT_GT(s, 0);
    EXPECT_TRUE(FormatComponentDescription(s, text, 1));
    EXPECT_EQ(text, "Fixed Shade 'Overhang");
    std::string q, c;
    EXPECT_FALSE(GetComponentCategoryTexts(q, c, ref));
    // Reserved values append their words.
    std::string r;
    // An ordinary number is reported as not reserved and leaves the text untouched.
    EXPECT_FALSE(AppendReservedValueText(5.0f, r));
    EXPECT_TRUE(r.empty());
    EXPECT_TRUE(AppendReservedValueText(cindrel::ReservedValue(1), r));
    EXPECT_EQ(r, "(required)");
    // The text is not cleared between the calls, which shows that the words are appended and do
    // not replace what is there.
    EXPECT_TRUE(AppendReservedValueText(cindrel::ReservedValue(4), r));
    EXPECT_EQ(r, "(required)(not yet filled)");
}

TEST_F(WithModel, ModificationsAndDefaults) {
    const int dd = KLOOMGetVetraCommandIndex("DESIGN-DAY", 0);
    const int ref = model_->CreateComponent(dd, "Summer");
    ASSERT_GT(ref, 0);
    SetActiveVetraReference(ref, 0);
    const int high = KLOOMGetVetraKeywordIndex("DRYBULB-HIGH", dd, 1);
    const int range = KLOOMGetVetraKeywordIndex("DRYBULB-RANGE", dd, 1);
    // The record of modifications is shared by the whole process, so it is emptied before the
    // first check and again after use.
    VetraExpResetModStruct();
    EXPECT_FALSE(IsComKeyModified(dd, high));
    VetraExpAddVetraMod(dd, high, 0, ref, 5);
    EXPECT_TRUE(IsComKeyModified(dd, high));
    // The same entry is found by command and keyword or by the single number that packs them with
    // the array index.
    EXPECT_TRUE(IsDBIDModified(Extora_ComKeyArrToDBID(dd, high, 0)));
    EXPECT_FALSE(IsComKeyModified(dd, range));
    // DRYBULB-HIGH holds the required marker: its component is collected once.
    Set(dd, "DRYBULB-HIGH", 0, cindrel::ReservedValue(1), ref);
    platform::CLongArray refs;
    // Called twice with the same list: a reference already in it must not be added again.
    CollectModsNowUndefined(refs);
    CollectModsNowUndefined(refs);
    ASSERT_EQ(refs.GetSize(), 1);
    EXPECT_EQ(refs.GetAt(0), ref);
    VetraExpResetModStruct();
    // Restoring a default is offered for library, user and expression data
    // (statuses 3-6) of a keyword whose default is not the required marker.
    const int rangeId = Extora_ComKeyArrToDBID(dd, range, 0);
    for (int status = 0; status <= 8; ++status)
        EXPECT_EQ(CanRestoreDefaultValue(rangeId, status, ref, 0), status >= 3 && status <= 6) << status;
    // Status 5 would allow it, but 0 is not a keyword and has no default to restore.
    EXPECT_FALSE(CanRestoreDefaultValue(Extora_ComKeyArrToDBID(dd, 0, 0), 5, ref, 0));
    // A required default is offered only for a linked component.
    EXPECT_FALSE(CanRestoreDefaultValue(Extora_ComKeyArrToDBID(dd, high, 0), 5, ref, 0));
    // With no keyword chosen for detailed display, the answer depends only on whether the
    // interface mode is enforced.
    EXPECT_EQ(IsDetailedEditAllowed(0), !GetUtilitySettings().enforceInterfaceMode);
    UtilitySettings s = GetUtilitySettings();
    s.enforceInterfaceMode = false;
    SetUtilitySettings(s);
    EXPECT_TRUE(IsDetailedEditAllowed(0));
    s.enforceInterfaceMode = true;
    SetUtilitySettings(s);
    // While the mode is enforced, the keyword chosen here may still be edited in detail.
    SetDetailedDisplayOptionDBID(1234);
    EXPECT_TRUE(IsDetailedEditAllowed(1234));
    // Clears the choice, which would otherwise stay in force for later cases.
    SetDetailedDisplayOptionDBID(0);
}

// Predefined symbols taken into use: the model's entry negated, the library
// table's lowest index kept; bad indexes change nothing.
TEST_F(WithModel, PredefinedSymbolsTakenIntoUse) {
    // The table pointer is set up here and must be in place before the table is fetched.
    ASSERT_TRUE(InitLibraryTablePointers());
    int* table = Extora_GetLibraryTable();
    ASSERT_NE(table, nullptr);
    // This slot keeps the lowest index taken into use, and 0 means none yet. An old value would
    // spoil the comparisons below.
    table[30001] = 0;
    const int a = model_->AddPredefinedSymbol("Lib wall A", 3);
    const int b = model_->AddPredefinedSymbol("Lib wall B", 3);
    // The steps below need a to be the lower index, as they first lower the mark and then try to
    // raise it.
    ASSERT_GT(b, a);
    // Zero, a negative index and one past the last symbol are refused, and the check after the
    // loop shows that the mark has not moved.
    for (int bad : {0, -a, b + 50}) EXPECT_EQ(NegatePreDefinedSymbol(bad), 0) << bad;
    EXPECT_EQ(GetLowestNegatedPreDefinedSymbol(), 0);
    // The higher symbol goes first, so that taking the lower one afterwards has a mark to lower.
    EXPECT_EQ(NegatePreDefinedSymbol(b), 1);
    EXPECT_EQ(GetLowestNegatedPreDefinedSymbol(), b);
    // The library dialog's answer is the negated index; a lower one lowers
    // the mark, a higher one leaves it.
    EXPECT_EQ(NegatePreDefinedSymbolAndEvaluate(-a), 1);
    EXPECT_EQ(GetLowestNegatedPreDefinedSymbol(), a);
    // Symbol b was already taken above; taking it again still answers 1.
    EXPECT_EQ(NegatePreDefinedSymbolAndEvaluate(-b), 1);
    EXPECT_EQ(GetLowestNegatedPreDefinedSymbol(), a);
    EXPECT_EQ(NegatePreDefinedSymbolAndEvaluate(a), 0);  // not a library answer
    // Resets the mark in the shared table for whatever runs next.
    table[30001] = 0;
}

}  // namespace
