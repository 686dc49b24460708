// The building database: definition loading, objects, values and item facts.
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "state.h"



using namespace orlimo;
using namespace orlimo::detail;

namespace orlimo::detail {

// Keeps one building database in a single State, created on the first call here and shared by the
// whole library. Loading a definition sets up its classes, properties and defaults; objects and
// their values are then stored per class, by class index. Callers address a property by one
// number, which Decode splits into class, property and element before the value is read or
// written. Reads look through stored values, user defaults and program defaults in that order.
// Symbol lists may be replaced at run time, and project files fill or save the object store. A
// definition must be loaded before the other steps can work.
State& S() {
    static State state;
    return state;
}

// The text is stored before the box opens, so ZIV_GetLastError returns the same words the user was
// shown.
void Fail(const std::string& text) {
    S().lastError = text;
    platform::MessageBox(text, "Orlimo", platform::MB_OK | platform::MB_ICONERROR);
}

// Parses text according to the property's data type, after trimming blanks at both ends. On false,
// out may already hold a type or a half-read number, so callers drop it.
bool ValueFromText(const PropertyDef& p, const std::string& raw, Value& out) {
    std::string text = raw;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    size_t b = text.find_first_not_of(" \t");
    text = b == std::string::npos ? std::string() : text.substr(b);
    out = Value();
    out.type = p.dataType;
    const char* s = text.data();
    const char* e = s + text.size();
    switch (p.dataType) {
        case kInteger:
        case kSymbol: {
            auto r = std::from_chars(s, e, out.i);
            // The number must use up the whole text: "12" passes, while "12a" and an empty text do
            // not. For a symbol property such text gets a second chance below as a symbol name.
            if (r.ec != std::errc() || r.ptr != e) {
                if (p.dataType != kSymbol) return false;
                // Names are compared in lower case and the first match wins, so "OPEN" finds an
                // entry "Open".
                for (const Symbol& sym : p.symbols)
                    if (LowerAscii(sym.text) == LowerAscii(text)) {
                        out.i = sym.value;
                        return true;
                    }
                return false;
            }
            // A list filled at run time keeps any value.
            if (p.dataType == kSymbol && p.listSource.empty()) {
                // For a fixed list the number has to be one of its values. With entries 1, 2 and
                // 3, the text "7" is refused, and a property without entries refuses each number.
                for (const Symbol& sym : p.symbols)
                    if (sym.value == out.i) return true;
                return false;
            }
            return true;
        }
        case kReal: {
            // Parsed as a double and narrowed to the stored float. Text such as "2.5 m" fails
            // because the parser stops before the end.
            double d;
            auto r = std::from_chars(s, e, d);
            if (r.ec != std::errc() || r.ptr != e) return false;
            out.f = static_cast<float>(d);
            return true;
        }
        default:
            // One pair of quotes comes off after the trimming, so blanks inside the quotes
            // survive. The size test keeps a lone quote mark from being taken as both ends.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
            out.s = text;
            return true;
    }
}

// A negative decimals count asks for nine significant digits, enough to get the same float back
// when the text is read again. For example, 2.5 gives "2.50" with decimals 2 and "2.5" with -1.
// Symbols come out as their number; ZIV_SetDataString is what turns them into names.
std::string ValueToText(const Value& v, int decimals) {
    char buf[64];
    switch (v.type) {
        case kInteger:
        case kSymbol:
            return std::to_string(v.i);
        case kReal:
            if (decimals >= 0)
                std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v.f));
            else
                std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v.f));
            return buf;
        case kText:
        case kReference:
            return v.s;
        default:
            return std::string();
    }
}

}  // namespace orlimo::detail

namespace {

// A decoded identifier.
struct Item {
    // An index into both the definition's classes and the store's classes, which run in the same
    // order. It is not the class id that callers pass as type.
    int cls = -1;   // class index
    int prop = -1;  // property index, -1 for a class-level pseudo id
    // Set just when the identifier names no property; it then holds one of the ORLIMO_PSEUDO
    // codes.
    int pseudo = 0;
    // Element within the property, counted from 0. It stays 0 for a pseudo id.
    int element = 0;
    // Points into the loaded definition, so an Item must not be kept across a load or a close.
    const ClassDef* c = nullptr;
    // Null for a pseudo id. Code that needs a real property tests this after Decode has succeeded.
    const PropertyDef* p = nullptr;
};

// Splits an id built as class id * kClassFactor + property number * kPropertyFactor + element.
// Fields are filled along the way, so after a false return some may be set (p too, when just the
// element is out of range). The result has to be tested before the Item is used.
bool Decode(long id, Item& it) {
    State& st = S();
    if (!st.ready || id <= 0) return false;
    int classId = static_cast<int>(id / kClassFactor);
    int rest = static_cast<int>(id % kClassFactor);
    it.cls = st.def.classIndexById(classId);
    if (it.cls < 0) return false;
    it.c = &st.def.classes()[it.cls];
    int number = rest / kPropertyFactor;
    it.element = rest % kPropertyFactor;
    // Property number 0 is reserved for pseudo ids, where the element digits carry the pseudo code
    // instead of an element.
    if (number == 0) {
        if (it.element < ORLIMO_PSEUDO_CURRENT || it.element > ORLIMO_PSEUDO_CURRENT_CHOICE) return false;
        it.pseudo = it.element;
        // The digits were a code and not an element, so they are cleared once they have been moved
        // to pseudo.
        it.element = 0;
        return true;
    }
    it.prop = st.def.propertyIndexByNumber(it.cls, number);
    if (it.prop < 0) return false;
    it.p = &it.c->properties[it.prop];
    // Elements run from 0 to count - 1; with a count of 3, element 3 is refused.
    return it.element < it.p->count;
}

// Turns a class id from a caller into an index, with -1 for a database that is not ready. Callers
// test for a negative result before they index any class table.
int ClassIndexOfType(int type) { return S().ready ? S().def.classIndexById(type) : -1; }

// A negative object number means the current object, and null comes back when there is none. The
// class index must already be valid. The pointer aims into a vector, so adding or deleting objects
// of that class makes it stale.
orlimo::detail::Object* ObjectAt(int cls, int object) {
    ClassData& cd = S().store.classes[cls];
    if (object < 0) object = cd.current;
    if (object < 0 || object >= static_cast<int>(cd.objects.size())) return nullptr;
    return &cd.objects[object];
}

// Compares names exactly, with case, and returns the first match. References and parent links are
// held as names, so this is also how they find their object.
int FindObject(int cls, const std::string& name) {
    const ClassData& cd = S().store.classes[cls];
    for (size_t i = 0; i < cd.objects.size(); ++i)
        if (cd.objects[i].name == name) return static_cast<int>(i);
    return -1;
}

// The value a read sees: stored, else user default, else definition default.
const Value* EffectiveValue(const Item& it, const orlimo::detail::Object& obj) {
    // The same key serves all three maps, which is what lets one lookup fall through from the
    // object to the defaults of its class.
    int key = ValueKey(it.p->number, it.element);
    auto v = obj.values.find(key);
    if (v != obj.values.end()) return &v->second;
    const auto& ud = S().userDefaults[it.cls];
    auto u = ud.find(key);
    if (u != ud.end()) return &u->second;
    const auto& dd = S().defaults[it.cls];
    auto d = dd.find(key);
    if (d != dd.end()) return &d->second;
    // Null means that no level has a value, for example a property without default text that
    // nobody has set.
    return nullptr;
}

// Name delivered by a pseudo identifier; false when there is none to deliver.
bool PseudoText(const Item& it, int object, std::string& out) {
    ClassData& cd = S().store.classes[it.cls];
    switch (it.pseudo) {
        case ORLIMO_PSEUDO_CURRENT:
        case ORLIMO_PSEUDO_CURRENT_CHOICE:
            if (cd.current >= 0) {
                out = cd.objects[cd.current].name;
                return true;
            }
            // Without a current object, the choice form still succeeds with an empty text, while
            // the plain form reports that there is nothing.
            out.clear();
            return it.pseudo == ORLIMO_PSEUDO_CURRENT_CHOICE;
        case ORLIMO_PSEUDO_NAME: {
            auto* obj = ObjectAt(it.cls, object);
            if (!obj) return false;
            out = obj->name;
            return true;
        }
        default: {
            auto* obj = ObjectAt(it.cls, object);
            if (!obj) return false;
            out = obj->parentName;
            // The same split as for the current object: a missing parent fails for the plain
            // parent id and gives an empty text for the choice.
            return !out.empty() || it.pseudo == ORLIMO_PSEUDO_PARENT_CHOICE;
        }
    }
}

// Returns the wanted name when it is free in the class, else adds a counter from 2 upwards. If
// "Roof" and "Roof (2)" exist, the result is "Roof (3)". Nothing is reserved, so the caller has to
// store the name before asking for another.
std::string UniqueName(int cls, const std::string& wanted) {
    if (FindObject(cls, wanted) < 0) return wanted;
    for (int n = 2;; ++n) {
        std::string candidate = wanted + " (" + std::to_string(n) + ")";
        if (FindObject(cls, candidate) < 0) return candidate;
    }
}

// Gives the store one empty entry per class of the definition, so a class index is valid in both.
// It reads st.def, which must therefore be set first. The archive goes too, since its entries
// follow the class order of the definition before.
void ResetStore() {
    State& st = S();
    st.store = Store();
    st.store.classes.resize(st.def.classes().size());
    st.archived = false;
    st.archive = Store();
}

// Installs a definition and rebuilds what depends on it: the defaults are sized by its classes and
// the store is emptied. Objects of the database before are lost. File lists and run-time symbol
// lists are dropped as well, so callers set them again after a load.
int LoadDefinition(const orlimo::Definition& def) {
    State& st = S();
    st.def = def;
    // Remembered ids were worked out from the old names and numbers and could point to other
    // properties under the new definition.
    st.databaseIds.clear();
    st.ready = true;
    st.defaults.assign(def.classes().size(), {});
    st.userDefaults.assign(def.classes().size(), {});
    st.fileLists.clear();
    st.runtimeSymbols.clear();
    st.dependentSymbols.clear();
    for (size_t c = 0; c < def.classes().size(); ++c)
        for (const PropertyDef& p : def.classes()[c].properties) {
            if (p.defaultText.empty()) continue;
            Value v;
            // A default text that does not parse leaves the property without a program default;
            // the load goes on.
            if (!ValueFromText(p, p.defaultText, v)) continue;
            v.status = ORLIMO_STATUS_PROGRAM_DEFAULT;
            // Each element gets its own copy of the one default. With a count of 3 the value is
            // stored for elements 0, 1 and 2.
            for (int e = 0; e < p.count; ++e) st.defaults[c][ValueKey(p.number, e)] = v;
        }
    ResetStore();
    return 1;
}

// Resolves one "Name[n]" part: name and element (0 without subscript).
bool SplitPart(std::string part, std::string& name, int& element) {
    while (!part.empty() && part.back() == ' ') part.pop_back();
    size_t b = part.find_first_not_of(' ');
    // A part made of blanks alone names nothing.
    if (b == std::string::npos) return false;
    part = part.substr(b);
    element = 0;
    size_t open = part.find('[');
    if (open == std::string::npos) {
        name = part;
        return !name.empty();
    }
    size_t close = part.find(']', open);
    // The closing bracket must be the last character, so "Name[2]x" is refused.
    if (close == std::string::npos || close != part.size() - 1) return false;
    name = part.substr(0, open);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string sub = part.substr(open + 1, close - open - 1);
    auto r = std::from_chars(sub.data(), sub.data() + sub.size(), element);
    // "Name[]" fails because there are no digits to read, and "Name[-1]" parses but fails the sign
    // test.
    return !name.empty() && r.ec == std::errc() && r.ptr == sub.data() + sub.size() && element >= 0;
}

// Builds the id that Decode takes apart again. It returns 0 for a bad text, an unknown property or
// an element beyond the count, so a non-zero result names an existing element.
long PropertyId(int cls, const std::string& part) {
    std::string name;
    int element;
    if (!SplitPart(part, name, element)) return 0;
    int p = S().def.propertyIndexByName(cls, name);
    if (p < 0) return 0;
    const PropertyDef& pd = S().def.classes()[cls].properties[p];
    if (element >= pd.count) return 0;
    return S().def.classes()[cls].id * kClassFactor + pd.number * kPropertyFactor + element;
}

}  // namespace

