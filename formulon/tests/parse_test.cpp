// Texts to postfix node lists: operators, precedence, associativity, the
// lexer's number, text and name rules, functions, control forms and errors.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The host's record of names grows from parse to parse. Tests that look at it by index or size
// reset the host again before a further parse.
class Parse : public ::testing::Test {
protected:
    void SetUp() override { ft::resetHost(); }
};

// A text that must parse without error, and the postfix list it must give.
struct DumpCase {
    const char* text;
    // Nodes in list order, separated by spaces. "@1" is host value 1, "neg" the unary minus,
    // "sqrt/1" a built-in function with its argument count, "#21/3" host function 21 with three
    // arguments and "#-5/2" table 5 with two. Parentheses and unary plus leave no node.
    const char* dump;
};

// Host names of the test host: a, b, c are host values 1, 2, 3; p, q, r, e
// numbers 1, 2, 3, 5; k the integer 7; T the table 5; hello a text.
const DumpCase kDumps[] = {
    // precedence and associativity
    {"1 + 2 * 3", "1 2 3 * +"},
    {"(1 + 2) * 3", "1 2 + 3 *"},
    {"1 - 2 - 3", "1 2 - 3 -"},
    {"8 / 4 / 2", "8 4 / 2 /"},
    {"1 * 2 / 3", "1 2 * 3 /"},
    {"2 ** 3 ** 2", "2 3 ** 2 **"},
    {"-2 ** 2", "2 neg 2 **"},
    {"2 ** -2", "2 2 neg **"},
    {"2 * 3 ** 2", "2 3 2 ** *"},
    {"- - 1", "1 neg neg"},
    {"+1 + +2", "1 2 +"},
    {"! a + b", "@1 ! @2 +"},
    {"!(a + b)", "@1 @2 + !"},
    {".NOT. a", "@1 !"},
    {"a || b && c", "@1 @2 @3 && ||"},
    {"a && b || c", "@1 @2 && @3 ||"},
    {"a || b || c", "@1 @2 || @3 ||"},
    {"1 + 2 < 3 * 4", "1 2 + 3 4 * <"},
    {"a < b && b < c", "@1 @2 < @2 @3 < &&"},
    {"1 < 2 || 3 == 4", "1 2 < 3 4 == ||"},
    // operator spellings
    {"a = b", "@1 @2 =="},
    {"a == b", "@1 @2 =="},
    {"a .EQ. b", "@1 @2 =="},
    {"a != b", "@1 @2 !="},
    {"a <> b", "@1 @2 !="},
    {"a .NE. b", "@1 @2 !="},
    {"a < b", "@1 @2 <"},
    {"a .LT. b", "@1 @2 <"},
    {"a > b", "@1 @2 >"},
    {"a .GT. b", "@1 @2 >"},
    {"a <= b", "@1 @2 <="},
    {"a .LE. b", "@1 @2 <="},
    {"a >= b", "@1 @2 >="},
    {"a .GE. b", "@1 @2 >="},
    {"a && b", "@1 @2 &&"},
    {"a .AND. b", "@1 @2 &&"},
    {"a || b", "@1 @2 ||"},
    {"a | b", "@1 @2 ||"},
    {"a .OR. b", "@1 @2 ||"},
    {"1+2", "1 2 +"},
    // numbers: single precision, widened
    {"0.1", "0.10000000149011612"},
    {".5", "0.5"},
    {"5.", "5"},
    {"50%", "0.5"},
    {"12.5%", "0.125"},
    {"1e3", "1000"},
    {"1E3", "1000"},
    {"1.5e+2", "150"},
    {"25e-1", "2.5"},
    {"1.2.3", "1.2000000476837158"},
    {"16777217", "16777216"},
    // texts
    {"\"abc\"", "\"abc\""},
    {"\"abc", "\"abc\""},
    {"\"\"", "\"\""},
    {"\"a b\" + \"c\"", "\"a b\" \"c\" +"},
    // host answers
    {"default", "@1"},
    {"DEFAULT + 1", "@1 1 +"},
    {"k", "7"},
    {"hello", "\"hello\""},
    {"ten * tenth", "10 0.10000000149011612 *"},
    // functions
    {"sqrt(4)", "4 sqrt/1"},
    {"SQRT(4)", "4 sqrt/1"},
    {"Sqrt(4) + 1", "4 sqrt/1 1 +"},
    {"log(1)", "1 log/1"},
    {"exp(1)", "1 exp/1"},
    {"pow(2, 3)", "2 3 pow/2"},
    {"abs(1)", "1 abs/1"},
    {"strupper(\"a\")", "\"a\" strupper/1"},
    {"strlower(\"a\")", "\"a\" strlower/1"},
    {"min(1, 2)", "1 2 min/2"},
    {"max(1, 2)", "1 2 max/2"},
    {"int(1)", "1 int/1"},
    {"log10(1)", "1 log10/1"},
    {"sin(1)", "1 sin/1"},
    {"asin(1)", "1 asin/1"},
    {"cos(1)", "1 cos/1"},
    {"acos(1)", "1 acos/1"},
    {"tan(1)", "1 tan/1"},
    {"atan(1)", "1 atan/1"},
    {"ftoa(1)", "1 ftoa/1"},
    {"mod(7, 2)", "7 2 mod/2"},
    {"strlen(\"a\")", "\"a\" strlen/1"},
    {"max(1, min(2, 3))", "1 2 3 min/2 max/2"},
    {"-sqrt(4)", "4 sqrt/1 neg"},
    // host functions, aliases and tables
    {"Global(1, 2, 3)", "1 2 3 #21/3"},
    {"#G(1)", "1 #21/1"},
    {"Global()", "#21/0"},
    {"Local(1) + Parent(2)", "1 #22/1 2 #23/1 +"},
    {"CurrentTime()", "#41/0"},
    {"Date(1, 2, 3)", "1 2 3 #42/3"},
    {"#SP(1, 2)", "1 2 #64/2"},
    {"ShiftProfile(1, 2)", "1 2 #64/2"},
    {"SplitPath(1, 2)", "1 2 #95/2"},
    {"messagebox(1)", "1 #105/1"},
    {"LibraryItemDescription(1, 2, 3, 4)", "1 2 3 4 #104/4"},
    {"T(1, 2)", "1 2 #-5/2"},
    {"T(1, 2, 3) * 2", "1 2 3 #-5/3 2 *"},
    {"Global(elem)", "42 5 #21/2"},
    // control forms
    {"if (a) then 1 else 2 endif", "@1 if 1 else 2 endif"},
    {"if (a) then 1 + 2 else 3 * 4 endif + 5", "@1 if 1 2 + else 3 4 * endif 5 +"},
    {"if (a) then if (b) then 1 else 2 endif else 3 endif",
     "@1 if @2 if 1 else 2 endif else 3 endif"},
    {"switch a case 1: 10 case 2: 20 default: 30 endswitch",
     "@1 switch 1 10 case 2 20 case default 30 endswitch"},
    {"switch a + 1 case \"x\": 1 default : 2 endswitch",
     "@1 1 + switch \"x\" 1 case default 2 endswitch"},
    {"switch a case 0.5: b default: c endswitch", "@1 switch 0.5 @2 case default @3 endswitch"},
    {"switch a case hello: 1 default: 2 endswitch",
     "@1 switch \"hello\" 1 case default 2 endswitch"},
    // the error function after a value (the value stays the result)
    {"1 error(3, 4, \"bad\")", "1 3 4 \"bad\" error/3"},
    {"1 + 2 error(3, 4, \"bad\")", "1 2 + 3 4 \"bad\" error/3"},
    {"1 #e(3, 4, \"bad\")", "1 3 4 \"bad\" error/3"},
};

