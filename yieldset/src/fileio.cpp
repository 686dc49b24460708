// File access of the reader: opening with retries, file stamps, framed records.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "internal.h"

namespace yieldset {
namespace {

// Opens result files, reads them whole and splits their bytes into framed records, with small name
// helpers for the rest of the reader. ReadWholeFile gets its descriptor from OpenWithRetries, and
// NextRecord then walks bytes already in memory through a cursor. The hooks, the last error text
// and the load counters are process-wide, so a later failure replaces the text of an earlier one.
SleepFunction g_sleep;
WaitCursorHook g_waitCursor;
std::string g_lastError;
LoadCounters g_counters;

constexpr int kOpenAttempts = 20;
constexpr int kRetryPauseMs = 500;

}  // namespace

// Handing back the previous function lets a test put it back when it is done.
SleepFunction SetSleepFunction(SleepFunction sleep) {
    SleepFunction old = std::move(g_sleep);
    g_sleep = std::move(sleep);
    return old;
}

WaitCursorHook SetWaitCursorHook(WaitCursorHook hook) {
    WaitCursorHook old = std::move(g_waitCursor);
    g_waitCursor = std::move(hook);
    return old;
}

void ShowWaitCursor(bool busy) {
    if (g_waitCursor) g_waitCursor(busy);
}

void Sleep(int milliseconds) {
    if (g_sleep) {
        g_sleep(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

LoadCounters GetLoadCounters() { return g_counters; }
LoadCounters& Counters() { return g_counters; }

void SetLastError(const std::string& text) { g_lastError = text; }
std::string LastErrorText() { return g_lastError; }

bool IsPartialResultName(const std::string& path) {
    return EndsWithNoCase(path, YIELDSET_PARTIAL_SUFFIX);
}

// Clears data and counters only; an installed sleep function or wait cursor hook stays in place.
void ResetState() {
    ResetReportCache();
    ResetResultList();
    ResetKeyTable();
    g_counters = LoadCounters{};
    g_lastError.clear();
}

// When stat fails the stamp goes back as constructed, so check valid before using the other
// fields.
FileStamp StampOf(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.valid = true;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    s.size = std::int64_t(st.st_size);
    s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // The change time moves even when a program sets the modification time back, so it can reveal
    // a rewrite that size and mtime hide.
    s.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

// A single try without a lock or an error text: true does not promise that OpenWithRetries will
// get the file. The regular-file test is needed because a directory also opens read-only.
bool CanOpenForReading(const std::string& path) {
    if (path.empty() || IsPartialResultName(path)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

// On Ok the caller owns fd and must close it, which also releases the shared lock; otherwise fd
// stays -1. A missing file or one that is not regular ends the attempts at once, while a lock
// conflict or another open error is retried.
OpenStatus OpenWithRetries(const std::string& path, int& fd) {
    fd = -1;
    if (path.empty() || IsPartialResultName(path)) {
        SetLastError(path + ": not a finished result file name");
        return OpenStatus::Missing;
    }
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (f >= 0) {
            struct stat st {};
            if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(f);
                SetLastError(path + ": not a regular file");
                return OpenStatus::Failed;
            }
            // Read while no writer holds the file exclusively.
            if (::flock(f, LOCK_SH | LOCK_NB) == 0) {
                fd = f;
                return OpenStatus::Ok;
            }
            ::close(f);
        } else if (errno == ENOENT || errno == ENOTDIR) {
            SetLastError(path + ": file does not exist");
            return OpenStatus::Missing;
        }
        struct stat st {};
        // The file may have been removed or renamed since the open, so the path is looked up again
        // rather than waiting for a name that is gone.
        if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
            SetLastError(path + ": file does not exist");
            return OpenStatus::Missing;
        }
        if (attempt < kOpenAttempts) Sleep(kRetryPauseMs);
    }
    SetLastError(path + ": cannot be opened for reading (still in use after " +
                 std::to_string(kOpenAttempts) + " attempts)");
    return OpenStatus::Failed;
}

OpenStatus ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         FileStamp* stamp) {
    bytes.clear();
    int fd = -1;
    OpenStatus st = OpenWithRetries(path, fd);
    if (st != OpenStatus::Ok) return st;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        SetLastError(path + ": cannot read the file status");
        return OpenStatus::Failed;
    }
    // The stamp comes from the open descriptor, not the path, so it describes the file being read
    // even if the name is replaced meanwhile. It is filled before the read, so use it only when
    // the answer is Ok.
    if (stamp) {
        stamp->valid = true;
        stamp->device = std::uint64_t(info.st_dev);
        stamp->inode = std::uint64_t(info.st_ino);
        stamp->size = std::int64_t(info.st_size);
        stamp->mtimeNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        stamp->ctimeNs = std::int64_t(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    }
    // The size is only a hint for the allocation; the loop below reads until end of file.
    bytes.reserve(std::size_t(std::max<off_t>(info.st_size, 0)));
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            SetLastError(path + ": read error at byte " + std::to_string(bytes.size()));
            // A partial read is dropped so that no caller parses half a file.
            bytes.clear();
            return OpenStatus::Failed;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return OpenStatus::Ok;
}

// Joins the segments of one record into out. The high bit of a length word says that another
// segment follows: 0x80000003 with 3 bytes, then 2 with 2 bytes, gives one record of 5 bytes.
// After Bad, out may hold earlier segments and the cursor is not moved back.
RecordStatus NextRecord(RecordCursor& c, std::vector<std::uint8_t>& out, std::string& why) {
    out.clear();
    bool first = true;
    for (;;) {
        std::size_t start = c.pos;
        if (c.size - c.pos < 4) {
            // Running out of bytes is a normal end only before a first segment; after a continued
            // one it is an error.
            if (first) return RecordStatus::End;
            why = "continued record ends at byte " + std::to_string(start);
            return RecordStatus::Bad;
        }
        std::uint32_t lead = std::uint32_t(Le32(c.data + c.pos));
        std::size_t len = lead & 0x7FFFFFFFu;
        bool more = (lead & 0x80000000u) != 0;
        c.pos += 4;
        // Each length is tested against the bytes left before the cursor moves, so pos never
        // passes size.
        if (c.size - c.pos < len) {
            why = "record at byte " + std::to_string(start) + " is shorter than its length " +
                  std::to_string(len);
            return RecordStatus::Bad;
        }
        out.insert(out.end(), c.data + c.pos, c.data + c.pos + len);
        c.pos += len;
        if (c.size - c.pos < 4) {
            why = "record at byte " + std::to_string(start) + " has no closing length word";
            return RecordStatus::Bad;
        }
        std::uint32_t trail = std::uint32_t(Le32(c.data + c.pos));
        // The whole words are compared, so the continuation bit must match too.
        if (trail != lead) {
            why = "record at byte " + std::to_string(start) + ": closing length " +
                  std::to_string(trail & 0x7FFFFFFFu) + " differs from " + std::to_string(len);
            return RecordStatus::Bad;
        }
        c.pos += 4;
        if (!more) return RecordStatus::Ok;
        first = false;
    }
}

std::string ToUpper(std::string s) {
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

// "run.LIN" gives "lin"; a shorter string comes back whole, in lower case.
std::string LastThree(const std::string& s) {
    std::string t = s.size() >= 3 ? s.substr(s.size() - 3) : s;
    for (char& ch : t) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return t;
}

// Stops at max characters, so a full name field without a closing NUL is not read past its end.
std::string CutName(const char* name, std::size_t max) {
    if (!name) return std::string();
    std::size_t n = 0;
    while (n < max && name[n] != '\0') ++n;
    return std::string(name, n);
}

// A longer name is cut to 32 characters and a shorter one filled with blanks: "ABC" gets 29 of
// them.
std::string PadName32(const std::string& name) {
    std::string s = name.substr(0, 32);
    s.resize(32, ' ');
    return s;
}

}  // namespace yieldset
