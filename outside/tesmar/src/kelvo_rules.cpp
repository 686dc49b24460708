// The engine-support object's ruleset: reading, rule lists over the
// input-language model (through quorvel::Processor), ruleset variables and
// the error list.
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "quorvel/processor.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"
#include "tesmar/variant.h"
#include "yieldset/yieldset.h"

namespace tesmar {

namespace {

// The keyword types whose value is held as a number. Read and Store in ModelAccess both decide by
// this test, so a type added here changes both directions.
bool IsNumericType(int type) {
    return type == 1 || type == 5 || type == 6 || type == 7 || type == 11 || type == 15 || type == 16;
}

// A keyword's value as text (symbols by their names), empty when unset.
std::string ValueText(cindrel::Model& m, int command, int reference, const char* keyword) {
    // The keyword index depends on the component set of the component, so it is looked up for each
    // reference.
    const int k = m.KeywordIndex(command, keyword, m.ComponentSet(reference));
    if (k <= 0) return std::string();
    std::string text;
    int status = 0, reserved = 0;
    Extora_RetrieveStringAndStatus(Extora_ComKeyArrToDBID(command, k, 0), &text, &status, &reserved, -1, 0, 6, 0,
                                   reference, 1, "");
    if (status <= 0) return std::string();
    // One pair of enclosing quotes is removed, so that the text can be compared or looked up as a
    // plain name.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// The floor area of a space drawn as a polygon whose AREA is not given: the
// area of the polygon it names (V1, V2, ... up to the first vertex not
// given), as the engine takes it. False for any other space.
bool PolygonSpaceArea(cindrel::Model& m, int reference, int keyword, int element, double& area) {
    // Returns false early unless the value asked for is element 0 of AREA on a SPACE, because Read
    // tries this for every value that is not set.
    const int space = m.CommandIndex("SPACE"), polygon = m.CommandIndex("POLYGON");
    if (space <= 0 || polygon <= 0 || element != 0 || m.CommandOfReference(reference) != space ||
        m.KeywordIndex(space, "AREA", m.ComponentSet(reference)) != keyword)
        return false;
    if (ValueText(m, space, reference, "SHAPE") != "POLYGON") return false;
    // The name could belong to a component of another command, hence the second test on what it
    // refers to.
    const int shape = m.NameToReference(ValueText(m, space, reference, "POLYGON"));
    if (shape <= 0 || m.CommandOfReference(shape) != polygon) return false;
    std::vector<std::pair<double, double>> v;
    // Vertices must follow each other without a gap: with V1, V2, V3 and V5 given, just the first
    // three count. A vertex with one coordinate unset or holding a reserved word ends the list as
    // well.
    for (int i = 1;; ++i) {
        const int k = m.KeywordIndex(polygon, "V" + std::to_string(i), m.ComponentSet(shape));
        if (k <= 0) break;
        const cindrel::Value x = m.Get(shape, k, 0), y = m.Get(shape, k, 1);
        if (x.status <= 0 || y.status <= 0 || cindrel::ReservedKindOf(x.word) != cindrel::kReservedNone ||
            cindrel::ReservedKindOf(y.word) != cindrel::kReservedNone)
            break;
        v.emplace_back(x.number, y.number);
    }
    if (v.size() < 3) return false;
    double twice = 0;
    // The shoelace sum; the modulo joins the last vertex to the first. For (0,0), (10,0), (10,20),
    // (0,20) the terms are 0, 200, 200 and 0, so twice is 400 and the area 200. The sign depends
    // on the drawing direction, so the absolute value is taken.
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % v.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    area = std::fabs(twice) / 2;
    // Vertices on one line give no area and count as not given.
    return area > 0;
}

// The input-language model of the program (cindrel's current model).
class ModelAccess : public quorvel::ModelHooks {
public:
    // The current model is fetched anew in each method, so a model installed later is picked up
    // without touching this object. With no model installed the lookups answer 0 or an empty name.
    int CommandIndex(const std::string& name) override {
        cindrel::Model* m = cindrel::CurrentModel();
        return m ? m->CommandIndex(name) : 0;
    }
    int ComponentCount(int command) override {
        return cindrel::CurrentModel() ? std::max(0, VetraExpGetCommandNumOccurences(command)) : 0;
    }
    int ComponentReference(int command, int i) override {
        // Components of a command have consecutive references and i counts from 0: with a first
        // reference of 12, i = 2 gives 14, provided the command has at least three components.
        // Outside that range the answer is 0.
        const int first = cindrel::CurrentModel() ? VetraExpGetFirstCommandReference(command) : 0;
        return first > 0 && i >= 0 && i < ComponentCount(command) ? first + i : 0;
    }
    std::string ComponentName(int, int reference) override {
        cindrel::Model* m = cindrel::CurrentModel();
        return m && reference > 0 ? m->Name(reference) : std::string();
    }
    int ParentReference(int reference) override {
        cindrel::Model* m = cindrel::CurrentModel();
        return m ? m->Parent(reference) : 0;
    }
    int CommandOfReference(int reference) override {
        cindrel::Model* m = cindrel::CurrentModel();
        return m ? m->CommandOfReference(reference) : 0;
    }
    int ReferenceOfName(const std::string& name) override {
        cindrel::Model* m = cindrel::CurrentModel();
        return m && !name.empty() ? m->NameToReference(name) : 0;
    }
    long KeywordDBID(int command, const std::string& keyword, int element) override {
        cindrel::Model* m = cindrel::CurrentModel();
        // 0 stands for "no such value", both for an element outside 0 to 9999 and for an unknown
        // keyword.
        if (!m || element < 0 || element > 9999) return 0;
        // No component is given here, so the keyword is looked up with component set 1.
        const int k = m->KeywordIndex(command, keyword, 1);
        return k > 0 ? Extora_ComKeyArrToDBID(command, k, element) : 0;
    }
    int CommandOfDBID(long dbid) override { return Extora_DBIDToCommand(static_cast<int>(dbid)); }

    // True with out filled when there is a value to use. On false, out is left as it was, but
    // status may already have been set.
    bool Read(long dbid, int reference, quorvel::RuleValue& out, int& status) override {
        cindrel::Model* m = cindrel::CurrentModel();
        if (!m || reference <= 0) return false;
        int keyword = 0, element = 0;
        if (!Split(*m, dbid, reference, keyword, element)) return false;
        const cindrel::Value v = m->Get(reference, keyword, element);
        status = v.status;
        if (v.status <= 0) {
            // A polygon space's area not given: its polygon's, as a default.
            double area = 0;
            // The computed area is reported with default status and is not stored in the model, so
            // it follows later changes to the polygon.
            if (!PolygonSpaceArea(*m, reference, keyword, element, area)) return false;
            status = cindrel::kStatusDefault;
            out = quorvel::RuleValue::Number(area);
            return true;
        }
        // A reserved word has a positive status but is no usable value, so the rule sees it as
        // missing.
        if (cindrel::ReservedKindOf(v.word) != cindrel::kReservedNone) return false;
        const int type = KLOOMGetKeywordType(keyword);
        if (IsNumericType(type)) {
            out = quorvel::RuleValue::Number(v.number);
        } else if (type == 4) {
            out = quorvel::RuleValue::Text(v.text);
        } else {
            // The remaining types are symbols; rules get them by name, as text, and Store turns
            // such text back into a symbol.
            std::string text;
            int st = 0, reserved = 0;
            Extora_RetrieveStringAndStatus(static_cast<int>(dbid), &text, &st, &reserved, -1, 0, 6, 0, reference, 1, "");
            out = quorvel::RuleValue::Text(text);
        }
        return true;
    }

    // Returns 1 when the value was stored, 0 when an existing value was kept, and -1 when it
    // cannot be stored: no model, a DBID of another command, a value of the wrong kind or an
    // unknown symbol.
    int Store(long dbid, int reference, const quorvel::RuleValue& value, bool force) override {
        cindrel::Model* m = cindrel::CurrentModel();
        if (!m || reference <= 0) return -1;
        int keyword = 0, element = 0;
        if (!Split(*m, dbid, reference, keyword, element)) return -1;
        // The test below compares a range of status codes, so it relies on their numeric order:
        // any status between kStatusUser and kStatusLinkedExpr is protected from rules that do not
        // force.
        const int status = m->Status(reference, keyword, element);
        // A value the user entered (or a default set for the command, or one
        // taken from a linked component) stays unless the rule forces it.
        if (!force && status >= cindrel::kStatusUser && status <= cindrel::kStatusLinkedExpr) return 0;
        const int type = KLOOMGetKeywordType(keyword);
        const int ruleStatus = cindrel::kStatusRuleset;
        if (IsNumericType(type)) {
            // The model holds floats, whose largest value is about 3.4e38; the limit keeps the
            // cast below from overflowing. Text is refused for a numeric keyword, not parsed.
            if (value.isText || !std::isfinite(value.number) || std::fabs(value.number) > 3.0e38) return -1;
            return m->SetNumber(reference, keyword, element, static_cast<float>(value.number), ruleStatus) ? 1 : -1;
        }
        // A number given to a text or symbol keyword is rounded to a whole number first: 2.6
        // becomes "3".
        const std::string text = value.isText ? value.text : std::to_string(static_cast<long long>(std::llround(value.number)));
        if (type == 4) return m->SetText(reference, keyword, element, text, ruleStatus) ? 1 : -1;
        // Symbol types from 100 up are resolved among the symbols of that type, lower ones through
        // LiveName. Text that resolves to nothing is refused, so no invalid symbol gets into the
        // model.
        const int symbolType = GetVetraSymbolType(CommandOfReference(reference), keyword);
        int symbol = symbolType >= 100 ? m->EnumSymbol(symbolType, text) : m->LiveName(text);
        if (symbol <= 0) return -1;
        return m->SetSymbol(reference, keyword, element, symbol, ruleStatus) ? 1 : -1;
    }

    // The results come as an array from its start, so index + 1 values are requested and the last
    // one is used: index 3 asks for four. The limit on index keeps the buffer to at most 10000
    // floats.
    bool SimResult(int resultId, const std::string& component, int index, double& out) override {
        if (resultFile.empty() || index < 0 || index > 9999) return false;
        std::vector<float> values(static_cast<size_t>(index) + 1, 0.0f);
        const int n = KvR_GetSingleResult(engineFolder.c_str(), resultFile.c_str(), resultId, values.data(),
                                          index + 1, component.empty() ? nullptr : component.c_str(), nullptr);
        // Fewer values than asked for means the wanted one was not delivered; without this test
        // the 0 from the buffer would pass for a result.
        if (n <= index) return false;
        out = values[static_cast<size_t>(index)];
        return true;
    }

    // Set through SetSimulationResultFiles. While resultFile is empty, SimResult fails.
    std::string engineFolder, resultFile;  // the run the results come from

private:
    // Takes a DBID apart into keyword and element. It fails when the DBID belongs to another
    // command than the component does, which stops a rule from reading or writing the wrong
    // keyword through a mismatched reference.
    static bool Split(cindrel::Model& m, long dbid, int reference, int& keyword, int& element) {
        const int command = Extora_DBIDToCommand(static_cast<int>(dbid));
        if (command <= 0 || command != m.CommandOfReference(reference)) return false;
        keyword = Extora_DBIDToKeyword(static_cast<int>(dbid));
        element = Extora_DBIDToArray(static_cast<int>(dbid), 0);
        return keyword > 0 && element >= 0;
    }
};

}  // namespace

// The ruleset state behind one CKelvoBaseClass object. loaded is true only after a successful
// read; the processor can hold variables and hooks before that.
class RuleSupport {
public:
    // The processor gets a pointer to the model member of this same object, so a copied
    // RuleSupport would point into its source. Declaring model before processor also makes it
    // outlive the processor.
    RuleSupport() { processor.SetModelHooks(&model); }
    ModelAccess model;
    quorvel::Processor processor;
    RulesetFile file;
    bool loaded = false;
};

}  // namespace tesmar

namespace {

// Creates the state on first use. Callers that only look test m_rules for null, so asking a fresh
// object about its ruleset allocates nothing.
tesmar::RuleSupport& Rules(std::shared_ptr<tesmar::RuleSupport>& p) {
    if (!p) p = std::make_shared<tesmar::RuleSupport>();
    return *p;
}

// Installed as m_defaultSymbols while a ruleset is loaded. A ruleset without this list is normal,
// and the message of a failed run is dropped.
void RunDefaultSymbols(CKelvoBaseClass* base, int, int) {
    std::string message;
    if (base->IsRulesetLoaded() && base->m_rules->processor.HasList("Default Symbols"))
        base->EvalRuleList("Default Symbols", 0, message);
}

// A missing list counts as success with an empty message, since these lists are optional.
// EvalRuleList called directly reports a missing list as a failure.
int EvaluateNamed(CKelvoBaseClass& base, const char* name, std::string& message) {
    message.clear();
    if (!base.IsRulesetLoaded() || !base.m_rules->processor.HasList(name)) return 0;
    return base.EvalRuleList(name, 0, message);
}

}  // namespace

namespace {
// Declared ahead because Kv_RuleProcRead takes its address before the definition further down.
int RunRangeChecks(CKelvoBaseClass* base, int dbid, float value, std::string& message);
}  // namespace

// Reads a ruleset, compiled or as source text, and returns nonzero on success. On failure the
// reason is kept in m_lastRulesetError.
int CKelvoBaseClass::Kv_RuleProcRead(const std::string& path, int replace, int* flag) {
    tesmar::RuleSupport& rules = Rules(m_rules);
    m_lastRulesetError.clear();
    int ok = 0;
    try {
        if (tesmar::IsCompiledRuleset(path)) {
            tesmar::RulesetFile file = tesmar::ReadRulesetFile(path);
            // Messages name the source the rule text was compiled from (its
            // line numbers are the source's).
            ok = rules.processor.ReadText(file.ruleText, file.sourceName.empty() ? path : file.sourceName, replace);
            if (ok) {
                rules.file = std::move(file);
            } else {
                m_lastRulesetError = rules.processor.LastError();
            }
        } else {
            ok = rules.processor.Read(path, replace);
            if (ok) {
                // Source text has no header data, so everything except the source name goes back
                // to its defaults and nothing of a ruleset read earlier remains.
                rules.file = tesmar::RulesetFile();
                rules.file.sourceName = path;
            } else {
                m_lastRulesetError = rules.processor.LastError();
            }
        }
    } catch (const CKelvoLibException& e) {
        // A compiled file that cannot be read throws; here that becomes an ordinary failure, like
        // a syntax error in the rules.
        m_lastRulesetError = e.GetErrorMessage();
        ok = 0;
    }
    // This also holds when replace asks to keep what was there: after a failed read the earlier
    // rules are gone too.
    if (!ok) {
        // Nothing of a failed read stays loaded.
        rules.processor.Clear();
        rules.file = tesmar::RulesetFile();
    }
    rules.loaded = ok != 0;
    // Both hooks are null without a ruleset, so neither can run against a cleared processor.
    m_defaultSymbols = rules.loaded ? &RunDefaultSymbols : nullptr;
    m_rangeCheck = rules.loaded ? &RunRangeChecks : nullptr;
    if (rules.loaded) {
        SetRuleSetID(rules.file.identifier);
        SetRuleSetVersion(rules.file.version);
        SetScreensFile(rules.file.screensFile);
        SetToolTipsFile(rules.file.toolTipsFile);
        // The three lists run in parallel, one entry per code version at the same index. They are
        // emptied first because the Add calls append, and a second read would otherwise list the
        // versions twice.
        m_codeVersionLabels.clear();
        m_codeVersionValues.clear();
        m_codeVersionDisplayFlags.clear();
        for (const auto& c : rules.file.codeVersions) {
            AddCodeVersionLabel(c.label);
            AddCodeVersionValue(static_cast<std::uint16_t>(c.value));
            AddCodeVersionDisplayFlag(static_cast<std::uint16_t>(c.available));
        }
        SetCodeVersionRVName(rules.file.codeVersionVariable);
        SetCodeVersionVetraKey(rules.file.codeVersionKeyword);
    }
    if (flag) *flag = ok;
    return ok;
}

// Reads just the code versions of a ruleset file and leaves the object's own ruleset alone.
// Entries are appended to the three vectors, so a caller that wants only this file's versions
// passes them in empty. An exception from ReadRulesetFile goes through to the caller.
int CKelvoBaseClass::LoadCodeVersionLabels(const std::string& file, std::vector<std::string>& labels,
                                           std::vector<int>& versions, std::vector<int>& flags) {
    const tesmar::RulesetFile r = tesmar::ReadRulesetFile(file);
    for (const auto& c : r.codeVersions) {
        labels.push_back(c.label);
        versions.push_back(c.value);
        flags.push_back(c.available);
    }
    return static_cast<int>(r.codeVersions.size());
}

// Back to the state without a ruleset; both hooks go with it. The RuleSupport object itself is
// kept, so result files set through SetSimulationResultFiles stay in place.
int CKelvoBaseClass::RuleProcInit(int, int, int* ok) {
    tesmar::RuleSupport& rules = Rules(m_rules);
    rules.processor.Clear();
    rules.file = tesmar::RulesetFile();
    rules.loaded = false;
    m_defaultSymbols = nullptr;
    m_rangeCheck = nullptr;
    m_codeVersion = -1;
    if (ok) *ok = 1;
    return 1;
}

void CKelvoBaseClass::SetCodeVersion(int version) {
    // The version is remembered even without a ruleset, but it reaches the rules only when one is
    // loaded that names a variable for it. Kv_RuleProcRead does not pass it on, so this must be
    // called after the read.
    m_codeVersion = version;
    if (!IsRulesetLoaded() || m_rules->file.codeVersionVariable.empty()) return;
    m_rules->processor.SetVariable(0, 0, m_rules->file.codeVersionVariable, 0, quorvel::RuleValue::Number(version));
}

bool CKelvoBaseClass::IsRulesetLoaded() const { return m_rules && m_rules->loaded; }

// The pointer leads into the object's own state: its contents change with the next read or
// RuleProcInit, so callers should not hold on to it.
const tesmar::RulesetFile* CKelvoBaseClass::GetRulesetFile() const { return IsRulesetLoaded() ? &m_rules->file : nullptr; }

bool CKelvoBaseClass::HasRuleList(const std::string& name) const {
    return IsRulesetLoaded() && m_rules->processor.HasList(name);
}

std::vector<std::string> CKelvoBaseClass::GetRuleListNames() const {
    std::vector<std::string> out;
    if (!IsRulesetLoaded()) return out;
    for (const auto& l : m_rules->processor.Lists()) out.push_back(l.name);
    return out;
}

namespace {

// Runs a list of the object's ruleset for a component and words its failures.
int RunList(CKelvoBaseClass& base, const std::string& name, std::string& message, int component,
            std::function<void(const std::string&)> writer, const char* kind) {
    // Returns 0 on success and 1 on failure, the reverse of the read and get methods. A missing
    // list is a failure here.
    message.clear();
    if (!base.IsRulesetLoaded() || !base.m_rules->processor.HasList(name)) {
        message = std::string("The ruleset holds no ") + kind + " '" + name + "'.";
        return 1;
    }
    quorvel::Processor& p = base.m_rules->processor;
    // The processor's error count and texts add up over runs until ResetErrorListing, so the state
    // before the run is noted and only the difference belongs to this list.
    const int before = p.ErrorCount();
    const size_t textsBefore = p.Errors().size();
    // A report list needs the writer even when no component is given, so it takes the component
    // form with component 0.
    if (component > 0 || writer) p.EvalListForComponent(name, component, std::move(writer));
    else p.EvalList(name);
    const int failed = p.ErrorCount() - before;
    if (failed <= 0) return 0;
    const std::vector<std::string> texts = p.Errors();
    // Gives the number of failed rules and the first text this run added, for example "2 rules
    // failed in rule list 'Input'." and that text on the next line. The texts can number fewer
    // than the failures, hence the size check.
    message = std::to_string(failed) + (failed == 1 ? " rule failed" : " rules failed") + " in " + kind + " '" +
              name + "'." + (texts.size() > textsBefore ? "\n" + texts[textsBefore] : std::string());
    return 1;
}

}  // namespace

// Only the name, the message and the component have an effect; the unnamed parameters are ignored.
// With component 0 the list runs without being tied to one component.
int CKelvoBaseClass::EvalRuleList(const std::string& name, int, std::string& message, void*, int, int, const char*,
                                  int component) {
    return RunList(*this, name, message, component, {}, "rule list");
}

int CKelvoBaseClass::EvalReportList(const std::string& name, int, std::string& message, std::FILE* file, void*,
                                    int component) {
    // The file belongs to the caller, who opens and closes it; lines are written as the rules
    // produce them.
    if (!file) {
        message = "No file is open for the report list '" + name + "'.";
        return 1;
    }
    bool writeFailed = false;
    const int result = RunList(*this, name, message, component, [file, &writeFailed](const std::string& line) {
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) writeFailed = true;
    }, "report list");
    // Failed rules take precedence: a write error is reported only when the rules themselves
    // succeeded, so their message is not overwritten.
    if (writeFailed && result == 0) {
        message = "The report list '" + name + "' could not write its file.";
        return 1;
    }
    return result;
}

