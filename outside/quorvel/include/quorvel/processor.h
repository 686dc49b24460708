// Quorvel's rule processor as an object. The C functions of quorvel.h work on
// one processor of the library's own (the program's start-up and wizard
// rulesets); an engine-support object (outside/tesmar) owns another, so that
// loading a compliance ruleset never drops the wizard's lists.
//
// Beside the building-database language of quorvel.h a processor that is
// given ModelHooks also runs lists over the input-language model:
//     RuleList "<name>" FOR <COMMAND>      once per component of the command,
//                                          that component current ("local")
//        <COMMAND>:<KEYWORD>[<n>] = expr   a ruleset default (n from 1); it
//                                          never replaces a value the user
//                                          entered, unless written
//        Force <COMMAND>:<KEYWORD>[<n>] = expr
//        rv<Name>[<n>] = expr              a ruleset variable of the current
//                                          component (command 0, reference 0
//                                          outside a FOR list)
//        Project rv<Name>[<n>] = expr      the project's (command 0, reference 0)
//        PostError(code, "message" [, "KEYWORD"])   a row of the error list,
//        PostWarning(code, "message" [, "KEYWORD"]) naming the keyword's DBID
//                                          and the current component
//        MessageBox("text")                through the processor's hook
//     ReportList "<name>" [FOR <COMMAND>]  a report list: the same statements
//        Write "format" [, value ...]      and lines of the report, the values
//        WriteRaw "format" [, value ...]   put in at %s, %d, %f, %g (Format's
//                                          directives), escaped for HTML by
//                                          Write (& < > " ' as entities)
//     EndList
// Ruleset variables are named rv<Name>, brv<Name>, prv<Name> or qcr<Name>.
// LocalOrDefault("KEYWORD" [, "text" or number]) is the component's own value as a
// text, or "default" (the text) where the dictionary's default stands;
// RefLocal("REFKEYWORD", "KEYWORD" [, fallback]) reads a keyword of the
// component named by the current one's REFKEYWORD (the fallback when there
// is no such value).
// In a FOR list the item functions take a keyword name as a text:
// Local("C-AREA"), LocalStatus("C-AREA"), Parent("AREA" [, fallback]) (the
// fallback where the parent holds no value); PolygonArea("name") is the plane
// area of the POLYGON component of that name (its vertices V1 .. in order,
// at least three); SumAll("SPACE:AREA")
// sums a keyword over every component of its command; ComponentCount,
// CompExists and CompName take an input-language command name as a text
// too; ComponentIndex() is the current component's place among them.
// rvName or rvName[n] in an expression reads the current component's
// variable. FltToStr(x [, decimals]) and Format("..%d..%f..%s..", ...) give
// texts. SimResult(id, "component", n) reads a summary result of the run
// (a table call answered by the hooks). A statement that cannot be evaluated is counted and named with its
// file, line and list; an unknown host function also names the function.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quorvel/quorvel.h"

namespace quorvel {

// A value crossing the hooks: a number or a text.
struct RuleValue {
    bool isText = false;
    double number = 0;
    std::string text;
    static RuleValue Number(double v) {
        RuleValue r;
        r.number = v;
        return r;
    }
    static RuleValue Text(std::string t) {
        RuleValue r;
        r.isText = true;
        r.text = std::move(t);
        return r;
    }
};

// The input-language model as the processor sees it. Commands are the
// dictionary's 1-based numbers, components their references, DBIDs the
// extension layer's (command, keyword, element) identifiers.
class QUORVEL_API ModelHooks {
public:
    virtual ~ModelHooks();
    virtual int CommandIndex(const std::string& name) = 0;  // 0 unknown
    virtual int ComponentCount(int command) = 0;
    virtual int ComponentReference(int command, int i) = 0;  // i from 0; 0 none
    virtual std::string ComponentName(int command, int reference) = 0;
    virtual int ParentReference(int reference) = 0;          // 0 none
    virtual int CommandOfReference(int reference) = 0;       // 0 none
    // The component of a name (0 none).
    virtual int ReferenceOfName(const std::string& name) {
        (void)name;
        return 0;
    }
    // The DBID of element (from 0) of the command's keyword; 0 unknown.
    virtual long KeywordDBID(int command, const std::string& keyword, int element) = 0;
    virtual int CommandOfDBID(long dbid) = 0;
    // The value and its status; false when the component holds none.
    virtual bool Read(long dbid, int reference, RuleValue& out, int& status) = 0;
    // Stores a value with the ruleset-default status. Without force a value
    // the user entered stays: answers 1 stored, 0 kept, -1 failed.
    virtual int Store(long dbid, int reference, const RuleValue& value, bool force) = 0;
    // The table call SimResult(id, "component", n): value n (from 0) of the
    // summary result id of the run the engine support was given; false when
    // there is none.
    virtual bool SimResult(int resultId, const std::string& component, int index, double& out) {
        (void)resultId, (void)component, (void)index, (void)out;
        return false;
    }
};

// A text made safe inside HTML: & < > " ' as entities (what Write does to
// the values it puts in).
QUORVEL_API std::string EscapeHtml(const std::string& text);

struct ErrorRow {
    int severity = 2;  // 1 warning, 2 error
    int code = 0;
    std::string message;
    long dbid = 0;
    int reference = 0;
};

struct RuleListInfo {
    std::string name;
    std::string forCommand;  // empty: the building database
    bool report = false;     // a report list
};

class QUORVEL_API Processor {
public:
    Processor();
    ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    void SetModelHooks(ModelHooks* hooks);
    void SetMessageBoxHook(std::function<void(const std::string&)> hook);

    // As RuleProcRead; ReadText reads a ruleset held in memory, named
    // sourceName in its messages (Include relative to sourceName's folder).
    int Read(const std::string& path, int replace);
    int ReadText(const std::string& text, const std::string& sourceName, int replace);
    // Drops every list, variable and error row.
    void Clear();
    // Evaluates a list (as RuleProcEvalList): 0 for a list it does not hold.
    int EvalList(const std::string& name, int type = 0, int index = -1);
    // Evaluates a list for one input-language component (reference > 0:
    // once, that component current; a FOR list only for a component of its
    // command) or, for reference 0, as EvalList does. Write statements hand
    // their lines to writer. 0 for a list it does not hold.
    int EvalListForComponent(const std::string& name, int reference,
                             std::function<void(const std::string&)> writer = {});
    bool HasList(const std::string& name) const;
    // The lists in the order the ruleset gives them.
    std::vector<RuleListInfo> Lists() const;

    int ErrorCount() const;             // statements that failed
    int UnknownFunctionCount() const;
    const std::string& LastError() const;
    std::vector<std::string> Errors() const;  // every failure's text, in order
    void ResetErrors();                 // counts, texts and the error rows

    const std::vector<ErrorRow>& ErrorRows() const;

    // Ruleset variables per (command, reference, name); element from 0.
    bool GetVariable(int command, int reference, const std::string& name, int element, RuleValue& out) const;
    void SetVariable(int command, int reference, const std::string& name, int element, const RuleValue& value);
    // Every variable element held: command, reference, name, element, value.
    struct Variable {
        int command = 0;
        int reference = 0;
        std::string name;
        int element = 0;
        RuleValue value;
    };
    std::vector<Variable> Variables() const;
    void ClearVariables();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace quorvel
