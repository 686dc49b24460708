/*
 * Converts text between LF and CR LF line ends, splits it into lines and writes it to disk with CR
 * LF. Reading takes both kinds of line end and hands out lines without them. CrlfWriter remembers
 * across calls whether the last character was a CR and whether an operation has failed, so a
 * caller can write in pieces and check the result once at Close.
 */
#include "platform/textfile.h"

namespace platform {

bool StripLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        return true;
    }
    return false;
}

std::string ToCrlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only an LF without a CR before it gains one, so "a\nb\r\n" becomes "a\r\nb\r\n" and text
        // already converted stays the same.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

std::string ToLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

bool ReadTextLine(std::FILE* f, std::string& line) {
    line.clear();
    if (!f) return false;
    int c;
    // Tells an empty line, which is a success with empty text, from the end of the file.
    bool any = false;
    while ((c = std::getc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        if (end > at && text[end - 1] == '\r') --end;
        lines.emplace_back(text.substr(at, end - at));
        // A closing LF starts no further line: "a\nb\n" and "a\nb" both give two lines.
        at = next;
    }
    return lines;
}

bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    // fread returns 0 both at the end and on an error, so the error flag has to be read before the
    // stream is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok) lines = SplitTextLines(text);
    return ok;
}

bool WriteTextFileCrlf(const std::string& path, std::string_view text) {
    CrlfWriter w(path);
    if (!w.IsOpen()) return false;
    w.Write(text);
    return w.Close();
}

CrlfWriter::~CrlfWriter() { Close(); }

bool CrlfWriter::Open(const std::string& path, bool append) {
    Close();
    file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
    ok_ = file_ != nullptr;
    // A CR from an earlier file must not suppress the CR of a first LF in this one.
    lastWasCr_ = false;
    return ok_;
}

void CrlfWriter::Write(std::string_view text) {
    if (!file_) {
        ok_ = false;
        return;
    }
    for (char c : text) {
        if (c == '\n' && !lastWasCr_ && std::fputc('\r', file_) == EOF) ok_ = false;
        if (std::fputc(static_cast<unsigned char>(c), file_) == EOF) ok_ = false;
        lastWasCr_ = c == '\r';
    }
}

void CrlfWriter::WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
}

bool CrlfWriter::Close() {
    // A repeated call returns the stored result, so the destructor can follow an explicit Close.
    if (!file_) return ok_;
    if (std::fflush(file_) != 0) ok_ = false;
    // Buffered data may fail to reach the disk only here, so this result counts as well.
    if (std::fclose(file_) != 0) ok_ = false;
    file_ = nullptr;
    return ok_;
}

}  // namespace platform
