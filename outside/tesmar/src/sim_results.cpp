/*
 * Keeps simulation results in memory as components, each holding named results with a display
 * format and a list of columns, and moves that store to and from a text file. SetRulesetVariable
 * goes through Slot, which finds or creates the component and result, and GetRulesetVariableData
 * looks the same pair up by name. WriteRulesetVariables puts a count before each group of items.
 * ReadRulesetVariables splits the file into Tokens and follows those counts, so the two must
 * change together. Input that breaks the layout ends in a CKelvoLibException naming the file and
 * line.
 */
#include "tesmar/sim_results.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

constexpr const char* kHeaderWord = "TermovaResultSet";
constexpr int kFormatVersion = 1;

// A quote inside the text is doubled, which the Tokens constructor undoes: 5" pipe is written as
// "5"" pipe". Line breaks are kept as they are, so a text may span lines.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Nine significant digits are enough for a float to come back as the same value when Real reads
// it; 0.1f is written as 0.100000001.
std::string Number(float v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

// The quoted flag stays with the text because it decides what a token may be used as: "12" in
// quotes is refused as a number, and a bare word is refused as a text. The line is the one the
// token starts on.
struct Token {
    bool quoted = false;
    std::string text;
    int line = 0;
};

class Tokens {
public:
    // Splits the whole file at once, so an unclosed quote is reported before any value is used.
    // file_ is set in the initialiser list because Bad may already need it in this body.
    Tokens(const std::string& bytes, const std::string& file) : file_(file) {
        int line = 1;
        size_t i = 0;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\n') {
                ++line;
                ++i;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                // Every blank a word ends at (a vertical tab or form feed too:
                // a word that starts at one would be empty and never advance).
                ++i;
            } else if (c == '"') {
                Token t{true, std::string(), line};
                ++i;
                bool closed = false;
                while (i < bytes.size()) {
                    if (bytes[i] == '"') {
                        // Two quotes in a row stand for one and the text goes on; a single one
                        // closes it. The bound test makes a quote at the last byte of the file a
                        // closing one.
                        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                            t.text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (bytes[i] == '\n') ++line;
                    t.text += bytes[i++];
                }
                // Reports the line where the text began, since by now the line counter stands at
                // the end of the file.
                if (!closed) Bad(t.line, "a text without its closing quote");
                tokens_.push_back(std::move(t));
            } else {
                Token t{false, std::string(), line};
                // A word also ends at a quote, so N"a" gives two tokens. Its first character is
                // neither blank nor quote, so the loop takes at least one byte.
                while (i < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[i])) && bytes[i] != '"')
                    t.text += bytes[i++];
                tokens_.push_back(std::move(t));
            }
        }
        lastLine_ = line;
    }
    [[noreturn]] void Bad(int line, const std::string& why) const {
        throw CKelvoLibException(file_ + "(" + std::to_string(line) + "): " + why);
    }
    // The reference stays valid because tokens_ no longer changes after the constructor.
    const Token& Next(const char* what) {
        if (pos_ >= tokens_.size()) Bad(lastLine_, std::string("the file ends where ") + what + " was expected");
        return tokens_[pos_++];
    }
    std::string Text(const char* what) {
        const Token& t = Next(what);
        if (!t.quoted) Bad(t.line, std::string("expected ") + what + " in quotes, found '" + t.text + "'");
        return t.text;
    }
    std::string Word(const char* what) {
        const Token& t = Next(what);
        if (t.quoted) Bad(t.line, std::string("expected ") + what + ", found a quoted text");
        return t.text;
    }
    // The whole word must be a number in low..high: for 12x strtol stops at the x and the token is
    // refused. errno is cleared first because strtol sets it on overflow but does not reset it on
    // success.
    long Integer(const char* what, long low, long high) {
        const Token& t = Next(what);
        char* end = nullptr;
        errno = 0;
        const long v = t.quoted || t.text.empty() ? 0 : std::strtol(t.text.c_str(), &end, 10);
        // The quoted and empty tests must come first: in those cases strtol was not called and end
        // is still null.
        if (t.quoted || t.text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
            Bad(t.line, std::string("expected ") + what + ", found '" + t.text + "'");
        return v;
    }
    // Needs no errno: an overflow in strtod gives infinity, which isfinite refuses. The limit is
    // tested before the cast, since 1e39 fits a double but not a float.
    float Real(const char* what) {
        const Token& t = Next(what);
        char* end = nullptr;
        const double v = t.quoted || t.text.empty() ? 0 : std::strtod(t.text.c_str(), &end);
        if (t.quoted || t.text.empty() || *end != '\0' || !std::isfinite(v) ||
            std::fabs(v) > std::numeric_limits<float>::max())
            Bad(t.line, std::string("expected ") + what + ", found '" + t.text + "'");
        return static_cast<float>(v);
    }
    // The most records of tokensEach tokens the rest of the file can hold.
    long Room(long tokensEach) const { return static_cast<long>(tokens_.size() - pos_) / tokensEach; }
    bool AtEnd() const { return pos_ >= tokens_.size(); }
    // The line of the token that comes next, so a caller can note it before reading that token.
    int Line() const { return pos_ < tokens_.size() ? tokens_[pos_].line : lastLine_; }

private:
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int lastLine_ = 1;
    std::string file_;
};

}  // namespace

