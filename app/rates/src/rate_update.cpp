// The rate-update components and the check.
#include "rates/rate_update.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <cstring>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "extora/relations.h"
#include "extora/writer.h"
#include "orlimo/orlimo.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "rates/rate_tags.h"
#include "shell/type_strings.h"
#include "util/ini_settings.h"

namespace rates {
namespace fs = std::filesystem;

// 1 while CheckForRateUpdates works, 0 otherwise. CreateRateUpdateComponents does nothing while it
// is set, so no objects are added under the entries being handled.
int g_nRateUpdateBusy = 0;

namespace {

// The data type codes handed to ZIV_SetBDData: kText goes with a character pointer, kInteger with
// a pointer to an int. Code and pointer have to agree.
constexpr int kText = 3;
constexpr int kInteger = 0;

int RateUpdType() { return ZIV_GetDBComponentID("RateUpd"); }
// The database id of a RateUpd property, looked up by name at each call. Callers take zero or less
// as a property that does not exist.
long Prop(const char* property) { return ZIV_GetDatabaseID((std::string("RateUpd:") + property).c_str(), 0); }

// An unknown property and a failed read both give an empty text, so callers cannot tell them from
// a value that is really empty.
std::string ReadText(const char* property, int object) {
    std::string out;
    const long id = Prop(property);
    if (id <= 0 || !ZIV_SetDataString(id, out, 0, 0, 3, object)) return std::string();
    return out;
}

int ReadInt(const char* property, int object, int fallback = 0) {
    int out = fallback;
    const long id = Prop(property);
    if (id <= 0 || !ZIV_SetDataInteger(id, &out, fallback, 0, object)) return fallback;
    return out;
}

// Does nothing when the property is unknown, and reports no failure to the caller.
void StoreText(const char* property, int object, const std::string& value) {
    const long id = Prop(property);
    if (id > 0) ZIV_SetBDData(id, kText, value.c_str(), 0, object, ORLIMO_STATUS_USER_DEFINED);
}

int ProjectInt(const char* property) {
    int out = 0;
    const long id = ZIV_GetDatabaseID((std::string("Project:") + property).c_str(), 0);
    if (id <= 0 || !ZIV_SetDataInteger(id, &out, 0, 0, -1)) return 0;
    return out;
}

// Gives 0 without an open model; callers treat zero or less as no such command.
int RateCommand() {
    cindrel::Model* m = cindrel::CurrentModel();
    return m ? m->CommandIndex("UTILITY-RATE") : 0;
}
int BlockCommand() {
    cindrel::Model* m = cindrel::CurrentModel();
    return m ? m->CommandIndex("BLOCK-CHARGE") : 0;
}

std::string ComponentName(int command, int reference) {
    const char* n = Extora_GetComponentName(command, reference);
    return n ? n : "";
}

// The names of the project's utility rates in order (empty names skipped).
std::vector<std::string> RateNames() {
    std::vector<std::string> out;
    const int command = RateCommand();
    if (command <= 0) return out;
    const int first = VetraExpGetFirstCommandReference(command);
    const int n = VetraExpGetCommandNumOccurences(command);
    // The components of one command have consecutive references: with first 5 and n 3 they are 5,
    // 6 and 7. A first reference of zero or less ends the loop before it starts.
    for (int i = 0; first > 0 && i < n; ++i) {
        const std::string name = ComponentName(command, first + i);
        if (!name.empty()) out.push_back(name);
    }
    return out;
}

// The utility rate of that name: its reference, 0 when there is none.
int RateReference(const std::string& name) {
    const int command = RateCommand();
    if (command <= 0 || name.empty()) return 0;
    const int symbolType = VetraExpGetSymbolTypeOfCommand(command);
    // The name is looked up as a symbol of the command's symbol type, then the symbol is turned
    // into a reference.
    const int symbol = VetraExpSymbolNameToIndex(name.c_str(), symbolType, 0);
    if (symbol <= 0) return 0;
    const int reference = VetraExpGetRefFromComAndSym(command, symbol);
    if (reference <= 0 || VetraExpGetCommandFromReference(reference) != command) return 0;
    // The reference found is checked backwards as well, by its command and its exact name, so a
    // name differing only in case gives 0.
    return ComponentName(command, reference) == name ? reference : 0;
}

// Without a message hook the text goes to a message box, so it reaches the user either way. Status
// texts are dropped when no hook is set.
void Message(const std::string& text) {
    if (Hooks().message) Hooks().message(text);
    else platform::MessageBox(text, "Utility Rate Updates", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void Status(const std::string& text) {
    if (Hooks().status) Hooks().status(text);
}

std::string TypeName(int command) {
    const char* t = shell::GetComponentTypeString(command);
    if (t && *t) return t;
    return "Component";
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Holds the busy flag for a block and clears it on each way out, early returns included. It does
// not count, so an inner scope would clear the flag for the outer one.
struct BusyScope {
    BusyScope() { g_nRateUpdateBusy = 1; }
    ~BusyScope() { g_nRateUpdateBusy = 0; }
};

}  // namespace

// One set of hooks shared by the whole program, made at the first call. A hook may be unset, so
// the functions here test each one before calling it.
RateUpdateHooks& Hooks() {
    static RateUpdateHooks hooks;
    return hooks;
}

void ResetHooks() { Hooks() = RateUpdateHooks(); }

// The folder always ends in '/', because callers append the file name directly.
std::string RateUpdateFolder() {
    if (!Hooks().updateFolder.empty()) {
        std::string f = Hooks().updateFolder;
        if (f.back() != '/') f += '/';
        return f;
    }
    return util::GetProgramFolder() + "Rates/Updates/";
}

// Makes a RateUpd object for each project rate that is listed in AutoUpdRateNames and has none
// yet. Returns how many were made; 0 also stands for switched off, busy or nothing to do.
int CreateRateUpdateComponents() {
    const int type = RateUpdType();
    if (g_nRateUpdateBusy || type <= 0 || ProjectInt("EnableAutoRateUpd") <= 0) return 0;
    const std::vector<std::string> rates = RateNames();
    if (rates.empty()) return 0;
    // The rule list runs before the wanted names are read, so names set by its rules are seen
    // below. A result of 0 ends the work with nothing created.
    if (RuleProcEvalList("RateUpdateInput", 0, 0, -1, nullptr, nullptr) == 0) return 0;
    std::vector<std::string> wanted;
    const long names = ZIV_GetDatabaseID("Project:AutoUpdRateNames", 0);
    // A known property is read for at least one element even if the element count comes back as 0.
    const int count = names > 0 ? std::max(1, ZIV_GetNumElements(names)) : 0;
    for (int e = 0; e < count; ++e) {
        std::string name;
        // The list ends at its first empty element: "A", "", "C" yields just "A".
        if (!ZIV_SetDataString(names + e, name, 0, 0, 3, -1) || name.empty()) break;
        wanted.push_back(name);
    }
    std::set<std::string> named;
    const int objects = ZIV_GetNumObjects(type);
    // The rates that already have an object. New ones are added as they are made, so a second run,
    // or a rate name met twice, makes no duplicate.
    for (int j = 0; j < objects; ++j) named.insert(ReadText("DetailName", j));
    std::vector<int> created;
    for (const std::string& rate : rates) {
        if (std::find(wanted.begin(), wanted.end(), rate) == wanted.end() || named.count(rate)) continue;
        // The object gets a default name built from the rate's; the link to the rate is the
        // DetailName property, which is set below.
        const std::string objectName = ZIV_GetDefaultComponentName(type, rate.c_str());
        const char* record = ZIV_CreateObject(type, objectName.c_str(), 0, 0, 1, 1);
        const int index = record ? ZIV_GetObjectIndex(type, record) : -1;
        const long detail = Prop("DetailName");
        if (index < 0 || detail <= 0 ||
            ZIV_SetBDData(detail, kText, rate.c_str(), 0, index, ORLIMO_STATUS_USER_DEFINED, 0, 1) < 0) {
            platform::MessageBox("Error encountered attempting to create RateUpd Orlimo component.", "",
                                 platform::MB_OK);
            continue;
        }
        named.insert(rate);
        created.push_back(index);
    }
    // The new objects get the list's rule defaults one at a time.
    for (int index : created) RuleProcEvalList("RateUpdateInput", 0, type, index, nullptr, nullptr);
    return static_cast<int>(created.size());
}

// Each RateUpd object gives one entry, in object order, also when its rate is no longer in the
// project. Such an entry keeps its defaults apart from the object index.
std::vector<RateUpdateEntry> CollectRateUpdateEntries() {
    std::vector<RateUpdateEntry> entries;
    const int type = RateUpdType();
    const int objects = type > 0 ? ZIV_GetNumObjects(type) : 0;
    for (int j = 0; j < objects; ++j) {
        RateUpdateEntry e;
        e.object = j;
        const std::string name = ReadText("DetailName", j);
        const int reference = RateReference(name);
        if (reference > 0) {
            e.selected = 1;
            e.reference = reference;
            e.rateName = name;
            e.lastImport = ReadInt("DateLastImport", j);
            e.lastCheck = ReadInt("DateLastCheck", j);
            e.currentDescription = ReadText("RateDescrip", j);
            e.currentVersion = ReadText("RateVersion", j);
        }
        entries.push_back(e);
    }
    return entries;
}

void StampRateUpdateDate(int object, const char* property) {
    const long id = Prop(property);
    const int now = static_cast<int>(platform::Now());
    if (id > 0) ZIV_SetBDData(id, kInteger, &now, 0, object, ORLIMO_STATUS_USER_DEFINED);
}

// Reads the two tag lines into the entry and sets its selection: 1 when the file opens, 0 when it
// does not. A caller can therefore skip a failed entry without clearing it.
bool ReadRateUpdateFile(RateUpdateEntry& e) {
    e.fileDescription.clear();
    e.fileVersion.clear();
    e.selected = 0;
    std::ifstream in(e.localFile);
    if (e.localFile.empty() || !in) return false;
    e.selected = 1;
    std::string first, second;
    RateFileTags tags;
    if (std::getline(in, first)) {
        ApplyRateTagLine(first, tags);
        if (std::getline(in, second)) ApplyRateTagLine(second, tags);
    }
    e.fileDescription = tags.description;
    e.fileVersion = tags.version;
    // Stamped as soon as the file can be opened, so a file that CheckRateUpdateFile refuses
    // afterwards still counts as a check.
    StampRateUpdateDate(e.object, "DateLastCheck");
    return true;
}

// Fills two parallel lists, references and their commands, with the rate first. If rate 3 names
// block charges 5 and 6, and 6 names 7, the references are 3, 5, 6, 7. The same index must mean
// the same component in both lists, as deletion and the ownership test rely on it.
void CollectRateDependents(RateUpdateEntry& e) {
    e.dependents.clear();
    e.commands.clear();
    const int rate = RateCommand();
    const int block = BlockCommand();
    if (e.reference <= 0 || rate <= 0) return;
    e.dependents.push_back(e.reference);
    e.commands.push_back(rate);
    // The rate's own components are the block charges it names (and what
    // they name of their kind); the meters a rate names belong to the
    // building and stay.
    for (size_t i = 0; i < e.dependents.size(); ++i) {
        // The lists grow inside this loop, so command and reference are copied out first, and the
        // loop goes by index because a push_back can move the storage.
        const int command = e.commands[i];
        const int reference = static_cast<int>(e.dependents[i]);
        const int n = VetraGetNumChildrenAndOrAssignments(command, reference, 0, 0, 1, -1, 0);
        if (n <= 0) continue;
        // Slots start at 0, and 0 is skipped below, so a slot left unfilled adds nothing.
        std::vector<int> refs(static_cast<size_t>(n), 0);
        VetraGetAssignedRefs(command, n, refs.data(), reference);
        for (int r : refs) {
            if (r <= 0 || VetraExpGetCommandFromReference(r) != block) continue;
            // A component already listed is not added again. This also ends the walk when block
            // charges name each other in a circle.
            bool known = false;
            for (size_t k = 0; k < e.dependents.size(); ++k)
                known = known || (e.dependents[k] == r && e.commands[k] == block);
            if (!known) {
                e.dependents.push_back(r);
                e.commands.push_back(block);
            }
        }
    }
}

// Turns the model's assignments round: for each reference, the components whose values name it.
// Doing this once spares a pass over the whole model for each dependent of each entry.
RateReferrers CollectRateReferrers() {
    RateReferrers out;
    cindrel::Model* m = cindrel::CurrentModel();
    if (!m) return out;
    std::vector<int> refs;
    for (int command = 1; command <= m->NumCommands(); ++command) {
        const int first = VetraExpGetFirstCommandReference(command);
        const int n = VetraExpGetCommandNumOccurences(command);
        for (int i = 0; first > 0 && i < n; ++i) {
            const int reference = first + i;
            const int count = VetraGetNumChildrenAndOrAssignments(command, reference, 0, 0, 1, -1, 0);
            if (count <= 0) continue;
            refs.assign(static_cast<size_t>(count), 0);
            VetraGetAssignedRefs(command, count, refs.data(), reference);
            for (int named : refs) {
                if (named <= 0) continue;
                // The table reaches only as far as the highest reference that is named, so readers
                // must check its size before indexing.
                if (out.byReference.size() <= static_cast<size_t>(named)) out.byReference.resize(size_t(named) + 1);
                std::vector<int>& list = out.byReference[static_cast<size_t>(named)];
                // A component that names the same one in several values is listed once.
                if (std::find(list.begin(), list.end(), reference) == list.end()) list.push_back(reference);
            }
        }
    }
    return out;
}

// True when nothing outside the entry's own set uses a member of it, so the set can be deleted
// without leaving a dangling use. Members are compared with this entry alone: if rates A and B
// both name block charge 7, B is outside A's set, and neither rate qualifies.
bool RateDependentsAreOwn(const RateUpdateEntry& e, const RateReferrers& referrers) {
    auto member = [&](int command, long reference) {
        for (size_t k = 0; k < e.dependents.size(); ++k)
            if (e.dependents[k] == reference && e.commands[k] == command) return true;
        return false;
    };
    for (size_t i = 0; i < e.dependents.size(); ++i) {
        const int command = e.commands[i];
        const int reference = static_cast<int>(e.dependents[i]);
        // Components linked to this one.
        CVetraSymTypeArray linked;
        int count = 0, current = 0;
        // Linkages and values naming a component are two separate sources, and a use found in
        // either one is enough to refuse.
        Extora_GetNumLinkages(command, reference, &count, &current, &linked, 0);
        for (int k = 0; k < linked.GetSize(); ++k)
            if (!member(command, linked[k].m_value)) return false;
        // Components whose values name this one.
        if (static_cast<size_t>(reference) < referrers.byReference.size())
            for (int referring : referrers.byReference[static_cast<size_t>(reference)])
                if (!member(VetraExpGetCommandFromReference(referring), referring)) return false;
    }
    return true;
}

// Looks for the quoted name, an '=' and the command word, with any white space between them, line
// ends included. The name must match exactly; the command may be in either case, as in "R-1" =
// Utility-Rate.
bool DefinesUtilityRate(const std::string& text, const std::string& rateName) {
    // The quotes are part of the search text, so looking for R-1 does not stop at "R-10" or "Old
    // R-1".
    const std::string quoted = "\"" + rateName + "\"";
    for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
        size_t i = at + quoted.size();
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // The name may also stand as a value or in other text, so a place without '=' is passed
        // over and the search goes on.
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // The whole word is taken, hyphens included, so UTILITY-RATE-X is not accepted as
        // UTILITY-RATE.
        size_t j = i;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '-')) ++j;
        if (Lower(text.substr(i, j - i)) == "utility-rate") return true;
    }
    return false;
}

// Reads the file into a copy of the current model, so a bad file shows its errors before anything
// in the project is deleted. Returns an empty text when the file passes, otherwise the message for
// the user.
std::string CheckRateUpdateFile(const std::string& path, const std::string& text, const std::string& rateName) {
    cindrel::Model* current = cindrel::CurrentModel();
    if (!current) return "No building description is open.";
    std::unique_ptr<cindrel::Model> trial = current->Copy();
    if (!trial) return "The rate update file\n   " + path + "\ncould not be checked (no memory).";
    // Cleared so that the errors looked at below come from reading this file.
    trial->ResetErrors();
    cindrel::InstallEvaluator(*trial);
    cindrel::ReadOptions options;
    // Components the project holds already take the file's values: the
    // trial reads the file as the replacement will, references and all.
    options.modifyExisting = true;
    const cindrel::ReadResult result = cindrel::ImportText(*trial, path, text, options);
    if (!result.completed || result.errors > 0) {
        int line = 0;
        std::string what;
        for (int i = 0; i < trial->NumErrors(); ++i) {
            const VetraErrorStruct* s = trial->ErrorStruct(i);
            // The first entry with status 1 supplies the line and text; entries with another
            // status are passed over.
            if (s && s->status == 1) {
                line = s->line;
                // The length is bounded by the array, so a message that fills it without a
                // terminator is not read past its end. Trailing blanks go next; for an all-blank
                // message npos + 1 is 0 and the text becomes empty.
                what = std::string(s->message, strnlen(s->message, sizeof s->message));
                what.erase(what.find_last_not_of(' ') + 1);
                break;
            }
        }
        return "The rate update file\n   " + path + "\nhas errors" +
               (line > 0 ? " (first at line " + std::to_string(line) + (what.empty() ? "" : ": " + what) + ")" : "") +
               ".\nThe rate '" + rateName + "' was not replaced.";
    }
    // A file can read without errors and still define some other rate. Importing it would lose the
    // old rate and bring no new one, so the name is checked too.
    if (!DefinesUtilityRate(text, rateName))
        return "The rate update file\n   " + path + "\ndefines no UTILITY-RATE named '" + rateName +
               "'.\nThe rate was not replaced.";
    return std::string();
}

// Works in stages: select, download, trial reading, ownership test, user's choice, deletion,
// import, stamps. Each stage clears the selection of entries that fail, and later ones skip them.
// Up to the choice the building description is untouched; from the first deletion on, a failure
// puts the saved model back. Without ask, the opening question and the early exit for unchanged
// versions are left out.
RateCheckOutcome CheckForRateUpdates(const std::string& projectPath, bool ask) {
    RateCheckOutcome outcome;
    const int type = RateUpdType();
    if (type <= 0 || ProjectInt("EnableAutoRateUpd") <= 0 || ZIV_GetNumObjects(type) < 1) return outcome;
    if (!cindrel::CurrentModel()) return outcome;
    BusyScope busy;
    std::vector<RateUpdateEntry> entries = CollectRateUpdateEntries();
    std::string projectFolder = projectPath;
    const size_t slash = projectFolder.find_last_of("/\\");
    // The slash is kept: "/work/a/b.inp" gives "/work/a/".
    if (slash != std::string::npos && slash > 0) projectFolder = projectFolder.substr(0, slash + 1);
    auto anySelected = [&] {
        return std::any_of(entries.begin(), entries.end(), [](const RateUpdateEntry& e) { return e.selected; });
    };
    if (!anySelected()) return outcome;
    if (ask) {
        std::string q = "Updates may be available for the following utility rate(s) contained in this project:";
        for (const RateUpdateEntry& e : entries)
            if (e.selected) q += "\n    '" + e.rateName + "'";
        q += "\n\nWould you like to check updates?";
        // With no hook to ask through, the answer counts as no.
        if (!Hooks().askYesNo || !Hooks().askYesNo(q)) return outcome;
    }
    const std::string folder = RateUpdateFolder();
    std::error_code ec;
    // The error code is not looked at here, since the directory test that follows decides, whether
    // the folder was just made or existed before.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        Message("The folder for utility rate updates could not be made:\n   " + folder);
        return outcome;
    }
    // Downloads.
    for (RateUpdateEntry& e : entries) {
        if (!e.selected) continue;
        e.localFile.clear();
        RateFileRequest rq;
        rq.protocol = ReadInt("Protocol", e.object, 0);
        // Protocol 1 takes the FTP path; any other value takes the HTTP address.
        const std::string address = rq.protocol == 1 ? ReadText("FTP_Path", e.object) : ReadText("HTTP_URL", e.object);
        std::string name, reason;
        // An address without a file name is skipped without a message, as an object not yet filled
        // in; one whose file name is refused is reported with the reason.
        if (HasRateFileName(address)) {
            if (!RateUpdateFileName(address, name, &reason)) {
                Message("The utility rate '" + e.rateName + "' was not downloaded from\n   " + address + "\n" + reason);
            } else if (rq.protocol == 1) {
                rq.host = ReadText("FTP_Host", e.object);
                rq.user = ReadText("FTP_Username", e.object);
                rq.password = ReadText("FTP_Password", e.object);
                rq.remotePath = address;
                // An FTP download is tried only with host, user and password all given. If one is
                // empty, localFile stays empty and the entry is deselected below.
                if (!rq.host.empty() && !rq.user.empty() && !rq.password.empty() && Hooks().download &&
                    Hooks().download(rq, folder + name))
                    e.localFile = folder + name;
            } else {
                rq.url = address;
                if (Hooks().download && Hooks().download(rq, folder + name)) e.localFile = folder + name;
            }
        }
        if (e.localFile.empty()) e.selected = 0;
    }
    // Reading, and the file read into a model of its own.
    int read = 0;
    for (RateUpdateEntry& e : entries) {
        if (!e.selected) continue;
        // No message is needed to keep the entry out of later stages: ReadRateUpdateFile has
        // already cleared its selection.
        if (!ReadRateUpdateFile(e)) continue;
        // The tag reading took only the first lines, so the file is opened again to get its whole
        // text for the trial.
        std::ifstream in(e.localFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string problem = CheckRateUpdateFile(e.localFile, text.str(), e.rateName);
        if (!problem.empty()) {
            Message(problem);
            e.selected = 0;
            continue;
        }
        ++read;
    }
    // When the user was asked, at least one usable file must have a version unlike the recorded
    // one; otherwise the check ends here without offering anything.
    if (ask && !std::any_of(entries.begin(), entries.end(), [](const RateUpdateEntry& e) {
            return e.selected && RateVersionsDiffer(e.fileVersion, e.currentVersion);
        }))
        return outcome;
    if (read == 0) return outcome;
    // Dependencies.
    const RateReferrers referrers = CollectRateReferrers();
    for (RateUpdateEntry& e : entries) {
        if (!e.selected) continue;
        CollectRateDependents(e);
        if (!RateDependentsAreOwn(e, referrers)) {
            e.selected = 0;
            Message("The utility rate '" + e.rateName +
                    "' is not replaced: components outside it use it or its block charges.");
        }
    }
    // The selection is 1 or 0, so the sum is the number of rates offered.
    for (const RateUpdateEntry& e : entries) outcome.offered += e.selected;
    if (outcome.offered == 0) return outcome;
    // The selection is tested again after the choice, so an answer that leaves no rate selected
    // ends here, before the description is touched.
    if (!Hooks().chooseRates || !Hooks().chooseRates(entries) || !anySelected()) return outcome;
    // The description as it is: a scratch input file for the user and a copy
    // in memory to put back.
    const std::string scratch = folder + "Building description before rate update.inp";
    WriteVetraToFile(scratch.c_str(), 0, 1);
    // Taken before the first deletion. The restore step moves this copy into place, so it can
    // serve once, and both callers return right after it.
    std::unique_ptr<cindrel::Model> saved = cindrel::CurrentModel()->Copy();
    auto restore = [&](const std::string& why) {
        if (saved) {
            cindrel::Model* now = cindrel::CurrentModel();
            // The geometry hook belongs to the model in use, so it is fetched before that model is
            // replaced and handed to the saved one.
            cindrel::GeometryHook* hook = now ? now->geometryHook() : nullptr;
            cindrel::InstallEvaluator(*saved);
            if (hook) saved->SetGeometryHook(hook);
            cindrel::InstallModel(std::move(saved));
            // The active references are set up again only after the saved model is installed, so
            // that they are taken from it.
            Cindrel_InitializeActiveRefs();
            outcome.restored = true;
        }
        if (Hooks().refreshTree) Hooks().refreshTree();
        Message(why + "\nThe building description was put back as it was before the update (also saved in\n   " +
                scratch + ").");
    };
    // Deletions: every member of every chosen entry, later references
    // lowered as components before them go.
    bool deleted = true;
    // Deletions for the chosen rates all come before the first import, so no import can shift the
    // references still waiting to be deleted.
    for (size_t i = 0; i < entries.size() && deleted; ++i) {
        RateUpdateEntry& e = entries[i];
        if (!e.selected) continue;
        for (size_t k = 0; k < e.dependents.size() && deleted; ++k) {
            const int command = e.commands[k];
            const int reference = static_cast<int>(e.dependents[k]);
            Status("Deleting " + TypeName(command) + " '" + ComponentName(command, reference) + "'...");
            if (Extora_DeleteComponent(command, reference) < 0) {
                deleted = false;
                break;
            }
            if (Hooks().refreshTree) Hooks().refreshTree();
            // Deleting a component moves later ones of its command down by one. With block charges
            // 4 and 6 listed, deleting 4 turns 6 into 5. The entry being worked on is adjusted
            // too, since its remaining members are still to come; without this the next deletion
            // would hit the wrong component.
            for (RateUpdateEntry& other : entries)
                for (size_t m = 0; m < other.dependents.size(); ++m)
                    if (other.commands[m] == command && other.dependents[m] > reference) --other.dependents[m];
        }
        Status("");
    }
    if (!deleted) {
        restore("A component of a utility rate could not be deleted; no rate was replaced.");
        return outcome;
    }
    // Imports; the stamps only once every import went in.
    std::vector<RateUpdateEntry*> done;
    for (RateUpdateEntry& e : entries) {
        if (!e.selected) continue;
        const bool imported = Hooks().importFile && Hooks().importFile(e.localFile, projectFolder);
        // The hook's word is not enough: the rate must also be found in the model by name. One
        // failed import takes back the whole update, including rates already imported.
        if (!imported || RateReference(e.rateName) <= 0) {
            restore("The rate update file\n   " + e.localFile + "\ncould not be imported.");
            return outcome;
        }
        done.push_back(&e);
    }
    // Reached only when each chosen rate is in. The stamps go by RateUpd object index, which the
    // deletions and imports of building components do not renumber here. The stored version is
    // what the next check compares with.
    for (RateUpdateEntry* e : done) {
        StampRateUpdateDate(e->object, "DateLastImport");
        StoreText("RateDescrip", e->object, e->fileDescription);
        StoreText("RateVersion", e->object, e->fileVersion);
        ++outcome.imported;
    }
    if (outcome.imported > 0 && Hooks().restoreViews) Hooks().restoreViews();
    return outcome;
}

}  // namespace rates
