// The rule processor: reading rulesets and evaluating rule lists.
#include "quorvel/quorvel.h"

#include <cmath>
#include <limits>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <iterator>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "formulon/expression.hpp"
#include "orlimo/orlimo.h"

namespace {

constexpr int kMaxDepth = 16;      // nested list evaluations
constexpr int kMaxIncludeDepth = 16;

enum class Kind { Assign, Create, Delete, EvalList, ForEach, If };

struct Statement {
    Kind kind = Kind::Assign;
    std::string target;      // Type:Property[n], the type, or the list's name
    std::string expression;  // the right side, or the If condition
    std::string file;
    int line = 0;
    std::vector<Statement> body, elseBody;
};

struct RuleList {
    std::string name;
    std::string file;
    std::vector<Statement> statements;
};

struct State {
    std::map<std::string, RuleList> lists;  // by upper-case name
    int errors = 0;
    int unknownFunctions = 0;
    std::string lastError;
    int depth = 0;
    // The object the running statements concern (ForEach, or the list's
    // type and index): Local and Parent read from it.
    int localType = 0;
    int localIndex = -1;
    QuorvelZoningPointers zoning;
};

State& S() {
    static State s;
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool StartsWord(const std::string& upper, const char* word) {
    const std::string w(word);
    return upper.rfind(w, 0) == 0 && (upper.size() == w.size() || upper[w.size()] == ' ' || upper[w.size()] == '\t');
}

bool Quoted(const std::string& text, std::string& inner) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    inner = text.substr(1, text.size() - 2);
    return !inner.empty() && inner.find('"') == std::string::npos;
}

bool Fail(const std::string& why) {
    ++S().errors;
    S().lastError = why;
    return false;
}

formulon::Value ValueOf(long id, int object, bool* ok) {
    int dataType = -1, error = 1;
    const void* v = id > 0 ? ZIV_GetBDData(id, &dataType, nullptr, &error, object) : nullptr;
    *ok = v != nullptr;
    if (!v) return formulon::Value::number(0);
    switch (dataType) {
        case orlimo::kReal:
            return formulon::Value::number(*static_cast<const float*>(v));
        case orlimo::kInteger:
        case orlimo::kSymbol:
            return formulon::Value::number(*static_cast<const int*>(v));
        default:
            return formulon::Value::text(static_cast<const char*>(v));
    }
}

// The class and index of the local object's parent; false when it has none.
bool ParentOf(int type, int index, int& parentType, int& parentIndex) {
    std::string parentName;
    if (type <= 0 || !ZIV_SetDataString(type * 1000000L + ORLIMO_PSEUDO_PARENT, parentName, 1, 0, -1, index) ||
        parentName.empty())
        return false;
    int error = 0, parents[5] = {0, 0, 0, 0, 0};
    ZIV_GetClass(type, &error, parents);
    for (int p : parents) {
        if (p <= 0) continue;
        const int i = ZIV_GetObjectIndex(p, parentName.c_str());
        if (i >= 0) {
            parentType = p;
            parentIndex = i;
            return true;
        }
    }
    return false;
}

int EvalListByName(const std::string& name);

// Answers the names of a rule expression from the building database and
// runs the host functions.
class DatabaseHost : public formulon::Host {
public:
    formulon::NameAnswer resolveName(std::string_view name, int functionCode) override {
        std::string text(name);
        State& s = S();
        // Inside the item functions a name stands for its identifier (or a
        // type for its id), which the function reads.
        if (functionCode == kLocal || functionCode == kLocalStatus || functionCode == kParent) {
            int type = s.localType, index = s.localIndex;
            if (functionCode == kParent && !ParentOf(s.localType, s.localIndex, type, index)) type = 0;
            const long id = type > 0 ? ZIV_GetDatabaseID(text.c_str(), type) : 0;
            return id > 0 ? formulon::NameAnswer::Integer(static_cast<int>(id)) : formulon::NameAnswer();
        }
        if (functionCode != 0) {
            if (text.find(':') != std::string::npos) {
                const long id = ZIV_GetDatabaseID(text.c_str(), 0);
                return id > 0 ? formulon::NameAnswer::Integer(static_cast<int>(id)) : formulon::NameAnswer();
            }
            const int type = ZIV_GetDBComponentID(text.c_str());
            return type > 0 ? formulon::NameAnswer::Integer(type) : formulon::NameAnswer();
        }
        if (text.find(':') == std::string::npos) {
            int type = ZIV_GetDBComponentID(text.c_str());
            std::string current;
            if (type > 0 && ZIV_SetDataString(type * 1000000L + ORLIMO_PSEUDO_CURRENT, current))
                return formulon::NameAnswer::Text(current);
            return formulon::NameAnswer();
        }
        long id = ZIV_GetDatabaseID(text.c_str(), 0);
        bool ok = false;
        formulon::Value v = ValueOf(id, -1, &ok);
        if (!ok) return formulon::NameAnswer();  // no value: the expression cannot be evaluated
        return v.isText() ? formulon::NameAnswer::Text(v.asText()) : formulon::NameAnswer::Number(static_cast<float>(v.asNumber()));
    }

