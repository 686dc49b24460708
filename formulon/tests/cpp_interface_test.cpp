// The C++ interface: a host object answering names, valuing host nodes,
// running host functions (including a nested evaluation) and receiving
// error-function reports; blobs in and out.
#include "formulon/expression.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using formulon::Error;
using formulon::Expression;
using formulon::FunctionCall;
using formulon::NameAnswer;
using formulon::Value;

// A small component model: keyword values by name, reached as Local(name).
class ModelHost : public formulon::Host {
public:
    // The two maps work as a pair. A name becomes an id while parsing and the id becomes a value
    // while evaluating: Area turns into 1, and 1 leads back to Area and 120.
    std::map<std::string, double> keywords{{"Area", 120}, {"Height", 3.5}};
    std::map<int, std::string> keywordNames{{1, "Area"}, {2, "Height"}};
    std::vector<std::pair<int, int>> calls;  // code, argc
    std::vector<std::string> reported;
    std::vector<std::string> seen;

    // Called while a text is parsed. Inside the two keyword functions the keyword table is tried
    // first, and a name it does not hold falls through to the general names below.
    NameAnswer resolveName(std::string_view name, int functionCode) override {
        seen.emplace_back(name);
        if (functionCode == 22 || functionCode == 23) {  // keyword names inside Local and Parent
            for (auto& [id, n] : keywordNames)
                if (n == name) return NameAnswer::Integer(id);
        }
        // The tests expect this answer to evaluate to "Zone " alone: the text ends at its first
        // quote.
        if (name == "Label") return NameAnswer::Text("Zone \"A\"");
        if (name == "Pi") return NameAnswer::Number(3.14159265f);
        // Leaves a host value node carrying 7 in the list. Its value is not fixed here but asked
        // from valueOf at each evaluation.
        if (name == "Rate") return NameAnswer::HostValue(7);
        if (name == "Lib") return NameAnswer::Table(9);
        if (name == "Elem") {
            // Adds the id of Height and closes it as an argument before answering with the id of
            // Area. Local(Elem) thus runs with the arguments 2 and 1 and gives 3.5 + 120 = 123.5.
            addBuildingElementNode(2);  // Height, as an extra argument
            addArgument();
            return NameAnswer::Integer(1);
        }
        return NameAnswer{};
    }

    // A node other than host value 7 yields a recognisable text instead of an error.
    Value valueOf(const ExpNode& node) override {
        if (node.type == EXP_NODE_HOSTVALUE && node.value.number == 7) return Value::number(0.25);
        return Value::text("unknown");
    }

    void callFunction(FunctionCall& call) override {
        calls.emplace_back(call.code(), call.argCount());
        // Taken once for all branches, in the order written: for Lib(3, 4) args.at(0) is 3. After
        // this a handled call only has to push its result.
        std::vector<Value> args = call.takeArguments();
        if (call.code() == 22) {  // Local(keyword...): sum of the keyword values
            double sum = 0;
            // operator[] adds missing keys, so an unknown id contributes 0 to the sum and leaves
            // empty entries in the maps.
            for (const Value& v : args) sum += keywords[keywordNames[static_cast<int>(v.asNumber())]];
            call.push(Value::number(sum));
        } else if (call.code() == 44) {  // EvalRulelist: evaluates another expression
            // The nested run has its own error record and uses the same host, so callFunction is
            // entered again for Local before this call returns. It gives 3.5 * 2 = 7, and the
            // outer expression adds 1.
            Error inner;
            Expression e = Expression::parse("Local(Height) * 2", this, &inner);
            call.push(e.evaluate(this, &inner));
            // Nothing passes from the inner error to the outer evaluation by itself; it has to be
            // handed over here.
            if (!inner.ok()) call.setError(inner.code, inner.text.c_str());
        } else if (call.isTable()) {
            call.push(Value::text("table " + std::to_string(call.tableId()) + " row " +
                                  std::to_string(static_cast<int>(args.at(0).asNumber()))));
        } else if (call.code() == 68) {  // PostError: fails the evaluation
            call.push(Value::number(0));
            // With this code the given text becomes the whole message, as the test for code 13
            // expects.
            call.setError(EXP_ERR_TEXT, "posted by the host");
        } else {
            // The qualified name selects the base version, which reports an undefined function; a
            // plain call would come back to this method.
            Host::callFunction(call);
        }
    }

    void reportError(int first, int second, std::string_view text) override {
        reported.push_back(std::to_string(first) + "," + std::to_string(second) + "," + std::string(text));
    }
};

// Stops at a parse error, so that evaluating cannot overwrite the error the caller wants to see,
// and returns a default value.
Value run(ModelHost& host, const char* text, Error* error) {
    Expression e = Expression::parse(text, &host, error);
    if (!error->ok()) return Value();
    return e.evaluate(&host, error);
}