// The rows fix how operators bind. "2 ** 3 ** 2" gives "2 3 ** 2 **", so powers group from the
// left and the value is 64, not 512. "-2 ** 2" gives "2 neg 2 **", so the minus binds tighter than
// the power and the value is 4.
TEST_F(Parse, TextsGiveTheirPostfixLists) {
    for (const DumpCase& c : kDumps) {
        ft::Parsed p;
        ft::parseInto(p, c.text);
        EXPECT_EQ(p.error.code, 0) << c.text << ": " << p.error.text;
        EXPECT_EQ(p.dump(), c.dump) << c.text;
        // The counting function must agree with the count stored in the list; a null list counts
        // as 0.
        EXPECT_EQ(ParsedListCount(&p.list), p.list ? p.list->count : 0);
    }
}

// A text that must fail, with the exact code and message and what remains of the list.
struct ErrorCase {
    const char* text;
    int code;
    // In the syntax errors here the quoted part starts 10 characters before the end of the token
    // that failed, or at the start of the text, and holds at most 19 characters. In the long sum
    // the ")" ends at offset 25, so the quote covers offsets 15 to 33.
    const char* message;
    // A failed parse keeps its nodes. An operator's node comes after its right operand, so "1 +"
    // leaves just "1". Control forms add nodes along the way, so an if without else already shows
    // "@1 if 1 else".
    const char* dump;  // nodes left in the list
};

