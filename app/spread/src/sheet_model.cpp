// The sheet model: cells, the formula language and recalculation in
// dependency order. See sheet_model.h.
#include "spread/sheet_model.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

namespace spread {

namespace {

// Formulas nest at most this deep (a deeper text does not parse), so that
// neither the parser nor the evaluation can run out of stack.
constexpr int kMaxNesting = 64;
// Three letters reach column 18278 (ZZZ), well inside the 20 bits that a cell key keeps for the
// column.
constexpr int kMaxColumnLetters = 3;

// Each char is cast first because toupper is undefined for negative values. Function names and
// text comparisons both pass through here, which is why they ignore case.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3. to_chars ignores the
// locale, so the decimal sign stays a point.
std::string NumberText(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// True only if the whole text is one finite number, fractions included: "2.5" passes, "2.5 kg" and
// " 2.5" fail, as do "inf" and "nan", which from_chars itself would take. The plus is skipped
// because from_chars refuses it. v may be written even when the result is false.
bool WholeNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

}  // namespace

// The letters count in base 26 without a zero digit, hence the c - 1: column 28 gives 27 % 26 = 1,
// "B", then c = 27 / 26 = 1 gives "A", so the name starts with "AB". A column or row below 1 gives
// an empty text.
std::string CellName(int col, int row) {
    if (col < 1 || row < 1) return std::string();
    std::string letters;
    for (int c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// The reverse of the letters in CellName: "AB" gives 1, then 1 * 26 + 2 = 28. The result 0 means
// "not a column", and the length limit keeps col far from overflow.
int ColumnFromLetters(const std::string& letters) {
    if (letters.empty() || letters.size() > kMaxColumnLetters) return 0;
    int col = 0;
    for (char ch : letters) {
        const int u = std::toupper(static_cast<unsigned char>(ch));
        if (u < 'A' || u > 'Z') return 0;
        col = col * 26 + (u - 'A' + 1);
    }
    return col;
}

// --- formulas -----------------------------------------------------------

struct FormulaNode {
    enum Type { kNum, kStr, kRef, kRange, kNeg, kBin, kFunc };
    // Primary builds number literals without setting a type and relies on this default.
    Type type = kNum;
    double number = 0;
    std::string text;  // string literal, function name
    char op = 0;       // + - * / ^ = # (<>) < l (<=) > g (>=)
    // A kRef uses col and row only. A kRange uses all four, with the corners sorted so that col <=
    // col2 and row <= row2; the loops over ranges rely on that.
    int col = 0, row = 0, col2 = 0, row2 = 0;
    // Operands from left to right: one for kNeg, two for kBin, the arguments for kFunc. The
    // evaluation indexes them unchecked, so the parser must not let a node with too few through.
    std::vector<std::shared_ptr<FormulaNode>> kids;
};

namespace {

using NodePtr = std::shared_ptr<FormulaNode>;

// Recursive descent with one method per level of precedence, from Comparison (loosest) through
// Additive, Term and Factor to Primary. A null node means a syntax error and is handed up
// unchanged. p_ is not rewound after a failure, so one object serves one Parse call.
class Parser {
public:
    explicit Parser(std::string s) : s_(std::move(s)) {}

    NodePtr Parse() {
        NodePtr n = Comparison(0);
        Blanks();
        // The whole text must be used up: "1 2" stops after the 1 and fails here.
        if (!n || p_ != s_.size()) return nullptr;
        return n;
    }

private:
    void Blanks() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
    }
    // Blanks are skipped even when c does not follow, so they may stand before a bracket, a comma
    // or '^': "SUM (A1)" parses.
    bool Eat(char c) {
        Blanks();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // The null check sits here so that the callers can pass a failed operand straight in and get
    // null back.
    static NodePtr Bin(char op, NodePtr a, NodePtr b) {
        if (!a || !b) return nullptr;
        auto n = std::make_shared<FormulaNode>();
        n->type = FormulaNode::kBin;
        n->op = op;
        n->kids = {std::move(a), std::move(b)};
        return n;
    }
    // Takes at most one comparison: "1<2<3" leaves "<3" unread and fails, while "(1<2)<3" parses.
    NodePtr Comparison(int depth) {
        NodePtr a = Additive(depth);
        if (!a) return nullptr;
        Blanks();
        char op = 0;
        // The two-character operators are tried first; otherwise "<=" would be taken as "<" and
        // the "=" would spoil the right operand.
        if (s_.compare(p_, 2, "<>") == 0) op = '#', p_ += 2;
        else if (s_.compare(p_, 2, "<=") == 0) op = 'l', p_ += 2;
        else if (s_.compare(p_, 2, ">=") == 0) op = 'g', p_ += 2;
        else if (p_ < s_.size() && (s_[p_] == '<' || s_[p_] == '>' || s_[p_] == '=')) op = s_[p_++];
        if (!op) return a;
        return Bin(op, a, Additive(depth));
    }
    // The loop groups from the left: "8-3-2" becomes (8-3)-2 = 3. It also ends when a turns null,
    // which returns the error of a right operand.
    NodePtr Additive(int depth) {
        NodePtr a = Term(depth);
        while (a) {
            Blanks();
            if (p_ >= s_.size() || (s_[p_] != '+' && s_[p_] != '-')) break;
            const char op = s_[p_++];
            a = Bin(op, a, Term(depth));
        }
        return a;
    }
    // Groups from the left like Additive, so "8/4*2" is 4.
    NodePtr Term(int depth) {
        NodePtr a = Factor(depth);
        while (a) {
            Blanks();
            if (p_ >= s_.size() || (s_[p_] != '*' && s_[p_] != '/')) break;
            const char op = s_[p_++];
            a = Bin(op, a, Factor(depth));
        }
        return a;
    }
    NodePtr Factor(int depth) {
        // A sign, an exponent, a bracket and a function argument each come back here with depth
        // one higher, so this single test bounds how far the parser recurses.
        if (depth > kMaxNesting) return nullptr;
        Blanks();
        if (p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+')) {
            const bool neg = s_[p_++] == '-';
            // The sign covers the whole power that follows: "-2^2" is -(2^2) = -4. A plus adds no
            // node and just returns its operand.
            NodePtr k = Factor(depth + 1);
            if (!k || !neg) return k;
            auto n = std::make_shared<FormulaNode>();
            n->type = FormulaNode::kNeg;
            n->kids = {k};
            return n;
        }
        NodePtr a = Primary(depth);
        // Taking the exponent through Factor groups powers from the right and allows a sign:
        // "2^3^2" is 2^9 = 512, and "2^-1" is 0.5.
        if (a && Eat('^')) return Bin('^', a, Factor(depth + 1));
        return a;
    }
    // A cell name at p_ (letters and digits with optional '$'); false, p_
    // unchanged, when there is none.
    bool CellRef(int& col, int& row) {
        size_t q = p_;
        // The '$' signs are accepted and dropped, so "$A$1" and "A1" give the same node.
        if (q < s_.size() && s_[q] == '$') ++q;
        size_t l = q;
        while (q < s_.size() && std::isalpha(static_cast<unsigned char>(s_[q]))) ++q;
        std::string letters = s_.substr(l, q - l);
        if (q < s_.size() && s_[q] == '$') ++q;
        size_t d = q;
        while (q < s_.size() && std::isdigit(static_cast<unsigned char>(s_[q]))) ++q;
        // At most seven digits keep std::stoi below from overflowing. Letters without digits may
        // still be a function name, which Primary tries next.
        if (d == q || q - d > 7) return false;
        // A name that runs on, such as "A1B" or "A1_", or that is followed at once by a bracket,
        // is not a cell.
        if (q < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[q])) || s_[q] == '(' || s_[q] == '_'))
            return false;
        col = ColumnFromLetters(letters);
        if (col == 0) return false;
        row = std::stoi(s_.substr(d, q - d));
        if (row < 1) return false;
        p_ = q;
        return true;
    }
    NodePtr Primary(int depth) {
        Blanks();
        if (p_ >= s_.size()) return nullptr;
        const char c = s_[p_];
        if (c == '(') {
            ++p_;
            NodePtr n = Comparison(depth + 1);
            if (!n || !Eat(')')) return nullptr;
            return n;
        }
        if (c == '"') {
            std::string text;
            ++p_;
            for (;;) {
                if (p_ >= s_.size()) return nullptr;
                // A doubled quote stands for one quote inside the literal, so "a""b" yields a"b.
                // Any other quote ends it, and a text that runs out before that does not parse.
                if (s_[p_] == '"') {
                    if (p_ + 1 < s_.size() && s_[p_ + 1] == '"') {
                        text += '"';
                        p_ += 2;
                        continue;
                    }
                    ++p_;
                    break;
                }
                text += s_[p_++];
            }
            auto n = std::make_shared<FormulaNode>();
            n->type = FormulaNode::kStr;
            n->text = text;
            return n;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            double v = 0;
            // from_chars stops at the first character that cannot belong to the number, so "2*3"
            // yields 2 and leaves p_ at the '*'. Exponents are taken too: "1e3" is 1000. A lone
            // "." fails.
            auto r = std::from_chars(s_.data() + p_, s_.data() + s_.size(), v);
            if (r.ec != std::errc() || !std::isfinite(v)) return nullptr;
            p_ = static_cast<size_t>(r.ptr - s_.data());
            auto n = std::make_shared<FormulaNode>();
            n->number = v;
            return n;
        }
        int col = 0, row = 0;
        if (CellRef(col, row)) {
            auto n = std::make_shared<FormulaNode>();
            n->type = FormulaNode::kRef;
            n->col = col;
            n->row = row;
            Blanks();
            if (p_ < s_.size() && s_[p_] == ':') {
                ++p_;
                Blanks();
                int col2 = 0, row2 = 0;
                if (!CellRef(col2, row2)) return nullptr;
                n->type = FormulaNode::kRange;
                // The corners may come in any order: "B3:A1" is stored as columns 1 to 2 and rows
                // 1 to 3.
                n->col = std::min(col, col2);
                n->col2 = std::max(col, col2);
                n->row = std::min(row, row2);
                n->row2 = std::max(row, row2);
            }
            return n;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t q = p_;
            while (q < s_.size() && std::isalpha(static_cast<unsigned char>(s_[q]))) ++q;
            const std::string name = Upper(s_.substr(p_, q - p_));
            // Any other name makes the whole formula fail to parse. A function added here also
            // needs its own case in FormulaEval::Function, whose last line takes whatever is left
            // as MAX.
            static const std::set<std::string> known = {"IF", "SUM", "MIN", "MAX", "PRODUCT", "ABS", "ROUND"};
            if (!known.count(name)) return nullptr;
            p_ = q;
            if (!Eat('(')) return nullptr;
            auto n = std::make_shared<FormulaNode>();
            n->type = FormulaNode::kFunc;
            n->text = name;
            if (!Eat(')')) {
                for (;;) {
                    NodePtr a = Comparison(depth + 1);
                    if (!a) return nullptr;
                    n->kids.push_back(a);
                    if (Eat(')')) break;
                    if (!Eat(',')) return nullptr;
                }
            }
            // The argument counts are settled here because the evaluation reads kids[0] and
            // kids[1] without asking. The last test refuses empty calls such as "SUM()".
            const size_t k = n->kids.size();
            if (name == "IF" && (k < 2 || k > 3)) return nullptr;
            if (name == "ABS" && k != 1) return nullptr;
            if (name == "ROUND" && (k < 1 || k > 2)) return nullptr;
            if (k == 0) return nullptr;
            return n;
        }
        return nullptr;
    }

    const std::string s_;
    size_t p_ = 0;
};

// The pointers in out lead into the tree and last only as long as it does. Both branches of an IF
// are collected, so a cycle through the branch not taken still counts as a cycle.
void CollectRefs(const FormulaNode& n, std::vector<const FormulaNode*>& out) {
    if (n.type == FormulaNode::kRef || n.type == FormulaNode::kRange) out.push_back(&n);
    for (const auto& k : n.kids) CollectRefs(*k, out);
}

}  // namespace

bool ParseCellName(const std::string& text, int& col, int& row) {
    std::string t = text;
    if (t.empty()) return false;
    Parser p(t);
    NodePtr n = p.Parse();
    if (!n || n->type != FormulaNode::kRef) return false;
    // Only a bare name: no blanks around it.
    if (std::isspace(static_cast<unsigned char>(t.front())) || std::isspace(static_cast<unsigned char>(t.back())))
        return false;
    col = n->col;
    row = n->row;
    return true;
}

// Evaluation of one formula over the sheet's current values.
struct FormulaEval {
    using Value = SheetModel::Value;
    const SheetModel& sheet;

