/*
 * Describes a failed file operation as an exception that carries a cause, an errno value and a
 * file name. CauseFromErrno sorts errno values into causes, and the constructor builds the what()
 * text from its arguments, since the base class is set up before the members.
 */
#include "platform/file_exception.h"

#include <cerrno>
#include <cstring>

namespace platform {

static std::string describeFileException(FileException::Cause cause, int osError, const std::string& fileName) {
    std::string s = FileException::CauseText(cause);
    if (!fileName.empty()) s += ": " + fileName;
    // With fileNotFound, ENOENT and a.txt the text on Linux reads "File not found: a.txt (No such
    // file or directory)"; an osError of 0 drops the bracketed part.
    if (osError != 0) s += std::string(" (") + std::strerror(osError) + ")";
    return s;
}

FileException::FileException(Cause cause, int osError, const std::string& fileName)
    : std::runtime_error(describeFileException(cause, osError, fileName)),
      cause_(cause),
      osError_(osError),
      fileName_(fileName) {}

FileException::Cause FileException::CauseFromErrno(int err) {
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case ETXTBSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT: return diskFull;
    // Causes such as endOfFile and lockViolation come from no errno value here, so code that
    // throws them has to name them itself.
    default: return genericException;
    }
}

const char* FileException::CauseText(Cause cause) {
    switch (cause) {
    case none: return "No error";
    case genericException: return "File error";
    case fileNotFound: return "File not found";
    case badPath: return "Invalid path";
    case tooManyOpenFiles: return "Too many open files";
    case accessDenied: return "Access denied";
    case invalidFile: return "Invalid file";
    case removeCurrentDir: return "Cannot remove the current directory";
    case directoryFull: return "Directory full";
    case badSeek: return "Seek error";
    case hardIO: return "Hardware I/O error";
    case sharingViolation: return "Sharing violation";
    case lockViolation: return "Lock violation";
    case diskFull: return "Disk full";
    case endOfFile: return "Unexpected end of file";
    }
    // Reached when cause holds a number outside the enumeration, for instance after a cast.
    return "File error";
}

}  // namespace platform
