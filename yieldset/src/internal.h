// Internal declarations of the result-file reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

namespace yieldset {

// ---------------------------------------------------------------------------
// Files.

// What identifies one version of a file on disk. A rewrite through a rename
// changes the inode, an in-place rewrite the change time, so a rewritten file
// is never taken for the cached one even when its modification time is reset.
struct FileStamp {
    bool valid = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileStamp& o) const {
        return valid == o.valid && device == o.device && inode == o.inode && size == o.size &&
               mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

FileStamp StampOf(const std::string& path);

// The file can be opened for reading now (one attempt, no lock test).
bool CanOpenForReading(const std::string& path);

enum class OpenStatus { Ok, Missing, Failed };

// Opens a file for reading with up to 20 attempts 500 ms apart, holding a
// shared lock (a writer that holds an exclusive lock makes the attempt fail);
// stops at once when the file does not exist. Returns the descriptor in fd.
OpenStatus OpenWithRetries(const std::string& path, int& fd);

// Reads a whole file with OpenWithRetries. On failure sets the last error.
OpenStatus ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         FileStamp* stamp = nullptr);

void Sleep(int milliseconds);
void ShowWaitCursor(bool busy);

// The last error text (file and place), for diagnostics.
void SetLastError(const std::string& text);

inline std::int32_t Le32(const std::uint8_t* p) {
    std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                      (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    std::int32_t r;
    std::memcpy(&r, &v, 4);
    return r;
}
inline float LeFloat(const std::uint8_t* p) {
    std::int32_t i = Le32(p);
    float f;
    std::memcpy(&f, &i, 4);
    return f;
}

// Framed records of the engine's binary files: int32 length, bytes, the same
// length again; segments of a long record carry 0x80000000 in both length
// words of every segment but the last.
enum class RecordStatus { Ok, End, Bad };
struct RecordCursor {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};
RecordStatus NextRecord(RecordCursor& cursor, std::vector<std::uint8_t>& out, std::string& why);

// ---------------------------------------------------------------------------
// Text helpers.

std::string ToUpper(std::string s);
bool EndsWithNoCase(const std::string& s, const char* suffix);
std::string LastThree(const std::string& s);   // lower case
std::string CutName(const char* name, std::size_t max = 32);  // null -> ""
std::string PadName32(const std::string& name);

// ---------------------------------------------------------------------------
// Dates (1900-2050; 1900 counts as a leap year in the serials).

int DaysBeforeMonth(int month0, bool leap);   // month 0-11
int DaysInMonth(int month0);                  // non-leap table
int Jan1Serial(int year);                     // 0 outside 1900-2050
int DayOfWeekOfSerial(int serial);            // 1 Sunday .. 7 Saturday; 1 outside 1-55153

// ---------------------------------------------------------------------------
// Result list.

// The most items one summary result has, and the most words of one item (a
// text item fills at most a 32-character slot). The result list is refused
// when an entry asks for more.
inline constexpr std::int32_t kMaxResultItems = 100000;
inline constexpr std::int32_t kMaxResultItemWords = 8;

struct NHRListEntry {
    std::int32_t f[15] = {};
    std::int32_t id() const { return f[0]; }
    std::int32_t reportType() const { return f[1]; }
    std::int32_t carried3() const { return f[2]; }
    std::int32_t recordType() const { return f[3]; }
    std::int32_t firstPosition() const { return f[4]; }
    std::int32_t valueType() const { return f[5]; }
    std::int32_t itemCount() const { return f[6]; }
    std::int32_t itemLength() const { return f[7]; }
    std::int32_t singleRecord() const { return f[8]; }
    std::int32_t secondKeyType() const { return f[10]; }
    std::int32_t nameLength() const { return f[11]; }
    std::int32_t namePosition() const { return f[12]; }
    std::int32_t carried14() const { return f[13]; }
    std::int32_t keyType() const { return f[14]; }
};

int LoadNHRList(const char* listDir);
const NHRListEntry* LookupResult(std::int32_t id);
// The page title name a group's queries take when they give none (a TITLE
// rule of the list), or null.
const std::string* GroupPageTitle(std::int32_t group);

// ---------------------------------------------------------------------------
// Result file of a call (common step 1): 0 and the file name, or an error.
int ResultFileOfKind(const char* listDir, const char* projectPath, int kind, std::string& file);

// ---------------------------------------------------------------------------
// Summary report files.

int SummarySingle(const std::string& file, const NHRListEntry& entry, const std::string& name,
                  const std::string& secondName, float* values, int maxValues);
int SummaryMultiple(const std::string& file, ResultQuery* queries, int queryCount,
                    float* values, int maxValues);
int SummaryVersion(const std::string& file, char* output, int outputSize);

// ---------------------------------------------------------------------------
// Hourly results.

struct SeriesRequest {
    std::int32_t reportKey = 0;
    std::int32_t variable = 0;
    std::string name;
};

int HourlyRead(const std::string& file, const std::vector<SeriesRequest>& series,
               int valuesPerSeries, const HourlyFilter* filter,
               const SeriesRequest* selector, float* values, int totalValues);

// HourlyRead on a file's bytes already in memory (`name` stands for the file).
int HourlyReadBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                    const std::vector<SeriesRequest>& series, int valuesPerSeries, const HourlyFilter* filter,
                    const SeriesRequest* selector, float* values, int totalValues);

// Reads a filter file; false when it cannot be opened or read.
bool ReadFilterFile(const std::string& path, HourlyFilter& filter);

// The key table and caches (tests).
void ResetKeyTable();
void ResetResultList();
void ResetReportCache();
LoadCounters& Counters();

}  // namespace yieldset