    static Value Error() {
        Value v;
        v.kind = SheetModel::kValueError;
        return v;
    }
    // Overflow and undefined results, such as 10^400 or (-1)^0.5, turn into errors here, so the
    // operators need no checks of their own for them.
    static Value Num(double d) {
        if (!std::isfinite(d)) return Error();
        Value v;
        v.kind = SheetModel::kValueNumber;
        v.number = d;
        return v;
    }
    // For a formula cell this returns the stored result and evaluates nothing, so that cell must
    // have been computed earlier in the same pass. Recalc ensures this by following order_. A
    // position outside the sheet is an error, unlike an empty cell inside it.
    Value CellValue(int col, int row) const {
        if (!sheet.InSheet(col, row)) return Error();
        const SheetModel::Cell* c = sheet.Find(col, row);
        Value v;
        if (!c) return v;
        switch (c->kind) {
        case SheetModel::kNumber: return Num(c->number);
        case SheetModel::kText:
            v.kind = SheetModel::kValueText;
            v.text = c->text;
            return v;
        case SheetModel::kFormula:
            v.kind = c->valueKind;
            v.number = c->value;
            v.text = c->valueText;
            return v;
        default: return v;
        }
    }
    // A value as a number for arithmetic: empty 0, a text or error fails.
    static bool AsNumber(const Value& v, double& d) {
        if (v.kind == SheetModel::kValueEmpty) {
            d = 0;
            return true;
        }
        if (v.kind != SheetModel::kValueNumber) return false;
        d = v.number;
        return true;
    }
    Value Eval(const FormulaNode& n) const {
        switch (n.type) {
        case FormulaNode::kNum: return Num(n.number);
        case FormulaNode::kStr: {
            Value v;
            v.kind = SheetModel::kValueText;
            v.text = n.text;
            return v;
        }
        case FormulaNode::kRef: return CellValue(n.col, n.row);
        case FormulaNode::kRange: return Error();  // a range only inside a function
        case FormulaNode::kNeg: {
            double d;
            if (!AsNumber(Eval(*n.kids[0]), d)) return Error();
            return Num(-d);
        }
        case FormulaNode::kBin: return Binary(n);
        case FormulaNode::kFunc: return Function(n);
        }
        return Error();
    }
    Value Binary(const FormulaNode& n) const {
        // Both sides are evaluated before the operator is looked at, so an error on either side
        // decides the result, even for a comparison.
        const Value a = Eval(*n.kids[0]);
        const Value b = Eval(*n.kids[1]);
        if (a.kind == SheetModel::kValueError || b.kind == SheetModel::kValueError) return Error();
        const bool compare = n.op == '=' || n.op == '#' || n.op == '<' || n.op == 'l' || n.op == '>' || n.op == 'g';
        if (compare) {
            int order = 0;  // <0, 0, >0
            const bool ta = a.kind == SheetModel::kValueText, tb = b.kind == SheetModel::kValueText;
            if (ta || tb) {
                // An empty cell compares as an empty text; numbers sort before texts.
                if ((ta || a.kind == SheetModel::kValueEmpty) && (tb || b.kind == SheetModel::kValueEmpty)) {
                    // Case is ignored: "abc"="ABC" gives 1.
                    const std::string x = Upper(a.text), y = Upper(b.text);
                    order = x < y ? -1 : (x > y ? 1 : 0);
                } else {
                    // Exactly one side is a text here and the other is a number.
                    order = ta ? 1 : -1;
                }
            } else {
                double x = 0, y = 0;
                // Texts and errors are ruled out by now, so AsNumber cannot fail. An empty cell
                // counts as 0 here and as an empty text above, so with A1 empty both A1=0 and
                // A1="" hold.
                AsNumber(a, x);
                AsNumber(b, y);
                order = x < y ? -1 : (x > y ? 1 : 0);
            }
            bool r = false;
            switch (n.op) {
            case '=': r = order == 0; break;
            case '#': r = order != 0; break;
            case '<': r = order < 0; break;
            case 'l': r = order <= 0; break;
            case '>': r = order > 0; break;
            default: r = order >= 0; break;
            }
            // Comparisons yield plain numbers that arithmetic and IF can use: "(2>1)+1" is 2.
            return Num(r ? 1.0 : 0.0);
        }
        double x, y;
        if (!AsNumber(a, x) || !AsNumber(b, y)) return Error();
        switch (n.op) {
        case '+': return Num(x + y);
        case '-': return Num(x - y);
        case '*': return Num(x * y);
        case '/': return y == 0 ? Error() : Num(x / y);
        case '^': return Num(std::pow(x, y));
        default: return Error();
        }
    }
    // The numbers of an aggregate's arguments; false on an error or a text
    // given directly (texts and empty cells inside a range are passed over).
    bool Numbers(const FormulaNode& n, std::vector<double>& out) const {
        for (const auto& k : n.kids) {
            if (k->type == FormulaNode::kRange) {
                for (int r = k->row; r <= k->row2; ++r)
                    for (int c = k->col; c <= k->col2; ++c) {
                        // One cell outside the sheet fails the whole aggregate. This also ends the
                        // loop early for a range much taller than the sheet.
                        if (!sheet.InSheet(c, r)) return false;
                        const SheetModel::Cell* cell = sheet.Find(c, r);
                        if (!cell) continue;
                        const Value v = CellValue(c, r);
                        if (v.kind == SheetModel::kValueError) return false;
                        if (v.kind == SheetModel::kValueNumber) out.push_back(v.number);
                    }
                continue;
            }
            // Given directly, an empty cell counts as 0, while inside a range it is skipped: with
            // A1 empty, MIN(A1,5) is 0 but MIN(A1:A1,5) is 5.
            double d;
            if (!AsNumber(Eval(*k), d)) return false;
            out.push_back(d);
        }
        return true;
    }
    Value Function(const FormulaNode& n) const {
        const std::string& f = n.text;
        if (f == "IF") {
            const Value c = Eval(*n.kids[0]);
            double d;
            if (!AsNumber(c, d)) return Error();
            // Only the chosen branch is evaluated, so an error in the other stays hidden: with A1
            // at 0, IF(A1=0,0,1/A1) gives 0. Without a third argument a false condition gives 0.
            if (d != 0) return Eval(*n.kids[1]);
            if (n.kids.size() > 2) return Eval(*n.kids[2]);
            return Num(0);
        }
        if (f == "ABS" || f == "ROUND") {
            double x, digits = 0;
            if (!AsNumber(Eval(*n.kids[0]), x)) return Error();
            if (f == "ABS") return Num(std::fabs(x));
            if (n.kids.size() > 1 && !AsNumber(Eval(*n.kids[1]), digits)) return Error();
            // The digits are cut to a whole number and may be negative: ROUND(1234,-2) has scale
            // 0.01, rounds 12.34 to 12 and returns 1200. Halves go away from zero, so ROUND(2.5)
            // is 3.
            const double scale = std::pow(10.0, std::trunc(digits));
            // Extreme digit counts take the scale to infinity or to 0, which the next line could
            // not divide by sensibly.
            if (!std::isfinite(scale) || scale == 0) return Error();
            return Num(std::round(x * scale) / scale);
        }
        std::vector<double> v;
        if (!Numbers(n, v)) return Error();
        if (f == "SUM") {
            double s = 0;
            for (double d : v) s += d;
            return Num(s);
        }
        if (f == "PRODUCT") {
            // Without any numbers the result is 0, not the 1 that the loop would start from.
            if (v.empty()) return Num(0);
            double p = 1;
            for (double d : v) p *= d;
            return Num(p);
        }
        // min_element and max_element return the end iterator for an empty vector, which must not
        // be dereferenced.
        if (v.empty()) return Num(0);
        if (f == "MIN") return Num(*std::min_element(v.begin(), v.end()));
        return Num(*std::max_element(v.begin(), v.end()));
    }
};

// --- the model ------------------------------------------------------------

SheetModel::SheetModel(std::string name, int cols, int rows) : name_(std::move(name)), cols_(cols), rows_(rows) {}
SheetModel::~SheetModel() = default;

SheetModel::Cell* SheetModel::Find(int col, int row) {
    auto it = cells_.find(Key(col, row));
    return it == cells_.end() ? nullptr : &it->second;
}
const SheetModel::Cell* SheetModel::Find(int col, int row) const {
    auto it = cells_.find(Key(col, row));
    return it == cells_.end() ? nullptr : &it->second;
}
// Finds or creates the cell for a setter that then overwrites it. The old kind has to be checked
// before that, because a replaced formula must leave the calculation order. Being in a map, the
// cell stays in place when others are added.
SheetModel::Cell& SheetModel::Make(int col, int row) {
    Cell& c = cells_[Key(col, row)];
    if (c.kind == kFormula) graphDirty_ = true;
    return c;
}

// Moves the caller's iterator on to the next cell, so a loop must not advance it again after this
// call.
bool SheetModel::Erase(std::map<long long, Cell>::iterator& it) {
    if (it->second.kind == kFormula) graphDirty_ = true;
    it = cells_.erase(it);
    dirty_ = true;
    return true;
}

// Only raises the flag. The work waits for the next read that goes through EnsureCurrent, so a run
// of edits costs one pass.
void SheetModel::Changed() { dirty_ = true; }

void SheetModel::Notify(const std::string& message) const {
    if (sink_) sink_(message);
}

void SheetModel::DropOutside() {
    for (auto it = cells_.begin(); it != cells_.end();) {
        // The low 20 bits of a key hold the column and the bits above them the row: B3 is 3 *
        // 1048576 + 2 = 3145730.
        const int col = static_cast<int>(it->first & 0xFFFFF);
        const int row = static_cast<int>(it->first >> 20);
        if (!InSheet(col, row)) Erase(it);
        else ++it;
    }
    for (auto it = dress_.begin(); it != dress_.end();) {
        const int col = static_cast<int>(it->first & 0xFFFFF);
        const int row = static_cast<int>(it->first >> 20);
        if (!InSheet(col, row)) it = dress_.erase(it);
        else ++it;
    }
    // Needed even when nothing was dropped, since a new size alone can turn a reference from an
    // error into a value or back.
    Changed();
}

void SheetModel::SetMaxCols(int n) {
    cols_ = std::max(0, n);
    DropOutside();
}
void SheetModel::SetMaxRows(int n) {
    rows_ = std::max(0, n);
    DropOutside();
}

bool SheetModel::SetFloat(int col, int row, double v) {
    if (!InSheet(col, row)) return false;
    Cell& c = Make(col, row);
    // A fresh Cell clears the old formula tree, text and result, so nothing of the former kind is
    // left behind.
    c = Cell();
    c.kind = kNumber;
    c.number = v;
    Changed();
    return true;
}

bool SheetModel::SetText(int col, int row, const std::string& text) {
    if (!InSheet(col, row)) return false;
    if (text.empty()) {
        ClearCell(col, row);
        return true;
    }
    Cell& c = Make(col, row);
    c = Cell();
    c.kind = kText;
    c.text = text;
    Changed();
    return true;
}

// False means either a position outside the sheet, where nothing is stored, or a text that does
// not parse. In the second case the text is kept and the cell reads as an error.
bool SheetModel::SetFormula(int col, int row, const std::string& formula) {
    if (!InSheet(col, row)) return false;
    Cell& c = Make(col, row);
    c = Cell();
    c.kind = kFormula;
    c.text = formula;
    if (!c.text.empty() && c.text[0] != '=') c.text.insert(c.text.begin(), '=');
    Parser p(c.text.substr(1));
    c.formula = p.Parse();
    // The cell counts as an error until the next pass; while recalculation is suspended, GetText
    // gives "#ERR" for it.
    c.valueKind = kValueError;
    // Make only notices a formula being replaced. Without this line a formula put into an empty or
    // plain cell would be missing from order_ and never computed.
    graphDirty_ = true;
    Changed();
    return c.formula != nullptr;
}

// Removes the content only; the dress of the cell stays.
void SheetModel::ClearCell(int col, int row) {
    auto it = cells_.find(Key(col, row));
    if (it != cells_.end()) Erase(it);
}

// Walks the stored cells rather than the rectangle, so the cost does not grow with the size of the
// range.
void SheetModel::ClearRange(int col, int row, int col2, int row2) {
    if (col > col2) std::swap(col, col2);
    if (row > row2) std::swap(row, row2);
    for (auto it = cells_.begin(); it != cells_.end();) {
        const int c = static_cast<int>(it->first & 0xFFFFF);
        const int r = static_cast<int>(it->first >> 20);
        if (c >= col && c <= col2 && r >= row && r <= row2) {
            Erase(it);
        } else {
            ++it;
        }
    }
}

// Tabs separate fields and line ends separate rows, starting at (col, row). Fields beyond col2,
// row2 or the sheet are read but neither stored nor counted. Pasting "1", tab, "2", newline, "3"
// at B2 fills B2, C2 and B3 and returns 3 if they all fit.
int SheetModel::PasteBlock(int col, int row, int col2, int row2, const std::string& text) {
    int written = 0;
    int r = row, c = col;
    std::string field;
    auto put = [&]() {
        if (r <= row2 && c <= col2 && InSheet(c, r)) {
            double v;
            // An empty field clears its target and still counts as written.
            if (field.empty()) ClearCell(c, r);
            else if (field[0] == '=') SetFormula(c, r, field);
            else if (WholeNumber(field, v)) SetFloat(c, r, v);
            else SetText(c, r, field);
            ++written;
        }
        field.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            put();
            ++c;
        } else if (ch == '\r' || ch == '\n') {
            put();
            // CR LF is one line end; taken as two, it would clear a cell in the next row and shift
            // the rest down.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++r;
            c = col;
        } else {
            field += ch;
        }
    }
    // A last line without its end still counts when it holds anything.
    if (!field.empty() || (c != col && !text.empty())) put();
    return written;
}