int CKelvoBaseClass::EvaluateFileNewRulelist(std::string& message) { return EvaluateNamed(*this, "File New", message); }
int CKelvoBaseClass::EvaluateFileOpenRulelist(std::string& message) {
    return EvaluateNamed(*this, "File Open", message);
}
int CKelvoBaseClass::EvaluateInputRulelist(std::string& message) { return EvaluateNamed(*this, "Input", message); }

void CKelvoBaseClass::ResetErrorListing() {
    if (m_rules) m_rules->processor.ResetErrors();
}

namespace {

// The ruleset's range checks of an edited value (PassesRangeCheck).
int RunRangeChecks(CKelvoBaseClass* base, int dbid, float value, std::string& message) {
    // Returns 1 when the value is accepted and 0 with a message when it is not. Without a ruleset
    // or range checks every value passes.
    const tesmar::RulesetFile* file = base->GetRulesetFile();
    if (!file || file->rangeChecks.empty()) return 1;
    const int command = Extora_DBIDToCommand(dbid);
    const int keyword = Extora_DBIDToKeyword(dbid);
    const int element = Extora_DBIDToArray(dbid, 0);
    char commandName[256] = {0}, keywordName[256] = {0};
    // The name functions count from 0 while the numbers in a DBID count from 1, hence the - 1. A
    // DBID that cannot be named has no check that could apply to it, so its value passes.
    if (command <= 0 || keyword <= 0 || KLOOMGetCommandName(command - 1, commandName, 1) <= 0 ||
        KLOOMGetKeywordName(keyword - 1, keywordName, 1) <= 0)
        return 1;
    for (const tesmar::RulesetRangeCheck& c : file->rangeChecks) {
        if (c.command != commandName || c.keyword != keywordName) continue;
        // A negative element in a check stands for all elements of the keyword.
        if (c.element >= 0 && c.element != element) continue;
        // Both limits are allowed values. Several checks can apply to one keyword: the value must
        // pass each of them, and the first one it fails supplies the message. A NaN fails the
        // comparison and is refused.
        if (value >= c.minimum && value <= c.maximum) continue;
        if (!c.message.empty()) {
            message = c.message;
        } else {
            char text[160];
            std::snprintf(text, sizeof text, "The compliance ruleset accepts values from %g to %g.",
                          static_cast<double>(c.minimum), static_cast<double>(c.maximum));
            message = text;
        }
        return 0;
    }
    return 1;
}

}  // namespace