// Code 8 stops the parse, code 12 does not: the call's node is left out and parsing goes on. In
// "sqrt(1, 2) + pow(1)" both calls drop out but their arguments and the sum stay, which gives "1 2
// 1 +". Comparisons do not chain, so "a < b < c" fails at the second "<", before the first has its
// node.
const ErrorCase kErrors[] = {
    {"", 8, "Syntax error near ''", ""},
    {"   ", 8, "Syntax error near '   '", ""},
    {"a < b < c", 8, "Syntax error near 'a < b < c'", "@1 @2"},
    {"1 == 2 != 3", 8, "Syntax error near '1 == 2 != 3'", "1 2"},
    {"1 +", 8, "Syntax error near '1 +'", "1"},
    {"(1", 8, "Syntax error near '(1'", "1"},
    {"1 2", 8, "Syntax error near '1 2'", "1"},
    {"_x", 8, "Syntax error near '_x'", ""},
    {"a & b", 8, "Syntax error near 'a & b'", "@1"},
    {"1 + 2 + 3 + 4 + 5 + 6 + ) + 7 + 8 + 9 + 10", 8,
     "Syntax error near ' 5 + 6 + ) + 7 + 8 '", "1 2 + 3 + 4 + 5 + 6 +"},
    {"2e", 8, "Syntax error near '2e'", "2"},
    {"3e+", 8, "Syntax error near '3e+'", "3"},
    {"switch a case -1: 1 default: 2 endswitch", 8, "Syntax error near 'h a case -1: 1 defa'", "@1 switch"},
    {"switch a default: 2 endswitch", 8, "Syntax error near ' a default: 2 endsw'", "@1 switch"},
    {"if (a) then 1 endif", 8, "Syntax error near 'en 1 endif'", "@1 if 1 else"},
    {"error(1, 2, \"m\")", 8, "Syntax error near 'error(1, 2, \"m\")'", ""},
    {"T", 8, "Syntax error near 'T'", ""},
    {"IF (a) then 1 else 2 endif", 8, "Syntax error near 'IF (a) then 1 else '", ""},
    {"1 + \xe9", 8, "Syntax error near '1 + \xe9'", "1"},
    {"foreign(1)", 8, "Syntax error near 'foreign(1)'", ""},
    {"sqrt(1, 2)", 12, "Wrong number of arguments for 'sqrt'", "1 2"},
    {"SQRT()", 12, "Wrong number of arguments for 'sqrt'", ""},
    {"CurrentTime(1)", 12, "Wrong number of arguments for 'CurrentTime'", "1"},
    {"#CT(1)", 12, "Wrong number of arguments for '#CT'", "1"},
    {"T(1)", 12, "Wrong number of arguments for 'Too few args for table'", "1"},
    {"1 error(1, 2)", 12, "Wrong number of arguments for 'error'", "1 1 2"},
    // a later argument-count error replaces an earlier one; a syntax error
    // does not replace it
    {"sqrt(1, 2) + pow(1)", 12, "Wrong number of arguments for 'pow'", "1 2 1 +"},
    {"sqrt(1, 2) +", 12, "Wrong number of arguments for 'sqrt'", "1 2"},
};

TEST_F(Parse, FailuresSetTheirCodeAndMessage) {
    for (const ErrorCase& c : kErrors) {
        ft::Parsed p;
        ft::parseInto(p, c.text);
        EXPECT_EQ(p.error.code, c.code) << c.text;
        // The wording is compared in full. "SQRT()" is reported as 'sqrt', while the alias "#CT"
        // is reported as it was typed.
        EXPECT_STREQ(p.error.text, c.message) << c.text;
        EXPECT_EQ(p.dump(), c.dump) << c.text;
    }
}