bool CKvRPSimComponentResults::FindResult(CKvRPSimResult*& out, const std::string& name, int) {
    out = nullptr;
    for (CKvRPSimResult& r : m_results)
        if (r == name) {
            out = &r;
            return true;
        }
    return false;
}

// Does not look for an existing result of that name. Slot searches before calling it; the file
// reader does not, and FindResult then returns the first of two equal names.
CKvRPSimResult& CKvRPSimComponentResults::AddResult(const std::string& name, const std::string& format) {
    m_results.emplace_back(name, format);
    return m_results.back();
}

CKvRPSimComponentResults* CKvRPSimComponentResultsArray::FindCompResult(const std::string& name) {
    for (auto& c : m_items)
        if (c.m_name == name) return &c;
    return nullptr;
}

CKvRPSimComponentResults* CKvRPSimComponentResultsArray::GetCompResultByRefIdx(int reference) {
    for (auto& c : m_items)
        if (c.m_reference == reference) return &c;
    return nullptr;
}

// Zero means that no component has a positive reference. References of -1, 7 and 3 give 3.
int CKvRPSimComponentResultsArray::GetLowestPositiveRefIdx() const {
    int lowest = 0;
    for (const auto& c : m_items)
        if (c.m_reference > 0 && (lowest == 0 || c.m_reference < lowest)) lowest = c.m_reference;
    return lowest;
}

CKvRPSimComponentResults& CKvRPSimComponentResultsArray::Add(const std::string& name, int reference) {
    m_items.emplace_back(name, reference);
    return m_items.back();
}

// The pointer leads into the store itself, so it must not be kept across a ReadRulesetVariables,
// which replaces the store.
const CKvRPSimResult* CKvRPSimulationResults::GetRulesetVariableData(const std::string& component,
                                                                     const std::string& result) {
    CKvRPSimComponentResults* c = m_components.FindCompResult(component);
    CKvRPSimResult* r = nullptr;
    return c && c->FindResult(r, result) ? r : nullptr;
}

namespace {
// Old columns are removed before the caller adds its value, so setting a variable again replaces
// it. The reference counts only when the component is created; an existing one keeps its own.
CKvRPSimResult& Slot(CKvRPSimComponentResultsArray& a, const std::string& component, int reference,
                     const std::string& result, const std::string& format) {
    CKvRPSimComponentResults* c = a.FindCompResult(component);
    if (!c) c = &a.Add(component, reference);
    CKvRPSimResult* r = nullptr;
    if (!c->FindResult(r, result)) r = &c->AddResult(result, format);
    r->m_format = format;
    r->RemoveAll();
    return *r;
}
}  // namespace

void CKvRPSimulationResults::SetRulesetVariable(const std::string& component, int reference,
                                                const std::string& result, const std::string& format, float value) {
    Slot(m_components, component, reference, result, format).AddData(value);
}