// Counts structured error rows and plain error texts together. GetErrorData sizes its table from
// this sum, so the two methods must keep counting the same things. Without any rules the count is
// 0 and the call still succeeds.
int CKelvoBaseClass::GetErrorCount(int, long* count) const {
    long n = 0;
    if (m_rules)
        n = static_cast<long>(m_rules->processor.ErrorRows().size() + m_rules->processor.Errors().size());
    if (count) *count = n;
    return 1;
}

// Fills a table with one row per error and seven columns: code, message, a flag, DBID, severity,
// reference and a constant 0. The rows from ErrorRows come first, then the plain texts.
int CKelvoBaseClass::GetErrorData(int, tesmar::KvVariantArray* data) const {
    if (!data) return 0;
    *data = tesmar::KvVariantArray();
    long n = 0;
    GetErrorCount(7, &n);
    data->Resize(static_cast<int>(n), 7);
    if (!m_rules) return 1;
    int row = 0;
    using tesmar::KvVariant;
    for (const quorvel::ErrorRow& e : m_rules->processor.ErrorRows()) {
        data->At(row, 0) = KvVariant::I4(e.code);
        data->At(row, 1) = KvVariant::Str(e.message);
        // The flag is 0 when the error points at a definite value, which takes both a DBID and a
        // reference above 0; otherwise it is 1.
        data->At(row, 2) = KvVariant::I2(e.dbid > 0 && e.reference > 0 ? 0 : 1);
        data->At(row, 3) = KvVariant::I4(static_cast<std::int32_t>(e.dbid));
        data->At(row, 4) = KvVariant::I2(e.severity);
        data->At(row, 5) = KvVariant::I4(e.reference);
        data->At(row, 6) = KvVariant::I2(0);
        ++row;
    }
    // Plain texts carry no code or place, so they get code -1, flag 1, severity 3 and zeros for
    // DBID and reference.
    for (const std::string& text : m_rules->processor.Errors()) {
        data->At(row, 0) = KvVariant::I4(-1);
        data->At(row, 1) = KvVariant::Str(text);
        data->At(row, 2) = KvVariant::I2(1);
        data->At(row, 3) = KvVariant::I4(0);
        data->At(row, 4) = KvVariant::I2(3);
        data->At(row, 5) = KvVariant::I4(0);
        data->At(row, 6) = KvVariant::I2(0);
        ++row;
    }
    return 1;
}

