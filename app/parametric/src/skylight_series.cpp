// The skylight-to-roof-ratio series (skylight_series.h).
#include "parametric/skylight_series.h"

#include "orlimo/orlimo.h"
#include "platform/numbers.h"

#include <cmath>
#include <filesystem>

namespace parametric {

namespace {

// Indexed by run number minus one. Entry 5, fraction 1.0, is the design case that
// PerformSkylightSeries picks out by its number.
const double kFractions[kSkylightRuns] = {0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0};

std::string WithoutExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    // A dot ahead of the last separator belongs to a folder name: "a.b/office" is returned
    // unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Whether a file of the base name and extension exists, the extension in
// any case.
bool ExistsAnyCase(const std::string& base, const std::string& extension) {
    namespace fs = std::filesystem;
    // With an error code, a folder that can't be opened gives an empty iteration, and so false,
    // instead of an exception.
    std::error_code ec;
    if (fs::exists(base + extension, ec)) return true;
    const fs::path p(base);
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    const std::string want = p.filename().string() + extension;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != want.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(want[i]));
        if (same) return true;
    }
    return false;
}

// The selected runs j (1..10) of Proj:SRR_PR_PerformRun; empty when the
// property is missing.
std::vector<int> SelectedRuns(SkylightProperties& props) {
    std::vector<int> out;
    if (!props.Exists("SRR_PR_PerformRun")) return out;
    for (int j = 1; j <= kSkylightRuns; ++j) {
        int v = 0;
        if (props.GetInt("SRR_PR_PerformRun", j, v) && v != 0) out.push_back(j);
    }
    return out;
}

// Reaches the properties through database identifiers. Element 0 addresses a property without a
// subscript; elements from 1 up address array entries. Reads also require a positive data status,
// so a value without one is reported as a failed read.
class OrlimoSkylightProperties : public SkylightProperties {
public:
    bool GetInt(const std::string& p, int element, int& out) override {
        const long id = Id(p, element);
        return id > 0 && ZIV_GetBDDataStatus(id) > 0 && ZIV_SetDataInteger(id, &out, 0) != 0;
    }
    bool GetFloat(const std::string& p, int element, float& out) override {
        const long id = Id(p, element);
        return id > 0 && ZIV_GetBDDataStatus(id) > 0 && ZIV_SetDataFloat(id, &out, 0) != 0;
    }
    bool SetInt(const std::string& p, int element, int value) override {
        const long id = Id(p, element);
        return id > 0 && ZIV_SetBDData(id, 0, &value) >= 0;
    }
    bool SetFloat(const std::string& p, int element, float value) override {
        const long id = Id(p, element);
        return id > 0 && ZIV_SetBDData(id, 1, &value) >= 0;
    }
    bool Exists(const std::string& p) override { return Id(p, 0) > 0; }

private:
    // Element [n] has the identifier of element [1] plus n - 1.
    static long Id(const std::string& p, int element) {
        if (element <= 0) return ZIV_GetDatabaseID(("Project:" + p).c_str(), 0);
        const long first = ZIV_GetDatabaseID(("Project:" + p + "[1]").c_str(), 0);
        // With element [1] at 500, element 3 is 502. A failed lookup is passed on as it is, since
        // adding the offset to 0 would turn it into a positive identifier that looks valid.
        return first > 0 ? first + element - 1 : first;
    }
};

}  // namespace

// Outside 1..10 the answer is 0.0, which is also run 1's fraction, so callers can't detect a bad
// number from it.
double SkylightFraction(int j) { return j >= 1 && j <= kSkylightRuns ? kFractions[j - 1] : 0.0; }

std::string SkylightRunName(double fraction) { return platform::FormatC("%.0fpct Skylt Area", fraction * 100.0); }

// "office.abc" with 0.25 gives "office - 25pct Skylt Area.inp". MakeSkylightReportInputs builds
// the same name without the extension, so the two formats must change together.
std::string SkylightRunFile(const std::string& projectPath, double fraction) {
    return WithoutExtension(projectPath) + " - " + SkylightRunName(fraction) + ".inp";
}

bool SkylightRunComplete(const std::string& runBasePath, bool listingKept) {
    return ExistsAnyCase(runBasePath, ".erp") && ExistsAnyCase(runBasePath, ".srp") &&
           (!listingKept || ExistsAnyCase(runBasePath, ".sim"));
}

std::unique_ptr<SkylightProperties> MakeOrlimoSkylightProperties() {
    return std::make_unique<OrlimoSkylightProperties>();
}

// Clears out first, but a false return can leave it partly filled. numRuns keeps the stored count
// even when it exceeds the ten entries read, and a missing design run index isn't an error.
bool ReadSkylightRunResults(SkylightProperties& props, SkylightResults& out) {
    out = SkylightResults{};
    if (!props.GetInt("SRR_PR_NumRuns", 0, out.numRuns) || out.numRuns <= 0) return false;
    props.GetInt("SRR_PR_DesRunIdx", 0, out.designRunIndex);
    if (!props.GetFloat("SRR_PR_SRRDesPct", 0, out.designPct) || !(out.designPct > 0)) return false;
    // Ten runs at most: a larger stored count is not held.
    const int n = out.numRuns < kSkylightRuns ? out.numRuns : kSkylightRuns;
    for (int i = 1; i <= n; ++i) {
        float des = 0, ratio = 0;
        if (!props.GetFloat("SRR_PR_RunPctDes", i, des) || !props.GetFloat("SRR_PR_RunPctSRR", i, ratio)) return false;
        out.pctDesign.push_back(des);
        out.pctRatio.push_back(ratio);
    }
    return true;
}