    void callFunction(formulon::FunctionCall& call) override {
        std::vector<formulon::Value> a = call.takeArguments();
        State& s = S();
        auto num = [&](size_t i) { return i < a.size() && a[i].isNumber() ? a[i].asNumber() : 0.0; };
        auto text = [&](size_t i) { return i < a.size() && a[i].isText() ? a[i].asText() : std::string(); };
        auto fail = [&]() {
            call.push(formulon::Value::number(0));
            call.setError(6, "host function");
        };
        auto item = [&](long id, int object) {
            bool ok = false;
            formulon::Value v = ValueOf(id, object, &ok);
            if (ok) call.push(v);
            else fail();
        };
        const int object = s.localIndex;
        switch (call.code()) {
            case kGlobal:
                return a.size() == 1 ? item(static_cast<long>(num(0)), -1) : fail();
            case kLocal:
                return a.size() == 1 && s.localType > 0 ? item(static_cast<long>(num(0)), object) : fail();
            case kParent: {
                int type = 0, index = -1;
                if (a.size() != 1 || !ParentOf(s.localType, s.localIndex, type, index)) return fail();
                return item(static_cast<long>(num(0)), index);
            }
            case kSymValue: {
                const long id = static_cast<long>(num(0));
                int value = 0, count = 0;
                if (a.size() != 1 || !ZIV_SetDataInteger(id, &value)) return fail();
                const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, id);
                for (int i = 0; i < count; ++i) {
                    int v = 0;
                    const char* t = ZIV_GetSymbolData(&v, list, i);
                    if (t && v == value) return call.push(formulon::Value::text(t));
                }
                return fail();
            }
            case kLocalStatus:
                if (a.size() != 1 || s.localType <= 0) return fail();
                return call.push(formulon::Value::number(ZIV_GetBDDataStatus(static_cast<long>(num(0)), 0, object)));
            case kGlobalStatus:
                if (a.size() != 1) return fail();
                return call.push(formulon::Value::number(ZIV_GetBDDataStatus(static_cast<long>(num(0)))));
            case kChildCount:
                if (a.size() != 1 || s.localType <= 0) return fail();
                return call.push(
                    formulon::Value::number(ZIV_GetNumChildren(s.localType, s.localIndex, 0, static_cast<int>(num(0)))));
            case kComponentCount:
                if (a.size() != 1) return fail();
                return call.push(formulon::Value::number(ZIV_GetNumObjects(static_cast<int>(num(0)))));
            case kCompExists:
                if (a.size() != 2) return fail();
                return call.push(formulon::Value::number(
                    ZIV_GetObjectByName(static_cast<int>(num(0)), text(1).c_str()) != nullptr ? 1 : 0));
            case kCompName: {
                int error = 0;
                const char* name = a.size() == 2 ? ZIV_GetObject(static_cast<int>(num(0)), &error, static_cast<int>(num(1)))
                                                 : nullptr;
                return call.push(formulon::Value::text(name ? name : ""));
            }
            case kCreateComp: {
                if (a.empty() || a.size() > 2) return fail();
                const std::string wanted = text(1);
                const char* made = ZIV_CreateObject(static_cast<int>(num(0)), wanted.empty() ? nullptr : wanted.c_str());
                return call.push(formulon::Value::number(made ? 1 : 0));
            }
            case kDeleteComp: {
                if (a.empty() || a.size() > 2) return fail();
                const int type = static_cast<int>(num(0));
                const int index = a.size() == 2 ? ZIV_GetObjectIndex(type, text(1).c_str()) : ZIV_GetActiveObjectIndex(type);
                return call.push(formulon::Value::number(index >= 0 && ZIV_DeleteObject(type, index) ? 1 : 0));
            }
            case kCreateChildren: {
                if (a.size() != 2 || s.localType <= 0) return fail();
                const int child = static_cast<int>(num(0));
                const int wanted = static_cast<int>(num(1));
                std::string parent;
                if (wanted < 0 || wanted > 1000 ||
                    !ZIV_SetDataString(s.localType * 1000000L + ORLIMO_PSEUDO_NAME, parent, 1, 0, -1, s.localIndex))
                    return fail();
                int have = ZIV_GetNumChildren(s.localType, s.localIndex, 0, child);
                while (have < wanted) {
                    if (!ZIV_CreateObject(child)) return fail();
                    if (ZIV_SetBDData(child * 1000000L + ORLIMO_PSEUDO_PARENT, orlimo::kText, parent.c_str()) != 0)
                        return fail();
                    ++have;
                }
                return call.push(formulon::Value::number(have));
            }
            case kDeleteChildren: {
                if (a.size() != 1 || s.localType <= 0) return fail();
                const int child = static_cast<int>(num(0));
                int deleted = 0;
                for (int guard = 0; guard < 100000; ++guard) {
                    const int i = ZIV_GetChildObjectIndex(s.localType, s.localIndex, child, 1);
                    if (i < 0 || !ZIV_DeleteObject(child, i)) break;
                    ++deleted;
                }
                return call.push(formulon::Value::number(deleted));
            }
            case kFileExists: {
                struct stat info;
                const std::string path = text(0);
                return call.push(
                    formulon::Value::number(!path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)));
            }
            case kSplitPath: {
                const std::string path = text(0);
                const size_t slash = path.find_last_of("/\\");
                const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
                const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
                const size_t dot = file.rfind('.');
                const std::string stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
                const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : file.substr(dot);
                const int part = static_cast<int>(num(1));
                if (a.size() != 2 || part < 0 || part > 3) return fail();
                const std::string parts[] = {folder, stem, ext, file};
                return call.push(formulon::Value::text(parts[part]));
            }
            case kCurrentYear: {
                std::time_t now = std::time(nullptr);
                std::tm tm{};
                localtime_r(&now, &tm);
                return call.push(formulon::Value::number(tm.tm_year + 1900));
            }
            case kEvalRulelist:
                if (a.size() != 1) return fail();
                return call.push(formulon::Value::number(EvalListByName(text(0))));
            default:
                ++s.unknownFunctions;
                return fail();
        }
    }

    enum : int {
        kGlobal = 21,
        kLocal = 22,
        kParent = 23,
        kSymValue = 30,
        kChildCount = 36,
        kEvalRulelist = 44,
        kCreateChildren = 45,
        kDeleteChildren = 46,
        kCreateComp = 47,
        kDeleteComp = 48,
        kCurrentYear = 55,
        kLocalStatus = 66,
        kCompExists = 70,
        kGlobalStatus = 73,
        kCompName = 76,
        kComponentCount = 82,
        kFileExists = 90,
        kSplitPath = 95,
    };
};

