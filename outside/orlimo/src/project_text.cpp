// The readable text form of a project (.zqt): the objects of the store with
// their parents and values, one block per object.
//
//   # comment
//   object ShellWiz "Shell 1" parent MainWiz "Wizard"
//      FlrToFlr[0] = 13
//      Name[0] = "Shell ""A"""
//      GlassTypeCode[1] = 2 status 1
//   end
//
// Numbers are written in the C locale, texts and object names in double
// quotes with a quote inside doubled, symbols by their value; the status is
// 7 unless the line names another. A read builds a new store and puts it in
// place only when the whole text is sound.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "orlimo/dates.h"
#include "state.h"

using namespace orlimo;
using namespace orlimo::detail;

namespace {

// One line cut into words: bare words, quoted texts (quotes removed, doubled
// quotes made one), "=" and "[n]" pieces stay in the bare words.
struct Word {
    // An empty quoted text still makes a Word, so quoted is what tells "" from a keyword; a bare
    // word holds at least one character.
    std::string text;
    bool quoted = false;
};

// Walks the line once from left to right and returns false just for a quoted text that does not
// end on its line, with error set and words perhaps partly filled. A bare word stops at a blank, a
// quote or '=', so Name[0]="A" without blanks gives the same three words as Name[0] = "A".
bool SplitLine(const std::string& line, std::vector<Word>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        // The carriage return counts as a blank because the files are opened in binary mode and
        // std::getline cuts at the line feed alone; a text with CRLF line ends would otherwise
        // carry it into the last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            Word w;
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    // Two quotes in a row are one quote of the text, a single one ends it. In
                    // "Shell ""A""" the last three quotes are read as a pair, which adds a quote,
                    // and then the closing one, giving Shell "A".
                    if (i + 1 < n && line[i + 1] == '"') {
                        w.text += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                w.text += line[i++];
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
            words.push_back(std::move(w));
            continue;
        }
        // The equals sign is a word of its own even when it touches its neighbours, so ReadText
        // can count on finding it as the second word of a value line.
        if (c == '=') {
            words.push_back({"=", false});
            ++i;
            continue;
        }
        Word w;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' && line[i] != '=')
            w.text += line[i++];
        words.push_back(std::move(w));
    }
    return true;
}

// The inverse of the quoted branch of SplitLine: each quote is followed by a second one, so Shell
// "A" is written as "Shell ""A""".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Succeeds only when the number takes up the whole text, so 12a, a leading plus sign, a leading
// blank and a number outside the range of int are refused. For 12a out has already become 12, so
// callers must test the result before they use out.
bool WholeInt(const std::string& text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The text is read as a double and then narrowed. The first isfinite refuses inf and nan, which
// std::from_chars accepts as words; the second refuses numbers such as 1e39 that fit a double but
// not a float.
bool WholeReal(const std::string& text, float& out) {
    double d = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return std::isfinite(out);
}

// YYYY-MM-DD of a real day as the time value of 12:00 UTC on it.
bool DateText(const std::string& text, float& out) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The final %c catches anything left after the day: 2024-01-1x has the right length and
    // dashes, but sscanf then fills four fields instead of three and the text is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
        return false;
    int y = 0, m = 0, d = 0;
    const double value = DateTimeValue(year, month, day);
    // The value is turned back into a date and must give the same three numbers, which is how a
    // day like 2023-02-30 is refused.
    if (!DateOfTimeValue(value, &y, &m, &d) || y != year || m != month || d != day) return false;
    out = static_cast<float>(value);
    return true;
}

// Completes the message "'...' is not ..." of ReadText; the default covers references, the one
// data type without a case here.
const char* TypeWord(int type) {
    switch (type) {
        case kInteger: return "an integer";
        case kReal: return "a real";
        case kSymbol: return "a symbol value";
        case kText: return "a quoted text";
        default: return "a quoted object name";
    }
}

