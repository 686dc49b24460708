// The data model's expression evaluator: formulon parses each expression
// text once (names become host-value nodes that are valued at evaluation, so
// a parsed list is reusable), values are read from the model, and every read
// is recorded as a dependency so that a change re-evaluates what depends on it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "cindrel/reader.h"
#include "formulon/expression.hpp"
#include "keyloom/keyloom.h"

namespace cindrel {

namespace {

// Gives keywords, list values and scope words one spelling for comparison: wall_t and Wall-T both
// become WALL-T.
std::string UpperDash(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '_') c = '-';
    }
    return s;
}

// These types store the bits of a float in the value word; EvaluateText picks its conversion by
// this list and the next one. Type 4, read as text, is in neither, so an expression can read it
// but not set it.
bool IsNumericKeywordType(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }
bool IsSymbolKeywordType(int t) {
    return t == 2 || t == 3 || t == 8 || t == 10 || t == 12 || t == 13 || t == 18 || t == 20;
}

// Host-value nodes at or above this number name an entry of the evaluator's
// name table; 1.0 is formulon's own `default`.
constexpr int kNameBase = 1000;

// Dependencies are kept by the symbol of a named component (stable when
// other components are deleted and references move), by kUnnamedBase +
// reference for unnamed ones, and by minus its index for a parameter.
constexpr int kUnnamedBase = 100000000;
// Example: an unnamed component at reference 42 gets key 100000042, while one whose symbol is 17
// gets key 17 wherever its reference moves.
int KeyOf(const Model& m, int reference) {
    int s = m.SymbolOfReference(reference);
    return s > 0 ? s : kUnnamedBase + reference;
}
// Undoes KeyOf. Gives 0 for parameter keys, for symbols outside the table and for symbols whose
// type is not 1 to 99, so callers must test for a positive result before using it.
int ReferenceOfKey(const Model& m, int key) {
    if (key >= kUnnamedBase) return key - kUnnamedBase;
    if (key <= 0 || key > m.tables().symbolCounts()[0]) return 0;
    const SymbolRecord& r = m.tables().symbol(key);
    return r.symbolType >= 1 && r.symbolType <= 99 ? r.value : 0;
}

}  // namespace

// Where a name stands in an expression's text (any case, not inside a
// longer name); npos when it does not.
static size_t FindNameNoCase(const std::string& text, const std::string& name) {
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    // For the name rad in 2*radius+rad, the match at offset 2 is refused because a name character
    // follows it, and 9 is returned. The bound on at keeps the comparison inside the text.
    for (size_t at = 0; !name.empty() && at + name.size() <= text.size(); ++at) {
        if (!std::equal(name.begin(), name.end(), text.begin() + static_cast<std::ptrdiff_t>(at), same)) continue;
        if (at > 0 && nameChar(text[at - 1])) continue;
        if (at + name.size() < text.size() && nameChar(text[at + name.size()])) continue;
        return at;
    }
    return std::string::npos;
}

// EvaluateText drives the work. On the first use of a text, formulon parses it and calls
// resolveName, which files each name in names_ and answers with a number. During evaluation
// formulon hands that number to valueOf, or a call to callFunction, and both fetch the value
// through Read or Parameter, which record the dependency for the top entry of frames_. Read may
// start a nested evaluation, so per-evaluation state has to be stacked or saved.
class Evaluator : public ExpressionHook, public formulon::Host {
public:
    Evaluator() = default;
    // Parsed texts and names_ survive a reset, and must stay together: the nodes of a parsed
    // expression hold indexes into names_.
    void Reset() { dependents.clear(); }

    bool Evaluate(Model& model, int reference, int keyword, int element, const std::string& text,
                  std::int32_t& valueWord, std::string& error) override;