TEST(CppInterface, HostAnswersNamesValuesAndFunctions) {
    ModelHost host;
    Error error;
    struct Case {
        const char* text;
        Value value;
    } cases[] = {
        {"Local(Area) * 0.5", Value::number(60)},
        {"Local(Area, Height)", Value::number(123.5)},
        {"if (Local(Area) > 100) then Local(Area) * Rate else 0 endif", Value::number(30)},
        {"Label + \"!\"", Value::text("Zone !")},
        {"Pi", Value::number(static_cast<double>(3.14159265f))},
        {"Rate", Value::number(0.25)},
        {"Lib(3, 4)", Value::text("table 9 row 3")},
        {"Local(Elem)", Value::number(123.5)},  // Height added by the host, then Area
        {"EvalRulelist(\"x\") + 1", Value::number(8)},
        {"ftoa(1)", Value::text("1.000000")},
    };
    for (const auto& c : cases) {
        Value v = run(host, c.text, &error);
        // One error record serves all rows, so a successful run must also leave it in the state
        // without error.
        EXPECT_TRUE(error.ok()) << c.text << ": " << error.text;
        EXPECT_TRUE(v == c.value) << c.text << " gave " << (v.isText() ? v.asText() : std::to_string(v.asNumber()));
    }
}

TEST(CppInterface, ErrorsArriveAsCodeAndText) {
    ModelHost host;
    Error error;
    run(host, "1 / 0", &error);
    EXPECT_EQ(error.code, 4);
    EXPECT_EQ(error.text, "Division by zero");
    run(host, "PostError(1)", &error);
    EXPECT_EQ(error.code, 13);
    EXPECT_EQ(error.text, "posted by the host");
    run(host, "CountRefs(1)", &error);  // not handled by this host
    EXPECT_EQ(error.code, 10);
    EXPECT_EQ(error.text, "Undefined parse function");
    Expression::parse("1 +", &host, &error);
    EXPECT_EQ(error.code, 8);
    EXPECT_EQ(error.text, "Syntax error near '1 +'");
}

// A syntax error names the characters of the token the parser could not
// take (at the end of the text its last character); other errors none.
TEST(CppInterface, SyntaxErrorsNameTheirCharacters) {
    // Positions count from 1 and include both ends; 0 and 0 mean that no characters are named. In
    // the third row six groups of four characters come before the bracket, which puts it at 25.
    struct Case {
        const char* text;
        int first, last;
    } cases[] = {
        {"1 2", 3, 3},
        {"{1000 + 250}", 1, 1},
        {"1 + 2 + 3 + 4 + 5 + 6 + ) + 7", 25, 25},
        {"1000 + 250 >= ", 13, 13},
        {"(1", 2, 2},
        {"1 +", 3, 3},
        {"sqrt(1, 2) + pow(1)", 0, 0},
        {"1 + 2", 0, 0},
    };
    for (const Case& c : cases) {
        formulon::Error error;
        formulon::Expression::parse(c.text, nullptr, &error);
        EXPECT_EQ(error.first, c.first) << c.text;
        EXPECT_EQ(error.last, c.last) << c.text;
    }
}

TEST(CppInterface, ErrorFunctionReportsToTheHost) {
    ModelHost host;
    Error error;
    Value v = run(host, "Local(Area) error(2, 5, \"area too small\")", &error);
    // The report is no failure: the value before error(...) remains the result and the error
    // record stays clear.
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(v.asNumber(), 120);
    ASSERT_EQ(host.reported.size(), 1u);
    EXPECT_EQ(host.reported[0], "2,5,area too small");
}

TEST(CppInterface, BlobRoundTripAndDamage) {
    ModelHost host;
    Error error;
    Expression e = Expression::parse("if (Local(Area) > 100) then Label else \"small\" endif", &host, &error);
    ASSERT_TRUE(error.ok());
    std::vector<std::uint8_t> blob = e.toBlob();
    EXPECT_EQ(static_cast<int>(blob.size()), e.blobSize());
    Expression back = Expression::fromBlob(blob, &error);
    ASSERT_TRUE(error.ok()) << error.text;
    EXPECT_EQ(back.nodeCount(), e.nodeCount());
    // Label was resolved during parsing and is stored in the blob as text, but Local(Area) still
    // needs the host: 120 > 100 picks the first branch.
    EXPECT_TRUE(back.evaluate(&host, &error) == Value::text("Zone "));
    EXPECT_EQ(back.toBlob(), blob);

    // The header still states the old size, one byte more than the vector now holds, so reading is
    // refused and an empty expression comes back.
    blob.resize(blob.size() - 1);
    Expression broken = Expression::fromBlob(blob, &error);
    EXPECT_EQ(error.code, 13);
    EXPECT_TRUE(broken.empty());
}

TEST(CppInterface, WithoutAHostNamesEndTheInputAndFunctionsFail) {
    Error error;
    // With no host to answer it, x is not an error: parsing ends before it and 2 * 3 remains.
    Expression e = Expression::parse("2 * 3 x", nullptr, &error);
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(e.evaluate(nullptr, &error).asNumber(), 6);
    // Parsing succeeds without a host because the function is known by name; running it is what
    // fails.
    Expression f = Expression::parse("Global(1)", nullptr, &error);
    f.evaluate(nullptr, &error);
    EXPECT_EQ(error.code, 10);
    Expression empty;
    empty.evaluate(nullptr, &error);
    EXPECT_EQ(error.code, 11);
}

TEST(CppInterface, MovesAndAdoption) {
    Error error;
    Expression a = Expression::parse("1 + 2", nullptr, &error);
    Expression b = std::move(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.nodeCount(), 3);
    // After release the raw list belongs to the caller, who must adopt it or delete it. Adopting
    // gives it an owner again.
    ExpParsedList* raw = b.release();
    EXPECT_TRUE(b.empty());
    Expression c = Expression::adopt(raw);
    EXPECT_EQ(c.evaluate(nullptr, &error).asNumber(), 3);
}

}  // namespace