int CKelvoBaseClass::GetRulesetVariableFloat(int command, int reference, const std::string& name, float* out,
                                             int element) const {
    quorvel::RuleValue v;
    // A variable that holds text is treated like a missing one and not converted. out may be null
    // when the caller just wants to know whether a numeric value exists.
    if (!m_rules || !m_rules->processor.GetVariable(command, reference, name, element, v) || v.isText) return 0;
    if (out) *out = static_cast<float>(v.number);
    return 1;
}

int CKelvoBaseClass::GetRulesetVariableString(int command, int reference, const std::string& name, std::string& out,
                                              int element) const {
    quorvel::RuleValue v;
    if (!m_rules || !m_rules->processor.GetVariable(command, reference, name, element, v)) return 0;
    if (v.isText) {
        out = v.text;
    } else {
        char b[64];
        // %g keeps six significant digits, so 1234567 comes back as 1.23457e+06. Where the exact
        // number matters, GetRulesetVariableFloat is the closer choice.
        std::snprintf(b, sizeof b, "%g", v.number);
        out = b;
    }
    return 1;
}

void CKelvoBaseClass::SetRulesetVariable(int command, int reference, const std::string& name, double value,
                                         int element) {
    // Creates the rule state if needed, so variables can be set before a ruleset is read.
    Rules(m_rules).processor.SetVariable(command, reference, name, element, quorvel::RuleValue::Number(value));
}

void CKelvoBaseClass::SetRulesetVariable(int command, int reference, const std::string& name,
                                         const std::string& value, int element) {
    Rules(m_rules).processor.SetVariable(command, reference, name, element, quorvel::RuleValue::Text(value));
}

void CKelvoBaseClass::SetRuleMessageBoxHook(std::function<void(const std::string&)> hook) {
    Rules(m_rules).processor.SetMessageBoxHook(std::move(hook));
}

// Names the run that SimResult reads from. A slash is added to the folder when it lacks one, and
// an empty resultFile switches simulation results off for the rules.
void CKelvoBaseClass::SetSimulationResultFiles(const std::string& engineFolder, const std::string& resultFile) {
    tesmar::RuleSupport& rules = Rules(m_rules);
    rules.model.engineFolder = engineFolder;
    if (!rules.model.engineFolder.empty() && rules.model.engineFolder.back() != '/') rules.model.engineFolder += '/';
    rules.model.resultFile = resultFile;
}