namespace orlimo {
const Definition& CurrentDefinition() { return S().def; }
// Loads a definition already in memory. Unlike ZIV_InitOrlimo, it leaves the last error text as it
// was.
int InitFromDefinition(const Definition& definition) { return LoadDefinition(definition); }
void SetSaveFailureAfterValues(long count) { S().failAfterValues = count; }

// Writes the stored values of the objects, with type and status, as plain text. Defaults that an
// object merely inherits do not appear, and classes without objects are left out.
std::string DumpStore() {
    State& st = S();
    std::ostringstream out;
    if (!st.ready) return std::string();
    for (size_t c = 0; c < st.store.classes.size(); ++c) {
        const ClassDef& cdef = st.def.classes()[c];
        const ClassData& cd = st.store.classes[c];
        if (cd.objects.empty()) continue;
        out << "class " << cdef.name << " current " << cd.current << "\n";
        for (const auto& obj : cd.objects) {
            std::string parent;
            // parentClass holds a class id and not an index, so it must be looked up; 0 means the
            // object has no parent.
            if (obj.parentClass > 0) {
                int pc = st.def.classIndexById(obj.parentClass);
                parent = (pc >= 0 ? st.def.classes()[pc].name : std::string("?")) + "/" + obj.parentName;
            }
            out << "object " << cdef.name << "/" << obj.name << " kind " << obj.kind << " listed " << obj.listed
                << " parent " << parent << "\n";
            for (const auto& [key, v] : obj.values) {
                // A value key is taken apart by 1000: key 12003 is property number 12, element 3.
                int p = st.def.propertyIndexByNumber(static_cast<int>(c), key / 1000);
                out << "  " << (p >= 0 ? cdef.properties[p].name : std::string("?")) << "[" << key % 1000 << "] type "
                    << v.type << " status " << v.status << " = " << ValueToText(v) << "\n";
            }
        }
    }
    return out.str();
}
}  // namespace orlimo

// --- start-up ---------------------------------------------------------------

// Reads a compiled definition file whole; false after Fail with the reason.
static bool ReadDefinitionFile(const char* definitionFile, orlimo::Definition& def) {
    // A null file name becomes an empty path, which the extension test then turns away with a
    // message.
    std::string path = definitionFile ? definitionFile : "";
    if (!platform::HasExtensionNoCase(path, ".bin")) {
        Fail("Invalid Orlimo filename:\n   " + path);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("Cannot open the building-database definition '" + path + "'.");
        return false;
    }
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!def.fromBinary(bytes, error)) {
        Fail("Error reading the building-database definition '" + path + "': " + error + ".");
        return false;
    }
    return true;
}

// The definition is read into a local first, so a file that fails leaves the loaded database as it
// was. The last error is cleared after a successful read, which keeps the reason of a failure
// available.
int ZIV_InitOrlimo(const char* definitionFile, int) {
    orlimo::Definition def;
    if (!ReadDefinitionFile(definitionFile, def)) return 0;
    S().lastError.clear();
    return LoadDefinition(def);
}

// Reads lines of the form "Class:Property[element] = value". The result is all or nothing: values
// are gathered aside and swapped in after the last line, so one bad line keeps the earlier user
// defaults. A definition must be loaded, since names and types come from it.
int ZIV_ReadUserDefaults(const char* file) {
    State& st = S();
    if (!st.ready || !file) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail(std::string("Cannot open the user defaults file '") + file + "'.");
        return 0;
    }
    std::vector<std::map<int, Value>> read(st.def.classes().size());
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The file is opened in binary mode, so the carriage return of a Windows line end is still
        // there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t b = line.find_first_not_of(" \t");
        // Blank lines and lines starting with ';' or '#' are skipped, though they still count
        // towards the line number in messages.
        if (b == std::string::npos || line[b] == ';' || line[b] == '#') continue;
        size_t eq = line.find('=');
        // A line without '=' gets id 0 and fails the test below. Type 0 means that the class must
        // be written out. Blanks around '=' do no harm: the name part and the value are both
        // trimmed while being parsed.
        long id = eq == std::string::npos ? 0 : ZIV_GetDatabaseID(line.substr(0, eq).c_str(), 0);
        Item it;
        Value v;
        // The order of the tests matters: it.p may be used just after Decode has succeeded and p
        // is known to be set. A pseudo id is refused here because it has no property to hold a
        // default.
        if (id <= 0 || !Decode(id, it) || !it.p || !ValueFromText(*it.p, line.substr(eq + 1), v)) {
            Fail(std::string("Error in the user defaults file '") + file + "', line " + std::to_string(lineNo) + ": " +
                 line);
            return 0;
        }
        v.status = ORLIMO_STATUS_USER_DEFAULT;
        // A later line for the same element replaces an earlier one. A name without a subscript
        // sets element 0 alone.
        read[it.cls][ValueKey(it.p->number, it.element)] = v;
    }
    st.userDefaults.swap(read);
    return 1;
}

// Empties the state. With ready false, Decode and ClassIndexOfType refuse, so later calls return
// their failure values. The last error text stays. Pointers to names, values or symbol lists that
// were handed out before must not be used afterwards.
void ZIV_CloseOrlimo() {
    State& st = S();
    st.def = orlimo::Definition();
    st.databaseIds.clear();
    st.ready = false;
    st.store = Store();
    st.defaults.clear();
    st.userDefaults.clear();
    st.fileLists.clear();
    st.runtimeSymbols.clear();
    st.dependentSymbols.clear();
    st.simLibraries.clear();
    st.archived = false;
    st.archive = Store();
}

// The pointer aims into the stored text and holds until that text is next changed.
const char* ZIV_GetLastError() { return S().lastError.c_str(); }

// The symbol list of property id (its element removed): the one set at run
// time, else the definition's; null when it has none.
static const std::vector<orlimo::Symbol>* SymbolsOf(long id, const Item& it) {
    // Three sources are tried: lists added with ZIV_AddSymbolDepList or ZIV_AddSymbol, then a list
    // set with ZIV_SetSymbolList, then the definition's own.
    const auto& dependent = S().dependentSymbols;
    if (const auto f = dependent.find(id); f != dependent.end()) {
        // When an entry exists here but none of its lists applies, the answer is this empty list
        // and not the definition's. It is static so that the returned pointer stays valid.
        static const std::vector<orlimo::Symbol> kNone;
        for (const auto& list : f->second) {
            // A range of -1 to -1 marks a list without a condition. It ends the search, so lists
            // after it are not reached.
            if (list.low == -1.0 && list.high == -1.0) return &list.symbols;
            float value = 0;
            // Both ends of the range count: low 2 and high 4 accept 2, 3 and 4. A dependency
            // without a readable number matches nothing.
            if (list.dependencyId > 0 && ZIV_SetDataFloat(list.dependencyId, &value) && value >= list.low &&
                value <= list.high)
                return &list.symbols;
        }
        return &kNone;
    }
    const auto& runtime = S().runtimeSymbols;
    if (const auto f = runtime.find(id); f != runtime.end()) return &f->second;
    return it.p && !it.p->symbols.empty() ? &it.p->symbols : nullptr;
}

// The value of the symbol named text (without regard to case) in list.
static bool SymbolValueByText(const std::vector<orlimo::Symbol>* list, const std::string& text, int* value) {
    // An empty text is no match, even if an entry of the list has an empty text itself.
    if (!list || text.empty()) return false;
    const std::string wanted = LowerAscii(text);
    for (const orlimo::Symbol& s : *list)
        if (LowerAscii(s.text) == wanted) {
            *value = s.value;
            return true;
        }
    return false;
}

