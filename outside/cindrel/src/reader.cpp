// Reading Vetra input files into the model: the statements of the parser
// (reader_lex.cpp) become components, values, defaults and parameters.
//
// The read runs in passes so that component references may point forward:
// pass A creates the components (names, parents, parameters, units), pass B
// stores their values, the last pass sets the command defaults, fills linked
// values and evaluates the expressions. Nothing that can make the read
// incomplete happens after pass B, and an incomplete import takes back what
// it created, so the target model is either read into completely or left as
// it was.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "cindrel/reader.h"
#include "keyloom/keyloom.h"
#include "reader_lex.h"
#include "name_lookups.h"

namespace cindrel {

// The unit table's metric factors, when the program gives them (SetUnitFactorSource).
static UnitFactorSource g_unitFactor = nullptr;

// Final calls InstallEvaluator before SetMaxDependencies and before any evaluation. ReadInto calls
// ForgetEvaluator with the address of a model it is about to drop.
void SetMaxDependencies(Model& model, int n);
Evaluator& InstallEvaluator(Model& model, bool fresh);
void ForgetEvaluator(const Model* model);

namespace {

using namespace reader;

// These two lists choose the branch a value takes in StoreItem and SetDefaults. Type 4 is text,
// and a type in neither list other than 4 is refused. LoadLibraryEntryFromSource spells out the
// symbol types again, so a type added here must be added there too.
bool IsNumericType(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }
bool IsSymbolType(int t) { return t == 2 || t == 3 || t == 8 || t == 10 || t == 12 || t == 13 || t == 18 || t == 20; }

// Reads a fixed-width dictionary or record field, which need not end in a NUL: the text stops at
// the first NUL or at the width, then loses its trailing blanks. "WALL    " with width 8 gives
// "WALL"; an all-blank field gives an empty string.
std::string Trim(const char* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

std::string FileName(const std::string& path) {
    size_t s = path.find_last_of("/\\");
    return s == std::string::npos ? path : path.substr(s + 1);
}

// A number as the input writes it: C-locale decimal, optional sign and exponent.
bool ParseNumber(const std::string& w, float& out) {
    // The whole word must be a number, and out is written only on success, so callers must not use
    // it after a false return.
    if (w.empty() || w.size() > 64) return false;
    const char* b = w.data();
    const char* e = b + w.size();
    // std::from_chars takes no leading plus sign, so it is stepped over here; a lone "+" then
    // leaves nothing and is refused.
    if (*b == '+') ++b;
    if (b == e) return false;
    double d = 0;
    auto r = std::from_chars(b, e, d);
    // r.ptr != e refuses trailing characters, as in "12abc". The finiteness test is needed because
    // from_chars also accepts the words "inf" and "nan".
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) return false;
    // Checked while still a double, so that the cast below stays within the range of a float.
    if (std::fabs(d) > 3.4e38) return false;
    out = static_cast<float>(d);
    return true;
}

// One object serves one read. Run drives the passes; they share the component of each statement
// through refs_, the place of each expression through valuePos_, and the two flags stop_ and
// fatal_, which end the read.
class Reader {
public:
    Reader(Model& m, const ReadOptions& o, bool import) : m_(m), opt_(o), import_(import) {
        // The counts are taken before the read records or creates anything. Result counts records
        // from errorsBefore_ on, and Rollback returns the parameters and functions to the two
        // sizes kept here.
        errorsBefore_ = m.NumErrors();
        reported_ = errorsBefore_;
        paramsBefore_ = m.NumParameters();
        functionsBefore_ = m.Functions().size();
        BuildLookups();
    }

    bool Run(std::unique_ptr<Source> main);
    ReadResult Result() const;
    void Diagnose(int status, int code, const std::string& message, const Pos& pos, int command = 0, int keyword = 0,
                  int element = 0, int reference = 0);

private:
    void BuildLookups();
    int CommandOf(const std::string& word) const;
    int KeywordOf(int command, int set, const std::string& word);
    const std::unordered_map<std::string, int>& KeywordNames(int command, int set);
    bool Flush();                       // progress callbacks for new records; false: stop
    bool PassA(std::vector<Statement>& st);
    int DefaultMeter(const std::string& name, int symbolType);
    void PassB(std::vector<Statement>& st);
    void Final(std::vector<Statement>& st);
    int CreateFor(Statement& s);
    void Parameters(Statement& s);
    void Function(Statement& s);
    void Units(Statement& s);
    void Values(Statement& s, int ref);
    bool LoadLibraryEntryFromSource(int ref, int command, const std::string& entry);
    int LibraryComponent(const std::string& name, int symbolType);
    void Assign(int ref, int command, int set, const Assignment& a);
    void StoreItem(int ref, int command, int set, int k, int e, const Item& v, const std::string& kwName);
    void SetDefaults(Statement& s);
    void Rollback();
    void LocateEvaluationErrors(int from);
    std::string Who(int ref) const;

