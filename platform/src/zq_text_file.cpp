/*
 * Reads and writes line-based text files with quoted strings, numbers, comma-separated fields and
 * comments, and reports errors with file, line and column. Reading goes through one line buffer:
 * ReadNextLine fills it, GetChar takes characters from it, and the token readers build on GetChar.
 * Written text collects in a block that flushOut passes to the stream, so moving, measuring or
 * closing the file has to flush first. A file is opened for one direction, and the Serialize
 * methods follow it. The helpers at the end check, create, count and search for files.
 */
#include "platform/zq_text_file.h"

#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace util {
namespace {

// The error code is the index into this table, and the readers below pass such codes as plain
// numbers, for example 10 and 11 for quotes and 12 for an integer. Inserting or moving an entry
// would therefore change what existing calls report.
const char* const kMessages[CZqFileException::kMessageCount] = {
    "Invalid Control Heading: '%s'",
    "Non-Unique Control ID: '%s'",
    "Window Height must be <= 580. Control ID: '%s'",
    "Window Width must be <= 780. Control ID: '%s'",
    "Window Height must be <= 580 for scalable windows. Control ID: '%s'",
    "Window Width must be <= 780 for scalable windows. Control ID: '%s'",
    "Window Height must be <= 510. Control ID: '%s'",
    "Window Width must be <= 760. Control ID: '%s'",
    "Window Height must be <= 510 for scalable windows. Control ID: '%s'",
    "Window Width must be <= 760 for scalable windows. Control ID: '%s'",
    "Invalid Parameter: '%s' Missing starting quote.",
    "Invalid Parameter: '%s' Missing ending quote.",
    "Invalid Parameter: '%s' Expecting integer.",
    "Invalid Parameter: '%s' Expecting float.",
    "Invalid Parameter: '%s' Expecting character.",
    "Invalid Justification: '%s'",
    "Invalid Font Type: '%s'",
    "Invalid Arrow Type: '%s'",
    "Invalid Placement Parameter: '%s'",
    "No Tab-Dialog Defined: '%s'",
    "Invalid Spreadsheet Mode: '%s'",
    "Invalid Spreadsheet Header Type: '%s'",
    "Invalid Spreadsheet Key Type: '%s'",
    "Array Index Exceeds Defined Array Size. Control ID: '%s'",
    "ENDCASE Must Have A Corresponding CASE",
    "Only 5 Levels of CASE Statements Are Permitted",
    "Invalid Command Name: %s",
    "Invalid Command/Keyword. Control ID: '%s'",
    "Invalid Command/Keyword: %s",
    "Invalid Tree Configuration Type: '%s'",
    "Invalid Spreadsheet Display Parameter: '%s'",
    "Unable to create library category.",
    "Invalid library entry in file.",
    "Unable to find library file.",
    "Error loading file status information.",
    "Library Name not found in library file.",
    "Library Units indication not found.  Using default English units.",
    "Invalid Vetra Command in library file.",
    "Invalid Number of keywords for Command: %s",
    "Too few or many Install/Uninstall conditions listed in file.",
    "Invalid condition type: %s",
    "Invalid line header: '%s'",
    "Invalid key: '%s'",
};

// These tests cover plain ASCII and don't depend on the locale, so a file reads the same under
// every language setting.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Substitutes the detail for the one "%s" of a message without treating any
// other character of the detail as a format.
std::string substitute(const char* format, const std::string& detail) {
    std::string f(format);
    std::size_t k = f.find("%s");
    // Messages 24 and 25 have no placeholder and come back unchanged, without the detail.
    if (k == std::string::npos) return f;
    return f.substr(0, k) + detail + f.substr(k + 2);
}

std::string describeZq(int code, const std::string& fileName, const std::string& detail, int line, int column) {
    return fileName + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           CZqFileException::MessageFor(code, detail);
}

}  // namespace

// ---------------------------------------------------------------------------

CZqFileException::CZqFileException(int errorCode, const std::string& fileName, const std::string& detail, int line,
                                   int column)
    : std::runtime_error(describeZq(errorCode, fileName, detail, line, column)),
      errorCode_(errorCode),
      fileName_(fileName),
      detail_(detail),
      line_(line),
      column_(column) {}