// Kept texts of one property (class index cls, property p) that name an
// entry of the list in force become that entry's symbol.
static void ResolveKeptTextsOf(int cls, const orlimo::PropertyDef& p) {
    State& st = S();
    if (cls < 0 || static_cast<size_t>(cls) >= st.store.classes.size()) return;
    // Symbol lists are stored under the id of element 0, so the id is built without an element.
    const long base = static_cast<long>(st.def.classes()[static_cast<size_t>(cls)].id) * kClassFactor +
                      static_cast<long>(p.number) * kPropertyFactor;
    Item it;
    if (!Decode(base, it) || !it.p) return;
    ClassData& cd = st.store.classes[static_cast<size_t>(cls)];
    // The current object is moved during the loop and put back at the end; callers see no change
    // of it.
    const int saved = cd.current;
    for (size_t o = 0; o < cd.objects.size(); ++o)
        for (auto& [key, v] : cd.objects[o].values) {
            // A text value marks a symbol that could not be resolved when it was stored. Values
            // that already are numbers stay as they are.
            if (key / 1000 != p.number || v.type != kText) continue;
            cd.current = static_cast<int>(o);  // a dependency list reads the object's own values
            int value = 0;
            // The list is fetched again for each value because a dependency can select a different
            // one for each object.
            if (SymbolValueByText(SymbolsOf(base, it), v.s, &value)) {
                // The type, number and text change together, while the value's status is kept.
                v.type = kSymbol;
                v.i = value;
                v.s.clear();
            }
        }
    cd.current = saved;
}

namespace orlimo::detail {
// Run after a project has been read, for lists that were filled earlier. Lists filled later are
// handled entry by entry in ZIV_AddSymbol. Properties without a list source are left out, as
// ZIV_SetBDData does not keep unknown names for them.
void ResolveKeptSymbolTexts() {
    State& st = S();
    if (!st.ready) return;
    const auto& classes = st.def.classes();
    for (size_t c = 0; c < classes.size(); ++c)
        for (const orlimo::PropertyDef& p : classes[c].properties)
            if (p.dataType == kSymbol && !p.listSource.empty()) ResolveKeptTextsOf(static_cast<int>(c), p);
}
}  // namespace orlimo::detail

// --- project file -----------------------------------------------------------

int ZIV_ReadProjectFile(const char* path, int, int, int, const char*, int, long versionId, int maxIds, long* ids, int,
                        const OrlimoTypeMapEntry* typeMap, const OrlimoPropertyMapEntry* propertyMap, int,
                        int* indexes, std::vector<std::string>* names, int* missingCount) {
    State& st = S();
    if (!st.ready || !path) return 0;
    // The project is read into a separate store, so a file that fails leaves the present objects
    // alone.
    Store fresh;
    std::string error;
    int fileVersion = 0;
    if (!ReadProject(path, typeMap, propertyMap, fresh, error, &fileVersion)) {
        Fail(error);
        return 0;
    }
    st.store.classes.swap(fresh.classes);
    st.archived = false;  // an archive of the project before must not come back
    st.archive = Store();
    st.lastError.clear();
    ResolveKeptSymbolTexts();
    // The version property tells the caller which database version wrote the
    // project, so the caller can run its upgrade steps: the value the file
    // stores is kept; a file that stores none gets the version its own header
    // names (never this library's version, which would skip every upgrade).
    if (versionId > 0) {
        Item it;
        if (Decode(versionId, it) && it.p) {
            // A project without an object of this class gets one here, so that the version has a
            // place to be stored.
            if (st.store.classes[it.cls].objects.empty()) ZIV_CreateObject(it.c->id, nullptr);
            // Looks at the current object first and falls back to the first one when none is
            // current.
            const orlimo::detail::Object* holder = ObjectAt(it.cls, -1);
            if (!holder) holder = &st.store.classes[it.cls].objects.front();
            // The object's own values are searched directly. A default must not count here, as it
            // would hide that the file stored no version.
            const auto stored = holder->values.find(ValueKey(it.p->number, it.element));
            const bool kept = stored != holder->values.end() && stored->second.type >= 0;
            if (!kept) {
                float real = static_cast<float>(fileVersion);
                // ZIV_SetBDData reads the untyped pointer by the type it is told, so each branch
                // passes a variable of the matching type.
                if (it.p->dataType == kReal)
                    ZIV_SetBDData(versionId, kReal, &real, 0, -1, ORLIMO_STATUS_USER_DEFINED);
                else if (it.p->dataType == kInteger)
                    ZIV_SetBDData(versionId, kInteger, &fileVersion, 0, -1, ORLIMO_STATUS_USER_DEFINED);
                else
                    ZIV_SetBDData(versionId, kText, std::to_string(fileVersion).c_str(), 0, -1,
                                  ORLIMO_STATUS_USER_DEFINED);
            }
        }
    }
    // Missing files named by the file lists: a text property names its file
    // (relative to the project's folder); an integer or symbol property with
    // a symbol list names the file of its value's symbol, in the entry's
    // folder (relative to the project's folder unless absolute).
    if (names) names->clear();
    int missing = 0;
    std::string folder = platform::FolderPart(path);
    auto inFolder = [](const std::string& base, const std::string& file) {
        return platform::IsAbsolutePath(file) ? platform::ToInternalPath(file) : platform::JoinPath(base, file);
    };
    for (const FileListEntry& fl : st.fileLists) {
        // Each entry can name two items: the owner, and an optional list item. A missing list
        // becomes 0 and is skipped by the test below.
        for (long listed : {fl.ownerId + fl.ownerElement, fl.listId > 0 ? fl.listId + fl.listElement : 0L}) {
            Item it;
            if (listed <= 0 || !Decode(listed, it) || !it.p) continue;
            const bool text = it.p->dataType == kText;
            // The element is taken off because lists are kept for the property as a whole.
            const std::vector<Symbol>* symbols = SymbolsOf(listed - it.element, it);
            const bool listed_ = it.p->dataType == kSymbol && !it.p->listSource.empty();
            // Three kinds can name a file: texts, symbols whose list is filled at run time, and
            // integers or symbols that have a list in force. Real and reference properties are
            // passed over.
            if (!text && !listed_ && (!symbols || (it.p->dataType != kInteger && it.p->dataType != kSymbol)))
                continue;
            // The entry's folder is used for files named through a symbol; a file named by a text
            // is looked up from the project's folder.
            const std::string base = fl.folder.empty() ? folder : inFolder(folder, fl.folder);
            const ClassData& cd = st.store.classes[it.cls];
            for (size_t o = 0; o < cd.objects.size(); ++o) {
                // The value in effect is used, so a file named by a default is checked too, once
                // for each object that inherits it.
                const Value* v = EffectiveValue(it, cd.objects[o]);
                if (!v) continue;
                std::string named, file;
                if (text || v->type == kText) {  // a path, or a name kept as saved
                    named = v->s;
                    file = inFolder(folder, named);
                } else if (symbols) {
                    for (const Symbol& sym : *symbols)
                        if (sym.value == v->i) named = sym.text;
                    file = inFolder(base, named);
                }
                // An empty name, or a value that no symbol matches, names no file and is not
                // counted as missing.
                if (named.empty()) continue;
                struct stat sb;
                // The path is first resolved without regard to case, so "Roof.dat" is found when
                // the disk holds "roof.DAT".
                if (stat(platform::ResolvePathNoCase(file).c_str(), &sb) == 0) continue;
                // Counting goes on after the arrays are full. With maxIds 2 and five missing
                // files, two entries are filled and missingCount becomes 5, so callers must limit
                // their loop to maxIds.
                if (missing < maxIds) {
                    if (ids) ids[missing] = listed;
                    if (indexes) indexes[missing] = static_cast<int>(o);
                }
                if (names && missing < maxIds) names->push_back(named);
                ++missing;
            }
        }
    }
    if (missingCount) *missingCount = missing;
    // Missing files do not make the read fail; they are reported through the output arguments
    // alone.
    return 1;
}

// Writes the whole store. A failure goes through Fail, so the user sees the reason and
// ZIV_GetLastError keeps it.
int ZIV_WriteProjectFile(const char* path, int) {
    State& st = S();
    if (!st.ready || !path) return 0;
    std::string error;
    if (!WriteProject(path, st.store, error)) {
        Fail(error);
        return 0;
    }
    return 1;
}

// Appends one time-stamped line, or starts the file afresh when newProject is set. It returns 0 on
// failure and shows no message.
int ZIV_WriteLogFile(const char* text, const char* path, int newProject) {
    if (!path || !*path) return 0;
    std::FILE* f = std::fopen(path, newProject ? "wb" : "ab");
    if (!f) return 0;
    platform::LocalTime t = platform::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string body = text ? text : "";
    // Line breaks inside the text become blanks, which keeps each call to one line of the log.
    for (char& c : body)
        if (c == '\r' || c == '\n') c = ' ';
    bool ok = std::fprintf(f, "%s  %s\r\n", stamp, body.c_str()) > 0;
    // fclose stands first so that the file is closed even after a failed write. Its own result
    // counts as well, because buffered text may be written to disk just then.
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}

// --- identifiers ------------------------------------------------------------

int ZIV_GetDBComponentID(const char* name) {
    // Delivers the class id that other calls take as type; 0 means there is no such class.
    if (!S().ready || !name) return 0;
    int c = S().def.classIndexByName(name);
    return c < 0 ? 0 : S().def.classes()[c].id;
}

namespace {

// The identifier of "Class:Property[element]" (or of "Property[element]" in
// the class of `type`) in the definition loaded; 0 when there is none.
long DatabaseIdOf(const std::string& text, int type) {
    State& st = S();
    std::vector<std::string> parts;
    size_t pos = 0;
    while (true) {
        size_t colon = text.find(':', pos);
        parts.push_back(text.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos));
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    int cls;
    size_t first;
    // The given type is used just for a text without a colon. As soon as there is one, the first
    // part names the class and type is ignored.
    if (type > 0 && parts.size() == 1) {
        cls = ClassIndexOfType(type);
        first = 0;
    } else {
        std::string name;
        int element;
        // A class name takes no subscript, so "Class[1]:Property" is refused.
        if (parts.size() < 2 || !SplitPart(parts[0], name, element) || parts[0].find('[') != std::string::npos) return 0;
        cls = st.def.classIndexByName(name);
        first = 1;
    }
    if (cls < 0) return 0;
    long id = 0;
    // A longer path walks through references. In "A:B:C", B must be a reference property of class
    // A, and C is then looked up in the class that B refers to. The id returned is that of C
    // alone; the way to it is not part of the result.
    for (size_t i = first; i < parts.size(); ++i) {
        id = PropertyId(cls, parts[i]);
        if (id <= 0) return 0;
        if (i + 1 < parts.size()) {
            Item it;
            Decode(id, it);
            if (!it.p || it.p->dataType != kReference) return 0;
            cls = st.def.classIndexByName(it.p->refClass);
            if (cls < 0) return 0;
        }
    }
    return id;
}

}  // namespace

