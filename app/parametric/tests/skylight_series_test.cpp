// The skylight series' plain rules: names and files of the runs, the loop's
// stores and counters over a recording host, the report-access rule and the
// report's inputs.
#include "parametric/skylight_series.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <map>
#include <set>

namespace {

using namespace parametric;

// Properties in a table: (name, element) -> number; the run selection exists
// unless removed.
class TableProperties : public SkylightProperties {
public:
    bool GetInt(const std::string& p, int e, int& out) override {
        auto it = values.find({p, e});
        if (it == values.end()) return false;
        out = static_cast<int>(it->second);
        return true;
    }
    bool GetFloat(const std::string& p, int e, float& out) override {
        auto it = values.find({p, e});
        if (it == values.end()) return false;
        out = static_cast<float>(it->second);
        return true;
    }
    bool SetInt(const std::string& p, int e, int v) override {
        values[{p, e}] = v;
        return true;
    }
    bool SetFloat(const std::string& p, int e, float v) override {
        values[{p, e}] = v;
        return true;
    }
    bool Exists(const std::string& p) override { return p != "SRR_PR_PerformRun" || selectionExists; }
    void Select(std::initializer_list<int> runs) {
        for (int j = 1; j <= 10; ++j) values[{"SRR_PR_PerformRun", j}] = 0;
        for (int j : runs) values[{"SRR_PR_PerformRun", j}] = 1;
    }
    double At(const std::string& p, int e) { return values[{p, e}]; }
    size_t Count(const std::string& p, int e) const { return values.count({p, e}); }
    std::map<std::pair<std::string, int>, double> values;
    bool selectionExists = true;
};

// Each run's outcome by run number k (finished and complete unless given);
// the ratio follows the area (the design building's ratio 4 % times the
// fraction).
class RecordingHost : public SkylightHost {
public:
    bool SetAreaFraction(double f) override {
        fraction = f;
        return true;
    }
    bool SetUpRun(float& ratio) override {
        ratio = static_cast<float>(4.0 * fraction);
        return true;
    }
    bool PrepareRun(const std::string& runFile, int k, int n) override {
        total = n;
        if (unprepared.count(k)) return false;
        files.push_back(runFile);
        order.push_back(k);
        return true;
    }
    std::vector<Outcome> LaunchRuns(const std::vector<std::string>& runFiles) override {
        ++launches;
        std::vector<Outcome> out;
        for (size_t i = 0; i < runFiles.size(); ++i) {
            const int k = order[i];
            Outcome o;
            o.status = outcome.count(k) ? outcome[k] : 0;
            o.complete = o.status == 0 && !incomplete.count(k);
            out.push_back(o);
        }
        return out;
    }
    double fraction = 0;
    int total = 0, launches = 0;
    std::map<int, int> outcome;
    std::set<int> unprepared, incomplete;
    std::vector<std::string> files;
    std::vector<int> order;
};

const std::string kProject = "/projects/Office/Office.zq2";
bool AllFiles(const std::string&) { return true; }

TEST(SkylightSeries, NamesAndFiles) {
    const std::pair<int, const char*> cases[] = {{1, "/projects/Office/Office - 0pct Skylt Area.inp"},
                                                 {2, "/projects/Office/Office - 25pct Skylt Area.inp"},
                                                 {5, "/projects/Office/Office - 100pct Skylt Area.inp"},
                                                 {8, "/projects/Office/Office - 200pct Skylt Area.inp"},
                                                 {10, "/projects/Office/Office - 300pct Skylt Area.inp"}};
    for (const auto& [j, file] : cases) EXPECT_EQ(SkylightRunFile(kProject, SkylightFraction(j)), file) << j;
    EXPECT_EQ(SkylightRunName(0.75), "75pct Skylt Area");
    EXPECT_EQ(SkylightFraction(0), 0.0);
    EXPECT_EQ(SkylightFraction(11), 0.0);
}

TEST(SkylightSeries, RunsOneFiveAndTen) {
    TableProperties props;
    props.Select({1, 5, 10});
    RecordingHost host;
    const SkylightSeriesCounts c = PerformSkylightSeries(props, host, kProject, 4.0f);
    EXPECT_EQ(c.finished, 3);
    EXPECT_EQ(host.total, 3);
    EXPECT_EQ(host.files, (std::vector<std::string>{"/projects/Office/Office - 0pct Skylt Area.inp",
                                                    "/projects/Office/Office - 100pct Skylt Area.inp",
                                                    "/projects/Office/Office - 300pct Skylt Area.inp"}));
    EXPECT_EQ(props.At("SRR_PR_DesRunIdx", 0), 2);
    EXPECT_EQ(props.At("SRR_PR_RunPctDes", 1), 0);
    EXPECT_EQ(props.At("SRR_PR_RunPctDes", 2), 100);
    EXPECT_EQ(props.At("SRR_PR_RunPctDes", 3), 300);
    EXPECT_FLOAT_EQ(static_cast<float>(props.At("SRR_PR_RunPctSRR", 3)), 12.0f);
    EXPECT_EQ(props.At("SRR_PR_NumRuns", 0), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(props.At("SRR_PR_SRRDesPct", 0)), 4.0f);
    // The report opens; its inputs name the three runs.
    EXPECT_TRUE(SkylightReportAccess(props, kProject, AllFiles));
    SkylightReportInputs in;
    ASSERT_TRUE(MakeSkylightReportInputs(props, kProject, in));
    EXPECT_EQ(in.labels, (std::vector<std::string>{"0", "100", "300"}));
    EXPECT_EQ(in.paths[2], "/projects/Office/Office - 300pct Skylt Area");
    EXPECT_EQ(in.designRunIndex, 2);
    // Deselecting a run closes it; so does a missing file of a run.
    props.Select({1, 5});
    EXPECT_FALSE(SkylightReportAccess(props, kProject, AllFiles));
    props.Select({1, 5, 10});
    EXPECT_FALSE(SkylightReportAccess(props, kProject, [](const std::string& base) {
        return base.find("300pct") == std::string::npos;
    }));
    // Another selection of the same count does not match the stored areas.
    props.Select({2, 5, 10});
    EXPECT_FALSE(SkylightReportAccess(props, kProject, AllFiles));
}

TEST(SkylightSeries, FailuresCancelsAndMissingSelection) {
    struct Case {
        const char* what;
        std::initializer_list<int> runs;
        std::map<int, int> outcome;
        std::set<int> unprepared, incomplete;
        int finished, failed, cancelled, completed;
    };
    // The runs go to the runner together; a cancel there (Yes to its
    // question) comes back as every run not ended cancelled.
    const Case cases[] = {
        {"one failed run keeps the count and design ratio", {1, 5, 10}, {{2, 1}}, {}, {}, 2, 1, 0, 2},
        {"a run whose files could not be prepared", {1, 5, 10}, {}, {3}, {}, 2, 1, 0, 2},
        {"cancelling the second of four, Yes", {1, 2, 5, 10}, {{2, 2}, {3, 2}, {4, 2}}, {}, {}, 1, 0, 3, 1},
        {"cancelling the second of four, No", {1, 2, 5, 10}, {{2, 2}}, {}, {}, 3, 0, 1, 3},
        {"a finished run missing a result file", {1, 5}, {}, {}, {2}, 2, 0, 0, 1},
        {"no run selected does nothing", {}, {}, {}, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TableProperties props;
        props.Select(c.runs);
        props.values[{"SRR_PR_NumRuns", 0}] = 7;
        props.values[{"SRR_PR_SRRDesPct", 0}] = 2.5;
        RecordingHost host;
        host.outcome = c.outcome;
        host.unprepared = c.unprepared;
        host.incomplete = c.incomplete;
        const SkylightSeriesCounts n = PerformSkylightSeries(props, host, kProject, 4.0f);
        EXPECT_EQ(n.finished, c.finished) << c.what;
        EXPECT_EQ(n.failed, c.failed) << c.what;
        EXPECT_EQ(n.cancelled, c.cancelled) << c.what;
        EXPECT_EQ(n.completed, c.completed) << c.what;
        EXPECT_LE(host.launches, 1) << c.what;
        // Only a series without failures or cancels rewrites the count and
        // the design ratio (a missing result file only lowers the count).
        const bool rewritten = c.failed == 0 && c.cancelled == 0 && c.runs.size() > 0;
        EXPECT_EQ(props.At("SRR_PR_NumRuns", 0), rewritten ? c.completed : 7) << c.what;
        EXPECT_EQ(props.At("SRR_PR_SRRDesPct", 0), rewritten ? 4.0 : 2.5) << c.what;
    }
    // Without run 5 the design run index is not written.
    TableProperties props;
    props.Select({1, 2});
    RecordingHost host;
    PerformSkylightSeries(props, host, kProject, 4.0f);
    EXPECT_EQ(props.Count("SRR_PR_DesRunIdx", 0), 0u);
    // A project without the selection property: nothing happens.
    TableProperties none;
    none.selectionExists = false;
    RecordingHost quiet;
    PerformSkylightSeries(none, quiet, kProject, 4.0f);
    EXPECT_TRUE(quiet.files.empty());
    EXPECT_FALSE(SkylightReportAccess(none, kProject, AllFiles));
}


// A run's files: ".erp", ".srp" and its listing (".SIM" as the engine names
// it, or ".sim"); the listing is not asked for where the program removes it.
TEST(SkylightSeries, ARunIsCompleteWithItsResultFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("skylight-files-" + std::to_string(::getpid()));
    struct Case {
        std::vector<const char*> files;
        bool kept, complete;
    };
    const Case cases[] = {
        {{".erp", ".srp", ".SIM"}, true, true},  {{".erp", ".srp", ".sim"}, true, true},
        {{".erp", ".srp"}, true, false},         {{".erp", ".srp"}, false, true},
        {{".erp", ".SIM"}, false, false},        {{".srp", ".SIM"}, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string base = (dir / "Office - 100pct Skylt Area").string();
        for (const char* ext : c.files) std::ofstream(base + ext) << "x";
        // Another run's listing does not count.
        std::ofstream((dir / "Office - 0pct Skylt Area.SIM").string()) << "x";
        EXPECT_EQ(SkylightRunComplete(base, c.kept), c.complete) << "case " << n;
        ++n;
    }
    fs::remove_all(dir);
}

}  // namespace
