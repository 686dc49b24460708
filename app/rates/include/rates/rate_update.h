// The utility-rate update check: the rate-update components (RateUpd) of
// the building database, the check that downloads each published rate file
// into the update folder, reads its tags, offers the changed rates and
// replaces the chosen ones by importing the files. Qt-free: the question,
// the download dialog, the choice, the import and the frame's reactions
// come through RateUpdateHooks.
//
// A replacement never loses a rate: each file is first read into a model of
// its own (a file with errors, or one that defines no UTILITY-RATE of the
// entry's name, drops out before anything is deleted); the building
// description is saved to a scratch input file and kept in memory; an import
// that fails after the deletions puts the description back as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rates/rate_download.h"

namespace rates {

// One RateUpd object while a check runs.
struct RateUpdateEntry {
    int object = -1;      // object index of the RateUpd object
    int reference = 0;    // the utility rate DetailName names
    int lastImport = 0;
    int lastCheck = 0;
    std::string rateName;
    std::string localFile;
    std::string fileDescription, fileVersion;
    std::string currentDescription, currentVersion;
    int selected = 0;
    // The rate and the components that belong to it, in deletion order.
    std::vector<long> dependents;
    std::vector<int> commands;
};

// Set while CheckForRateUpdates runs; CreateRateUpdateComponents does
// nothing while it is set.
extern int g_nRateUpdateBusy;

struct RateUpdateHooks {
    // Yes/No question (program title, question icon): true for Yes.
    std::function<bool(const std::string& question)> askYesNo;
    // The download dialog: true when the local file is there.
    std::function<bool(const RateFileRequest& request, const std::string& localFile)> download;
    // The updates dialog over the selected entries: true for its OK.
    std::function<bool(std::vector<RateUpdateEntry>& entries)> chooseRates;
    // Imports an input file into the project: true when it was imported.
    std::function<bool(const std::string& file, const std::string& projectFolder)> importFile;
    std::function<void(const std::string& text)> status;
    std::function<void()> refreshTree;
    // The program mode as the project stores it, and the project tree.
    std::function<void()> restoreViews;
    std::function<void(const std::string& text)> message;
    // Empty: the program folder followed by "Rates/Updates/".
    std::string updateFolder;
};
RateUpdateHooks& Hooks();
void ResetHooks();

// The update folder (ends with '/').
std::string RateUpdateFolder();

// Creates a RateUpd object for every utility rate named in the project's
// AutoUpdRateNames that no RateUpd names yet. Answers the number created.
int CreateRateUpdateComponents();

// What a check did.
struct RateCheckOutcome {
    int offered = 0;    // entries the dialog listed
    int imported = 0;   // rates replaced
    bool restored = false;  // an import failed and the description was put back
};
RateCheckOutcome CheckForRateUpdates(const std::string& projectPath, bool ask);

// The entries of the project's RateUpd objects (selected: DetailName names
// an existing utility rate).
std::vector<RateUpdateEntry> CollectRateUpdateEntries();
// Reads the entry's local file's tags; false (deselected) when it cannot be
// read. Stamps DateLastCheck.
bool ReadRateUpdateFile(RateUpdateEntry& entry);
// The current time in that integer property of the RateUpd object.
void StampRateUpdateDate(int object, const char* property);
// The rate and its own components (its block charges, and theirs).
void CollectRateDependents(RateUpdateEntry& entry);
// Who names whom: for every component of the model, the components whose
// values name it (built once per check).
struct RateReferrers {
    std::vector<std::vector<int>> byReference;  // index: reference
};
RateReferrers CollectRateReferrers();
// Whether every component linked to or naming a member is a member itself.
bool RateDependentsAreOwn(const RateUpdateEntry& entry, const RateReferrers& referrers);
// The file read into a model of its own: empty when it reads cleanly and
// defines a UTILITY-RATE of the name, else the reason naming the file.
std::string CheckRateUpdateFile(const std::string& path, const std::string& text, const std::string& rateName);
// Whether the input text defines a UTILITY-RATE of that name.
bool DefinesUtilityRate(const std::string& text, const std::string& rateName);

}  // namespace rates
