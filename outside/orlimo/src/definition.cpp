// Reading and writing the building-database definition (source and compiled).
#include "orlimo/definition.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <set>
#include <sstream>

namespace orlimo {

// Class and property names are compared and indexed in this form, so lookups ignore case. The cast
// to unsigned char is needed because tolower is undefined for negative char values.
std::string LowerAscii(const std::string& s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

constexpr char kMagic[8] = {'O', 'R', 'L', 'I', 'M', 'O', 'D', 'F'};
// Raise this whenever the order or width of the fields in toBinary changes: fromBinary accepts
// exactly this number and has no other means of telling layouts apart.
constexpr std::uint32_t kBinaryVersion = 2;

// Splits a source line into words; double quotes group blanks, "" is one quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A # starts a comment only where a new word would begin; inside a word, as in a#b, it is
        // an ordinary character.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        // Quoted and bare pieces that touch form one word, so default="two words" arrives as the
        // single option default=two words. A lone pair of quotes yields an empty word, which is
        // still pushed.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '"') {
                        // A doubled quote is tested before the closing one, otherwise the text
                        // would end too early: "a ""b""" becomes a "b".
                        if (i + 1 < line.size() && line[i + 1] == '"') {
                            word += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    word += line[i++];
                }
                if (!closed) {
                    error = "unterminated quoted text";
                    return false;
                }
            } else {
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return true;
}

// Succeeds only when the whole text is one decimal number that fits an int; blanks, a leading plus
// sign and trailing characters fail. With trailing characters v may already have been overwritten,
// so callers must not use it after false.
bool ParseInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// Follows the same whole-text rule as ParseInt. from_chars ignores the locale, so the decimal
// separator is a point on any machine.
bool ParseDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// Takes a type word with an optional element count: for integer[12] the bracket is at 7 and the
// length 11, so 11 - 7 - 2 = 2 characters are parsed and count is 12. Without brackets count is 1.
bool ParseType(const std::string& word, int& type, int& count) {
    std::string base = word;
    count = 1;
    size_t open = word.find('[');
    if (open != std::string::npos) {
        if (word.back() != ']') return false;
        base = word.substr(0, open);
        if (!ParseInt(word.substr(open + 1, word.size() - open - 2), count) || count < 1 || count > 999) return false;
    }
    // The position in this list is the data type number that is stored in the property and written
    // to the compiled form, so reordering the names would change the meaning of existing compiled
    // definitions.
    static const char* const names[] = {"integer", "real", "symbol", "text", "reference"};
    for (int t = 0; t < 5; ++t)
        if (base == names[t]) {
            type = t;
            return true;
        }
    return false;
}

// Accepts a letter or underscore followed by letters, digits or underscores. This keeps commas,
// equals signs and blanks, which separate options and list items, out of names.
bool ValidName(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Symbols: <v>:<text>|<v>:<text>.. (the text already unquoted by SplitWords
// when the whole value was quoted).
bool ParseSymbols(const std::string& s, std::vector<Symbol>& out) {
    // Appends to out without clearing it, and the duplicate test covers what is already there, so
    // a second symbols= on one property extends the first list. For 0:No|1:Yes the result is value
    // 0 with text No and value 1 with text Yes.
    size_t pos = 0;
    // The test includes pos == size so that a trailing bar produces one more, empty item, which
    // then fails for lack of a colon. An empty string fails the same way.
    while (pos <= s.size()) {
        size_t bar = s.find('|', pos);
        std::string item = s.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        Symbol sym;
        if (!ParseInt(item.substr(0, colon), sym.value)) return false;
        // Only the first colon separates, so the text may contain further colons, but not a bar.
        sym.text = item.substr(colon + 1);
        for (const Symbol& o : out)
            if (o.value == sym.value) return false;
        out.push_back(sym);
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
    return !out.empty();
}

// Builds the compiled form in memory. Numbers are put out lowest byte first by shifting, so the
// bytes do not depend on the host's byte order; strings are a 32-bit length followed by their
// characters, without a terminator.
class Writer {
public:
    void u8(std::uint8_t v) { b.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // The bit pattern is copied rather than converted, so a limit comes back from Reader::f64
    // exactly as it was.
    void f64(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void str(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> b;
};

// Counterpart of Writer. Each read checks the remaining bytes first and returns false instead of
// running past the end, so calls can be chained with ||. It holds a reference to the bytes, which
// must outlive the reader.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : b(bytes) {}
    bool u8(std::uint8_t& v) {
        if (p + 1 > b.size()) return false;
        v = b[p++];
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (p + 4 > b.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[p + i]) << (8 * i);
        p += 4;
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool f64(double& v) {
        if (p + 8 > b.size()) return false;
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(b[p + i]) << (8 * i);
        p += 8;
        std::memcpy(&v, &u, 8);
        return true;
    }
    bool str(std::string& s) {
        std::uint32_t n;
        // p never exceeds b.size(), so the subtraction cannot wrap; comparing this way also avoids
        // an overflow in p + n for a huge length.
        if (!u32(n) || n > b.size() - p) return false;
        s.assign(reinterpret_cast<const char*>(b.data() + p), n);
        p += n;
        return true;
    }
    // Reads an element count. Since an element takes at least one byte, a count above the
    // remaining bytes is certainly wrong and is refused before a loop starts to allocate for it.
    bool count(std::uint32_t& n, std::uint32_t limit) { return u32(n) && n <= limit && n <= b.size() - p; }
    const std::vector<std::uint8_t>& b;
    size_t p = 0;
};

}  // namespace

// Reads line by line, with current telling whether a class is open. Classes are added to those
// already present, so several sources can be read in turn, and duplicates are found across them.
// Names of parent, mirrored and referenced classes are not resolved here, because they may be
// defined later; finish does that once all sources are read.
bool Definition::parseSource(const std::string& text, const std::string& fileName, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Points into classes_, whose growth may move the elements. That is harmless only because a
    // new class is refused while one is open, and the pointer is set again right after the
    // push_back.
    ClassDef* current = nullptr;
    std::vector<std::string> words;
    auto fail = [&](const std::string& why) {
        error = fileName + "(" + std::to_string(lineNo) + "): " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::string why;
        if (!SplitWords(line, words, why)) return fail(why);
        if (words.empty()) continue;
        if (words[0] == "class") {
            if (current) return fail("class " + current->name + " has no end");
            if (words.size() < 3) return fail("a class needs a name and an id");
            ClassDef c;
            c.name = words[1];
            if (!ValidName(c.name)) return fail("invalid class name '" + c.name + "'");
            // The same id range is enforced by fromBinary, so both must change together.
            if (!ParseInt(words[2], c.id) || c.id < 1 || c.id > 32767) return fail("invalid class id '" + words[2] + "'");
            for (size_t w = 3; w < words.size(); ++w) {
                const std::string& opt = words[w];
                // rfind with position 0 is a prefix test: it can match only at the start of the
                // word.
                if (opt.rfind("parents=", 0) == 0) {
                    std::string list = opt.substr(8);
                    size_t pos = 0;
                    while (pos <= list.size()) {
                        size_t comma = list.find(',', pos);
                        // Parent names are stored unchecked. An empty item, as in parents=A,,B,
                        // becomes an empty name, for which finish finds no class.
                        c.parents.push_back(list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
                        if (comma == std::string::npos) break;
                        pos = comma + 1;
                    }
                    // Matches the limit that fromBinary sets on its parent count; a larger number
                    // here would produce compiled definitions that cannot be read back.
                    if (c.parents.size() > 5) return fail("more than 5 parent classes");
                } else if (opt.rfind("max=", 0) == 0) {
                    if (!ParseInt(opt.substr(4), c.maxUserObjects) || c.maxUserObjects < 0) return fail("invalid max");
                } else if (opt == "unlisted") {
                    c.listed = false;
                } else if (opt.rfind("mirrors=", 0) == 0) {
                    c.mirrors = opt.substr(8);
                    if (!ValidName(c.mirrors)) return fail("invalid mirrored class '" + c.mirrors + "'");
                } else {
                    return fail("unknown class option '" + opt + "'");
                }
            }
            // The classes are searched directly because the name index is rebuilt only after the
            // last line and does not know the classes of this source yet.
            std::string low = LowerAscii(c.name);
            for (const ClassDef& o : classes_) {
                if (LowerAscii(o.name) == low) return fail("duplicate class name '" + c.name + "'");
                if (o.id == c.id) return fail("duplicate class id " + std::to_string(c.id) + " (class " + o.name + ")");
            }
            classes_.push_back(std::move(c));
            current = &classes_.back();
            continue;
        }
        if (words[0] == "end") {
            if (!current) return fail("end without class");
            current = nullptr;
            continue;
        }
        if (!current) return fail("property outside a class");
        // finish replaces the property list of a mirroring class by a copy, so properties given
        // here would be lost.
        if (!current->mirrors.empty())
            return fail("class " + current->name + " mirrors " + current->mirrors + " and has no properties of its own");
        if (words.size() < 3) return fail("a property needs a number, a name and a type");
        PropertyDef p;
        if (!ParseInt(words[0], p.number) || p.number < 1 || p.number > 999)
            return fail("invalid property number '" + words[0] + "'");
        p.name = words[1];
        if (!ValidName(p.name)) return fail("invalid property name '" + p.name + "'");
        if (!ParseType(words[2], p.dataType, p.count)) return fail("invalid type '" + words[2] + "'");
        for (size_t w = 3; w < words.size(); ++w) {
            const std::string& opt = words[w];
            // Without an equals sign key is the whole word and val is empty. The branches that
            // test the value in their condition, such as min=abc, fall through to the last else
            // and report an invalid option.
            size_t eq = opt.find('=');
            std::string key = opt.substr(0, eq);
            std::string val = eq == std::string::npos ? std::string() : opt.substr(eq + 1);
            if (key == "default" && eq != std::string::npos) {
                p.defaultText = val;
            } else if (key == "min" && ParseDouble(val, p.minValue)) {
                p.hasMin = true;
            } else if (key == "max" && ParseDouble(val, p.maxValue)) {
                p.hasMax = true;
            } else if (key == "symbols") {
                if (!ParseSymbols(val, p.symbols)) return fail("invalid symbol list");
            } else if (key == "list" && ValidName(val)) {
                p.listSource = val;
            } else if (key == "ref" && ValidName(val)) {
                p.refClass = val;
            } else if (key == "filter") {
                // For filter=12,3 the filter id is 12 and the value 3; help= takes its two numbers
                // the same way.
                size_t comma = val.find(',');
                if (comma == std::string::npos || !ParseInt(val.substr(0, comma), p.filterId) ||
                    !ParseInt(val.substr(comma + 1), p.filterValue))
                    return fail("invalid filter");
            } else if (key == "help") {
                size_t comma = val.find(',');
                if (comma == std::string::npos || !ParseInt(val.substr(0, comma), p.itemHelpId) ||
                    !ParseInt(val.substr(comma + 1), p.topicHelpId))
                    return fail("invalid help ids");
            } else if (opt == "readonly") {
                p.editable = false;
            } else if (opt == "date") {
                p.isDate = true;
            } else {
                return fail("invalid property option '" + opt + "'");
            }
        }
        // These checks wait until all options are read, since options may come in any order.
        if (p.dataType == kReference && p.refClass.empty()) return fail("reference property " + p.name + " needs ref=");
        if (p.isDate && p.dataType != kReal) return fail("date property " + p.name + " must be real");
        if (p.dataType != kReference && !p.refClass.empty()) return fail("ref= on a property that is no reference");
        if (p.dataType != kSymbol && !p.listSource.empty()) return fail("list= on a property that is no symbol");
        if (p.dataType == kSymbol && p.symbols.empty() && p.listSource.empty())
            return fail("symbol property " + p.name + " needs symbols=");
        // The default stays stored as text and is only tested here. An empty default counts as
        // none.
        if (!p.defaultText.empty()) {
            double d;
            int iv;
            if ((p.dataType == kInteger && !ParseInt(p.defaultText, iv)) ||
                (p.dataType == kReal && !ParseDouble(p.defaultText, d)))
                return fail("invalid default '" + p.defaultText + "'");
            // A symbol default is given by value, not by text: with 0:No|1:Yes, default=1 passes
            // and default=Yes fails. With list= the values do not come from this line, so nothing
            // can be compared.
            if (p.dataType == kSymbol && p.listSource.empty()) {
                bool known = false;
                if (ParseInt(p.defaultText, iv))
                    for (const Symbol& s : p.symbols) known = known || s.value == iv;
                if (!known) return fail("default '" + p.defaultText + "' is not in the symbol list");
            }
        }
        std::string low = LowerAscii(p.name);
        // Both name and number must be unique in the class, since each is a key of its own lookup
        // table and a second entry would hide the first.
        for (const PropertyDef& o : current->properties) {
            if (LowerAscii(o.name) == low) return fail("duplicate property name '" + p.name + "' in class " + current->name);
            if (o.number == p.number)
                return fail("duplicate property number " + std::to_string(p.number) + " (property " + o.name + ")");
        }
        current->properties.push_back(std::move(p));
    }
    if (current) return fail("class " + current->name + " has no end");
    rebuildIndex();
    return true;
}

// Resolves the names that link classes; call it after the last source. The order matters: mirrored
// classes are checked, then properties copied, then parents and references tested, so that copied
// reference properties are tested too.
bool Definition::finish(std::string& error) {
    rebuildIndex();
    for (ClassDef& c : classes_) {
        if (c.mirrors.empty()) continue;
        const int m = classIndexByName(c.mirrors);
        if (m < 0) {
            error = "class " + c.name + ": unknown mirrored class '" + c.mirrors + "'";
            return false;
        }
        // Only one level of mirroring is allowed. Because a mirrored class therefore has its own
        // properties, the copies below come out the same whatever the order of the classes.
        if (!classes_[static_cast<size_t>(m)].mirrors.empty() || &classes_[static_cast<size_t>(m)] == &c) {
            error = "class " + c.name + ": mirrored class " + c.mirrors + " mirrors another class";
            return false;
        }
    }
    for (ClassDef& c : classes_)
        if (!c.mirrors.empty()) c.properties = classes_[static_cast<size_t>(classIndexByName(c.mirrors))].properties;
    // Needed again because the copied properties are not in the tables built at the top.
    rebuildIndex();
    for (const ClassDef& c : classes_) {
        for (const std::string& parent : c.parents)
            if (classIndexByName(parent) < 0) {
                error = "class " + c.name + ": unknown parent class '" + parent + "'";
                return false;
            }
        for (const PropertyDef& p : c.properties)
            if (p.dataType == kReference && classIndexByName(p.refClass) < 0) {
                error = "property " + c.name + ":" + p.name + ": unknown class '" + p.refClass + "'";
                return false;
            }
    }
    return true;
}

// The tables hold positions in classes_ and in each property list, so they must be rebuilt after a
// change to either. The two property tables have one map per class, at the same position as the
// class.
void Definition::rebuildIndex() {
    classByName_.clear();
    classById_.clear();
    propByName_.assign(classes_.size(), {});
    propByNumber_.assign(classes_.size(), {});
    for (size_t i = 0; i < classes_.size(); ++i) {
        classByName_[LowerAscii(classes_[i].name)] = static_cast<int>(i);
        classById_[classes_[i].id] = static_cast<int>(i);
        for (size_t j = 0; j < classes_[i].properties.size(); ++j) {
            propByName_[i][LowerAscii(classes_[i].properties[j].name)] = static_cast<int>(j);
            propByNumber_[i][classes_[i].properties[j].number] = static_cast<int>(j);
        }
    }
}

// Returns a position in classes_, not the class id, or -1 for an unknown name.
int Definition::classIndexByName(const std::string& name) const {
    auto it = classByName_.find(LowerAscii(name));
    return it == classByName_.end() ? -1 : it->second;
}

int Definition::classIndexById(int id) const {
    auto it = classById_.find(id);
    return it == classById_.end() ? -1 : it->second;
}

// The range check lets a caller pass the result of a class lookup straight on: -1 for an unknown
// class gives -1 here as well.
int Definition::propertyIndexByName(int classIndex, const std::string& name) const {
    if (classIndex < 0 || classIndex >= static_cast<int>(propByName_.size())) return -1;
    auto it = propByName_[classIndex].find(LowerAscii(name));
    return it == propByName_[classIndex].end() ? -1 : it->second;
}

int Definition::propertyIndexByNumber(int classIndex, int number) const {
    if (classIndex < 0 || classIndex >= static_cast<int>(propByNumber_.size())) return -1;
    auto it = propByNumber_[classIndex].find(number);
    return it == propByNumber_[classIndex].end() ? -1 : it->second;
}

// Writes the fields in the order in which fromBinary reads them, so the two must be changed
// together. The mirrors name is not written; call this after finish, when a mirroring class
// already holds its copied properties and can be stored as an ordinary class.
std::vector<std::uint8_t> Definition::toBinary() const {
    Writer w;
    for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
    w.u32(kBinaryVersion);
    w.u32(static_cast<std::uint32_t>(classes_.size()));
    for (const ClassDef& c : classes_) {
        w.i32(c.id);
        w.str(c.name);
        w.u32(static_cast<std::uint32_t>(c.parents.size()));
        for (const std::string& p : c.parents) w.str(p);
        w.i32(c.maxUserObjects);
        w.u8(c.listed ? 1 : 0);
        w.u32(static_cast<std::uint32_t>(c.properties.size()));
        for (const PropertyDef& p : c.properties) {
            w.i32(p.number);
            w.str(p.name);
            w.u8(static_cast<std::uint8_t>(p.dataType));
            w.i32(p.count);
            w.str(p.defaultText);
            // One bit per flag: a property with a minimum that is editable and has no maximum or
            // date mark gives 1 + 4 = 5.
            w.u8(static_cast<std::uint8_t>((p.hasMin ? 1 : 0) | (p.hasMax ? 2 : 0) | (p.editable ? 4 : 0) | (p.isDate ? 8 : 0)));
            w.f64(p.minValue);
            w.f64(p.maxValue);
            w.u32(static_cast<std::uint32_t>(p.symbols.size()));
            for (const Symbol& s : p.symbols) {
                w.i32(s.value);
                w.str(s.text);
            }
            w.str(p.refClass);
            w.i32(p.filterId);
            w.i32(p.filterValue);
            w.i32(p.itemHelpId);
            w.i32(p.topicHelpId);
            w.str(p.listSource);
        }
    }
    return w.b;
}

// Replaces the present classes. On failure the definition is left empty with empty tables, never
// half loaded.
bool Definition::fromBinary(const std::vector<std::uint8_t>& bytes, std::string& error) {
    Reader r(bytes);
    classes_.clear();
    auto bad = [&](const char* why) {
        error = why;
        classes_.clear();
        rebuildIndex();
        return false;
    };
    // The size is tested first so that memcmp does not read beyond a short input.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return bad("not a compiled building-database definition");
    r.p = sizeof kMagic;
    std::uint32_t version, nClasses;
    if (!r.u32(version) || version != kBinaryVersion) return bad("unknown definition version");
    if (!r.count(nClasses, 32767)) return bad("truncated definition");
    for (std::uint32_t i = 0; i < nClasses; ++i) {
        ClassDef c;
        std::int32_t id, maxObj;
        std::uint32_t nParents, nProps;
        std::uint8_t listed;
        if (!r.i32(id) || !r.str(c.name) || !r.count(nParents, 5)) return bad("truncated definition");
        c.id = id;
        for (std::uint32_t k = 0; k < nParents; ++k) {
            std::string s;
            if (!r.str(s)) return bad("truncated definition");
            c.parents.push_back(s);
        }
        if (!r.i32(maxObj) || !r.u8(listed) || !r.count(nProps, 999)) return bad("truncated definition");
        c.maxUserObjects = maxObj;
        c.listed = listed != 0;
        for (std::uint32_t k = 0; k < nProps; ++k) {
            PropertyDef p;
            std::int32_t num, count, fid, fval, ih, th;
            std::uint8_t type, flags;
            std::uint32_t nSym;
            // The || chain runs from left to right and stops at the first failure, so the order of
            // the calls is the order of the fields in the bytes.
            if (!r.i32(num) || !r.str(p.name) || !r.u8(type) || !r.i32(count) || !r.str(p.defaultText) ||
                !r.u8(flags) || !r.f64(p.minValue) || !r.f64(p.maxValue) || !r.count(nSym, 100000))
                return bad("truncated definition");
            for (std::uint32_t s = 0; s < nSym; ++s) {
                Symbol sym;
                std::int32_t v;
                if (!r.i32(v) || !r.str(sym.text)) return bad("truncated definition");
                sym.value = v;
                p.symbols.push_back(sym);
            }
            if (!r.str(p.refClass) || !r.i32(fid) || !r.i32(fval) || !r.i32(ih) || !r.i32(th) ||
                !r.str(p.listSource))
                return bad("truncated definition");
            // Applies the limits of parseSource again, as the bytes may not come from toBinary.
            // The type must be 0 to 4, a position in the name list of ParseType.
            if (num < 1 || num > 999 || type > 4 || count < 1 || count > 999) return bad("invalid property in definition");
            p.number = num;
            p.dataType = type;
            p.count = count;
            p.hasMin = flags & 1;
            p.hasMax = flags & 2;
            p.editable = flags & 4;
            p.isDate = flags & 8;
            p.filterId = fid;
            p.filterValue = fval;
            p.itemHelpId = ih;
            p.topicHelpId = th;
            c.properties.push_back(std::move(p));
        }
        if (c.id < 1 || c.id > 32767) return bad("invalid class id in definition");
        classes_.push_back(std::move(c));
    }
    // Bytes left over mean that the counts and the content disagree, so the input is refused
    // although the classes were readable.
    if (r.p != bytes.size()) return bad("trailing bytes after the definition");
    // Names and ids must be unique, as the compiler guarantees.
    std::set<std::string> names;
    std::set<int> ids;
    for (const ClassDef& c : classes_) {
        // insert reports in second whether the key was new, so one call both records and tests it.
        // This must come before finish, whose tables would silently keep only the last of two
        // equal keys.
        if (!names.insert(LowerAscii(c.name)).second || !ids.insert(c.id).second) return bad("duplicate class in definition");
        std::set<std::string> pn;
        std::set<int> pnum;
        for (const PropertyDef& p : c.properties)
            if (!pn.insert(LowerAscii(p.name)).second || !pnum.insert(p.number).second)
                return bad("duplicate property in definition");
    }
    // bad returns false, so it serves as the cleanup when finish fails: it empties the classes and
    // puts its own general text in place of the message from finish.
    return finish(error) || bad("inconsistent definition");
}

}  // namespace orlimo