    bool EvaluateText(Model& model, int reference, int keyword, int element, const std::string& text,
                      std::int32_t& valueWord, std::string& error);
    formulon::NameAnswer resolveName(std::string_view name, int functionCode) override;
    formulon::Value valueOf(const ExpNode& node) override;
    void callFunction(formulon::FunctionCall& call) override;
    // Keeps the latest message only; EvaluateText treats a non-empty one as a failed evaluation.
    void reportError(int, int, std::string_view text) override { reported_ = std::string(text); }
    // Both ends count from 1 and are inclusive. False means the last evaluation found no position
    // to mark.
    bool LastErrorSpan(int& first, int& last) const override {
        first = spanFirst_;
        last = spanLast_;
        return spanFirst_ > 0;
    }
    // The key is removed both as a source and as a reader. Sources that lose their last reader
    // keep an empty set, which DumpDependencies passes over.
    void RemoveDependencies(Model& model, int symbol) override {
        (void)model;
        dependents.erase(symbol);
        for (auto& d : dependents) d.second.erase(symbol);
    }

    // Counts the distinct sources recorded during one evaluation. Reads past the limit still
    // deliver their value but add no entry to dependents.
    int maxDependencies = 12;
    std::map<int, std::set<int>> dependents;  // source key -> dependent keys (see KeyOf)

private:
    struct Name {
        int level = 0;           // 0 this component, 1-3 its parents; -1 a parameter
        std::string keyword;     // upper case, "-" for "_"
        // Counted from 0, so [3] in the text is stored as 2.
        int element = 0;
    };
    // One evaluation under way: the value being worked out and the sources it has read. reads
    // holds plain references and negated parameter indexes, not the keys used in dependents.
    struct Frame {
        int reference, keyword, element;
        std::set<int> reads;
    };
    int Ancestor(int reference, int level) const;
    formulon::Value Read(int level, const std::string& keyword, int element);
    formulon::Value Parameter(const std::string& name);
    void Depend(int source);

    // Set by EvaluateText for the length of one evaluation and put back afterwards; the callbacks
    // from formulon carry no model, so they depend on it.
    Model* model_ = nullptr;  // the model being evaluated
    std::vector<Name> names_;
    std::map<std::string, int> nameIndex_;
    // Keyed by the exact text. A text that fails to parse is not stored, so it is parsed again
    // next time and can succeed once a missing parameter exists.
    std::unordered_map<std::string, formulon::Expression> parsed_;
    std::vector<Frame> frames_;          // evaluations in progress (on-demand evaluation nests)
    std::set<std::tuple<int, int, int>> inProgress_;  // values being worked out
    // Written by resolveName while parsing, to name the culprit in the error message.
    std::string unknown_;
    std::string reported_;
    // Read and Parameter must return some value to formulon even when they fail, so the failure
    // travels here and EvaluateText checks it after the evaluation.
    std::string readError_;
    int spanFirst_ = 0, spanLast_ = 0;  // the characters of the last text's read error
};

namespace {
// Never destroyed: models still alive at exit drop their evaluators from it.
std::map<const Model*, std::unique_ptr<Evaluator>>& Registry() {
    static auto* r = new std::map<const Model*, std::unique_ptr<Evaluator>>();
    return *r;
}
// Models are read, evaluated and freed on several threads at once (each
// model on one of them): the registry they share is changed and searched
// under this lock. An evaluator itself belongs to its model's thread.
std::mutex& RegistryLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
}  // namespace

// Evaluators are kept by model address; a fresh read starts with no
// dependencies (a new model may lie where an old one was).
Evaluator& InstallEvaluator(Model& model, bool fresh) {
    Evaluator* e = nullptr;
    {
        std::lock_guard<std::mutex> hold(RegistryLock());
        auto& slot = Registry()[&model];
        if (!slot) slot = std::make_unique<Evaluator>();
        e = slot.get();
    }
    if (fresh) e->Reset();
    model.SetExpressionHook(e);
    return *e;
}

// Unlike InstallEvaluator this creates nothing; null means that the model has no evaluator, which
// the callers treat as having no dependencies.
Evaluator* EvaluatorOf(const Model& model) {
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto it = Registry().find(&model);
    return it == Registry().end() ? nullptr : it->second.get();
}

void ForgetEvaluator(const Model* model) {
    std::unique_ptr<Evaluator> gone;  // freed after the lock is let go
    // Has to be declared after gone: locals are destroyed in reverse order, so the lock is
    // released before the evaluator is freed.
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto it = Registry().find(model);
    if (it == Registry().end()) return;
    gone = std::move(it->second);
    Registry().erase(it);
}