bool Evaluate(const std::string& expression, const std::string& where, formulon::Value& out) {
    DatabaseHost host;
    formulon::Error error;
    formulon::Expression e = formulon::Expression::parse(expression, &host, &error);
    if (!error.ok()) return Fail(where + "cannot read '" + expression + "'");
    out = e.evaluate(&host, &error);
    if (!error.ok()) return Fail(where + "cannot evaluate '" + expression + "'");
    return true;
}

bool RunAll(const std::vector<Statement>& statements, const std::string& listName);

bool Assign(const Statement& st, const std::string& where) {
    long id = ZIV_GetDatabaseID(st.target.c_str(), 0);
    if (id <= 0) return Fail(where + "unknown item " + st.target);
    if (ZIV_GetBDDataStatus(id) >= ORLIMO_STATUS_USER_DEFAULT) return true;
    formulon::Value v = formulon::Value::number(0);
    if (!Evaluate(st.expression, where, v)) return false;
    int type = ZIV_GetBDDataType(id);
    int stored = -1;
    if (type == orlimo::kText || type == orlimo::kReference) {
        std::string text = v.isText() ? v.asText() : std::string();
        if (!v.isText()) {
            std::ostringstream os;
            os << v.asNumber();
            text = os.str();
        }
        stored = ZIV_SetBDData(id, orlimo::kText, text.c_str(), 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
    } else if (v.isNumber()) {
        // A result the property's type cannot hold (not finite, or beyond a
        // float's or an integer's range) is refused rather than stored wrapped.
        const double x = v.asNumber();
        const double rounded = std::round(x);  // halves away from zero
        const bool fits = type == orlimo::kReal
                              ? std::isfinite(x) && std::fabs(x) <= std::numeric_limits<float>::max()
                              : std::isfinite(x) && rounded >= std::numeric_limits<int>::min() &&
                                    rounded <= std::numeric_limits<int>::max();
        if (!fits) return Fail(where + "the result does not fit " + st.target);
        if (type == orlimo::kReal) {
            float f = static_cast<float>(x);
            stored = ZIV_SetBDData(id, orlimo::kReal, &f, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
        } else {
            int i = static_cast<int>(rounded);
            stored = ZIV_SetBDData(id, type, &i, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
        }
    }
    if (stored < 0) return Fail(where + "cannot store the result in " + st.target);
    return true;
}

bool Run(const Statement& st, const std::string& listName) {
    State& s = S();
    const std::string where = st.file + "(" + std::to_string(st.line) + "), rule list '" + listName + "': ";
    switch (st.kind) {
        case Kind::Create: {
            int type = ZIV_GetDBComponentID(st.target.c_str());
            if (type <= 0 || !ZIV_CreateObject(type, nullptr, 0, 0, 1, 1))
                return Fail(where + "cannot create " + st.target);
            return true;
        }
        case Kind::Delete: {
            int type = ZIV_GetDBComponentID(st.target.c_str());
            int index = type > 0 ? ZIV_GetActiveObjectIndex(type) : -1;
            if (index < 0 || !ZIV_DeleteObject(type, index)) return Fail(where + "cannot delete " + st.target);
            return true;
        }
        case Kind::EvalList:
            return EvalListByName(st.target) ? true : Fail(where + "cannot evaluate rule list '" + st.target + "'");
        case Kind::If: {
            formulon::Value v = formulon::Value::number(0);
            if (!Evaluate(st.expression, where, v)) return false;
            const bool yes = v.isText() ? !v.asText().empty() : v.asNumber() != 0;
            return RunAll(yes ? st.body : st.elseBody, listName);
        }
        case Kind::ForEach: {
            const int type = ZIV_GetDBComponentID(st.target.c_str());
            if (type <= 0) return Fail(where + "unknown type " + st.target);
            const int previous = ZIV_GetActiveObjectIndex(type);
            const int oldType = s.localType, oldIndex = s.localIndex;
            // Each object current in turn; at most as many passes as there
            // were objects, whatever the body creates or deletes.
            const int n = ZIV_GetNumObjects(type);
            int index = 0;
            for (int pass = 0; pass < n && index < ZIV_GetNumObjects(type); ++pass) {
                ZIV_SetActiveObjectIndex(type, index);
                s.localType = type;
                s.localIndex = index;
                const int before = ZIV_GetNumObjects(type);
                RunAll(st.body, listName);
                if (ZIV_GetNumObjects(type) >= before) ++index;  // a deleted object leaves its place to the next
            }
            s.localType = oldType;
            s.localIndex = oldIndex;
            if (previous >= 0 && previous < ZIV_GetNumObjects(type)) ZIV_SetActiveObjectIndex(type, previous);
            return true;
        }
        case Kind::Assign:
            return Assign(st, where);
    }
    return true;
}

bool RunAll(const std::vector<Statement>& statements, const std::string& listName) {
    for (const Statement& st : statements) Run(st, listName);
    return true;
}

int EvalListByName(const std::string& name) {
    State& s = S();
    auto it = s.lists.find(Upper(name));
    if (it == s.lists.end()) return 0;
    if (s.depth >= kMaxDepth) {
        Fail("rule list '" + it->second.name + "': lists call each other deeper than " + std::to_string(kMaxDepth) +
             " levels");
        return 0;
    }
    ++s.depth;
    // The list runs on its own copy: a list that reads a ruleset cannot pull
    // its statements away while they run.
    const RuleList list = it->second;
    RunAll(list.statements, list.name);
    --s.depth;
    return 1;
}

// Reading ----------------------------------------------------------------------

struct Reader {
    std::map<std::string, RuleList>& out;
    std::vector<std::string> includeStack;
    std::string error;

    bool bad(const std::string& file, int line, const std::string& why) {
        error = file + "(" + std::to_string(line) + "): " + why;
        return false;
    }

    bool readFile(const std::string& path, const std::string& from, int fromLine) {
        for (const std::string& p : includeStack)
            if (p == path) return bad(from, fromLine, "'" + path + "' includes itself");
        if (includeStack.size() >= static_cast<size_t>(kMaxIncludeDepth)) return bad(from, fromLine, "includes nested too deeply");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (from.empty()) {
                error = "cannot open the ruleset '" + path + "'";
                return false;
            }
            return bad(from, fromLine, "cannot open the included ruleset '" + path + "'");
        }
        includeStack.push_back(path);
        const bool ok = readStream(in, path);
        includeStack.pop_back();
        return ok;
    }

    bool readStream(std::istream& in, const std::string& path) {
        RuleList* current = nullptr;
        // Open blocks: the statement list new statements go to, and the
        // ForEach / If statement that owns it (null for the list itself).
        struct Open {
            std::vector<Statement>* into;
            Statement* owner;
            bool inElse;
        };
        std::vector<Open> blocks;
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            std::string t = Trim(line);
            if (t.empty() || t[0] == ';') continue;
            std::string upper = Upper(t);
            if (StartsWord(upper, "INCLUDE")) {
                if (current) return bad(path, lineNo, "Include inside a rule list");
                std::string name;
                if (!Quoted(Trim(t.substr(7)), name)) return bad(path, lineNo, "Include needs a quoted file name");
                std::string full = name;
                if (name[0] != '/') {
                    const size_t slash = path.find_last_of('/');
                    full = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
                }
                if (!readFile(full, path, lineNo)) return false;
                continue;
            }
            if (StartsWord(upper, "RULELIST")) {
                if (current) return bad(path, lineNo, "rule list '" + current->name + "' has no EndList");
                RuleList list;
                if (!Quoted(Trim(t.substr(8)), list.name)) return bad(path, lineNo, "a rule list needs a quoted name");
                list.file = path;
                auto [it, fresh] = out.emplace(Upper(list.name), list);
                if (!fresh) return bad(path, lineNo, "rule list '" + list.name + "' appears twice");
                current = &it->second;
                blocks.assign(1, Open{&current->statements, nullptr, false});
                continue;
            }
            if (upper == "ENDLIST") {
                if (!current) return bad(path, lineNo, "EndList without RuleList");
                if (blocks.size() > 1)
                    return bad(path, lineNo, blocks.back().owner->kind == Kind::If ? "If without EndIf" : "ForEach without EndForEach");
                current = nullptr;
                continue;
            }
            if (!current) return bad(path, lineNo, "statement outside a rule list");
            Statement st;
            st.line = lineNo;
            st.file = path;
            if (upper == "ENDFOREACH" || upper == "ENDIF" || upper == "ELSE") {
                const Kind want = upper == "ENDFOREACH" ? Kind::ForEach : Kind::If;
                if (blocks.size() < 2 || blocks.back().owner->kind != want)
                    return bad(path, lineNo, t + " without " + (want == Kind::If ? "If" : "ForEach"));
                if (upper == "ELSE") {
                    if (blocks.back().inElse) return bad(path, lineNo, "a second Else");
                    blocks.back().into = &blocks.back().owner->elseBody;
                    blocks.back().inElse = true;
                } else {
                    blocks.pop_back();
                }
                continue;
            }
            if (StartsWord(upper, "CREATE") || StartsWord(upper, "DELETE") || StartsWord(upper, "FOREACH")) {
                st.kind = upper[0] == 'C' ? Kind::Create : upper[0] == 'D' ? Kind::Delete : Kind::ForEach;
                st.target = Trim(t.substr(upper[0] == 'F' ? 7 : 6));
                if (st.target.empty() || st.target.find_first_of(" \t:\"") != std::string::npos)
                    return bad(path, lineNo, "expected a type after " + t.substr(0, upper[0] == 'F' ? 7 : 6));
            } else if (StartsWord(upper, "EVALLIST")) {
                st.kind = Kind::EvalList;
                if (!Quoted(Trim(t.substr(8)), st.target)) return bad(path, lineNo, "EvalList needs a quoted list name");
            } else if (StartsWord(upper, "IF")) {
                st.kind = Kind::If;
                st.expression = Trim(t.substr(2));
                if (st.expression.empty()) return bad(path, lineNo, "If needs an expression");
            } else {
                size_t eq = t.find('=');
                if (eq == std::string::npos) return bad(path, lineNo, "expected 'Type:Property = expression'");
                st.target = Trim(t.substr(0, eq));
                st.expression = Trim(t.substr(eq + 1));
                if (st.target.find(':') == std::string::npos || st.expression.empty())
                    return bad(path, lineNo, "expected 'Type:Property = expression'");
            }
            blocks.back().into->push_back(std::move(st));
            Statement* added = &blocks.back().into->back();
            if (added->kind == Kind::ForEach || added->kind == Kind::If) blocks.push_back(Open{&added->body, added, false});
        }
        if (current) return bad(path, lineNo, "rule list '" + current->name + "' has no EndList");
        return true;
    }
};

void CollectEvalLists(const std::vector<Statement>& statements, std::vector<const Statement*>& out) {
    for (const Statement& st : statements) {
        if (st.kind == Kind::EvalList) out.push_back(&st);
        CollectEvalLists(st.body, out);
        CollectEvalLists(st.elseBody, out);
    }
}

}  // namespace