TEST_F(Parse, NullTextIsNoExpression) {
    ExpParsedList* list = nullptr;
    ExpError e{};
    // Returns true although an error is set, so a caller has to look at the code and not just at
    // the result. An empty text is different: it gives syntax error 8.
    EXPECT_TRUE(ExpParse(nullptr, &list, ft::nameCallback, &e));
    EXPECT_EQ(e.code, 11);
    EXPECT_STREQ(e.text, "No expression defined");
    EXPECT_EQ(list, nullptr);
}

TEST_F(Parse, ParsingFreesTheOldListAndClearsTheError) {
    ft::Parsed p;
    ft::parseInto(p, "1 +");
    EXPECT_EQ(p.error.code, 8);
    ft::parseInto(p, "2 * 3");
    EXPECT_EQ(p.error.code, 0);
    EXPECT_STREQ(p.error.text, "");
    EXPECT_EQ(p.dump(), "2 3 *");
    // The failed parse left one node, "1". Had it stayed in the list, the count would be 4.
    EXPECT_EQ(p.list->count, 3);
}

TEST_F(Parse, KeywordsAreLowerCaseOnlyAndGoToTheHostOtherwise) {
    ft::Parsed p;
    ft::parseInto(p, "IF");
    // "IF" was offered to the host as a name, which the lower-case keyword is not.
    ASSERT_EQ(ft::seenNames.size(), 1u);
    EXPECT_EQ(ft::seenNames[0].first, "IF");
    // Without this the record would still begin with "IF", and the index below would point at the
    // wrong name.
    ft::resetHost();
    ft::parseInto(p, "switch a CASE 1: 2 default: 3 endswitch");
    EXPECT_EQ(p.error.code, 8);
    ASSERT_EQ(ft::seenNames.size(), 2u);
    // Index 0 is the "a" after switch; "CASE" comes second, as an ordinary name.
    EXPECT_EQ(ft::seenNames[1].first, "CASE");
}

TEST_F(Parse, NamesTakeTheirSuffixesAndAreCutAt100Characters) {
    ft::Parsed p;
    ft::parseInto(p, "Local:Area[ 2 ]:Name");
    ASSERT_EQ(ft::seenNames.size(), 1u);
    // The spaces inside the brackets are dropped, so the host gets one spelling however the index
    // was typed.
    EXPECT_EQ(ft::seenNames[0].first, "Local:Area[2]:Name");

    ft::resetHost();
    ft::parseInto(p, "Parent:Area[3][4] Zone:x");
    // A lower bound, because "Zone:x" after the space may be offered to the host as well. What
    // matters is that the first name takes both indexes and stops at the space.
    ASSERT_GE(ft::seenNames.size(), 1u);
    EXPECT_EQ(ft::seenNames[0].first, "Parent:Area[3][4]");

    ft::resetHost();
    ft::parseInto(p, "x[ ]");  // no digits: the "[" is a character of its own
    ASSERT_GE(ft::seenNames.size(), 1u);
    EXPECT_EQ(ft::seenNames[0].first, "x");

    ft::resetHost();
    std::string longName(150, 'n');
    ft::parseInto(p, longName.c_str());
    // Exactly one name: the 50 characters beyond the limit are swallowed and do not come back as a
    // second name.
    ASSERT_EQ(ft::seenNames.size(), 1u);
    EXPECT_EQ(ft::seenNames[0].first, std::string(100, 'n'));

    ft::resetHost();
    // 98 characters plus ":Area" make 103. The limit applies to name and suffix together, so two
    // characters of the suffix remain.
    std::string nearLimit = std::string(98, 'm') + ":Area";
    ft::parseInto(p, nearLimit.c_str());
    ASSERT_EQ(ft::seenNames.size(), 1u);
    EXPECT_EQ(ft::seenNames[0].first, std::string(98, 'm') + ":A");

    ft::resetHost();
    std::string atLimit = std::string(100, 'm') + ":Area";
    ft::parseInto(p, atLimit.c_str());
    // The name is already full at 100 characters, so ":Area" is left in the input and read on its
    // own. That is why the number of names is not fixed here.
    ASSERT_GE(ft::seenNames.size(), 1u);
    EXPECT_EQ(ft::seenNames[0].first, std::string(100, 'm'));  // no suffix at the limit
}