long ZIV_GetDatabaseID(const char* textIn, int type, int, int) {
    State& st = S();
    if (!textIn) return 0;
    // Answered ahead of the ready test, so this word has an id even while no definition is loaded.
    if (strcasecmp(textIn, "DEFAULT") == 0) return ORLIMO_DEFAULT_KEY_ID;
    if (!st.ready) return 0;
    // Rules look the same names up again and again: each is worked out once
    // for the definition loaded.
    // (Behind a lock: a look-up by name changes nothing else, so callers in
    // other threads may rely on it as on a read.)
    static std::mutex lock;
    // Types of 0 and below mean the same and share one key. The control character keeps type and
    // text apart; without it, type 1 with "2x" and type 12 with "x" would meet in the key "12x".
    std::string key = std::to_string(type > 0 ? type : 0);
    key += '\x01';
    key += textIn;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (const auto found = st.databaseIds.find(key); found != st.databaseIds.end()) return found->second;
    }
    // The lookup runs outside the lock. Two threads may work out the same name at once, but they
    // get the same id and emplace keeps the first. Names that are not found are remembered too, as
    // 0.
    const long id = DatabaseIdOf(textIn, type);
    std::lock_guard<std::mutex> hold(lock);
    // Keeps the table from growing without end. Clearing it costs some repeated lookups and
    // changes no result.
    if (st.databaseIds.size() >= 8192) st.databaseIds.clear();
    st.databaseIds.emplace(std::move(key), id);
    return id;
}

// The reverse of ZIV_GetDatabaseID. Element 0 is written without a subscript, so element 2 gives
// "Class:Property[2]" and element 0 gives "Class:Property". Pseudo ids have no such text and
// return 0.
int ZIV_DBIDToDBCompParamString(long id, std::string& text) {
    text.clear();
    Item it;
    if (!Decode(id, it) || !it.p) return 0;
    text = it.c->name + ":" + it.p->name;
    if (it.element > 0) text += "[" + std::to_string(it.element) + "]";
    return 1;
}

// --- objects ----------------------------------------------------------------

int ZIV_GetNumObjects(int type, int kind) {
    int c = ClassIndexOfType(type);
    if (c < 0) return 0;
    const auto& objs = S().store.classes[c].objects;
    // ORLIMO_ANY_KIND takes the whole class, so the count then equals the number of valid store
    // indexes.
    if (kind == ORLIMO_ANY_KIND) return static_cast<int>(objs.size());
    return static_cast<int>(std::count_if(objs.begin(), objs.end(), [&](const auto& o) { return o.kind == kind; }));
}

// The index counts just the objects of the wanted kind. With kinds 0, 1, 0, asking for kind 0 and
// index 1 gives the third object. It equals the store index when ORLIMO_ANY_KIND is passed. The
// name pointer holds until the object is renamed or the class's objects change.
const char* ZIV_GetObject(int type, int* error, int index, int kind, int* kindOut, int* listed) {
    if (error) *error = 1;
    int c = ClassIndexOfType(type);
    if (c < 0 || index < 0) return nullptr;
    int seen = 0;
    for (const auto& o : S().store.classes[c].objects) {
        if (kind != ORLIMO_ANY_KIND && o.kind != kind) continue;
        if (seen++ == index) {
            if (error) *error = 0;
            if (kindOut) *kindOut = o.kind;
            if (listed) *listed = o.listed ? 1 : 0;
            return o.name.c_str();
        }
    }
    return nullptr;
}

// Adds an object and returns its final name, which can differ from the wanted one when that is
// taken. Null means an unknown class, a kind outside 0 to 2, or a full class. The push may move
// the class's objects, so earlier pointers to them or their names go stale.
const char* ZIV_CreateObject(int type, const char* name, int kind, int, int makeCurrent, int) {
    int c = ClassIndexOfType(type);
    if (c < 0 || kind < 0 || kind > 2) return nullptr;
    // The limit applies to objects of kind 0; the other kinds are created regardless of it.
    if (kind == 0 && !ZIV_CanCreateAnotherUserObject(type)) return nullptr;
    State& st = S();
    const ClassDef& cdef = st.def.classes()[c];
    ClassData& cd = st.store.classes[c];
    // Without a name, the class name and the object count plus one are used. After "Zone 1" is
    // deleted from "Zone 1" to "Zone 3", the count gives "Zone 3" again, and UniqueName turns that
    // into "Zone 3 (2)".
    std::string wanted = name && *name ? name : cdef.name + " " + std::to_string(cd.objects.size() + 1);
    orlimo::detail::Object obj;
    obj.name = UniqueName(c, wanted);
    obj.kind = kind;
    obj.listed = cdef.listed;
    // A new object belongs to the current object of its first parent class
    // that has one.
    for (const std::string& parent : cdef.parents) {
        int pc = st.def.classIndexByName(parent);
        if (pc >= 0 && st.store.classes[pc].current >= 0) {
            obj.parentClass = st.def.classes()[pc].id;
            obj.parentName = st.store.classes[pc].objects[st.store.classes[pc].current].name;
            break;
        }
    }
    cd.objects.push_back(std::move(obj));
    int index = static_cast<int>(cd.objects.size()) - 1;
    // The first object of a class becomes current even when makeCurrent is 0, so that reads by
    // current object have something to work on.
    if (makeCurrent || cd.current < 0) cd.current = index;
    return cd.objects[index].name.c_str();
}

// A negative index deletes the current object. Its children stay and lose their parent link.
// Reference values that name the object are left as they are.
int ZIV_DeleteObject(int type, int index) {
    int c = ClassIndexOfType(type);
    if (c < 0) return 0;
    ClassData& cd = S().store.classes[c];
    if (index < 0) index = cd.current;
    if (index < 0 || index >= static_cast<int>(cd.objects.size())) return 0;
    // The name is copied because the children are searched by it after the object is gone.
    std::string name = cd.objects[index].name;
    cd.objects.erase(cd.objects.begin() + index);
    // When the current object goes, the one that moves into its place becomes current, or the last
    // one: deleting index 3 of four leaves three, and min(3, 2) gives 2. When an earlier object
    // goes, the index drops by one to stay on the same object.
    if (cd.current == index)
        cd.current = cd.objects.empty() ? -1 : std::min(index, static_cast<int>(cd.objects.size()) - 1);
    else if (cd.current > index)
        --cd.current;
    for (ClassData& other : S().store.classes)
        for (auto& o : other.objects)
            if (o.parentClass == type && o.parentName == name) {
                o.parentClass = 0;
                o.parentName.clear();
            }
    return 1;
}

int ZIV_GetActiveObjectIndex(int type) {
    int c = ClassIndexOfType(type);
    return c < 0 ? -1 : S().store.classes[c].current;
}

// An index of -1 is allowed and leaves the class without a current object.
int ZIV_SetActiveObjectIndex(int type, int index) {
    int c = ClassIndexOfType(type);
    if (c < 0) return 0;
    ClassData& cd = S().store.classes[c];
    if (index < -1 || index >= static_cast<int>(cd.objects.size())) return 0;
    cd.current = index;
    return 1;
}

// What comes back is the object's kind and not its class id; a negative index asks for the current
// object.
int ZIV_GetCurrentObjectType(int type, int index) {
    int c = ClassIndexOfType(type);
    if (c < 0) return ORLIMO_NO_OBJECT;
    auto* obj = ObjectAt(c, index);
    return obj ? obj->kind : ORLIMO_NO_OBJECT;
}

// Children are found by the parent's class id and name together, not by an index, so object names
// need to be unique within a class for the count to be right.
int ZIV_GetNumChildren(int type, int index, int, int childType) {
    int c = ClassIndexOfType(type);
    int cc = ClassIndexOfType(childType);
    if (c < 0 || cc < 0) return 0;
    auto* parent = ObjectAt(c, index);
    if (!parent) return 0;
    int n = 0;
    for (const auto& o : S().store.classes[cc].objects)
        if (o.parentClass == type && o.parentName == parent->name) ++n;
    return n;
}

// Fills all five parent slots, with 0 for the unused ones; parents after the fifth are not
// reported. The error flag starts at 1 and is cleared on success.
const char* ZIV_GetClass(int type, int* error, int parents[5]) {
    if (error) *error = 1;
    int c = ClassIndexOfType(type);
    if (c < 0) return nullptr;
    const ClassDef& cdef = S().def.classes()[c];
    if (parents)
        for (int i = 0; i < 5; ++i)
            parents[i] = i < static_cast<int>(cdef.parents.size()) ? ZIV_GetDBComponentID(cdef.parents[i].c_str()) : 0;
    if (error) *error = 0;
    return cdef.name.c_str();
}

// n counts from 1, while the result is a store index from 0. If the children sit at indexes 2, 5
// and 7, n = 2 returns 5. There is no such child when -1 comes back.
int ZIV_GetChildObjectIndex(int type, int index, int childType, int n) {
    int c = ClassIndexOfType(type);
    int cc = ClassIndexOfType(childType);
    if (c < 0 || cc < 0 || n < 1) return -1;
    auto* parent = ObjectAt(c, index);
    if (!parent) return -1;
    const auto& children = S().store.classes[cc].objects;
    int seen = 0;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].parentClass == type && children[i].parentName == parent->name && ++seen == n)
            return static_cast<int>(i);
    return -1;
}

const char* ZIV_GetObjectByName(int type, const char* name) {
    int c = ClassIndexOfType(type);
    if (c < 0 || !name) return nullptr;
    int i = FindObject(c, name);
    return i < 0 ? nullptr : S().store.classes[c].objects[static_cast<size_t>(i)].name.c_str();
}

// The pointer itself is compared first: a name obtained from ZIV_GetObject finds exactly that
// object, even when another one has the same name. Any other pointer is compared by its text.
int ZIV_GetObjectIndex(int type, const char* record) {
    int c = ClassIndexOfType(type);
    if (c < 0 || !record) return -1;
    const auto& objs = S().store.classes[c].objects;
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i].name.c_str() == record) return static_cast<int>(i);
    return FindObject(c, record);
}

// Rounds an angle to one of 16 directions of 22.5 degrees, each centred on its own angle. 350
// gives floor(15.56 + 0.5) = 16, which wraps to 0. -45 gives -2, which becomes 14. An angle that
// is not finite gives 0.
int ZIV_AzimuthToOrientation(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double steps = std::floor(degrees / 22.5 + 0.5);
    double k = std::fmod(steps, 16.0);
    // fmod keeps the sign of its first argument, so a negative angle has to be lifted into the
    // range 0 to 15.
    if (k < 0) k += 16.0;
    return static_cast<int>(k) % 16;
}