// Integers and symbols as the store writes them, reals in the fewest digits
// that read back to the same value (0.05, not 0.0500000007), texts quoted.
// Reals of a date property as YYYY-MM-DD (the UTC day of the time value).
std::string FormatValue(const Value& v, bool isDate) {
    if (v.type == kText || v.type == kReference) return Quoted(v.s);
    if (v.type != kReal) return ValueToText(v);
    char buf[64];
    int year = 0, month = 0, day = 0;
    // Zero, negative values and years that do not fit four digits fall through to the plain number
    // form. ReadText takes a plain number for a date property too, so these values can still be
    // read.
    if (isDate && v.f > 0 && DateOfTimeValue(v.f, &year, &month, &day) && year >= 1 && year <= 9999) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
        return buf;
    }
    // Nine significant digits are enough to tell any two floats apart, so the last round is the
    // fallback. 0.05 already matches at six digits; 16777216 gives 1.67772e+07 at six and
    // 1.677722e+07 at seven, both other floats, and matches at eight.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v.f));
        float back = 0;
        if (WholeReal(buf, back) && back == v.f) break;
    }
    return buf;
}

// An object's value lines (references left out when asked).
void AppendValues(std::string& out, const ClassDef& cdef, const detail::Object& o, bool skipReferences) {
    // The lines follow the order of the properties in the class definition, not the order of the
    // keys in the map.
    for (const PropertyDef& p : cdef.properties) {
        if (skipReferences && p.dataType == kReference) continue;
        // A key holds the property number in thousands and the element below that, so the elements
        // of property 12 lie from 12000 up to, but not including, 13000. lower_bound jumps to the
        // first one present, and elements without an entry write no line.
        for (auto it = o.values.lower_bound(ValueKey(p.number, 0));
             it != o.values.end() && it->first < ValueKey(p.number + 1, 0); ++it) {
            const Value& v = it->second;
            // An entry with a negative type holds no value to write, so after a read it is simply
            // absent.
            if (v.type < 0) continue;
            out += "   " + p.name + "[" + std::to_string(it->first % 1000) + "] = " + FormatValue(v, p.isDate);
            // ReadText gives a value this same status when the line names none, so leaving it out
            // loses nothing.
            if (v.status != ORLIMO_STATUS_USER_DEFINED) out += " status " + std::to_string(v.status);
            out += "\n";
        }
    }
}

// Writes text to path through a temporary file renamed over it; what names
// the file in the message of a failure.
int WriteAtomically(const char* path, const std::string& text, const char* what) {
    // The temporary file lies beside the target, which keeps the rename within one directory.
    // Until that rename the file at path is untouched, so a failed write leaves the former content
    // in place.
    const std::string temp = std::string(path) + ".tmp";
    {
        // Binary mode keeps the line ends as single line feeds on each platform. The stream lives
        // in its own block so that it is closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Without the flush a full disk might show up only when the destructor closes the file,
        // where nobody looks at the result. The test after it also covers a file that could not be
        // opened.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            Fail(std::string("Unable to write the ") + what + ":\n   " + path);
            return 0;
        }
    }
    if (std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        Fail(std::string("Unable to write the ") + what + ":\n   " + path);
        return 0;
    }
    return 1;
}

// A parent clause waiting to be checked, since the parent may stand further down in the text. The
// object is held by class and index because the vector of objects moves its elements as it grows.
struct PendingParent {
    int cls, index, line;
    std::string parentClass, parentName;
};

