// Texts to values: every operator and function, texts, control forms, host
// values and functions, the error function and every evaluation error.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs texts through parser and evaluator and compares the outcome with tables of hand-worked
// numbers, texts and errors. Lists that the parser would not produce are linked by hand to reach
// the stack errors. Calls that pass through the host leave records in shared vectors, which tests
// read and clear between evaluations. The error callback is global to the library, so it is set
// before each test and removed afterwards.
class Evaluate : public ::testing::Test {
protected:
    void SetUp() override {
        ft::resetHost();
        ExpSetErrorFunc(ft::errorCallback);
    }
    void TearDown() override { ExpSetErrorFunc(nullptr); }
};

// An expected value of NaN means that the result must be NaN too.
struct NumberCase {
    const char* text;
    double value;
};

// Expected values worked out by hand; literals are single precision widened
// to double (0.1 is 0.100000001490116...).
const NumberCase kNumbers[] = {
    {"2 ** 3 ** 2", 64},
    {"-2 ** 2", 4},
    {"2 ** -1", 0.5},
    {"1 + 2 * 3", 7},
    {"(1 + 2) * 3", 9},
    {"10 - 4 - 3", 3},
    {"7 / 2", 3.5},
    {"8 / 4 / 2", 1},
    {"- 3 + 5", 2},
    {"+3", 3},
    {"0.1 * 3", 0.30000000447034836},
    {"50% * 4", 2},
    {"1e3 + 1", 1001},
    {"pow(2, 10)", 1024},
    {"pow(-8, 1/3)", std::nan("")},  // the C library's power function, no domain check
    {"min(3, 4)", 3},
    {"max(3, 4)", 4},
    {"min(-1, -2)", -2},
    {"mod(7, 2)", 1},
    {"mod(7, -2)", 1},
    {"mod(-7, 2)", -1},
    {"mod(7.9, 2.1)", 1},
    {"mod(6000000000, 7)", 1},  // 6e9 is exact in single precision; 6e9 = 7 * 857142857 + 1
    {"1 == 1", 1},
    {"1 == 2", 0},
    {"1 != 2", 1},
    {"1 != 1", 0},
    {"1 < 2", 1},
    {"2 < 1", 0},
    {"2 > 1", 1},
    {"1 > 1", 0},
    {"2 <= 2", 1},
    {"3 <= 2", 0},
    {"2 >= 2", 1},
    {"1 >= 2", 0},
    {"2 && 3", 1},
    {"1 && 0", 0},
    {"0 || 0", 0},
    {"0 || 4", 1},
    {"!0", 1},
    {"!5", 0},
    {".NOT. 0", 1},
    {"! 1 + 1", 1},
    {"!(1 + 1)", 0},
    {"!\"x\"", 0},
    {"!ftoa(\"x\")", 1},
    {"log(exp(2))", 2},
    {"log(1)", 0},
    {"exp(0)", 1},
    {"abs(-3)", 3},
    {"abs(3)", 3},
    {"int(-1.5)", -2},
    {"int(2.7)", 2},
    {"log10(1000)", 3},
    {"sin(0)", 0},
    {"cos(0)", 1},
    {"tan(0)", 0},
    {"atan(1)", 0.78539816339744831},
    {"asin(0.5)", 0.52359877559829893},
    {"acos(0.5)", 1.0471975511965979},
    {"sqrt(16)", 4},
    {"sqrt(0)", 0},
    {"strlen(\"abc\")", 3},
    {"strlen(\"\")", 0},
    {"strlen(5)", 5},
    {"strlen(ftoa(\"x\"))", -1},
    {"strupper(5)", 0},
    {"strlower(5)", 0},
    {"\"ab\" == \"AB\"", 0},
    {"\"ab\" == \"ab\"", 1},
    {"\"ab\" != \"AB\"", 1},
    {"\"ab\" != \"ab\"", 0},
    // text ordering: the ordering operators give the reverse of the numeric sense
    {"\"a\" < \"b\"", 0},
    {"\"b\" < \"a\"", 1},
    {"\"a\" > \"b\"", 1},
    {"\"b\" > \"a\"", 0},
    {"\"a\" <= \"b\"", 0},
    {"\"a\" <= \"a\"", 1},
    {"\"b\" <= \"a\"", 1},
    {"\"a\" >= \"b\"", 1},
    {"\"a\" >= \"a\"", 1},
    {"\"b\" >= \"a\"", 0},
    {"\"ab\" < \"abc\"", 0},  // a text that starts the other sorts first
    {"\"abc\" < \"ab\"", 1},
    {"\"a\xe9\" < \"ab\"", 0},  // a byte above 127 counts as negative
    {"\"ab\" < \"a\xe9\"", 1},
    // control forms
    {"if (0) then 1 else 2 endif", 2},
    {"if (1) then 1 else 2 endif", 1},
    {"if (1 < 2) then 10 * 2 else 3 endif + 1", 21},
    {"if (1) then if (0) then 3 else 4 endif else 5 endif", 4},
    {"if (0) then if (1) then 3 else 4 endif else 5 endif", 5},
    {"if (0) then 1 else if (0) then 2 else 3 endif endif", 3},
    {"if (\"x\") then 1 else 2 endif", 1},
    {"if (ftoa(\"x\")) then 1 else 2 endif", 2},
    {"if (0) then switch 1 case 1: 7 default: 8 endswitch else 9 endif", 9},
    {"switch 2 case 1: 10 case 2: 20 default: 30 endswitch", 20},
    {"switch 1 case 1: 10 case 2: 20 default: 30 endswitch", 10},
    {"switch 3 case 1: 10 case 2: 20 default: 30 endswitch", 30},
    {"switch \"b\" case 1: 10 case 2: 20 default: 30 endswitch", 30},
    {"switch \"b\" case \"a\": 1 case \"b\": 2 default: 3 endswitch", 2},
    {"switch \"B\" case \"a\": 1 case \"b\": 2 default: 3 endswitch", 3},
    {"switch 2 case \"2\": 1 default: 3 endswitch", 3},
    {"switch 1 case 1: switch 2 case 2: 22 default: 0 endswitch case 2: 5 default: 9 endswitch", 22},
    {"switch 2 case 1: switch 2 case 2: 22 default: 0 endswitch case 2: 5 default: 9 endswitch", 5},
    {"switch 2 case 1: if (1) then 3 else 4 endif case 2: 5 default: 9 endswitch", 5},
    {"switch 1 + 1 case 2: 5 default: 9 endswitch * 2", 10},
    {"switch 0.1 case 0.1: 1 default: 2 endswitch", 1},
    // host names, values and functions
    {"a + b * c", 7},
    {"default", 1},
    {"k * 2", 14},
    {"ten * tenth", 1.0000000149011612},
    {"Global(1, 2, 3)", 6},
    {"#G(4) + 1", 5},
    {"CurrentTime()", 12345},
    {"T(1, 2)", 502},
    {"T(1, 2, 3)", 503},
    {"Global(elem)", 47},  // the element code 42 and the value 5
    {"1 error(3, 4, \"bad\")", 1},
};