// --- reads ------------------------------------------------------------------

int ZIV_SetDataInteger(long id, int* out, int defaultValue, int, int object) {
    // The value is copied out of the database. The caller's default is written first and stays in
    // place on each failing path below.
    if (out) *out = defaultValue;
    Item it;
    if (!Decode(id, it)) return 0;
    if (!it.p) {
        if (it.pseudo == ORLIMO_PSEUDO_CURRENT || it.pseudo == ORLIMO_PSEUDO_CURRENT_CHOICE) {
            int cur = S().store.classes[it.cls].current;
            // With no current object the plain id fails, while the choice id succeeds and delivers
            // -1.
            if (cur < 0 && it.pseudo == ORLIMO_PSEUDO_CURRENT) return 0;
            if (out) *out = cur;
            return 1;
        }
        return 0;
    }
    auto* obj = ObjectAt(it.cls, object);
    const Value* v = obj ? EffectiveValue(it, *obj) : nullptr;
    if (!v) return 0;
    if (v->type == kReal) {
        // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (out) *out = static_cast<int>(std::lround(v->f));
    } else if (v->type == kInteger || v->type == kSymbol) {
        if (out) *out = v->i;
    } else {
        return 0;
    }
    return 1;
}

// Works like the integer read, but pseudo ids are refused. A symbol is delivered as its number,
// which SymbolsOf relies on when it compares a dependency with a range.
int ZIV_SetDataFloat(long id, float* out, float defaultValue, int, int object) {
    if (out) *out = defaultValue;
    Item it;
    if (!Decode(id, it) || !it.p) return 0;
    auto* obj = ObjectAt(it.cls, object);
    const Value* v = obj ? EffectiveValue(it, *obj) : nullptr;
    if (!v) return 0;
    if (v->type == kReal) {
        if (out) *out = v->f;
    } else if (v->type == kInteger || v->type == kSymbol) {
        if (out) *out = static_cast<float>(v->i);
    } else {
        return 0;
    }
    return 1;
}

int ZIV_SetDataString(long id, std::string& out, int, int, int, int object) {
    out.clear();
    Item it;
    if (!Decode(id, it)) return 0;
    if (!it.p) return PseudoText(it, object, out) ? 1 : 0;
    auto* obj = ObjectAt(it.cls, object);
    const Value* v = obj ? EffectiveValue(it, *obj) : nullptr;
    if (!v) return 0;
    if (v->type == kSymbol) {
        // The list in force: one built at run time, else the definition's.
        if (const std::vector<orlimo::Symbol>* symbols = SymbolsOf(id - it.element, it))
            for (const orlimo::Symbol& s : *symbols)
                if (s.value == v->i) {
                    out = s.text;
                    return 1;
                }
        // A list filled at run time that does not hold the value names nothing.
        if (!it.p->listSource.empty()) return 0;
    }
    // A fixed list without an entry for the value lands here and yields the number as text, such
    // as "7".
    out = ValueToText(*v);
    return 1;
}

// Resolves a reference to the index of the object it names. An empty reference and a name without
// an object both return 0, with -1 in out.
int ZIV_SetDataObject(long id, int* out, int, int object) {
    if (out) *out = -1;
    Item it;
    if (!Decode(id, it) || !it.p || it.p->dataType != kReference) return 0;
    auto* obj = ObjectAt(it.cls, object);
    const Value* v = obj ? EffectiveValue(it, *obj) : nullptr;
    if (!v || v->s.empty()) return 0;
    int rc = S().def.classIndexByName(it.p->refClass);
    if (rc < 0) return 0;
    int index = FindObject(rc, v->s);
    if (index < 0) return 0;
    if (out) *out = index;
    return 1;
}

// Elements follow each other directly in the id, so id + i reads the next one. The first element
// without a number stops the copy; those before it are already written and that one holds 0.
int ZIV_SetDataFloatArray(long id, float* out, int count, int object) {
    if (!out || count < 1) return 0;
    for (int i = 0; i < count; ++i)
        if (!ZIV_SetDataFloat(id + i, &out[i], 0, 0, object)) return 0;
    return 1;
}

int ZIV_SetDataStringAndStatus(long id, std::string& text, int* status, int decimalsFlag, int decimals, int* dataType,
                               int object) {
    text.clear();
    if (status) *status = ORLIMO_STATUS_NONE;
    if (dataType) *dataType = -1;
    Item it;
    if (!Decode(id, it)) return 0;
    if (!it.p) {
        // The type is set before the value is looked up, so a caller learns it even when 0 is
        // returned.
        if (dataType) *dataType = it.pseudo == ORLIMO_PSEUDO_NAME ? kText : kReference;
        if (!PseudoText(it, object, text)) return 0;
        if (status) *status = ORLIMO_STATUS_USER_DEFINED;
        return 1;
    }
    if (dataType) *dataType = it.p->dataType;
    auto* obj = ObjectAt(it.cls, object);
    const Value* v = obj ? EffectiveValue(it, *obj) : nullptr;
    if (!v) return 0;
    if (status) *status = v->status;
    // The status has been delivered by now. It stays set even if the symbol has no name and the
    // call returns 0.
    if (v->type == kSymbol) return ZIV_SetDataString(id, text, 1, 0, -1, object);
    text = ValueToText(*v, decimalsFlag ? decimals : -1);
    return 1;
}

// Returns a pointer into the stored value, to be read by the type in dataType. That is the type of
// the value and can differ from the property's, as a symbol may be held as a text. The pointer
// must not be used after the value is written or removed.
const void* ZIV_GetBDData(long id, int* dataType, void*, int* error, int object) {
    if (error) *error = 1;
    Item it;
    if (!Decode(id, it)) return nullptr;
    if (!it.p) {
        // Pseudo names are copied to one shared string, so the next pseudo read through this call
        // overwrites the text returned before.
        std::string& scratch = S().scratch;
        if (!PseudoText(it, object, scratch)) return nullptr;
        if (dataType) *dataType = it.pseudo == ORLIMO_PSEUDO_NAME ? kText : kReference;
        if (error) *error = 0;
        return scratch.c_str();
    }
    auto* obj = ObjectAt(it.cls, object);
    const Value* v = obj ? EffectiveValue(it, *obj) : nullptr;
    if (!v) return nullptr;
    if (dataType) *dataType = v->type;
    if (error) *error = 0;
    switch (v->type) {
        case kReal:
            return &v->f;
        case kInteger:
        case kSymbol:
            return &v->i;
        default:
            return v->s.c_str();
    }
}

// --- writes -----------------------------------------------------------------

int ZIV_SetBDData(long id, int valueType, const void* value, int, int object, int status, int, int) {
    State& st = S();
    Item it;
    // Return values: 0 means stored, -1 refused, and 1 that a value of the user was kept. The
    // pointer must fit valueType, as it is read without any further check of its type.
    if (!Decode(id, it) || !value || status < 0 || status > 8) return -1;
    if (!it.p) {
        ClassData& cd = st.store.classes[it.cls];
        if (it.pseudo == ORLIMO_PSEUDO_CURRENT) {
            // A text is taken as an object's name, any other type as an index. A negative index is
            // refused below, so this way cannot clear the current object; ZIV_SetActiveObjectIndex
            // can.
            int index = valueType == kText || valueType == kReference
                            ? FindObject(it.cls, static_cast<const char*>(value))
                            : *static_cast<const int*>(value);
            return index >= 0 && ZIV_SetActiveObjectIndex(it.c->id, index) ? 0 : -1;
        }
        if (valueType != kText && valueType != kReference) return -1;
        std::string text = static_cast<const char*>(value);
        auto* obj = ObjectAt(it.cls, object);
        if (!obj) return -1;
        if (it.pseudo == ORLIMO_PSEUDO_NAME) {
            if (text.empty()) return -1;
            int other = FindObject(it.cls, text);
            // A name held by another object of the class is refused. Giving an object its own name
            // again is fine, which is why the addresses are compared.
            if (other >= 0 && &cd.objects[other] != obj) return -1;
            std::string old = obj->name;
            obj->name = text;
            // References and parents follow the rename.
            for (size_t c = 0; c < st.store.classes.size(); ++c) {
                const ClassDef& cdef = st.def.classes()[c];
                for (auto& o : st.store.classes[c].objects) {
                    if (o.parentClass == it.c->id && o.parentName == old) o.parentName = text;
                    for (auto& [key, v] : o.values) {
                        if (v.type != kReference || v.s != old) continue;
                        int p = st.def.propertyIndexByNumber(static_cast<int>(c), key / 1000);
                        // The same text may name an object of another class. A reference follows
                        // the rename just when its property refers to the class of the renamed
                        // object.
                        if (p >= 0 && LowerAscii(cdef.properties[p].refClass) == LowerAscii(it.c->name)) v.s = text;
                    }
                }
            }
            return 0;
        }
        if (it.pseudo == ORLIMO_PSEUDO_PARENT) {
            // An empty text removes the parent link.
            if (text.empty()) {
                obj->parentClass = 0;
                obj->parentName.clear();
                return 0;
            }
            // The parent classes are tried in the definition's order, and the first one holding an
            // object of that name becomes the parent.
            for (const std::string& parent : it.c->parents) {
                int pc = st.def.classIndexByName(parent);
                if (pc >= 0 && FindObject(pc, text) >= 0) {
                    obj->parentClass = st.def.classes()[pc].id;
                    obj->parentName = text;
                    return 0;
                }
            }
            return -1;
        }
        return -1;  // the choices (4 and 5) are read only
    }
    auto* obj = ObjectAt(it.cls, object);
    if (!obj) return -1;
    Value v;
    v.type = it.p->dataType;
    v.status = status;
    switch (it.p->dataType) {
        case kInteger:
        case kSymbol:
            if (valueType == kInteger || valueType == kSymbol)
                v.i = *static_cast<const int*>(value);
            else if (valueType == kText && it.p->dataType == kSymbol && !it.p->listSource.empty()) {
                // A name for a list filled at run time: the entry of that
                // name when the list in force (or the definition) holds it,
                // else the name is kept as a text.
                const std::string text = static_cast<const char*>(value);
                const char* end = text.data() + text.size();
                // A text that is a number from end to end is taken as the value itself. Anything
                // else is looked up as a name, first in the list in force and then in the
                // definition.
                const auto whole = std::from_chars(text.data(), end, v.i);
                if ((text.empty() || whole.ec != std::errc() || whole.ptr != end) &&
                    !SymbolValueByText(SymbolsOf(id - it.element, it), text, &v.i) &&
                    !SymbolValueByText(&it.p->symbols, text, &v.i)) {
                    // The type changes to text, which is the mark ResolveKeptTextsOf looks for
                    // when the list receives its entries.
                    v.type = kText;
                    v.s = text;
                }
            } else if (valueType == kReal)
                v.i = static_cast<int>(std::lround(*static_cast<const float*>(value)));
            else
                return -1;
            // The list in force: one built at run time, else the definition's.
            // A list filled from its source at run time keeps any value (the
            // source may hold other entries in another session).
            if (it.p->dataType == kSymbol && it.p->listSource.empty()) {
                // Without any list there is nothing the value could match, so the write is
                // refused.
                const std::vector<orlimo::Symbol>* symbols = SymbolsOf(id - it.element, it);
                if (!symbols || std::none_of(symbols->begin(), symbols->end(),
                                             [&](const orlimo::Symbol& s) { return s.value == v.i; }))
                    return -1;
            }
            break;
        case kReal:
            if (valueType == kReal)
                v.f = *static_cast<const float*>(value);
            else if (valueType == kInteger)
                v.f = static_cast<float>(*static_cast<const int*>(value));
            else
                return -1;
            // Infinity and NaN are kept out of the store, as they would upset range checks and
            // comparisons.
            if (!std::isfinite(v.f)) return -1;
            break;
        case kText:
            if (valueType != kText) return -1;
            v.s = static_cast<const char*>(value);
            break;
        case kReference: {
            if (valueType != kText && valueType != kReference) return -1;
            v.s = static_cast<const char*>(value);
            // A reference must name an existing object of the referred class. An empty text is
            // allowed and clears the reference.
            int rc = st.def.classIndexByName(it.p->refClass);
            if (!v.s.empty() && (rc < 0 || FindObject(rc, v.s) < 0)) return -1;
            break;
        }
    }
    // A rule default never replaces a value the user entered. (The
    // program's own stores of status 1 decide for themselves: some keep a
    // structure whole, such as a colour scheme's row count and rows.)
    const auto held = obj->values.find(ValueKey(it.p->number, it.element));
    // This test comes after the checks above, so an invalid value returns -1 even where a value of
    // the user is already in place.
    if (status == ORLIMO_STATUS_RULE_DEFAULT && held != obj->values.end() &&
        held->second.status == ORLIMO_STATUS_USER_DEFINED)
        return 1;
    obj->values[ValueKey(it.p->number, it.element)] = std::move(v);
    return 0;
}

