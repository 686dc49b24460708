// The expression grammar and the LALR(1) construction of its parse tables.
//
// The tables are built once, on first use, from the rules below: LR(0) item
// sets, lookaheads by spontaneous generation and propagation, shift/reduce
// conflicts settled by operator precedence and associativity (as a yacc-style
// generator settles them, non-associative operators giving an explicit error),
// and the most frequent reduction of a state made its default, so that states
// whose only action is that reduction reduce without reading a lookahead.
#include "internal.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace formulon::detail {
namespace {

enum Nonterminal : int {
    // Nonterminals are numbered straight after the terminals, so one int can name either kind of
    // symbol. Comparing with T_COUNT tells them apart, and subtracting T_COUNT gives the index
    // into first_, nullable_ and the goto rows.
    N_ACCEPT = T_COUNT, N_EXPR, N_IF_EXPR, N_IF_HEAD, N_THEN_PART, N_SWITCH_EXPR,
    N_SWITCH_HEAD, N_CASES, N_DEFAULT_LABEL, N_CASE_VALUE, N_OP_EXPR, N_PRIMARY, N_CALL,
    N_TABLE_CALL, N_TABLE_OPEN, N_ARGS, N_END
};
constexpr int kNonterminals = static_cast<int>(N_END) - static_cast<int>(T_COUNT);

enum Assoc { A_NONE, A_LEFT, A_RIGHT, A_NONASSOC };

struct Precedence {
    int level = 0;
    Assoc assoc = A_NONE;
};

struct RuleDef {
    int lhs;
    std::vector<int> rhs;
    int precToken;  // -1: from the last terminal with a precedence
};

const std::vector<RuleDef>& rules() {
    static const std::vector<RuleDef> table = [] {
        // Rows are indexed by Rule id, so the order of the def calls doesn't matter, but each id
        // below R_COUNT needs one. A row left out would keep lhs 0, and computeFirst would then
        // index before the start of first_.
        std::vector<RuleDef> r(R_COUNT);
        auto def = [&](Rule id, int lhs, std::vector<int> rhs, int prec = -1) {
            r[id] = RuleDef{lhs, std::move(rhs), prec};
        };
        def(R_ACCEPT, N_ACCEPT, {N_EXPR, T_END});
        def(R_EXPR_PRIMARY, N_EXPR, {N_PRIMARY});
        def(R_EXPR_IF, N_EXPR, {N_IF_EXPR});
        def(R_EXPR_SWITCH, N_EXPR, {N_SWITCH_EXPR});
        def(R_EXPR_OP, N_EXPR, {N_OP_EXPR});
        // ELSE and ENDIF are both required, so nested IFs can't compete for an ELSE. The head and
        // the THEN part are symbols of their own, which gives the parser a reduction after the
        // condition and another after the first branch.
        def(R_IF_EXPR, N_IF_EXPR, {N_IF_HEAD, N_THEN_PART, T_ELSE, N_EXPR, T_ENDIF});
        def(R_IF_HEAD, N_IF_HEAD, {T_IF, T_LPAREN, N_EXPR, T_RPAREN});
        def(R_THEN_PART, N_THEN_PART, {T_THEN, N_EXPR});
        // At least one case and a default are required, with the default last.
        def(R_SWITCH_EXPR, N_SWITCH_EXPR,
            {N_SWITCH_HEAD, N_CASES, N_DEFAULT_LABEL, T_COLON, N_EXPR, T_ENDSWITCH});
        def(R_SWITCH_HEAD, N_SWITCH_HEAD, {T_SWITCH, N_EXPR});
        def(R_CASES_FIRST, N_CASES, {T_CASE, N_CASE_VALUE, T_COLON, N_EXPR});
        def(R_CASES_MORE, N_CASES, {N_CASES, T_CASE, N_CASE_VALUE, T_COLON, N_EXPR});
        def(R_DEFAULT_LABEL, N_DEFAULT_LABEL, {T_DEFAULT});
        // Case labels are literals: a sign is a terminal of its own, so it can't appear in a
        // label.
        def(R_CASE_NUMBER, N_CASE_VALUE, {T_NUMBER});
        def(R_CASE_STRING, N_CASE_VALUE, {T_STRING});
        def(R_ADD, N_OP_EXPR, {N_EXPR, T_PLUS, N_EXPR});
        def(R_SUB, N_OP_EXPR, {N_EXPR, T_MINUS, N_EXPR});
        def(R_MUL, N_OP_EXPR, {N_EXPR, T_STAR, N_EXPR});
        def(R_DIV, N_OP_EXPR, {N_EXPR, T_SLASH, N_EXPR});
        def(R_POW, N_OP_EXPR, {N_EXPR, T_POWER, N_EXPR});
        def(R_EQ, N_OP_EXPR, {N_EXPR, T_EQUAL, N_EXPR});
        def(R_NE, N_OP_EXPR, {N_EXPR, T_NOTEQUAL, N_EXPR});
        def(R_LT, N_OP_EXPR, {N_EXPR, T_LOWER, N_EXPR});
        def(R_GT, N_OP_EXPR, {N_EXPR, T_GREATER, N_EXPR});
        def(R_LE, N_OP_EXPR, {N_EXPR, T_LOWEREQUAL, N_EXPR});
        def(R_GE, N_OP_EXPR, {N_EXPR, T_GREATEREQUAL, N_EXPR});
        def(R_AND, N_OP_EXPR, {N_EXPR, T_AND, N_EXPR});
        def(R_OR, N_OP_EXPR, {N_EXPR, T_OR, N_EXPR});
        // T_UMINUS occurs in no right-hand side and terminalOf doesn't return it; it exists to
        // lend this rule and R_PLUS a tighter precedence than binary minus. Thus -2^2 groups as
        // (-2)^2, because level 8 beats the power's 7.
        def(R_NEG, N_OP_EXPR, {T_MINUS, N_EXPR}, T_UMINUS);
        def(R_NOT, N_OP_EXPR, {T_NOT, N_EXPR});
        def(R_PLUS, N_OP_EXPR, {T_PLUS, N_EXPR}, T_UMINUS);
        def(R_PAREN, N_OP_EXPR, {T_LPAREN, N_EXPR, T_RPAREN});
        // A postfix operator looser than all the others: in a + b followed by T_ERRORFN, the sum
        // is reduced first and the whole of it becomes the left operand.
        def(R_ERRORFN, N_OP_EXPR, {N_EXPR, T_ERRORFN, T_LPAREN, N_ARGS, T_RPAREN});
        def(R_NUMBER, N_PRIMARY, {T_NUMBER});
        def(R_STRING, N_PRIMARY, {T_STRING});
        def(R_DEFAULTVALUE, N_PRIMARY, {T_DEFAULTVALUE});
        def(R_INTEGER, N_PRIMARY, {T_INTEGER});
        def(R_CALL, N_PRIMARY, {N_CALL});
        def(R_TABLECALL, N_PRIMARY, {N_TABLE_CALL});
        def(R_CALL_EMPTY, N_CALL, {T_FUNCTION, T_LPAREN, T_RPAREN});
        def(R_CALL_ARGS, N_CALL, {T_FUNCTION, T_LPAREN, N_ARGS, T_RPAREN});
        def(R_TABLE, N_TABLE_CALL, {T_TABLE, N_TABLE_OPEN, T_LPAREN, N_ARGS, T_RPAREN});
        // An empty rule, which makes the parser reduce between the table token and its
        // parenthesis. It is the one rule that makes a nonterminal nullable, so the nullable
        // handling in computeFirst, firstOf and closure1 is there for it.
        def(R_TABLE_OPEN, N_TABLE_OPEN, {});
        def(R_ARGS_ONE, N_ARGS, {N_EXPR});
        // Right recursion: the arguments pile up on the parser's stack and are reduced from the
        // last. For f(1, 2, 3), R_ARGS_ONE applies to 3, then R_ARGS_MORE to 2 and to 1.
        def(R_ARGS_MORE, N_ARGS, {N_EXPR, T_COMMA, N_ARGS});
        return r;
    }();
    return table;
}

// From loosest to tightest.
Precedence precedenceOf(int terminal) {
    switch (terminal) {
    case T_ERRORFN: return {1, A_LEFT};
    case T_OR: return {2, A_LEFT};
    case T_AND: return {3, A_LEFT};
    case T_EQUAL: case T_NOTEQUAL: case T_LOWER: case T_GREATER: case T_LOWEREQUAL:
    case T_GREATEREQUAL: return {4, A_NONASSOC};
    case T_PLUS: case T_MINUS: return {5, A_LEFT};
    case T_STAR: case T_SLASH: return {6, A_LEFT};
    case T_POWER: return {7, A_LEFT};
    case T_UMINUS: case T_NOT: return {8, A_RIGHT};
    default: return {};
    }
}

// Without an explicit token the last terminal that has a precedence decides. For R_ERRORFN that is
// T_ERRORFN, since the parentheses have none.
Precedence rulePrecedence(const RuleDef& rule) {
    if (rule.precToken >= 0) return precedenceOf(rule.precToken);
    Precedence p;
    for (int s : rule.rhs)
        if (s < T_COUNT && precedenceOf(s).level > 0) p = precedenceOf(s);
    return p;
}

using Bits = std::uint64_t;
static_assert(T_COUNT < 63, "terminal sets are 64-bit masks with one marker bit");
// Stands for "whatever lookahead the kernel item turns out to have" while computeLookaheads runs.
// It must stay clear of the terminal bits, which the assertion ensures.
constexpr Bits kMarker = Bits(1) << 63;

bool isTerminal(int symbol) { return symbol < T_COUNT; }

// A rule with a position in it: dot counts the right-hand symbols already passed, so {R_ADD, 1}
// has seen the left operand and expects the plus. The ordering matters, as sorted kernels and
// binary search depend on it.
struct Item {
    int rule;
    int dot;
    bool operator<(const Item& o) const { return rule != o.rule ? rule < o.rule : dot < o.dot; }
    bool operator==(const Item& o) const { return rule == o.rule && dot == o.dot; }
};

class Builder {
public:
    Builder() : rules_(rules()) {}

