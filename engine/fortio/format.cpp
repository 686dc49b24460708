// FORMAT interpreter. Numbers are converted from their exact binary value
// (a REAL item is widened to double, which is exact) and rounded to the
// digits shown half to even, which is what the Fortran run-time does in its
// default rounding mode. No locale is consulted anywhere.
#include "engine/fortio/format.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine::fortio {

// Carries out Fortran FORMAT text in both directions. Format::parse has Parser build a tree of
// these nodes; write walks it with an OutState to turn items into records, and read walks it with
// an InState to fill the caller's variables. Both walks stop at a data descriptor or colon once
// the items are used up, and otherwise start a new record and go round again from the reversion
// point. Position, scale factor and sign or blank mode live in that state, so they last across
// records of one call but not between calls. Malformed formats and mismatched items throw
// FormatError.
struct FormatNode {
    enum Kind { Group, Data, Literal, X, T, TL, TR, Slash, Colon, SignS, SignSP, SignSS, BN, BZ, Scale };
    Kind kind = Data;
    // Used by groups, data descriptors and slashes; the other kinds carry their count in n.
    int repeat = 1;
    char code = 0;   // I F E D G A L, 'S' for ES
    int w = -1;      // -1: not given
    int d = -1;      // d, or m for I
    int e = -1;      // exponent digits
    int n = 0;       // X / T / TL / TR / scale count
    std::string lit;
    // Filled for a Group, and walked once per repeat.
    std::vector<FormatNode> kids;
};

namespace {

// ---------------------------------------------------------------- parsing

class Parser {
public:
    // Keeps a view and not a copy, so the text must outlive the parser.
    explicit Parser(std::string_view t) : t_(t) {}