void SheetModel::EnsureCurrent() const {
    // The getters are const yet must bring the results up to date, hence the cast. While
    // recalculation is suspended they return the last stored results.
    if (dirty_ && suspended_ == 0) const_cast<SheetModel*>(this)->Recalc();
}

bool SheetModel::GetFloat(int col, int row, double& v) const {
    EnsureCurrent();
    const Cell* c = Find(col, row);
    if (!c) return false;
    if (c->kind == kNumber) {
        v = c->number;
        return true;
    }
    if (c->kind == kFormula && c->valueKind == kValueNumber) {
        v = c->value;
        return true;
    }
    return false;
}

bool SheetModel::GetInteger(int col, int row, long& v) const {
    double d;
    // Writing the range test as a negation also turns away NaN. v is left alone on failure.
    if (!GetFloat(col, row, d) || !(d > -2147483648.0 && d < 2147483648.0)) return false;
    v = static_cast<long>(std::lround(d));
    return true;
}

std::string SheetModel::GetText(int col, int row) const {
    EnsureCurrent();
    const Cell* c = Find(col, row);
    if (!c) return std::string();
    switch (c->kind) {
    case kNumber: return NumberText(c->number);
    case kText: return c->text;
    case kFormula:
        if (c->valueKind == kValueNumber) return NumberText(c->value);
        if (c->valueKind == kValueText) return c->valueText;
        if (c->valueKind == kValueError) return "#ERR";
        return std::string();
    default: return std::string();
    }
}

