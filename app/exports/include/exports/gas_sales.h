// The gas-sales analysis of the restaurant-loads edition: after a finished run
// the natural gas billed month by month is compared with the gas the
// simulation predicts, and the difference is expressed as gas that could be
// sold (MMBtu, ccf, revenue) with two result sentences. The results are kept
// as the document's analysis results ("AnalysisRunData", seven results) and
// written beside the run through a replaceable writer.
#pragma once

#include "exports/result_source.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace exports {

// ---- Analysis results --------------------------------------------------------------
// The document's analysis results as the analysis fills them: components of
// named results, each with float values or texts.

struct AnalysisResult {
    std::string name;
    std::string secondName;
    std::vector<float> values;
    std::vector<std::string> texts;
    void AddData(float v) { values.push_back(v); }
    void AddData(const std::string& t) { texts.push_back(t); }
};

struct AnalysisComponentResults {
    std::string name;
    std::vector<AnalysisResult> results;
    AnalysisResult* FindResult(const std::string& resultName);
    const AnalysisResult* FindResult(const std::string& resultName) const;
};

class AnalysisResults {
public:
    void RemoveAll() { components_.clear(); }
    void Init() {}
    AnalysisComponentResults& AppendComponent(const std::string& name);
    AnalysisComponentResults* FirstComponent() { return components_.empty() ? nullptr : &components_.front(); }
    const std::vector<AnalysisComponentResults>& Components() const { return components_; }

private:
    std::vector<AnalysisComponentResults> components_;
};

// Writes the analysis results to a file (the ".ear" beside the run); false
// when it could not. Without a writer installed nothing is written. A failed
// write is not reported: the results view then finds no analysis results.
using AnalysisResultsWriter = std::function<bool(const AnalysisResults& results, const std::string& path)>;
AnalysisResultsWriter SetAnalysisResultsWriter(AnalysisResultsWriter writer);

// ---- The arithmetic ------------------------------------------------------------------

struct GasSalesFigures {
    // 12 months, then the annual value
    std::array<float, 13> billed{}, simulated{}, difference{}, ccf{}, revenue{};
    std::string opportunity;   // sentence 1
    std::string revenueText;   // sentence 2 (empty when there is no opportunity)
};

// The default MMBtu per ccf when the project's billing inputs are incomplete.
inline constexpr float kDefaultMMBtuPerCcf = 0.103f;

// simulated and billed in MMBtu per month; factor MMBtu per ccf; price $ per ccf.
GasSalesFigures ComputeGasSales(const std::array<float, 12>& simulated, const std::array<float, 12>& billed,
                                float factor, float price);

// The billing inputs of the project (Project component of the building
// database): billed gas per month, the factor and the price per ccf (factor x
// rate per MMBtu). Incomplete inputs (not 12 months, a factor of 0, no rate)
// give the defaults: factor 0.103, price 0 (the months as read, else 0).
struct GasBillingInputs {
    std::array<float, 12> billed{};
    float factor = kDefaultMMBtuPerCcf;
    float price = 0.0f;
};
GasBillingInputs ReadGasBillingInputs();

// The whole analysis: empties the results and appends "AnalysisRunData" with
// its seven results, reads the simulated gas (2306055, Btu, x 10^-6) and the
// billing inputs, fills the results and writes them to runPath + the UI string
// (44, analysisIndex) + ".ear".
void PerformGasSalesAnalysis(AnalysisResults& results, const std::string& resultListFolder,
                             const std::string& runPath, int analysisIndex);
void PerformGasSalesAnalysis(AnalysisResults& results, ResultSource& source, const std::string& runPath,
                             int analysisIndex);

// The analysis's file name: run path + UI string (44, index) + ".ear".
std::string AnalysisResultsPath(const std::string& runPath, int analysisIndex);

// ---- Carried-over billing inputs ---------------------------------------------------------
// The prototype selection's billing inputs (QzProto) that the user entered
// (status 7) are kept before the prototype project replaces the open one, and
// stored into the new project's Project component with status 7 after it is
// opened.
void SavePrototypeGasBillInputs();
void ApplyPrototypeGasBillInputs();

}  // namespace exports