    std::vector<FormatNode> parseAll() {
        skipBlanks();
        // The outer parentheses belong to the format, and parseList starts after the opening one
        // and consumes the closing one.
        if (!eat('(')) fail("format must begin with '('");
        auto list = parseList();
        skipBlanks();
        if (p_ != t_.size()) fail("text after the closing ')'");
        return list;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw FormatError("format " + std::string(t_) + ": " + why + " at column " + std::to_string(p_ + 1));
    }
    void skipBlanks() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
    }
    // Skips blanks, then consumes the character if it matches. The text is folded to upper case,
    // so c must be given in upper case.
    bool eat(char c) {
        skipBlanks();
        if (p_ < t_.size() && std::toupper(static_cast<unsigned char>(t_[p_])) == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // Looks at the next non-blank in upper case without consuming it; '\0' marks the end of the
    // text and falls through to the error for an unknown descriptor.
    char peek() {
        skipBlanks();
        return p_ < t_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(t_[p_]))) : '\0';
    }
    bool digitNext() {
        skipBlanks();
        return p_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_]));
    }
    // Blanks inside a number do not count, so "1 2" reads as 12, and blanks after it are consumed
    // too.
    int number() {
        skipBlanks();
        if (!digitNext()) fail("number expected");
        long v = 0;
        while (p_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == ' ')) {
            if (t_[p_] != ' ') {
                v = v * 10 + (t_[p_] - '0');
                // Checked at each digit, so v cannot overflow however long the number is.
                if (v > 1'000'000) fail("number too large");
            }
            ++p_;
            // A blank ends the number unless digits follow directly after blanks
            // (blanks are not significant inside a FORMAT).
        }
        return static_cast<int>(v);
    }
    // -1 tells a missing number from a written 0, which matters for A against a width of 0.
    int optNumber() { return digitNext() ? number() : -1; }

    // Reads up to and including the closing parenthesis and calls itself through parseItem for
    // nested groups. An empty list is accepted.
    std::vector<FormatNode> parseList() {
        std::vector<FormatNode> list;
        if (eat(')')) return list;
        for (;;) {
            parseItem(list);
            // Separators: ',' between items; '/' and ':' also separate.
            skipBlanks();
            if (eat(')')) return list;
            // A comma must be followed by an item: in "(I5,)" parseItem meets the parenthesis and
            // throws. Leaving the comma out is accepted, as in 1PF8.2. The loop ends because
            // parseItem either moves on or throws.
            if (eat(',')) continue;
            char c = peek();
            if (c == '/' || c == ':' || c == '\'' || c == '"') continue;
            if (p_ >= t_.size()) fail("missing ')'");
            // Some descriptors may follow one another without a comma (e.g. 1X after '/').
            continue;
        }
    }

    // Adds one node per call. A leading number is read before the letter is known, since it may be
    // a repeat count, a scale factor, a blank count or the length of an H literal.
    void parseItem(std::vector<FormatNode>& list) {
        skipBlanks();
        if (p_ >= t_.size()) fail("missing ')'");
        char c0 = t_[p_];
        if (c0 == '\'' || c0 == '"') {
            FormatNode n;
            n.kind = FormatNode::Literal;
            n.lit = quoted(c0);
            list.push_back(std::move(n));
            return;
        }
        if (eat('/')) {
            FormatNode n;
            n.kind = FormatNode::Slash;
            list.push_back(n);
            return;
        }
        if (eat(':')) {
            FormatNode n;
            n.kind = FormatNode::Colon;
            list.push_back(n);
            return;
        }
        // A sign makes sense only for the scale factor, as in -2P; the check after the P branch
        // refuses it elsewhere.
        int sign = 1;
        bool signed_ = false;
        if (peek() == '-' || peek() == '+') {
            sign = (peek() == '-') ? -1 : 1;
            ++p_;
            signed_ = true;
        }
        int rep = -1;
        if (digitNext()) rep = number();
        if (signed_ && rep < 0) fail("number expected after sign");
        char c = peek();
        // The scale becomes a node of its own, so 1PE12.4 gives two nodes and the scale stays in
        // force for the real fields after it.
        if (c == 'P') {
            ++p_;
            if (rep < 0) fail("P needs a scale factor");
            FormatNode n;
            n.kind = FormatNode::Scale;
            n.n = sign * rep;
            list.push_back(n);
            return;  // a descriptor may follow without a comma: handled by the list loop
        }
        if (signed_) fail("sign only allowed before P");
        if (c == '(') {
            ++p_;
            FormatNode n;
            n.kind = FormatNode::Group;
            n.repeat = rep < 0 ? 1 : rep;
            n.kids = parseList();
            list.push_back(std::move(n));
            return;
        }
        if (c == 'H') {
            ++p_;
            if (rep < 1) fail("H needs a count");
            if (p_ + static_cast<std::size_t>(rep) > t_.size()) fail("H literal runs past the end");
            FormatNode n;
            n.kind = FormatNode::Literal;
            // Takes exactly the counted characters, blanks, quotes and parentheses included:
            // 5HTOTAL gives TOTAL. For that reason no blanks are skipped after the H.
            n.lit = std::string(t_.substr(p_, static_cast<std::size_t>(rep)));
            p_ += static_cast<std::size_t>(rep);
            list.push_back(std::move(n));
            return;
        }
        if (c == '/') {
            ++p_;
            FormatNode n;
            n.kind = FormatNode::Slash;
            // 3/ is one node that ends three records, while /// makes three nodes with the same
            // effect.
            n.repeat = rep < 0 ? 1 : rep;
            list.push_back(n);
            return;
        }
        if (c == '\'' || c == '"') fail("repeat count before a literal");
        if (c == 'X') {
            ++p_;
            FormatNode n;
            n.kind = FormatNode::X;
            n.n = rep < 0 ? 1 : rep;
            list.push_back(n);
            return;
        }
        if (c == 'T') {
            ++p_;
            FormatNode n;
            if (eat('L')) n.kind = FormatNode::TL;
            else if (eat('R')) n.kind = FormatNode::TR;
            else n.kind = FormatNode::T;
            // The count is required for T, TL and TR, unlike X, where none means 1. Columns of T
            // start at 1.
            n.n = number();
            if (n.kind == FormatNode::T && n.n < 1) fail("T needs a column of 1 or more");
            list.push_back(n);
            return;
        }
        if (c == 'S') {
            ++p_;
            FormatNode n;
            if (eat('P')) n.kind = FormatNode::SignSP;
            else if (eat('S')) n.kind = FormatNode::SignSS;
            else n.kind = FormatNode::SignS;
            list.push_back(n);
            return;
        }
        if (c == 'B') {
            ++p_;
            FormatNode n;
            if (eat('N')) n.kind = FormatNode::BN;
            else if (eat('Z')) n.kind = FormatNode::BZ;
            else fail("BN or BZ expected");
            list.push_back(n);
            return;
        }
        FormatNode n;
        n.kind = FormatNode::Data;
        n.repeat = rep < 0 ? 1 : rep;
        if (n.repeat < 1) fail("repeat count must be positive");
        switch (c) {
        case 'I':
            ++p_;
            n.code = 'I';
            n.w = number();
            if (eat('.')) n.d = number();
            break;
        case 'F':
            ++p_;
            n.code = 'F';
            n.w = number();
            if (!eat('.')) fail("F needs w.d");
            n.d = number();
            break;
        case 'E':
        case 'D':
        case 'G':
            ++p_;
            n.code = c;
            // ES needs its own code because it places the point differently and ignores the scale
            // factor.
            if (c == 'E' && peek() == 'S') {
                ++p_;
                n.code = 'S';
            } else if (c == 'E' && peek() == 'N') {
                fail("EN descriptor is not offered");
            }
            n.w = number();
            if (eat('.')) {
                n.d = number();
                // An exponent width may follow for E, ES and G, as in E12.4E3, but not for D.
                if (n.code != 'D' && eat('E')) n.e = number();
            } else if (n.code != 'G') {
                fail(std::string(1, c) + " needs w.d");
            }
            break;
        case 'L':
            ++p_;
            n.code = 'L';
            n.w = number();
            break;
        case 'A':
            ++p_;
            n.code = 'A';
            n.w = optNumber();
            break;
        default:
            fail(std::string("unknown edit descriptor '") + (c ? c : '?') + "'");
        }
        list.push_back(std::move(n));
    }

    // Reads the characters directly, so blanks and letter case inside the literal survive. A
    // doubled quote stands for one: 'IT''S' gives IT'S.
    std::string quoted(char q) {
        ++p_;
        std::string s;
        for (;;) {
            if (p_ >= t_.size()) fail("unterminated literal");
            char c = t_[p_++];
            if (c == q) {
                if (p_ < t_.size() && t_[p_] == q) {
                    s += q;
                    ++p_;
                    continue;
                }
                return s;
            }
            s += c;
        }
    }

    std::string_view t_;
    std::size_t p_ = 0;
};

// ---------------------------------------------------------------- digits

// |x| = 0.D1 D2 D3 ... x 10^(exp + 1), i.e. D1 is the digit of 10^exp.
struct Decimal {
    std::string digits;  // at least one digit; "0" for zero
    int exp = 0;
    bool neg = false;
    bool zero = true;
};