    Model& m_;
    ReadOptions opt_;
    // True when reading into a model that already has content. It relaxes the parent check in
    // CreateFor, makes a failed Run call Rollback, limits evaluation to the components in created_
    // and leaves the model's modifications alone.
    bool import_;
    // Pos::source is an index into this list, and 0 is the main input. Entries must keep their
    // index for the whole read, since saved positions are resolved again when evaluation errors
    // are located.
    std::vector<std::unique_ptr<Source>> sources_;
    int errorsBefore_ = 0;
    // Index of the first error record not yet passed to the progress callback.
    int reported_ = 0;
    int paramsBefore_ = 0;
    std::size_t functionsBefore_ = 0;
    // Counts the errors that came through Diagnose. Flush counts the model's records again,
    // because the model's own calls can add errors too.
    int errorsRecorded_ = 0;
    // Set when a progress callback returns non-zero. It has no effect by itself until Flush turns
    // it into fatal_ and records the stop.
    bool stop_ = false;
    // Once set, the read ends incomplete, and Diagnose drops everything but the stop and
    // too-many-errors records.
    bool fatal_ = false;
    // The dictionary's name look-ups, shared by the model's copies (see
    // name_lookups.h); the keyword tables this read has used, by (command, set).
    const std::unordered_map<std::string, int>* commands_ = nullptr;
    // Points into the shared look-ups, so a table used once by this read is found again without
    // taking the mutex.
    std::map<std::pair<int, int>, const std::unordered_map<std::string, int>*> keywords_;
    // By class, the component created last in this read; CreateFor takes it as the parent of the
    // next component that needs one of that class.
    std::unordered_map<int, int> lastByClass_;
    std::vector<int> created_;
    std::vector<int> refs_;             // by statement: the component (0 none)
    // Keyed by component, keyword and element, and filled for expressions alone. An expression is
    // evaluated long after its text was parsed, and this is how its error finds the way back to
    // the line.
    std::map<std::tuple<int, int, int>, Pos> valuePos_;
    std::unordered_map<int, Pos> componentPos_;
};

// Fills the shared command table once, with the lock held across both the test and the build, so
// two copies read at the same time cannot both build it.
void Reader::BuildLookups() {
    NameLookups& l = m_.ReaderLookups();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.commandsBuilt) {
        Tables t = m_.tables();
        for (int c = 1; c <= m_.NumCommands(); ++c) {
            const CommandRecord& r = t.command(c);
            // Abbreviations go in first, and the first command to use one keeps it.
            std::string a = Upper(Trim(r.abbreviation, 8));
            if (!a.empty() && !l.commands.count(a)) l.commands[a] = c;
        }
        // Full names are assigned without a test, so a name replaces an equal abbreviation of
        // another command. Swapping the two loops would let abbreviations hide names.
        for (int c = 1; c <= m_.NumCommands(); ++c) l.commands[Upper(Trim(t.command(c).name, 16))] = c;
        l.commandsBuilt = true;
    }
    // Later look-ups use this pointer without the lock. That holds because the table is not
    // changed again once commandsBuilt is set.
    commands_ = &l.commands;
}

int Reader::CommandOf(const std::string& word) const {
    std::string u = Upper(word);
    auto it = commands_->find(u);
    if (it != commands_->end()) return it->second;
    // The writer marks some commands with "-ZQ"; a dictionary without that
    // form reads the command itself.
    if (u.size() > 3 && u.compare(u.size() - 3, 3, "-ZQ") == 0) {
        // The size test above leaves at least one character before the ending: "WALL-ZQ" has 7
        // characters, so its first 4, "WALL", are looked up.
        it = commands_->find(u.substr(0, u.size() - 3));
        if (it != commands_->end()) return it->second;
    }
    return 0;
}

// Returns the table of upper-case names and abbreviations for one keyword set, asking this read's
// own map first, then the shared one under the lock, and building it if neither has it. The set
// counts from 1.
const std::unordered_map<std::string, int>& Reader::KeywordNames(int command, int set) {
    auto key = std::make_pair(command, set);
    auto mine = keywords_.find(key);
    if (mine != keywords_.end()) return *mine->second;
    NameLookups& l = m_.ReaderLookups();
    std::lock_guard<std::mutex> lock(l.mutex);
    auto it = l.keywords.find(key);
    if (it == l.keywords.end()) {
        std::unordered_map<std::string, int> map;
        Tables t = m_.tables();
        const CommandRecord& c = t.command(command);
        for (int j = 0; j < c.keywordsPerSet; ++j) {
            // The sets of a command lie one after another. With firstKeyword 100 and 20 keywords
            // per set, set 2 covers keywords 120 to 139.
            int k = c.firstKeyword + (set - 1) * c.keywordsPerSet + j;
            const KeywordRecord& kr = t.keyword(k);
            std::string n = Trim(kr.name, 16);
            // Keywords with a blank name or one that starts with '*' are left out of both loops,
            // so no input line can address them.
            if (n.empty() || n[0] == '*') continue;
            std::string a = Upper(Trim(kr.abbreviation, 8));
            if (!a.empty() && !map.count(a)) map[a] = k;
        }
        // As with commands, the names come second and win over an equal abbreviation.
        for (int j = 0; j < c.keywordsPerSet; ++j) {
            int k = c.firstKeyword + (set - 1) * c.keywordsPerSet + j;
            std::string n = Trim(t.keyword(k).name, 16);
            if (!n.empty() && n[0] != '*') map[Upper(n)] = k;
        }
        it = l.keywords.emplace(key, std::move(map)).first;
    }
    // Keeping the address is sound because a std::map does not move its entries when others are
    // inserted.
    keywords_.emplace(key, &it->second);
    return it->second;
}

// Returns the keyword's index within the given set, or 0 when the set has no such word. The same
// word can give another index in another set, so callers must settle the component's TYPE first.
int Reader::KeywordOf(int command, int set, const std::string& word) {
    const std::unordered_map<std::string, int>& names = KeywordNames(command, set);
    std::string u = Upper(word);
    auto f = names.find(u);
    if (f != names.end()) return f->second;
    // Names longer than 16 characters are cut as the dictionary cuts them.
    if (u.size() > 16) {
        f = names.find(u.substr(0, 16));
        if (f != names.end()) return f->second;
    }
    return 0;
}

// Text for messages: the command name followed by the quoted component name, or the command alone
// for a component without a name. A reference without a command gives an empty string.
std::string Reader::Who(int ref) const {
    int c = m_.CommandOfReference(ref);
    if (c == 0) return "";
    std::string cmd = Trim(m_.tables().command(c).name, 16);
    std::string n = m_.Name(ref);
    return n.empty() ? cmd : cmd + " \"" + n + "\"";
}

// Adds a record to the model with the place, an excerpt of the input line and a row of carets
// under the marked characters. Reporting to the progress callback is left to Flush.
void Reader::Diagnose(int status, int code, const std::string& message, const Pos& pos, int command, int keyword,
                      int element, int reference) {
    // Past the error limit nothing more is recorded: the read ends incomplete.
    if (fatal_ && code != kErrStopped && code != kErrTooManyErrors) return;
    // Warnings do not count. With maxErrors 10, the eleventh error is not recorded itself: the
    // too-many-errors record takes its place and the read becomes fatal.
    if (status == 1 && ++errorsRecorded_ > opt_.maxErrors) {
        fatal_ = true;
        m_.AddError(1, kErrTooManyErrors, 0, 0, 0, 0,
                    "More than " + std::to_string(opt_.maxErrors) + " errors: the read stops.");
        return;
    }
    std::string where, input, underline;
    int line = 0, column = 0;
    // A position outside sources_ gives a message without file, excerpt or carets. RunRead relies
    // on this for an unreadable file, which it reports before any source is in the list.
    if (pos.source >= 0 && static_cast<size_t>(pos.source) < sources_.size()) {
        const Source& s = *sources_[static_cast<size_t>(pos.source)];
        line = pos.line;
        column = pos.column;
        where = FileName(s.path);
        if (line > 0) where += ", line " + std::to_string(line) + ", column " + std::to_string(column);
        where += ": ";
        // Show up to 99 characters of the line, shifted so that the marked
        // characters are in view.
        int start = column > 80 ? column - 40 : 0;
        // Columns count from 1 and start from 0. For column 100 start is 60, so the loop below
        // puts 39 fill characters before the first caret.
        std::string l = s.Line(line, static_cast<size_t>(start), 99);
        input = l;
        for (int i = start; i < column - 1 && static_cast<int>(underline.size()) < 99; ++i) {
            size_t at = static_cast<size_t>(i - start);
            // A tab in the excerpt is repeated as a tab, so the carets line up whatever tab width
            // the text is shown with.
            underline += (at < l.size() && l[at] == '\t') ? '\t' : ' ';
        }
        // At least one caret is drawn even for a mark of length 0, and a long mark ends where the
        // underline reaches 99 characters.
        int len = std::max(1, std::min(pos.length, 99 - static_cast<int>(underline.size())));
        if (static_cast<int>(underline.size()) < 99) underline.append(static_cast<size_t>(len), '^');
    }
    m_.AddError(status, code, command, keyword, element, reference, where + message, input, underline, line, column);
}

// Called after each statement and between the passes. It hands new records to the callback,
// applies the error limit, turns a requested stop into a fatal end, and returns false when the
// read must not go on.
bool Reader::Flush() {
    for (; reported_ < m_.NumErrors(); ++reported_) {
        const VetraErrorStruct* e = m_.ErrorStruct(reported_);
        // The first argument tells the callback what happened: 4 is an error, 5 any other record.
        // A non-zero answer asks for a stop.
        if (opt_.progress && opt_.progress(e->status == 1 ? 4 : 5, e->line, 0, 0) != 0) stop_ = true;
    }
    int errors = 0;
    // Counts the records themselves, from the start of this read, so that errors the model added
    // without Diagnose also fall under the limit.
    for (int i = errorsBefore_; i < m_.NumErrors(); ++i)
        if (m_.ErrorStruct(i)->status == 1) ++errors;
    if (errors > opt_.maxErrors && !fatal_) {
        fatal_ = true;
        m_.AddError(1, kErrTooManyErrors, 0, 0, 0, 0,
                    "More than " + std::to_string(opt_.maxErrors) + " errors: the read stops.");
    }
    if (stop_ && !fatal_) {
        fatal_ = true;
        Diagnose(1, kErrStopped, "The read was stopped before its end; the model is left as it was.", Pos{});
    }
    if (fatal_) {
        // The record that ended the read was added after the loop above, so it is reported here.
        // The callback's answer no longer matters.
        for (; reported_ < m_.NumErrors(); ++reported_)
            if (opt_.progress) opt_.progress(4, m_.ErrorStruct(reported_)->line, 0, 0);
    }
    return !fatal_;
}

// Starts from the model's present units, so an option that is not written keeps its setting. As
// this runs in pass A, the units hold for all values stored in pass B, even those written above
// the INPUT line.
void Reader::Units(Statement& s) {
    int in = m_.InputUnits(), out = m_.OutputUnits();
    for (const Assignment& a : s.items) {
        std::string k = Upper(a.keyword);
        if (k == "VETRA") continue;
        if (k == "INPUT-UNITS" || k == "OUTPUT-UNITS") {
            std::string v = Upper(a.value.text);
            int u = v == "METRIC" ? 1 : v == "ENGLISH" ? 0 : -1;
            if (a.value.kind != Item::Word || u < 0) {
                Diagnose(1, kErrBadValue, k + " is METRIC or ENGLISH.", a.value.kind == Item::Bad ? a.pos : a.value.pos);
                continue;
            }
            (k == "INPUT-UNITS" ? in : out) = u;
            continue;
        }
        Diagnose(2, kErrSyntax, "'" + a.keyword + "' is not an option of the INPUT line; it is ignored.", a.pos);
    }
    m_.SetUnits(in, out);
}

// A FUNCTION block: kept as text for the standard-file writer, which
// compiles it (its errors name the file and line of the text).
void Reader::Function(Statement& s) {
    Pos at = s.pos;
    // Makes the carets as long as the command word.
    at.length = static_cast<int>(s.command.size());
    if (s.name.empty()) {
        Diagnose(1, kErrSyntax, "A FUNCTION line names its FUNCTION: FUNCTION name.", at);
        return;
    }
    if (s.name.size() > 16) {
        Diagnose(1, kErrBadValue, "The FUNCTION name " + s.name + " is longer than 16 characters.", at);
        return;
    }
    const std::string file = s.pos.source >= 0 ? sources_[static_cast<size_t>(s.pos.source)]->path : std::string();
    const int other = m_.FunctionIndex(s.name);
    // FunctionIndex counts from 0 and is negative for an unknown name, unlike the look-ups of
    // components and parameters, where 0 means not found.
    if (other >= 0) {
        const Model::FunctionSource& f = m_.Functions()[static_cast<size_t>(other)];
        Diagnose(1, kErrDuplicateName,
                 "The FUNCTION " + s.name + " is defined twice (first in " + f.file + ", line " + std::to_string(f.line) + ").", at);
        return;
    }
    m_.AddFunction({s.name, s.functionText, file, s.pos.line});
}

// Each faulty parameter is recorded and passed over, and the rest of the statement is still read.
void Reader::Parameters(Statement& s) {
    if (s.items.empty()) Diagnose(2, kErrSyntax, "A PARAMETER command without a parameter.", s.pos);
    for (const Assignment& a : s.items) {
        const std::string& name = a.keyword;
        if (name.empty() || name.size() > 32) {
            Diagnose(1, kErrSyntax, "A parameter's name has 1 to 32 characters.", a.pos, m_.ParameterCommand());
            continue;
        }
        // In an import this also finds parameters the model had before the read, so an imported
        // text cannot redefine them.
        if (m_.ParameterIndex(name) > 0) {
            Diagnose(1, kErrDuplicateName, "The parameter \"" + name + "\" is defined twice.", a.pos, m_.ParameterCommand());
            continue;
        }
        const Item& v = a.value;
        float f;
        if (v.kind == Item::Word) {
            if (!ParseNumber(v.text, f)) {
                Diagnose(1, kErrBadNumber, "'" + v.text + "' is not a number (the parameter \"" + name + "\").", v.pos,
                         m_.ParameterCommand());
                continue;
            }
            // The parsed number served only as a check; the parameter is created from the text as
            // written.
            m_.CreateParameter(name, true, v.text);
        } else if (v.kind == Item::Name || v.kind == Item::Text) {
            if (v.text.size() > static_cast<size_t>(kParameterTextLength)) {
                Diagnose(1, kErrBadValue,
                         "The text of the parameter \"" + name + "\" is longer than " +
                             std::to_string(kParameterTextLength) + " characters.",
                         v.pos, m_.ParameterCommand());
                continue;
            }
            m_.CreateParameter(name, false, v.text);
        } else if (v.kind != Item::Bad) {
            Diagnose(1, kErrBadValue, "A parameter's value is a number or a quoted text.", v.pos, m_.ParameterCommand());
        }
    }
}

// Returns the component that the statement's values belong to, new or existing, or 0 after
// recording why there is none. PassB skips statements with 0.
int Reader::CreateFor(Statement& s) {
    int asked = CommandOf(s.command);
    if (asked == 0) {
        Diagnose(1, kErrUnknownCommand, "'" + s.command + "' is not a command.", s.commandPos);
        return 0;
    }
    // All limits, names and classes are those of the main command, while CreateComponent below
    // still gets the form that was asked for.
    int c = m_.MainCommand(asked);
    Tables t = m_.tables();
    const CommandRecord& cr = t.command(c);
    std::string cname = Trim(cr.name, 16);
    if (cr.symbolType <= 0) {
        // Commands without a symbol type have unnamed components, so a written name costs a
        // warning and the block is read anyway.
        if (s.named) Diagnose(2, kErrSyntax, "A " + cname + " has no name; \"" + s.name + "\" is ignored.", s.pos, c);
        // A command of one component gathers every block written for it.
        if ((cr.referenceCapacity == 1 || opt_.modifyExisting) && cr.numComponents >= 1) return cr.firstReference;
    } else {
        if (!s.named || s.name.empty()) {
            Diagnose(1, kErrSyntax, "A " + cname + " needs a name: \"name\" = " + cname + ".", s.pos, c);
            return 0;
        }
        if (s.name.size() > 32) {
            Diagnose(1, kErrSyntax, "The name \"" + s.name + "\" is longer than 32 characters.", s.pos, c);
            return 0;
        }
        // The existing component is returned without entering created_, so Rollback will not
        // delete a component that was there before the read.
        if (int other = m_.NameToReference(s.name); other && opt_.modifyExisting && m_.CommandOfReference(other) == c) {
            return other;  // new values for an existing component
        }
        if (int other = m_.NameToReference(s.name)) {
            // componentPos_ knows just the components made by this read, so the earlier line is
            // left out for a name the model already had.
            auto p = componentPos_.find(other);
            std::string first = p != componentPos_.end() && p->second.source >= 0
                                    ? " (first at line " + std::to_string(p->second.line) + ")"
                                    : "";
            Diagnose(1, kErrDuplicateName, "The name \"" + s.name + "\" is already used by " + Who(other) + first + ".",
                     s.pos, c);
            return 0;
        }
    }
    if (cr.numComponents >= cr.referenceCapacity) {
        Diagnose(1, kErrTooMany,
                 "No more " + cname + " components can be created (at most " + std::to_string(cr.referenceCapacity) + ").",
                 s.pos, c);
        return 0;
    }
    int parent = 0;
    if (cr.parentClass > 0) {
        // The parent is given by order in the text. If A and then C are of the parent class, a
        // child written between them goes under A, and one written after C goes under C.
        auto it = lastByClass_.find(cr.parentClass);
        if (it != lastByClass_.end()) parent = it->second;
        if (parent == 0 && !import_) {
            Diagnose(1, kErrNoParent, "The " + cname + " \"" + s.name + "\" comes before any component that can hold it.",
                     s.pos, c);
            return 0;
        }
        if (parent == 0) {
            // An import may start with a child component: it is enough that some command of the
            // parent class has an active component in the model. CreateComponent then receives
            // parent 0.
            bool any = false;
            for (int pc = 1; pc <= m_.NumCommands() && !any; ++pc)
                any = t.command(pc).classId == cr.parentClass && t.command(pc).activeReference > 0;
            if (!any) {
                Diagnose(1, kErrNoParent, "The " + cname + " \"" + s.name + "\" has no component that can hold it.",
                         s.pos, c);
                return 0;
            }
        }
    }
    // The count tells whether CreateComponent recorded its own error, so that one failure gives
    // one record.
    int before = m_.NumErrors();
    int ref = m_.CreateComponent(asked, s.named ? s.name : "", parent);
    if (ref == 0) {
        if (m_.NumErrors() == before) Diagnose(1, kErrNotStored, "The " + cname + " could not be created.", s.pos, c);
        return 0;
    }
    created_.push_back(ref);
    componentPos_[ref] = s.pos;
    // Places are kept for the main source alone, as the line and column carry no file.
    if (s.pos.source == 0) m_.SetComponentPlace(ref, s.pos.line, s.pos.column);
    if (cr.classId > 0) lastByClass_[cr.classId] = ref;
    return ref;
}

// "EM1" and "FM1" are the building's default electric and fuel meters,
// which every model has: a reference to one that the text does not define
// (all components exist before the values are read) makes it, with the
// meter's defaults. A text that defines them uses its own.
int Reader::DefaultMeter(const std::string& name, int symbolType) {
    // The name is compared exactly, with case. A result of 0 also covers a keyword that wants
    // another symbol type and a command that is full; StoreItem then tries the library.
    const char* command = name == "EM1" ? "ELEC-METER" : name == "FM1" ? "FUEL-METER" : nullptr;
    if (!command) return 0;
    const int c = m_.CommandIndex(command);
    if (c <= 0 || m_.tables().command(c).symbolType != symbolType) return 0;
    const CommandRecord& cr = m_.tables().command(c);
    if (cr.numComponents >= cr.referenceCapacity) return 0;
    return m_.CreateComponent(c, name, 0);
}

// Handles the statements in text order, which the choice of parents depends on. False means that
// the read has become fatal.
bool Reader::PassA(std::vector<Statement>& st) {
    refs_.assign(st.size(), 0);
    for (size_t i = 0; i < st.size(); ++i) {
        Statement& s = st[i];
        switch (s.kind) {
            case Statement::Input: Units(s); break;
            case Statement::Parameter: Parameters(s); break;
            case Statement::Function: Function(s); break;
            case Statement::Component: {
                int ref = CreateFor(s);
                // refs_ runs parallel to the statements, so PassB can pair each one with its
                // component without looking up names again.
                refs_[i] = ref;
                if (ref && opt_.progress &&
                    opt_.progress(2, s.pos.source == 0 ? s.pos.line : 0, m_.CommandOfReference(ref), m_.SymbolOfReference(ref)) != 0)
                    stop_ = true;
                break;
            }
            // SET-DEFAULT statements wait for Final, when all components exist.
            default: break;
        }
        // Flushing after each statement lets a stop or the error limit take effect before the next
        // component is made.
        if (!Flush()) return false;
    }
    return true;
}

// Stores one item into element e, counted from 0. The checks run from the general to the
// particular: shape and position first, then the forms of "&D", then expressions, and last the
// branches by keyword type. An item that fails is recorded and the element is left as it was.
void Reader::StoreItem(int ref, int command, int set, int k, int e, const Item& v, const std::string& kwName) {
    Tables t = m_.tables();
    const KeywordRecord& kr = t.keyword(k);
    const int type = kr.type;
    const int capacity = std::max(1, static_cast<int>(kr.numValues));
    auto fail = [&](int code, const std::string& msg, const Pos& p) { Diagnose(1, code, msg, p, command, k, e, ref); };
    if (v.kind == Item::Bad) return;
    // A capacity of n allows elements 0 to n - 1.
    if (e >= capacity) {
        fail(kErrTooMany, kwName + " takes at most " + std::to_string(capacity) + " value" + (capacity > 1 ? "s." : "."), v.pos);
        return;
    }
    // An element may replace an existing one or extend the list by one. With 3 values stored,
    // elements 0 to 3 are accepted and 4 is refused.
    if (type > 10 && e > m_.ListCount(ref, k)) {
        fail(kErrBadValue, kwName + ": the values of a list follow one another without gaps.", v.pos);
        return;
    }
    if (v.kind == Item::List) {
        fail(kErrUnbalancedParen, "A list cannot hold another list.", v.pos);
        return;
    }
    if (v.kind == Item::Default && e > 0 && (kr.flags & (16 | 32))) {
        // "&D" repeats another element of the list: the one before it, or by
        // the week rule (Mon Tue Wed Thu Fri Sat Sun Hol HDD CDD: Sun takes
        // Sat's, Hol takes Sun's, every other day Mon's).
        const int from = (kr.flags & 16) ? e - 1 : (e == 6 || e == 7) ? e - 1 : 0;
        // Under the week rule element 7 copies 6, 6 copies 5, and 3 copies 0. Items are stored in
        // order, so with "&D" for both 6 and 7 the value of element 5 reaches both.
        const Value source = m_.Get(ref, k, from);
        bool stored = false;
        // Status 0 means the source element has no value, and then there is nothing to repeat.
        if (source.status != 0 && IsNumericType(type)) stored = m_.SetNumber(ref, k, e, source.number) != 0;
        else if (source.status != 0 && IsSymbolType(type)) stored = m_.SetSymbol(ref, k, e, source.word) != 0;
        if (!stored)
            fail(kErrBadValue, kwName + ": &D repeats element " + std::to_string(from + 1) + ", which has no value.",
                 v.pos);
        return;
    }
    if (v.kind == Item::Default && (kr.flags & 64)) {
        // "&D" leaves the element not given (what uses it takes its own
        // value instead, as a layer its material's thickness).
        const float undefined = ReservedValue(kReservedUndefined);
        std::int32_t w;
        // Store takes the address of a 32-bit word, so the bits of the float are copied rather
        // than its value converted.
        std::memcpy(&w, &undefined, sizeof w);
        if (m_.Store(ref, k, e, &w, kStatusDefault) == 0)
            fail(kErrBadValue, kwName + ": &D could not be kept as not given.", v.pos);
        return;
    }
    if (v.kind == Item::Default) {
        if (type <= 10) return;  // the default stays
        // A list has no gaps: the element takes the dictionary's default.
        Value d = m_.Default(command, k, e, set, true);
        std::int32_t w = d.word;
        // A reserved word is not a real default, so it is refused rather than stored as a list
        // value.
        if (ReservedKindOf(w) != 0 || m_.Store(ref, k, e, &w, kStatusDefault) == 0)
            fail(kErrBadValue, kwName + ": &D stands for a default, and this list element has none.", v.pos);
        return;
    }
    if (v.kind == Item::Expr) {
        // Kept here because an expression is stored now and evaluated in Final, when the item and
        // its position are no longer at hand.
        valuePos_[{ref, k, e}] = v.pos;  // for the records of its evaluation
        if (type == 4) {
            fail(kErrBadValue, kwName + " is a text; an expression cannot give it.", v.pos);
            return;
        }
        if (!m_.SetExpression(ref, k, e, v.text)) fail(kErrNotStored, kwName + ": the expression could not be stored.", v.pos);
        return;
    }
    if (IsNumericType(type)) {
        float f = 0;
        if (v.kind != Item::Word) {
            fail(kErrBadValue, kwName + " takes a number.", v.pos);
            return;
        }
        if (!ParseNumber(v.text, f)) {
            fail(kErrBadNumber, "'" + v.text + "' is not a number (" + kwName + ").", v.pos);
            return;
        }
        if ((type == 1 || type == 11) && f != std::floor(f) && f != -99999.0f) {
            fail(kErrBadNumber, kwName + " takes a whole number, not " + v.text + ".", v.pos);
            return;
        }
        // The limits are English: a metric number is checked in English
        // units and the message shows the limits in the input's units.
        const bool metric = m_.InputUnits() == 1 && kr.unitsIndex > 0;
        // The factor turns English into metric. With units index 8 and a factor of 0.5, an input
        // of 20 is checked as 20 / 0.5 + 32 = 72, and a limit of 72 is shown as (72 - 32) * 0.5 =
        // 20.
        const float factor = metric && g_unitFactor ? g_unitFactor(kr.unitsIndex) : 1.0f;
        // Without a factor source, or with a factor of 0, a metric number cannot be compared with
        // English limits, so it skips the range check.
        const bool checked = !metric || (g_unitFactor && factor != 0.0f);
        const float offset = kr.unitsIndex == 8 ? 32.0f : 0.0f;
        const float fe = metric && checked ? f / factor + offset : f;
        auto shown = [&](float english) { return metric ? (english - offset) * factor : english; };
        // Flag 1 says that the minimum applies and flag 2 that the maximum does. A value equal to
        // a limit passes, and a limit that does not apply is printed as infinity.
        if (checked && f != -99999.0f && (((kr.flags & 1) && fe < kr.minimum) || ((kr.flags & 2) && fe > kr.maximum))) {
            char lim[96];
            std::snprintf(lim, sizeof lim, " lies outside %g to %g", (kr.flags & 1) ? shown(kr.minimum) : -HUGE_VALF,
                          (kr.flags & 2) ? shown(kr.maximum) : HUGE_VALF);
            fail(kErrOutOfRange, kwName + " = " + v.text + lim + "; the value is not kept.", v.pos);
            return;
        }
        // The number is passed as written, in the input's units; fe served the check alone.
        if (!m_.SetNumber(ref, k, e, f)) fail(kErrNotStored, kwName + ": the value could not be stored.", v.pos);
        return;
    }
    if (IsSymbolType(type)) {
        if (v.kind != Item::Word && v.kind != Item::Name) {
            fail(kErrBadValue, kwName + " takes " + (kr.symbolType <= 99 ? "a component's name." : "one of its words."), v.pos);
            return;
        }
        int sym = 0;
        // Symbol types 1 to 99 refer to components by name; the others are lists of fixed words.
        if (kr.symbolType > 0 && kr.symbolType <= 99) {
            // The order matters: the two fall-backs create a component, so they run only when no
            // component has the name.
            int target = m_.NameToReference(v.text);
            if (target == 0) target = DefaultMeter(v.text, kr.symbolType);
            if (target == 0) target = LibraryComponent(v.text, kr.symbolType);
            // Finding the name is not enough: the component must also be of a command with the
            // symbol type this keyword wants.
            int tc = m_.CommandOfReference(target);
            if (target == 0 || tc == 0 || t.command(tc).symbolType != kr.symbolType) {
                std::string kind;
                // For the message alone: finds the first command in use with the wanted symbol
                // type, to say what kind of component was expected.
                int want = m_.tables().keyword(k).symbolType;
                for (int c = 1; c <= m_.NumCommands(); ++c)
                    if (t.command(c).symbolType == want && t.command(c).occurrences >= 0) {
                        kind = Trim(t.command(c).name, 16);
                        break;
                    }
                fail(kErrUndefinedReference,
                     kwName + " = \"" + v.text + "\": no " + (kind.empty() ? "component" : kind) + " has this name.", v.pos);
                return;
            }
            sym = m_.SymbolOfReference(target);
        } else {
            // A quoted name of a component the list takes (see
            // Model::ListTakesComponent).
            if (v.kind == Item::Name) {
                const int named = m_.SymbolOfReference(m_.NameToReference(v.text));
                if (m_.ListTakesComponent(kr.symbolType, named)) sym = named;
            }
            // List words are tried in upper case first and then as written, so lower-case input
            // also matches upper-case words.
            if (sym == 0) sym = m_.EnumSymbol(kr.symbolType, Upper(v.text));
            if (sym == 0) sym = m_.EnumSymbol(kr.symbolType, v.text);
            if (sym == 0) {
                fail(kErrBadValue, "'" + v.text + "' is not one of the words " + kwName + " takes.", v.pos);
                return;
            }
        }
        if (!m_.SetSymbol(ref, k, e, sym)) fail(kErrNotStored, kwName + ": the value could not be stored.", v.pos);
        return;
    }
    if (type == 4) {
        if (v.kind == Item::Default) return;
        // Longer text is cut to 32 characters with a warning, not an error, and the cut text is
        // stored.
        size_t room = 32;
        if (v.text.size() > room)
            Diagnose(2, kErrBadValue, kwName + ": the text is cut to " + std::to_string(room) + " characters.", v.pos,
                     command, k, e, ref);
        if (!m_.SetText(ref, k, e, v.text.substr(0, room))) fail(kErrNotStored, kwName + ": the text could not be stored.", v.pos);
        return;
    }
    fail(kErrBadValue, kwName + " cannot be given in an input file.", v.pos);
}

// Finds the keyword in the component's set and passes the value on, one StoreItem call per list
// item. An unknown keyword is an error of this assignment alone.
void Reader::Assign(int ref, int command, int set, const Assignment& a) {
    int k = KeywordOf(command, set, a.keyword);
    std::string cname = Trim(m_.tables().command(command).name, 16);
    if (k == 0) {
        std::string more;
        if (m_.tables().command(command).numSets > 1) {
            // The word is tried in the other sets, so the message can tell a keyword that belongs
            // to another TYPE from one the command does not have at all.
            for (int other = 1; other <= m_.tables().command(command).numSets; ++other)
                if (other != set && KeywordOf(command, other, a.keyword)) more = " of this TYPE";
        }
        Diagnose(1, kErrUnknownKeyword, "'" + a.keyword + "' is not a keyword of " + cname + more + ".", a.pos, command, 0, 0, ref);
        return;
    }
    std::string kwName = Trim(m_.tables().keyword(k).name, 16);
    // A negative element means none was written. With element 2 and a list of three items,
    // elements 2, 3 and 4 are stored.
    int first = a.element < 0 ? 0 : a.element;
    if (a.value.kind == Item::List) {
        if (a.value.items.empty()) return;  // an empty list leaves the values as they are
        for (size_t i = 0; i < a.value.items.size(); ++i)
            StoreItem(ref, command, set, k, first + static_cast<int>(i), a.value.items[i], kwName);
    } else {
        StoreItem(ref, command, set, k, first, a.value, kwName);
    }
}

namespace {
// A static inside a function exists from its first use, whatever the order of initialization. It
// is shared by all readers of the program.
LibraryEntrySource& LibrarySourceSlot() {
    static LibraryEntrySource source;
    return source;
}
}  // namespace

// An entry of the library source: its keyword lines are read as a component
// of the command in a copy of the model, and every value given there is
// stored into the component with the library status (all elements of lists).
// Component names in an entry resolve against the model as it stands.
bool Reader::LoadLibraryEntryFromSource(int ref, int command, const std::string& entry) {
    const LibraryEntrySource& source = LibrarySourceSlot();
    if (!source || entry.empty()) return false;
    const int c = m_.MainCommand(command) ? m_.MainCommand(command) : command;
    const std::string cname = Trim(m_.tables().command(c).name, 16);
    std::string body;
    // The source fills body with the entry's keyword lines and returns false for an entry it does
    // not know.
    if (!source(entry, cname, &body)) return false;
    const std::string scratchName = "$library entry$";
    // Parents of the component's commands head the text (new ones, so the
    // entry's command finds a parent; what the reader says of them is not
    // the entry's).
    std::string parents;
    int parentLines = 0;
    // Walks from the nearest parent outwards, at most 8 steps, and puts each line in front of the
    // earlier ones, so the outermost parent comes first in the text. Each parent takes exactly one
    // line.
    for (int p = m_.Parent(ref); p > 0 && parentLines < 8; p = m_.Parent(p), ++parentLines) {
        const int pc = m_.CommandOfReference(p);
        parents = "\"$library parent " + std::to_string(parentLines) + "$\" = " +
                  Trim(m_.tables().command(pc).name, 16) + " ..\n" + parents;
    }
    const std::string text = parents + "\"" + scratchName + "\" = " + cname + "\n" + body + "\n   ..\n";
    ReadResult rr;
    ReadOptions o;
    o.inputUnits = opt_.inputUnits;
    // This starts a second read inside the running one, on a copy of the model. RunRead saves and
    // restores the model being read, so the outer read continues with its own.
    std::unique_ptr<Model> scratch = ReadModelText(m_, "library entry " + entry, text, o, &rr);
    if (!scratch) return false;
    for (int i = 0; i < scratch->NumErrors(); ++i) {
        const VetraErrorStruct* e = scratch->ErrorStruct(i);
        if (e->status == 1 && e->line > parentLines) return false;
    }
    const int from = scratch->NameToReference(scratchName);
    if (from == 0) return false;
    Tables t = m_.tables();
    for (int k = 1; k <= m_.NumKeywords(); ++k) {
        if (m_.KeywordCommand(k) != c) continue;
        const int values = std::max(1, static_cast<int>(t.keyword(k).numValues));
        for (int e = 0; e < values; ++e) {
            const int status = scratch->Status(from, k, e);
            // Values the scratch component has by default or by linking are passed over; just what
            // the entry itself gave is copied.
            if (status != kStatusUser && status != kStatusUserExpr) continue;
            const Value v = scratch->Get(from, k, e);
            const int type = t.keyword(k).type;
            const bool text = type == 4 || type == 14;
            const bool symbol = type == 2 || type == 3 || type == 8 || type == 10 || type == 12 || type == 13 ||
                                type == 18 || type == 20;
            int ok = 0;
            // An expression is copied as text, not as its result, so that it can be evaluated for
            // the component it now belongs to.
            if (status == kStatusUserExpr) ok = m_.Store(ref, k, e, v.text.c_str(), kStatusLibraryExpr);
            else if (text) ok = m_.Store(ref, k, e, v.text.c_str(), kStatusLibrary);
            else if (symbol) ok = m_.Store(ref, k, e, &v.word, kStatusLibrary);
            else {
                float f = v.number;
                ok = m_.Store(ref, k, e, &f, kStatusLibrary);
            }
            if (!ok) return false;
        }
    }
    const int sym = m_.SymbolOfReference(ref);
    if (sym > 0) {
        // Ties the component's symbol to the entry's name. A link that could not be made does not
        // fail the load.
        const int link = m_.AddLink(entry, false, sym);
        if (link > 0) t.symbol(sym).link = link;
    }
    return true;
}

// A name the text does not define but the library source knows (the
// writer leaves out components whose values all come from the standard
// library, since the name alone says what they are): the component is made
// at the top level from its library entry, as if the text had named it
// with LIBRARY-ENTRY. 0 when no command of the symbol type has such an
// entry.
int Reader::LibraryComponent(const std::string& name, int symbolType) {
    if (!LibrarySourceSlot() || name.empty()) return 0;
    for (int c = 1; c <= m_.NumCommands(); ++c) {
        const CommandRecord& cr = m_.tables().command(c);
        if (cr.symbolType != symbolType || cr.occurrences < 0) continue;
        if (m_.MainCommand(c) != 0 && m_.MainCommand(c) != c) continue;  // an alternate form
        if (cr.numComponents >= cr.referenceCapacity) continue;
        std::string body;
        // The source is asked before anything is created, so a command without such an entry
        // leaves no trace in the model.
        if (!LibrarySourceSlot()(name, Trim(cr.name, 16), &body)) continue;
        const int ref = m_.CreateComponent(c, name, 0);
        if (ref == 0) return 0;
        if (LoadLibraryEntryFromSource(ref, c, name)) return ref;
        // A component whose entry cannot be loaded is removed again, and the reference counts as
        // undefined.
        m_.DeleteComponent(ref);
        return 0;
    }
    return 0;
}

// Stores a statement's values in a fixed order: library entry, TYPE, LIKE, then the other
// keywords. Values written in the statement come after the library's, and the TYPE must be known
// before other keywords can be looked up in the right set.
void Reader::Values(Statement& s, int ref) {
    int c = m_.CommandOfReference(ref);
    std::string cname = Trim(m_.tables().command(c).name, 16);
    if (s.hasLibrary) {
        int entry = m_.LibraryEntryIndex(s.libraryEntry, c);
        // The model's own library comes first; the external source is asked when the entry is not
        // there or does not load.
        const bool loaded = (entry != 0 && m_.LoadLibraryEntry(ref, entry)) || LoadLibraryEntryFromSource(ref, c, s.libraryEntry);
        if (!loaded)
            Diagnose(1, kErrUndefinedReference, "No library entry \"" + s.libraryEntry + "\" of " + cname + " is known.",
                     s.libraryPos, c, 0, 0, ref);
    }
    int typeKw = m_.TypeKeyword(c);
    bool typeGiven = false;
    for (const Assignment& a : s.items)
        if (typeKw && KeywordOf(c, 1, a.keyword) == typeKw) {
            Assign(ref, c, 1, a);
            typeGiven = true;
        }
    if (s.hasLike) {
        int like = m_.NameToReference(s.like);
        // LIKE needs another component of the same command. It may stand later in the text, since
        // pass A has created them all.
        if (like == 0 || m_.CommandOfReference(like) != c || like == ref) {
            Diagnose(1, kErrUndefinedReference, "LIKE \"" + s.like + "\": no other " + cname + " has this name.", s.likePos,
                     c, 0, 0, ref);
        } else {
            m_.SetLike(ref, like);
            if (typeKw && !typeGiven) {
                // A TYPE written in the statement wins. Otherwise the one of the LIKE component is
                // taken over as a linked value now, because the keyword set below is chosen by it.
                Value tv = m_.Get(like, typeKw, 0);
                if (tv.status != 0 && ReservedKindOf(tv.word) == 0) m_.SetSymbol(ref, typeKw, 0, tv.word, kStatusLinked);
            }
        }
    }
    // A component without a set counts as set 1.
    int set = std::max(1, m_.ComponentSet(ref));
    for (const Assignment& a : s.items) {
        if (typeKw && KeywordOf(c, 1, a.keyword) == typeKw) continue;
        Assign(ref, c, set, a);
    }
}

void Reader::PassB(std::vector<Statement>& st) {
    for (size_t i = 0; i < st.size() && !fatal_; ++i) {
        if (refs_[i] == 0) {
            // A command that was not created: its values are not checked further.
            continue;
        }
        // Values returns nothing: its errors show up in the records, and Flush decides whether the
        // read goes on.
        Values(st[i], refs_[i]);
        if (!Flush()) return;
    }
}

// Applies a SET-DEFAULT statement to a command rather than to a component. The TYPE is looked for
// first, wherever it stands in the statement, since it picks the set in which the other keywords
// are found.
void Reader::SetDefaults(Statement& s) {
    int asked = CommandOf(s.command);
    if (asked == 0) {
        Diagnose(1, kErrUnknownCommand, "SET-DEFAULT FOR '" + s.command + "': not a command.", s.commandPos);
        return;
    }
    int c = m_.MainCommand(asked);
    std::string cname = Trim(m_.tables().command(c).name, 16);
    int set = 1;
    int typeKw = m_.TypeKeyword(c);
    for (const Assignment& a : s.items) {
        if (!typeKw || KeywordOf(c, 1, a.keyword) != typeKw) continue;
        int sym = a.value.kind == Item::Word ? m_.EnumSymbol(m_.tables().keyword(typeKw).symbolType, Upper(a.value.text)) : 0;
        // The value of the TYPE's symbol is the number of the set, from 1 to numSets. Anything
        // else ends the statement, because its keywords could not be placed.
        int v = sym > 0 ? m_.tables().symbol(sym).value : 0;
        if (v < 1 || v > m_.tables().command(c).numSets) {
            Diagnose(1, kErrBadValue, "SET-DEFAULT FOR " + cname + ": '" + a.value.text + "' is not a TYPE of " + cname + ".",
                     a.value.pos, c, typeKw);
            return;
        }
        set = v;
    }
    for (const Assignment& a : s.items) {
        int k = KeywordOf(c, set, a.keyword);
        if (k != 0 && k == typeKw) continue;
        if (k == 0) {
            Diagnose(1, kErrUnknownKeyword, "'" + a.keyword + "' is not a keyword of " + cname + ".", a.pos, c);
            continue;
        }
        const KeywordRecord& kr = m_.tables().keyword(k);
        std::string kwName = Trim(kr.name, 16);
        std::vector<Item> items = a.value.kind == Item::List ? a.value.items : std::vector<Item>{a.value};
        int e = a.element < 0 ? 0 : a.element;
        for (const Item& v : items) {
            bool ok = true;
            std::string why = kwName + ": this default cannot be kept.";
            if (v.kind == Item::Default || v.kind == Item::Bad) {
                // An item that gives no default still takes its place: in (5, &D, 7) the 5 goes to
                // element 0 and the 7 to element 2.
                ++e;
                continue;
            }
            if (v.kind == Item::Expr) {
                ok = m_.SetDefaultExpression(c, k, e, v.text, true, set);
            } else if (IsNumericType(kr.type)) {
                float f;
                if (v.kind != Item::Word || !ParseNumber(v.text, f)) {
                    Diagnose(1, kErrBadNumber, "'" + v.text + "' is not a number (" + kwName + ").", v.pos, c, k, e);
                    ++e;
                    continue;
                }
                ok = m_.SetUserDefault(c, k, e, f, set);
            } else if (IsSymbolType(kr.type)) {
                // Component names are looked up among the existing components; no default meter or
                // library component is made for a default.
                int sym = kr.symbolType <= 99 ? m_.SymbolOfReference(m_.NameToReference(v.text))
                                              : m_.EnumSymbol(kr.symbolType, Upper(v.text));
                if (sym == 0) {
                    Diagnose(1, kr.symbolType <= 99 ? kErrUndefinedReference : kErrBadValue,
                             "'" + v.text + "' is not a value " + kwName + " takes.", v.pos, c, k, e);
                    ++e;
                    continue;
                }
                ok = m_.SetUserDefaultSymbol(c, k, e, sym, set);
            } else {
                ok = false;
                why = kwName + ": a default of a text or a list is not kept.";
            }
            if (!ok) Diagnose(1, kErrNotStored, why, v.pos, c, k, e);
            ++e;
        }
    }
}

// Completes the records from index from on, in place, with file, line, excerpt and carets.
void Reader::LocateEvaluationErrors(int from) {
    // Records raised while evaluating carry the component and keyword; the
    // place of the expression in the file is added here.
    for (int i = from; i < m_.NumErrors(); ++i) {
        auto* e = const_cast<VetraErrorStruct*>(m_.ErrorStruct(i));
        // A record that has a line already was placed when it was raised.
        if (e->line != 0) continue;
        const VetraErrorRecord* shortRecords = m_.ErrorRecords();
        // The reference is taken from the short records, which share their index with the long
        // ones.
        int ref = shortRecords ? shortRecords[i].reference : 0;
        auto it = valuePos_.find({ref, e->keyword, e->element});
        Pos p = it != valuePos_.end() ? it->second : Pos{};
        if (it == valuePos_.end()) {
            // Without a saved expression the place of the component is used. Records of components
            // this read did not create stay without a place.
            auto c = componentPos_.find(ref);
            if (c == componentPos_.end()) continue;
            p = c->second;
        }
        if (p.source < 0 || static_cast<size_t>(p.source) >= sources_.size()) continue;
        const Source& s = *sources_[static_cast<size_t>(p.source)];
        std::string prefix = FileName(s.path) + ", line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": ";
        std::string msg = prefix + Trim(e->message, sizeof e->message);
        std::string input = s.Line(p.line, 0, 99);
        // At most 98 blanks, so that one caret still fits into 99 characters: column 120 gives 98
        // blanks and a single caret.
        std::string underline(static_cast<size_t>(std::min(std::max(p.column - 1, 0), 98)), ' ');
        underline.append(static_cast<size_t>(std::max(1, std::min(p.length, 99 - static_cast<int>(underline.size())))), '^');
        e->line = p.line;
        e->column = p.column;
        // The record's fields have a fixed width, are filled up with blanks and carry no closing
        // NUL. Longer text is cut at the width.
        auto put = [](char* d, size_t w, const std::string& t) {
            std::memset(d, ' ', w);
            std::memcpy(d, t.data(), std::min(w, t.size()));
        };
        put(e->message, sizeof e->message, msg);
        put(e->input, sizeof e->input, input);
        put(e->underline, sizeof e->underline, underline);
    }
}

// The order is needed: defaults are set before linked values are filled, and both before
// expressions are evaluated, since these may use them. Errors recorded here do not make the read
// incomplete.
void Reader::Final(std::vector<Statement>& st) {
    for (Statement& s : st)
        if (s.kind == Statement::SetDefault) SetDefaults(s);
    m_.DefaultFillLinked();
    InstallEvaluator(m_, !import_);
    SetMaxDependencies(m_, opt_.maxDependencies);
    int from = m_.NumErrors();
    if (import_) {
        // An import evaluates the components it created, not the whole model.
        for (int ref : created_) m_.Evaluate(ref);
    } else {
        m_.EvaluateAll();
    }
    LocateEvaluationErrors(from);
    // A model read anew starts with no modifications.
    if (!import_) m_.ResetMods();
    // The callback's answer is ignored here: past this point a read can no longer be stopped.
    for (; reported_ < m_.NumErrors(); ++reported_)
        if (opt_.progress) opt_.progress(m_.ErrorStruct(reported_)->status == 1 ? 4 : 5, m_.ErrorStruct(reported_)->line, 0, 0);
}

void Reader::Rollback() {
    // Components in the reverse order of creation (each the last of its
    // command, so no other reference moves), then the parameters.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) m_.DeleteComponent(*it);
    created_.clear();
    // Entry 0 of the parameter table holds the number of parameters, so lowering it drops those
    // added at the end.
    m_.tables().parameterTable()[0] = paramsBefore_;
    m_.TruncateFunctions(functionsBefore_);
}

// Returns true for a completed read. The callback gets 1 at the start, 2 for each component and 3
// before Final, and can stop the read at each of them. A failed import rolls back here, while the
// model of a fresh read is dropped by ReadInto.
bool Reader::Run(std::unique_ptr<Source> main) {
    if (opt_.progress && opt_.progress(1, 0, 0, 0) != 0) {
        stop_ = true;
        sources_.push_back(std::move(main));
        Flush();
        return false;
    }
    sources_.push_back(std::move(main));
    Pos bin = FindBinary(*sources_[0], 0);
    if (bin.line > 0) {
        // The source is already in sources_, so the message can quote the place of the binary
        // data.
        Diagnose(1, kErrBinaryFile, "The file holds binary data, not Vetra text; nothing is read.", bin);
        fatal_ = true;
        Flush();
        return false;
    }
    std::vector<Statement> statements;
    // The second callback tells the parser which upper-case words are commands: the fixed
    // statement words and whatever the dictionary knows.
    Parser parser(
        sources_,
        [this](int status, int code, const std::string& message, const Pos& pos) { Diagnose(status, code, message, pos); },
        [this](const std::string& upper) {
            return upper == "INPUT" || upper == "LIST" || upper == "END" || upper == "COMPUTE" || upper == "STOP" ||
                   upper == "SET-DEFAULT" || upper == "PARAMETER" || upper == "FUNCTION" || CommandOf(upper) != 0;
        });
    bool parsed = parser.Parse(statements);
    // Marked fatal first, so that the Flush below still reports the parser's records and then
    // returns false.
    if (!parsed) fatal_ = true;
    if (!Flush() || !PassA(statements)) {
        if (import_) Rollback();
        return false;
    }
    PassB(statements);
    // PassB can end early without a return value, so fatal_ is tested before the last Flush.
    if (fatal_ || !Flush()) {
        if (import_) Rollback();
        return false;
    }
    if (opt_.progress && opt_.progress(3, 0, 0, 0) != 0) {
        stop_ = true;
        Flush();
        if (import_) Rollback();
        return false;
    }
    Final(statements);
    return true;
}

// Counts the records added since the Reader was built; those the model had before are left out.
ReadResult Reader::Result() const {
    ReadResult r;
    for (int i = errorsBefore_; i < m_.NumErrors(); ++i) {
        int s = m_.ErrorStruct(i)->status;
        if (s == 1) ++r.errors;
        else if (s == 2) ++r.warnings;
    }
    r.components = static_cast<int>(created_.size());
    return r;
}

// The model the reader of this thread is filling (the C interface's calls
// during a read reach it). One per thread: reads side by side on several
// threads each save and restore their own, so none is left pointing at a
// model another thread's read has finished and freed.
Model*& BeingRead() {
    thread_local Model* m = nullptr;
    return m;
}

ReadResult RunRead(Model& model, std::unique_ptr<Source> src, const std::string& path, bool loaded,
                   const std::string& reason, const ReadOptions& options, bool import) {
    // The destructor puts back the former model on every way out, exceptions included, which also
    // makes nested reads work.
    struct Scope {
        Model* saved;
        explicit Scope(Model* m) : saved(BeingRead()) { BeingRead() = m; }
        ~Scope() { BeingRead() = saved; }
    } scope(&model);
    Reader reader(model, options, import);
    bool ok;
    if (!loaded) {
        reader.Diagnose(1, kErrFileUnreadable, "The input file '" + path + "' cannot be read (" + reason + ").", Pos{});
        ok = false;
    } else {
        ok = reader.Run(std::move(src));
    }
    ReadResult r = reader.Result();
    r.completed = ok;
    // The components of an incomplete read are not offered to the caller, so none are counted.
    if (!ok) r.components = 0;
    return r;
}

// Lets the caller see why a read failed once its model is gone. The reference is passed as 0.
void CopyErrors(const Model& from, int first, Model& to) {
    // The references of the records named components of the discarded model.
    for (int i = first; i < from.NumErrors(); ++i) {
        const VetraErrorStruct* e = from.ErrorStruct(i);
        to.AddError(e->status, e->code, e->command, e->keyword, e->element, 0, Trim(e->message, sizeof e->message),
                    Trim(e->input, sizeof e->input), Trim(e->underline, sizeof e->underline), e->line, e->column);
    }
}

}  // namespace

