// The simulation libraries' readable text form (see ZIV_ReadOrbSimLibraryFile).
#include <cerrno>
#include <cstdint>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "state.h"

using namespace orlimo::detail;

namespace {

// Splits a line into words: blanks separate, "..." is one word (a doubled
// quote inside stands for one quote); quoted words are marked.
struct Word {
    // Keeps the content without its quotes; the flag lets ReadText refuse a quoted text where a
    // keyword must stand.
    std::string text;
    bool quoted = false;
};

// Only blanks separate bare words here, so an equals sign needs blanks round it: AREA=5 is one
// word and fails the three-word test of ReadText. An open quote is the one error.
bool SplitLine(const std::string& line, std::vector<Word>& words, std::string& why) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Once the first word has been read, '#' is an ordinary character. The rest of a comment
        // line is not looked at, so an open quote in it does no harm.
        if (c == '#' && words.empty()) return true;
        Word w;
        if (c == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        w.text.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                w.text.push_back(line[i++]);
            }
            if (!closed) {
                why = "open quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text.push_back(line[i++]);
        }
        words.push_back(std::move(w));
    }
    return true;
}

// Sets kind to 3 for a text, 1 for a whole number and 2 for a real, and returns false for any
// other bare word. Whole numbers are tried first, so 5 has kind 1 while 5.0 has kind 2.
bool ParseValue(const Word& w, OrbSimLibraryValue& v) {
    if (w.quoted) {
        v.kind = 3;
        v.s = w.text;
        return true;
    }
    if (w.text.empty()) return false;
    // Setting bit 0x20 makes an ASCII letter lower case, so N/A and n/a both match. The spelling
    // is kept as given.
    if (w.text.size() == 3 && (w.text[0] | 0x20) == 'n' && w.text[1] == '/' && (w.text[2] | 0x20) == 'a') {
        v.kind = 3;  // not applicable
        v.s = w.text;
        return true;
    }
    const char* s = w.text.c_str();
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(s, &end, 10);
    // A whole number too large for int is not refused here: 3000000000 goes on to strtod below and
    // is kept as a real.
    if (end && *end == 0 && errno == 0 && n >= INT32_MIN && n <= INT32_MAX) {
        v.kind = 1;
        v.i = static_cast<int>(n);
        // The number is stored in f as well, so a reader of f need not tell whole numbers from
        // reals.
        v.f = static_cast<double>(n);
        return true;
    }
    errno = 0;
    const double d = std::strtod(s, &end);
    // strtod takes inf and nan as numbers, so isfinite is needed to refuse them; errno catches
    // values such as 1e999.
    if (end && *end == 0 && errno == 0 && std::isfinite(d)) {
        v.kind = 2;
        v.f = d;
        return true;
    }
    return false;
}