Evaluator& InstallEvaluator(Model& model) { return InstallEvaluator(model, false); }

// Zero or a negative number restores the limit of 12. Dependencies already recorded are kept.
void SetMaxDependencies(Model& model, int n) { InstallEvaluator(model).maxDependencies = n > 0 ? n : 12; }

// Lists direct readers only, leaving out keys that no longer lead to a component. The result is a
// copy, so callers may evaluate while walking it even though evaluation changes the dependency
// sets.
std::vector<int> Dependents(const Model& model, int reference) {
    Evaluator* e = EvaluatorOf(model);
    std::vector<int> out;
    if (!e) return out;
    auto it = e->dependents.find(KeyOf(model, reference));
    if (it == e->dependents.end()) return out;
    for (int key : it->second)
        if (int r = ReferenceOfKey(model, key); r > 0 && model.CommandOfReference(r)) out.push_back(r);
    return out;
}

// Returns the sum of what model.Evaluate reports. If B and C read A and D reads both, the queue
// grows as A, B, C, D, and D is evaluated once, after B and C. The starting component is in seen
// from the outset, so a cycle leading back to it does not evaluate it.
int EvaluateDependents(Model& model, int reference) {
    Evaluator* e = EvaluatorOf(model);
    if (!e) return 0;
    // Breadth first over the dependency graph; each component once, so
    // circular dependencies end.
    std::set<int> seen{reference};
    std::vector<int> queue{reference};
    int errors = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        for (int d : Dependents(model, queue[i])) {
            if (!seen.insert(d).second) continue;
            errors += model.Evaluate(d);
            queue.push_back(d);
        }
    }
    return errors;
}

int EvaluateParameterDependents(Model& model, int parameter) {
    Evaluator* e = EvaluatorOf(model);
    if (!e) return 0;
    auto it = e->dependents.find(-parameter);
    if (it == e->dependents.end()) return 0;
    int errors = 0;
    // Copied because evaluating a reader records its reads again, which can insert into the very
    // set being walked.
    std::vector<int> keys(it->second.begin(), it->second.end());
    for (int key : keys)
        if (int r = ReferenceOfKey(model, key); r > 0 && model.CommandOfReference(r)) {
            errors += model.Evaluate(r);
            // Each direct reader starts a walk of its own, with its own seen set, so a component
            // reached from two readers is evaluated, and its errors counted, in both walks.
            errors += EvaluateDependents(model, r);
        }
    return errors;
}

// Returns the number of sources written, or -1 when the file cannot be opened. A model without an
// evaluator still gets a file, with the heading and a count of 0.
int DumpDependencies(const Model& model, const std::string& path) {
    Evaluator* e = EvaluatorOf(model);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    auto who = [&](int key) -> std::string {
        if (key < 0) {
            if (-key > model.NumParameters()) return "PARAMETER (deleted)";
            // Names in the tables are fixed-width fields padded with blanks, so the length is
            // given explicitly and the padding trimmed.
            std::string n(model.tables().parameter(-key).name, 32);
            while (!n.empty() && n.back() == ' ') n.pop_back();
            return "PARAMETER \"" + n + "\"";
        }
        int r = ReferenceOfKey(model, key);
        int c = model.CommandOfReference(r);
        if (r <= 0 || c == 0) return "(deleted component)";
        std::string cname(model.tables().command(c).name, 16);
        while (!cname.empty() && cname.back() == ' ') cname.pop_back();
        return cname + " \"" + model.Name(r) + "\"";
    };
    int lines = 0;
    std::fprintf(f, "Expression dependencies: each value source, then the components whose expressions read it\r\n");
    if (e)
        for (const auto& d : e->dependents) {
            if (d.second.empty()) continue;
            std::fprintf(f, "%s\r\n", who(d.first).c_str());
            for (int k : d.second) std::fprintf(f, "    read by %s\r\n", who(k).c_str());
            ++lines;
        }
    std::fprintf(f, "%d source%s\r\n", lines, lines == 1 ? "" : "s");
    std::fclose(f);
    return lines;
}