int InitQuorvelDLL() {
    S() = State();
    return 1;
}

int RuleProcRead(const char* path, int replace) {
    State& s = S();
    if (!path) return 0;
    std::map<std::string, RuleList> read;
    Reader reader{read, {}, {}};
    if (!reader.readFile(path, std::string(), 0)) {
        s.lastError = reader.error;
        return 0;
    }
    // Every EvalList names a list of this ruleset (or, when adding, one held).
    std::vector<const Statement*> calls;
    for (const auto& entry : read) CollectEvalLists(entry.second.statements, calls);
    for (const Statement* call : calls) {
        const std::string key = Upper(call->target);
        if (!read.count(key) && (replace || !s.lists.count(key))) {
            s.lastError = call->file + "(" + std::to_string(call->line) + "): EvalList names no rule list '" +
                          call->target + "'";
            return 0;
        }
    }
    if (replace) s.lists.clear();
    for (auto& [key, list] : read) s.lists[key] = std::move(list);
    s.lastError.clear();
    return 1;
}

int RuleProcEvalList(const char* name, int type, int index) {
    State& s = S();
    if (!name || !s.lists.count(Upper(name))) return 0;
    int previous = -2;
    const int oldType = s.localType, oldIndex = s.localIndex;
    if (type > 0) {
        if (index >= 0) {
            previous = ZIV_GetActiveObjectIndex(type);
            if (!ZIV_SetActiveObjectIndex(type, index)) previous = -2;
        }
        s.localType = type;
        s.localIndex = index >= 0 ? index : ZIV_GetActiveObjectIndex(type);
    }
    const int done = EvalListByName(name);
    s.localType = oldType;
    s.localIndex = oldIndex;
    if (previous != -2) ZIV_SetActiveObjectIndex(type, previous);
    return done;
}

