/*
 * Turns a ruleset's text source into a self-contained record, and moves that record to and from a
 * binary file. CompileRulesetSource splices included files into one list of lines, takes the
 * header lines into fields and keeps the rest as rule text, which quorvel::Processor has to
 * accept. WriteRulesetBytes and ReadRulesetBytes must agree field by field, as the format carries
 * no field names; ByteReader checks lengths and counts against the bytes left. The reading
 * functions report failure by throwing CKelvoLibException, while compiling and writing a file
 * return false with a message in error.
 */
#include "tesmar/ruleset_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "quorvel/processor.h"

namespace tesmar {
namespace {

// Lowest byte first, by shifts, so the file is the same whatever the machine's byte order: 258 is
// written as 2, 1, 0, 0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The length goes first and no end mark follows, so a text may hold any byte, newlines and zeros
// included.
void PutText(std::vector<std::uint8_t>& out, const std::string& s) {
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A cursor over bytes it doesn't own, so the buffer must outlive it. pos_ never passes size_,
// which keeps the subtraction size_ - pos_ from wrapping below zero.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size, const std::string& file)
        : data_(data), size_(size), file_(file) {}
    // Never returns, so callers need no code after it. The position reported is the current pos_,
    // which is why Text and Count step back before calling it.
    [[noreturn]] void Bad(const std::string& why) const {
        throw CKelvoLibException(file_ + ": damaged ruleset file (" + why + ") at byte " + std::to_string(pos_));
    }
    std::uint32_t U32() {
        if (size_ - pos_ < 4) Bad("the file ends inside a number");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    // Negative values come back through the same 32 bits that the writer's cast to unsigned
    // produced: -1 is stored as 0xFFFFFFFF.
    int I32() { return static_cast<std::int32_t>(U32()); }
    std::string Text() {
        const std::size_t at = pos_;
        const std::uint32_t n = U32();
        // Compared with the bytes left rather than by adding n to pos_, which could overflow where
        // size_t has 32 bits. Stepping back makes the message name the place of the length itself.
        if (n > size_ - pos_) {
            pos_ = at;
            Bad("a text of " + std::to_string(n) + " bytes runs past the end");
        }
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    // A count of records each at least minBytes long.
    std::uint32_t Count(std::size_t minBytes) {
        const std::size_t at = pos_;
        const std::uint32_t n = U32();
        // The product is taken in 64 bits: 0x10000000 records of 16 bytes would come out as 0 in
        // 32 bits and pass.
        if (static_cast<std::uint64_t>(n) * minBytes > size_ - pos_) {
            pos_ = at;
            Bad("a count of " + std::to_string(n) + " records runs past the end");
        }
        return n;
    }
    std::size_t Pos() const { return pos_; }
    std::size_t Size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string file_;
};

// Carriage returns are cut too, so lines with Windows endings compare like the others. A blank
// line gives an empty string.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The words of a header line: quoted texts (no quote inside) and bare words.
bool Words(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            out.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

// Compares without regard to case and leaves a unchanged; b must already be in capitals or nothing
// will match.
bool Upper(const std::string& a, const char* b) {
    std::string u;
    for (char c : a) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u == b;
}

// Decimal digits with an optional minus; a plus sign or blanks are refused. On false v is left as
// it was.
bool Integer(const std::string& s, int& v) {
    // Nine characters at most keeps the value to 999999999, so std::stoi below can't overflow an
    // int and throw.
    if (s.empty() || s.size() > 9) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    v = std::stoi(s);
    return true;
}

// "KEYWORD[n]" (n 1-10000): the keyword and element n - 1; a keyword
// without [n] keeps the element given. False for a malformed element.
bool SplitElement(std::string& keyword, int& element) {
    const size_t open = keyword.find('[');
    if (open == std::string::npos) return true;
    int n = 0;
    // The test for the closing bracket comes first, so the substr length can't go below zero.
    // "ABC[3]" gives "ABC" and element 2; "ABC[]" and "ABC[0]" are refused, with keyword and
    // element unchanged.
    if (keyword.back() != ']' || !Integer(keyword.substr(open + 1, keyword.size() - open - 2), n) || n < 1 ||
        n > 10000)
        return false;
    element = n - 1;
    keyword.erase(open);
    return true;
}

}  // namespace

// The order of the writes is the file format. A field added, moved or dropped here needs the same
// change in ReadRulesetBytes, along with its minimum record sizes and a new format version. The
// current version is always written, whichever version the record was read from.
std::vector<std::uint8_t> WriteRulesetBytes(const RulesetFile& r) {
    std::vector<std::uint8_t> out = {'T', 'M', 'R', 'S'};
    PutU32(out, kRulesetFormatVersion);
    for (const std::string* s : {&r.identifier, &r.version, &r.screensFile, &r.toolTipsFile, &r.sourceName})
        PutText(out, *s);
    PutU32(out, static_cast<std::uint32_t>(r.codeVersions.size()));
    for (const auto& c : r.codeVersions) {
        PutText(out, c.label);
        PutU32(out, static_cast<std::uint32_t>(c.value));
        PutU32(out, c.available ? 1u : 0u);
    }
    PutText(out, r.codeVersionVariable);
    PutText(out, r.codeVersionKeyword);
    PutU32(out, static_cast<std::uint32_t>(r.variables.size()));
    for (const auto& v : r.variables) {
        PutText(out, v.command);
        PutText(out, v.name);
        PutU32(out, v.isText ? 1u : 0u);
        PutU32(out, static_cast<std::uint32_t>(v.elements));
    }
    PutU32(out, static_cast<std::uint32_t>(r.lists.size()));
    for (const auto& l : r.lists) {
        PutText(out, l.name);
        PutText(out, l.forCommand);
    }
    PutU32(out, static_cast<std::uint32_t>(r.reportLists.size()));
    for (const auto& l : r.reportLists) PutText(out, l);
    PutU32(out, static_cast<std::uint32_t>(r.requiredInputs.size()));
    for (const auto& q : r.requiredInputs) {
        PutText(out, q.command);
        PutText(out, q.keyword);
        PutU32(out, static_cast<std::uint32_t>(q.flag));
        PutU32(out, static_cast<std::uint32_t>(q.element));
        PutText(out, q.shortText);
        PutText(out, q.longText);
        std::uint32_t bits = 0;
        // A float is stored as its bit pattern, so it reads back exactly, with no rounding through
        // text.
        std::memcpy(&bits, &q.defaultValue, 4);
        PutU32(out, bits);
        PutText(out, q.defaultExpression);
    }
    PutU32(out, static_cast<std::uint32_t>(r.simulationRuns.size()));
    for (const auto& n : r.simulationRuns) PutText(out, n);
    PutU32(out, static_cast<std::uint32_t>(r.rangeChecks.size()));
    for (const auto& c : r.rangeChecks) {
        PutText(out, c.command);
        PutText(out, c.keyword);
        PutU32(out, static_cast<std::uint32_t>(c.element));
        // Minimum first, then maximum, the order in which the reader fills them.
        for (const float f : {c.minimum, c.maximum}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            PutU32(out, bits);
        }
        PutText(out, c.message);
    }
    PutText(out, r.ruleText);
    return out;
}

// Reads the current format and the older 1 and 2. Fields that an older format lacks keep the
// initial values of their structs. Damage of any kind throws, so a caller never gets a half-filled
// record.
RulesetFile ReadRulesetBytes(const std::uint8_t* data, std::size_t size, const std::string& fileName) {
    // A null pointer counts as an empty input, which is then refused for its size before any byte
    // is looked at.
    ByteReader in(data, data ? size : 0, fileName);
    // Eight bytes cover the magic word and the version number. The size is tested first, so the
    // four bytes after it exist when they are compared.
    if (in.Size() < 8 || data[0] != 'T' || data[1] != 'M' || data[2] != 'R' || data[3] != 'S')
        in.Bad("not a ruleset file: no magic word");
    // Steps over the magic word, already compared above.
    in.U32();
    const std::uint32_t format = in.U32();
    if (format != kRulesetFormatVersion && format != 1 && format != 2) in.Bad("format version " + std::to_string(format) + " is not known");
    RulesetFile r;
    for (std::string* s : {&r.identifier, &r.version, &r.screensFile, &r.toolTipsFile, &r.sourceName}) *s = in.Text();
    // 12 is the smallest record: an empty label's length, the value and the available flag, 4
    // bytes each. Count runs once, when the loop starts.
    for (std::uint32_t i = 0, n = in.Count(12); i < n; ++i) {
        RulesetCodeVersion c;
        c.label = in.Text();
        c.value = in.I32();
        c.available = in.U32() != 0;
        r.codeVersions.push_back(c);
    }
    r.codeVersionVariable = in.Text();
    r.codeVersionKeyword = in.Text();
    for (std::uint32_t i = 0, n = in.Count(16); i < n; ++i) {
        RulesetVariableDecl v;
        v.command = in.Text();
        v.name = in.Text();
        v.isText = in.U32() != 0;
        const std::uint32_t elements = in.U32();
        // Tested while still unsigned, so a number too big for an int is refused rather than
        // turned negative. The limits are those CompileRulesetSource sets for a Variable line.
        if (elements < 1 || elements > 100000) in.Bad("a variable of " + std::to_string(elements) + " elements");
        v.elements = static_cast<int>(elements);
        r.variables.push_back(v);
    }
    for (std::uint32_t i = 0, n = in.Count(8); i < n; ++i) {
        RulesetListEntry l;
        l.name = in.Text();
        l.forCommand = in.Text();
        r.lists.push_back(l);
    }
    for (std::uint32_t i = 0, n = in.Count(4); i < n; ++i) r.reportLists.push_back(in.Text());
    // Format 1 has three 4-byte parts in a record (command, keyword, flag), so 12 bytes at least;
    // later formats have eight, so 32.
    for (std::uint32_t i = 0, n = in.Count(format == 1 ? 12 : 32); i < n; ++i) {
        RulesetRequiredInput q;
        q.command = in.Text();
        q.keyword = in.Text();
        q.flag = in.I32();
        if (format >= 2) {
            q.element = in.I32();
            // Elements count from 0 here, so 0 to 9999 matches the [1] to [10000] of the source
            // text.
            if (q.element < 0 || q.element > 9999) in.Bad("a required input of element " + std::to_string(q.element));
            q.shortText = in.Text();
            q.longText = in.Text();
            const std::uint32_t bits = in.U32();
            std::memcpy(&q.defaultValue, &bits, 4);
            // Any bit pattern can stand in a damaged file, so infinities and NaN are stopped here
            // before they reach a calculation.
            if (!std::isfinite(q.defaultValue)) in.Bad("a required input's default is not a finite number");
            q.defaultExpression = in.Text();
        }
        r.requiredInputs.push_back(q);
    }
    if (format >= 2)
        for (std::uint32_t i = 0, n = in.Count(4); i < n; ++i) {
            // The same limit of four that a SimulationRun line has in the source.
            if (i >= 4) in.Bad("more than four simulation runs");
            r.simulationRuns.push_back(in.Text());
        }
    if (format >= 3)
        for (std::uint32_t i = 0, n = in.Count(24); i < n; ++i) {
            RulesetRangeCheck c;
            c.command = in.Text();
            c.keyword = in.Text();
            c.element = in.I32();
            // Unlike a required input, a range check may also carry element -1.
            if (c.element < -1 || c.element > 9999) in.Bad("a range check of element " + std::to_string(c.element));
            for (float* f : {&c.minimum, &c.maximum}) {
                const std::uint32_t bits = in.U32();
                std::memcpy(f, &bits, 4);
                if (!std::isfinite(*f)) in.Bad("a range check's limit is not a finite number");
            }
            c.message = in.Text();
            r.rangeChecks.push_back(c);
        }
    r.ruleText = in.Text();
    // Bytes left over mean that the layout read isn't the layout written, so the file is refused
    // even though each field looked valid.
    if (in.Pos() != in.Size()) in.Bad("bytes after the rule text");
    return r;
}

RulesetFile ReadRulesetFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw CKelvoLibException(path + ": the ruleset file cannot be opened");
    // The extra brackets round the first iterator keep this from being read as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) throw CKelvoLibException(path + ": the ruleset file cannot be read");
    return ReadRulesetBytes(bytes.data(), bytes.size(), path);
}

// Looks at the four magic bytes alone, not at the version or the rest. A file that is missing or
// shorter than four bytes gives false, not an exception.
bool IsCompiledRuleset(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    char m[4] = {0, 0, 0, 0};
    return f.read(m, 4) && m[0] == 'T' && m[1] == 'M' && m[2] == 'R' && m[3] == 'S';
}

// Works in three steps: splice the includes, sort header lines from rule text, then have the rule
// processor read the result. On false, error names the trouble and out may be partly filled;
// ruleText is set only at the end.
bool CompileRulesetSource(const std::string& text, const std::string& sourceName, RulesetFile& out,
                          std::string& error) {
    out = RulesetFile();
    out.sourceName = sourceName;
    const size_t slash = sourceName.find_last_of("/\\");
    // Only the file's name is kept, without its folder: "rules/main.txt" is stored as "main.txt".
    out.sourceName = slash == std::string::npos ? sourceName : sourceName.substr(slash + 1);
    // The lines of the source with every top-level Include "file" spliced
    // in (a compiled ruleset stands alone: its rule text is read later
    // without the source's folder); each line keeps its file and line for
    // the messages.
    std::vector<std::string> lines;
    // Runs in step with lines: entry i tells the file and line number that lines[i] came from.
    // Each push to one needs a push to the other, or messages name the wrong place.
    std::vector<std::pair<std::string, int>> origin;
    std::string includeError;
    // The files now being read, outermost first. It finds loops and limits the depth; a file
    // included twice, one after the other, is allowed.
    std::vector<std::string> includeStack;
    // A std::function rather than auto, because the lambda calls itself for each included file.
    std::function<bool(const std::string&, const std::string&)> splice = [&](const std::string& body,
                                                                              const std::string& file) {
        std::istringstream split(body);
        std::string l;
        int n = 0;
        bool inList = false;
        while (std::getline(split, l)) {
            ++n;
            const std::string t = Trim(l);
            std::vector<std::string> words;
            // A line with an open quote isn't reported here; it is passed on as it stands, and the
            // main loop reports it with its place.
            const bool parsed = !t.empty() && t[0] != ';' && Words(t, words) && !words.empty();
            // (A ReportList line may only declare a report list's name.)
            if (parsed && Upper(words[0], "RULELIST")) inList = true;
            if (parsed && Upper(words[0], "ENDLIST")) inList = false;
            // An Include between RuleList and EndList stays in the text as an ordinary line of the
            // list.
            if (!parsed || inList || !Upper(words[0], "INCLUDE")) {
                lines.push_back(l);
                origin.emplace_back(file, n);
                continue;
            }
            auto fail = [&](const std::string& why) {
                includeError = file + "(" + std::to_string(n) + "): " + why;
                return false;
            };
            if (words.size() != 2 || words[1].empty()) return fail("expected 'Include \"file\"'");
            std::string full = words[1];
            // A relative name is taken from the folder of the file that includes it, not from the
            // working folder: "sub/b.txt" inside "rules/a.txt" opens "rules/sub/b.txt".
            if (full[0] != '/') {
                const size_t cut = file.find_last_of("/\\");
                full = (cut == std::string::npos ? std::string() : file.substr(0, cut + 1)) + full;
            }
            // Names are compared as text, so two spellings of one path count as different files;
            // the depth limit below still ends such a loop.
            if (std::find(includeStack.begin(), includeStack.end(), full) != includeStack.end())
                return fail("'" + full + "' includes itself");
            // The source itself is on the stack, so includes can nest 15 deep below it.
            if (includeStack.size() >= 16) return fail("includes nested too deeply");
            std::ifstream in(full, std::ios::binary);
            if (!in) return fail("cannot open the included file '" + full + "'");
            const std::string included((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            includeStack.push_back(full);
            if (!splice(included, full)) return false;
            includeStack.pop_back();
        }
        return true;
    };
    // The source goes on the stack first, so that a file including it again is caught.
    includeStack.push_back(sourceName);
    if (!splice(text, sourceName)) {
        error = includeError;
        return false;
    }
    // A ReportList line declares a report list's name when the next line
    // that holds something is another header line, a list, or the end; else
    // it opens the list's statements (a report list of the rule text).
    auto opensReportList = [&](size_t at) {
        static const char* const kHeads[] = {"RULESET", "SCREENS", "TOOLTIPS", "CODEVERSION", "CODEVERSIONVARIABLE",
                                             "VARIABLE", "REPORTLIST", "REQUIREDINPUT", "SIMULATIONRUN", "RANGECHECK", "RULELIST",
                                             "INCLUDE"};
        for (size_t j = at + 1; j < lines.size(); ++j) {
            const std::string n = Trim(lines[j]);
            if (n.empty() || n[0] == ';') continue;
            size_t end = 0;
            while (end < n.size() && !std::isspace(static_cast<unsigned char>(n[end]))) ++end;
            const std::string first = n.substr(0, end);
            for (const char* h : kHeads)
                if (Upper(first, h)) return false;
            return true;
        }
        return false;
    };
    std::string line, rules;
    int lineNo = 0;
    bool inLists = false;
    std::vector<std::string> w;
    // Must be called inside the loop below, once lineNo has been raised, since entry lineNo - 1 of
    // origin is the current line. It returns false so that callers can leave in one statement.
    auto bad = [&](const std::string& why) {
        const auto& o = origin[static_cast<size_t>(lineNo - 1)];
        error = o.first + "(" + std::to_string(o.second) + "): " + why;
        return false;
    };
    for (size_t at = 0; at < lines.size(); ++at) {
        line = lines[at];
        ++lineNo;
        const std::string t = Trim(line);
        // Words isn't called for blank and comment lines, so w still holds the words of an earlier
        // line there. That is why the tests below check t again before they look at w.
        if (!t.empty() && t[0] != ';' && !Words(t, w)) return bad("a quoted text without its closing quote");
        if (!t.empty() && t[0] != ';' && !w.empty() && Upper(w[0], "REPORTLIST") && (inLists || opensReportList(at)))
            inLists = true;
        // inLists is never cleared, so header lines count only above the first list; after it
        // everything goes to the rule text.
        const bool header = !t.empty() && t[0] != ';' && !inLists && !w.empty() &&
                            (Upper(w[0], "RULESET") || Upper(w[0], "SCREENS") || Upper(w[0], "TOOLTIPS") ||
                             Upper(w[0], "CODEVERSION") || Upper(w[0], "CODEVERSIONVARIABLE") ||
                             Upper(w[0], "VARIABLE") || Upper(w[0], "REPORTLIST") || Upper(w[0], "REQUIREDINPUT") ||
                             Upper(w[0], "SIMULATIONRUN") || Upper(w[0], "RANGECHECK"));
        if (!t.empty() && t[0] != ';' && !w.empty() && Upper(w[0], "RULELIST")) inLists = true;
        if (!header) {
            rules += line;
            rules += '\n';
            continue;
        }
        // A header line leaves an empty line behind, so line n of the rule text is still entry n -
        // 1 of origin. The processor's messages are traced back by this.
        rules += '\n';
        const std::string& k = w[0];
        int v = 0;
        if (Upper(k, "RULESET")) {
            if (w.size() != 3) return bad("expected 'Ruleset \"identifier\" \"version\"'");
            out.identifier = w[1];
            out.version = w[2];
        } else if (Upper(k, "SCREENS") || Upper(k, "TOOLTIPS")) {
            if (w.size() != 2) return bad("expected '" + k + " \"file\"'");
            (Upper(k, "SCREENS") ? out.screensFile : out.toolTipsFile) = w[1];
        } else if (Upper(k, "CODEVERSION")) {
            if (w.size() != 4 || !Integer(w[2], v) || !(Upper(w[3], "AVAILABLE") || Upper(w[3], "UNAVAILABLE")))
                return bad("expected 'CodeVersion \"label\" <value> Available|Unavailable'");
            out.codeVersions.push_back({w[1], v, Upper(w[3], "AVAILABLE") ? 1 : 0});
        } else if (Upper(k, "CODEVERSIONVARIABLE")) {
            if (w.size() != 3) return bad("expected 'CodeVersionVariable rvName \"COMMAND:KEYWORD\"'");
            out.codeVersionVariable = w[1];
            out.codeVersionKeyword = w[2];
        } else if (Upper(k, "VARIABLE")) {
            if (w.size() != 5 || !(Upper(w[3], "NUMBER") || Upper(w[3], "TEXT")) || !Integer(w[4], v) || v < 1 ||
                v > 100000)
                return bad("expected 'Variable <COMMAND> <rvName> Number|Text <elements>'");
            out.variables.push_back({w[1], w[2], Upper(w[3], "TEXT") ? 1 : 0, v});
        } else if (Upper(k, "REPORTLIST")) {
            if (w.size() != 2) return bad("expected 'ReportList \"name\"'");
            out.reportLists.push_back(w[1]);
        } else if (Upper(k, "SIMULATIONRUN")) {
            if (w.size() != 3 || !Integer(w[1], v) || v < 1 || v > 4 || w[2].empty())
                return bad("expected 'SimulationRun <1-4> \"name\"'");
            // Runs may be given in any order. "SimulationRun 3" on its own makes three entries,
            // the first two with empty names, and repeating a number replaces its name.
            if (out.simulationRuns.size() < static_cast<size_t>(v)) out.simulationRuns.resize(static_cast<size_t>(v));
            out.simulationRuns[static_cast<size_t>(v - 1)] = w[2];
        } else if (Upper(k, "RANGECHECK")) {
            const char* form = "expected 'RangeCheck <COMMAND> <KEYWORD>[<n>] <min> <max> [\"message\"]'";
            if (w.size() != 5 && w.size() != 6) return bad(form);
            RulesetRangeCheck c;
            c.command = w[1];
            c.keyword = w[2];
            // Without [n] the element keeps the value that RulesetRangeCheck starts with.
            if (!SplitElement(c.keyword, c.element)) return bad(form);
            float* limits[2] = {&c.minimum, &c.maximum};
            for (int i = 0; i < 2; ++i) {
                const std::string& t = w[static_cast<size_t>(3 + i)];
                char* end = nullptr;
                const double d = std::strtod(t.c_str(), &end);
                // The whole word must be a number, so "5x" is refused because strtod stops at the
                // x. The bound lies below the largest float, about 3.4e38, so the cast can't give
                // an infinity, which ReadRulesetBytes would refuse.
                if (t.empty() || !end || *end != 0 || !std::isfinite(d) || std::fabs(d) >= 3.0e38) return bad(form);
                *limits[i] = static_cast<float>(d);
            }
            if (c.minimum > c.maximum) return bad("a range check's minimum is above its maximum");
            if (w.size() == 6) c.message = w[5];
            out.rangeChecks.push_back(c);
        } else {
            const char* form = "expected 'RequiredInput <COMMAND> <KEYWORD>[<n>] <1|2> [\"short\" \"long\" [default]]'";
            // Five words are refused because the short and long texts come as a pair, and the
            // default can only follow both.
            if ((w.size() != 4 && w.size() != 6 && w.size() != 7) || !Integer(w[3], v) || (v != 1 && v != 2))
                return bad(form);
            RulesetRequiredInput q;
            q.command = w[1];
            q.keyword = w[2];
            q.flag = v;
            if (!SplitElement(q.keyword, q.element)) return bad(form);
            if (w.size() >= 6) {
                q.shortText = w[4];
                q.longText = w[5];
            }
            if (w.size() == 7) {
                char* end = nullptr;
                const double d = std::strtod(w[6].c_str(), &end);
                // A word that is a number from end to end is the default value; any other of two
                // or more characters is kept as an expression. "0.5" is a value, "0.5*x" an
                // expression, and "x" an error.
                if (!w[6].empty() && end && *end == 0 && std::isfinite(d) && std::fabs(d) < 3.0e38)
                    q.defaultValue = static_cast<float>(d);
                else if (w[6].size() >= 2)
                    q.defaultExpression = w[6];
                else
                    return bad("a required input's default expression needs two or more characters");
            }
            out.requiredInputs.push_back(q);
        }
    }
    // The whole rule text is read once here, so mistakes in the rules show when compiling; the
    // same pass supplies the names of the lists.
    quorvel::Processor check;
    if (!check.ReadText(rules, sourceName, 1)) {
        // The rule processor counts the lines of the spliced text: named
        // back to the file and line they came from.
        error = check.LastError();
        const std::string head = sourceName + "(";
        if (error.compare(0, head.size(), head) == 0) {
            const size_t close = error.find("):", head.size());
            // atoi gives 0 for text that isn't a number, and the range test below then leaves the
            // message alone.
            const int at = close == std::string::npos ? 0 : std::atoi(error.substr(head.size(), close - head.size()).c_str());
            if (at >= 1 && static_cast<size_t>(at) <= origin.size()) {
                const auto& o = origin[static_cast<size_t>(at - 1)];
                error = o.first + "(" + std::to_string(o.second) + error.substr(close);
            }
        }
        return false;
    }
    for (const auto& l : check.Lists()) {
        out.lists.push_back({l.name, l.forCommand});
        // A report list already named by a header line isn't added a second time.
        if (l.report && std::find(out.reportLists.begin(), out.reportLists.end(), l.name) == out.reportLists.end())
            out.reportLists.push_back(l.name);
    }
    out.ruleText = rules;
    return true;
}

// Writes beside the target and renames at the end, so a failed write leaves any earlier file at
// path as it was. A leftover part file from an earlier run is overwritten.
bool WriteRulesetFile(const std::string& path, const RulesetFile& ruleset, std::string& error) {
    const std::vector<std::uint8_t> bytes = WriteRulesetBytes(ruleset);
    const std::string part = path + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        // The flush is part of the test because buffered bytes may fail only when they are pushed
        // out, for example on a full disk.
        if (!f || !f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
            !f.flush()) {
            error = part + ": cannot be written";
            std::remove(part.c_str());
            return false;
        }
    }
    // The inner block has ended, so the stream is closed before the file is renamed.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be renamed into place";
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace tesmar