// The tagged references are gathered before EvaluateTagged runs, so the second pass works from the
// tags as they stood on entry.
int EvaluateTaggedAndDependents(Model& model) {
    Tables t = model.tables();
    std::vector<int> tagged;
    for (int c = 1; c <= model.NumCommands(); ++c)
        for (int i = 0; i < t.command(c).numComponents; ++i) {
            int ref = t.command(c).firstReference + i;
            if (t.data()[t.reference(ref).dataStart + kCompTag]) tagged.push_back(ref);
        }
    int errors = model.EvaluateTagged();
    for (int ref : tagged) errors += EvaluateDependents(model, ref);
    return errors;
}

// Level 0 gives the reference itself. The climb stops as soon as there is no parent, and the
// result is then not positive, which Read reports as an error.
int Evaluator::Ancestor(int reference, int level) const {
    int r = reference;
    for (int i = 0; i < level && r > 0; ++i) r = model_->Parent(r);
    return r;
}

// Called for each value read. A component reading its own values is not recorded, so it is never
// listed as its own dependent.
void Evaluator::Depend(int source) {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    if (source == f.reference) return;
    // A source already counted passes even at the limit; only a new one is turned away.
    if (f.reads.count(source) == 0 && static_cast<int>(f.reads.size()) >= maxDependencies) return;
    f.reads.insert(source);
    // Parameters arrive as a negated index, which is already their key. Example: when the
    // component with symbol 17 reads unnamed reference 42, 17 is added to the set under 100000042.
    int from = source < 0 ? source : KeyOf(*model_, source);
    dependents[from].insert(KeyOf(*model_, f.reference));
}

// Fetches one keyword value of the component being evaluated or of an ancestor. Every failure puts
// a message in readError_ and returns 0, so the 0 means nothing until EvaluateText has checked
// that message.
formulon::Value Evaluator::Read(int level, const std::string& keyword, int element) {
    if (frames_.empty()) return formulon::Value::number(0);
    int ref = Ancestor(frames_.back().reference, level);
    if (ref <= 0 || model_->CommandOfReference(ref) == 0) {
        readError_ = "The component has no parent " + std::to_string(level) + " level(s) up to read " + keyword + " from.";
        return formulon::Value::number(0);
    }
    int command = model_->CommandOfReference(ref);
    int k = model_->KeywordIndex(command, keyword, model_->ComponentSet(ref));
    if (k == 0) {
        readError_ = "'" + keyword + "' is not a keyword of the component read by the expression.";
        return formulon::Value::number(0);
    }
    // Recorded before the value is fetched, so an expression whose read fails below is still
    // listed as a reader and is evaluated again when the source changes.
    Depend(ref);
    Value v = model_->Get(ref, k, element);
    // A value given by an expression not evaluated yet is worked out here
    // from its text (the model stores it when it evaluates that value), unless
    // it is being worked out already: a circular reference.
    if ((v.status % 2) == 0 && v.status > 0 && ReservedKindOf(v.word) == kReservedUnevaluated) {
        auto slot = std::make_tuple(ref, k, element);
        if (inProgress_.count(slot)) {
            readError_ = "Circular reference: " + keyword + " is itself waiting for this expression.";
            return formulon::Value::number(0);
        }
        std::string text = model_->ExpressionText(ref, k, element);
        std::int32_t word = 0;
        std::string error;
        // The nested evaluation clears these three members. Without saving them, an error from an
        // earlier operand of the outer expression would be wiped out and the outer result would
        // pass as good.
        std::string savedUnknown = unknown_, savedReported = reported_, savedRead = readError_;
        bool ok = !text.empty() && Evaluate(*model_, ref, k, element, text, word, error);
        unknown_ = savedUnknown;
        reported_ = savedReported;
        readError_ = savedRead;
        if (!ok) {
            readError_ = keyword + " cannot be evaluated: " + (error.empty() ? "no expression" : error);
            return formulon::Value::number(0);
        }
        v.word = word;
        // The word may be a symbol or the bits of a float, so both views are refreshed and the
        // keyword type below decides which one counts.
        std::memcpy(&v.number, &word, 4);
    }
    const KeywordRecord& kr = model_->tables().keyword(k);
    // Text is answered first, because the reserved-value test that follows looks only at the word.
    if (kr.type == 4) return formulon::Value::text(v.text);
    if (ReservedKindOf(v.word) != 0) {
        readError_ = keyword + " has no value to read.";
        return formulon::Value::number(0);
    }
    if (IsSymbolKeywordType(kr.type)) {
        // A list value reads as the number stored with its symbol. An index outside the symbol
        // table reads as 0 without an error.
        if (v.word <= 0 || v.word > model_->tables().symbolCounts()[0]) return formulon::Value::number(0);
        return formulon::Value::number(model_->tables().symbol(v.word).value);
    }
    return formulon::Value::number(v.number);
}