TEST_F(Evaluate, NumbersComeOutAsWorkedOut) {
    for (const NumberCase& c : kNumbers) {
        ft::Result r = ft::eval(c.text);
        ASSERT_EQ(r.error.code, 0) << c.text << ": " << r.error.text;
        ASSERT_FALSE(r.isText) << c.text << " gave " << r.describe();
        // NaN is unequal to itself, so a comparison by distance would fail even for the right
        // result.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(r.number)) << c.text;
        } else {
            // The tolerance grows with the value: about 1e-15 around 0 and 6.5e-14 for 64. It
            // absorbs rounding in the last digits but would still reveal 0.3 in place of
            // 0.30000000447.
            EXPECT_NEAR(r.number, c.value, 1e-15 * (1 + std::fabs(c.value))) << c.text;
        }
    }
}

struct TextCase {
    const char* text;
    const char* value;  // null: a dropped text
};

// The zero from mod(-4, 2) prints without a minus sign. The rows with null are those where a text
// meets an operation that drops it, while int, sqrt and asin pass a text through unchanged.
const TextCase kTexts[] = {
    {"\"ab\" + \"cd\"", "abcd"},
    {"\"ab\" + \"\"", "ab"},
    {"\"abc\"", "abc"},
    {"hello", "hello"},
    {"strupper(\"aBc1\")", "ABC1"},
    {"strlower(\"aBc1\")", "abc1"},
    {"ftoa(2)", "2.000000"},
    {"ftoa(-0.5)", "-0.500000"},
    {"ftoa(1/3)", "0.333333"},
    {"ftoa(mod(-4, 2))", "0.000000"},
    {"ftoa(1e20)", "100000002004087734272.000000"},  // 1e20 in single precision
    {"ftoa(2) + \"x\"", "2.000000x"},
    {"int(\"x\")", "x"},
    {"sqrt(\"x\")", "x"},
    {"asin(\"x\")", "x"},
    {"if (1) then \"yes\" else \"no\" endif", "yes"},
    {"switch 2 case 2: \"two\" default: \"other\" endswitch", "two"},
    {"ftoa(\"x\")", nullptr},
    {"log(\"x\")", nullptr},
    {"exp(\"x\")", nullptr},
    {"abs(\"x\")", nullptr},
    {"-\"x\"", nullptr},
};

