// Applying parametric runs to the office: which starting state each call
// takes (the project re-opened or not), the order of the changes of a chain
// of base runs, the components a change covers, and the values that reach
// the data model.
#include "office_fixture.h"

#include "parametric/apply.h"

#include "extora/extora.h"
#include "extora/symbol_lists.h"

#include <string>
#include <vector>

namespace {

using namespace parametric;
using ptest::OfficeTest;

// Records the program-side calls and every stored value, and stores them in
// the real data model; a re-open reads the office again.
class RecordingHost : public ApplyHost {
public:
    bool ReOpenProject() override {
        events.push_back("reopen");
        return reopenWorks && ptest::InstallOffice();
    }
    void SetStatusText(const std::string& text) override { status = text; }
    void ProcessVetraMods() override { ++processed; }
    bool IncentiveAnalysisInProgress() override { return incentive; }
    void RecalcGeometry() override {
        events.push_back("recalc");
        ApplyHost::RecalcGeometry();
    }
    int SetData(int command, int keyword, const void* value, int component, int element, int isReal) override {
        const std::string name = ComponentName(command, component);
        events.push_back("set " + name + " " + (isReal ? std::to_string(*static_cast<const float*>(value)).substr(0, 4)
                                                       : std::string("?")));
        return ApplyHost::SetData(command, keyword, value, component, element, isReal);
    }
    std::vector<std::string> events;
    std::string status;
    int processed = 0;
    bool reopenWorks = true;
    bool incentive = false;
};

// A number keyword's value of a named component in the data model.
float ValueOf(const char* command, const char* component, const char* keyword) {
    cindrel::Model* m = cindrel::CurrentModel();
    const int cmd = KLOOMGetVetraCommandIndex(command, 0);
    const int first = VetraExpGetFirstCommandReference(cmd);
    for (int r = first; r < first + VetraExpGetCommandNumOccurences(cmd); ++r) {
        const char* name = Extora_GetComponentName(cmd, r);
        if (name && std::string(name) == component) {
            const int kw = m->KeywordIndex(cmd, keyword, m->ComponentSet(r));
            return m->Get(r, kw, 0).number;
        }
    }
    return -1;
}

class ApplyTest : public OfficeTest {
protected:
    // A run with one number change of a command's keyword, on all components
    // or on the names given.
    CParametricRun* AddRun(const std::string& label, const char* command, const char* keyword, float value,
                           CParametricRun* base = nullptr, std::vector<std::string> names = {}) {
        auto run = std::make_unique<CParametricRun>(&runs, "Run " + label, label, 1);
        run->BaseRun = base;
        auto change = std::make_unique<CParametricComponent>(run.get());
        change->m_kind = 1;
        change->Command = Cmd(command);
        change->AllComponents = names.empty() ? 1 : 0;
        change->ComponentNames = names;
        auto k = std::make_unique<CParametricKeyword>(change.get());
        k->Name = keyword;
        k->ArrayIndex = 1;
        EXPECT_TRUE(k->Resolve()) << keyword;
        k->NumericValue = value;
        change->AddKeyword(std::move(k));
        run->AddComponent(std::move(change));
        CParametricRun* raw = run.get();
        runs.AddRun(std::move(run));
        return raw;
    }
    // The stored values' events only ("set <component> <value>").
    static int Count(const std::vector<std::string>& events, const std::string& text) {
        int n = 0;
        for (const auto& e : events) n += e == text;
        return n;
    }
    CParametricRunSet runs;
    RecordingHost host;
};

TEST_F(ApplyTest, RunsInTurnWithABaseApplyOnlyTheirOwnChangesOnTop) {
    CParametricRun* r1 = AddRun("1", "SPACE", "LIGHTING-W/AREA", 0.8f);
    CParametricRun* r2 = AddRun("2", "GLASS-TYPE", "GLASS-CONDUCT", 0.3f);
    CParametricRun* r3 = AddRun("3", "SPACE", "LIGHTING-W/AREA", 0.6f, r2, {"Core"});
    // Run 1 first, nothing known applied: straight onto the building.
    ASSERT_TRUE(r1->ApplyToBuilding(host, 1, -1));
    EXPECT_EQ(host.events, (std::vector<std::string>{"set South 0.80", "set East 0.80", "set North 0.80",
                                                     "set West 0.80", "set Core 0.80", "recalc"}));
    EXPECT_FLOAT_EQ(ValueOf("SPACE", "Core", "LIGHTING-W/AREA"), 0.8f);
    EXPECT_EQ(host.processed, 5);
    // Run 2 has no base: the project is re-opened, so run 1's lighting goes.
    host.events.clear();
    ASSERT_TRUE(r2->ApplyToBuilding(host, 2, 0));
    EXPECT_EQ(host.events, (std::vector<std::string>{"reopen", "set Glass 0.30", "recalc"}));
    EXPECT_EQ(host.status, ptest::UIText(10, 35));
    EXPECT_FLOAT_EQ(ValueOf("SPACE", "Core", "LIGHTING-W/AREA"), 1.0f);
    EXPECT_FLOAT_EQ(ValueOf("GLASS-TYPE", "Glass", "GLASS-CONDUCT"), 0.3f);
    // Run 3 is based on run 2, which the building holds: only its own change.
    host.events.clear();
    ASSERT_TRUE(r3->ApplyToBuilding(host, 3, 1));
    EXPECT_EQ(host.events, (std::vector<std::string>{"set Core 0.60", "recalc"}));
    EXPECT_FLOAT_EQ(ValueOf("SPACE", "Core", "LIGHTING-W/AREA"), 0.6f);
    EXPECT_FLOAT_EQ(ValueOf("SPACE", "South", "LIGHTING-W/AREA"), 1.0f);
    EXPECT_FLOAT_EQ(ValueOf("GLASS-TYPE", "Glass", "GLASS-CONDUCT"), 0.3f);
}

TEST_F(ApplyTest, AChainAloneReopensOnceAndAppliesFromTheOldestBase) {
    CParametricRun* r1 = AddRun("1", "SPACE", "LIGHTING-W/AREA", 0.8f);
    CParametricRun* r2 = AddRun("2", "GLASS-TYPE", "GLASS-CONDUCT", 0.3f, r1);
    CParametricRun* r3 = AddRun("3", "SPACE", "LIGHTING-W/AREA", 0.6f, r2, {"Core", "core", "Nowhere"});
    ASSERT_TRUE(r3->ApplyToBuilding(host, 3, -1));
    // One re-open, then 1, 2 and 3 in order (each ending with its geometry);
    // the name listed twice applies once, the unknown name nowhere.
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"reopen", "set South 0.80", "set East 0.80", "set North 0.80", "set West 0.80",
                                        "set Core 0.80", "recalc", "set Glass 0.30", "recalc", "set Core 0.60",
                                        "recalc"}));
    EXPECT_FLOAT_EQ(ValueOf("SPACE", "Core", "LIGHTING-W/AREA"), 0.6f);
    EXPECT_FLOAT_EQ(ValueOf("SPACE", "West", "LIGHTING-W/AREA"), 0.8f);
}