formulon::Value Evaluator::Parameter(const std::string& name) {
    int i = model_->ParameterIndex(name);
    if (i == 0) {
        // Parameters are matched exactly first, then in any letter case.
        for (int j = 1; j <= model_->NumParameters() && i == 0; ++j) {
            std::string n(model_->tables().parameter(j).name, 32);
            while (!n.empty() && n.back() == ' ') n.pop_back();
            if (UpperDash(n) == UpperDash(name)) i = j;
        }
    }
    if (i == 0) {
        readError_ = "No parameter is named '" + name + "'.";
        return formulon::Value::number(0);
    }
    // The negated index is the key that EvaluateParameterDependents looks up when the parameter
    // changes.
    Depend(-i);
    const ParameterRecord& p = model_->tables().parameter(i);
    if (p.kind == 1) return formulon::Value::number(p.number);
    std::string t(p.text, kParameterTextLength);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return formulon::Value::text(t);
}

// Called by formulon during parsing. For parent:thick[3] it stores level 1, keyword THICK and
// element 2; as the first entry of names_ that becomes host value 1000. An empty answer, with the
// name left in unknown_, makes the parse fail.
formulon::NameAnswer Evaluator::resolveName(std::string_view name, int functionCode) {
    std::string n(name);
    // Inside Local(...), Parent(...) and the like a bare name is the keyword's name.
    if (functionCode >= 21 && functionCode <= 29) return formulon::NameAnswer::Text(n);
    Name entry;
    size_t colon = n.find(':');
    if (colon != std::string::npos) {
        std::string head = UpperDash(n.substr(0, colon));
        std::string rest = n.substr(colon + 1);
        if (head == "LOCAL") entry.level = 0;
        else if (head == "PARENT") entry.level = 1;
        else if (head == "PARENT2") entry.level = 2;
        else if (head == "PARENT3") entry.level = 3;
        else {
            unknown_ = n;
            return formulon::NameAnswer{};
        }
        size_t b = rest.find('[');
        if (b != std::string::npos) {
            size_t e = rest.find(']', b);
            int el = std::atoi(rest.substr(b + 1, e == std::string::npos ? std::string::npos : e - b - 1).c_str());
            // atoi gives 0 when there is no number, so [], [0] and [x] are all refused, and so is
            // a range such as [1:3].
            if (el < 1 || rest.find(':', b) != std::string::npos) {
                unknown_ = n;
                return formulon::NameAnswer{};
            }
            entry.element = el - 1;
            rest = rest.substr(0, b);
        }
        entry.keyword = UpperDash(rest);
    } else {
        entry.level = -1;
        entry.keyword = n;  // a parameter's name
        bool found = false;
        // Checked at parse time so that a misspelt name can be pointed at in the text. A parsed
        // expression is reused, so Parameter looks the name up again and reports one that has
        // since gone.
        for (int j = 1; j <= model_->NumParameters() && !found; ++j) {
            std::string pn(model_->tables().parameter(j).name, 32);
            while (!pn.empty() && pn.back() == ' ') pn.pop_back();
            found = UpperDash(pn) == UpperDash(n);
        }
        if (!found) {
            unknown_ = n;
            return formulon::NameAnswer{};
        }
    }
    // The same name in different texts shares one entry. Entries are only added, because parsed
    // nodes go on referring to them by index.
    std::string key = std::to_string(entry.level) + ":" + entry.keyword + ":" + std::to_string(entry.element);
    auto it = nameIndex_.find(key);
    int id;
    if (it != nameIndex_.end()) {
        id = it->second;
    } else {
        id = static_cast<int>(names_.size());
        names_.push_back(entry);
        nameIndex_[key] = id;
    }
    return formulon::NameAnswer::HostValue(kNameBase + id);
}