// Fills out, which must be a fresh store, in passes: the lines become objects with values, then
// the parents and the references are looked up, then each class gets its current object. The first
// error ends the read with a message of the form name(line): reason; out is then half filled and
// must be dropped. The live store is not touched, only the definition is read from the state.
bool ReadText(const std::string& name, const std::string& text, Store& out, std::string& error) {
    State& st = S();
    const Definition& def = st.def;
    // One entry per class of the definition, in the same order, so a class index serves for both
    // vectors.
    out.classes.assign(def.classes().size(), {});
    std::vector<PendingParent> parents;
    // A reference waiting for the same reason as a parent; key finds the value again inside the
    // object.
    struct PendingRef {
        int cls, index, key, line;
    };
    std::vector<PendingRef> references;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Both are -1 between blocks; cls >= 0 means that an object is open and index is its place in
    // the class.
    int cls = -1, index = -1;
    int blockLine = 0;
    // Returns false so that a caller can write return fail(...). It reads lineNo at the time of
    // the call, and the later passes set lineNo back to the line of the entry they check.
    auto fail = [&](const std::string& reason) {
        error = name + "(" + std::to_string(lineNo) + "): " + reason;
        return false;
    };
    std::vector<Word> w;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string reason;
        if (!SplitLine(line, w, reason)) return fail(reason);
        // A '#' opens a comment only as the start of the first word. After a value it is an
        // unexpected word and the line is refused.
        if (w.empty() || (!w[0].quoted && !w[0].text.empty() && w[0].text[0] == '#')) continue;
        if (!w[0].quoted && w[0].text == "object") {
            if (cls >= 0) return fail("the object of line " + std::to_string(blockLine) + " has no 'end'");
            if (w.size() < 3 || w[1].quoted || !w[2].quoted) return fail("expected: object <class> \"<name>\"");
            cls = def.classIndexByName(w[1].text);
            if (cls < 0) return fail("unknown class '" + w[1].text + "'");
            ClassData& cd = out.classes[static_cast<size_t>(cls)];
            // Names must be unique within a class, with case counting, because parents and
            // references find their object by class and name. Objects of different classes may
            // share a name.
            for (const auto& o : cd.objects)
                if (o.name == w[2].text) return fail(w[1].text + " \"" + w[2].text + "\" is given twice");
            if (w[2].text.empty()) return fail("an object needs a name");
            detail::Object obj;
            obj.name = w[2].text;
            // This flag comes from the class definition and not from the text.
            obj.listed = def.classes()[static_cast<size_t>(cls)].listed;
            size_t k = 3;
            // The options may come in any order; each branch checks its own words and moves k past
            // them. A malformed option fails its branch and ends in the last one, so kind 3 is
            // reported as an unexpected 'kind'.
            while (k < w.size()) {
                if (!w[k].quoted && w[k].text == "parent" && k + 2 < w.size() && !w[k + 1].quoted && w[k + 2].quoted) {
                    // The object is not in the vector yet, so the present size is the index it is
                    // about to get. The current branch below relies on the same thing.
                    parents.push_back({cls, static_cast<int>(cd.objects.size()), lineNo, w[k + 1].text, w[k + 2].text});
                    k += 3;
                } else if (!w[k].quoted && w[k].text == "kind" && k + 1 < w.size() && WholeInt(w[k + 1].text, obj.kind) &&
                           obj.kind >= 0 && obj.kind <= 2) {
                    k += 2;
                } else if (!w[k].quoted && w[k].text == "current" ) {
                    cd.current = static_cast<int>(cd.objects.size());
                    k += 1;
                } else {
                    return fail("unexpected '" + w[k].text + "' after the object's name");
                }
            }
            cd.objects.push_back(std::move(obj));
            index = static_cast<int>(cd.objects.size()) - 1;
            blockLine = lineNo;
            continue;
        }
        if (!w[0].quoted && w[0].text == "end") {
            if (cls < 0) return fail("'end' without an object");
            if (w.size() != 1) return fail("unexpected text after 'end'");
            cls = index = -1;
            continue;
        }
        // Property[n] = value [status s]
        if (cls < 0) return fail("a value outside an object");
        if (w[0].quoted || w.size() < 3 || w[1].quoted || w[1].text != "=")
            return fail("expected: <property>[<element>] = <value>");
        std::string prop = w[0].text;
        // A property without brackets means element 0, so Name = "x" and Name[0] = "x" are the
        // same value.
        int element = 0;
        const size_t open = prop.find('[');
        if (open != std::string::npos) {
            // For FlrToFlr[0] open is 8 and the size 11, so one character from position 9 is read,
            // the 0. The test for the closing bracket comes first: it makes sure that the size is
            // at least open + 2 and the length cannot wrap below zero. Empty brackets fail in
            // WholeInt.
            if (prop.back() != ']' || !WholeInt(prop.substr(open + 1, prop.size() - open - 2), element) || element < 0)
                return fail("'" + prop + "' has no element number in brackets");
            prop.resize(open);
        }
        const ClassDef& cdef = def.classes()[static_cast<size_t>(cls)];
        const int pi = def.propertyIndexByName(cls, prop);
        if (pi < 0) return fail("unknown property '" + prop + "' of class " + cdef.name);
        const PropertyDef& p = cdef.properties[static_cast<size_t>(pi)];
        // Elements count from 0, so a property with a count of 3 takes 0, 1 and 2.
        if (element >= p.count)
            return fail(prop + "[" + std::to_string(element) + "] is past its " + std::to_string(p.count) +
                        " element" + (p.count == 1 ? "" : "s"));
        Value v;
        v.type = p.dataType;
        v.status = ORLIMO_STATUS_USER_DEFINED;
        const Word& value = w[2];
        bool ok = false;
        switch (p.dataType) {
            case kInteger:
                ok = !value.quoted && WholeInt(value.text, v.i);
                break;
            case kSymbol:
                if (value.quoted && !p.listSource.empty()) {
                    // A text saved for a list filled at run time: a number
                    // is the symbol's value, a definition symbol's text its
                    // value, anything else is kept as the text.
                    ok = true;
                    // The number is tried first, so a quoted "12" is the value 12 even if a symbol
                    // has that text. Otherwise the first symbol with the same text, case ignored,
                    // gives its value.
                    if (!WholeInt(value.text, v.i)) {
                        bool named = false;
                        for (const Symbol& s : p.symbols)
                            if (!named && LowerAscii(s.text) == LowerAscii(value.text)) {
                                v.i = s.value;
                                named = true;
                            }
                        if (!named) {
                            // The value changes its type to text here. FormatValue writes such a
                            // value in quotes, so a later read comes back to this branch.
                            v.type = kText;
                            v.s = value.text;
                        }
                    }
                    break;
                }
                ok = !value.quoted && WholeInt(value.text, v.i);
                if (ok && p.listSource.empty()) {  // a list filled at run time keeps any value
                    ok = false;
                    // With a fixed list the number must be the value of one of its symbols; an
                    // empty list therefore accepts no number.
                    for (const Symbol& s : p.symbols) ok = ok || s.value == v.i;
                }
                break;
            case kReal:
                // The date form is tried first, then a plain number. A date that DateText refuses
                // cannot pass as a number either, because WholeReal stops at the first dash inside
                // it.
                ok = !value.quoted && ((p.isDate && DateText(value.text, v.f)) || WholeReal(value.text, v.f));
                break;
            default:
                // Texts and references share this branch. An empty reference is allowed and means
                // no target.
                ok = value.quoted;
                v.s = value.text;
                break;
        }
        if (!ok) return fail("'" + value.text + "' is not " + TypeWord(p.dataType) + " (" + prop + ")");
        size_t k = 3;
        // The line GlassTypeCode[1] = 2 status 1 has five words: k starts at 3, finds status with
        // a number after it and ends at 5, the word count. A status without a number leaves k at 3
        // and is refused as unexpected.
        if (k + 1 < w.size() && !w[k].quoted && w[k].text == "status") {
            if (!WholeInt(w[k + 1].text, v.status) || v.status < 1 || v.status > 8)
                return fail("the status '" + w[k + 1].text + "' is not 1 to 8");
            k += 2;
        }
        if (k != w.size()) return fail("unexpected '" + w[k].text + "' after the value");
        const int key = ValueKey(p.number, element);
        detail::Object& obj = out.classes[static_cast<size_t>(cls)].objects[static_cast<size_t>(index)];
        // The test is on the key, so Name and Name[0] in one object count as the same element
        // given twice.
        if (obj.values.count(key)) return fail(prop + "[" + std::to_string(element) + "] is given twice");
        // This must stand before the next statement, which moves the text out of v. Empty
        // references are not queued, as there is nothing to look up.
        if (p.dataType == kReference && !v.s.empty()) references.push_back({cls, index, key, lineNo});
        obj.values[key] = std::move(v);
    }
    if (cls >= 0) {
        // The text has ended, so the message points to the line where the open object began rather
        // than to the last line.
        lineNo = blockLine;
        return fail("the object has no 'end'");
    }
    // All objects are known by now, so a parent may stand before or after its children in the
    // text.
    for (const PendingParent& pp : parents) {
        lineNo = pp.line;
        const int pc = def.classIndexByName(pp.parentClass);
        if (pc < 0) return fail("unknown parent class '" + pp.parentClass + "'");
        bool found = false;
        for (const auto& o : out.classes[static_cast<size_t>(pc)].objects) found = found || o.name == pp.parentName;
        if (!found) return fail("the parent " + pp.parentClass + " \"" + pp.parentName + "\" does not exist");
        detail::Object& obj = out.classes[static_cast<size_t>(pp.cls)].objects[static_cast<size_t>(pp.index)];
        // The object keeps the class id, not the class index; ProjectText turns it back with
        // classIndexById.
        obj.parentClass = def.classes()[static_cast<size_t>(pc)].id;
        obj.parentName = pp.parentName;
    }
    for (const PendingRef& r : references) {
        lineNo = r.line;
        // Dividing the key by 1000 gives back the property number, and the definition then tells
        // which class the reference must point into.
        const PropertyDef& p =
            def.classes()[static_cast<size_t>(r.cls)]
                .properties[static_cast<size_t>(def.propertyIndexByNumber(r.cls, r.key / 1000))];
        const std::string& target = out.classes[static_cast<size_t>(r.cls)].objects[static_cast<size_t>(r.index)]
                                        .values[r.key].s;
        // A referenced class that the definition does not know gives -1; found then stays false
        // and the line is refused.
        const int rc = def.classIndexByName(p.refClass);
        bool found = false;
        if (rc >= 0)
            for (const auto& o : out.classes[static_cast<size_t>(rc)].objects) found = found || o.name == target;
        if (!found) return fail("\"" + target + "\" names no " + p.refClass + " (" + p.name + ")");
    }
    // A class with objects but no current mark takes its first object. ProjectText relies on this
    // when it writes no mark for index 0.
    for (ClassData& cd : out.classes)
        if (cd.current < 0 && !cd.objects.empty()) cd.current = 0;
    return true;
}

}  // namespace