// 12.5 becomes digits "125" with exponent 1. Trailing zeros are dropped, so roundTo can tell an
// exact half from one with more digits behind it. The sign is kept for minus zero as well.
Decimal toDecimal(double x) {
    Decimal d;
    d.neg = std::signbit(x);
    double a = std::fabs(x);
    if (a == 0.0) {
        d.digits = "0";
        return d;
    }
    d.zero = false;
    // 160 significant digits hold every REAL value exactly.
    char buf[256];
    platform::SnprintfC(buf, sizeof buf, "%.160e", a);
    const char* e = std::strchr(buf, 'e');
    d.exp = std::atoi(e + 1);
    // Only the digits are taken, so the locale's decimal point plays no part.
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounds the decimal (shifted by `shift` powers of ten) to an integer count
// of units of 10^p, half to even. Returns the integer's digits ("0" for zero).
std::string roundTo(const Decimal& v, int shift, int p) {
    if (v.zero) return "0";
    // The shift multiplies by a power of ten by moving the exponent alone, so the scale factor
    // adds no rounding of its own.
    const int e = v.exp + shift;
    // For 12.5 in whole units the exponent is 1 and p is 0, so two digits are kept: "12". The 5
    // after them is an exact half and 2 is even, so the result stays 12, while 13.5 gives 14.
    const long n = static_cast<long>(e) - p + 1;  // digits kept
    const std::string& m = v.digits;
    // Below zero the value is less than a tenth of a unit and cannot round up. At exactly zero no
    // digit is kept but the first digit still decides: 0.6 gives 1, and 0.5 gives 0.
    if (n < 0) return "0";
    std::string kept;
    kept.reserve(static_cast<std::size_t>(n) + 1);
    for (long k = 0; k < n; ++k) kept.push_back(k < static_cast<long>(m.size()) ? m[static_cast<std::size_t>(k)] : '0');
    char rd = n < static_cast<long>(m.size()) ? m[static_cast<std::size_t>(n)] : '0';
    bool restNonZero = false;
    for (std::size_t k = static_cast<std::size_t>(n) + 1; k < m.size(); ++k)
        if (m[k] != '0') { restNonZero = true; break; }
    bool lastOdd = !kept.empty() && ((kept.back() - '0') & 1);
    bool up = rd > '5' || (rd == '5' && (restNonZero || lastOdd));
    if (up) {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9') kept[static_cast<std::size_t>(k--)] = '0';
        // All kept digits were nines, so the carry adds a place: 99.7 becomes 100. The same line
        // turns an empty count into 1.
        if (k < 0) kept.insert(kept.begin(), '1');
        else ++kept[static_cast<std::size_t>(k)];
    }
    std::size_t nz = kept.find_first_not_of('0');
    if (nz == std::string::npos) return "0";
    return kept.substr(nz);
}

// printf in the C locale into a buffer large enough for the result.
template <typename... A>
std::string printC(std::size_t room, const char* fmt, A... args) {
    // Short results stay on the stack; a large room, or a text that did not fit, goes to the
    // string below.
    char small[512];
    if (room < sizeof small) {
        int n = platform::SnprintfC(small, sizeof small, fmt, args...);
        if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    }
    std::string big(room + 64, '\0');
    int n = platform::SnprintfC(big.data(), big.size(), fmt, args...);
    big.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return big;
}

// |x| rounded to nsig (>= 1) significant digits, half to even on the exact
// value (the C library's conversion is exact): the digits and the decimal
// exponent of the first one. Zero gives zeros and exponent 0.
void significant(double a, int nsig, std::string& digits, int& exp10) {
    digits.clear();
    exp10 = 0;
    if (a == 0.0) {
        digits.assign(static_cast<std::size_t>(nsig), '0');
        return;
    }
    // One digit before the point and nsig - 1 after it make nsig digits. A carry is already in the
    // exponent: 0.0999 to two digits prints as 1.0e-01 and gives "10" and -1, so callers need no
    // correction.
    std::string t = printC(static_cast<std::size_t>(nsig) + 16, "%.*e", nsig - 1, a);
    std::size_t e = t.find('e');
    for (std::size_t k = 0; k < e; ++k)
        if (t[k] >= '0' && t[k] <= '9') digits.push_back(t[k]);
    exp10 = std::atoi(t.c_str() + e + 1);
}

// |x| rounded to d decimals as an integer count of 10^-d ("0" for zero).
std::string fixedDigits(double a, int d) {
    // The integer part of a double can have 309 digits, and 330 leaves room for the point and the
    // end as well.
    std::string t = printC(static_cast<std::size_t>(d) + 330, "%.*f", d, a);
    // Leading zeros are dropped with the point: 0.05 to two decimals gives "5", and editF puts the
    // zeros back.
    std::string r;
    r.reserve(t.size());
    for (char c : t)
        if (c >= '0' && c <= '9' && !(r.empty() && c == '0')) r.push_back(c);
    return r.empty() ? std::string("0") : r;
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// A text too long for its field becomes all asterisks, never a cut number. Width 0 means as wide
// as needed.
std::string rjust(const std::string& s, int w) {
    if (w <= 0) return s;
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Infinity and NaN in a real field.
std::optional<std::string> special(double x, int w, bool plus) {
    // An empty result means the value is finite and the caller goes on with the digits. Each real
    // editor asks this first, because the digit routines expect a finite number.
    if (std::isnan(x)) {
        if (w == 0) return std::string("NaN");
        if (w < 3) return stars(w);
        return rjust("NaN", w);
    }
    if (std::isinf(x)) {
        bool neg = x < 0;
        std::string sign = neg ? "-" : (plus ? "+" : "");
        // Width 0 counts as 9, enough for a signed Infinity. In a real field the long form needs 8
        // columns plus the sign and the short one 3 plus the sign, otherwise asterisks.
        int avail = w == 0 ? 9 : w;
        std::string body;
        if (avail >= 8 + static_cast<int>(sign.size())) body = sign + "Infinity";
        else if (avail >= 3 + static_cast<int>(sign.size())) body = sign + "Inf";
        else return stars(w);
        return w == 0 ? body : rjust(body, w);
    }
    return std::nullopt;
}

std::string exponentText(int ex, int e, char letter, bool& ok) {
    ok = true;
    int a = std::abs(ex);
    char sign = ex < 0 ? '-' : '+';
    char buf[32];
    // Without an exponent width there are four columns: 5 gives E+05, and 123 drops the letter to
    // give +123. Beyond 999 there is no form and ok turns false.
    if (e < 0) {
        if (a <= 99) std::snprintf(buf, sizeof buf, "%c%c%02d", letter, sign, a);
        else if (a <= 999) std::snprintf(buf, sizeof buf, "%c%03d", sign, a);
        else { ok = false; return ""; }
        return buf;
    }
    std::string digits = std::to_string(a);
    // With a given width the digits are filled with zeros, so 5 in width 3 gives E+005. An
    // exponent that needs more digits fails, and the callers answer with asterisks.
    if (static_cast<int>(digits.size()) > e) { ok = false; return ""; }
    return std::string(1, letter) + sign + std::string(static_cast<std::size_t>(e) - digits.size(), '0') + digits;
}

}  // namespace

// ---------------------------------------------------------------- fields

std::string editI(std::int64_t v, int w, int m, bool plus) {
    std::string digits;
    // A least digit count of 0 prints the value 0 as blanks, so no digits are made for it.
    if (!(m == 0 && v == 0)) {
        // Adding 1 before the sign change keeps the smallest 64-bit value from overflowing.
        std::uint64_t a = v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
        digits = std::to_string(a);
    }
    if (m > 0 && static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    std::string s = (v < 0 ? "-" : (plus ? "+" : "")) + digits;
    if (m == 0 && v == 0) s = "";
    // Zero under I0.0 still takes one blank; with a width the whole field is blank.
    if (w == 0) return s.empty() ? std::string(" ") : s;
    return rjust(s, w);
}

std::string editF(double x, int w, int d, int scale, bool plus) {
    if (auto s = special(x, w, plus)) return *s;
    const bool neg = std::signbit(x);
    // r counts units of 10^-d as a whole number, so the point goes d digits from its end. With a
    // scale factor the value is multiplied by 10^scale, which changes the number printed.
    std::string r = scale == 0 ? fixedDigits(std::fabs(x), d) : roundTo(toDecimal(x), scale, -d);
    std::string ip, fp;
    if (static_cast<int>(r.size()) > d) {
        ip = r.substr(0, r.size() - static_cast<std::size_t>(d));
        fp = r.substr(r.size() - static_cast<std::size_t>(d));
    } else {
        // Fewer digits than decimals need zeros after the point: 0.05 with d = 2 has r = "5", so
        // fp is "05" and the body ".05".
        fp = std::string(static_cast<std::size_t>(d) - r.size(), '0') + r;
        if (r == "0") fp = std::string(static_cast<std::size_t>(d), '0');
    }
    if (ip == "0" && d > 0) ip.clear();  // the zero before the point is optional only when digits follow it
    if (ip.empty() && d == 0) ip = "0";
    std::string sign = neg ? "-" : (plus ? "+" : "");
    std::string body = ip + "." + fp;
    if (w == 0) return sign + body;  // minimal width: no optional leading zero
    int need = static_cast<int>(sign.size() + body.size());
    // The zero before the point is written only when a column is free: 0.05 is "0.05" in width 4
    // and ".05" in width 3.
    if (ip.empty() && need < w) {
        body = "0" + body;
        ++need;
    }
    if (need > w) return stars(w);
    return rjust(sign + body, w);
}

std::string editE(double x, int w, int d, int e, int scale, bool plus, char letter) {
    if (auto s = special(x, w, plus)) return *s;
    const int k = scale;
    // Outside this range the scale would leave no significant digits or more places before the
    // point than there are digits, so the field is filled with asterisks.
    if (k <= -d || k >= d + 2) return stars(w);
    // The scale moves the point and the exponent together, so the value stays the same. For 1234
    // with d = 3, scale 0 keeps three digits and gives 0.123E+04, while scale 1 keeps four and
    // gives 1.234E+03.
    const int nsig = k <= 0 ? d + k : d + 1;
    const bool neg = std::signbit(x);
    const bool zero = x == 0.0;
    std::string r;
    int E = 0;
    significant(std::fabs(x), nsig, r, E);
    // E belongs to a point after the first digit; moving the point to k digits changes the
    // exponent by 1 - k. Zero has no exponent of its own and takes 0.
    const int ex = zero ? 0 : E + 1 - k;
    std::string mant;
    bool optionalZero = false;
    if (k <= 0) {
        mant = "." + std::string(static_cast<std::size_t>(-k), '0') + r;
        optionalZero = true;
    } else {
        mant = r.substr(0, static_cast<std::size_t>(k)) + "." + r.substr(static_cast<std::size_t>(k));
    }
    std::string sign = neg ? "-" : (plus ? "+" : "");
    if (w == 0) {
        // Minimal width: the leading zero, the fewest exponent digits, and no
        // exponent at all for zero.
        if (optionalZero) mant = "0" + mant;
        if (zero) return sign + mant;
        return sign + mant + letter + (ex < 0 ? "-" : "+") + std::to_string(std::abs(ex));
    }
    bool ok = true;
    std::string et = exponentText(ex, e, letter, ok);
    if (!ok) return stars(w);
    int need = static_cast<int>(sign.size() + mant.size() + et.size());
    // As in editF, the leading zero gives way first when the field is narrow.
    if (optionalZero && need < w) {
        mant = "0" + mant;
        ++need;
    }
    if (need > w) return stars(w);
    return rjust(sign + mant + et, w);
}

std::string editES(double x, int w, int d, int e, bool plus) {
    if (auto s = special(x, w, plus)) return *s;
    const bool neg = std::signbit(x);
    const bool zero = x == 0.0;
    std::string r;
    int E = 0;
    // One digit before the point plus d after it, so the exponent needs no shift.
    significant(std::fabs(x), d + 1, r, E);
    std::string mant = r.substr(0, 1) + "." + r.substr(1);
    std::string sign = neg ? "-" : (plus ? "+" : "");
    if (w == 0) {
        if (zero) return sign + mant;
        return sign + mant + "E" + (E < 0 ? "-" : "+") + std::to_string(std::abs(E));
    }
    bool ok = true;
    std::string et = exponentText(E, e, 'E', ok);
    if (!ok) return stars(w);
    std::string s = sign + mant + et;
    if (static_cast<int>(s.size()) > w) return stars(w);
    return rjust(s, w);
}

namespace {
// G in minimal width writes the zero before the point that F0.d leaves out.
std::string withLeadingZero(std::string s) {
    // Looks past a sign, so "-.5" becomes "-0.5". Text without a point at that place, such as a
    // number with an integer part, is returned as it is.
    std::size_t k = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (k < s.size() && s[k] == '.') s.insert(k, "0");
    return s;
}
}  // namespace

std::string editG(double x, int w, int d, int e, int scale, bool plus) {
    if (auto s = special(x, w, plus)) return *s;
    // Blanks take the place of the exponent field, which is four columns or e + 2, so values in F
    // form line up with those in E form.
    const int nblank = w == 0 ? 0 : (e < 0 ? 4 : e + 2);
    if (x == 0.0) {
        if ((w > 0 && w - nblank <= 0) || d < 1) return stars(w);
        if (w == 0) return withLeadingZero(editF(x, 0, d - 1, 0, plus));
        return editF(x, w - nblank, d - 1, 0, plus) + std::string(static_cast<std::size_t>(nblank), ' ');
    }
    if (d < 1) return editE(x, w, d, e, scale, plus);
    std::string r;
    int E = 0;
    // The choice is made on the rounded value: 999.96 to four digits is 1000, with N = 4, and so
    // it is printed without decimals.
    significant(std::fabs(x), d, r, E);
    int N = E + 1;
    // N counts the digits before the point. 12.34 under G10.3 has N = 2, so it is printed as F6.1
    // and four blanks; above d or below 0.1 the E form takes over. The scale factor goes to the E
    // form only.
    if (N >= 0 && N <= d) {
        if (w > 0 && w - nblank <= 0) return stars(w);
        if (w == 0) return withLeadingZero(editF(x, 0, d - N, 0, plus));
        return editF(x, w - nblank, d - N, 0, plus) + std::string(static_cast<std::size_t>(nblank), ' ');
    }
    return editE(x, w, d, e, scale, plus);
}

// ---------------------------------------------------------------- output

namespace {

// State of one call to write. The items and the format text are held by reference and must outlive
// it.
struct OutState {
    const std::vector<OutItem>& items;
    std::size_t next = 0;
    std::vector<std::string> records;
    std::string cur;
    int scale = 0;
    bool plus = false;
    bool wroteData = false;  // a data item was edited since the format (re)started
    const std::string& fmt;

    // Position editing as the Fortran run-time does it: moves are kept
    // pending (so that trailing moves add no blanks) and are carried out
    // before the next field or literal. A T position is taken relative to the
    // blanks still pending, which is what the run-time prints for a T after
    // an X or TR.
    long head = 0;     // position of the last carried-out move or write
    long skips = 0;    // pending move (negative: to the left)
    long pending = 0;  // pending blanks beyond the written extent
    long maxPos = 0;   // written extent

    // Carries out the pending move and then overwrites from that column, so after a move to the
    // left the new text replaces old characters. A gap to the right is filled with blanks.
    void put(const std::string& s) {
        head += skips;
        if (head < 0) head = 0;
        skips = pending = 0;
        const auto at = static_cast<std::size_t>(head);
        if (at > cur.size()) cur.append(at - cur.size(), ' ');
        if (at + s.size() > cur.size()) cur.resize(at + s.size(), ' ');
        cur.replace(at, s.size(), s);
        head += static_cast<long>(s.size());
        maxPos = std::max(maxPos, static_cast<long>(cur.size()));
    }
    void moveRight(long n) {
        // Nothing is written yet: in (I5,5X) the record ends at column 5, because no later put
        // asks for the blanks.
        skips += n;
        const long pos = head + skips - 1;
        pending = pos - maxPos + 1;
    }
    void tab(long column) {
        // Columns start at 1 and positions at 0. After three characters, T8 sets a move of 4 and
        // the next text starts at position 7. After three characters and 2X, two blanks are
        // pending and the move grows from 2 to the same 4.
        long pos = column - pending - 1;
        setPos(pos);
    }
    void tabLeft(long n) {
        // With nothing written yet, setPos would clip the target to 0 and lose the move, so it is
        // taken off the pending blanks here: 5X then TL2 leaves 3.
        if (head == 0) {
            pending -= n;
            skips -= n;
            if (skips < 0) skips = 0;
        }
        setPos(head - n);
    }
    void setPos(long pos) {
        if (pos < 0) pos = 0;
        skips += pos - head;
        pending += pos - head;
        maxPos = std::max(maxPos, head);
    }
    void endRecord() {
        // A move still pending is dropped with the record. Scale and sign mode are left alone and
        // carry over to the next one.
        records.push_back(cur);
        cur.clear();
        head = skips = pending = maxPos = 0;
    }
    [[noreturn]] void mismatch(const FormatNode& n, const char* got) const {
        throw FormatError("format " + fmt + ": item " + std::to_string(next + 1) + " is " + got +
                          ", not for edit descriptor " + std::string(1, n.code == 'S' ? 'E' : n.code) +
                          (n.code == 'S' ? "S" : ""));
    }
    void edit(const FormatNode& n, const OutItem& it) {
        const char c = n.code;
        if (std::holds_alternative<std::int32_t>(it)) {
            std::int32_t v = std::get<std::int32_t>(it);
            if (c == 'I') return put(editI(v, n.w, n.d, plus));
            if (c == 'G') return put(editI(v, n.w, -1, plus));  // G0 gives I0
            mismatch(n, "INTEGER");
        }
        if (std::holds_alternative<bool>(it)) {
            bool b = std::get<bool>(it);
            if (c == 'L' || c == 'G') {
                // A width of 0 prints one character, and a wider field puts the letter at its
                // right end.
                int w = n.w <= 0 ? 1 : n.w;
                return put(std::string(static_cast<std::size_t>(w) - 1, ' ') + (b ? "T" : "F"));
            }
            mismatch(n, "LOGICAL");
        }
        if (std::holds_alternative<std::string_view>(it)) {
            std::string_view s = std::get<std::string_view>(it);
            if (c == 'A' || c == 'G') {
                int w = n.w;
                // No width, or G0, writes the text at its own length. A wider field pads on the
                // left; a narrower one keeps the leftmost characters, so CHILLER under A4 gives
                // CHIL.
                if (w < 0 || (c == 'G' && w == 0)) return put(std::string(s));
                std::size_t uw = static_cast<std::size_t>(w);
                if (uw >= s.size()) return put(std::string(uw - s.size(), ' ') + std::string(s));
                return put(std::string(s.substr(0, uw)));
            }
            mismatch(n, "CHARACTER");
        }
        if (c == 'A' && std::holds_alternative<float>(it)) {
            // A REAL word under A: its four characters, as the run-time does
            // for text carried in numeric words.
            char t[4];
            const float f = std::get<float>(it);
            std::memcpy(t, &f, 4);
            const std::string s(t, 4);
            if (n.w < 0 || static_cast<std::size_t>(n.w) == 4) return put(s);
            if (static_cast<std::size_t>(n.w) > 4) return put(std::string(static_cast<std::size_t>(n.w) - 4, ' ') + s);
            return put(s.substr(0, static_cast<std::size_t>(n.w)));
        }
        double x = std::holds_alternative<float>(it) ? static_cast<double>(std::get<float>(it)) : std::get<double>(it);
        switch (c) {
        case 'F': return put(editF(x, n.w, n.d, scale, plus));
        case 'E': return put(editE(x, n.w, n.d, n.e, scale, plus, 'E'));
        case 'D': return put(editE(x, n.w, n.d, -1, scale, plus, 'D'));
        case 'S': return put(editES(x, n.w, n.d, n.e, plus));
        case 'G': {
            int d = n.d;
            if (d < 0) {
                // A real under G with a width but no decimals has no defined digit count, so only
                // G0 passes.
                if (n.w != 0) mismatch(n, "REAL (G needs w.d)");
                d = std::holds_alternative<float>(it) ? 9 : 17;  // G0: every significant digit of the kind
            }
            return put(editG(x, n.w, d, n.e, scale, plus));
        }
        default: mismatch(n, "REAL");
        }
    }

    // Returns false when the items ran out at a data descriptor or colon.
    bool run(const std::vector<FormatNode>& list, std::size_t from = 0) {
        // The start index serves reversion at the top level; nested groups begin at 0.
        for (std::size_t idx = from; idx < list.size(); ++idx) {
            const FormatNode& n = list[idx];
            switch (n.kind) {
            case FormatNode::Group:
                // A false from inside leaves every enclosing group at once, so remaining repeats
                // print nothing.
                for (int r = 0; r < n.repeat; ++r)
                    if (!run(n.kids)) return false;
                break;
            case FormatNode::Data:
                for (int r = 0; r < n.repeat; ++r) {
                    // The test comes when the descriptor is reached, so a literal in front of it
                    // is still printed without an item. A colon placed earlier stops the record
                    // before such text.
                    if (next >= items.size()) return false;
                    edit(n, items[next]);
                    ++next;
                    wroteData = true;
                }
                break;
            case FormatNode::Literal: put(n.lit); break;
            case FormatNode::X:
            case FormatNode::TR: moveRight(n.n); break;
            case FormatNode::TL: tabLeft(n.n); break;
            case FormatNode::T: tab(n.n); break;
            case FormatNode::Slash:
                // Each slash ends a record, so two in a row after some text leave an empty record
                // behind it.
                for (int r = 0; r < n.repeat; ++r) endRecord();
                break;
            case FormatNode::Colon:
                if (next >= items.size()) return false;
                break;
            case FormatNode::SignS:
            case FormatNode::SignSS: plus = false; break;
            case FormatNode::SignSP: plus = true; break;
            case FormatNode::BN:
            case FormatNode::BZ: break;
            case FormatNode::Scale: scale = n.n; break;
            }
        }
        return true;
    }
};

// Looks into nested groups as well. It guards the passes of write and read, which could otherwise
// go round without using an item.
bool hasData(const std::vector<FormatNode>& list) {
    for (const auto& n : list) {
        if (n.kind == FormatNode::Data) return true;
        if (n.kind == FormatNode::Group && hasData(n.kids)) return true;
    }
    return false;
}

// Where the format starts again when items remain at its end: the last
// top-level group (with its repeat count), or the whole format.
std::size_t reversionPoint(const std::vector<FormatNode>& list) {
    // In (I5,2(F8.2),A4) the result is index 1, so later records repeat 2(F8.2),A4. Testing before
    // the decrement keeps the unsigned index from running below 0.
    for (std::size_t k = list.size(); k-- > 0;)
        if (list[k].kind == FormatNode::Group) return k;
    return 0;
}

}  // namespace

Format Format::parse(std::string_view text) {
    Format f;
    f.text_ = std::string(text);
    // The tree is constant and shared, so copies of a Format use the same nodes without parsing
    // again.
    f.nodes_ = std::make_shared<const std::vector<FormatNode>>(Parser(text).parseAll());
    return f;
}

std::vector<std::string> Format::write(const std::vector<OutItem>& items) const {
    // A Format that did not come from parse has no nodes.
    if (!nodes_) throw FormatError("empty format");
    const auto& list = *nodes_;
    OutState st{items, 0, {}, {}, 0, false, false, text_};
    if (!items.empty() && !hasData(list))
        throw FormatError("format " + text_ + " has no data edit descriptor for the items of the list");
    std::size_t from = 0;
    // Each pass through the format edits at least one item, so the passes are
    // bounded by the item count.
    for (std::size_t pass = 0; pass <= items.size() + 1; ++pass) {
        // Ends when the items run out in mid-format or exactly at its end, so no empty record
        // follows a full last line. Five items under (2I5) take three passes and give three
        // records. An empty list gets one pass, which prints leading literals.
        if (!st.run(list, from) || st.next >= items.size()) {
            st.endRecord();
            return st.records;
        }
        st.endRecord();
        from = reversionPoint(list);
        // Only the part from the reversion point is run again. If its data descriptors all stand
        // before that point, no further item could be printed.
        if (from > 0 && !hasData(std::vector<FormatNode>(list.begin() + static_cast<long>(from), list.end())))
            throw FormatError("format " + text_ + ": reversion reaches no data edit descriptor");
    }
    // Reached when passes use no item although a descriptor exists, for instance a group with
    // repeat count 0, as in (0(I5)).
    throw FormatError("format " + text_ + ": reversion does not consume the item list");
}

// ---------------------------------------------------------------- input

namespace {


// State of one call to read. The items point at the caller's variables, which are filled one by
// one as their fields are read.
struct InState {
    const std::vector<InItem>& items;
    const std::function<std::optional<std::string>()>& nextRecord;
    std::size_t next = 0;
    std::string cur;
    std::size_t pos = 0;
    int scale = 0;
    // Blanks in numbers are ignored until BZ turns them into zeros; BN goes back.
    bool blankZero = false;
    bool eof = false;
    const std::string& fmt;

    bool newRecord() {
        auto r = nextRecord();
        // The flag tells the end of the input from the end of the items, since run returns false
        // for both.
        if (!r) {
            eof = true;
            return false;
        }
        cur = *r;
        pos = 0;
        return true;
    }
    std::string field(int w) {
        std::string s;
        for (int k = 0; k < w; ++k) {
            std::size_t at = pos + static_cast<std::size_t>(k);
            // A record shorter than the format reads as if filled with blanks, and a number taken
            // from there is 0.
            s.push_back(at < cur.size() ? cur[at] : ' ');
        }
        pos += static_cast<std::size_t>(w);
        return s;
    }
    [[noreturn]] void bad(const char* what, const std::string& f) const {
        throw FormatError("format " + fmt + ": bad " + what + " '" + f + "' for item " + std::to_string(next + 1));
    }
    std::string squeeze(const std::string& f) const {
        std::string s;
        bool seen = false;
        for (char c : f) {
            if (c == ' ' || c == '\t') {
                // The field "1 2 " gives 12 with blanks ignored and 1020 under BZ. Leading blanks
                // are dropped in both modes.
                if (blankZero && seen) s.push_back('0');
                continue;
            }
            seen = true;
            s.push_back(c);
        }
        // Trailing blanks under BZ are zeros only after the first character.
        return s;
    }
    std::int64_t parseInt(const std::string& f) {
        std::string s = squeeze(f);
        // A blank field is 0, but a sign without digits is an error.
        if (s.empty()) return 0;
        std::size_t k = 0;
        bool neg = false;
        if (s[0] == '+' || s[0] == '-') {
            neg = s[0] == '-';
            k = 1;
        }
        if (k >= s.size()) bad("integer", f);
        std::int64_t v = 0;
        for (; k < s.size(); ++k) {
            if (!std::isdigit(static_cast<unsigned char>(s[k]))) bad("integer", f);
            v = v * 10 + (s[k] - '0');
            // Stops long before 64 bits overflow; the exact 32-bit range is tested by the caller,
            // where the sign is known.
            if (v > 4'000'000'000LL) bad("integer", f);
        }
        return neg ? -v : v;
    }
    // Builds a C-locale numeric text from a Fortran real field.
    std::string realText(const std::string& f, int d) {
        std::string s = squeeze(f);
        if (s.empty()) return "0";
        std::string out;
        std::size_t k = 0;
        if (s[k] == '+' || s[k] == '-') out.push_back(s[k++]);
        std::string mant;
        bool point = false;
        // Takes digits and at most one point; what stops the loop must be the start of an
        // exponent.
        for (; k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.'); ++k) {
            if (s[k] == '.') {
                if (point) bad("real", f);
                point = true;
            }
            mant.push_back(s[k]);
        }
        if (mant.empty() || mant == ".") bad("real", f);
        long ex = 0;
        bool hasExp = false;
        if (k < s.size()) {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[k])));
            // The exponent letter may be missing when a sign follows, so 1.5+3 reads as 1500. D
            // and Q are taken like E, and the text built below uses a plain e in each case.
            if (c == 'E' || c == 'D' || c == 'Q') ++k;
            else if (c != '+' && c != '-') bad("real", f);
            std::string es;
            if (k < s.size() && (s[k] == '+' || s[k] == '-')) es.push_back(s[k++]);
            if (k >= s.size()) bad("real", f);
            for (; k < s.size(); ++k) {
                if (!std::isdigit(static_cast<unsigned char>(s[k]))) bad("real", f);
                es.push_back(s[k]);
            }
            ex = std::strtol(es.c_str(), nullptr, 10);
            hasExp = true;
        }
        // Without a written point the last d digits are decimals: 1234 under F8.2 becomes 1234e-2,
        // which is 12.34. A written point overrides d.
        if (!point) ex -= d;          // implied decimals
        // On input the scale divides: 12.5 under 2P reads as 0.125. A field with its own exponent
        // is taken as it stands.
        if (!hasExp) ex -= scale;     // scale factor applies only without an exponent
        out += mant;
        out += "e" + std::to_string(ex);
        return out;
    }
    void edit(const FormatNode& n, const InItem& it) {
        const char c = n.code;
        int w = n.w;
        if (std::holds_alternative<CharTarget>(it)) {
            CharTarget t = std::get<CharTarget>(it);
            if (c != 'A' && c != 'G') bad("descriptor for CHARACTER", std::string(1, c));
            std::size_t len = t.len;
            // An A without a width takes as many columns as the target has characters.
            std::size_t fw = w < 0 ? len : static_cast<std::size_t>(w);
            std::string f = field(static_cast<int>(fw));
            // A field wider than the target keeps its rightmost characters, so ABCDEF into four
            // gives CDEF. A narrower one is filled with blanks on the right, so the target ends up
            // with exactly len characters.
            if (fw >= len) *t.s = f.substr(fw - len);
            else *t.s = f + std::string(len - fw, ' ');
            return;
        }
        // Only A can come without a width, and a number has no length of its own to fall back on.
        if (w < 0) bad("field width", "");
        std::string f = field(w);
        if (std::holds_alternative<std::int32_t*>(it)) {
            if (c != 'I' && c != 'G') bad("descriptor for INTEGER", std::string(1, c));
            std::int64_t v = parseInt(f);
            // parseInt lets through values up to 4000000000 in size, so the range has to be tested
            // before the cast.
            if (v < INT32_MIN || v > INT32_MAX) bad("integer", f);
            *std::get<std::int32_t*>(it) = static_cast<std::int32_t>(v);
            return;
        }
        if (std::holds_alternative<bool*>(it)) {
            // Accepts T, F, .TRUE. and the like: after blanks and one point, only the first letter
            // counts. A blank field is an error here, unlike for numbers.
            std::size_t k = f.find_first_not_of(' ');
            if (k != std::string::npos && f[k] == '.') ++k;
            if (k >= f.size()) bad("logical", f);
            char t = static_cast<char>(std::toupper(static_cast<unsigned char>(f[k])));
            if (t != 'T' && t != 'F') bad("logical", f);
            *std::get<bool*>(it) = t == 'T';
            return;
        }
        if (c != 'F' && c != 'E' && c != 'D' && c != 'G' && c != 'S') bad("descriptor for REAL", std::string(1, c));
        std::string txt = realText(f, n.d < 0 ? 0 : n.d);
        // Parsed in the C locale whatever the process locale is.
        char* stop = nullptr;
        if (std::holds_alternative<float*>(it)) {
            float v = platform::StrtofC(txt.c_str(), &stop);
            // The whole text must be used up, otherwise the field is reported and the target stays
            // unchanged.
            if (stop != txt.c_str() + txt.size()) bad("real", f);
            *std::get<float*>(it) = v;
        } else {
            double v = platform::StrtodC(txt.c_str(), &stop);
            if (stop != txt.c_str() + txt.size()) bad("real", f);
            *std::get<double*>(it) = v;
        }
    }

    // Follows the same rules as the walk for output, except that moves act at once on pos and a
    // slash fetches the next record.
    bool run(const std::vector<FormatNode>& list, std::size_t from = 0) {
        for (std::size_t idx = from; idx < list.size(); ++idx) {
            const FormatNode& n = list[idx];
            switch (n.kind) {
            case FormatNode::Group:
                for (int r = 0; r < n.repeat; ++r)
                    if (!run(n.kids)) return false;
                break;
            case FormatNode::Data:
                for (int r = 0; r < n.repeat; ++r) {
                    if (next >= items.size()) return false;
                    edit(n, items[next]);
                    ++next;
                }
                break;
            // A literal is not compared with the input; its columns are just passed over.
            case FormatNode::Literal: pos += n.lit.size(); break;
            case FormatNode::X:
            case FormatNode::TR: pos += static_cast<std::size_t>(n.n); break;
            // Stops at the first column, as pos is unsigned and would wrap round.
            case FormatNode::TL: pos = pos > static_cast<std::size_t>(n.n) ? pos - static_cast<std::size_t>(n.n) : 0; break;
            case FormatNode::T: pos = static_cast<std::size_t>(n.n - 1); break;
            case FormatNode::Slash:
                for (int r = 0; r < n.repeat; ++r)
                    if (!newRecord()) return false;
                break;
            case FormatNode::Colon:
                if (next >= items.size()) return false;
                break;
            case FormatNode::BN: blankZero = false; break;
            case FormatNode::BZ: blankZero = true; break;
            case FormatNode::Scale: scale = n.n; break;
            // Sign modes have no meaning on input.
            default: break;
            }
        }
        return true;
    }
};

}  // namespace

// Returns false at the end of the input. Variables filled before that keep their new values, so a
// caller should not use the list after a false.
bool Format::read(const std::function<std::optional<std::string>()>& nextRecord,
                  const std::vector<InItem>& items) const {
    if (!nodes_) throw FormatError("empty format");
    const auto& list = *nodes_;
    if (!items.empty() && !hasData(list))
        throw FormatError("format " + text_ + " has no data edit descriptor for the items of the list");
    InState st{items, nextRecord, 0, {}, 0, 0, false, false, text_};
    // One record is consumed even for an empty item list, which lets a caller skip a line.
    if (!st.newRecord()) return false;
    std::size_t from = 0;
    for (std::size_t pass = 0; pass <= items.size() + 1; ++pass) {
        bool more = st.run(list, from);
        // Must come before the next test, because at the end of the input run also returns false
        // and would pass for a finished list.
        if (st.eof) return false;
        if (!more || st.next >= items.size()) return true;
        if (!st.newRecord()) return false;
        from = reversionPoint(list);
    }
    throw FormatError("format " + text_ + ": reversion does not consume the item list");
}

// Parses the text on each call; code that prints many lines with one format can keep a Format and
// call write.
std::string formatLine(std::string_view fmt, const std::vector<OutItem>& items) {
    auto recs = Format::parse(fmt).write(items);
    std::string s;
    for (std::size_t k = 0; k < recs.size(); ++k) {
        // The line break goes between records, so a single record comes back without one at its
        // end.
        if (k) s += '\n';
        s += recs[k];
    }
    return s;
}

}  // namespace engine::fortio