    // The order is fixed: lookaheads need the FIRST sets and the finished states, and the tables
    // need the lookaheads.
    ParseTables build() {
        computeFirst();
        buildLr0();
        computeLookaheads();
        return makeTables();
    }

private:
    const std::vector<RuleDef>& rules_;
    Bits first_[kNonterminals] = {};
    bool nullable_[kNonterminals] = {};
    // State s is kernels_[s], kept sorted, with state 0 as the start. stateOf_ is the reverse
    // lookup, and transitions_ runs parallel to kernels_.
    std::vector<std::vector<Item>> kernels_;
    std::map<std::vector<Item>, int> stateOf_;
    std::vector<std::map<int, int>> transitions_;
    // kernelLa_[s][k] belongs to kernels_[s][k], so kernels must not be reordered once this is
    // filled.
    std::vector<std::vector<Bits>> kernelLa_;

    // Gives -1 when the dot is at the end, which is the sign of a completed rule.
    int symbolAfterDot(const Item& it) const {
        const auto& rhs = rules_[it.rule].rhs;
        return it.dot < static_cast<int>(rhs.size()) ? rhs[it.dot] : -1;
    }

    // Repeats over the rules until nothing changes, because a rule may depend on sets that are
    // still growing; N_EXPR and N_OP_EXPR refer to each other. Sets only gain bits, so the loop
    // ends.
    void computeFirst() {
        bool changed = true;
        while (changed) {
            changed = false;
            for (const auto& r : rules_) {
                int n = r.lhs - T_COUNT;
                Bits f = 0;
                // Stays true for an empty right-hand side, whose symbol loop doesn't run at all.
                // This is how N_TABLE_OPEN becomes nullable.
                bool allNullable = true;
                for (int s : r.rhs) {
                    if (isTerminal(s)) {
                        f |= Bits(1) << s;
                        allNullable = false;
                        break;
                    }
                    f |= first_[s - T_COUNT];
                    if (!nullable_[s - T_COUNT]) {
                        allNullable = false;
                        break;
                    }
                }
                if ((first_[n] | f) != first_[n]) {
                    first_[n] |= f;
                    changed = true;
                }
                if (allNullable && !nullable_[n]) {
                    nullable_[n] = true;
                    changed = true;
                }
            }
        }
    }