std::string CZqFileException::MessageFor(int code, const std::string& detail) {
    // The table is indexed directly below, so codes outside it must be caught here.
    if (code < 0 || code >= kMessageCount) return "Unknown file error " + std::to_string(code) + ": " + detail;
    if ((code >= 31 && code <= 37) || code == 39) return kMessages[code];
    return substitute(kMessages[code], detail);
}

std::string CZqFileException::ReportText() const {
    std::string text = "Error Reading File:\r\n" + fileName_ + "\r\n";
    if (line_ != 0 || column_ != 0)
        text += "Line Number: " + std::to_string(line_) + "\r\nColumn Number: " + std::to_string(column_) + "\r\n";
    text += MessageFor(errorCode_, detail_);
    return text;
}

void ThrowZqFileException(int errorCode, const std::string& fileName, const std::string& detail, int line,
                          int column) {
    throw CZqFileException(errorCode, fileName, detail, line, column);
}

void ReportZqFileException(const CZqFileException& e, const char* title) {
    platform::MessageBox(e.ReportText(), title && *title ? title : "File Exception",
                         platform::MB_OK | platform::MB_ICONERROR);
}

bool IsIntegerStartChar(char c) { return isDigit(c) || c == '-'; }
// Takes an exponent letter as a start too, so a token like "E5" gets past this test and is left to
// the conversion.
bool IsRealStartChar(char c) { return isDigit(c) || c == '-' || c == '.' || c == 'E' || c == 'e'; }

// ---------------------------------------------------------------------------

CZqTextFile::CZqTextFile() { line_.reserve(256); }

CZqTextFile::~CZqTextFile() { Close(); }

// Because the default constructor has already completed, a throw from here still runs the
// destructor.
CZqTextFile::CZqTextFile(const std::string& fileName, int mode) : CZqTextFile() {
    platform::FileException error;
    if (!Open(fileName, mode, &error, ';')) throw platform::FileException(error.cause(), error.osError(), std::string());
}

bool CZqTextFile::Open(const std::string& fileName, int mode, platform::FileException* error, char commentChar) {
    // Whatever was open before is flushed and closed first, and a failed Open leaves the object
    // without a file.
    Close();
    fileName_ = fileName;
    commentChar_ = commentChar;
    reading_ = mode == modeRead ? 1 : 0;
    ResetCounters();
    lastWrittenCr_ = false;

    std::string path = platform::ToInternalPath(fileName);
    // Reading and appending aim at a file that may already exist under a different case. A file
    // written anew gets the name exactly as given.
    if (mode == modeRead || mode == modeAppend) path = platform::ResolvePathNoCase(path);
    int fd;
    const char* fmode;
    if (mode == modeRead) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        fmode = "rb";
    } else if (mode == modeAppend) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // An "a" mode would force each write to the end of the file, while "r+b" lets Rewind move
        // the place of writing. That is why the end is sought separately below.
        fmode = "r+b";
    } else {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        fmode = "wb";
    }
    // Saved at once, since the calls that follow may change errno.
    int err = errno;
    if (fd >= 0) {
        struct stat st {};
        // On Linux a directory can be opened for reading without an error, so it has to be turned
        // away here.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            err = EISDIR;
            ::close(fd);
            fd = -1;
        }
    }
    if (fd >= 0) {
        // From here on the stream owns the descriptor and fclose closes it. If fdopen fails, the
        // descriptor still has to be closed by hand.
        file_ = ::fdopen(fd, fmode);
        if (!file_) {
            err = errno;
            ::close(fd);
        }
    }
    if (!file_) {
        if (error) *error = platform::FileException(platform::FileException::CauseFromErrno(err), err, fileName);
        return false;
    }
    // A file written whole (a converted input runs to megabytes) goes out in
    // large blocks rather than the stream's default page-sized ones.
    if (mode != modeRead && mode != modeAppend) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    if (mode == modeAppend) std::fseek(file_, 0, SEEK_END);
    return true;
}