// The kind is what was entered and does not depend on results, so no recalculation is needed.
SheetModel::Kind SheetModel::CellKind(int col, int row) const {
    const Cell* c = Find(col, row);
    return c ? c->kind : kEmpty;
}

SheetModel::ValueKind SheetModel::CellValueKind(int col, int row) const {
    EnsureCurrent();
    const Cell* c = Find(col, row);
    if (!c) return kValueEmpty;
    if (c->kind == kNumber) return kValueNumber;
    if (c->kind == kText) return kValueText;
    return c->valueKind;
}

bool SheetModel::GetFormula(int col, int row, std::string& text) const {
    const Cell* c = Find(col, row);
    if (!c || c->kind != kFormula) return false;
    text = c->text.substr(0, kMaxFormulaText);
    return true;
}

// The dress is kept apart from the cells, so an empty cell can have one, and changing it triggers
// no recalculation.
void SheetModel::SetDress(int col, int row, const Dress& d) { dress_[Key(col, row)] = d; }
SheetModel::Dress SheetModel::GetDress(int col, int row) const {
    auto it = dress_.find(Key(col, row));
    return it == dress_.end() ? Dress() : it->second;
}

// Only hidden columns have an entry, and IsColHidden tests for its presence alone. Rows work the
// same way.
void SheetModel::ShowCol(int col, bool show) {
    if (show) hiddenCols_.erase(col);
    else hiddenCols_[col] = true;
}
void SheetModel::ShowRow(int row, bool show) {
    if (show) hiddenRows_.erase(row);
    else hiddenRows_[row] = true;
}
bool SheetModel::IsColHidden(int col) const { return hiddenCols_.count(col) != 0; }
bool SheetModel::IsRowHidden(int row) const { return hiddenRows_.count(row) != 0; }