TEST_F(ApplyTest, StartingStateCases) {
    struct Case {
        const char* what;
        int runNumber, applied;
        bool incentive, reopenWorks;
        bool result;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"the first run without a known state applies directly", 1, -1, false, true, true, {"set Glass 0.30", "recalc"}},
        {"during the incentive analysis it always re-opens", 1, -1, true, true, true,
         {"reopen", "set Glass 0.30", "recalc"}},
        {"a later run with no known state re-opens", 2, -1, false, true, true, {"reopen", "set Glass 0.30", "recalc"}},
        {"a re-open that fails fails the run with nothing stored", 2, -1, false, false, false, {"reopen"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ptest::InstallOffice());
        runs.m_runs.clear();
        CParametricRun* r = AddRun("1", "GLASS-TYPE", "GLASS-CONDUCT", 0.3f);
        host.events.clear();
        host.incentive = c.incentive;
        host.reopenWorks = c.reopenWorks;
        EXPECT_EQ(r->ApplyToBuilding(host, c.runNumber, c.applied), c.result) << c.what;
        EXPECT_EQ(host.events, c.events) << c.what;
    }
}

TEST_F(ApplyTest, RuleListChangesAndFailedValues) {
    CParametricRun* r = AddRun("1", "SPACE", "LIGHTING-W/AREA", 0.8f);
    // A rule-list change before the component change: nothing stored by it,
    // and the run goes on.
    auto rules = std::make_unique<CParametricComponent>(r);
    rules->m_kind = 0;
    rules->RuleListName = "SomeList";
    r->m_components.insert(r->m_components.begin(), std::move(rules));
    ASSERT_TRUE(r->ApplyToBuilding(host, 1, -1));
    EXPECT_EQ(Count(host.events, "set Core 0.80"), 1);
    // A keyword change of no value kind fails its change and the run; the
    // other keyword of the same change is still stored, later changes are
    // not applied and the geometry is not recalculated.
    CParametricComponent* c = r->Component(1);
    auto bad = std::make_unique<CParametricKeyword>(c);
    bad->Name = "AREA";
    bad->ValueKind = kValueNone;
    bad->ValueDBID = c->Keyword(0)->ValueDBID;
    c->m_keywords.insert(c->m_keywords.begin(), std::move(bad));
    auto later = std::make_unique<CParametricComponent>(r);
    later->m_kind = 1;
    later->Command = Cmd("GLASS-TYPE");
    auto k = std::make_unique<CParametricKeyword>(later.get());
    k->Name = "GLASS-CONDUCT";
    k->ArrayIndex = 1;
    ASSERT_TRUE(k->Resolve());
    k->NumericValue = 0.3f;
    later->AddKeyword(std::move(k));
    r->AddComponent(std::move(later));
    host.events.clear();
    EXPECT_FALSE(r->ApplyToBuilding(host, 1, -1));
    EXPECT_EQ(Count(host.events, "set Core 0.80"), 1);
    EXPECT_EQ(Count(host.events, "set Glass 0.30"), 0);
    EXPECT_EQ(Count(host.events, "recalc"), 0);
}