    // FIRST of rhs[from..] and whether all of it can be empty.
    Bits firstOf(const std::vector<int>& rhs, std::size_t from, bool& nullable) const {
        Bits f = 0;
        for (std::size_t i = from; i < rhs.size(); ++i) {
            int s = rhs[i];
            if (isTerminal(s)) {
                nullable = false;
                return f | (Bits(1) << s);
            }
            f |= first_[s - T_COUNT];
            if (!nullable_[s - T_COUNT]) {
                nullable = false;
                return f;
            }
        }
        nullable = true;
        return f;
    }

    // Adds the rules that could start at the dot, without lookaheads. The vector grows while it is
    // walked, so the loop uses an index; iterators would be invalidated by push_back.
    std::vector<Item> closure0(const std::vector<Item>& kernel) const {
        std::vector<Item> items = kernel;
        std::vector<bool> added(rules_.size(), false);
        for (std::size_t i = 0; i < items.size(); ++i) {
            int x = symbolAfterDot(items[i]);
            if (x < 0 || isTerminal(x)) continue;
            for (std::size_t r = 0; r < rules_.size(); ++r) {
                if (rules_[r].lhs == x && !added[r]) {
                    added[r] = true;
                    items.push_back({static_cast<int>(r), 0});
                }
            }
        }
        return items;
    }

