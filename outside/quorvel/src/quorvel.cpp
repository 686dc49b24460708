// The rule processor: reading rulesets and evaluating rule lists.
#include "quorvel/quorvel.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "formulon/expression.hpp"
#include "orlimo/orlimo.h"

namespace {

struct Statement {
    bool create = false;
    std::string target;      // Type:Property[n], or the type to create
    std::string expression;  // the right side
    int line = 0;
};

struct RuleList {
    std::string name;
    std::vector<Statement> statements;
};

struct State {
    std::map<std::string, RuleList> lists;  // by upper-case name
    int errors = 0;
    std::string lastError;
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

// Answers the names of a rule expression from the building database.
class DatabaseHost : public formulon::Host {
public:
    formulon::NameAnswer resolveName(std::string_view name, int) override {
        std::string text(name);
        if (text.find(':') == std::string::npos) {
            int type = ZIV_GetDBComponentID(text.c_str());
            std::string current;
            if (type > 0 && ZIV_SetDataString(type * 1000000L + ORLIMO_PSEUDO_CURRENT, current))
                return formulon::NameAnswer::Text(current);
            return formulon::NameAnswer();
        }
        long id = ZIV_GetDatabaseID(text.c_str(), 0);
        int dataType = -1, error = 1;
        const void* v = id > 0 ? ZIV_GetBDData(id, &dataType, nullptr, &error) : nullptr;
        if (!v) return formulon::NameAnswer();  // no value: the expression cannot be evaluated
        switch (dataType) {
            case orlimo::kReal:
                return formulon::NameAnswer::Number(*static_cast<const float*>(v));
            case orlimo::kInteger:
            case orlimo::kSymbol:
                return formulon::NameAnswer::Number(static_cast<float>(*static_cast<const int*>(v)));
            default:
                return formulon::NameAnswer::Text(static_cast<const char*>(v));
        }
    }
};

bool Fail(const std::string& why) {
    ++S().errors;
    S().lastError = why;
    return false;
}

bool Run(const Statement& st, const std::string& listName) {
    const std::string where = "rule list '" + listName + "', line " + std::to_string(st.line) + ": ";
    if (st.create) {
        int type = ZIV_GetDBComponentID(st.target.c_str());
        if (type <= 0 || !ZIV_CreateObject(type, nullptr, 0, 0, 1, 1))
            return Fail(where + "cannot create " + st.target);
        return true;
    }
    long id = ZIV_GetDatabaseID(st.target.c_str(), 0);
    if (id <= 0) return Fail(where + "unknown item " + st.target);
    if (ZIV_GetBDDataStatus(id) >= ORLIMO_STATUS_USER_DEFAULT) return true;
    DatabaseHost host;
    formulon::Error error;
    formulon::Expression e = formulon::Expression::parse(st.expression, &host, &error);
    if (!error.ok()) return Fail(where + "cannot read '" + st.expression + "'");
    formulon::Value v = e.evaluate(&host, &error);
    if (!error.ok()) return Fail(where + "cannot evaluate '" + st.expression + "'");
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
        if (type == orlimo::kReal) {
            float f = static_cast<float>(v.asNumber());
            stored = ZIV_SetBDData(id, orlimo::kReal, &f, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
        } else {
            int i = static_cast<int>(v.asNumber() < 0 ? v.asNumber() - 0.5 : v.asNumber() + 0.5);
            stored = ZIV_SetBDData(id, type, &i, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
        }
    }
    if (stored < 0) return Fail(where + "cannot store the result in " + st.target);
    return true;
}

}  // namespace

int InitQuorvelDLL() {
    S() = State();
    return 1;
}

int RuleProcRead(const char* path, int replace) {
    State& s = S();
    if (!path) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        s.lastError = std::string("cannot open the ruleset '") + path + "'";
        return 0;
    }
    std::map<std::string, RuleList> read;
    RuleList* current = nullptr;
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        s.lastError = std::string(path) + "(" + std::to_string(lineNo) + "): " + why;
        return 0;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        std::string upper = Upper(t);
        if (upper.rfind("RULELIST", 0) == 0 && (t.size() == 8 || t[8] == ' ' || t[8] == '\t')) {
            if (current) return bad("rule list '" + current->name + "' has no EndList");
            std::string rest = Trim(t.substr(8));
            if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return bad("a rule list needs a quoted name");
            RuleList list;
            list.name = rest.substr(1, rest.size() - 2);
            if (list.name.empty() || list.name.find('"') != std::string::npos) return bad("invalid rule list name");
            auto [it, fresh] = read.emplace(Upper(list.name), list);
            if (!fresh) return bad("rule list '" + list.name + "' appears twice");
            current = &it->second;
            continue;
        }
        if (upper == "ENDLIST") {
            if (!current) return bad("EndList without RuleList");
            current = nullptr;
            continue;
        }
        if (!current) return bad("statement outside a rule list");
        Statement st;
        st.line = lineNo;
        if (upper.rfind("CREATE ", 0) == 0) {
            st.create = true;
            st.target = Trim(t.substr(7));
            if (st.target.empty()) return bad("Create needs a type");
        } else {
            size_t eq = t.find('=');
            if (eq == std::string::npos) return bad("expected 'Type:Property = expression'");
            st.target = Trim(t.substr(0, eq));
            st.expression = Trim(t.substr(eq + 1));
            if (st.target.find(':') == std::string::npos || st.expression.empty())
                return bad("expected 'Type:Property = expression'");
        }
        current->statements.push_back(st);
    }
    if (current) return bad("rule list '" + current->name + "' has no EndList");
    if (replace) s.lists.clear();
    for (auto& [key, list] : read) s.lists[key] = std::move(list);
    s.lastError.clear();
    return 1;
}

int RuleProcEvalList(const char* name, int type, int index) {
    State& s = S();
    if (!name) return 0;
    auto it = s.lists.find(Upper(name));
    if (it == s.lists.end()) return 0;
    int previous = -2;
    if (type > 0 && index >= 0) {
        previous = ZIV_GetActiveObjectIndex(type);
        if (!ZIV_SetActiveObjectIndex(type, index)) previous = -2;
    }
    for (const Statement& st : it->second.statements) Run(st, it->second.name);
    if (previous != -2) ZIV_SetActiveObjectIndex(type, previous);
    return 1;
}

int RuleProcGetErrorCount() { return S().errors; }
const char* RuleProcGetLastError() { return S().lastError.c_str(); }
int RuleProcHasList(const char* name) { return name && S().lists.count(Upper(name)) ? 1 : 0; }
