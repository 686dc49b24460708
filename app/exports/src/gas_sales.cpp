/*
 * Compares twelve months of simulated gas use with the billed use and puts the difference into
 * figures and two sentences. PerformGasSalesAnalysis takes the simulated months from a
 * ResultSource and the billing from the project database, lets ComputeGasSales do the arithmetic,
 * stores the outcome under fixed names and hands it to the installed writer. Separately,
 * SavePrototypeGasBillInputs copies user-entered billing inputs from one component into g_carried,
 * and ApplyPrototypeGasBillInputs writes them to the project, so the save has to come first.
 */
#include "exports/gas_sales.h"

#include "orlimo/orlimo.h"
#include "platform/numbers.h"
#include "util/ui_strings.h"

#include <cmath>
#include <utility>

namespace exports {

// ---- Analysis results ------------------------------------------------------------------

AnalysisResult* AnalysisComponentResults::FindResult(const std::string& resultName) {
    // The pointer leads into results itself, so data added through it lands in this component. The
    // first match wins, and an unknown name gives null.
    for (AnalysisResult& r : results)
        if (r.name == resultName) return &r;
    return nullptr;
}

const AnalysisResult* AnalysisComponentResults::FindResult(const std::string& resultName) const {
    for (const AnalysisResult& r : results)
        if (r.name == resultName) return &r;
    return nullptr;
}

AnalysisComponentResults& AnalysisResults::AppendComponent(const std::string& name) {
    components_.push_back(AnalysisComponentResults{name, {}});
    return components_.back();
}

namespace {
AnalysisResultsWriter g_writer;
}

AnalysisResultsWriter SetAnalysisResultsWriter(AnalysisResultsWriter writer) {
    // After the swap the parameter holds the former writer, which lets a caller put it back later.
    std::swap(g_writer, writer);
    return writer;
}

// ---- The arithmetic ------------------------------------------------------------------------

namespace {

// The value cut to an integer; values no int holds (a tiny factor, billing of
// negative months) are held at the int's range instead of overflowing.
int CutToInt(float v) {
    // Only a NaN differs from itself; converting one to int is undefined.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so anything above it would overflow the cast.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

// Element 12 of each series is the year's total. With 8 simulated and 6 billed each month, factor
// 0.5 and price 0.5, a month gives difference 2, ccf 4 and revenue 2; the year gives 96, 72, 24,
// 48 and 24, and the sentence says 48 ccf and 25%. The factor is a divisor and must not be zero.
GasSalesFigures ComputeGasSales(const std::array<float, 12>& simulated, const std::array<float, 12>& billed,
                                float factor, float price) {
    GasSalesFigures g;
    float simYear = 0, billSum = 0, diffSum = 0, ccfSum = 0, revSum = 0;
    for (float s : simulated) simYear += s;
    for (int m = 0; m < 12; ++m) {
        const float b = billed[static_cast<std::size_t>(m)], s = simulated[static_cast<std::size_t>(m)];
        const float d = s - b;
        const float c = d / factor;
        const float r = price * c;
        g.billed[static_cast<std::size_t>(m)] = b;
        g.simulated[static_cast<std::size_t>(m)] = s;
        g.difference[static_cast<std::size_t>(m)] = d;
        g.ccf[static_cast<std::size_t>(m)] = c;
        g.revenue[static_cast<std::size_t>(m)] = r;
        billSum += b;
        diffSum += d;
        ccfSum += c;
        revSum += r;
    }
    g.billed[12] = billSum;
    g.simulated[12] = simYear;
    g.difference[12] = diffSum;
    g.ccf[12] = ccfSum;
    g.revenue[12] = revSum;
    // The year's sum decides, so months billed above the simulation offset the others. A sum of
    // zero or less, or a NaN, takes the other branch.
    if (ccfSum > 0.0f) {
        // The percentage is of the simulated use (the share of the predicted gas
        // that is not billed yet).
        const float percent = simYear != 0.0f ? (simYear - billSum) / simYear * 100.0f : 0.0f;
        // Both numbers are cut, not rounded: 19.9 shows as 19.
        g.opportunity = platform::FormatC(
            "There is an opportunity to sell %d ccf more natural gas per year (increasing the gas consumption by %d%%).",
            CutToInt(ccfSum), CutToInt(percent));
        g.revenueText = platform::FormatC("Based on the rate provided, this results in additional revenue of $%.2f.",
                                          static_cast<double>(revSum));
    } else {
        g.opportunity = "There is not an opportunity to sell more natural gas.";
        g.revenueText.clear();
    }
    return g;
}

namespace {

// Reads count consecutive elements of a real array property; answers the
// number read (the count on success).
int ReadFloatArray(long id, float* out, int count) {
    // Element k is addressed as id + k. Reading stops at the first failure and leaves the rest of
    // out untouched, so callers compare the answer with count.
    if (id <= 0) return 0;
    int read = 0;
    for (int k = 0; k < count; ++k) {
        float v = 0.0f;
        if (ZIV_SetDataFloat(id + k, &v) == 0) break;
        out[k] = v;
        ++read;
    }
    return read;
}

}  // namespace

GasBillingInputs ReadGasBillingInputs() {
    GasBillingInputs in;
    // Read into a local array first, so that a partial read cannot leave in.billed half filled.
    std::array<float, 12> months{};
    const bool haveMonths = ReadFloatArray(ZIV_GetDatabaseID("Project:BillGasUseMMBtu"), months.data(), 12) == 12;
    if (haveMonths) in.billed = months;
    float factor = 0.0f, rate = 0.0f;
    const long factorId = ZIV_GetDatabaseID("Project:BillGasMMBtu_ccf");
    const long rateId = ZIV_GetDatabaseID("Project:BillGasRateMMBtu");
    // A zero factor is refused here because ComputeGasSales divides by it.
    const bool haveFactor = factorId > 0 && ZIV_SetDataFloat(factorId, &factor) != 0 && factor != 0.0f;
    const bool haveRate = rateId > 0 && ZIV_SetDataFloat(rateId, &rate) != 0;
    // Factor and price change only together and only with complete months; otherwise both keep the
    // defaults of GasBillingInputs.
    if (haveMonths && haveFactor && haveRate) {
        in.factor = factor;
        // Turns the rate into a price per ccf: factor 0.5 and rate 2 give 1. ComputeGasSales
        // divides by the same factor, so revenue comes to rate times difference.
        in.price = factor * rate;
    }
    return in;
}

// Without the string group or the indexed string the path is just runPath plus ".ear".
std::string AnalysisResultsPath(const std::string& runPath, int analysisIndex) {
    const util::CUIStringGroup* group = util::GetUIStringData().GetGroup(44);
    const std::string* suffix = group != nullptr ? group->GetString(analysisIndex) : nullptr;
    return runPath + (suffix != nullptr ? *suffix : std::string()) + ".ear";
}

namespace {

// The first five names are paired by position with the series array in PerformGasSalesAnalysis, so
// both orders must change together. The last two are looked up by their text.
const char* const kResultNames[7] = {"BillingDeterminantMMBtu", "SimulationMMBtu",    "GasOpportunityMMBtu",
                                     "GasOpportunityCCF",       "GasOpportunityRevenue", "GasOpportunityLabel",
                                     "AdditionalRevenueLabel"};

}  // namespace

void PerformGasSalesAnalysis(AnalysisResults& results, ResultSource& source, const std::string& runPath,
                             int analysisIndex) {
    results.RemoveAll();
    results.Init();
    AnalysisComponentResults& added = results.AppendComponent("AnalysisRunData");
    for (const char* n : kResultNames) added.results.push_back(AnalysisResult{n, "", {}, {}});
    AnalysisComponentResults* component = results.FirstComponent();
    if (component == nullptr) return;

    std::array<float, 12> simulated{};
    std::vector<float> v;
    // Anything but a full set of twelve leaves the months at zero and the analysis goes on. The
    // scaling turns 5000000 into 5.
    if (source.Multiple(1, {ResultAsk{2306055, "", ""}}, 12, v) == 12 && v.size() >= 12)
        for (int m = 0; m < 12; ++m) simulated[static_cast<std::size_t>(m)] = v[static_cast<std::size_t>(m)] * 1.0e-6f;

    const GasBillingInputs billing = ReadGasBillingInputs();
    const GasSalesFigures g = ComputeGasSales(simulated, billing.billed, billing.factor, billing.price);

    // Same order as the first five of kResultNames; each series adds thirteen numbers, the months
    // and then the total.
    const std::array<const std::array<float, 13>*, 5> series = {&g.billed, &g.simulated, &g.difference, &g.ccf,
                                                                &g.revenue};
    for (std::size_t k = 0; k < series.size(); ++k) {
        AnalysisResult* r = component->FindResult(kResultNames[k]);
        if (r == nullptr) continue;
        for (float x : *series[k]) r->AddData(x);
    }
    if (AnalysisResult* r = component->FindResult("GasOpportunityLabel")) r->AddData(g.opportunity);
    if (AnalysisResult* r = component->FindResult("AdditionalRevenueLabel")) r->AddData(g.revenueText);

    // The writer is optional; without one the figures stay in results only.
    if (g_writer) g_writer(results, AnalysisResultsPath(runPath, analysisIndex));
}

void PerformGasSalesAnalysis(AnalysisResults& results, const std::string& resultListFolder,
                             const std::string& runPath, int analysisIndex) {
    YieldsetResultSource source(resultListFolder, runPath);
    PerformGasSalesAnalysis(results, source, runPath, analysisIndex);
}

// ---- Carried-over billing inputs -------------------------------------------------------------

namespace {

// One input to carry over: valueType tells which of intValue and floatValue counts, and index is
// the element's offset from the property's first id.
struct CarriedInput {
    bool kept = false;
    int valueType = 0;  // 0 integer, 1 float
    const char* property = "";
    int index = 0;
    int intValue = 0;
    float floatValue = 0.0f;
};

std::array<CarriedInput, 15> MakeCarriedTable() {
    std::array<CarriedInput, 15> t{};
    t[0] = {false, 0, "BillGasUnits", 0, 0, 0.0f};
    t[1] = {false, 1, "BillGasMMBtu_ccf", 0, 0, 0.0f};
    t[2] = {false, 1, "BillGasRateInput", 0, 0, 0.0f};
    for (int k = 0; k < 12; ++k) t[static_cast<std::size_t>(3 + k)] = {false, 1, "BillGasUseInput", k, 0, 0.0f};
    return t;
}

std::array<CarriedInput, 15> g_carried = MakeCarriedTable();

long PropertyId(const char* component, const char* property) {
    return ZIV_GetDatabaseID((std::string(component) + ":" + property).c_str());
}

}  // namespace

// Rebuilding the table first clears every kept flag, so nothing from an earlier save can be
// applied.
void SavePrototypeGasBillInputs() {
    g_carried = MakeCarriedTable();
    for (CarriedInput& e : g_carried) {
        const long id = PropertyId("QzProto", e.property);
        if (id <= 0) continue;
        // Only values the user entered are carried; for the rest the project keeps what it has.
        e.kept = ZIV_GetBDDataStatus(id, e.index) == ORLIMO_STATUS_USER_DEFINED;
        if (!e.kept) continue;
        if (e.valueType == 1)
            ZIV_SetDataFloat(id + e.index, &e.floatValue);
        else
            ZIV_SetDataInteger(id + e.index, &e.intValue);
    }
}

// The flags stay set, so a second call writes the same values again until the next save.
void ApplyPrototypeGasBillInputs() {
    for (const CarriedInput& e : g_carried) {
        if (!e.kept) continue;
        const long id = PropertyId("Project", e.property);
        if (id <= 0) continue;
        if (e.valueType == 1)
            ZIV_SetBDData(id + e.index, 1, &e.floatValue, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        else
            ZIV_SetBDData(id + e.index, 0, &e.intValue, 0, -1, ORLIMO_STATUS_USER_DEFINED);
    }
}

}  // namespace exports