// Type -1 empties each class in one go; no child is left whose parent link would need care. For a
// single class the objects go through ZIV_DeleteObject, so children in other classes lose their
// link. Returns the number of deleted objects.
int ZIV_DeleteAllObjects(int type, int) {
    State& st = S();
    if (!st.ready) return 0;
    int deleted = 0;
    if (type == -1) {
        for (ClassData& cd : st.store.classes) {
            deleted += static_cast<int>(cd.objects.size());
            cd.objects.clear();
            cd.current = -1;
        }
        return deleted;
    }
    const int c = ClassIndexOfType(type);
    if (c < 0) return 0;
    while (!st.store.classes[c].objects.empty() && ZIV_DeleteObject(type, 0)) ++deleted;
    return deleted;
}

void ZIV_ClearFileListDBIDEntries() { S().fileLists.clear(); }

int ZIV_ReInitOrlimo(const char* definitionFile, int, int, int) {
    // The new definition is read whole before anything of the old goes.
    orlimo::Definition def;
    if (!ReadDefinitionFile(definitionFile, def)) return 0;
    // Closing also empties simLibraries, which LoadDefinition by itself leaves alone.
    ZIV_CloseOrlimo();
    S().lastError.clear();
    return LoadDefinition(def);
}

// Reports the status of the value in effect, so an inherited default answers with its own default
// status.
int ZIV_GetBDDataStatus(long id, int element, int object) {
    Item it;
    if (!Decode(id + element, it) || !it.p) return 0;
    auto* obj = ObjectAt(it.cls, object);
    const Value* v = obj ? EffectiveValue(it, *obj) : nullptr;
    return v ? v->status : ORLIMO_STATUS_NONE;
}

// Removes the object's own value, after which the user default or the program default shows
// through. The status delivered is that of the value now in effect. It also succeeds when the
// object had no value of its own.
int ZIV_DefaultProperty(long id, int* status, int element, int object) {
    if (status) *status = ORLIMO_STATUS_NONE;
    Item it;
    if (!Decode(id + element, it) || !it.p) return -1;
    auto* obj = ObjectAt(it.cls, object);
    if (!obj) return -1;
    obj->values.erase(ValueKey(it.p->number, it.element));
    const Value* v = EffectiveValue(it, *obj);
    if (status) *status = v ? v->status : ORLIMO_STATUS_NONE;
    return 0;
}

// --- item facts -------------------------------------------------------------

int ZIV_GetBDDataType(long id) {
    Item it;
    if (!Decode(id, it)) return -1;
    // Of the pseudo ids, the object's own name counts as a text and the others as references to an
    // object.
    if (!it.p) return it.pseudo == ORLIMO_PSEUDO_NAME ? kText : kReference;
    return it.p->dataType;
}

int ZIV_GetCompDataType(long id) {
    // The kind of object the item lists: for a reference, the data type of
    // the referred class's name (text); else the item's own type.
    Item it;
    if (!Decode(id, it)) return -1;
    if (it.p && it.p->dataType == kReference) return kText;
    return ZIV_GetBDDataType(id);
}

int ZIV_GetCompIsEditable(long id) {
    Item it;
    if (!Decode(id, it)) return 0;
    // Matches what ZIV_SetBDData accepts: the codes up to the parent can be written, the choice
    // codes cannot.
    if (!it.p) return it.pseudo <= ORLIMO_PSEUDO_PARENT ? 1 : 0;
    return it.p->editable ? 1 : 0;
}

int ZIV_GetItemHelpID(long id) {
    Item it;
    return Decode(id, it) && it.p ? it.p->itemHelpId : 0;
}

int ZIV_GetTopicHelpID(long id) {
    Item it;
    return Decode(id, it) && it.p ? it.p->topicHelpId : 0;
}

int ZIV_GetNumElements(long id) {
    Item it;
    if (!Decode(id, it)) return 0;
    // A pseudo id behaves like a property with a single element.
    return it.p ? it.p->count : 1;
}

// The outputs are first set to "nothing": class 0, filter 0 and filter value -1. They keep these
// values for properties that are not references.
int ZIV_GetPropertyTypeFromDBID(long id, int* referredClass, long* filterId, int* filterValue) {
    if (referredClass) *referredClass = 0;
    if (filterId) *filterId = 0;
    if (filterValue) *filterValue = -1;
    Item it;
    if (!Decode(id, it)) return -1;
    if (!it.p) {
        if (referredClass) {
            // Just the first parent class can be reported here, although a class may have several.
            int parent = it.c->parents.empty() ? 0 : ZIV_GetDBComponentID(it.c->parents[0].c_str());
            *referredClass = it.pseudo == ORLIMO_PSEUDO_PARENT || it.pseudo == ORLIMO_PSEUDO_PARENT_CHOICE ? parent : it.c->id;
        }
        return ZIV_GetBDDataType(id);
    }
    if (it.p->dataType == kReference) {
        if (referredClass) *referredClass = ZIV_GetDBComponentID(it.p->refClass.c_str());
        if (filterId) *filterId = it.p->filterId;
        if (filterValue) *filterValue = it.p->filterValue;
    }
    return it.p->dataType;
}

// The public face of a symbol vector. ZIV_GetSymbolListPointer casts a vector's address to this
// type and ZIV_GetSymbolData casts it back, so the two casts and this single member have to change
// together.
struct OrlimoSymbolList {
    std::vector<orlimo::Symbol> symbols;
};

// A null result with count 0 means there is no list. A pointer with count 0 means a list in force
// that is empty. For a dependent list the answer follows the present values of the objects it
// depends on.
const OrlimoSymbolList* ZIV_GetSymbolListPointer(int* count, long id, int) {
    if (count) *count = 0;
    Item it;
    if (!Decode(id, it) || !it.p) return nullptr;
    const std::vector<orlimo::Symbol>* symbols = SymbolsOf(id - it.element, it);
    if (!symbols) return nullptr;
    if (count) *count = static_cast<int>(symbols->size());
    // The symbols live as long as the definition (or until the list is set
    // again); the list object is the symbol vector seen through the public
    // name.
    return reinterpret_cast<const OrlimoSymbolList*>(symbols);
}

int ZIV_SetSymbolList(long id, int count, const int* values, const char* const* texts) {
    Item it;
    if (!Decode(id, it) || !it.p || count < 0 || (count > 0 && (!values || !texts))) return 0;
    std::vector<orlimo::Symbol> list;
    for (int i = 0; i < count; ++i) list.push_back({values[i], texts[i] ? texts[i] : ""});
    // Stored for the property as a whole, whatever element the id names. SymbolsOf looks at
    // dependent lists first, so this one stays hidden while the property has an entry there.
    S().runtimeSymbols[id - it.element] = std::move(list);
    return 1;
}

const char* ZIV_GetSymbolData(int* value, const OrlimoSymbolList* list, int i) {
    if (!list) return nullptr;
    const auto& symbols = *reinterpret_cast<const std::vector<orlimo::Symbol>*>(list);
    if (i < 0 || i >= static_cast<int>(symbols.size())) return nullptr;
    if (value) *value = symbols[i].value;
    return symbols[i].text.c_str();
}

// --- checks -----------------------------------------------------------------