// Allows the report only if the stored results match the current selection one for one and each
// run passes the complete callback. The result of the read can be ignored: without stored
// percentages, the size test below refuses each selected run.
bool SkylightReportAccess(SkylightProperties& props, const std::string& projectPath,
                          const std::function<bool(const std::string& runBase)>& complete) {
    SkylightResults r;
    ReadSkylightRunResults(props, r);
    int i = 0;
    bool refused = false;
    for (int j : SelectedRuns(props)) {
        ++i;
        const double pct = SkylightFraction(j) * 100.0;
        const std::string file = SkylightRunFile(projectPath, SkylightFraction(j));
        // Results are stored by position in the selection, not by series number: with runs 1, 3
        // and 5 selected, entry 2 must hold 50. The bounds tests come first to protect the index,
        // the tolerance absorbs float storage, and the last four characters cut off are ".inp".
        if (i > r.numRuns || i > static_cast<int>(r.pctDesign.size()) ||
            std::fabs(static_cast<double>(r.pctDesign[static_cast<size_t>(i - 1)]) - pct) > 1e-3 ||
            !complete(file.substr(0, file.size() - 4)))
            refused = true;
    }
    // Catches a selection that has shrunk since the results were stored, which the loop alone
    // would accept.
    if (r.numRuns != i) refused = true;
    return i > 0 && !refused;
}

// Labels and paths come from the stored percentages, not from the present selection, so a caller
// wanting the two to agree needs SkylightReportAccess as well.
bool MakeSkylightReportInputs(SkylightProperties& props, const std::string& projectPath, SkylightReportInputs& out) {
    out = SkylightReportInputs{};
    SkylightResults r;
    if (!ReadSkylightRunResults(props, r)) return false;
    out.designPct = r.designPct;
    out.designRunIndex = r.designRunIndex;
    const std::string stem = WithoutExtension(projectPath);
    for (size_t i = 0; i < r.pctDesign.size(); ++i) {
        out.ratios.push_back(r.pctRatio[i]);
        out.labels.push_back(platform::FormatC("%.0f", static_cast<double>(r.pctDesign[i])));
        out.paths.push_back(stem + platform::FormatC(" - %.0fpct Skylt Area", static_cast<double>(r.pctDesign[i])));
    }
    return true;
}

// Prepares the selected runs one after another, launches the prepared ones in a single call, then
// stores results by position in the selection. The summary properties are written last.
SkylightSeriesCounts PerformSkylightSeries(SkylightProperties& props, SkylightHost& host, const std::string& projectPath,
                                           float designRatioPct) {
    SkylightSeriesCounts c;
    const std::vector<int> selected = SelectedRuns(props);
    const int n = static_cast<int>(selected.size());
    if (n == 0) return c;  // nothing selected (or no selection): nothing happens
    // Set up and prepare each run in turn; the building model is one.
    struct Run {
        // Position in the selection, kept because a run that isn't prepared leaves a gap: if the
        // second of three drops out, the third still stores its result under 3.
        int k;
        double fraction;
    };
    std::vector<Run> prepared;
    std::vector<std::string> files;
    int k = 0;
    for (int j : selected) {
        ++k;
        // Stores the design case's position, not its series number: selecting 3, 5 and 6 stores 2.
        if (j == 5) props.SetInt("SRR_PR_DesRunIdx", 0, k);
        const double fraction = SkylightFraction(j);
        if (!host.SetAreaFraction(fraction)) continue;
        float ratio = 0;
        if (host.SetUpRun(ratio)) props.SetFloat("SRR_PR_RunPctSRR", k, ratio);
        const std::string runFile = SkylightRunFile(projectPath, fraction);
        if (!host.PrepareRun(runFile, k, n)) {
            ++c.failed;
            continue;
        }
        prepared.push_back({k, fraction});
        // Grows in step with prepared, so an outcome's index finds its run again.
        files.push_back(runFile);
    }
    // The launches, together.
    const std::vector<SkylightHost::Outcome> outcomes =
        files.empty() ? std::vector<SkylightHost::Outcome>{} : host.LaunchRuns(files);
    for (size_t i = 0; i < prepared.size(); ++i) {
        const SkylightHost::Outcome o = i < outcomes.size() ? outcomes[i] : SkylightHost::Outcome{};
        // A run that ends with status 0 but isn't complete counts as finished, not completed, and
        // its design percentage isn't written.
        if (o.status == 0 && o.complete) {
            props.SetFloat("SRR_PR_RunPctDes", prepared[i].k, static_cast<float>(prepared[i].fraction * 100.0));
            ++c.completed;
        }
        if (o.status == 2)
            ++c.cancelled;
        else if (o.status == 1)
            ++c.failed;
        else
            ++c.finished;
    }
    // After a failure or cancellation the earlier summary values stay in place. The ratio must be
    // positive because ReadSkylightRunResults rejects any other. If a finished run was incomplete,
    // the count stored here is smaller than the selection, and SkylightReportAccess refuses.
    if (c.failed == 0 && c.cancelled == 0 && designRatioPct > 0) {
        props.SetFloat("SRR_PR_SRRDesPct", 0, designRatioPct);
        props.SetInt("SRR_PR_NumRuns", 0, c.completed);
    }
    return c;
}

}  // namespace parametric