// Collects the libraries in a local list and merges them into the state only after the last line,
// so a text with an error changes no library. Returns the number of libraries read, which is 0 for
// an error and also for a text that holds none.
int ReadText(const std::string& name, const std::string& text) {
    std::istringstream in(text);
    std::vector<OrbSimLibrary> read;
    std::string line, why;
    std::vector<Word> words;
    int lineNo = 0;
    // The open library and the open item, null when there is none. They point into vectors, which
    // is sound because a new library or item is appended only after the one before it has been
    // closed.
    OrbSimLibrary* library = nullptr;
    OrbSimLibraryItem* item = nullptr;
    auto fail = [&](const std::string& reason) {
        Fail(name + "(" + std::to_string(lineNo) + "): " + reason);
        return 0;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A readable library holds no control characters (a NUL in a name
        // would make it a different name to every lookup by C string).
        for (const unsigned char ch : line)
            if (ch < 0x20 && ch != '\t' && ch != '\r') return fail("a control character in the line");
        if (!SplitLine(line, words, why)) return fail(why);
        if (words.empty()) continue;
        const std::string& head = words[0].text;
        if (words[0].quoted) return fail("a line starts with a word, not a text");
        if (head == "library") {
            if (library) return fail("library " + library->name + " has no end");
            if (words.size() < 2 || !words[1].quoted || words[1].text.empty())
                return fail("a library needs a quoted name");
            OrbSimLibrary lib;
            lib.name = words[1].text;
            lib.file = name;
            // The type clause is all or nothing: a library line has two words or four.
            if (words.size() == 4 && words[2].text == "type" && !words[2].quoted) lib.type = words[3].text;
            else if (words.size() != 2) return fail("expected library \"<name>\" [type <Type>]");
            // A name may be given once per text. A library of that name from an earlier read is no
            // error; it is replaced at the end.
            for (const auto& other : read)
                if (other.name == lib.name) return fail("library \"" + lib.name + "\" given twice");
            read.push_back(std::move(lib));
            library = &read.back();
            continue;
        }
        if (!library) return fail("'" + head + "' outside a library");
        if (head == "end") {
            if (words.size() != 1) return fail("nothing may follow end");
            // One word closes both kinds of block, the innermost first: the item if one is open,
            // otherwise the library.
            if (item) item = nullptr;
            else library = nullptr;
            continue;
        }
        if (head == "property") {
            if (item) return fail("property inside an item");
            // An item's values are sized from the property list when the item starts, so a
            // property added later would have no slot in it.
            if (!library->items.empty()) return fail("properties come before the first item");
            if (words.size() < 4 || words.size() > 5) return fail("expected property <kind> <command> <keyword> [size]");
            OrbSimLibraryValue kind;
            if (!ParseValue(words[1], kind) || kind.kind != 1 || kind.i < 0) return fail("invalid property kind");
            OrbSimLibraryPropertyType p;
            p.kind = kind.i;
            p.command = words[2].text;
            p.keyword = words[3].text;
            if (words.size() == 5) {
                if (words[4].text != "size") return fail("unknown property option '" + words[4].text + "'");
                p.sizeProperty = true;
            }
            // Command and keyword together identify a property, so the same keyword may appear
            // under different commands.
            for (const auto& o : library->properties)
                if (o.command == p.command && o.keyword == p.keyword) return fail("property " + p.keyword + " given twice");
            library->properties.push_back(std::move(p));
            continue;
        }
        if (head == "item") {
            if (item) return fail("item " + item->name + " has no end");
            if (words.size() != 2 || !words[1].quoted || words[1].text.empty())
                return fail("an item needs a quoted name");
            for (const auto& o : library->items)
                if (o.name == words[1].text) return fail("item \"" + words[1].text + "\" given twice");
            OrbSimLibraryItem it;
            it.name = words[1].text;
            // values runs parallel to properties: slot p belongs to property p. A slot that no
            // line fills keeps its default value.
            it.values.resize(library->properties.size());
            library->items.push_back(std::move(it));
            item = &library->items.back();
            continue;
        }
        if (!item) return fail("unknown statement '" + head + "'");
        if (words.size() != 3 || words[1].text != "=" || words[1].quoted) return fail("expected <keyword> = <value>");
        std::size_t p = 0;
        while (p < library->properties.size() && library->properties[p].keyword != head) ++p;
        if (p == library->properties.size()) return fail("no property " + head + " in library \"" + library->name + "\"");
        if (!ParseValue(words[2], item->values[p])) return fail("invalid value '" + words[2].text + "'");
    }
    // An open item means an open library too, so the item is tested first and the message names
    // the inner block.
    if (item) return fail("item " + item->name + " has no end");
    if (library) return fail("library " + library->name + " has no end");
    auto& kept = S().simLibraries;
    for (auto& lib : read) {
        bool replaced = false;
        // A library of the same name is replaced in its place, so the order of the list stays; new
        // ones go to the end.
        for (auto& old : kept)
            if (old.name == lib.name) {
                old = lib;
                replaced = true;
            }
        if (!replaced) kept.push_back(lib);
    }
    return static_cast<int>(read.size());
}

}  // namespace