// Without a colon "default" is a name the host may answer, as in the row "default" of kDumps;
// directly before a colon it is the label of a switch.
TEST_F(Parse, CaseAndDefaultBeforeAColonAreLabels) {
    ft::Parsed p;
    ft::parseInto(p, "switch a case 1:default:2 endswitch");
    EXPECT_EQ(p.error.code, 8);  // "case 1:" then "default:" would need a body first
    ft::resetHost();
    ft::parseInto(p, "switch a case 1:3 default:2 endswitch");
    EXPECT_EQ(p.error.code, 0) << p.error.text;
    EXPECT_EQ(p.dump(), "@1 switch 1 3 case default 2 endswitch");
    // A second entry would mean that "default" had been offered to the host despite its colon.
    EXPECT_TRUE(ft::seenNames.size() == 1u);  // only "a" reached the host
}

// Each record pairs a name with the code of the function whose arguments hold it, or 0 outside a
// call. After Local(q) closes, r must see 21 again, so the parser has to restore the outer code
// and not just clear it.
TEST_F(Parse, TheHostSeesTheCodeOfTheInnermostFunction) {
    ft::Parsed p;
    ft::parseInto(p, "Global(p, Local(q), r) + ten");
    EXPECT_EQ(p.error.code, 0) << p.error.text;
    ASSERT_EQ(ft::seenNames.size(), 4u);
    EXPECT_EQ(ft::seenNames[0], std::make_pair(std::string("p"), 21));
    EXPECT_EQ(ft::seenNames[1], std::make_pair(std::string("q"), 22));
    EXPECT_EQ(ft::seenNames[2], std::make_pair(std::string("r"), 21));
    EXPECT_EQ(ft::seenNames[3], std::make_pair(std::string("ten"), 0));
}

// Token 0 means end of input, so the 3 is not read and "1 + 2" stands as a complete expression. If
// reading went on, 2 and 3 side by side would be a syntax error, like "1 2" in kErrors.
TEST_F(Parse, UnknownNamesEndTheInput) {
    ft::Parsed p;
    ft::parseInto(p, "1 + 2 zzz 3");  // zzz: the host leaves the token at 0
    EXPECT_EQ(p.error.code, 0);
    EXPECT_EQ(p.dump(), "1 2 +");
}

TEST_F(Parse, StateStackHolds200Entries) {
    // Each "(" keeps one entry; the innermost expression and its ")" need two
    // more above the start state, so 197 levels fit and 198 do not.
    auto nested = [](int depth) {
        return std::string(depth, '(') + "1" + std::string(depth, ')');
    };
    ft::Parsed p;
    std::string ok = nested(197);
    ft::parseInto(p, ok.c_str());
    // One start state, 197 parentheses and two more entries make exactly 200.
    EXPECT_EQ(p.error.code, 0) << p.error.text;
    EXPECT_EQ(p.dump(), "1");

    std::string deep = nested(198);
    ft::parseInto(p, deep.c_str());
    EXPECT_EQ(p.error.code, 8);
    // A full stack is reported as a syntax error. It strikes with the first ")" just read, which
    // ends at offset 200, so the quote starts at 190: eight "(", the 1 and ten ")".
    EXPECT_STREQ(p.error.text, "Syntax error near '((((((((1))))))))))'");
}

// Neither helper is given a list, so both depend on a parse being under way. Called with none
// running, they must answer 0 and null.
TEST_F(Parse, BuildingElementHelpersActOnlyInsideAParse) {
    EXPECT_EQ(XExpAddBldgElemNode(3), 0);
    EXPECT_EQ(XAddnArg(), nullptr);
}