Model* ModelBeingRead() { return BeingRead(); }

// With a null source, metric numbers are stored without a check against the dictionary's limits.
void SetUnitFactorSource(UnitFactorSource source) { g_unitFactor = source; }

ReadResult ImportFile(Model& model, const std::string& path, const ReadOptions& options) {
    auto src = std::make_unique<Source>();
    std::string reason;
    bool loaded = LoadSource(path, *src, &reason);
    // A failed load is still passed on, so that RunRead records it as an error in the model and
    // the result counts it.
    return RunRead(model, std::move(src), path, loaded, reason, options, true);
}

ReadResult ImportText(Model& model, const std::string& name, const std::string& text, const ReadOptions& options) {
    auto src = std::make_unique<Source>();
    // The name stands in for a path in messages.
    src->path = name;
    src->text = text;
    IndexLines(*src);
    return RunRead(model, std::move(src), name, true, "", options, true);
}

namespace {

// Reads one source into a new, empty model: the work of both ReadModel forms.
std::unique_ptr<Model> ReadInto(std::unique_ptr<Model> m, std::unique_ptr<Source> src, const std::string& path,
                                bool loaded, const std::string& reason, const ReadOptions& options, ReadResult& r,
                                Model* errorSink) {
    // Set before the read, so that the callback sees records as they are raised. The input units
    // set next are a starting point that an INPUT line can change.
    m->SetErrorCallback(options.errorCallback, options.maxErrorStatus);
    m->SetUnits(options.inputUnits, m->OutputUnits());
    r = RunRead(*m, std::move(src), path, loaded, reason, options, false);
    if (!r.completed) {
        if (errorSink) {
            // The callback saw these records already; the copies stay quiet.
            errorSink->SetErrorCallback(nullptr, options.maxErrorStatus);
            CopyErrors(*m, 0, *errorSink);
            // Afterwards the sink has the callback of these options, whatever it had before.
            errorSink->SetErrorCallback(options.errorCallback, options.maxErrorStatus);
        }
        // Must come before the model is freed on return, since the evaluator is looked up by the
        // model's address.
        ForgetEvaluator(m.get());
        return nullptr;
    }
    return m;
}

}  // namespace