TEST_F(Evaluate, TextsComeOutAsWorkedOut) {
    for (const TextCase& c : kTexts) {
        ft::Result r = ft::eval(c.text);
        ASSERT_EQ(r.error.code, 0) << c.text << ": " << r.error.text;
        ASSERT_TRUE(r.isText) << c.text << " gave " << r.describe();
        // A dropped text still has the text type but no characters behind it, which is not the
        // same as an empty text. That is why isText is required first and hasText decides here.
        if (c.value) {
            EXPECT_TRUE(r.hasText) << c.text;
            EXPECT_EQ(r.text, c.value) << c.text;
        } else {
            EXPECT_FALSE(r.hasText) << c.text;
        }
    }
}

struct FailureCase {
    const char* text;
    int code;
    const char* message;
};

// The limits of asin and acos are refused themselves: 1 and -1 fail while 0.5 works. mod cuts its
// operands to whole numbers first, so mod(5, 0.5) divides by 0, just as mod(7.9, 2.1) is 7 mod 2 =
// 1. For operand types that do not fit, the name between the quotes in the message is empty.
const FailureCase kFailures[] = {
    {"7 / 0", 4, "Division by zero"},
    {"mod(5, 0.5)", 4, "Division by zero"},
    {"mod(5, 0)", 4, "Division by zero"},
    {"log(0)", 5, "Log of non-positive number"},
    {"log(-1)", 5, "Log of non-positive number"},
    {"log10(0)", 5, "Log of non-positive number"},
    {"sqrt(-1)", 6, "Sqrt of a negative number"},
    {"asin(1)", 7, "Trig parameter out of range"},
    {"asin(-1)", 7, "Trig parameter out of range"},
    {"acos(1)", 7, "Trig parameter out of range"},
    {"acos(-1.5)", 7, "Trig parameter out of range"},
    {"1 + \"a\"", 12, "Wrong number of arguments for ''"},
    {"\"a\" == 1", 12, "Wrong number of arguments for ''"},
    {"\"a\" - \"b\"", 12, "Wrong number of arguments for ''"},
    {"\"a\" * \"b\"", 12, "Wrong number of arguments for ''"},
    {"\"a\" / \"b\"", 12, "Wrong number of arguments for ''"},
    {"\"a\" ** \"b\"", 12, "Wrong number of arguments for ''"},
    {"pow(\"a\", \"b\")", 12, "Wrong number of arguments for ''"},
    {"min(\"a\", \"b\")", 12, "Wrong number of arguments for ''"},
    {"max(\"a\", \"b\")", 12, "Wrong number of arguments for ''"},
    {"mod(\"a\", \"b\")", 12, "Wrong number of arguments for ''"},
    {"\"a\" && \"b\"", 12, "Wrong number of arguments for ''"},
    {"\"a\" || \"b\"", 12, "Wrong number of arguments for ''"},
    {"(1 + \"a\") + sqrt(-1)", 12, "Wrong number of arguments for ''"},  // the first error stops
    {"MessageBox(1)", 2, "Evaluation stack underflow"},  // the host pushed nothing
    {"1 + MessageBox(1)", 2, "Evaluation stack underflow"},
};

