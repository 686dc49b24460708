// Twins of the exports under their second names, and the COM server entry
// points with the class library's default answers (no class is registered).
#include "internal.h"

extern "C" {

// Gives exports a second name by forwarding each call to its KvR_ counterpart and returning that
// answer unchanged. The twins keep no state and check nothing themselves, so results, error codes
// and loaded data are the same whichever name a caller uses, and the two names can be mixed
// freely. Not every export has a twin; the date routines, for example, have none. The COM entry
// points at the end give fixed answers and touch no reader state.
int KvR_VBLoadNHRList(const char* listDir) { return KvR_LoadNHRList(listDir); }

int KvR_VBGetSingleResult(const char* listDir, const char* projectPath, int resultId,
                          float* values, int maxValues, const char* name,
                          const char* secondName) {
    return KvR_GetSingleResult(listDir, projectPath, resultId, values, maxValues, name,
                               secondName);
}

// The queries array is passed on by pointer, not copied, so the status of each query comes back in
// the caller's own records.
int KvR_VBGetMultipleResult(const char* listDir, const char* projectPath, int fileKind,
                            float* values, int maxValues, int queryCount, ResultQuery* queries) {
    return KvR_GetMultipleResult(listDir, projectPath, fileKind, values, maxValues, queryCount,
                                 queries);
}

int KvR_VBGetNumItemsAndKeyIDs(int resultId, int* itemCount, int* keyType, int* secondKeyType) {
    return KvR_GetNumItemsAndKeyIDs(resultId, itemCount, keyType, secondKeyType);
}

// The one twin whose parameters differ from its counterpart: it takes no filter and passes null in
// that place, which asks for whole years. Callers that need a filter use the twin below, which
// takes a filter file.
int KvR_VBGetSingleHourlyResult(const char* listDir, const char* projectPath, int fileKind,
                                int reportKey, int variable, float* values, int count,
                                const char* name, HourlySeriesQuery* selector) {
    return KvR_GetSingleHourlyResult(listDir, projectPath, fileKind, reportKey, variable, values,
                                     count, name, nullptr, selector);
}

int KvR_VBGetSingleFilteredHourlyResult(const char* listDir, const char* projectPath,
                                        int fileKind, int reportKey, int variable, float* values,
                                        int count, const char* name, const char* filterFile,
                                        HourlySeriesQuery* selector) {
    return KvR_GetSingleFilteredHourlyResult(listDir, projectPath, fileKind, reportKey, variable,
                                             values, count, name, filterFile, selector);
}

// Unlike the single-series twin, this one does take a filter record and hands it on.
int KvR_VBGetMultipleHourlyResult(const char* listDir, const char* projectPath, int fileKind,
                                  float* values, int totalValues, int seriesCount,
                                  HourlySeriesQuery* series, const HourlyFilter* filter,
                                  HourlySeriesQuery* selector) {
    return KvR_GetMultipleHourlyResult(listDir, projectPath, fileKind, values, totalValues,
                                       seriesCount, series, filter, selector);
}

int KvR_VBGetMultipleFilteredHourlyResult(const char* listDir, const char* projectPath,
                                          int fileKind, float* values, int totalValues,
                                          int seriesCount, HourlySeriesQuery* series,
                                          const char* filterFile, HourlySeriesQuery* selector) {
    return KvR_GetMultipleFilteredHourlyResult(listDir, projectPath, fileKind, values,
                                               totalValues, seriesCount, series, filterFile,
                                               selector);
}

int KvR_VBLoadNHKData(const char* projectPath) { return KvR_LoadNHKData(projectPath); }

int KvR_VBGetNumComponents(int keyType, int subtype) {
    return KvR_GetNumComponents(keyType, subtype);
}

// The buffer and its size go on together, so the limit on what may be written is the caller's
// outputSize.
int KvR_VBGetComponentName(int keyType, int subtype, int index, char* output, int outputSize) {
    return KvR_GetComponentName(keyType, subtype, index, output, outputSize);
}

int KvR_VBVetraCommandToNHKID(int command) { return KvR_VetraCommandToNHKID(command); }

int KvR_VBNHKIDToVetraCommand(int keyType) { return KvR_NHKIDToVetraCommand(keyType); }

// CLASS_E_CLASSNOTAVAILABLE: the library serves no class.
long DllGetClassObject(const void*, const void*, void** object) {
    // COM callers expect the out pointer to be null when the call fails, so it is cleared before
    // the error is returned.
    if (object) *object = nullptr;
    // The cast through int32_t keeps the code negative where long has 64 bits: the answer is
    // -2147221231. Converted straight from unsigned it would be 2147746065 there, and a test for a
    // result below zero would miss the failure.
    return long(int32_t(0x80040111u));
}

// S_OK: nothing holds the library.
long DllCanUnloadNow(void) { return 0; }

// S_OK: there is nothing to register.
long DllRegisterServer(void) { return 0; }

}  // extern "C"
