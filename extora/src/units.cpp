// The units table: the text shown beside a value, in either unit system,
// and the conversion of a value between the systems.
#include <string>

#include "extora/extora.h"
#include "internal.h"

namespace {

struct UnitsRow {
    const char* english;
    const char* metric;
    double factor;  // metric = English x factor + offset
    double offset;
};

const UnitsRow kUnits[] = {
#include "units_table.inc"
};
constexpr int kNumUnits = static_cast<int>(sizeof kUnits / sizeof kUnits[0]);
static_assert(kNumUnits == 138);

}  // namespace

EXTORA_API int Extora_SetUnitsString(int unitsIndex, std::string* out, int unitSystem) {
    if (unitsIndex < 1 || unitsIndex > kNumUnits) {
        if (out != nullptr) out->clear();
        return 0;
    }
    if (unitSystem == -1) {
        extora::DataModel* m = extora::Model();
        unitSystem = m != nullptr && extora::CurrentTables() != nullptr ? m->InputUnitsType() : 0;
    }
    const UnitsRow& row = kUnits[unitsIndex - 1];
    if (out != nullptr) *out = unitSystem == 1 ? row.metric : row.english;
    return 1;
}

extern "C" {

EXTORA_API int Extora_UnitsEnglishToMetric(int unitsIndex, double* value) {
    if (unitsIndex < 1 || unitsIndex > kNumUnits || value == nullptr) return 0;
    const UnitsRow& row = kUnits[unitsIndex - 1];
    *value = *value * row.factor + row.offset;
    return 1;
}

EXTORA_API int Extora_UnitsMetricToEnglish(int unitsIndex, double* value) {
    if (unitsIndex < 1 || unitsIndex > kNumUnits || value == nullptr) return 0;
    const UnitsRow& row = kUnits[unitsIndex - 1];
    *value = (*value - row.offset) / row.factor;
    return 1;
}

}  // extern "C"