TEST_F(Parse, ReadsTheSameWhateverTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the string returned by setlocale may be overwritten by the next call.
    std::string saved = previous ? previous : "C";
    // German writes a decimal comma, so a locale-bound conversion would stop at the point and read
    // "2.5" as 2. If the locale is missing, setlocale changes nothing, so skipping here needs no
    // restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    ft::Parsed p;
    ft::parseInto(p, "2.5");
    // Restored before the check, so that the dump is formatted under the old locale and a failure
    // does not leave the German one to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(p.dump(), "2.5");
}

}  // namespace

namespace {

// Host functions by code, as the rule processor knows them: name, alias and
// argument count (-1 any).
struct HostRow {
    // The number expected after "#" in the dump, as in "#42/3" for Date(1, 2, 3).
    int code;
    const char* name;
    const char* alias;
    int args;
};
// Order matters for "#SP", which stands both at 64 and at 95: the alias finds the earlier row, so
// function 95 is reached by its name alone.
const HostRow kHostRows[] = {
    {21, "Global", "#G", -1}, {22, "Local", "#L", -1}, {23, "Parent", "#P", -1},
    {24, "Parent2", "#P2", -1}, {25, "Parent3", "#P3", -1}, {26, "LocalRef", "#LR", -1},
    {27, "ParentRef", "#PR", -1}, {28, "Parent2Ref", "#PR2", -1}, {29, "Parent3Ref", "#PR3", -1},
    {30, "SymValue", "#SV", 1}, {31, "SumChildren", "#SC", -1}, {32, "SumAll", "#SA", 1},
    {33, "RuleLibrary", "#RL", 2}, {34, "ChildRef", "#CR", 2}, {36, "ChildCount", "#CC", 1},
    {37, "SumRevRef", "#SR", -1}, {38, "MaxChild", "#MC", -1}, {39, "MaxAll", "#MA", -1},
    {40, "MaxRevRef", "#MR", -1}, {41, "CurrentTime", "#CT", 0}, {42, "Date", "#D", 3},
    {43, "EnsureSymbolExists", "#ESE", 0}, {44, "EvalRulelist", "#ER", -1},
    {45, "CreateChildren", "#CCH", -1}, {46, "DeleteChildren", "#DCH", -1},
    {47, "CreateComp", "#CCO", -1}, {48, "DeleteComp", "#DCO", -1}, {49, "DeleteAllComps", "#DAC", -1},
    {50, "StoreOrlimo", "#SB", 2}, {51, "LocalCompAssigned", "#LCA", -1},
    {52, "ParentCompAssigned", "#PCA", -1}, {53, "LocalIsDefault", "#LID", -1},
    {54, "ParentIsDefault", "#PID", -1}, {55, "CurrentYear", "#CY", 0}, {56, "MinChild", "#MIC", -1},
    {57, "MinAll", "#MIA", -1}, {58, "MinRevRef", "#MIR", -1}, {59, "FltToStr", "#F2S", -1},
    {60, "LocalSymbolString", "#LSS", -1}, {61, "ComponentIndex", "#COI", 0},
    {62, "ChildIndex", "#CHI", -1}, {63, "MonthDayShift", "#MDS", 3}, {64, "ShiftProfile", "#SP", 2},
    {65, "Format", "#FMT", -1}, {66, "LocalStatus", "#LST", -1}, {67, "ParentStatus", "#PST", -1},
    {68, "PostError", "#PE", -1}, {69, "PostWarning", "#PW", -1}, {70, "CompExists", "#CE", 2},
    {71, "GlobalSymbolString", "#GSS", -1}, {72, "WizardZoning", "#WZ", 2},
    {73, "GlobalStatus", "#GST", -1}, {74, "AllocateActAreas", "#AAA", 0}, {75, "CountRefs", "#CRS", -1},
    {76, "CompName", "#CN", 2}, {77, "CountUniqueParentRefs", "#CUPRS", -1},
    {78, "CountNoRefs", "#CNRS", -1}, {79, "MaxRevRefComp", "#MRC", -1}, {80, "MaxAllComp", "#MAC", -1},
    {81, "PositionShell", "#PS", 0}, {82, "ComponentCount", "#CMPC", 1},
    {83, "FirstBitwiseMatchComp", "#FBMC", -1}, {84, "BitwiseMatchCount", "#BMC", -1},
    {85, "UniqueComponentName", "#UCN", -1}, {86, "ZoneByActivityArea", "#ZBA", 0},
    {87, "DefaultAdiabaticWallData", "#DAWD", 0}, {88, "NumDaysInMoDaRange", "#MDND", 2},
    {89, "EnsureStringUniqueness", "#ESU", -1}, {90, "FileExists", "#FE", 1},
    {91, "ImportComponentFromFile", "#ICFF", -1}, {92, "IndexOfLargestAssignedZone", "#ILAZ", -1},
    {93, "EnsureChildAssigned", "#ECA", 0}, {94, "CreateChildZones", "#CCZ", 0},
    {95, "SplitPath", "#SP", 2}, {96, "MaxRevRefArray", "#MRA", -1}, {97, "SetSeasonalDOWH", "#SSD", 0},
    {98, "SetupOccupSensor_Base", "#SOSB", 1}, {99, "SetupOccupSensor_Measure", "#SOSM", 1},
    {100, "SetupTimeclock_Base", "#STCB", 1}, {101, "SetupTimeclock_Measure", "#STCM", 1},
    {102, "CalcNCCFloorFractions", "#CNFF", 0}, {103, "NumLibraries", "#NL", 1},
    {104, "LibraryItemDescription", "#LD", 4}, {105, "MessageBox", "#MBX", -1},
    {106, "LocalOrDefault", "#LOD", -1}, {107, "RefLocal", "#RFL", -1},
    {108, "OperatingProfile", "#OPP", 2}, {109, "PolygonArea", "#PGA", 1},
};

// Builds a call with the arguments 1, 2 and so on: call("Date", 3) gives "Date(1, 2, 3)", and a
// count of 0 gives "Date()".
std::string call(const char* name, int args) {
    std::string text = std::string(name) + "(";
    for (int i = 0; i < args; ++i) text += (i ? ", " : "") + std::to_string(i + 1);
    return text + ")";
}

// The dump of the arguments that call() writes. The trailing space lets the function node follow
// directly: "1 2 3 " and "#42/3". For 0 arguments it is empty.
std::string numbers(int args) {
    std::string out;
    for (int i = 0; i < args; ++i) out += std::to_string(i + 1) + " ";
    return out;
}

TEST(HostFunctions, EveryNameAndAliasGivesItsCodeAndArgumentCount) {
    ft::resetHost();
    // Catches a row lost from the table: 21 to 109 are 89 codes, less the one left out.
    EXPECT_EQ(sizeof kHostRows / sizeof kHostRows[0], 88u);  // 21-109 without 35
    for (const HostRow& row : kHostRows) {
        // Functions that take any number of arguments are tried with two.
        int args = row.args < 0 ? 2 : row.args;
        for (const char* name : {row.name, row.alias}) {
            // Works with the same arguments for both rows, since 64 and 95 each take two.
            int code = (std::string(name) == "#SP") ? 64 : row.code;  // the first #SP row wins
            ft::Parsed p;
            std::string text = call(name, args);
            ft::parseInto(p, text.c_str());
            EXPECT_EQ(p.error.code, 0) << text << ": " << p.error.text;
            EXPECT_EQ(p.dump(), numbers(args) + "#" + std::to_string(code) + "/" + std::to_string(args)) << text;
        }
        // A fixed count is tested with one argument too many, and the message must show the name
        // as the table spells it.
        if (row.args >= 0) {
            ft::Parsed p;
            std::string text = call(row.name, row.args + 1);
            ft::parseInto(p, text.c_str());
            EXPECT_EQ(p.error.code, 12) << text;
            EXPECT_EQ(p.error.text, "Wrong number of arguments for '" + std::string(row.name) + "'");
        } else {
            ft::Parsed p;
            // For a free count both ends go into one text, none through the alias and five through
            // the name: "#G() + Global(1, 2, 3, 4, 5)".
            std::string text = call(row.alias, 0) + " + " + call(row.name, 5);
            ft::parseInto(p, text.c_str());
            EXPECT_EQ(p.error.code, 0) << text;
        }
    }
    ft::Parsed p;
    ft::parseInto(p, "#x35(1)");  // no function 35: an ordinary host name
    // The host was not reset after the loop, so the check looks at the latest name instead of a
    // fixed index.
    EXPECT_EQ(ft::seenNames.back().first, "#x35");
}

}  // namespace