    // Returns the existing state for a known kernel and creates one otherwise. Sorting first makes
    // the same items in a different order count as the same state; without it duplicates could
    // appear and kernelIndex would fail.
    int addState(std::vector<Item> kernel) {
        std::sort(kernel.begin(), kernel.end());
        auto it = stateOf_.find(kernel);
        if (it != stateOf_.end()) return it->second;
        int id = static_cast<int>(kernels_.size());
        // The map takes its copy before the next line moves the kernel away.
        stateOf_.emplace(kernel, id);
        kernels_.push_back(std::move(kernel));
        transitions_.emplace_back();
        return id;
    }

    void buildLr0() {
        addState({{R_ACCEPT, 0}});
        // addState appends to kernels_ during this loop, so the size is read afresh on each pass
        // and new states are processed in turn until none is left.
        for (std::size_t s = 0; s < kernels_.size(); ++s) {
            std::vector<Item> items = closure0(kernels_[s]);
            std::map<int, std::vector<Item>> moves;
            for (const Item& it : items) {
                int x = symbolAfterDot(it);
                // Items that share the symbol after the dot move together and form the kernel of
                // one successor state.
                if (x >= 0) moves[x].push_back({it.rule, it.dot + 1});
            }
            for (auto& [symbol, kernel] : moves) {
                int target = addState(kernel);
                transitions_[s][symbol] = target;
            }
        }
    }

    // LR(1) closure of items with lookahead sets.
    std::map<Item, Bits> closure1(std::map<Item, Bits> items) const {
        std::vector<Item> work;
        for (auto& kv : items) work.push_back(kv.first);
        // An item returns to the work list whenever its set grows, so that the additions reach the
        // items derived from it. The result doesn't depend on the processing order.
        while (!work.empty()) {
            Item it = work.back();
            work.pop_back();
            int x = symbolAfterDot(it);
            if (x < 0 || isTerminal(x)) continue;
            bool nullable = false;
            // What can follow the symbol after the dot is whatever can begin the rest of the rule.
            // For an item before N_EXPR in R_PAREN, that is T_RPAREN.
            Bits la = firstOf(rules_[it.rule].rhs, it.dot + 1, nullable);
            // If the rest can vanish, whatever may follow the whole rule may follow here too. In
            // R_ARGS_ONE nothing comes after N_EXPR, so the item's own set is passed on.
            if (nullable) la |= items[it];
            for (std::size_t r = 0; r < rules_.size(); ++r) {
                if (rules_[r].lhs != x) continue;
                Item ni{static_cast<int>(r), 0};
                auto found = items.find(ni);
                if (found == items.end()) {
                    items.emplace(ni, la);
                    work.push_back(ni);
                } else if ((found->second | la) != found->second) {
                    found->second |= la;
                    work.push_back(ni);
                }
            }
        }
        return items;
    }

    // The item must be in the kernel: the binary search doesn't check for a match and would give a
    // neighbouring index for a missing one. The caller below passes items just moved along a
    // transition, which are there by construction.
    int kernelIndex(int state, const Item& it) const {
        const auto& k = kernels_[state];
        auto pos = std::lower_bound(k.begin(), k.end(), it);
        return static_cast<int>(pos - k.begin());
    }

    void computeLookaheads() {
        kernelLa_.resize(kernels_.size());
        for (std::size_t s = 0; s < kernels_.size(); ++s) kernelLa_[s].assign(kernels_[s].size(), 0);
        struct Link {
            int fromState, fromItem, toState, toItem;
        };
        std::vector<Link> links;
        for (std::size_t s = 0; s < kernels_.size(); ++s) {
            for (std::size_t k = 0; k < kernels_[s].size(); ++k) {
                // Closing one kernel item with the marker alone separates two cases. Real
                // terminals in a derived set arise here regardless of context, while a surviving
                // marker means the set also inherits from this kernel item.
                auto items = closure1({{kernels_[s][k], kMarker}});
                for (const auto& [it, la] : items) {
                    int x = symbolAfterDot(it);
                    if (x < 0) continue;
                    int target = transitions_[s].at(x);
                    int ti = kernelIndex(target, {it.rule, it.dot + 1});
                    // Spontaneous lookaheads go straight into the target; the marker is stripped
                    // so that it doesn't end up in a real set.
                    kernelLa_[target][ti] |= la & ~kMarker;
                    if (la & kMarker)
                        links.push_back({static_cast<int>(s), static_cast<int>(k), target, ti});
                }
            }
        }
        // Passes sets along the links until none grows. One pass isn't enough in general, as a
        // link early in the list may depend on one further down.
        bool changed = true;
        while (changed) {
            changed = false;
            for (const Link& l : links) {
                Bits from = kernelLa_[l.fromState][l.fromItem];
                Bits& to = kernelLa_[l.toState][l.toItem];
                if ((to | from) != to) {
                    to |= from;
                    changed = true;
                }
            }
        }
    }