int ZIV_ReadOrbSimLibraryFile(const char* path, int) {
    if (!path || !*path) {
        Fail("No simulation library file named.");
        return 0;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Fail("Cannot open the simulation library '" + std::string(path) + "'.");
        return 0;
    }
    std::ostringstream text;
    text << f.rdbuf();
    // Tells a read error from an empty file, which passes here and ends as 0 libraries without a
    // message.
    if (f.bad()) {
        Fail("Cannot read the simulation library '" + std::string(path) + "'.");
        return 0;
    }
    return ReadText(path, text.str());
}

namespace {
// Compares case-blind, byte by byte. The cast matters because std::tolower is undefined for
// negative values, which a plain char above 127 can be.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

// The name must match with its case. The pointer leads into the state's own list, so it must not
// be kept across another read or a clear.
const OrbSimLibrary* ZIV_GetOrbSimLibrary(const char* library) {
    if (!library || !*library) return nullptr;
    for (const auto& lib : S().simLibraries)
        if (lib.name == library) return &lib;
    return nullptr;
}

const OrbSimLibraryItem* ZIV_GetOrbSimLibraryItem(const char* library, const char* item, const char* name) {
    const OrbSimLibrary* lib = ZIV_GetOrbSimLibrary(library);
    if (!lib) return nullptr;
    // The whole item list is searched for item before name is tried, so a match for item wins even
    // when one for name stands earlier. Null or empty names are passed over.
    for (const char* wanted : {item, name}) {
        if (!wanted || !*wanted) continue;
        for (const auto& it : lib->items)
            if (it.name == wanted) return &it;
    }
    return nullptr;
}

int ZIV_OrbSimLibraryItemExists(const char* library, const char* item, const char* name) {
    return ZIV_GetOrbSimLibraryItem(library, item, name) ? 1 : 0;
}

// A quoted "n/a" counts as well, since ParseValue stores it with the same kind as the bare word.
bool OrbSimValueIsNotApplicable(const OrbSimLibraryValue& value) {
    return value.kind == 3 && SameNoCase(value.s, "n/a");
}

const OrbSimLibraryItem* ZIV_GetOrbSimLibraryItemByTypeAndName(const char* type, int, const char* name,
                                                               const char* keyword, const OrbSimLibrary** library) {
    // Cleared first, so the caller sees null when nothing matches.
    if (library) *library = nullptr;
    if (!name || !*name) return nullptr;
    const std::string wantedType = type ? type : "";
    const std::string key = keyword ? keyword : "";
    for (const auto& lib : S().simLibraries) {
        // An empty or null type lets the libraries of all types through.
        if (!wantedType.empty() && !SameNoCase(lib.type, wantedType)) continue;
        // The size of the list stands for "no such property". The loop leaves it so when no
        // keyword is given or the library does not have it.
        std::size_t p = lib.properties.size();
        for (std::size_t i = 0; i < lib.properties.size() && !key.empty(); ++i)
            if (SameNoCase(lib.properties[i].keyword, key)) p = i;
        for (const auto& it : lib.items) {
            // With the property found, an item matches by the text it holds there; without it, by
            // its own name. That is decided for each library anew, so one search can use both
            // ways. The name is compared with its case, though type and keyword are not.
            const bool match = p < lib.properties.size()
                                   ? (p < it.values.size() && it.values[p].kind == 3 && it.values[p].s == name)
                                   : it.name == name;
            if (!match) continue;
            if (library) *library = &lib;
            return &it;
        }
    }
    return nullptr;
}

namespace orlimo {
// Gives out the live list itself, so later reads and clears show through the reference.
const std::vector<OrbSimLibrary>& OrbSimLibraries() { return S().simLibraries; }
void ClearOrbSimLibraries() { S().simLibraries.clear(); }
int ReadOrbSimLibraryText(const std::string& name, const std::string& text) { return ReadText(name, text); }
}  // namespace orlimo
