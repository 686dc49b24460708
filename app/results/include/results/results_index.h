// The results index of a project: the small ".zqh" text file beside the
// project file that lists its runs whose result files still exist, newest
// first (run name, base name of the run's files, the time the run finished).
// Qt-free. The simulation driver adds each finished run; the results trees
// read every project's index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace results {

class CZqResultsArray;

// One run of a project's index.
class CZqResultsEntry {
public:
    CZqResultsEntry() = default;
    CZqResultsEntry(const std::string& runName, const std::string& fileBaseName, std::int32_t runTime,
                    CZqResultsArray* owner, int selection = 0)
        : m_sRunName(runName), m_sFileBaseName(fileBaseName), m_lRunTime(runTime), m_iSelection(selection),
          m_pOwner(owner) {}
    CZqResultsEntry(const CZqResultsEntry&) = default;
    CZqResultsEntry& operator=(const CZqResultsEntry&) = default;
    virtual ~CZqResultsEntry() = default;

    std::string m_sRunName;       // display name, e.g. "Baseline Design"
    std::string m_sFileBaseName;  // base name (no folder, no extension) of the run's files
    std::int32_t m_lRunTime = 0;  // seconds since 1970-01-01 00:00 UTC
    int m_iSelection = 0;         // 0 = not chosen; 1, 2, ... position among the chosen runs (memory only)
    CZqResultsArray* m_pOwner = nullptr;  // the index holding the entry (not owning)
};

// The index of one project; owns its entries (position 0 is the newest run).
class CZqResultsArray {
public:
    explicit CZqResultsArray(const std::string& indexPath = std::string(),
                             const std::string& projectTitle = std::string());
    virtual ~CZqResultsArray();
    CZqResultsArray(const CZqResultsArray&) = delete;
    CZqResultsArray& operator=(const CZqResultsArray&) = delete;

    // Reads the index file into the entries, leaving out the entry whose run
    // name equals skipRunName exactly (case counts) and every entry none of
    // whose files ("<folder><base>.*", any case) exists. False without a
    // message when the file is missing or ends inside an entry; a malformed
    // token is reported under "CZqResultsArray::Read() Error".
    bool Read(const char* skipRunName = nullptr);
    // Writes the title and all entries, replacing the file only once the new
    // text is completely on disk (a temporary file in the same folder renamed
    // over the old one): a failed write leaves the previous index as it was.
    bool Write();
    // The first entry whose file base name equals the text without regard to
    // case, or null.
    CZqResultsEntry* FindEntryByFile(const std::string& fileBaseName) const;

    // The file's bytes for the current title and entries.
    std::string FormatText() const;

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    CZqResultsEntry* GetAt(int i) const { return m_entries[static_cast<std::size_t>(i)].get(); }
    // Takes ownership; the entry's owner becomes this index.
    void InsertAt(int i, std::unique_ptr<CZqResultsEntry> entry);
    void Append(std::unique_ptr<CZqResultsEntry> entry) { InsertAt(GetSize(), std::move(entry)); }
    void RemoveAll();

    std::string m_sProjectTitle;
    std::string m_sIndexPath;

private:
    std::vector<std::unique_ptr<CZqResultsEntry>> m_entries;
};

// The index path of a project file: its path up to its last "." plus ".zqh"
// (a path without a point in its file name gets ".zqh" appended).
std::string ResultsIndexPath(const std::string& projectPath);
// The folder of a path, up to and including its last "/" or "\" (empty when
// there is none).
std::string IndexFolder(const std::string& indexPath);
// True when a file named "<base>.<anything>" is in the folder (names compared
// without regard to case).
bool RunFilesExist(const std::string& folder, const std::string& fileBaseName);
// The base names a folder's files stand for, listed once (lower case).
class RunFileNames {
public:
    explicit RunFileNames(const std::string& folder);
    bool Has(const std::string& fileBaseName) const;

private:
    std::unordered_set<std::string> bases_;
};
// A quoted field as the index writes it: width max(L + 2, 10), inner double
// quotes doubled, then the comma.
std::string FormatQuotedField(const std::string& text);
// An integer right-aligned in 8 characters (more when it needs them), then
// the comma.
std::string FormatIntField(std::int64_t value);

// The number of runs the project's index lists whose files still exist; 0
// when the index is missing or cannot be read.
int CountProjectResultsRuns(const std::string& projectPath, const std::string& projectTitle);
// Records a finished run at the front of the project's index (an older entry
// of the same run name leaves it) and rewrites the index. False when an
// existing index cannot be read (the file stays as it was) or the new one
// cannot be written.
bool AddRunToResultsIndex(const std::string& projectPath, const std::string& projectTitle,
                          const std::string& runName, const std::string& fileBaseName, std::int32_t runTime);

}  // namespace results