namespace orlimo {

// Parses into a store of its own and exchanges it for the live one only after success, so a
// refused text leaves the project as it was and just sets lastError. When the state is not ready
// it returns 0 and sets no message.
int ReadProjectTextFrom(const std::string& name, const std::string& text) {
    State& st = S();
    if (!st.ready) return 0;
    Store fresh;
    std::string error;
    if (!ReadText(name, text, fresh, error)) {
        st.lastError = error;
        return 0;
    }
    // The swap moves no single object; the former classes go into fresh and are freed with it on
    // return.
    st.store.classes.swap(fresh.classes);
    st.archived = false;  // an archive of the project before must not come back
    st.archive = Store();
    st.lastError.clear();
    // Runs after the swap because it takes no argument and works on what is in the state by then.
    ResolveKeptSymbolTexts();
    return 1;
}

// Writes what ReadText reads back: classes in definition order and objects in store order, so that
// each object keeps its index through a write and a read.
std::string ProjectText() {
    const State& st = S();
    std::string out = "# Orlimo project text\n";
    const auto& classes = st.def.classes();
    // The second bound covers a store with fewer classes than the definition, such as one that has
    // not been filled.
    for (size_t c = 0; c < classes.size() && c < st.store.classes.size(); ++c) {
        const ClassDef& cdef = classes[c];
        const ClassData& cd = st.store.classes[c];
        for (size_t i = 0; i < cd.objects.size(); ++i) {
            const detail::Object& o = cd.objects[i];
            out += "object " + cdef.name + " " + Quoted(o.name);
            // A parentClass of 0 means no parent. An id that the definition does not know also
            // gives no parent clause, since there would be no class name to write.
            if (o.parentClass != 0) {
                const int pc = st.def.classIndexById(o.parentClass);
                if (pc >= 0) out += " parent " + classes[static_cast<size_t>(pc)].name + " " + Quoted(o.parentName);
            }
            if (o.kind != 0) out += " kind " + std::to_string(o.kind);
            // The first object is current unless another is marked.
            if (static_cast<int>(i) == cd.current && cd.current > 0) out += " current";
            out += "\n";
            AppendValues(out, cdef, o, false);
            out += "end\n";
        }
    }
    return out;
}

}  // namespace orlimo

