// Text-file line ends. Readers accept LF and CR LF (and a lone CR before the
// end of a line); writers of the system's text formats end lines with CR LF,
// as those files are exchanged with users of the home platform.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kLineEnd = "\r\n";

// Removes one trailing "\n", "\r\n" or "\r" from line. Returns true when one was there.
bool StripLineEnd(std::string& line);

// Every LF not already preceded by CR becomes CR LF.
std::string ToCrlf(std::string_view text);
// Every CR LF becomes LF.
std::string ToLf(std::string_view text);

// Reads one line from f into line, without its line end. False at end of file
// (nothing read). Lines may be of any length.
bool ReadTextLine(std::FILE* f, std::string& line);

// Splits text in memory into lines the way ReadTextLine reads them from a
// file (LF ends a line, one CR before it is dropped, a last line without LF
// counts when it holds anything).
std::vector<std::string> SplitTextLines(std::string_view text);

// Reads a whole text file into lines (line ends removed). False when the file
// cannot be opened.
bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines);

// Writes text to a file (created or truncated) with every line end as CR LF.
// False when it cannot be written.
bool WriteTextFileCrlf(const std::string& path, std::string_view text);

// A text file written with CR LF line ends: Write converts LF, WriteLine adds
// the line end. Errors are kept and reported by Close (or ok()).
class CrlfWriter {
public:
    CrlfWriter() = default;
    explicit CrlfWriter(const std::string& path, bool append = false) { Open(path, append); }
    ~CrlfWriter();
    CrlfWriter(const CrlfWriter&) = delete;
    CrlfWriter& operator=(const CrlfWriter&) = delete;

    bool Open(const std::string& path, bool append = false);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    bool ok() const { return ok_; }
    // Flushes and closes; false when anything failed.
    bool Close();

private:
    std::FILE* file_ = nullptr;
    bool ok_ = false;
    bool lastWasCr_ = false;
};

}  // namespace platform
