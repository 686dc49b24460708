// The reader's own text token file: the small set of field readers with which
// the key file, the result list and the filter files are read.
//
// Rules: lines are read one at a time (a line buffer of 10,240 characters with
// its line feed; a longer line is read in pieces); before every field white
// space is skipped across lines, and a field that would begin with the comment
// character ';' skips the rest of its line instead. Fields end at a comma,
// white space or the end of the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yieldset {

// Error of a text file: the code, the file, the text read so far, the line
// number and the column.
class CZqFileException {
public:
    enum Code {
        kEndOfFile = 1,
        kOpenFailed = 2,
        kMissingStartQuote = 10,
        kMissingEndQuote = 11,
        kIntegerExpected = 12,
        kWordExpected = 14,
    };
    CZqFileException(int code, std::string file, std::string text, int line, int column)
        : code_(code), file_(std::move(file)), text_(std::move(text)), line_(line),
          column_(column) {}
    int code() const { return code_; }
    const std::string& file() const { return file_; }
    const std::string& text() const { return text_; }
    int line() const { return line_; }
    int column() const { return column_; }
    bool isEndOfFile() const { return code_ == kEndOfFile; }
    std::string describe() const;

private:
    int code_;
    std::string file_;
    std::string text_;
    int line_;
    int column_;
};

class CZqTextFile {
public:
    static constexpr std::size_t kLineBuffer = 10240;
    static constexpr char kCommentChar = ';';

    // Mode 1: for reading, with the 20 x 500 ms open retries. False when the
    // file cannot be opened.
    bool Open(const std::string& path, int mode = 1);
    // Text in memory read as the file would be (`name` stands for the file).
    bool OpenText(const std::string& name, const std::string& text);
    void Close();
    static bool FileExists(const std::string& path);

    // Reads the next line into the buffer; false at the end of the file.
    bool ReadNextLine();
    std::string ReadToken();
    std::int32_t ReadInt();
    std::string ReadQuotedString();
    // The first character of the next field (blanks, comments and line ends
    // passed), not taken.
    char PeekField();

    int lineNumber() const { return lineNo_; }
    const std::string& path() const { return path_; }

private:
    void SkipToField();
    [[noreturn]] void Fail(int code, const std::string& text) const;
    bool AtLineEnd() const;

    std::string path_;
    std::vector<std::uint8_t> data_;
    std::size_t next_ = 0;   // start of the next line in data_
    std::string line_;
    std::size_t col_ = 0;
    int lineNo_ = 0;
    bool open_ = false;
};

}  // namespace yieldset