void CKvRPSimulationResults::SetRulesetVariable(const std::string& component, int reference,
                                                const std::string& result, const std::string& format,
                                                const std::string& text) {
    Slot(m_components, component, reference, result, format).AddData(text);
}

int CKvRPSimulationResults::WriteRulesetVariables(const std::string& path) const {
    std::string out = Quote(kHeaderWord) + " " + std::to_string(kFormatVersion) + "\r\n";
    out += std::to_string(m_components.m_items.size()) + "\r\n";
    for (const auto& c : m_components.m_items) {
        out += Quote(c.m_name) + " " + std::to_string(c.m_reference) + " " + std::to_string(c.m_results.size()) + "\r\n";
        for (const auto& r : c.m_results) {
            out += "  " + Quote(r.m_name) + " " + Quote(r.m_format) + " " + std::to_string(r.GetNumColumns()) + "\r\n";
            for (const auto& col : r.Columns()) {
                if (col.kind == CKvRPSimResult::kNumber) out += "    N " + Number(col.number) + "\r\n";
                else if (col.kind == CKvRPSimResult::kText) out += "    T " + Quote(col.text) + "\r\n";
                else out += "    B " + Number(col.number) + " " + Quote(col.text) + "\r\n";
            }
        }
    }
    // The text goes to a neighbouring file that is then renamed, so a failed write leaves an
    // earlier result file whole. The inner block closes the stream before the rename.
    const std::string part = path + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        // The explicit flush brings out errors of buffered data here; the destructor would swallow
        // them.
        if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size())) || !f.flush()) {
            std::remove(part.c_str());
            throw CKelvoLibException(path + ": the result file cannot be written");
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw CKelvoLibException(path + ": the result file cannot be put in place");
    }
    return 1;
}

// Parses into a local array and replaces m_components only after the last check, so an exception
// leaves the earlier results in place.
int CKvRPSimulationResults::ReadRulesetVariables(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw CKelvoLibException(path + ": the result file cannot be opened");
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Tokens in(bytes, path);
    if (in.Text("the header word") != kHeaderWord) in.Bad(1, "not a result-set file");
    if (in.Integer("the format version", 1, 1000) != kFormatVersion) in.Bad(1, "a format version not known");
    CKvRPSimComponentResultsArray read;
    // A component takes at least three tokens (name, reference, count), so a larger count cannot
    // be true and is refused before the loop. Room still includes the count itself: with 7 tokens
    // left the limit is 7 / 3 = 2.
    const long components = in.Integer("the number of components", 0, in.Room(3));
    for (long i = 0; i < components; ++i) {
        const std::string name = in.Text("a component name");
        const int reference = static_cast<int>(in.Integer("a component reference", -1, 100000000));
        CKvRPSimComponentResults& c = read.Add(name, reference);
        const long results = in.Integer("the number of results", 0, in.Room(3));
        for (long j = 0; j < results; ++j) {
            const std::string resultName = in.Text("a result name");
            const std::string format = in.Text("a display format");
            CKvRPSimResult& r = c.AddResult(resultName, format);
            // A column takes at least two tokens, its kind and one value; kind B takes three.
            const long columns = in.Integer("the number of columns", 0, in.Room(2));
            for (long k = 0; k < columns; ++k) {
                const int line = in.Line();
                const std::string kind = in.Word("a column kind (N, T or B)");
                if (kind == "N") {
                    r.AddData(in.Real("a number"));
                } else if (kind == "T") {
                    r.AddData(in.Text("a text"));
                } else if (kind == "B") {
                    // The number is read in its own statement because the order in which call
                    // arguments are evaluated is not fixed, and the text comes after it in the
                    // file.
                    const float v = in.Real("a number");
                    r.AddData(v, in.Text("a text"));
                } else {
                    in.Bad(line, "unknown column kind '" + kind + "'");
                }
            }
        }
    }
    if (!in.AtEnd()) in.Bad(in.Line(), "more after the last component");
    m_components = std::move(read);
    return 1;
}
