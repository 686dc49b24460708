// Yieldset: the reader of a simulation run's result files.
//
// Plain C exports prefixed KvR_. Summary results are read by result identifier
// from the summary report files (.lrp loads, .srp systems, .erp economics);
// hourly series from the hourly files (.lin, .sin) and from packed weather files;
// component names from the run's hourly-report key file (.NHK); the catalogue of
// result identifiers is the result list "NHRList.txt".
//
// Answers: a count of values placed (0 or more) or a negative error code
// (YS_ERR_...). Float output arrays are first filled with -99999, the
// undefined value.
//
// Finished files only: the engine writes every result file under its final
// name followed by YIELDSET_PARTIAL_SUFFIX and renames it to the final name
// when the run ends. The reader opens final names only, so a file that is
// still being written is reported as missing (-3), never read half-written.
#pragma once

#include <stdint.h>

#if defined(YIELDSET_BUILDING)
#define YIELDSET_API __attribute__((visibility("default")))
#else
#define YIELDSET_API
#endif

// Suffix of a result file that is still being written (see above).
#define YIELDSET_PARTIAL_SUFFIX ".tmp"

// The undefined value that every output array is preset with.
#define YIELDSET_UNDEFINED (-99999.0f)

#ifdef __cplusplus
extern "C" {
#endif

typedef int BOOL_YS;

// Error codes of the result calls.
enum {
    YS_ERR_EMPTY_PATH = -1,        // empty project path
    YS_ERR_FILE_KIND = -2,         // file kind outside 0-5
    YS_ERR_OPEN = -3,              // the result file cannot be opened for reading
    YS_ERR_NULL_OUTPUT = -4,       // null output array
    YS_ERR_NOT_LISTED = -5,        // result identifier not in the result list
    YS_ERR_NEEDS_NAME = -7,        // the result needs a component name
    YS_ERR_NEEDS_SECOND_NAME = -8, // the result needs a second name
    YS_ERR_READ = -9,              // the result file could not be read
    YS_ERR_ITEM_COUNTS = -11,      // resolved queries ask for different numbers of values
    YS_ERR_NO_LIST_DIR = -12,      // no result list loaded and no list directory given
    YS_ERR_LIST_FILE = -13         // the result list is missing or unreadable
};

// One query of KvR_GetMultipleResult (88 bytes).
typedef struct ResultQuery {
    int32_t resultId;  // in
    int32_t status;    // out: 0 resolved, else -5, -7 or -8
    char name[40];     // component name (up to 32 characters used)
    char secondName[40];
} ResultQuery;
typedef ResultQuery MultResultsType;

// One hourly series (52 bytes): also the selector argument of the hourly calls.
typedef struct HourlySeriesQuery {
    int32_t reportKey;
    int32_t variable;
    int32_t status;    // set to 0 by the reader
    char name[40];     // component name; empty selects the building-wide blocks
} HourlySeriesQuery;

// Hourly filter record (244 bytes = 61 words). Months are 0-11, days 0-based,
// day flags Sunday to Saturday (the eighth flag is not used).
typedef struct HourlyFilter {
    int32_t version;            // 0: 1
    char name[52];              // 1-13: up to 48 characters, NUL-terminated
    int32_t periodKind;         // 14: 0 year, 1 date range, 2 month, 3 week, 4 day, 5 hour
    int32_t intervalKind;       // 15: 0 year, 1 whole period, 2 month, 3 week, 4 day, 5 hour
    int32_t placeByMonthDay;    // 16: 1 period placed by words 18-19, 0 by the date range
    int32_t unused17;           // 17
    int32_t month;              // 18
    int32_t day;                // 19
    int32_t unused20;           // 20
    int32_t levelA;             // 21: selector 0-9
    int32_t levelADays[8];      // 22-29
    int32_t levelAFirstHour;    // 30
    int32_t levelALastHour;     // 31
    int32_t rangeStartMonth;    // 32
    int32_t rangeStartDay;      // 33
    int32_t rangeStartHour;     // 34 (not used)
    int32_t rangeEndMonth;      // 35
    int32_t rangeEndDay;        // 36 (inclusive)
    int32_t rangeEndHour;       // 37 (not used)
    int32_t levelB;             // 38: selector 0-20
    int32_t levelBDays[8];      // 39-46
    int32_t levelBFirstHour;    // 47
    int32_t levelBLastHour;     // 48
    int32_t levelC;             // 49: selector 0-3
    int32_t levelCDays[8];      // 50-57
    int32_t levelCFirstHour;    // 58
    int32_t levelCLastHour;     // 59
    int32_t firstDayOfWeek;     // 60: 0 Sunday to 6 Saturday
} HourlyFilter;

// Result list and summary results.
YIELDSET_API int KvR_LoadNHRList(const char* listDir);
YIELDSET_API int KvR_GetSingleResult(const char* listDir, const char* projectPath, int resultId,
                                     float* values, int maxValues, const char* name,
                                     const char* secondName);
YIELDSET_API int KvR_GetMultipleResult(const char* listDir, const char* projectPath, int fileKind,
                                       float* values, int maxValues, int queryCount,
                                       ResultQuery* queries);
YIELDSET_API int KvR_GetNumItemsAndKeyIDs(int resultId, int* itemCount, int* keyType,
                                          int* secondKeyType);
YIELDSET_API int KvR_GetNumItemsLengthTypeAndKeyIDs(int resultId, int* itemCount,
                                                    int* totalLength, int* valueType,
                                                    int* keyType, int* secondKeyType);
YIELDSET_API int KvR_GetResultFileKelvoVersion(const char* fileName, char* output, int outputSize);

// Hourly results.
YIELDSET_API int KvR_GetSingleHourlyResult(const char* listDir, const char* projectPath,
                                           int fileKind, int reportKey, int variable,
                                           float* values, int count, const char* name,
                                           const HourlyFilter* filter,
                                           HourlySeriesQuery* selector);
YIELDSET_API int KvR_GetSingleFilteredHourlyResult(const char* listDir, const char* projectPath,
                                                   int fileKind, int reportKey, int variable,
                                                   float* values, int count, const char* name,
                                                   const char* filterFile,
                                                   HourlySeriesQuery* selector);
YIELDSET_API int KvR_GetMultipleHourlyResult(const char* listDir, const char* projectPath,
                                             int fileKind, float* values, int totalValues,
                                             int seriesCount, HourlySeriesQuery* series,
                                             const HourlyFilter* filter,
                                             HourlySeriesQuery* selector);
YIELDSET_API int KvR_GetMultipleFilteredHourlyResult(const char* listDir,
                                                     const char* projectPath, int fileKind,
                                                     float* values, int totalValues,
                                                     int seriesCount, HourlySeriesQuery* series,
                                                     const char* filterFile,
                                                     HourlySeriesQuery* selector);

// The series an hourly file holds (fileKind 3 .lin, 4 .sin), in file order:
// report key, variable and component name (empty for building-wide blocks)
// of the first maxSeries into series (status 0). When hoursPresent is not
// null, its 8,760 entries get 1 for each hour of the year the file holds a
// record for, else 0. Answers the number of series the file holds (which may
// exceed maxSeries) or a negative error code; the last error text names the
// file and the place of a damaged record.
YIELDSET_API int KvR_GetHourlySeriesList(const char* listDir, const char* projectPath, int fileKind,
                                         HourlySeriesQuery* series, int maxSeries, int* hoursPresent);

// Hourly-report key file and command/key map.
YIELDSET_API int KvR_LoadNHKData(const char* projectPath);
YIELDSET_API int KvR_GetNumComponents(int keyType, int subtype);
YIELDSET_API int KvR_GetComponentName(int keyType, int subtype, int index, char* output,
                                      int outputSize);
YIELDSET_API int KvR_GetComponentNameAndType(int keyType, int subtype, int index, char* output,
                                             int outputSize, int* componentSubtype);
YIELDSET_API int KvR_VetraCommandToNHKID(int command);
YIELDSET_API int KvR_NHKIDToVetraCommand(int keyType);

// Dates.
YIELDSET_API int KvR_MakeJulian(int year, int month, int day, BOOL_YS leapYears);
YIELDSET_API int KvR_GetDayOfWeek(int year, int month, int day, BOOL_YS leapYears);

// Twins for callers that expect the callee-cleans convention (on this
// platform there is one convention; the twins keep the names).
YIELDSET_API int KvR_VBLoadNHRList(const char* listDir);
YIELDSET_API int KvR_VBGetSingleResult(const char* listDir, const char* projectPath, int resultId,
                                       float* values, int maxValues, const char* name,
                                       const char* secondName);
YIELDSET_API int KvR_VBGetMultipleResult(const char* listDir, const char* projectPath,
                                         int fileKind, float* values, int maxValues,
                                         int queryCount, ResultQuery* queries);
YIELDSET_API int KvR_VBGetNumItemsAndKeyIDs(int resultId, int* itemCount, int* keyType,
                                            int* secondKeyType);
YIELDSET_API int KvR_VBGetSingleHourlyResult(const char* listDir, const char* projectPath,
                                             int fileKind, int reportKey, int variable,
                                             float* values, int count, const char* name,
                                             HourlySeriesQuery* selector);
YIELDSET_API int KvR_VBGetSingleFilteredHourlyResult(const char* listDir,
                                                     const char* projectPath, int fileKind,
                                                     int reportKey, int variable, float* values,
                                                     int count, const char* name,
                                                     const char* filterFile,
                                                     HourlySeriesQuery* selector);
YIELDSET_API int KvR_VBGetMultipleHourlyResult(const char* listDir, const char* projectPath,
                                               int fileKind, float* values, int totalValues,
                                               int seriesCount, HourlySeriesQuery* series,
                                               const HourlyFilter* filter,
                                               HourlySeriesQuery* selector);
YIELDSET_API int KvR_VBGetMultipleFilteredHourlyResult(const char* listDir,
                                                       const char* projectPath, int fileKind,
                                                       float* values, int totalValues,
                                                       int seriesCount,
                                                       HourlySeriesQuery* series,
                                                       const char* filterFile,
                                                       HourlySeriesQuery* selector);
YIELDSET_API int KvR_VBLoadNHKData(const char* projectPath);
YIELDSET_API int KvR_VBGetNumComponents(int keyType, int subtype);
YIELDSET_API int KvR_VBGetComponentName(int keyType, int subtype, int index, char* output,
                                        int outputSize);
YIELDSET_API int KvR_VBVetraCommandToNHKID(int command);
YIELDSET_API int KvR_VBNHKIDToVetraCommand(int keyType);

// The standard COM server entry points, with the class library's default
// answers; the library registers no class.
YIELDSET_API long DllGetClassObject(const void* clsid, const void* iid, void** object);
YIELDSET_API long DllCanUnloadNow(void);
YIELDSET_API long DllRegisterServer(void);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(ResultQuery) == 88, "ResultQuery is 88 bytes");
static_assert(sizeof(HourlySeriesQuery) == 52, "HourlySeriesQuery is 52 bytes");
static_assert(sizeof(HourlyFilter) == 244, "HourlyFilter is 244 bytes");
#endif