TEST_F(Evaluate, FailuresSetTheirCodeAndMessage) {
    for (const FailureCase& c : kFailures) {
        ft::Result r = ft::eval(c.text);
        EXPECT_EQ(r.error.code, c.code) << c.text;
        EXPECT_STREQ(r.error.text, c.message) << c.text;
    }
}

// Lists the parser never builds, made by hand.
struct HandList {
    // Owned by this object and deleted with it. A copy would share the pointer and delete it a
    // second time, so pass HandList by reference or pointer, as the loop over unary, binary and
    // errorFn does.
    ExpParsedList* list = nullptr;
    ~HandList() { ExpDeleteParsed(&list); }
    HandList& number(double v) {
        // calloc sets the links and the argument count to zero. add relies on this, since it does
        // not set next on the new node.
        ExpNode* n = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
        n->type = 1;
        n->value.number = v;
        return add(n);
    }
    HandList& text(const char* t) {
        ExpNode* n = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
        n->type = 2;
        // The node gets its own heap copy, because deleting the list must not touch the caller's
        // literal. A null text stays null.
        n->value.text = t ? strdup(t) : nullptr;
        return add(n);
    }
    // Builds operators and control nodes. For an operator the type is 7, and kind, code and argc
    // match the blob fields: sqrt is kind 0, code 16, one argument.
    HandList& node(int type, int kind = 0, int code = 0, int argc = 0) {
        ExpNode* n = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
        n->type = type;
        n->value.op.kind = kind;
        n->value.op.code = code;
        n->argCount = argc;
        return add(n);
    }
    // Creates the list with the first node, then keeps first, last, prev, next and count in step.
    // Returning the object lets calls be chained in evaluation order, operands before their
    // operator.
    HandList& add(ExpNode* n) {
        if (!list) list = static_cast<ExpParsedList*>(std::calloc(1, sizeof(ExpParsedList)));
        n->prev = list->last;
        if (list->last) list->last->next = n;
        else list->first = n;
        list->last = n;
        ++list->count;
        return *this;
    }
};

// A finished evaluation must leave exactly one value. With two, the error is set and yet the top
// one, 2, is still delivered, unlike the other errors, where the result node keeps its old
// content.
TEST_F(Evaluate, TwoFinalValuesAreAStackOverflowThatKeepsTheTop) {
    HandList h;
    h.number(1).number(2);
    ft::Result r = ft::evalList(&h.list);
    EXPECT_EQ(r.error.code, 3);
    EXPECT_STREQ(r.error.text, "Evaluation stack overflow");
    EXPECT_EQ(r.number, 2);
}

