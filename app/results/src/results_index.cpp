/*
 * Keeps a project's list of results runs in a text index beside the project file. Each run's
 * record follows a positive marker, and a marker that is not positive ends the list. Reading keeps
 * the runs that still have files in the index's folder, so the list in memory can be shorter than
 * the one on disk. Adding a run reads the index without that run's earlier record, puts the new
 * one first and writes the whole file again through a temporary file.
 */
#include "results/results_index.h"

#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/zq_text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>

namespace results {

namespace {

std::string lowerCase(const std::string& s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Writes all bytes to the descriptor; false on any failure.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so each pass goes on from what is done; a call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// True when only blanks and commas are left of the line being read and the
// file holds nothing after it.
bool wholeFileConsumed(const util::CZqTextFile& file) {
    if (!file.IsExhausted()) return false;
    const std::string& line = file.GetLineBuffer();
    for (unsigned i = file.GetPosition(); i < file.GetLineLength() && i < line.size(); ++i) {
        char c = line[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ',') return false;
    }
    return true;
}

}  // namespace

CZqResultsArray::CZqResultsArray(const std::string& indexPath, const std::string& projectTitle)
    : m_sProjectTitle(projectTitle), m_sIndexPath(indexPath) {}

CZqResultsArray::~CZqResultsArray() { RemoveAll(); }

void CZqResultsArray::RemoveAll() {
    // Last to first, as the entries were handed out.
    while (!m_entries.empty()) m_entries.pop_back();
}

// Takes ownership of the entry and makes this array its owner. A null entry is ignored, and a
// position out of range is moved to the nearest end, so -1 inserts at the front.
void CZqResultsArray::InsertAt(int i, std::unique_ptr<CZqResultsEntry> entry) {
    if (!entry) return;
    entry->m_pOwner = this;
    if (i < 0) i = 0;
    if (i > GetSize()) i = GetSize();
    if (m_entries.capacity() == m_entries.size()) m_entries.reserve(m_entries.size() + 30);
    m_entries.insert(m_entries.begin() + i, std::move(entry));
}

// Compares without regard to case and returns the first match, or null. The array still owns the
// entry, so the pointer is good until that entry is removed.
CZqResultsEntry* CZqResultsArray::FindEntryByFile(const std::string& fileBaseName) const {
    const std::string wanted = lowerCase(fileBaseName);
    for (const auto& e : m_entries)
        if (lowerCase(e->m_sFileBaseName) == wanted) return e.get();
    return nullptr;
}

// Replaces the current entries with those of the index, leaving out the run named skipRunName if
// one is given. False means the file could not be opened or read to its end; entries read before a
// failure remain, so callers must look at the result and not just at the size.
bool CZqResultsArray::Read(const char* skipRunName) {
    RemoveAll();
    const std::string folder = IndexFolder(m_sIndexPath);
    std::unique_ptr<RunFileNames> runFiles;  // the folder listed once, at the first entry
    util::CZqTextFile file;
    if (m_sIndexPath.empty() || !file.Open(m_sIndexPath, util::CZqTextFile::modeRead, nullptr, ';')) return false;
    try {
        file.ReadInt();  // header marker, its value unchecked
        std::string title = file.ReadQuotedString(true);
        // A title given by the caller takes precedence over the one in the file.
        if (m_sProjectTitle.empty()) m_sProjectTitle = title;
        int marker = file.ReadInt();
        while (marker > 0) {
            // A positive marker with nothing behind it ends the list normally; reading on would
            // run past the end of the file.
            if (wholeFileConsumed(file)) break;
            CZqResultsEntry working;
            working.m_pOwner = this;
            working.m_sRunName = file.ReadQuotedString(true);
            working.m_sFileBaseName = file.ReadQuotedString(true);
            working.m_lRunTime = static_cast<std::int32_t>(file.ReadInt());
            // Run names are compared exactly, case included, unlike file base names.
            const bool skipped = skipRunName != nullptr && working.m_sRunName == skipRunName;
            if (!skipped && !runFiles) runFiles = std::make_unique<RunFileNames>(folder);
            // A record whose files are gone is dropped here, so a later Write() removes it from
            // the index as well.
            if (!skipped && runFiles->Has(working.m_sFileBaseName))
                Append(std::make_unique<CZqResultsEntry>(working));
            marker = file.ReadInt();
        }
    } catch (const util::CZqFileException& e) {
        util::ReportZqFileException(e, "CZqResultsArray::Read() Error");
        file.Close();
        return false;
    } catch (const platform::FileException&) {
        // The file ended before its end marker: the entries read so far stay.
        file.Close();
        return false;
    } catch (const std::exception&) {
        file.Close();
        platform::MessageBox("Unknown error in CZqResultsArray::Read().", std::string(),
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    file.Close();
    return true;
}

std::string CZqResultsArray::FormatText() const {
    std::string out;
    out += FormatIntField(1);
    out += FormatQuotedField(m_sProjectTitle);
    out += "\r\n";
    for (const auto& e : m_entries) {
        out += FormatIntField(1);
        out += FormatQuotedField(e->m_sRunName);
        out += FormatQuotedField(e->m_sFileBaseName);
        out += FormatIntField(e->m_lRunTime);
        out += "\r\n";
    }
    // The end marker: Read() stops at the first marker that is not positive.
    out += FormatIntField(-1);
    return out;
}

// Returns true once the new index has taken the old one's place. On failure the temporary file is
// removed and the old index is left as it was.
bool CZqResultsArray::Write() {
    if (m_sIndexPath.empty()) return false;
    std::string bytes;
    try {
        bytes = FormatText();
    } catch (const std::exception&) {
        platform::MessageBox("Unknown error in CZqResultsArray::Write().", std::string(),
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // A temporary file beside the index, renamed over it once complete: the
    // old index stays whole until the new one is.
    // An index stored under another case is the one replaced.
    const std::string target = platform::ResolvePathNoCase(m_sIndexPath);
    // In the same folder as the target, because rename cannot replace a file across file systems.
    std::string tmpl = target + ".XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a modifiable buffer with a
    // closing null.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    const std::string tmpPath(name.data());
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat old {};
    // mkstemp creates the file for its owner alone. The old index's permissions are carried over;
    // a new index gets the usual ones, for example 0644 under a mask of 022.
    mode_t mode = (::stat(target.c_str(), &old) == 0) ? (old.st_mode & 07777) : (0666 & ~mask);
    (void)::fchmod(fd, mode);  // a mode that cannot be set is no reason to lose the run
    // The data is forced to disk before the rename, so the index name does not come to stand for
    // unwritten contents.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even when writing has failed; its own error counts as a
    // failure too.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmpPath.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmpPath.c_str());
    return ok;
}

// Only a dot in the file name marks an extension: "/p/job.abc" gives "/p/job.zqh", while
// "/p/shop.v2/job" gives "/p/shop.v2/job.zqh".
std::string ResultsIndexPath(const std::string& projectPath) {
    const std::size_t slash = projectPath.find_last_of("/\\");
    const std::size_t dot = projectPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return projectPath + ".zqh";
    return projectPath.substr(0, dot) + ".zqh";
}

// The closing slash is kept. A bare file name gives an empty folder, which RunFileNames reads as
// the current one.
std::string IndexFolder(const std::string& indexPath) {
    const std::size_t slash = indexPath.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : indexPath.substr(0, slash + 1);
}

// Lists the whole folder on each call; for several names, build one RunFileNames and ask it
// repeatedly, as Read() does.
bool RunFilesExist(const std::string& folder, const std::string& fileBaseName) {
    return RunFileNames(folder).Has(fileBaseName);
}

RunFileNames::RunFileNames(const std::string& folder) {
    std::string dirPath = folder.empty() ? std::string(".") : folder;
    for (char& c : dirPath)
        if (c == '\\') c = '/';
    DIR* dir = ::opendir(dirPath.c_str());
    // A folder that cannot be opened leaves the set empty, so Has() is false for every name.
    if (!dir) return;
    while (struct dirent* d = ::readdir(dir)) {
        const std::string nm = d->d_name;
        if (nm.find('.') == std::string::npos || nm == "." || nm == "..") continue;
        bool folderEntry = d->d_type == DT_DIR;
        // For links and for file systems that give no type, stat decides. An entry it cannot
        // reach, such as a broken link, is skipped like a folder.
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
            struct stat st {};
            const std::string full = dirPath + (dirPath.back() == '/' ? "" : "/") + nm;
            folderEntry = ::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode);
        }
        if (folderEntry) continue;
        // Every base the name can stand for: "a.b.c" is a file of "a" and of "a.b".
        const std::string lower = lowerCase(nm);
        for (std::size_t dot = lower.find('.'); dot != std::string::npos; dot = lower.find('.', dot + 1))
            bases_.insert(lower.substr(0, dot));
    }
    ::closedir(dir);
}

bool RunFileNames::Has(const std::string& fileBaseName) const { return bases_.count(lowerCase(fileBaseName)) > 0; }

// Doubles inner quotes, then pads with at least one blank before the comma. "Base" has 4
// characters, so the width is 10, 10 - 1 - 4 = 5 blanks follow the closing quote, and the field is
// 12 characters long.
std::string FormatQuotedField(const std::string& text) {
    std::string inner;
    inner.reserve(text.size() + 2);
    for (char c : text) {
        inner.push_back(c);
        if (c == '"') inner.push_back('"');
    }
    const std::size_t len = inner.size();
    const std::size_t width = std::max<std::size_t>(len + 2, 10);
    std::string out = "\"" + inner + "\"";
    out.append(width - 1 - len, ' ');
    out.push_back(',');
    return out;
}

std::string FormatIntField(std::int64_t value) {
    char buf[32];
    // Right-aligned in 8 columns, so 1 becomes seven blanks and "1,". A longer number widens the
    // field and is not cut; the buffer has room for any 64-bit value.
    std::snprintf(buf, sizeof buf, "%8lld,", static_cast<long long>(value));
    return buf;
}

// Counts the runs that still have files. A missing index gives 0, and so does one that fails
// partway, even if some entries were read.
int CountProjectResultsRuns(const std::string& projectPath, const std::string& projectTitle) {
    CZqResultsArray index(ResultsIndexPath(projectPath), projectTitle);
    if (!util::FileExists(index.m_sIndexPath)) return 0;
    if (!index.Read()) return 0;
    return index.GetSize();
}

// True when something not a folder stands at the path (readable or not).
static bool indexFilePresent(const std::string& path) {
    struct stat st {};
    return ::stat(platform::ResolvePathNoCase(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Makes the run the first in the index and creates the index if there is none. An earlier record
// of the same run name is skipped while reading, so it is replaced and not listed twice.
bool AddRunToResultsIndex(const std::string& projectPath, const std::string& projectTitle,
                          const std::string& runName, const std::string& fileBaseName, std::int32_t runTime) {
    CZqResultsArray index(ResultsIndexPath(projectPath), projectTitle);
    // An index that is there but cannot be read is never overwritten: the
    // runs it records would be lost.
    if (indexFilePresent(index.m_sIndexPath) && !index.Read(runName.c_str())) return false;
    index.InsertAt(0, std::make_unique<CZqResultsEntry>(runName, fileBaseName, runTime, &index, 0));
    return index.Write();
}

}  // namespace results