formulon::Value Evaluator::valueOf(const ExpNode& node) {
    // Nodes carry their number as a floating value, so it is rounded back first: 1002 stands for
    // names_[2]. Numbers outside the table fall through to the default.
    int v = static_cast<int>(std::lround(node.value.number));
    if (v >= kNameBase && v - kNameBase < static_cast<int>(names_.size())) {
        const Name& n = names_[static_cast<size_t>(v - kNameBase)];
        if (n.level < 0) return Parameter(n.keyword);
        return Read(n.level, n.keyword, n.element);
    }
    // `default`: the dictionary's default of the value being evaluated.
    if (!frames_.empty()) {
        const Frame& f = frames_.back();
        int c = model_->CommandOfReference(f.reference);
        Value d = model_->Default(c, f.keyword, f.element, model_->ComponentSet(f.reference), false);
        if (ReservedKindOf(d.word) == 0) return formulon::Value::number(d.number);
    }
    return formulon::Value::number(0);
}

// Every path pushes exactly one result, including those that set an error.
void Evaluator::callFunction(formulon::FunctionCall& call) {
    std::vector<formulon::Value> args = call.takeArguments();
    int code = call.code();
    if (code >= 22 && code <= 25) {
        if (args.empty() || !args[0].isText()) {
            call.push(formulon::Value::number(0));
            call.setError(EXP_ERR_UNDEFINED_FUNCTION, "the first argument names a keyword");
            return;
        }
        int element = args.size() > 1 && args[1].isNumber() ? static_cast<int>(args[1].asNumber()) - 1 : 0;
        // Codes 22 to 25 map to levels 0 to 3. Code 23 with the arguments thick and 3 reads
        // element 2 of THICK one level up; an element below 1 is taken as the first.
        call.push(Read(code - 22, UpperDash(args[0].asText()), std::max(0, element)));
        return;
    }
    if (code == 21) {
        if (args.empty() || !args[0].isText()) {
            call.push(formulon::Value::number(0));
            call.setError(EXP_ERR_UNDEFINED_FUNCTION, "Global names a parameter");
            return;
        }
        call.push(Parameter(args[0].asText()));
        return;
    }
    if (code == 30) {
        call.push(args.empty() ? formulon::Value::number(0) : args[0]);
        return;
    }
    call.push(formulon::Value::number(0));
    call.setError(EXP_ERR_UNDEFINED_FUNCTION, "this function is not available in the data model's expressions");
}

// Wraps EvaluateText with the debug log. Read calls this method for nested values, so their lines
// are appended before the line of the expression that needed them.
bool Evaluator::Evaluate(Model& model, int reference, int keyword, int element, const std::string& text,
                         std::int32_t& valueWord, std::string& error) {
    bool ok = EvaluateText(model, reference, keyword, element, text, valueWord, error);
    // The expression debug file: one line per evaluation while it is on.
    if (model.errFileFlags[0] && !model.errFileName.empty()) {
        if (std::FILE* f = std::fopen(model.errFileName.c_str(), "ab")) {
            int c = model.CommandOfReference(reference);
            std::string cname = c ? std::string(model.tables().command(c).name, 16) : "";
            while (!cname.empty() && cname.back() == ' ') cname.pop_back();
            std::string kname(model.tables().keyword(keyword).name, 16);
            while (!kname.empty() && kname.back() == ' ') kname.pop_back();
            float number;
            std::memcpy(&number, &valueWord, 4);
            std::fprintf(f, "%s \"%s\" %s[%d] = {%s}: ", cname.c_str(), model.Name(reference).c_str(), kname.c_str(),
                         element + 1, text.c_str());
            if (ok) std::fprintf(f, "%g (word %d)\r\n", number, valueWord);
            else std::fprintf(f, "error: %s\r\n", error.c_str());
            std::fclose(f);
        }
    }
    return ok;
}

