// The comma-separated files of the post-run exports: cells, lines and the
// file they go to.
//
// Lines are built cell by cell: a text cell between double quotes (a quote
// inside is written twice so the row stays whole), a number with its C-locale
// format, an empty cell, or a bare cell. A line ends after its last non-empty
// cell: no trailing commas. The file is written through the text token file
// (one whole line per write, CR LF line ends, 8-bit characters as given); a
// file that is not finished (Commit) is removed when the output is dropped,
// so a failure part way never leaves a half-written file behind.
#pragma once

#include "platform/zq_text_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace exports {

class CsvLine {
public:
    CsvLine& Text(const std::string& text);
    CsvLine& Empty(int count = 1);
    CsvLine& Bare(const std::string& text);
    CsvLine& Number(const char* format, double value);
    // The line's text, without trailing empty cells.
    std::string Str() const;

private:
    std::vector<std::string> cells_;
};

// Quotes a text cell: "text" with inner quotes doubled.
std::string QuoteCell(const std::string& text);

class CsvOutput {
public:
    CsvOutput() = default;
    ~CsvOutput();
    CsvOutput(const CsvOutput&) = delete;
    CsvOutput& operator=(const CsvOutput&) = delete;
    // Creates or truncates the file; false when it cannot be opened.
    bool Open(const std::string& path);
    // Writes one line (may throw platform::FileException or util::CZqFileException).
    void Write(const CsvLine& line);
    void WriteEmpty();
    // Closes the file and keeps it.
    void Commit();
    // Closes the file and removes it (also what the destructor does
    // without Commit).
    void Abandon();
    const std::string& Path() const { return path_; }

private:
    std::unique_ptr<util::CZqTextFile> file_;
    std::string path_;
};

// The three-line tail of the end-use and HVAC summary files: the program
// version line (left out when the version cannot be read), the run base
// path, the run time as local time "%m/%d/%Y @ %H:%M:%S".
void WriteFileTail(CsvOutput& out, const std::string& runBasePath, std::int64_t runTime);
// The local time text of the tail.
std::string FormatRunTime(std::int64_t runTime);

// A name made safe to stand in a file name: path separators and ".." are
// replaced with "_" so the file stays in the run's folder.
std::string SafeFileNamePart(const std::string& name);

}  // namespace exports