bool SheetModel::GetBool(int index) const {
    auto it = bools_.find(index);
    return it != bools_.end() && it->second;
}

// Calls nest: results are refreshed by the ResumeRecalc that brings the count back to 0. A surplus
// ResumeRecalc leaves the count at 0.
void SheetModel::SuspendRecalc() { ++suspended_; }
void SheetModel::ResumeRecalc() {
    if (suspended_ > 0) --suspended_;
    EnsureCurrent();
}

void SheetModel::Reset() {
    cells_.clear();
    // order_ still lists the removed cells and must be rebuilt before the next pass.
    graphDirty_ = true;
    dress_.clear();
    hiddenCols_.clear();
    hiddenRows_.clear();
    colWidths_.clear();
    rowHeights_.clear();
    colHeaders_.clear();
    wrapCols_.clear();
    bools_.clear();
    dirty_ = false;
}

std::vector<std::pair<int, int>> SheetModel::UsedCells() const {
    std::vector<std::pair<int, int>> out;
    out.reserve(cells_.size());
    // Keys sort by row first, so the cells come out row by row and from left to right.
    for (const auto& kv : cells_)
        out.emplace_back(static_cast<int>(kv.first & 0xFFFFF), static_cast<int>(kv.first >> 20));
    return out;
}

void SheetModel::RecalcCell(int col, int row) {
    const Cell* c = Find(col, row);
    if (!c || c->kind != kFormula) return;
    // The cell and what it reads: a whole recalculation gives the same
    // values, and the sheet stays consistent for every later read.
    Recalc();
}