int ZIV_PerformRangeCheck(long id, double value, int, int, int, int showMessage, const char* label) {
    // Returns 1 when the value is out of range. 0 means in range, without limits, or an id that
    // names no property.
    Item it;
    if (!Decode(id, it) || !it.p) return 0;
    // Each limit counts just when the definition sets it, and the limit itself is still allowed:
    // with a minimum of 2, the value 2 passes.
    bool low = it.p->hasMin && value < it.p->minValue;
    bool high = it.p->hasMax && value > it.p->maxValue;
    if (!low && !high) return 0;
    if (showMessage) {
        char buf[256];
        std::string name = label && *label ? label : it.c->name + ":" + it.p->name;
        // The buffer limits the message to 255 characters; a long label cuts the end off.
        std::snprintf(buf, sizeof buf, "%s: %g is out of range (%s %g).", name.c_str(), value,
                      low ? "minimum" : "maximum", low ? it.p->minValue : it.p->maxValue);
        platform::MessageBox(buf, "Orlimo", platform::MB_OK | platform::MB_ICONWARNING);
    }
    return 1;
}

// Counts the stored integers and reals outside their limits. Inherited defaults are not looked at,
// nor are symbols and texts.
int ZIV_PerformErrorCheck(int) {
    State& st = S();
    int errors = 0;
    for (size_t c = 0; c < st.store.classes.size(); ++c) {
        const ClassDef& cdef = st.def.classes()[c];
        for (const auto& o : st.store.classes[c].objects)
            for (const auto& [key, v] : o.values) {
                int p = st.def.propertyIndexByNumber(static_cast<int>(c), key / 1000);
                if (p < 0 || (v.type != kInteger && v.type != kReal)) continue;
                double d = v.type == kReal ? v.f : v.i;
                const PropertyDef& pd = cdef.properties[p];
                if ((pd.hasMin && d < pd.minValue) || (pd.hasMax && d > pd.maxValue)) ++errors;
            }
    }
    return errors;
}

// Requires an existing parent object, a child class that lists the parent's class among its
// parents, and room for one more object of kind 0. A negative parentIndex means the current
// object.
int ZIV_CanCreateAnotherChildObject(int parentType, int parentIndex, int childType) {
    int pc = ClassIndexOfType(parentType);
    int cc = ClassIndexOfType(childType);
    if (pc < 0 || cc < 0 || !ObjectAt(pc, parentIndex)) return 0;
    const ClassDef& child = S().def.classes()[cc];
    bool isParent = std::any_of(child.parents.begin(), child.parents.end(),
                                [&](const std::string& p) { return LowerAscii(p) == LowerAscii(S().def.classes()[pc].name); });
    return isParent && ZIV_CanCreateAnotherUserObject(childType) ? 1 : 0;
}

// Asks, without storing anything, whether a reference may take this name. The rule is the one
// ZIV_SetBDData applies: an existing object of the referred class, or an empty name to clear it.
int ZIV_CanAssignObject(long id, const char* objectName, int) {
    Item it;
    if (!Decode(id, it) || !it.p || it.p->dataType != kReference || !objectName) return 0;
    int rc = S().def.classIndexByName(it.p->refClass);
    return rc >= 0 && (!*objectName || FindObject(rc, objectName) >= 0) ? 1 : 0;
}

int ZIV_CanCreateAnotherUserObject(int type) {
    int c = ClassIndexOfType(type);
    if (c < 0) return 0;
    int max = S().def.classes()[c].maxUserObjects;
    // A limit of 0 means there is none. With a limit of 3 and three objects of kind 0, the answer
    // is 0.
    return max == 0 || ZIV_GetNumObjects(type, 0) < max ? 1 : 0;
}

// The first holder of a name keeps it and later ones get a counter: "A", "A", "A" becomes "A", "A
// (2)", "A (3)". Parent links and references hold names, so those with the shared name go on to
// the first object. Returns how many were renamed.
int ZIV_CheckAndFixUserSymbolsWithDuplicateStrings() {
    State& st = S();
    int fixed = 0;
    for (size_t c = 0; c < st.store.classes.size(); ++c) {
        auto& objs = st.store.classes[c].objects;
        for (size_t i = 1; i < objs.size(); ++i) {
            bool dup = false;
            for (size_t j = 0; j < i && !dup; ++j) dup = objs[j].name == objs[i].name;
            if (!dup) continue;
            std::string base = objs[i].name;
            objs[i].name.clear();
            objs[i].name = UniqueName(static_cast<int>(c), base);
            ++fixed;
        }
    }
    return fixed;
}

// Just the owner is checked here. A list id that does not decode is skipped when
// ZIV_ReadProjectFile looks for missing files. Loading a definition empties these entries, so they
// are added after it.
int ZIV_AddFileListDBIDEntry(long ownerId, int ownerElement, long listId, int listElement, const char* folder,
                             const char* pattern, const char* prompt) {
    Item it;
    if (!Decode(ownerId + ownerElement, it) || !it.p) return 0;
    S().fileLists.push_back({ownerId, ownerElement, listId, listElement, folder ? folder : "", pattern ? pattern : "",
                             prompt ? prompt : ""});
    return 1;
}

// Writes one line per property name used more than once, such as "Height: Wall, Window". Returns
// the number of lines. With nothing to report it returns 0 and leaves the file untouched; -1 is a
// failure.
int ZIV_WriteDuplicatePropertyNamesToFile(const char* file) {
    State& st = S();
    if (!st.ready || !file) return -1;
    std::map<std::string, std::vector<std::string>> uses;
    std::map<std::string, std::string> spelled;
    for (const ClassDef& c : st.def.classes())
        for (const PropertyDef& p : c.properties) {
            // Grouped by lower-case name, so "Height" and "HEIGHT" count as one.
            uses[LowerAscii(p.name)].push_back(c.name);
            // emplace keeps the first spelling met, which is the one written to the file.
            spelled.emplace(LowerAscii(p.name), p.name);
        }
    std::string out;
    int lines = 0;
    for (const auto& [key, classes] : uses) {
        if (classes.size() < 2) continue;
        out += spelled[key] + ":";
        for (size_t i = 0; i < classes.size(); ++i) out += (i ? ", " : " ") + classes[i];
        out += "\r\n";
        ++lines;
    }
    if (lines == 0) return 0;
    std::FILE* f = std::fopen(file, "wb");
    if (!f) return -1;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? lines : -1;
}

// Makes the destination a copy of the source's values; its name and its own parent stay. The
// source's direct children are duplicated under it, while children of those children are not. Both
// indexes refer to the same class.
int ZIV_CopyComponent(int type, int destination, int source) {
    const int c = ClassIndexOfType(type);
    if (c < 0 || destination == source) return 0;
    auto* from = ObjectAt(c, source);
    auto* to = ObjectAt(c, destination);
    // ObjectAt takes a negative index as the current object, so negative ones are turned away
    // explicitly.
    if (!from || !to || source < 0 || destination < 0) return 0;
    to->values = from->values;
    // Both names are copied because adding children can move the objects when a class is its own
    // parent, and from and to would then be stale.
    const std::string fromName = from->name, toName = to->name;
    // The children: copies of every object whose parent is the source.
    State& st = S();
    for (std::size_t cc = 0; cc < st.store.classes.size(); ++cc) {
        auto& objects = st.store.classes[cc].objects;
        // The count is taken before copies are added, so the loop does not meet its own copies.
        const std::size_t n = objects.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (objects[i].parentClass != type || objects[i].parentName != fromName) continue;
            orlimo::detail::Object copy = objects[i];
            // The original child keeps its name, so the copy needs another: "Door" becomes "Door
            // (2)" if that is free.
            copy.name = UniqueName(static_cast<int>(cc), objects[i].name);
            copy.parentName = toName;
            objects.push_back(std::move(copy));
        }
    }
    return 1;
}

std::string ZIV_GetDefaultComponentName(int type, const char* wanted) {
    const int c = ClassIndexOfType(type);
    if (c < 0 || wanted == nullptr) return std::string();
    return UniqueName(c, wanted);
}

// Copies one element between two objects of the same class, status included.
int ZIV_CopyProperty(long id, int from, int to) {
    Item it;
    if (!Decode(id, it) || !it.p || from < 0 || to < 0) return 0;
    auto* a = ObjectAt(it.cls, from);
    auto* b = ObjectAt(it.cls, to);
    if (!a || !b) return 0;
    const int key = ValueKey(it.p->number, it.element);
    const auto v = a->values.find(key);
    // A source without its own value removes the destination's, so both fall back to the same
    // default.
    if (v == a->values.end()) b->values.erase(key);
    else b->values[key] = v->second;
    return 1;
}

// --- wizard driving -----------------------------------------------------------

int ZIV_ArchiveComponents(const int* excludedTypes, int restore, int) {
    State& st = S();
    if (!st.ready) return -1;
    std::vector<bool> excluded(st.def.classes().size(), false);
    // The list ends with a 0. A null list excludes nothing. An unknown type fails before anything
    // is saved or restored.
    for (int i = 0; excludedTypes && excludedTypes[i] != 0; ++i) {
        if (i > 32767) return -1;  // a list without its ending 0
        const int c = ClassIndexOfType(excludedTypes[i]);
        if (c < 0) return -1;
        excluded[static_cast<size_t>(c)] = true;
    }
    // 0 saves the classes and 1 brings them back. Saving replaces the archive made before.
    if (restore == 0) {
        st.archive = Store();
        st.archive.classes.resize(st.store.classes.size());
        // Remembers which classes were really saved. Without it, restoring would overwrite a class
        // excluded at saving with an empty one.
        st.archivedClass.assign(st.store.classes.size(), false);
        for (size_t c = 0; c < st.store.classes.size(); ++c) {
            if (excluded[c]) continue;
            st.archive.classes[c] = st.store.classes[c];
            st.archivedClass[c] = true;
        }
        st.archived = true;
        return 0;
    }
    if (restore != 1 || !st.archived || st.archive.classes.size() != st.store.classes.size()) return -1;
    // The archive is copied and not moved, so the same state can be restored again later.
    for (size_t c = 0; c < st.store.classes.size(); ++c)
        if (st.archivedClass[c] && !excluded[c]) st.store.classes[c] = st.archive.classes[c];
    return 0;
}

int ZIV_SetBDDataStatus(long id, int status, int element, int object) {
    Item it;
    if (status < ORLIMO_STATUS_NONE || status > ORLIMO_STATUS_SIM_RESULT) return -1;
    if (!Decode(id + element, it) || !it.p) return -1;
    auto* obj = ObjectAt(it.cls, object);
    if (!obj) return -1;
    const int key = ValueKey(it.p->number, it.element);
    auto v = obj->values.find(key);
    // A default is shared by the objects that inherit it and cannot carry a status for one of
    // them. It is copied into the object first, and from then on the object has its own value.
    if (v == obj->values.end()) {
        const Value* seen = EffectiveValue(it, *obj);
        if (!seen) return -1;
        v = obj->values.emplace(key, *seen).first;
    }
    v->second.status = status;
    return 0;
}