bool CZqTextFile::OpenText(const std::string& name, std::string_view text, platform::FileException* error,
                           char commentChar) {
    Close();
    fileName_ = name;
    commentChar_ = commentChar;
    reading_ = 1;
    ResetCounters();
    lastWrittenCr_ = false;
    // The text goes into an unnamed file in memory, so the reading methods work on it through a
    // stream just as they do on a disk file.
    int fd = ::memfd_create("zq-text", MFD_CLOEXEC);
    int err = errno;
    for (std::size_t done = 0; fd >= 0 && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that makes no progress counts as an input/output error, since retrying it could
        // loop forever.
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            ::close(fd);
            fd = -1;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) {
        file_ = ::fdopen(fd, "rb");
        if (!file_) {
            err = errno;
            ::close(fd);
        }
    }
    if (!file_) {
        if (error) *error = platform::FileException(platform::FileException::CauseFromErrno(err), err, name);
        return false;
    }
    // Writing left the descriptor's offset at the end of the text, and the first read would
    // otherwise find nothing.
    std::rewind(file_);
    return true;
}

// Passes the collected text to the stream. A failure is remembered in outFailed_ until the file is
// closed, so later calls keep returning false even if their own block went out.
bool CZqTextFile::flushOut(bool throwOnError) const {
    if (out_.empty() || !file_) {
        out_.clear();
        return !outFailed_;
    }
    const std::size_t size = out_.size();
    // The unlocked call skips the stream's own lock, so one object must not be used by two threads
    // at once.
    const bool ok = ::fwrite_unlocked(out_.data(), 1, size, file_) == size;
    const int err = errno;
    // Cleared even after a failure, so the same block isn't written a second time by the next
    // flush or by Close.
    out_.clear();
    if (!ok) {
        outFailed_ = true;
        if (throwOnError) throw platform::FileException(platform::FileException::CauseFromErrno(err), err, fileName_);
    }
    return ok && !outFailed_;
}

void CZqTextFile::Close() {
    if (file_) {
        // The destructor comes through here, so a write failure is swallowed rather than thrown.
        // CloseChecked is the call that reports it.
        flushOut(false);
        std::fclose(file_);
        file_ = nullptr;
    }
    out_.clear();
    outFailed_ = false;
}

bool CZqTextFile::CloseChecked() {
    if (!file_) return true;
    // The result has to be taken before outFailed_ is reset, as it also covers blocks that failed
    // earlier.
    const bool stored = flushOut(false);
    outFailed_ = false;
    const bool ok = stored && std::fflush(file_) == 0 && !std::ferror(file_);
    // Runs whatever the earlier steps gave, so the stream is released even when the data could not
    // be stored.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
}

void CZqTextFile::ResetCounters() {
    lineNumber_ = 0;
    position_ = 0;
    lineLength_ = 0;
    line_.clear();
}

void CZqTextFile::Rewind() {
    // Pending text belongs at the old position and would land in the wrong place if it were
    // flushed after the seek.
    flushOut(true);
    if (file_) std::fseek(file_, 0, SEEK_SET);
    ResetCounters();
    lastWrittenCr_ = false;
}

void CZqTextFile::SeekToEnd() {
    flushOut(true);
    if (file_) std::fseek(file_, 0, SEEK_END);
    ResetCounters();
}

