/*
 * Builds comma-separated lines cell by cell and writes them to a text file that stays on disk only
 * if committed. CsvLine collects finished cells, Str joins them, and CsvOutput passes the joined
 * text to its open file. The order is Open, the writes, then Commit; what is left uncommitted is
 * closed and deleted by Abandon, which the destructor and the next Open also call.
 */
#include "exports/csv_output.h"

#include "platform/clock.h"
#include "platform/numbers.h"
#include "shell/app_context.h"
#include "shell/versions.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace exports {

// Inner quotes are doubled, so 5" pipe becomes "5"" pipe". Empty text still gives a pair of
// quotes, which Str does not trim.
std::string QuoteCell(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

CsvLine& CsvLine::Text(const std::string& text) {
    cells_.push_back(QuoteCell(text));
    return *this;
}

CsvLine& CsvLine::Empty(int count) {
    for (int i = 0; i < count; ++i) cells_.emplace_back();
    return *this;
}

// Goes in unquoted, so text holding a comma would split into two cells.
CsvLine& CsvLine::Bare(const std::string& text) {
    cells_.push_back(text);
    return *this;
}

CsvLine& CsvLine::Number(const char* format, double value) {
    cells_.push_back(platform::FormatC(format, value));
    return *this;
}

// Trailing empty cells are dropped while inner ones keep their commas: a, empty, b, empty gives
// a,,b.
std::string CsvLine::Str() const {
    std::size_t n = cells_.size();
    while (n > 0 && cells_[n - 1].empty()) --n;
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        out += cells_[i];
    }
    return out;
}

CsvOutput::~CsvOutput() { Abandon(); }

// After a false answer there is no file: Commit and Abandon then do nothing, but the write methods
// need an open one.
bool CsvOutput::Open(const std::string& path) {
    Abandon();
    path_ = path;
    file_ = std::make_unique<util::CZqTextFile>();
    if (!file_->Open(path, util::CZqTextFile::modeWrite)) {
        file_.reset();
        return false;
    }
    return true;
}

namespace {
int g_faultLine = 0, g_faultKind = 0, g_linesWritten = 0;

// Runs before the write, so the faulted line never reaches the file. Once the count reaches
// g_faultLine, later lines fault too.
void MaybeFault(const std::string& path) {
    if (g_faultLine <= 0 || ++g_linesWritten < g_faultLine) return;
    if (g_faultKind == 0) throw platform::FileException(platform::FileException::diskFull, ENOSPC, path);
    if (g_faultKind == 1) util::ThrowZqFileException(1, path, "", g_linesWritten, 1);
    throw std::runtime_error("fault put in by a test");
}
}  // namespace

void SetWriteFaultForTesting(int lineNumber, int kind) {
    g_faultLine = lineNumber;
    g_faultKind = kind;
    g_linesWritten = 0;
}

void CsvOutput::Write(const CsvLine& line) {
    MaybeFault(path_);
    file_->WriteLine(line.Str());
}

void CsvOutput::WriteEmpty() {
    MaybeFault(path_);
    file_->WriteLine(std::string());
}

void CsvOutput::Commit() {
    if (!file_) return;
    const bool stored = file_->CloseChecked();
    // Dropped before the throw, so the destructor's Abandon finds nothing left to do.
    file_.reset();
    if (!stored) {
        std::remove(path_.c_str());
        throw platform::FileException(platform::FileException::diskFull, ENOSPC, path_);
    }
}

void CsvOutput::Abandon() {
    if (!file_) return;
    // The destructor comes through here, and an exception leaving it would end the program.
    try {
        file_->Close();
    } catch (...) {
        // the file is removed below whatever its close said
    }
    file_.reset();
    std::remove(path_.c_str());
}

std::string FormatRunTime(std::int64_t runTime) {
    const platform::LocalTime t = platform::ToLocal(runTime);
    return platform::FormatC("%02d/%02d/%04d @ %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
}

namespace {

// The version line of the tail. Reading it searches the whole program file, so
// it is read once per program file (and edition title) and kept.
bool ProgramVersionLine(std::string& line) {
    static std::string file, title, text;
    static bool readable = false, known = false;
    if (!known || file != shell::ProgramModuleFile() || title != shell::g_strEditionTitle) {
        file = shell::ProgramModuleFile();
        title = shell::g_strEditionTitle;
        // A failed reading is kept as well and not tried again until the program file or title
        // changes.
        readable = shell::FormatProgramVersion(text, true, false) && !text.empty();
        known = true;
    }
    line = text;
    return readable;
}

}  // namespace

void WriteFileTail(CsvOutput& out, const std::string& runBasePath, std::int64_t runTime) {
    std::string version;
    if (ProgramVersionLine(version)) out.Write(CsvLine().Text(version));
    out.Write(CsvLine().Text(runBasePath));
    out.Write(CsvLine().Text(FormatRunTime(runTime)));
}

// Keeps the length: "a..b/c" becomes "a__b_c", while a single dot stays.
std::string SafeFileNamePart(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            out += "__";
            ++i;
        } else if (c == '/' || c == '\\' || c == '\0') {
            out += '_';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace exports