// Reads the whole file into memory and leaves the rest to ReadProjectTextFrom, with the path as
// the name shown in messages. A null path or a state that is not ready returns 0 without a
// message.
int ZIV_ReadProjectText(const char* path) {
    if (!S().ready || !path) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(std::string("Unable to open the project text file:\n   ") + path);
        return 0;
    }
    std::stringstream s;
    s << in.rdbuf();
    if (!orlimo::ReadProjectTextFrom(path, s.str())) {
        // ReadProjectTextFrom only stores its message; Fail reports it the way the other file
        // errors are reported.
        Fail(S().lastError);
        return 0;
    }
    return 1;
}

int ZIV_WriteProjectText(const char* path) {
    if (!S().ready || !path) return 0;
    return WriteAtomically(path, orlimo::ProjectText(), "project text file");
}

// ---- one component in a file ------------------------------------------------
// The same text form holding one object without its parent or references
// (what the rate files and the rule function ImportComponentFromFile read).

namespace {

// Does not check cls or index; the caller must pass a valid pair. The kind and the current mark
// are left out along with the parent.
std::string ComponentText(int cls, int index) {
    const State& st = S();
    const ClassDef& cdef = st.def.classes()[static_cast<size_t>(cls)];
    const detail::Object& o = st.store.classes[static_cast<size_t>(cls)].objects[static_cast<size_t>(index)];
    std::string out = "# Orlimo component\nobject " + cdef.name + " " + Quoted(o.name) + "\n";
    // References are skipped because ReadText refuses a reference whose target is not in the same
    // text, and a file with one object would not hold it.
    AppendValues(out, cdef, o, true);
    return out + "end\n";
}

// Zero and negative type ids are answered with -1 without asking the definition, so callers need
// to test only for cls < 0.
int ClassOfType(int type) { return type > 0 ? S().def.classIndexById(type) : -1; }

}  // namespace

