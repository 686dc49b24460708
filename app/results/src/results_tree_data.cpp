/*
 * Finds run index files on disk, reads them into a list of projects, and keeps the numbered choice
 * of runs that reports compare. ScanProjects fills m_projects, AssignSelection numbers the recent
 * runs of one project, ToggleRunSelection renumbers when the user picks or drops a run, and
 * BuildSelectedRunList turns the numbers into one ordered list of pointers. That list is shared by
 * the whole process and does not own its entries. RemoveAll therefore empties it and calls the
 * cleared hook before it frees a project, and a scan begins with RemoveAll.
 */
#include "results/results_tree_data.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "util/ini_settings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>

namespace results {

namespace {

// One hook for the whole process, built at its first use; setting another replaces it.
std::function<void()>& clearedHook() {
    static std::function<void()> hook;
    return hook;
}

std::string slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A bare ".zqh" has four characters and fails the size test, while "a.ZQH" passes because case is
// ignored.
bool hasIndexExtension(const std::string& name) {
    return name.size() > 4 && platform::EqualsNoCase(name.substr(name.size() - 4), ".zqh");
}

// The names of a folder's entries in byte order (the listing order of a
// Linux folder is not stable); false when the folder cannot be opened.
bool listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    while (struct dirent* d = ::readdir(dir)) {
        std::string n = d->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

}  // namespace

// Element k is meant for the run numbered k + 1 and may be null, so readers check each pointer.
std::vector<CZqResultsEntry*>& SelectedResultRuns() {
    static std::vector<CZqResultsEntry*> list;
    return list;
}

// Hands back the hook it replaces, so a caller can put that one back later.
std::function<void()> SetSelectedRunsClearedHook(std::function<void()> hook) {
    std::function<void()> previous = std::move(clearedHook());
    clearedHook() = std::move(hook);
    return previous;
}

CZqResultsTreeData::~CZqResultsTreeData() { RemoveAll(); }

void CZqResultsTreeData::RemoveAll() {
    // The chosen runs go before the entries they point at.
    SelectedResultRuns().clear();
    // The hook runs when the list is already empty but the entries still exist, so a listener can
    // drop its own pointers in time.
    if (clearedHook()) clearedHook()();
    while (!m_projects.empty()) m_projects.pop_back();
    m_iSelectedCount = 0;
}

// The device and inode pair identifies the real folder, because stat follows links. A failed stat
// also answers false, so such a folder is treated like one already seen.
bool CZqResultsTreeData::firstVisit(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    return m_visited.insert({static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)})
        .second;
}

// True means that an index file was found or a subfolder entered, not that a project was read.
// Callers must still cope with an empty project list.
bool CZqResultsTreeData::ScanProjects(const char* currentProjectPath) {
    RemoveAll();
    m_visited.clear();
    std::string folder = slashes(util::ReadINIString("paths", "ProjectPath", m_sDefaultProjectPath.c_str(), true));
    if (!folder.empty()) folder.pop_back();  // the setting ends with a separator
    m_sProjectsFolder = folder;

    int found = 0;
    if (currentProjectPath && *currentProjectPath) {
        const std::string current = slashes(currentProjectPath);
        // With the projects folder "/data/Projects" and the current project "/data/Other/a.zq2",
        // the first 14 characters differ, so "/data/Other" is scanned before the projects folder
        // and its projects come first in the list.
        if (current.size() > folder.size() && !platform::EqualsNoCase(current.substr(0, folder.size()), folder)) {
            const std::size_t slash = current.find_last_of('/');
            if (slash != std::string::npos && slash != 0) {
                const std::string own = current.substr(0, slash);
                struct stat st {};
                if (::stat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) found += ScanFolderForIndexes(own);
            }
        }
    }
    bool entered = false;
    struct stat st {};
    if (!folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        found += ScanFolderForIndexes(folder);
        entered = ScanSubfolders(folder);
    }
    return entered || found > 0;
}

int CZqResultsTreeData::ScanFolderForIndexes(const std::string& folder) {
    // A folder reached a second time (a link to it) adds nothing.
    if (!firstVisit(folder)) return 0;
    std::vector<std::string> names;
    if (!listFolder(folder, names)) return 0;
    int count = 0;
    for (const std::string& n : names) {
        if (!hasIndexExtension(n)) continue;
        struct stat st {};
        // stat follows links, so a link to an index file counts, while a folder that merely has
        // the extension is passed over.
        if (::stat(join(folder, n).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        // Counted before the index is read, so an unreadable index still counts as found.
        ++count;
        AddProjectIndex(n, folder);
    }
    return count;
}

// Walks depth first in sorted order: a subfolder's own indexes come before those of its children.
// The catch sits in each level, so an error deep down shows one message and the parent level goes
// on with its next folder.
bool CZqResultsTreeData::ScanSubfolders(const std::string& folder) {
    bool entered = false;
    try {
        std::vector<std::string> names;
        if (!listFolder(folder, names)) return false;
        for (const std::string& n : names) {
            const std::string sub = join(folder, n);
            struct stat st {};
            if (::stat(sub.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            // A folder that cannot be entered is skipped.
            DIR* probe = ::opendir(sub.c_str());
            if (!probe) continue;
            ::closedir(probe);
            // Each real folder once: a link back up, or a loop of links,
            // ends here instead of walking without end.
            struct stat seen {};
            ::stat(sub.c_str(), &seen);
            // This only looks; ScanFolderForIndexes below records the folder. It must therefore
            // run before the recursion, or a link back to this folder would be entered again.
            if (m_visited.count({static_cast<unsigned long long>(seen.st_dev),
                                 static_cast<unsigned long long>(seen.st_ino)}))
                continue;
            entered = true;
            ScanFolderForIndexes(sub);
            ScanSubfolders(sub);
        }
    } catch (const std::exception&) {
        platform::MessageBox("Unexpected error Reading Project Data", std::string(),
                             platform::MB_OK | platform::MB_ICONERROR);
    }
    return entered;
}

bool CZqResultsTreeData::AddProjectIndex(const std::string& fileName, const std::string& folder) {
    auto index = std::make_unique<CZqResultsArray>(join(folder, fileName));
    if (!index->Read()) return false;
    // Growing the vector moves only the owning pointers, so addresses of projects and runs already
    // handed out stay valid.
    if (m_projects.capacity() == m_projects.size()) m_projects.reserve(m_projects.size() + 30);
    m_projects.push_back(std::move(index));
    return true;
}

// Numbers the leading runs that follow one another closely. With a gap of 600 and run times 5000,
// 4800 and 4100, the differences are 200 and 700, so two runs are taken and numbered 2, 1, 0. For
// a project that is not current it only sets the numbers to 0 and leaves m_iSelectedCount alone.
void CZqResultsTreeData::NumberRecentRuns(CZqResultsArray* project, bool isCurrent) {
    if (!project) return;
    int n = 0;
    if (isCurrent) {
        const int gap = static_cast<int>(util::ReadINIInt("preferences", "MaxRunDeltaSeconds", 600));
        for (int i = 0; i < project->GetSize(); ++i) {
            CZqResultsEntry* e = project->GetAt(i);
            if (!e) break;
            // The difference expects the newest run first and is taken in long long so that it
            // cannot overflow. A gap of 0 or less turns the test off and takes every run.
            if (i > 0 && gap > 0 &&
                static_cast<long long>(project->GetAt(i - 1)->m_lRunTime) - e->m_lRunTime > gap)
                break;
            ++n;
        }
        m_iSelectedCount = n;
    }
    int number = n;
    for (int i = 0; i < project->GetSize(); ++i) project->GetAt(i)->m_iSelection = number > 0 ? number-- : 0;
}

// Each project is renumbered, which also wipes an earlier choice. If the wanted project gave no
// runs, the first other project that has some is numbered as if it were current.
void CZqResultsTreeData::AssignSelection(const std::string& currentIndexPath) {
    m_iSelectedCount = 0;
    CZqResultsArray* other = nullptr;
    const std::string wanted = slashes(currentIndexPath);
    for (const auto& p : m_projects) {
        const bool current = platform::EqualsNoCase(slashes(p->m_sIndexPath), wanted);
        NumberRecentRuns(p.get(), current);
        if (!current && !other && p->GetSize() > 0) other = p.get();
    }
    if (m_iSelectedCount == 0 && other) NumberRecentRuns(other, true);
}

// Number 1 is the run chosen last, and shownNumber is 0 when the tree shows no number for the run.
// Removing number 2 of 1 to 4 at capacity 3 clears 4, turns 3 into 2 and leaves a count of 2.
// Adding a run to 1 and 2 makes them 2 and 3, and the new run becomes 1.
void CZqResultsTreeData::ToggleRunSelection(CZqResultsEntry* entry, int shownNumber, int capacity) {
    if (!entry) return;
    int limit, low, high, step;
    int count = m_iSelectedCount;
    if (shownNumber != 0) {  // remove the run
        limit = capacity;
        low = entry->m_iSelection + 1;
        high = 9999;
        step = -1;
        count = std::min(count, capacity) - 1;
    } else if (entry->m_iSelection <= 0) {  // add a new run
        limit = 9999;
        low = 1;
        high = 9999;
        step = 1;
        count = count + 1;
    } else {  // a chosen run beyond the capacity chosen again
        // Run 4 at capacity 3 moves to the front: 1 to 3 become 2 to 4, and the count stays the
        // same.
        limit = 9999;
        low = 1;
        high = entry->m_iSelection - 1;
        step = 1;
    }
    for (const auto& p : m_projects)
        for (int i = 0; i < p->GetSize(); ++i) {
            CZqResultsEntry* e = p->GetAt(i);
            if (e->m_iSelection > limit) e->m_iSelection = 0;
            else if (e->m_iSelection >= low && e->m_iSelection <= high) e->m_iSelection += step;
        }
    // Set after the loop, so that the shift cannot change the toggled run's final number.
    entry->m_iSelection = shownNumber != 0 ? 0 : 1;
    m_iSelectedCount = std::max(count, 0);
}

// A key made of values, such as "base@1200", can still be compared after the entry itself has been
// freed.
std::string RunKey(const std::string& fileBaseName, std::int32_t runTime) {
    return fileBaseName + "@" + std::to_string(runTime);
}

// Null places are skipped and do not count towards the limit. The order is kept, so the same runs
// in another order give a different result.
std::vector<std::string> ChosenRunKeys(std::size_t most) {
    std::vector<std::string> keys;
    for (const CZqResultsEntry* e : SelectedResultRuns()) {
        if (keys.size() >= most) break;
        if (e) keys.push_back(RunKey(e->m_sFileBaseName, e->m_lRunTime));
    }
    return keys;
}

// A capacity below 1 leaves the old list untouched. Otherwise the list gets the smaller of
// capacity and chosen count: capacity 5 with 3 chosen gives three places, and the run numbered 2
// lands at index 1.
void CZqResultsTreeData::BuildSelectedRunList(int slots) {
    if (slots < 1) return;
    slots = std::min(slots, m_iSelectedCount);
    std::vector<CZqResultsEntry*>& list = SelectedResultRuns();
    list.assign(static_cast<std::size_t>(std::max(slots, 0)), nullptr);
    if (slots < 1) return;
    for (const auto& p : m_projects)
        for (int i = 0; i < p->GetSize(); ++i) {
            CZqResultsEntry* e = p->GetAt(i);
            if (e->m_iSelection >= 1 && e->m_iSelection <= slots)
                list[static_cast<std::size_t>(e->m_iSelection - 1)] = e;
        }
}

}  // namespace results