std::uint64_t CZqTextFile::GetFileLength() const {
    if (!file_) return 0;
    if (!reading_) {
        // Written text can wait in two places, the collected block and the stream's buffer. Both
        // must be emptied before the system's file size is right.
        flushOut(false);
        std::fflush(file_);
    }
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t CZqTextFile::GetFilePosition() const {
    if (!file_) return 0;
    if (!reading_) flushOut(false);
    // While reading, this is the place after the line last fetched, not the column reached within
    // it.
    long p = std::ftell(file_);
    return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

bool CZqTextFile::IsExhausted() const {
    if (!file_) return true;
    if (reading_) {
        // A file opened for reading only: the next character, looked at in
        // the stream's buffer and put back, tells without asking the system
        // for the position and the length at every line.
        const int c = std::getc(file_);
        if (c == EOF) return true;
        std::ungetc(c, file_);
        return false;
    }
    // When writing, being at the end means that the position has reached the file's length. Both
    // calls flush the collected text first, so they measure the same state.
    return GetFilePosition() >= GetFileLength();
}

void CZqTextFile::Throw(int errorCode, const std::string& detail) const {
    // The column is the number of characters already taken from the current line, so it points
    // just past the last one read.
    ThrowZqFileException(errorCode, fileName_, detail, lineNumber_, static_cast<int>(position_));
}

// ---------------------------------------------------------------------------
// Reading.

void CZqTextFile::ReadNextLine() {
    if (!file_) throw platform::FileException(platform::FileException::invalidFile, 0, fileName_);
    line_.clear();
    int c;
    bool any = false;
    // A line longer than kMaxLineLength arrives in pieces, and each piece counts as a line of its
    // own.
    while (line_.size() < kMaxLineLength && (c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\r') {
            int next = std::getc(file_);
            if (next == '\n' || next == EOF) {
                c = '\n';  // CR LF, or a CR ending the file
            } else {
                // A CR inside a line is kept as an ordinary character, and the one after it is
                // read again in the next round.
                std::ungetc(next, file_);
            }
        }
        line_.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    // The end of the file is an exception here, and the readers that call GetChar let it through
    // to their caller.
    if (!any) {
        if (std::ferror(file_)) throw platform::FileException(platform::FileException::hardIO, errno, fileName_);
        throw platform::FileException(platform::FileException::endOfFile, 0, fileName_);
    }
    // The last line of a file without a line end reads as if it had one.
    if (line_.back() != '\n' && line_.size() < kMaxLineLength && IsExhausted()) line_.push_back('\n');
    // The first character is at 0, and a line counts as used up once position_ reaches
    // lineLength_.
    position_ = 0;
    lineLength_ = static_cast<unsigned>(line_.size());
    ++lineNumber_;
}

char CZqTextFile::GetChar() {
    while (position_ >= lineLength_) ReadNextLine();
    // The line feed is handed out like any other character before the next line is fetched.
    return line_[position_++];
}

void CZqTextFile::UngetChar() {
    // Steps back within the current line only. After a GetChar the position is at least 1, so one
    // step back always works then.
    if (position_ > 0) --position_;
}

char CZqTextFile::PeekChar(bool skip) {
    if (skip) {
        // Skip only what the file still holds: at its end there is nothing
        // to peek at, which is the answer 0 below.
        bool restBlank = true;
        // SkipBlanksAndComments throws when it runs off the end of the file, so trailing blanks on
        // the last line are recognised beforehand.
        for (unsigned i = position_; i < lineLength_; ++i)
            if (!isSpace(line_[i])) restBlank = false;
        if (!(IsExhausted() && restBlank)) SkipBlanksAndComments();
    }
    if (IsExhausted()) return 0;
    char c = GetChar();
    UngetChar();
    return c;
}

void CZqTextFile::SkipBlanksAndComments() {
    for (;;) {
        char c = GetChar();
        if (isSpace(c)) continue;
        if (c == commentChar_) {
            // A comment runs to the end of its line. Marking the line as used up makes the next
            // GetChar fetch a new one.
            position_ = lineLength_;
            continue;
        }
        UngetChar();
        return;
    }
}

// Stays on the current line and passes over spaces and commas alone; a tab or the line feed stops
// it.
void CZqTextFile::SkipBlanksAndCommas() {
    while (position_ < lineLength_ && (line_[position_] == ' ' || line_[position_] == ',')) ++position_;
}

bool CZqTextFile::SkipToText(const std::string& text, CZqTextFile* copy, int extraLineFeeds) {
    while (atLineEnd()) ReadNextLine();
    for (;;) {
        // The text has to lie within one line, and it is compared at each position in turn. An
        // empty text matches nowhere, so the search then runs through to the end and returns
        // false, having copied everything on the way.
        if (!text.empty() && position_ + text.size() <= lineLength_ &&
            line_.compare(position_, text.size(), text) == 0) {
            position_ += static_cast<unsigned>(text.size());
            if (copy) {
                // The copy gets a line end right after the text, even if the source line goes on.
                copy->WriteLine(text);
                for (int i = 0; i < extraLineFeeds; ++i) copy->WriteNewLine();
            }
            return true;
        }
        // The whole file has been looked at when its last line is used up.
        if (atLineEnd() && IsExhausted()) return false;
        char c = GetChar();
        if (copy) {
            if (c == '\n') copy->WriteNewLine();
            else copy->WriteChar(c);
        }
    }
}

std::string CZqTextFile::readNumberToken(bool (*startOk)(char), int errorCode) {
    SkipBlanksAndComments();
    // The first character is taken unseen and judged after the loop, so the error message can show
    // the whole token.
    std::string token(1, GetChar());
    while (!atLineEnd()) {
        char c = GetChar();
        // The delimiter is consumed with the token: "12,5" gives "12", and the next read starts at
        // "5".
        if (c == ',' || isSpace(c)) break;
        if (atLineEnd()) break;  // the line's last character ends the token
        token.push_back(c);
    }
    // Only the first character is tested, so "12x" passes here and the conversion decides what
    // becomes of it.
    if (!startOk(token[0])) Throw(errorCode, token);
    return token;
}

int CZqTextFile::ReadInt() {
    std::string token = readNumberToken(&IsIntegerStartChar, 12);
    return platform::AtoiC(token.c_str());
}

float CZqTextFile::ReadFloat() {
    std::string token = readNumberToken(&IsRealStartChar, 13);
    return static_cast<float>(platform::AtofC(token.c_str()));
}

// Reads a string in double quotes, where "" stands for one quote. A closing quote followed by a
// minus sign continues the string with the next quoted piece, even on a later line: "ab"- followed
// by "cd" gives abcd.
std::string CZqTextFile::ReadQuotedString(bool skipToComma) {
    SkipBlanksAndComments();
    std::string text;
    char c = GetChar();
    const bool noStart = c != '"';
    // Without an opening quote the text is still collected, so that the error raised after the
    // loop can show it.
    if (noStart) text.push_back(c);
    bool closed = false;
    while (!closed) {
        if (atLineEnd()) break;  // the line ended before a closing quote
        c = GetChar();
        if (c != '"') {
            if (atLineEnd()) break;  // the line's last character (its line feed) is not taken
            text.push_back(c);
            continue;
        }
        // A quote that is the last character of the line has no successor to look at, and GetChar
        // would fetch the next line.
        if (atLineEnd()) {
            closed = true;
            break;
        }
        char next = GetChar();
        if (next == '"') {
            text.push_back('"');
        } else if (next == '-') {
            // Continuation: the next quoted piece, wherever it starts.
            SkipBlanksAndComments();
            char open = GetChar();
            if (open != '"') {
                text.push_back(open);
                Throw(10, text);
            }
            text.push_back(GetChar());  // a piece's first character is always taken
        } else {
            // The character after the closing quote belongs to whatever is read next.
            UngetChar();
            closed = true;
        }
    }
    if (noStart) Throw(10, text);
    if (!closed) Throw(11, text);
    if (skipToComma) {
        // The search for the comma ends with the line, so fields on the next line are left alone.
        while (!atLineEnd()) {
            if (line_[position_++] == ',') break;
        }
    }
    return text;
}

std::string CZqTextFile::ReadToken(bool numbersAllowed, bool blanksAllowed) {
    SkipBlanksAndComments();
    std::string token(1, GetChar());
    const bool startsInt = IsIntegerStartChar(token[0]);
    bool stoppedAtBlank = false;
    while (!atLineEnd()) {
        char c = GetChar();
        if (c == ',') break;
        if (!blanksAllowed && isSpace(c)) {
            // A blank that is the line's last character is the line end itself, and the search for
            // a comma below is then left out.
            stoppedAtBlank = !atLineEnd();
            break;
        }
        if (atLineEnd()) break;  // the line's last character is its line feed
        token.push_back(c);
    }
    // Checked once the token is complete, so the message names all of it. A leading minus sign
    // counts as a number too.
    if (startsInt && !numbersAllowed) Throw(14, token);
    if (stoppedAtBlank) {
        bool restBlank = true;
        for (unsigned i = position_; i < lineLength_; ++i)
            if (!isSpace(line_[i])) restBlank = false;
        if (!(IsExhausted() && restBlank)) {
            // A comma may stand apart from its token: "a , b" gives "a" and then "b". The search
            // can go past a comment into the next line, and a character that isn't a comma is put
            // back.
            SkipBlanksAndComments();
            if (GetChar() != ',') UngetChar();
        } else {
            // Skipping blanks at the end of the file would throw although the token itself is
            // complete, so the line is just marked as used up.
            position_ = lineLength_;
        }
    }
    return token;
}

std::string CZqTextFile::ReadIdentifier(bool digitFirstAllowed) {
    SkipBlanksAndComments();
    char c = GetChar();
    if (!(isAlpha(c) || c == '_' || (digitFirstAllowed && isDigit(c)))) Throw(14, std::string(1, c));
    std::string id(1, c);
    while (!atLineEnd()) {
        c = GetChar();
        // A hyphen may follow the first character but not begin the name. "key-1=" gives "key-1"
        // and leaves the "=" unread.
        if (isAlpha(c) || isDigit(c) || c == '_' || c == '-') {
            id.push_back(c);
        } else {
            UngetChar();
            break;
        }
    }
    return id;
}

// Reads one comma-separated field and is more lenient than ReadQuotedString: a missing closing
// quote is no error, and a doubled quote is not folded into one, so the field ends at the first of
// the two.
std::string CZqTextFile::ReadField(bool skipToComma, bool skipBlanks) {
    if (skipBlanks) SkipBlanksAndComments();
    char c = GetChar();
    std::string field;
    // Without skipping blanks, a line feed met first is an empty last field rather than a reason
    // to go on to the next line.
    if (c == ',' || (!skipBlanks && atLineEnd())) return field;  // an empty field
    if (c == '"') {
        while (!atLineEnd()) {
            c = GetChar();
            if (c == '"') break;
            if (atLineEnd()) break;  // no closing quote: the field ends with the line
            field.push_back(c);
        }
        if (skipToComma) {
            while (!atLineEnd()) {
                if (line_[position_++] == ',') break;
            }
        }
        return field;
    }
    if (atLineEnd()) return field;  // only the line end was left
    field.push_back(c);
    while (!atLineEnd()) {
        c = GetChar();
        // Blanks inside and after an unquoted field are kept, so "a b ,c" gives "a b " with its
        // trailing space.
        if (c == ',') break;
        if (atLineEnd()) break;
        field.push_back(c);
    }
    return field;
}

int CZqTextFile::ReadComparisonOperator() {
    // The operator needs a blank, a comma or the line end after it: "<= 5" gives "<=", whereas
    // "<=5" is one token and matches none of the cases.
    const std::string op = ReadToken(false, false);
    if (op == "=") return 0;
    if (op == "<") return 1;
    if (op == ">") return 2;
    if (op == "<=") return 3;
    if (op == ">=") return 4;
    if (op == "!=") return 5;
    // Any other token gives 0, the same result as "=".
    return 0;
}

// ---------------------------------------------------------------------------
// Writing.

void CZqTextFile::writeRaw(char c) {
    if (!file_ || reading_) throw platform::FileException(platform::FileException::accessDenied, EBADF, fileName_);
    // The CR may have come with an earlier call, so the state is kept between calls and a CR LF
    // pair written in two parts gets no second CR.
    if (c == '\n' && !lastWrittenCr_) out_ += '\r';
    out_ += c;
    lastWrittenCr_ = c == '\r';
    // A full block goes out here, so any write may throw for a failure that concerns earlier text.
    if (out_.size() >= kOutBlock) flushOut(true);
}

int CZqTextFile::WriteChar(char c) {
    writeRaw(c);
    // Counts the characters passed in, not a CR that was added for them.
    ++position_;
    return static_cast<unsigned char>(c);
}

void CZqTextFile::writeText(const std::string& s) {
    // As WriteChar for each character, in one write: every LF not after a
    // CR becomes CR LF.
    if (s.empty()) return;
    if (!file_ || reading_) throw platform::FileException(platform::FileException::accessDenied, EBADF, fileName_);
    const char* data = s.data();
    const std::size_t size = s.size();
    // Matters only for an LF at the very start of the text; a later one has its predecessor in the
    // text itself.
    bool afterCr = lastWrittenCr_;
    std::size_t from = 0;
    for (;;) {
        const void* lf = std::memchr(data + from, '\n', size - from);
        if (!lf) break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        out_.append(data + from, at - from);
        // For "a\nb" the loop appends "a", then CR and LF, and "b" follows after the loop.
        if (!(at > 0 ? data[at - 1] == '\r' : afterCr)) out_ += '\r';
        out_ += '\n';
        from = at + 1;
    }
    out_.append(data + from, size - from);
    lastWrittenCr_ = s.back() == '\r';
    if (out_.size() >= kOutBlock) flushOut(true);
    position_ += static_cast<unsigned>(s.size());
}

int CZqTextFile::WriteNewLine() {
    // On a file open for reading this does nothing, whereas the other write calls throw once they
    // have something to write.
    if (reading_) return lineNumber_;
    writeRaw('\n');
    position_ = 0;
    return ++lineNumber_;
}

int CZqTextFile::WriteLine(const std::string& text) {
    writeText(text);
    return WriteNewLine();
}

void CZqTextFile::breakLineIfNeeded(std::size_t n) {
    // Begins a new line before a field that would bring the line to kLineBufferSize, so the break
    // falls between fields and not inside one.
    if (position_ + n >= kLineBufferSize) WriteNewLine();
}

// Keeps at most two characters fewer than the width, so width 10 leaves 8 of the text.
static std::string cutText(const std::string& text, int n) {
    // Widths below 2 leave no room for text (the cut would be negative).
    const int keep = std::max(0, n - 2);
    return text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(keep)));
}

int CZqTextFile::WriteString(const std::string& text, int width, bool quoted) {
    const int n = std::min<int>(width, static_cast<int>(kMaxLineLength));
    // Passing this test means that n is at least 2, so the conversion to an unsigned size below
    // can't wrap around.
    if (!quoted && static_cast<int>(text.size()) <= n - 2) {
        // Nothing to cut: the text as it is.
        breakLineIfNeeded(static_cast<std::size_t>(n));
        writeText(text);
        return static_cast<int>(position_);
    }
    const std::string cut = cutText(text, n);
    breakLineIfNeeded(static_cast<std::size_t>(std::max(0, n)));
    if (!quoted) {
        writeText(cut);
        return static_cast<int>(position_);
    }
    WriteChar('"');
    writeText(cut);
    WriteChar('"');
    // The padding is counted without the two quotes: "abc" with width 8 becomes the quoted text,
    // four blanks and a comma, 10 characters in all.
    for (int k = static_cast<int>(cut.size()); k < n - 1; ++k) WriteChar(' ');
    WriteChar(',');
    return static_cast<int>(position_);
}

int CZqTextFile::WriteTextAndBreaks(const std::string& text, int lineBreaks) {
    // The 2 makes up for what cutText takes off, so the text stays whole unless it comes up
    // against kMaxLineLength.
    int result = WriteString(text, static_cast<int>(text.size()) + 2, false);
    for (int i = 0; i < lineBreaks; ++i) result = WriteNewLine();
    return result;
}

int CZqTextFile::WritePaddedString(const std::string& text, int width) {
    const int n = std::min<int>(width, static_cast<int>(kMaxLineLength));
    const std::string cut = cutText(text, n);
    breakLineIfNeeded(static_cast<std::size_t>(std::max(0, n)));
    writeText(cut);
    // The comma takes the last place of the width: "abc" with width 8 gives three letters, four
    // blanks and the comma. At least one blank stands before the comma when the width is 2 or
    // more.
    for (int k = static_cast<int>(cut.size()); k < n - 1; ++k) WriteChar(' ');
    WriteChar(',');
    return static_cast<int>(position_);
}

int CZqTextFile::WriteInt(int value, int width, bool comma) {
    // A negative width given through "*" means left alignment in printf formats, so it is raised
    // to 0.
    const int w = std::clamp(width, 0, static_cast<int>(kMaxLineLength));
    const std::string s = platform::FormatC("%*d", w, value);
    // The width is a minimum: 12345 with width 3 still takes five characters. The line check
    // therefore uses the finished text.
    breakLineIfNeeded(s.size());
    writeText(s);
    if (comma) WriteChar(',');
    return static_cast<int>(position_);
}

int CZqTextFile::WriteFloat(float value, int width, bool comma) {
    const int w = std::clamp(width, 0, static_cast<int>(kMaxLineLength));
    // "%g" keeps six significant digits, so 1234567 is written as 1.23457e+06 and doesn't read
    // back exactly.
    const std::string s = platform::FormatC("%*g", w, static_cast<double>(value));
    breakLineIfNeeded(s.size());
    writeText(s);
    if (comma) WriteChar(',');
    return static_cast<int>(position_);
}

void CZqTextFile::SerializeInt(int& value, int width, bool comma) {
    // One sequence of calls serves loading and saving. When reading, width and comma play no part,
    // since the token's own delimiter ends it.
    if (reading_) value = ReadInt();
    else WriteInt(value, width, comma);
}

void CZqTextFile::SerializeFloat(float& value, int width, bool comma) {
    if (reading_) value = ReadFloat();
    else WriteFloat(value, width, comma);
}

// ---------------------------------------------------------------------------
// File helpers.

bool FileExists(const std::string& name) {
    if (name.empty()) return false;
    const std::string path = platform::ResolvePathNoCase(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // A file counts as existing only if this process can open it for reading.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool DirectoryExists(const std::string& path) {
    if (path.empty()) return false;
    const std::string p = platform::ResolvePathNoCase(path);
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CreateAndEnterDirectory(const std::string& path) {
    if (path.empty()) return std::string();
    // Just the part up to the last slash is created: "a/b" makes "a", while "a/b/" makes "a/b".
    std::string dir = platform::FolderPart(platform::ToInternalPath(path));
    if (dir.empty()) return std::string();
    std::string noSlash = dir;
    // The root folder keeps its slash, since nothing would be left without it.
    if (noSlash.size() > 1 && noSlash.back() == '/') noSlash.pop_back();
    if (!DirectoryExists(noSlash)) {
        // One level is created, so the parent must exist. The second check accepts a folder that
        // someone else made between the test and mkdir.
        if (::mkdir(noSlash.c_str(), 0777) != 0 && !DirectoryExists(noSlash)) {
            platform::MessageBox("Error creating directory: " + path, std::string(), platform::MB_OK);
            return std::string();
        }
    }
    // The result ends in a slash, ready for a file name to be added. The process's current
    // directory stays unchanged.
    return platform::ResolvePathNoCase(noSlash) + (noSlash == "/" ? "" : "/");
}

int CountFileLines(const std::string& name) {
    try {
        CZqTextFile f;
        if (!f.Open(name, CZqTextFile::modeRead, nullptr, ';')) return 0;
        while (!f.IsExhausted()) f.ReadNextLine();
        // A file that can't be opened or read gives 0, the same as an empty one.
        return f.GetLineNumber();
    } catch (...) {
        return 0;
    }
}

// Finds a file whose name has a number in place of the last "*", then puts its path into pattern.
// For "out/run*.txt" a file run12.txt gives number 12. Without a match, number is -1 and pattern
// stays as it was.
bool FindNumberedFile(std::string& pattern, int& number) {
    number = -1;
    if (pattern.empty()) return false;
    const std::size_t s = pattern.rfind('*');
    const std::size_t b = pattern.find_last_of("/\\");
    // The star must come after a separator, and that separator can't be the first character, so a
    // bare file name or a pattern directly under the root is refused.
    if (s == std::string::npos || s == 0 || b == std::string::npos || b == 0 || b >= s) return false;
    const std::string folder = pattern.substr(0, b + 1);
    const std::string namePattern = pattern.substr(b + 1);
    const std::string dirPath = platform::ResolvePathNoCase(platform::ToInternalPath(folder));
    DIR* d = ::opendir(dirPath.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        // Matching ignores case, and FNM_PERIOD keeps a leading star from matching names that
        // begin with a dot.
        if (::fnmatch(namePattern.c_str(), e->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) names.push_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());  // a fixed order whatever the file system returns
    for (const std::string& name : names) {
        // Built with the folder as the caller spelled it, so the star's index s still fits. The
        // resolved folder may be spelled differently and is used only for the result.
        const std::string candidate = folder + name;
        // A shorter name means that the star stood for nothing, so there is no number to take.
        if (candidate.size() < pattern.size()) continue;
        // The star counts as one character of the pattern, which explains the + 1: 13 characters
        // against 12 leave 2, the "12" of run12.txt.
        const std::string part = candidate.substr(s, candidate.size() - pattern.size() + 1);
        int value;
        if (part == "0") {
            value = 0;
        } else {
            value = platform::AtoiC(part.c_str());
            // A conversion result of 0 is taken to mean that there is no number, which is why a
            // plain "0" is handled before it. The names are in text order, so run10 is tried
            // before run2.
            if (value == 0) continue;
        }
        number = value;
        std::string dirWithSlash = dirPath;
        if (dirWithSlash.back() != '/') dirWithSlash.push_back('/');
        pattern = dirWithSlash + name;
        return true;
    }
    return false;
}

}  // namespace util