int RuleProcEvalList(const char* name, int, int type, int index, void*, void*) {
    return RuleProcEvalList(name, type, index);
}

int RuleProcGetErrorCount() { return S().errors; }
int RuleProcGetUnknownFunctionCount() { return S().unknownFunctions; }
const char* RuleProcGetLastError() { return S().lastError.c_str(); }
int RuleProcGetListCount() { return static_cast<int>(S().lists.size()); }
const char* RuleProcGetListName(int i) {
    if (i < 0 || i >= RuleProcGetListCount()) return nullptr;
    auto it = S().lists.begin();
    std::advance(it, i);
    return it->second.name.c_str();
}
int RuleProcHasList(const char* name) { return name && S().lists.count(Upper(name)) ? 1 : 0; }

void RuleProcSetZoningPointers(Orb_WizardZoningData* zoning, Orb_WizardWindowDoorData* windowDoor,
                               Orb_WizardSkylightData* skylight, Orb_WizardDaylightingData* daylighting) {
    QuorvelZoningPointers& z = S().zoning;
    z.zoning = zoning;
    z.windowDoor = windowDoor;
    z.skylight = skylight;
    z.daylighting = daylighting;
    ++z.calls;
}

const QuorvelZoningPointers& RuleProcGetZoningPointers() { return S().zoning; }