void SheetModel::BuildOrder() {
    graphDirty_ = false;
    order_.clear();
    cycleCells_.clear();
    // The formula cells and, for each, the formula cells it reads.
    std::vector<long long> keys;
    // Gives each formula cell its position in keys. The map is sorted, which the range lookup
    // below needs.
    std::map<long long, int> index;
    for (auto& kv : cells_)
        if (kv.second.kind == kFormula) {
            index[kv.first] = static_cast<int>(keys.size());
            keys.push_back(kv.first);
        }
    const int n = static_cast<int>(keys.size());
    std::vector<std::vector<int>> deps(n);
    for (int i = 0; i < n; ++i) {
        const Cell& c = cells_[keys[i]];
        // A formula that did not parse reads nothing, but it still gets a place in order_, where
        // Recalc sets its error.
        if (!c.formula) continue;
        std::vector<const FormulaNode*> refs;
        CollectRefs(*c.formula, refs);
        for (const FormulaNode* r : refs) {
            if (r->type == FormulaNode::kRef) {
                auto it = index.find(Key(r->col, r->row));
                // Plain cells are not in index; their values are there already and impose no
                // order.
                if (it != index.end()) deps[i].push_back(it->second);
                continue;
            }
            // The limit keeps a range such as A1:A9999999 from looping past the last row of the
            // sheet.
            for (int row = r->row; row <= std::min(r->row2, rows_); ++row) {
                // The keys of one row lie side by side, so for C2:E2 this looks up C2 and steps to
                // E2 over formula cells only.
                auto it = index.lower_bound(Key(r->col, row));
                for (; it != index.end() && it->first <= Key(r->col2, row); ++it) deps[i].push_back(it->second);
            }
        }
    }
    // Depth-first order with an explicit stack; a cell met again while it is
    // on the stack closes a cycle, and every cell of that cycle is marked.
    std::vector<int> state(n, 0), onStackPos(n, -1);
    std::vector<char> cyclic(n, 0);
    struct Frame {
        int node;
        size_t next;
    };
    std::vector<Frame> stack;
    std::vector<int> order;
    order.reserve(n);
    for (int root = 0; root < n; ++root) {
        if (state[root]) continue;
        stack.push_back({root, 0});
        // State 0 is not met yet, 1 is on the stack, 2 is finished.
        state[root] = 1;
        onStackPos[root] = 0;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < deps[f.node].size()) {
                // f.next is advanced before the push below, because push_back may move the frames
                // and leave f dangling.
                const int d = deps[f.node][f.next++];
                if (state[d] == 0) {
                    state[d] = 1;
                    onStackPos[d] = static_cast<int>(stack.size());
                    stack.push_back({d, 0});
                } else if (state[d] == 1) {
                    // The stack from d upwards is the loop just closed. If A1 reads B1, B1 reads
                    // C1 and C1 reads B1, positions 1 and 2 are marked but not A1, which merely
                    // reads an error later.
                    for (size_t k = static_cast<size_t>(onStackPos[d]); k < stack.size(); ++k) cyclic[stack[k].node] = 1;
                }
                continue;
            }
            state[f.node] = 2;
            onStackPos[f.node] = -1;
            // A cell is added once all it reads is done: for A1 "=B1+1" and B1 "=2" the order is
            // B1, A1.
            order.push_back(f.node);
            stack.pop_back();
        }
    }
    // Cells of a cycle first (they read as errors), then the others in order.
    for (int i = 0; i < n; ++i)
        if (cyclic[i]) {
            // The flag tells Recalc to store an error without evaluating the cell.
            order_.push_back({keys[i], true});
            cycleCells_.push_back(CellName(static_cast<int>(keys[i] & 0xFFFFF), static_cast<int>(keys[i] >> 20)));
        }
    for (int i : order)
        if (!cyclic[i]) order_.push_back({keys[i], false});
}