TEST_F(Evaluate, OperatorsWithoutOperandsUnderflow) {
    HandList unary;  // sqrt alone
    unary.node(7, 0, 16, 1);
    // One operand where the operator takes two; the list below supplies one where three are
    // needed.
    HandList binary;  // "m" +
    binary.text("m").node(7, 1, 43, 2);
    HandList errorFn;  // "m" error
    errorFn.text("m").node(7, 2, 20, 3);
    for (HandList* h : {&unary, &binary, &errorFn}) {
        ft::Result r = ft::evalList(&h->list);
        EXPECT_EQ(r.error.code, 2);
        EXPECT_STREQ(r.error.text, "Evaluation stack underflow");
    }
    // Nothing stands before the first node of this list or of the next one, so the stack is empty
    // when a condition or a switch value is needed.
    HandList cond;
    cond.node(9).number(1).node(10).number(2).node(11);
    EXPECT_EQ(ft::evalList(&cond.list).error.code, 2);
    HandList sw;
    sw.node(12).node(13).number(1).node(15);
    EXPECT_EQ(ft::evalList(&sw.list).error.code, 2);
}

TEST_F(Evaluate, EmptyListsAreNoExpression) {
    ExpParsedList* none = nullptr;
    ft::Result r = ft::evalList(&none);
    EXPECT_EQ(r.error.code, 11);
    EXPECT_STREQ(r.error.text, "No expression defined");
    // A list that exists but has no nodes must give the same error as no list at all.
    ExpParsedList* empty = static_cast<ExpParsedList*>(std::calloc(1, sizeof(ExpParsedList)));
    EXPECT_EQ(ft::evalList(&empty).error.code, 11);
    ExpDeleteParsed(&empty);
}

TEST_F(Evaluate, TheErrorFunctionReportsAndPushesNothing) {
    // The two codes are cut to whole numbers, so 4.9 arrives as 4. The function takes its three
    // arguments and pushes nothing, which leaves the 1 as the single final value.
    ft::Result r = ft::eval("1 error(3, 4.9, \"bad\")");
    EXPECT_EQ(r.error.code, 0);
    EXPECT_EQ(r.number, 1);
    ASSERT_EQ(ft::reports.size(), 1u);
    EXPECT_EQ(ft::reports[0].first, 3);
    EXPECT_EQ(ft::reports[0].second, 4);
    EXPECT_EQ(ft::reports[0].text, "bad");

    ft::reports.clear();
    // The third argument is a number where a text is needed. The callback then gets the fixed
    // codes 99 and 0 with a fixed message instead of the arguments, and the evaluation goes on.
    r = ft::eval("7 error(-1.5, 2, 3)");
    EXPECT_EQ(r.number, 7);
    ASSERT_EQ(ft::reports.size(), 1u);
    EXPECT_EQ(ft::reports[0].first, 99);
    EXPECT_EQ(ft::reports[0].second, 0);
    EXPECT_EQ(ft::reports[0].text, "Incorrect types for error function");

    ft::reports.clear();
    // Raising a text to a number fails first, so the error function is never reached and no report
    // may appear.
    r = ft::eval("\"a\" ** 2 error(1, 2, \"m\")");
    EXPECT_EQ(r.error.code, 12);  // the first error stops before the report
    EXPECT_TRUE(ft::reports.empty());

    ExpSetErrorFunc(nullptr);  // no callback: nothing is reported, nothing fails
    r = ft::eval("2 error(1, 2, \"m\")");
    EXPECT_EQ(r.error.code, 0);
    EXPECT_EQ(r.number, 2);
}

TEST_F(Evaluate, OneHostValueIsAskedWithTheCallersContext) {
    // Only the address matters: the callbacks record the context pointer, and it is compared with
    // this one.
    int marker = 0;
    ft::Result r = ft::eval("b", &marker);
    EXPECT_EQ(r.error.code, 0);
    EXPECT_EQ(r.number, 2);
    // An expression that is just one host value passes the caller's context on to the value
    // callback.
    ASSERT_EQ(ft::valueContexts.size(), 1u);
    EXPECT_EQ(ft::valueContexts[0], &marker);

    ft::valueContexts.clear();
    r = ft::eval("a + b", &marker);
    EXPECT_EQ(r.number, 3);
    ASSERT_EQ(ft::valueContexts.size(), 2u);
    EXPECT_EQ(ft::valueContexts[0], nullptr);  // values inside an expression: context 0
    EXPECT_EQ(ft::valueContexts[1], nullptr);
}

