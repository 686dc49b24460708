/*
 * Holds a whole text in memory and hands it out field by field. Open and OpenText fill data_,
 * ReadNextLine copies one line at a time into line_, and the field readers move col_ through that
 * line. They all start with SkipToField, which pulls in further lines when needed, so a record may
 * spread over several lines. Bad input is not reported by a return value: Fail throws a
 * CZqFileException with the current position.
 */
#include "textfile.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "internal.h"

namespace yieldset {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

std::string CZqFileException::describe() const {
    std::string what;
    switch (code_) {
    case kEndOfFile: what = "unexpected end of file"; break;
    case kOpenFailed: what = "cannot open the file"; break;
    case kMissingStartQuote: what = "missing starting quote"; break;
    case kMissingEndQuote: what = "missing ending quote"; break;
    case kIntegerExpected: what = "integer expected"; break;
    case kWordExpected: what = "word expected"; break;
    default: what = "error " + std::to_string(code_); break;
    }
    return file_ + ", line " + std::to_string(line_) + ", column " + std::to_string(column_) +
           ": " + what + (text_.empty() ? std::string() : " (read: \"" + text_ + "\")");
}

bool CZqTextFile::FileExists(const std::string& path) { return CanOpenForReading(path); }

// Closing first means that a failed open leaves no old text behind. path_ already holds the new
// name by then, and since open_ stays false, a later field read throws kEndOfFile under that name.
bool CZqTextFile::Open(const std::string& path, int mode) {
    Close();
    path_ = path;
    if (mode != 1) return false;
    if (ReadWholeFile(path, data_) != OpenStatus::Ok) return false;
    open_ = true;
    return true;
}

bool CZqTextFile::OpenText(const std::string& name, const std::string& text) {
    Close();
    path_ = name;
    data_.assign(text.begin(), text.end());
    open_ = true;
    return true;
}

void CZqTextFile::Close() {
    data_.clear();
    next_ = 0;
    line_.clear();
    col_ = 0;
    lineNo_ = 0;
    open_ = false;
}

bool CZqTextFile::ReadNextLine() {
    line_.clear();
    col_ = 0;
    if (!open_ || next_ >= data_.size()) return false;
    while (next_ < data_.size() && line_.size() < kLineBuffer - 1) {
        char c = char(data_[next_++]);
        line_.push_back(c);
        // The line feed stays in line_, where IsSpace skips it as a blank and AtLineEnd takes it
        // as the end.
        if (c == '\n') break;
    }
    ++lineNo_;
    return true;
}

// A carriage return ends the line only before a line feed or as the last character; elsewhere it
// is ordinary text.
bool CZqTextFile::AtLineEnd() const {
    return col_ >= line_.size() || line_[col_] == '\n' ||
           (line_[col_] == '\r' && (col_ + 1 >= line_.size() || line_[col_ + 1] == '\n'));
}

// col_ counts from 0 and the message from 1, so col_ 4 is reported as column 5.
void CZqTextFile::Fail(int code, const std::string& text) const {
    throw CZqFileException(code, path_, text, lineNo_, int(col_) + 1);
}

// On return line_[col_] exists and is neither white space nor a comment sign, so callers index it
// without a check. Running out of text throws.
void CZqTextFile::SkipToField() {
    for (;;) {
        while (col_ < line_.size() && IsSpace(line_[col_])) ++col_;
        if (col_ >= line_.size()) {
            if (!ReadNextLine()) Fail(CZqFileException::kEndOfFile, std::string());
            continue;
        }
        if (line_[col_] == kCommentChar) {
            col_ = line_.size();
            continue;
        }
        return;
    }
}

char CZqTextFile::PeekField() {
    SkipToField();
    return line_[col_];
}

std::string CZqTextFile::ReadToken() {
    SkipToField();
    char c = line_[col_];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-')
        Fail(CZqFileException::kWordExpected, std::string(1, c));
    std::string word;
    while (col_ < line_.size() && line_[col_] != ',' && !IsSpace(line_[col_]))
        word.push_back(line_[col_++]);
    if (col_ < line_.size()) {
        bool space = IsSpace(line_[col_]);
        ++col_;
        // After a blank, a comma that follows still belongs to this field: "abc , def" gives "abc"
        // and then "def", not an empty word in between.
        if (space) {
            while (col_ < line_.size() && (line_[col_] == ' ' || line_[col_] == '\t')) ++col_;
            if (col_ < line_.size() && line_[col_] == ',') ++col_;
        }
    }
    return word;
}

std::int32_t CZqTextFile::ReadInt() {
    SkipToField();
    char c = line_[col_];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-')
        Fail(CZqFileException::kIntegerExpected, std::string(1, c));
    std::string text;
    while (col_ < line_.size() && line_[col_] != ',' && !IsSpace(line_[col_]))
        text.push_back(line_[col_++]);
    if (col_ < line_.size()) ++col_;
    // Decimal reading of the leading sign and digits, clamped to 32 bits.
    long long v = 0;
    std::size_t i = 0;
    bool neg = false;
    if (i < text.size() && text[i] == '-') {
        neg = true;
        ++i;
    }
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Clamping at each digit keeps v from overflowing. The limit is one above INT_MAX so that
        // -2147483648 can still be reached; 3000000000 ends as 2147483647.
        if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return std::int32_t(v);
}

std::string CZqTextFile::ReadQuotedString() {
    SkipToField();
    if (line_[col_] != '"') Fail(CZqFileException::kMissingStartQuote, std::string(1, line_[col_]));
    ++col_;
    std::string s;
    for (;;) {
        if (AtLineEnd()) Fail(CZqFileException::kMissingEndQuote, s);
        char c = line_[col_];
        if (c != '"') {
            s.push_back(c);
            ++col_;
            continue;
        }
        // A doubled quote stands for one quote character, so "a""b" reads as a"b.
        if (col_ + 1 < line_.size() && line_[col_ + 1] == '"') {
            s.push_back('"');
            col_ += 2;
            continue;
        }
        ++col_;  // closing quote
        std::size_t after = col_;
        while (after < line_.size() && (line_[after] == ' ' || line_[after] == '\t')) ++after;
        // A minus sign after the closing quote joins the next quoted piece to s: "ab" - "cd" gives
        // abcd.
        if (after < line_.size() && line_[after] == '-') {
            col_ = after;
            // Continued with the next quoted piece, possibly on a later line.
            ++col_;
            SkipToField();
            if (line_[col_] != '"')
                Fail(CZqFileException::kMissingStartQuote, s);
            ++col_;
            continue;
        }
        break;
    }
    // Whatever stands between the closing quote and the next comma is dropped, or the rest of the
    // line if there is no comma.
    std::size_t comma = line_.find(',', col_);
    col_ = comma == std::string::npos ? line_.size() : comma + 1;
    return s;
}

}  // namespace yieldset