std::unique_ptr<Model> ReadModel(const std::string& keywordFile, const std::string& path, const ReadOptions& options,
                                 ReadResult* result, Model* errorSink) {
    ReadResult local;
    ReadResult& r = result ? *result : local;
    // Cleared first, so that a caller's earlier result does not survive an early return.
    r = ReadResult{};
    std::string error;
    std::unique_ptr<Model> m = Model::Create(keywordFile, &error);
    if (!m) {
        r.errors = 1;
        if (errorSink)
            errorSink->AddError(1, kErrFileUnreadable, 0, 0, 0, 0, "The keyword file cannot be loaded: " + error);
        return nullptr;
    }
    auto src = std::make_unique<Source>();
    std::string reason;
    bool loaded = LoadSource(path, *src, &reason);
    return ReadInto(std::move(m), std::move(src), path, loaded, reason, options, r, errorSink);
}

// Setting an empty source turns off both LIBRARY-ENTRY look-ups in it and the making of components
// from their names.
void SetLibraryEntrySource(LibraryEntrySource source) { LibrarySourceSlot() = std::move(source); }

std::unique_ptr<Model> ReadModelText(const Model& empty, const std::string& name, const std::string& text,
                                     const ReadOptions& options, ReadResult* result, Model* errorSink) {
    ReadResult local;
    ReadResult& r = result ? *result : local;
    r = ReadResult{};
    // The read fills a copy, and the model passed in stays as it is. It need not be empty:
    // LoadLibraryEntryFromSource passes the model being read, so that names in an entry can be
    // found.
    std::unique_ptr<Model> m = empty.Copy();
    if (!m) {
        r.errors = 1;
        if (errorSink) errorSink->AddError(1, kErrFileUnreadable, 0, 0, 0, 0, "The model's storage cannot be reserved.");
        return nullptr;
    }
    auto src = std::make_unique<Source>();
    src->path = name;
    src->text = text;
    IndexLines(*src);
    return ReadInto(std::move(m), std::move(src), name, true, "", options, r, errorSink);
}

}  // namespace cindrel