    // An action of 0 means no entry of its own, so shifts are stored as state + 1 and reductions
    // as -(rule + 1): a shift to state 4 is 5, and a reduction by rule 4 is -5. The offset keeps
    // state 0 and rule 0 distinct from the empty entry.
    ParseTables makeTables() {
        ParseTables t;
        int n = static_cast<int>(kernels_.size());
        t.stateCount = n;
        t.nonterminalCount = kNonterminals;
        t.actions.assign(static_cast<std::size_t>(n) * T_COUNT, 0);
        t.defaults.assign(n, -1);
        t.lookahead.assign(n, 0);
        t.gotos.assign(static_cast<std::size_t>(n) * kNonterminals, -1);

        for (int s = 0; s < n; ++s) {
            std::map<Item, Bits> start;
            for (std::size_t k = 0; k < kernels_[s].size(); ++k)
                start.emplace(kernels_[s][k], kernelLa_[s][k]);
            // The kernel isn't enough here, because an empty rule is complete at dot 0 and shows
            // up in the closure alone. Without this step R_TABLE_OPEN would get no reduction.
            auto items = closure1(start);

            int shift[T_COUNT];
            int reduce[T_COUNT];
            std::fill(std::begin(shift), std::end(shift), -1);
            std::fill(std::begin(reduce), std::end(reduce), -1);
            bool accept = false;
            for (const auto& [it, la] : items) {
                int x = symbolAfterDot(it);
                if (x >= 0) {
                    // The end token after a full expression is turned into an accept action and
                    // isn't recorded as a shift.
                    if (it.rule == R_ACCEPT && x == T_END) accept = true;
                    else if (isTerminal(x)) shift[x] = transitions_[s].at(x);
                    continue;
                }
                if (it.rule == R_ACCEPT) continue;
                for (int term = 0; term < T_COUNT; ++term) {
                    if (!(la & (Bits(1) << term))) continue;
                    if (reduce[term] < 0 || it.rule < reduce[term]) {
                        if (reduce[term] >= 0) ++t.unresolvedConflicts;  // reduce/reduce
                        reduce[term] = it.rule;
                    }
                }
            }
            for (auto& [symbol, target] : transitions_[s])
                if (!isTerminal(symbol)) t.gotos[s * kNonterminals + (symbol - T_COUNT)] = target;

            int* row = &t.actions[static_cast<std::size_t>(s) * T_COUNT];
            if (accept) row[T_END] = ParseTables::kAccept;
            for (int term = 0; term < T_COUNT; ++term) {
                // Keeps the accept entry stored above from being overwritten.
                if (term == T_END && accept) continue;
                if (shift[term] >= 0 && reduce[term] >= 0) {
                    Precedence rp = rulePrecedence(rules_[reduce[term]]);
                    Precedence tp = precedenceOf(term);
                    // With no precedence on one side the shift wins, and the conflict is counted
                    // so that it can be noticed.
                    if (rp.level == 0 || tp.level == 0) {
                        ++t.unresolvedConflicts;
                        row[term] = shift[term] + 1;
                    } else if (tp.level > rp.level) {
                        row[term] = shift[term] + 1;
                    } else if (tp.level < rp.level) {
                        row[term] = -(reduce[term] + 1);
                    } else if (tp.assoc == A_LEFT) {
                        row[term] = -(reduce[term] + 1);
                    } else if (tp.assoc == A_RIGHT) {
                        row[term] = shift[term] + 1;
                    } else {
                        // Comparisons don't chain: in a < b < c the second sign is an error. The
                        // entry must be explicit, since a 0 would fall through to the state's
                        // default reduction by R_LT.
                        row[term] = ParseTables::kError;
                    }
                } else if (shift[term] >= 0) {
                    row[term] = shift[term] + 1;
                } else if (reduce[term] >= 0) {
                    row[term] = -(reduce[term] + 1);
                }
            }

            // The most frequent reduction becomes the state's default.
            std::map<int, int> counts;
            // Negative entries are taken as reductions, so kAccept and kError must not be
            // negative.
            for (int term = 0; term < T_COUNT; ++term)
                if (row[term] < 0) ++counts[-row[term] - 1];
            int best = -1, bestCount = 0;
            // Rules come in ascending order and the comparison is strict, so the lowest rule
            // number wins a tie.
            for (auto& [rule, count] : counts)
                if (count > bestCount) {
                    best = rule;
                    bestCount = count;
                }
            if (best >= 0) {
                t.defaults[s] = best;
                // Entries equal to the default are cleared to 0. Tokens that had no action are 0
                // as well, so in such a state the default reduction applies to them too, and a
                // wrong token is noticed later, before it is shifted.
                for (int term = 0; term < T_COUNT; ++term)
                    if (row[term] == -(best + 1)) row[term] = 0;
            }
            // A state with nothing but its default needs no next token. After T_NUMBER inside an
            // expression R_NUMBER is all that can happen, so the parser can reduce before the
            // lexer is asked for more.
            bool needs = false;
            for (int term = 0; term < T_COUNT; ++term)
                if (row[term] != 0) needs = true;
            t.lookahead[s] = needs ? 1 : 0;
        }
        return t;
    }
};

}  // namespace

