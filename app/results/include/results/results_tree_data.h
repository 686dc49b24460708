// The results tree data: the results indexes of every project under the
// projects folder (and of the open project when it lies elsewhere), which of
// their runs are chosen for the results view and in which order, and the
// ordered list of the chosen runs the results view reads. Qt-free.
#pragma once

#include "results/results_index.h"

#include <functional>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace results {

// The runs the results view shows, slot k - 1 holding the run numbered k
// (slots may be empty). Not owning: every rebuild of the tree data empties it
// before the entries go, so no slot ever points at a freed run.
std::vector<CZqResultsEntry*>& SelectedResultRuns();
// Called whenever the list is emptied by a rebuild (the results view drops
// its run slots there). Returns the previous hook.
std::function<void()> SetSelectedRunsClearedHook(std::function<void()> hook);

// What names one run among results calculated over several (the life-cycle
// cost summary): its file base name and run time, "<base>@<time>".
std::string RunKey(const std::string& fileBaseName, std::int32_t runTime);
// The keys of the chosen runs, in slot order, empty slots passed over, at
// most `most` of them.
std::vector<std::string> ChosenRunKeys(std::size_t most);

class CZqResultsTreeData {
public:
    CZqResultsTreeData() = default;
    virtual ~CZqResultsTreeData();
    CZqResultsTreeData(const CZqResultsTreeData&) = delete;
    CZqResultsTreeData& operator=(const CZqResultsTreeData&) = delete;

    // Rebuilds the project list from the projects folder ([paths] ProjectPath,
    // relative to the program folder) and its subfolders, plus the current
    // project's own folder when it is outside. True when a subfolder was
    // entered or an index file was found. Full paths throughout: the
    // process's current directory never changes. Each real folder is searched
    // once, however many symbolic links lead to it.
    bool ScanProjects(const char* currentProjectPath);
    // Numbers the recent runs of the current project (else of the first
    // other project with runs) and clears every other run's number.
    void AssignSelection(const std::string& currentIndexPath);
    // Adds or removes a run (shownNumber: the number the tree shows for it,
    // 0 for none) among the chosen runs of a report showing capacity runs.
    void ToggleRunSelection(CZqResultsEntry* entry, int shownNumber, int capacity);
    // Fills SelectedResultRuns with up to slots runs (nothing when slots < 1).
    void BuildSelectedRunList(int slots);
    // Deletes every project index (last to first) and empties
    // SelectedResultRuns first.
    void RemoveAll();

    // Steps of the scan and of the selection.
    int ScanFolderForIndexes(const std::string& folder);
    bool ScanSubfolders(const std::string& folder);
    bool AddProjectIndex(const std::string& fileName, const std::string& folder);
    void NumberRecentRuns(CZqResultsArray* project, bool isCurrent);

    int GetProjectCount() const { return static_cast<int>(m_projects.size()); }
    CZqResultsArray* GetProject(int i) const { return m_projects[static_cast<std::size_t>(i)].get(); }

    // The default of [paths] ProjectPath ("Projects\" unless the edition says
    // otherwise) and the folder the last scan used (no separator at its end).
    std::string m_sDefaultProjectPath = "Projects\\";
    std::string m_sProjectsFolder;

    int m_iSelectedCount = 0;
    int m_iReportCapacity = 1;

private:
    bool firstVisit(const std::string& folder);

    std::vector<std::unique_ptr<CZqResultsArray>> m_projects;
    // Folders already searched, by device and inode.
    std::set<std::pair<unsigned long long, unsigned long long>> m_visited;
};

}  // namespace results