void SheetModel::Recalc() {
    // Cleared before the work starts, so a sink that reads cells during Notify finds them current
    // and does not start another pass.
    dirty_ = false;
    ++stamp_;
    // The order depends on the formulas alone; after a changed number or text the old one is
    // reused.
    if (graphDirty_) BuildOrder();
    FormulaEval eval{*this};
    // Each pass computes all formulas, not just those touched by the last edit.
    for (const auto& step : order_) {
        auto it = cells_.find(step.first);
        if (it == cells_.end()) continue;
        Cell& c = it->second;
        if (step.second || !c.formula) {
            c.valueKind = kValueError;
            c.value = 0;
            c.valueText.clear();
            continue;
        }
        const Value v = eval.Eval(*c.formula);
        c.valueKind = v.kind == kValueEmpty ? kValueNumber : v.kind;  // a formula reading an empty cell gives 0
        c.value = v.kind == kValueEmpty ? 0.0 : v.number;
        c.valueText = v.text;
        c.stamp = stamp_;
    }
    // One message per cycle found, naming the first cell of the cycle.
    if (!cycleCells_.empty()) {
        // cycleReported_ holds back repeats until a pass finds no cycle; after that a new cycle is
        // reported again.
        if (!cycleReported_) Notify("Circular reference in sheet " + name_ + " at cell " + cycleCells_.front() + ".");
        cycleReported_ = true;
    } else {
        cycleReported_ = false;
    }
}

}  // namespace spread