// Takes the Nonterminal value itself, not an index, and gives -1 where the state has no move on
// it.
int ParseTables::gotoState(int state, int nonterminal) const {
    return gotos[static_cast<std::size_t>(state) * nonterminalCount + (nonterminal - T_COUNT)];
}

// The number of symbols the right-hand side covers, which is 0 for R_TABLE_OPEN.
int ParseTables::ruleLength(int rule) const { return static_cast<int>(rules()[rule].rhs.size()); }

int ParseTables::ruleLhs(int rule) const { return rules()[rule].lhs; }

// Initialisation of a local static is thread safe, so concurrent first calls build the tables
// once. Later calls return the same object.
const ParseTables& parseTables() {
    static const ParseTables tables = Builder().build();
    return tables;
}

// Plus and minus map to one terminal each, whether unary or binary; the grammar tells the uses
// apart by position. Unlisted tokens become T_UNKNOWN, which occurs in no rule and so can't be
// shifted.
Terminal terminalOf(int token) {
    switch (token) {
    case EXP_TOK_END: return T_END;
    case EXP_TOK_ERRORFN: return T_ERRORFN;
    case EXP_TOK_IF: return T_IF;
    case EXP_TOK_THEN: return T_THEN;
    case EXP_TOK_ELSE: return T_ELSE;
    case EXP_TOK_ENDIF: return T_ENDIF;
    case EXP_TOK_SWITCH: return T_SWITCH;
    case EXP_TOK_CASE: return T_CASE;
    case EXP_TOK_DEFAULT: return T_DEFAULT;
    case EXP_TOK_ENDSWITCH: return T_ENDSWITCH;
    case EXP_TOK_OR: return T_OR;
    case EXP_TOK_AND: return T_AND;
    case EXP_TOK_EQUAL: return T_EQUAL;
    case EXP_TOK_NOTEQUAL: return T_NOTEQUAL;
    case EXP_TOK_LOWER: return T_LOWER;
    case EXP_TOK_GREATER: return T_GREATER;
    case EXP_TOK_LOWEREQUAL: return T_LOWEREQUAL;
    case EXP_TOK_GREATEREQUAL: return T_GREATEREQUAL;
    case EXP_TOK_POWER: return T_POWER;
    case EXP_TOK_NOT: return T_NOT;
    case EXP_TOK_NUMBER: return T_NUMBER;
    case EXP_TOK_STRING: return T_STRING;
    case EXP_TOK_DEFAULTVALUE: return T_DEFAULTVALUE;
    case EXP_TOK_FUNCTION: return T_FUNCTION;
    case EXP_TOK_INTEGER: return T_INTEGER;
    case EXP_TOK_TABLE: return T_TABLE;
    case '(': return T_LPAREN;
    case ')': return T_RPAREN;
    case ',': return T_COMMA;
    case ':': return T_COLON;
    case '+': return T_PLUS;
    case '-': return T_MINUS;
    case '*': return T_STAR;
    case '/': return T_SLASH;
    default: return T_UNKNOWN;
    }
}

}  // namespace formulon::detail