namespace orlimo {

// Takes over the values alone: the target keeps its name, parent, kind and place, and the name
// given in the text is not used. A negative index is refused here; turning it into the current
// object is left to ZIV_ReadProjectComponent.
int ReadComponentTextInto(const std::string& name, const std::string& text, int type, int index) {
    State& st = S();
    const int cls = ClassOfType(type);
    if (!st.ready || cls < 0 || index < 0 ||
        index >= static_cast<int>(st.store.classes[static_cast<size_t>(cls)].objects.size())) {
        st.lastError = name + ": no component to read into";
        return 0;
    }
    Store fresh;
    std::string error;
    if (!ReadText(name, text, fresh, error)) {
        st.lastError = error;
        return 0;
    }
    // found ends as the last class that holds an object, which with a total of 1 is the class of
    // that object. With none it stays -1, and the message below then uses the count and does not
    // index with it.
    int objects = 0, found = -1;
    for (size_t c = 0; c < fresh.classes.size(); ++c) {
        objects += static_cast<int>(fresh.classes[c].objects.size());
        if (!fresh.classes[c].objects.empty()) found = static_cast<int>(c);
    }
    const std::string wanted = st.def.classes()[static_cast<size_t>(cls)].name;
    if (objects != 1 || found != cls) {
        st.lastError = name + "(1): the file holds " +
                       (objects == 1 ? "a " + st.def.classes()[static_cast<size_t>(found)].name + " component"
                                     : std::to_string(objects) + " components") +
                       ", not one " + wanted + " component";
        return 0;
    }
    detail::Object& target = st.store.classes[static_cast<size_t>(cls)].objects[static_cast<size_t>(index)];
    // The values are replaced; references (not in the file) stay.
    std::map<int, Value> kept;
    for (const auto& [key, value] : target.values)
        if (value.type == kReference) kept[key] = value;
    // The whole map is replaced, so a value that the text does not name is gone afterwards instead
    // of keeping its old content. The references had to be copied out before this.
    target.values = fresh.classes[static_cast<size_t>(cls)].objects[0].values;
    // Written last, so a reference that the object already had wins over an entry with the same
    // key from the text.
    for (const auto& [key, value] : kept) target.values[key] = value;
    st.lastError.clear();
    return 1;
}

}  // namespace orlimo

int ZIV_WriteProjectComponent(const char* path, int type, int index) {
    State& st = S();
    const int cls = ClassOfType(type);
    if (!st.ready || !path || cls < 0) return 0;
    const auto& objects = st.store.classes[static_cast<size_t>(cls)].objects;
    // A negative index asks for the current object. In a class without one it stays negative and
    // the next test returns 0.
    if (index < 0) index = st.store.classes[static_cast<size_t>(cls)].current;
    if (index < 0 || index >= static_cast<int>(objects.size())) return 0;
    return WriteAtomically(path, ComponentText(cls, index), "component file");
}

int ZIV_ReadProjectComponent(const char* path, int type, int index) {
    if (!S().ready || !path) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(std::string("Unable to open the component file:\n   ") + path);
        return 0;
    }
    std::stringstream s;
    s << in.rdbuf();
    // The same rule for a negative index as in ZIV_WriteProjectComponent. An unknown type leaves
    // -1, which ReadComponentTextInto refuses with a message.
    if (index < 0) {
        const int cls = ClassOfType(type);
        index = cls >= 0 ? S().store.classes[static_cast<size_t>(cls)].current : -1;
    }
    if (!orlimo::ReadComponentTextInto(path, s.str(), type, index)) {
        Fail(S().lastError);
        return 0;
    }
    return 1;
}