TEST_F(Evaluate, HostFunctionsGetTheCallersContext) {
    int marker = 0;
    ft::Result r = ft::eval("Global(1) + T(1, 2)", &marker);
    EXPECT_EQ(r.number, 1 + 502);
    // Unlike values inside an expression, functions get the caller's context even as parts of a
    // larger one.
    ASSERT_EQ(ft::functionContexts.size(), 2u);
    EXPECT_EQ(ft::functionContexts[0], &marker);
    EXPECT_EQ(ft::functionContexts[1], &marker);
}

TEST_F(Evaluate, HostTypesAreValuedByTheHost) {
    HandList h;
    // Type 5 stands for no literal, operator or control form here, so the value callback is asked.
    // It answers with the text host5, and the addition joins the mark to it.
    h.node(5).text("!").node(7, 1, 43, 2);
    ft::Result r = ft::evalList(&h.list);
    EXPECT_EQ(r.error.code, 0) << r.error.text;
    EXPECT_EQ(r.text, "host5!");
}

TEST_F(Evaluate, MissingCallbacksAndUnknownKindsAreErrorsNotCrashes) {
    ft::Parsed p;
    ft::parseInto(p, "Global(1) + a");
    ExpNode result{};
    result.type = 1;
    ExpError e{};
    // The function callback is null while the value callback is present; the row with 1 + a has it
    // the other way round. The two gaps give different codes, 10 and 9.
    ExpEvaluate(&p.list, ft::valueCallback, nullptr, nullptr, &result, &e);
    EXPECT_EQ(e.code, 10);
    EXPECT_STREQ(e.text, "Undefined parse function");
    ft::parseInto(p, "1 + a");
    ExpEvaluate(&p.list, nullptr, ft::hostFunction, nullptr, &result, &e);
    EXPECT_EQ(e.code, 9);
    HandList h;
    // Kind 9 is no known operator kind, and the evaluator answers as it does for a function nobody
    // defines.
    h.number(1).node(7, 9, 1, 1);
    EXPECT_EQ(ft::evalList(&h.list).error.code, 10);
}

TEST_F(Evaluate, ResultNodeTextIsReplacedAndTheListIsNotChanged) {
    ft::Parsed p;
    ft::parseInto(p, "strupper(\"ab\") + \"c\"");
    std::string before = p.dump();
    ExpNode result{};
    // The result node is input as well as output: its type tells whether it already holds a text.
    // It must therefore be initialised before the call, and an old text must come from the heap.
    result.type = 2;
    result.value.text = strdup("old");
    ExpError e{};
    ExpEvaluate(&p.list, ft::valueCallback, ft::hostFunction, nullptr, &result, &e);
    ASSERT_EQ(result.type, 2);
    EXPECT_STREQ(result.value.text, "ABc");
    // Evaluation works on copies, so strupper must not alter the text stored in the list. The
    // second run below depends on that and also replaces the first run's text.
    EXPECT_EQ(p.dump(), before);
    ExpEvaluate(&p.list, ft::valueCallback, ft::hostFunction, nullptr, &result, &e);
    EXPECT_STREQ(result.value.text, "ABc");
    // The final text belongs to the caller. The node is then turned into a number, so the freed
    // pointer is not taken for a text by the next call.
    std::free(result.value.text);

    // After an error the result is left as it was.
    ft::parseInto(p, "1 / 0");
    result.type = 1;
    result.value.number = 42;
    ExpEvaluate(&p.list, ft::valueCallback, ft::hostFunction, nullptr, &result, &e);
    EXPECT_EQ(e.code, 4);
    EXPECT_EQ(result.value.number, 42);
}