bool Evaluator::EvaluateText(Model& model, int reference, int keyword, int element, const std::string& text,
                             std::int32_t& valueWord, std::string& error) {
    // Puts the previous model back on every return path; a nested evaluation must not leave its
    // caller without one.
    struct Restore {
        Model*& slot;
        Model* saved;
        ~Restore() { slot = saved; }
    } restore{model_, model_};
    model_ = &model;
    unknown_.clear();
    readError_.clear();
    reported_.clear();
    spanFirst_ = spanLast_ = 0;
    auto it = parsed_.find(text);
    if (it == parsed_.end()) {
        formulon::Error perr;
        // Parsing calls resolveName, which searches the model's parameters, so model_ has to be
        // set before this point.
        formulon::Expression e = formulon::Expression::parse(text, this, &perr);
        if (!perr.ok() || e.empty()) {
            error = !unknown_.empty() ? "Unknown name '" + unknown_ + "' in the expression." : "The expression cannot be read: " + perr.text;
            // The characters at fault: the unknown name where it stands,
            // else the token the parser could not take.
            if (!unknown_.empty()) {
                const size_t at = FindNameNoCase(text, unknown_);
                if (at != std::string::npos) {
                    // For the unknown name rad in 2*rad the offset is 2 and the span becomes 3 to
                    // 5.
                    spanFirst_ = static_cast<int>(at) + 1;
                    spanLast_ = static_cast<int>(at + unknown_.size());
                }
            } else if (perr.first > 0) {
                spanFirst_ = perr.first;
                spanLast_ = perr.last;
            }
            return false;
        }
        it = parsed_.emplace(text, std::move(e)).first;
    }
    auto slot = std::make_tuple(reference, keyword, element);
    frames_.push_back(Frame{reference, keyword, element, {}});
    // Marks the value as being worked out. If a value it needs turns out to need this one while it
    // is still unevaluated, Read finds the slot here and reports a circular reference instead of
    // recursing without end.
    inProgress_.insert(slot);
    formulon::Error eerr;
    // Nested evaluations may add to parsed_ and rehash it. The expression itself stays in place,
    // but the iterator may be invalid afterwards and must not be used again.
    formulon::Value v = it->second.evaluate(this, &eerr);
    inProgress_.erase(slot);
    frames_.pop_back();
    // Tested first because a failed read supplied 0: 1+Parent:THICK on a component without a
    // parent would otherwise give 1.
    if (!readError_.empty()) {
        error = readError_;
        return false;
    }
    if (!eerr.ok()) {
        error = "The expression cannot be evaluated: " + eerr.text;
        return false;
    }
    if (!reported_.empty()) {
        error = reported_;
        return false;
    }
    const KeywordRecord& kr = model.tables().keyword(keyword);
    if (IsNumericKeywordType(kr.type)) {
        if (!v.isNumber() || !std::isfinite(v.asNumber())) {
            error = "The expression gives no number.";
            return false;
        }
        float f = static_cast<float>(v.asNumber());
        // The word takes the bits, not the rounded number: 1.0 is stored as 1065353216.
        std::memcpy(&valueWord, &f, 4);
        return true;
    }
    if (IsSymbolKeywordType(kr.type)) {
        int sym = 0;
        if (v.isText()) {
            // Symbol types from 100 up are lists of fixed words, looked up in upper case with
            // dashes; for lower types the text is a component name and is passed on as written.
            sym = kr.symbolType >= 100 ? model.EnumSymbol(kr.symbolType, UpperDash(v.asText()))
                                       : model.SymbolOfReference(model.NameToReference(v.asText()));
        } else {
            // The reverse of what Read does for such keywords: the number is rounded, 2.6 to 3,
            // and matched against the values of symbols of the keyword's type.
            sym = model.SymbolByValueAndType(static_cast<int>(std::lround(v.asNumber())), kr.symbolType);
        }
        if (sym <= 0) {
            error = "The expression gives no value of the keyword's list.";
            return false;
        }
        valueWord = sym;
        return true;
    }
    error = "An expression cannot give this keyword's value.";
    return false;
}

}  // namespace cindrel