TEST_F(ApplyTest, ASymbolValueReachesTheModel) {
    // A symbol by its name (ZONE-TYPE of the space listed, case aside).
    auto run = std::make_unique<CParametricRun>(&runs, "Run 1", "1", 1);
    auto change = std::make_unique<CParametricComponent>(run.get());
    change->m_kind = 1;
    change->Command = Cmd("SPACE");
    change->AllComponents = 0;
    change->ComponentNames = {"core"};
    auto k = std::make_unique<CParametricKeyword>(change.get());
    k->Name = "ZONE-TYPE";
    k->ArrayIndex = 1;
    ASSERT_TRUE(k->Resolve());
    ASSERT_EQ(k->ValueKind, kValueSymbol);
    k->SymbolName = "UNCONDITIONED";
    change->AddKeyword(std::move(k));
    run->AddComponent(std::move(change));
    CParametricRun* r = run.get();
    runs.AddRun(std::move(run));
    ASSERT_TRUE(r->ApplyToBuilding(host, 1, -1));
    const int space = Cmd("SPACE");
    const int first = VetraExpGetFirstCommandReference(space);
    for (int ref = first; ref < first + VetraExpGetCommandNumOccurences(space); ++ref) {
        cindrel::Model* m = cindrel::CurrentModel();
        const int kw = m->KeywordIndex(space, "ZONE-TYPE", m->ComponentSet(ref));
        const cindrel::Value v = m->Get(ref, kw, 0);
        // The dictionary's index of the symbol's name (the office's own
        // value is CONDITIONED).
        const int type = VetraExpGetKeywordSymbolType(kw);
        const bool core = std::string(Extora_GetComponentName(space, ref)) == "Core";
        EXPECT_EQ(v.word, GetVetraSymbolIndex(type, core ? "UNCONDITIONED" : "CONDITIONED"))
            << Extora_GetComponentName(space, ref);
    }
}

}  // namespace