TEST_F(Evaluate, SetErrGivesEveryCodeItsText) {
    struct Row {
        int code;
        const char* text;
    };
    // The codes 0, 14 and -1 have no message of their own, but the record still keeps the code as
    // given. The detail xyz shows up in the messages of 8, 9, 12 and 13 and is ignored by the
    // others.
    const Row rows[] = {
        {0, "Invalid error code"},
        {1, "Out of memory"},
        {2, "Evaluation stack underflow"},
        {3, "Evaluation stack overflow"},
        {4, "Division by zero"},
        {5, "Log of non-positive number"},
        {6, "Sqrt of a negative number"},
        {7, "Trig parameter out of range"},
        {8, "Syntax error near 'xyz'"},
        {9, "Undefined name 'xyz'"},
        {10, "Undefined parse function"},
        {11, "No expression defined"},
        {12, "Wrong number of arguments for 'xyz'"},
        {13, "xyz"},
        {14, "Invalid error code"},
        {-1, "Invalid error code"},
    };
    for (const Row& row : rows) {
        ExpError e{};
        int n = ExpSetErr(&e, row.code, "xyz");
        EXPECT_EQ(e.code, row.code);
        EXPECT_STREQ(e.text, row.text) << row.code;
        // The return value is the message length, checked here only for the codes that have a
        // message.
        if (row.code >= 1 && row.code <= 13) {
            EXPECT_EQ(n, static_cast<int>(std::strlen(row.text)));
        }
    }
    ExpError e{};
    // A null detail is treated as an empty one.
    ExpSetErr(&e, 8, nullptr);
    EXPECT_STREQ(e.text, "Syntax error near ''");

    // Long details are cut to fit the 80-character record.
    std::string longDetail(100, 'x');
    // A record holds 79 characters and the final zero. The detail gets what the prefix and the
    // closing quote leave: for code 8 that is 79 - 19 - 1 = 59. The quote is kept even when the
    // detail is cut, and code 13 has neither prefix nor quote.
    const struct {
        int code;
        std::size_t keep;
        const char* prefix;
    } cuts[] = {{8, 59, "Syntax error near '"}, {9, 62, "Undefined name '"},
                {12, 47, "Wrong number of arguments for '"}, {13, 79, ""}};
    for (const auto& c : cuts) {
        ExpError r{};
        int n = ExpSetErr(&r, c.code, longDetail.c_str());
        std::string expected = std::string(c.prefix) + std::string(c.keep, 'x') + (c.code == 13 ? "" : "'");
        EXPECT_EQ(r.text, expected) << c.code;
        EXPECT_EQ(n, 79);
    }
}

TEST(StackHelpers, PushPopAndDelete) {
    ExpNode* stack = nullptr;
    // Popping an empty stack gives null and is no error.
    EXPECT_EQ(ExpxStackPop(&stack), nullptr);
    ExpNode* a = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
    ExpNode* b = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
    b->type = 2;
    b->value.text = strdup("t");
    // Push returns the address of the stack pointer it was given, not the node.
    EXPECT_EQ(ExpxStackPush(&stack, a), &stack);
    ExpxStackPush(&stack, b);
    EXPECT_EQ(stack, b);
    EXPECT_EQ(b->next, a);
    // The stack is a chain through next with its top at the head, so popping moves the head to a
    // and does not free b.
    ExpNode* top = ExpxStackPop(&stack);
    EXPECT_EQ(top, b);
    EXPECT_EQ(top->next, a);  // left as it was
    EXPECT_EQ(stack, a);
    // Must free this one node and its text without following next, because a is still on the stack
    // and is popped in the next line.
    ExpxNodeDelete(top);
    ExpxNodeDelete(ExpxStackPop(&stack));
    EXPECT_EQ(stack, nullptr);
    ExpxNodeDelete(nullptr);
}

TEST(Library, InitReturnsItsLinkObject) {
    EXPECT_NE(InitFormulonDLL(), nullptr);
    // Repeated calls must return the same object, not a new one.
    EXPECT_EQ(InitFormulonDLL(), InitFormulonDLL());
}

}  // namespace
