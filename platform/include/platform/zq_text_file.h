// The shared text token file of the platform layer (namespace util, the name
// every caller uses): reads a text file line by line into a fixed
// line buffer and hands out tokens (integers, reals, quoted strings, fields,
// identifiers, comparison operators), skipping white space and comment lines;
// writes the same tokens in fixed-width, comma-separated form. It counts lines
// and columns so every reading error names its place.
//
// Line ends: a line read ends with one LF whether the file has LF or CR LF;
// every LF written becomes CR LF. The last line of a file without a line end
// is read as if it had one, so its last token keeps all its characters.
#pragma once

#include "platform/file_exception.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace util {

// Reading error of the token reader or of a format built on it.
class CZqFileException : public std::runtime_error {
public:
    CZqFileException(int errorCode, const std::string& fileName, const std::string& detail, int line,
                     int column);

    int errorCode() const { return errorCode_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& detail() const { return detail_; }
    int line() const { return line_; }
    int column() const { return column_; }

    // The report text: "Error Reading File:\r\n<file>\r\n", the line and column
    // when either is known, then the message of the code.
    std::string ReportText() const;

    // Number of entries of the message table (codes 0 .. count - 1).
    static constexpr int kMessageCount = 43;
    // The message of a code with the detail substituted (codes 31-37 and 39
    // stand as they are).
    static std::string MessageFor(int errorCode, const std::string& detail);

private:
    int errorCode_;
    std::string fileName_;
    std::string detail_;
    int line_;
    int column_;
};

[[noreturn]] void ThrowZqFileException(int errorCode, const std::string& fileName, const std::string& detail,
                                       int line, int column);

// Shows the exception in an error message box (through the platform hook);
// the title defaults to "File Exception".
void ReportZqFileException(const CZqFileException& e, const char* title = nullptr);

class CZqTextFile {
public:
    static constexpr unsigned kLineBufferSize = 10240;  // characters, terminator included
    static constexpr unsigned kMaxLineLength = kLineBufferSize - 1;

    enum OpenMode { modeRead = 1, modeAppend = 2, modeWrite = 3 };

    CZqTextFile();
    // Constructs (comment character ';') and opens the file in the mode (as
    // Open); throws platform::FileException with the cause and the operating
    // system's error, without the file name, when it cannot be opened.
    CZqTextFile(const std::string& fileName, int mode);
    ~CZqTextFile();
    CZqTextFile(const CZqTextFile&) = delete;
    CZqTextFile& operator=(const CZqTextFile&) = delete;

    // Mode 1 reads; mode 2 reads and writes, creates a missing file, keeps its
    // contents and goes to its end; any other mode creates or truncates the
    // file for writing. Returns false (with the cause in error when given)
    // when the file cannot be opened. Stored names are found without regard
    // to case when reading or appending.
    bool Open(const std::string& fileName, int mode, platform::FileException* error = nullptr,
              char commentChar = ';');
    // Opens text held in memory for reading (mode 1), read by the same code
    // as a file; `name` stands for the file in messages. False (with the
    // cause in error when given) when no in-memory file can be made.
    bool OpenText(const std::string& name, std::string_view text, platform::FileException* error = nullptr,
                  char commentChar = ';');
    void Close();
    // Closes the file; false when what was written could not all be stored
    // (a write file whose buffered end failed to reach the disk).
    bool CloseChecked();
    bool IsOpen() const { return file_ != nullptr; }
    void Rewind();
    void SeekToEnd();
    void ResetCounters();

    // Reading, character level. ReadNextLine throws platform::FileException
    // (endOfFile) at the end of the file.
    void ReadNextLine();
    char GetChar();
    void UngetChar();
    char PeekChar(bool skip);
    void SkipBlanksAndComments();
    void SkipBlanksAndCommas();
    // Searches the text from the current position on, line by line; copies
    // what it passes (and the text itself, plus extra line ends) to copy when
    // given. False when the file ends first.
    bool SkipToText(const std::string& text, CZqTextFile* copy = nullptr, int extraLineFeeds = 0);
    // True when the whole file has been read into the buffer (the file
    // position equals the file length).
    bool IsExhausted() const;

    // Tokens (errors 10-14 as CZqFileException).
    int ReadInt();
    float ReadFloat();
    std::string ReadQuotedString(bool skipToComma);
    std::string ReadQuotedText() { return ReadQuotedString(false); }
    std::string ReadToken(bool numbersAllowed, bool blanksAllowed);
    std::string ReadIdentifier(bool digitFirstAllowed);
    std::string ReadField(bool skipToComma, bool skipBlanks);
    int ReadComparisonOperator();

    // Writing. All output goes through WriteChar.
    int WriteChar(char c);
    int WriteComma() { return WriteChar(','); }
    int WriteTab() { return WriteChar('\t'); }
    int WriteNewLine();
    int WriteLine(const std::string& text);
    int WriteString(const std::string& text, int width, bool quoted);
    // The text unquoted at its full length, then that many line breaks;
    // the result of the last write.
    int WriteTextAndBreaks(const std::string& text, int lineBreaks);
    int WritePaddedString(const std::string& text, int width);
    int WriteInt(int value, int width, bool comma);
    int WriteFloat(float value, int width, bool comma);
    void SerializeInt(int& value, int width, bool comma = true);
    void SerializeFloat(float& value, int width, bool comma = true);

    // State.
    const std::string& GetFileName() const { return fileName_; }
    bool IsReading() const { return reading_ != 0; }
    int GetLineNumber() const { return lineNumber_; }
    unsigned GetPosition() const { return position_; }
    unsigned GetLineLength() const { return lineLength_; }
    const std::string& GetLineBuffer() const { return line_; }
    char GetCommentChar() const { return commentChar_; }
    std::uint64_t GetFileLength() const;
    std::uint64_t GetFilePosition() const;

    [[noreturn]] void Throw(int errorCode, const std::string& detail) const;

private:
    bool atLineEnd() const { return position_ >= lineLength_; }
    void writeRaw(char c);
    void writeText(const std::string& s);
    // Hands the text written so far to the stream (throws on a write error
    // when asked to); written text collects in out_ and goes out in blocks.
    bool flushOut(bool throwOnError) const;
    void breakLineIfNeeded(std::size_t n);
    std::string readNumberToken(bool (*startOk)(char), int errorCode);

    std::string fileName_;
    int reading_ = 0;
    int lineNumber_ = 0;
    std::string line_;
    unsigned position_ = 0;
    unsigned lineLength_ = 0;
    char commentChar_ = ';';

    std::FILE* file_ = nullptr;
    bool lastWrittenCr_ = false;
    // Written text not yet handed to the stream (CR LF already made), sent
    // in blocks of kOutBlock: one buffer instead of a stream call per piece.
    static constexpr std::size_t kOutBlock = 1 << 18;
    mutable std::string out_;
    mutable bool outFailed_ = false;
};

bool IsIntegerStartChar(char c);
bool IsRealStartChar(char c);

// File helpers.
bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& path);
// Creates the folder of the path (the part up to the last separator; one
// level) when it is missing and returns that folder, ending with "/". The
// process's current directory is not changed: callers build their file paths
// on the returned folder. A failed creation shows "Error creating directory:
// %s" and returns an empty text. An empty path returns an empty text.
std::string CreateAndEnterDirectory(const std::string& path);
int CountFileLines(const std::string& name);
// Finds a numbered file such as "Logo_TL-*.jpg": the starred part must be
// "0" or a non-zero number. On success the pattern becomes the found path
// and number its number; the current directory is not changed.
bool FindNumberedFile(std::string& pattern, int& number);

}  // namespace util
