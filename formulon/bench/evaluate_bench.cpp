// Evaluating a typical default expression 10^6 times: a condition on a
// component's keyword, arithmetic with a host value and a built-in function,
// as the data model runs for each defaulted keyword.
#include "formulon/expression.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Times this expression in three ways: evaluated with a C++ host, evaluated through C callbacks,
// and only parsed. The evaluation runs parse once before the timed loop. Both hosts answer 150 for
// keyword 1 and 0.25 for Rate, so the condition 150 > 100 holds and the result is 150 * 0.25 + 8 =
// 45.5. The answers have to stay equal, or the two times would no longer measure the same work.
constexpr const char* kDefaultExpression =
    "if (Local(Area) > 100.0) then Local(Area) * Rate + 2 ** 3 else max(Parent(Height), 10) endif";

class BenchHost : public formulon::Host {
public:
    // Area and Height become the keyword numbers 1 and 2, which callFunction tests later; Rate
    // becomes a host value, which valueOf supplies.
    formulon::NameAnswer resolveName(std::string_view name, int functionCode) override {
        if (name == "Area") return formulon::NameAnswer::Integer(1);
        if (name == "Height") return formulon::NameAnswer::Integer(2);
        if (name == "Rate") return formulon::NameAnswer::HostValue(7);
        return {};
    }
    formulon::Value valueOf(const ExpNode&) override { return formulon::Value::number(0.25); }
    void callFunction(formulon::FunctionCall& call) override {
        // Takes one argument off and puts one result back; the keyword number alone decides the
        // answer, whichever function was called.
        formulon::Value keyword;
        call.pop(&keyword);
        call.push(formulon::Value::number(keyword.asNumber() == 1 ? 150.0 : 3.0));
    }
};

// The same host through the C interface, as the closed callers use it.
int valueCallback(ExpNode* result, const ExpNode*, void*) {
    result->type = EXP_NODE_NUMBER;
    result->value.number = 0.25;
    return 1;
}

void hostFunction(ExpNode** stack, int, int, void*, ExpError*) {
    ExpNode* keyword = ExpxStackPop(stack);
    // The value is read before the node is deleted, and a null node counts as any other keyword
    // and gives 3.0.
    double v = keyword && keyword->value.number == 1 ? 150.0 : 3.0;
    ExpxNodeDelete(keyword);
    // calloc leaves the fields not set here at zero. The node is handed to the stack and not freed
    // here.
    auto* r = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
    r->type = EXP_NODE_NUMBER;
    r->value.number = v;
    ExpxStackPush(stack, r);
}

void EvaluateDefaultExpressionCpp(benchmark::State& state) {
    BenchHost host;
    formulon::Error error;
    formulon::Expression e = formulon::Expression::parse(kDefaultExpression, &host, &error);
    if (!error.ok()) state.SkipWithError(error.text.c_str());
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) sum += e.evaluate(&host, &error).asNumber();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
// One iteration is a million evaluations, so the milliseconds shown are also nanoseconds per
// evaluation.
BENCHMARK(EvaluateDefaultExpressionCpp)->Unit(benchmark::kMillisecond)->Iterations(3);

void EvaluateDefaultExpressionC(benchmark::State& state) {
    BenchHost host;
    formulon::Error error;
    formulon::Expression e = formulon::Expression::parse(kDefaultExpression, &host, &error);
    ExpNode result{};
    result.type = EXP_NODE_NUMBER;
    ExpError err{};
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            ExpEvaluate(e.address(), valueCallback, hostFunction, nullptr, &result, &err);
            sum += result.value.number;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(EvaluateDefaultExpressionC)->Unit(benchmark::kMillisecond)->Iterations(3);

void ParseDefaultExpression(benchmark::State& state) {
    BenchHost host;
    formulon::Error error;
    for (auto _ : state) {
        // The expression is destroyed at the end of each turn, so its release is timed too.
        formulon::Expression e = formulon::Expression::parse(kDefaultExpression, &host, &error);
        benchmark::DoNotOptimize(e.nodeCount());
    }
}
BENCHMARK(ParseDefaultExpression);

}  // namespace
