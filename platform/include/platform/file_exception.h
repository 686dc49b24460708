// The class library's file and user exceptions, as the system's readers and
// writers catch them: a file exception carries a cause (with the home
// platform's numbers), the operating-system error and the file name; the end
// of a file met while reading is the cause endOfFile. A user exception ends
// an operation the user (or a message already shown) has cancelled.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class FileException : public std::runtime_error {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    FileException() : FileException(none, 0, std::string()) {}
    FileException(Cause cause, int osError, const std::string& fileName);

    Cause cause() const { return cause_; }
    int osError() const { return osError_; }
    const std::string& fileName() const { return fileName_; }

    // The cause that fits an errno value.
    static Cause CauseFromErrno(int err);
    // Short English description of a cause.
    static const char* CauseText(Cause cause);

private:
    Cause cause_;
    int osError_;
    std::string fileName_;
};

class UserException : public std::runtime_error {
public:
    UserException() : std::runtime_error("operation cancelled") {}
};

}  // namespace platform