int ZIV_GetNumPropertyTypes(int type) {
    const int c = ClassIndexOfType(type);
    return c < 0 ? -1 : static_cast<int>(S().def.classes()[static_cast<size_t>(c)].properties.size());
}

// position is the place in the class's list of properties, from 0, and not the property number
// used in ids. The pointer belongs to the loaded definition.
const orlimo::PropertyDef* ZIV_GetPropertyType(int type, int position) {
    const int c = ClassIndexOfType(type);
    if (c < 0 || position < 0) return nullptr;
    const auto& props = S().def.classes()[static_cast<size_t>(c)].properties;
    return position < static_cast<int>(props.size()) ? &props[static_cast<size_t>(position)] : nullptr;
}

int ZIV_GetNumPropertyTypeElements(int type, int position) {
    const orlimo::PropertyDef* p = ZIV_GetPropertyType(type, position);
    return p ? p->count : 0;
}

// Stores the three numbers and checks nothing. Each later call tests Exists anew, so the same
// CBDProperty can be valid at one time and not at another.
CBDProperty::CBDProperty(int type, int object, int position) : m_type(type), m_object(object), m_position(position) {}

bool CBDProperty::Exists() const {
    const int c = ClassIndexOfType(m_type);
    // A negative object number does not mean the current object here, although ObjectAt would take
    // it so.
    return c >= 0 && m_object >= 0 && ZIV_GetPropertyType(m_type, m_position) != nullptr && ObjectAt(c, m_object);
}

int CBDProperty::DataType() const { return Exists() ? ZIV_GetPropertyType(m_type, m_position)->dataType : -1; }
int CBDProperty::NumElements() const { return Exists() ? ZIV_GetPropertyType(m_type, m_position)->count : 0; }
// Gives the id of element 0; Identical adds the element number to it. The position is turned into
// the property number on the way.
long CBDProperty::Id() const {
    return Exists() ? m_type * kClassFactor + ZIV_GetPropertyType(m_type, m_position)->number * kPropertyFactor : 0;
}

bool CBDProperty::CopyProperty(const CBDProperty& source) {
    if (!Exists() || !source.Exists() || DataType() != source.DataType()) return false;
    // The smaller count decides: from five elements to three, elements 0 to 2 are copied. Further
    // elements of a longer destination stay as they are.
    const int n = std::min(NumElements(), source.NumElements());
    auto* from = ObjectAt(ClassIndexOfType(source.m_type), source.m_object);
    auto* to = ObjectAt(ClassIndexOfType(m_type), m_object);
    if (from == to) return true;
    const int fromNumber = ZIV_GetPropertyType(source.m_type, source.m_position)->number;
    const int toNumber = ZIV_GetPropertyType(m_type, m_position)->number;
    for (int e = 0; e < n; ++e) {
        const auto v = from->values.find(ValueKey(fromNumber, e));
        // An element the source merely inherits is erased in the destination, which then shows its
        // own property's default.
        if (v == from->values.end()) to->values.erase(ValueKey(toNumber, e));
        else to->values[ValueKey(toNumber, e)] = v->second;
    }
    return true;
}

// Compares the values in effect, defaults included, so a stored 5 equals an inherited 5. The
// status is compared just for being there or not.
bool CBDProperty::Identical(const CBDProperty& other) const {
    if (!Exists() || !other.Exists() || DataType() != other.DataType() || NumElements() != other.NumElements())
        return false;
    const int type = DataType();
    for (int e = 0; e < NumElements(); ++e) {
        std::string a, b;
        int sa = 0, sb = 0;
        ZIV_SetDataStringAndStatus(Id() + e, a, &sa, 0, 0, nullptr, m_object);
        ZIV_SetDataStringAndStatus(other.Id() + e, b, &sb, 0, 0, nullptr, other.m_object);
        if ((sa == 0) != (sb == 0)) return false;
        // Numbers are compared as numbers. Other types go by their text, so two symbols are equal
        // when their names are, whatever their values.
        if (type == orlimo::kInteger || type == orlimo::kReal) {
            float x = 0, y = 0;
            ZIV_SetDataFloat(Id() + e, &x, 0, 0, m_object);
            ZIV_SetDataFloat(other.Id() + e, &y, 0, 0, other.m_object);
            if (x != y) return false;
        } else if (a != b) {
            return false;
        }
    }
    return true;
}

int ZIV_OverwriteSymbolList(long id, int flag) {
    Item it;
    if (flag != 1 || !Decode(id, it) || !it.p) return 0;
    const long base = id - it.element;
    S().runtimeSymbols.erase(base);
    // Indexing creates the entry if it is not there yet. An empty entry makes SymbolsOf answer
    // with an empty list, which is what hides the definition's symbols until new ones are added.
    S().dependentSymbols[base].clear();
    return 1;
}

// Opens a new list that applies while the dependency lies between low and high. ZIV_AddSymbol adds
// to the list opened last, so its symbols must follow before the next list is opened.
int ZIV_AddSymbolDepList(long id, long dependencyId, double low, double high) {
    Item it;
    if (!Decode(id, it) || !it.p) return 0;
    State::DepList list;
    list.dependencyId = dependencyId;
    list.low = low;
    list.high = high;
    S().dependentSymbols[id - it.element].push_back(std::move(list));
    return 1;
}

int ZIV_AddSymbol(long id, int value, const char* text) {
    Item it;
    if (!text || !Decode(id, it) || !it.p) return 0;
    auto& lists = S().dependentSymbols[id - it.element];
    // Without a list opened beforehand, the symbol goes into one with the default settings of
    // DepList.
    if (lists.empty()) lists.emplace_back();
    auto& symbols = lists.back().symbols;
    // A value may occur once per list; a second symbol with the same value is refused and the
    // first text stays.
    for (const auto& sym : symbols)
        if (sym.value == value) return 0;
    symbols.push_back({value, text});
    // A name kept as text may have been waiting for this entry, so the stored values are tried
    // again after each addition.
    if (!it.p->listSource.empty()) ResolveKeptTextsOf(it.cls, *it.p);
    return 1;
}

// The names of the folder's files matching pattern ('*' and '?', without
// regard to case), in name order; false when the folder cannot be read.
static bool FolderFilesMatching(const char* folder, const char* pattern, std::vector<std::string>* names) {
    const std::string dirPath = platform::ResolvePathNoCase(platform::ToInternalPath(folder));
    DIR* d = ::opendir(dirPath.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
        // FNM_PERIOD demands that a leading dot is matched by a dot in the pattern, so "*" skips
        // ".", ".." and hidden files.
        if (::fnmatch(pattern, e->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
        struct stat info;
        const std::string full = dirPath + "/" + e->d_name;
        // stat follows links, so a link to a regular file is taken and folders are left out.
        if (::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names->push_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names->begin(), names->end());  // a fixed order whatever the file system returns
    return true;
}

int ZIV_AddFilesToSymbolList(long id, const char* folder, const char* pattern, int firstValue) {
    Item it;
    if (!folder || !pattern || !Decode(id, it) || !it.p) return -1;
    std::vector<std::string> names;
    if (!FolderFilesMatching(folder, pattern, &names)) return -1;
    int added = 0;
    // The value moves on just after a successful addition, so the numbers have no gaps: three
    // files from 10 get 10, 11 and 12.
    for (const std::string& name : names)
        if (ZIV_AddSymbol(id, firstValue + added, name.c_str())) ++added;
    return added;
}

// The base ids (element 0) of every property whose symbols come from source.
static std::vector<long> PropertiesOfSource(const char* source) {
    std::vector<long> ids;
    // An empty source name matches nothing; it must not collect the properties that have no
    // source.
    if (!source || !*source || !S().ready) return ids;
    const std::string wanted = LowerAscii(source);
    for (const orlimo::ClassDef& c : S().def.classes())
        for (const orlimo::PropertyDef& p : c.properties)
            if (!p.listSource.empty() && LowerAscii(p.listSource) == wanted)
                ids.push_back(static_cast<long>(c.id) * kClassFactor + static_cast<long>(p.number) * kPropertyFactor);
    return ids;
}

int ZIV_FillSymbolSource(const char* source, int count, const int* values, const char* const* texts) {
    if (count < 0 || (count > 0 && (!values || !texts))) return -1;
    const std::vector<long> ids = PropertiesOfSource(source);
    for (long id : ids) {
        // The old list is cleared first, so a count of 0 leaves the properties with an empty list.
        ZIV_OverwriteSymbolList(id, 1);
        for (int i = 0; i < count; ++i) ZIV_AddSymbol(id, values[i], texts[i] ? texts[i] : "");
    }
    // The number returned is that of the properties filled, not of the symbols; 0 means no
    // property uses this source.
    return static_cast<int>(ids.size());
}

int ZIV_FillSymbolSourceFromFiles(const char* source, const char* folder, const char* pattern, int firstValue) {
    std::vector<std::string> names;
    if (!folder || !pattern || !FolderFilesMatching(folder, pattern, &names)) return -1;
    std::vector<int> values;
    std::vector<const char*> texts;
    for (std::string& name : names) {
        const size_t dot = name.rfind('.');
        // Just the last extension goes: "roof.v2.dat" becomes "roof.v2". A name whose single dot
        // comes first is kept whole.
        if (dot != std::string::npos && dot > 0) name.resize(dot);  // the base name
        // Values follow the sorted file names from firstValue on, so adding a file to the folder
        // can shift the values of those sorted after it.
        values.push_back(firstValue + static_cast<int>(values.size()));
    }
    // These pointers aim into names, which therefore has to stay unchanged until the call below
    // has returned.
    for (const std::string& name : names) texts.push_back(name.c_str());
    return ZIV_FillSymbolSource(source, static_cast<int>(names.size()), values.data(), texts.data());
}

const char* ZIV_GetSymbolSource(long id) {
    Item it;
    if (!Decode(id, it) || !it.p || it.p->listSource.empty()) return nullptr;
    return it.p->listSource.c_str();
}
