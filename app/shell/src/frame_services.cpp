// The main frame's default services: the program's own calls, and for the
// libraries that connect later the answers of an installation without their
// data. Also the least form of the windows the frame hosts whose subsystems
// come later (views, trees, action bars): a labelled placeholder that accepts
// the calls the frame makes on it.
#include "shell/frame_services.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "editing/vetra_help.h"
#include "platform/msgbox.h"
#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "pondwick/wizard_data.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/frame_windows.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "tesmar/tesmar.h"
#include "vaultry/vaultry.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "platform/zq_text_file.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QLabel>
#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace shell {

// Looks the class name up in a fixed table that is built on the first call and kept for later
// ones. A new placeholder text is added by giving its class a row here.
QString CPlaceholderWindow::PlaceholderText(const QString& className) {
    // What the user reads where a view of a later part of the program goes.
    static const std::map<QString, QString> kTexts = {
        {QStringLiteral("CResultsView"), QStringLiteral("No results to show: the results of a simulation appear here.")},
        {QStringLiteral("CTreeViewReports"), QStringLiteral("No reports yet.")},
        {QStringLiteral("CTreeViewRuns"), QStringLiteral("No simulation runs yet.")},
        {QStringLiteral("CResultsActionBar"), QString()},
    };
    // Whether the class is listed decides the fallback, not whether its text is empty:
    // CResultsActionBar is listed with an empty string and gets a blank label, while an unlisted
    // class gets the general sentence.
    const auto it = kTexts.find(className);
    return it != kTexts.end() ? it->second : QStringLiteral("Not available in this version.");
}

CPlaceholderWindow::CPlaceholderWindow(const QString& className, QWidget* parent) : QWidget(parent) {
    setObjectName(className);
    setProperty("viewClass", className);
    // Constructing the layout with this installs it on the widget, and Qt then deletes it, like
    // the label, together with the placeholder.
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(PlaceholderText(className), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // A disabled label is drawn greyed, which sets the notice apart from real view content.
    label->setEnabled(false);
    layout->addWidget(label);
}

// There is no tree to rebuild, so the call is recorded as text in m_calls: module 3 leaves the
// entry "RebuildTree 3". The two methods below record their calls in the same way, in the order
// they arrive.
void CPlaceholderWindow::RebuildTree(int module) { m_calls << QStringLiteral("RebuildTree %1").arg(module); }
void CPlaceholderWindow::RefreshRunTree(const QString& path) { m_calls << QStringLiteral("RefreshRunTree ") + path; }
// The flag is written as 1 or 0, so enabling button 12 is recorded as "EnableButton 12 1".
void CPlaceholderWindow::EnableButton(int id, bool enable) {
    m_calls << QStringLiteral("EnableButton %1 %2").arg(id).arg(enable ? 1 : 0);
}

namespace {

// The identifier of a property of whichever object type holds it.
int PropertyOfAnyType(const std::string& name) {
    // The same property name may stand in several groups, so the groups are tried in table order
    // and the first one with a loaded identifier wins. The identifiers come from the table
    // LoadOrlimoIDs fills; before that call each lookup gives 0.
    for (int g = 0; g < NumOrlimoPropertyGroups(); ++g) {
        const OrlimoPropertyGroup& group = OrlimoPropertyGroupAt(g);
        for (int i = 0; i < group.count; ++i)
            if (name == group.names[i]) {
                const int id = OrlimoPropertyID(group.type, name);
                // An identifier of 0 means this type's property was not found in the database, so
                // the search goes on to the next group instead of stopping at the first name
                // match.
                if (id > 0) return id;
            }
    }
    // Zero covers both an unlisted name and one without a loaded identifier; callers test for id
    // <= 0.
    return 0;
}

// The owner handed to the screen-definition loads: any non-null handle makes
// their messages carry the definition kind's caption.
const int g_definitionOwner = 0;

// The names of the folder's files matching the pattern, sorted.
std::vector<std::string> FolderFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    QDir dir(QString::fromStdString(SlashPath(folder)));
    // A missing folder gives the same empty list as a folder without matches, so callers need no
    // check of their own.
    if (!dir.exists()) return names;
    // The entries are bare file names without the folder, and subfolders are left out. The
    // case-insensitive name order matters to SetupComplianceRulesetSymbolList, which numbers its
    // entries by position.
    for (const QString& n : dir.entryList({QString::fromStdString(pattern)}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        names.push_back(n.toStdString());
    return names;
}

// The component and fill-pattern bitmaps, loaded once for the process.
std::map<int, QPixmap>& ComponentBitmapStore() {
    // Created on the first call rather than at program start, because QPixmap needs a running GUI
    // application. LoadComponentBitmaps fills the store and GetComponentTypeBitmap reads it.
    static std::map<int, QPixmap> store;
    return store;
}

}  // namespace

// Resolves the property name first and returns false without touching the list when it has no
// identifier, so LoadOrlimoIDs must have run before. Otherwise the result is that of the wizard
// loader.
bool LoadFileSymbolList(const std::string& property, const std::string& folder, const std::string& pattern,
                        const std::string& prompt, int firstValue) {
    const int id = PropertyOfAnyType(property);
    if (id <= 0) return false;
    // An empty prompt is passed as null, which tells the loader that there is no prompt rather
    // than a blank one.
    return wizards::LoadFileSymbolList(id, 0, firstValue, folder, pattern, prompt.empty() ? nullptr : prompt.c_str());
}

// Sorts the library's entries into materials and schedules and hands each group to its own symbol
// source. Returns -1 when there is no library, otherwise the sum of the two fill results, which
// can be 0.
int FillLibrarySymbolLists() {
    CVetraLibrary* library = nullptr;
    if (!Vaultry_GetLibrary(&library, 0, 0) || !library) return -1;
    std::vector<std::string> materials, schedules;
    for (const CVetraLibEntry& e : library->m_entries.m_items) {
        // An entry without a name would show as a blank choice, so it is skipped and takes no
        // number.
        if (e.m_name.empty()) continue;
        if (e.m_commandName == "MATERIAL")
            materials.push_back(e.m_name);
        else if (e.m_commandName == "SCHEDULE" || e.m_commandName == "SCHEDULE-PD")
            schedules.push_back(e.m_name);
    }
    // The names are taken by value because the resistance entries are appended to them; the
    // caller's vector stays as it was.
    const auto fill = [](const char* source, std::vector<std::string> names, bool resistances) {
        // With no names the symbol source is not called at all, so the two resistance entries do
        // not appear on their own in an otherwise empty material list.
        if (names.empty()) return 0;
        std::vector<int> values;
        // Values count from 1 in library order. Two materials get 1 and 2, and the resistance
        // entries then follow with 1010 and 1011, giving four entries in all.
        for (size_t i = 0; i < names.size(); ++i) values.push_back(static_cast<int>(i) + 1);
        if (resistances) {
            names.push_back("Resistance");
            values.push_back(1010);
            names.push_back("Resistance (combined)");
            values.push_back(1011);
        }
        // The pointers refer to the strings inside names, so they are collected after the last
        // push_back; a later one could move the strings and leave the pointers dangling.
        std::vector<const char*> texts;
        for (const std::string& n : names) texts.push_back(n.c_str());
        // A negative result is raised to 0 so that one failed fill does not reduce the other's
        // count or look like the -1 for a missing library. Results of -1 and 4 add up to 4.
        return std::max(0, ZIV_FillSymbolSource(source, static_cast<int>(names.size()), values.data(), texts.data()));
    };
    return fill("Materials", materials, true) + fill("ScheduleLibrary", schedules, false);
}

// Fills the shared store on the first call and returns 1 on each path, even when no picture was
// found.
int LoadComponentBitmaps() {
    std::map<int, QPixmap>& store = ComponentBitmapStore();
    // The store being non-empty is the sign that loading has been done, which is why an entry is
    // added at the end whatever was found.
    if (!store.empty()) return 1;
    auto load = [&store](int first, int last) {
        for (int id = first; id <= last; ++id) {
            QPixmap p(QStringLiteral(":/bitmaps/%1.png").arg(id));
            // A picture missing from the resources is left out of the store, so a later lookup
            // fails cleanly and yields a null pixmap.
            if (!p.isNull()) store[id] = p;
        }
    };
    // This range, 397 to 405, holds all the bitmap numbers that the picture table in
    // GetComponentTypeBitmap refers to.
    load(397, 405);
    load(409, 422);
    load(655, 662);
    // An empty store still counts as loaded: the menus then show no pictures.
    store.emplace(0, QPixmap());
    return 1;
}

// Finds the table row whose command equals the given one and returns its picture. It does not load
// anything itself: until LoadComponentBitmaps has run, the result is a null pixmap.
QPixmap GetComponentTypeBitmap(int command) {
    // The commands with a picture of their own in menus.
    static const struct {
        const char* name;  // null: by number
        int command;
        int bitmap;
    } kPictures[] = {{nullptr, 5, 401},          {"SPACE", 0, 400},         {"EXTERIOR-WALL", 0, 397},
                     {"WINDOW", 0, 398},         {"INTERIOR-WALL", 0, 403}, {"UNDERGROUND-WALL", 0, 404},
                     {"DOOR", 0, 405},           {nullptr, 38, 402},        {"FLOOR", 0, 399}};
    // Commands start at 1, so zero and negative values are turned away before any name is looked
    // up.
    if (command <= 0) return QPixmap();
    const std::map<int, QPixmap>& store = ComponentBitmapStore();
    for (const auto& p : kPictures) {
        // Named rows are resolved through the command dictionary on each call, so they follow its
        // numbering; rows with a null name carry their number directly, as 5 and 38 do.
        const int c = p.name ? KLOOMGetVetraCommandIndex(p.name, 0) : p.command;
        if (c != command) continue;
        // Uses find because the store is a const reference here and because a lookup must not add
        // entries: a stray one would make LoadComponentBitmaps think its work was done.
        const auto it = store.find(p.bitmap);
        return it == store.end() ? QPixmap() : it->second;
    }
    return QPixmap();
}

// Offers the "none" text and then the *.bin files of the compliance folder as the choices of the
// ComplianceRules property. It returns 1 in either case, so the result does not tell whether a
// list was set.
int SetupComplianceRulesetSymbolList() {
    const int id = PropertyOfAnyType("ComplianceRules");
    if (id <= 0) return 1;  // a database without the property: nothing to list
    const std::string folder = util::ReadINIString("paths", "CompliancePath", "Compliance\\", true, -1);
    const char* none = util::GetUIString(15, 0);
    // The "none" choice must stay first, because its position gives it the value 0. The literal
    // text serves when the string table has no entry.
    std::vector<std::string> texts{none ? none : "- none -"};
    for (const std::string& name : FolderFiles(folder, "*.bin")) texts.push_back(name);
    std::vector<int> values;
    std::vector<const char*> pointers;
    // Each value is the position in the list: with a.bin and b.bin in the folder, "none" is 0,
    // a.bin 1 and b.bin 2. Adding a file that sorts earlier therefore shifts the values of those
    // after it.
    for (size_t i = 0; i < texts.size(); ++i) {
        values.push_back(static_cast<int>(i));
        // texts is complete by now, so the c_str pointers stay valid through the call below.
        pointers.push_back(texts[i].c_str());
    }
    ZIV_SetSymbolList(id, static_cast<int>(texts.size()), values.data(), pointers.data());
    return 1;
}

namespace {
// Keeping the factory in a function makes it exist before its first use, whatever the order of
// start-up. It begins empty, which createWindow takes to mean placeholders.
WindowFactory& WindowFactoryRef() {
    static WindowFactory factory;
    return factory;
}
}  // namespace

// Replaces the earlier factory. The createWindow service looks it up on each call, so the change
// also reaches FrameServices objects already handed out; an empty factory brings the placeholders
// back.
void SetWindowFactory(WindowFactory factory) { WindowFactoryRef() = std::move(factory); }

// Follows the chain from frame to active document to its help index and gives null if any link is
// missing. It is asked anew for each request, so the answer follows the active document.
editing::CVetraHelp* ActiveVetraHelp() {
    CMainFrame* f = GetMainFrame();
    CZq2Doc* doc = f ? f->GetActiveDocument() : nullptr;
    return doc ? doc->VetraHelp() : nullptr;
}

// The command whose topics a command shows: an alternate form of a command
// (a name the dictionary resolves to another command) shows that command's.
int HelpCommandOf(int command) {
    char name[32] = {0};
    // The name lookup counts commands from 0 while the rest counts from 1, hence the minus one:
    // command 12 asks for name 11. A command without a name is returned unchanged.
    if (command < 1 || !KLOOMGetCommandName(command - 1, name, 1)) return command;
    const int resolved = KLOOMGetVetraCommandIndex(name, 0);
    // The two KLOOM marker values are checked by name because they are not command numbers to show
    // help for; in those cases the original command is kept.
    return resolved >= 1 && resolved != KLOOM_NOT_FOUND && resolved != KLOOM_NOTIMP ? resolved : command;
}

// Collects at most kMaxHelpTopics topics for the command, after HelpCommandOf has replaced an
// alternate form. With no active help index the list is empty.
std::vector<FrameServices::HelpTopic> VetraCommandHelpTopics(int command) {
    std::vector<FrameServices::HelpTopic> out;
    if (const editing::CVetraHelp* help = ActiveVetraHelp())
        for (const auto& t : help->CommandTopics(HelpCommandOf(command), kMaxHelpTopics)) out.push_back({t.text, t.path});
    return out;
}

void DisplayVetraHelpTopic(const std::string& path) {
    const editing::CVetraHelp* help = ActiveVetraHelp();
    CMainFrame* f = GetMainFrame();
    if (!help || !f) return;
    // Copies the frame's own service rather than calling the default one, so a replaced
    // openDocument is respected. The copy is held by the lambda and does not depend on the frame
    // any more.
    auto open = f->m_services.openDocument;
    // An unset openDocument makes the callback report false instead of calling an empty function,
    // which would throw.
    help->DisplayTopic(path, [open](const std::string& page) { return open && open(page); },
                       util::GetUIString(10, 266));
}

// Fills the one hooks object of the wizard library with calls into the program, so that the
// wizards reach settings, messages and database identifiers through it. Must run before wizard
// code uses these hooks.
void InstallWizardDrivingHooks() {
    wizards::WizardDrivingHooks& h = wizards::DrivingHooks();
    h.messageBox = [](const std::string& text) { platform::MessageBox(text, std::string(), platform::MB_OK); };
    h.warningBox = [](const std::string& text) {
        platform::MessageBox(text, g_strEditionTitle, platform::MB_OK | platform::MB_ICONWARNING);
    };
    // This hook and the setting hook below read the same way and differ in the last argument of
    // ReadINIString alone.
    h.absoluteSetting = [](const std::string& section, const std::string& key, const char* defaultValue) {
        return util::ReadINIString(section, key, defaultValue, true);
    };
    h.setting = [](const std::string& section, const std::string& key, const char* defaultValue) {
        return util::ReadINIString(section, key, defaultValue, false);
    };
    h.intSetting = [](const std::string& section, const std::string& key, int defaultValue) {
        return static_cast<int>(util::ReadINIInt(section, key, defaultValue));
    };
    h.uiString = [](int group, int index) {
        // The string table can give null, and building a std::string from null is undefined, so a
        // missing text becomes an empty one.
        const char* t = util::GetUIString(group, index);
        return std::string(t ? t : "");
    };
    h.fileExists = [](const std::string& path) { return util::FileExists(path); };
    // Reads the edition at the time of the call, so a value set after the hooks were installed is
    // still seen.
    h.editionCode = [] { return g_nEdition; };
    h.setWizardTextColors = [] { util::SetWizardTextColors(); };
    h.setZoningDatabaseIDs = [](const wizards::WizardZoningRecords& r) {
        BDWX_SetZoningDatabaseIDs(r.zoning, r.skylight, r.windowDoor, r.daylighting);
    };
    h.setEEMDatabaseIDs = [](long name, long type, long baseline) { BDWX_SetEEMDatabaseIDs(name, type, baseline); };
    h.addAutoSymbolListRefresh = [](long refreshed, long a, long b, long c, long d) {
        BDWX_AddAutoSymbolListRefreshDBIDs(refreshed, a, b, c, d);
    };
}

// Returns a struct of callables by value, so a caller can swap single entries without affecting
// other copies. The lambdas capture nothing; what they share lives in the libraries and in this
// program's globals.
FrameServices DefaultFrameServices() {
    FrameServices s;
    s.initOrlimo = [](const std::string& file) { return ZIV_InitOrlimo(file.c_str(), 1); };
    s.readUserDefaults = [](const std::string& file) { return ZIV_ReadUserDefaults(file.c_str()); };
    s.loadWizardSimLibraries = [] { wizards::LoadWizardSimLibraries(); };
    s.initializeComboboxDBIDs = [](std::string& error) { BDWX_InitializeComboboxDBIDs(error); };
    s.initQuorvel = [] { InitQuorvelDLL(); };
    s.loadRulesetFile = [] { return LoadRulesetFile(); };
    s.screenData = [](const std::string& screens, const std::string& tips, const std::string& graphics,
                      const std::string& folder) {
        BDWX_ScreenData(screens.c_str(), tips.c_str(), graphics.c_str(), folder.c_str());
    };
    s.loadOrlimoIDs = [](std::string& message) { return LoadOrlimoIDs(message); };
    s.setFloorPlanDatabaseIDs = [](int footprint, int x, int y, int orientation) {
        BDWX_SetFloorPlanDatabaseIDs(footprint, x, y, orientation);
    };
    s.addFileListEntry = [](const FileListEntry& e) {
        const int owner = PropertyOfAnyType(e.ownerProperty);
        const int list = PropertyOfAnyType(e.listProperty);
        // Both properties must have identifiers, otherwise 0 is returned and no entry is added.
        // The identifier tables must therefore be loaded before entries are registered.
        if (owner <= 0 || list <= 0) return 0;
        return ZIV_AddFileListDBIDEntry(owner, e.ownerElement, list, e.listElement, e.folder.c_str(),
                                        e.pattern.c_str(), e.prompt.empty() ? nullptr : e.prompt.c_str());
    };
    s.loadFileSymbolList = [](const std::string& property, const std::string& folder, const std::string& pattern,
                              const std::string& prompt) {
        // File choices are numbered from 98 here, and the success flag is dropped because this
        // service returns nothing.
        LoadFileSymbolList(property, folder, pattern, prompt, 98);
    };
    s.loadComponentBitmaps = [] { LoadComponentBitmaps(); };
    s.setupComplianceRulesetSymbolList = [] { return SetupComplianceRulesetSymbolList(); };
    s.loadVetraKeywordIDs = [](std::string& missing) { return LoadVetraKeywordIDs(missing); };
    // The four screen-definition sets, read through the screen-definition
    // library. Its messages carry the kind's caption when an owner is given.
    s.readPictureIDDefinitions = [](const std::string& key, const std::string& text, const std::string& cache,
                                    bool reparse) {
        return Formvane_ReadPictureIDDefinitions(&g_definitionOwner, key.c_str(), text.c_str(), cache.c_str(),
                                                 reparse ? 1 : 0);
    };
    s.readDefaultsFile = [](const std::string& key, const std::string& text, const std::string& cache, bool reparse) {
        return Formvane_ReadDefaultsFile(&g_definitionOwner, key.c_str(), text.c_str(), cache.c_str(), reparse ? 1 : 0);
    };
    s.readAirSystemDiagramDefinitions = [](const std::string& key, const std::string& text, const std::string& cache,
                                           bool reparse) {
        return Formvane_ReadAirSystemDiagramDefinitions(&g_definitionOwner, key.c_str(), text.c_str(), cache.c_str(),
                                                        reparse ? 1 : 0);
    };
    s.readDialogDefinitions = [](const std::string& key, const std::string& text, const std::string& cache,
                                 bool reparse, bool unique) {
        return Formvane_ReadDialogDefinitions(&g_definitionOwner, key.c_str(), text.c_str(), cache.c_str(),
                                              reparse ? 1 : 0, unique ? 1 : 0);
    };
    s.isDetailedEditAllowed = [](int dbid) { return util::IsDetailedEditAllowed(dbid); };
    s.canRestoreDefaultValue = [](int dbid, int status, int reference, int parent) {
        return util::CanRestoreDefaultValue(dbid, status, reference, parent);
    };
    s.setActiveDataObject = [](int kind, int objectClass, int index, QObject* notify, int code) {
        util::SetActiveDataObject(kind, objectClass, index, notify, code);
    };
    s.complianceRulesetLoaded = [] { return false; };
    s.vetraDataValid = [] { return VetraDataValid() != 0; };
    s.commandCount = [](int command) { return VetraExpGetCommandNumOccurences(command); };
    s.activeVetraReference = [](int command) { return GetActiveVetraReference(command); };
    s.testSpeed = [](int command, int reference, int mode) { return Cindrel_TestSpeed(command, reference, mode); };
    s.setErrFileFlags = [](int a, int b, int c, const char* file) { VetraExpSetErrFileFlags(a, b, c, file); };
    // Tagging comes first: the evaluation that follows is meant to find all components marked for
    // it.
    s.reevaluateAll = [] {
        Cindrel_TagAllComponentsForReEval();
        VetraExpEvalAllDependencies(0, 0, 0, 0);
    };
    s.writeDuplicatePropertyNames = [](const std::string& file) {
        return ZIV_WriteDuplicatePropertyNamesToFile(file.c_str());
    };
    s.dbidToCommand = [](int dbid) { return Extora_DBIDToCommand(dbid); };
    s.dbidToKeyword = [](int dbid) { return Extora_DBIDToKeyword(dbid); };
    // Mode 1 asks the Extora side for the status, other modes ask the building database. An
    // identifier of 0 or less gives 0, and reference is left as the caller set it.
    s.itemDataStatus = [](int dbid, int dataMode, int arrayIndex, int& reference) {
        if (dbid <= 0) return 0;
        if (dataMode == 1) {
            const int command = Extora_DBIDToCommand(dbid);
            if (arrayIndex >= 0 && command > 0) {
                // The array index counts from the command's first reference: with a first
                // reference of 200 and an index of 3, reference becomes 203. This is the one path
                // that writes reference.
                reference = VetraExpGetFirstCommandReference(command) + arrayIndex;
                return Extora_GetDataStatus(dbid, reference);
            }
            // Without a usable index or command there is no single component to ask about, so -1
            // is passed as the reference.
            return Extora_GetDataStatus(dbid, -1);
        }
        // A negative index stands for no array element and is read as element 0.
        return ZIV_GetBDDataStatus(dbid, arrayIndex < 0 ? 0 : arrayIndex);
    };
    s.createWindow = [](const std::string& className, CMainFrame* frame) -> QWidget* {
        // The installed factory goes first; if there is none, or it returns null for this class,
        // the placeholder takes its place. The caller thus gets a window for any name, and a
        // placeholder comes without a parent.
        if (WindowFactoryRef())
            if (QWidget* w = WindowFactoryRef()(className, frame)) return w;
        return new CPlaceholderWindow(QString::fromStdString(className));
    };
    s.runModal = [](QDialog& dialog) { return dialog.exec(); };
    s.keywordHelpTopics = [](int command, int keyword) {
        std::vector<FrameServices::HelpTopic> out;
        if (const editing::CVetraHelp* help = ActiveVetraHelp())
            for (const auto& t : help->KeywordTopics(HelpCommandOf(command), keyword, kMaxHelpTopics))
                out.push_back({t.text, t.path});
        return out;
    };
    s.commandHelpTopics = [](int command) { return VetraCommandHelpTopics(command); };
    s.writeHelpIndexDump = [] {
        // A fresh index from the help files, its dump written beside them, then discarded.
        if (std::unique_ptr<editing::CVetraHelp> help = CZq2Doc::MakeVetraHelp()) help->WriteDebugDump();
    };
    s.helpGroupItems = [](int group, std::vector<long>& ids, std::vector<std::string>& titles) {
        return BDWX_GetHelpGroupItemInfo(group, ids, titles);
    };
    s.openDocument = [](const std::string& path) {
        const QString p = QString::fromStdString(path);
        // Text containing "://" is taken as a URL as it stands, and anything else as a local path,
        // so manual/intro.pdf becomes a file URL.
        const QUrl url = p.contains("://") ? QUrl(p) : QUrl::fromLocalFile(p);
        return QDesktopServices::openUrl(url);
    };
    s.engineSupportExists = [] { return GetZq2App() && GetZq2App()->m_pKelvoBase; };
    s.weatherDataToCSV = [](const std::string& engineFolder, const std::string& weatherPath,
                            const std::string& csvPath) {
        CZq2App* app = GetZq2App();
        // Gives 0 when the application object or its engine support is missing, without attempting
        // the conversion.
        return app && app->m_pKelvoBase ? app->m_pKelvoBase->WeatherDataToCSV(engineFolder, weatherPath, csvPath) : 0;
    };
    s.eliminateAllVetraLikes = [] {
        CZq2App* app = GetZq2App();
        // Prefers the main engine object and falls back to the report one, so this can work even
        // where engineSupportExists says false.
        CKelvoBaseClass* base = app ? (app->m_pKelvoBase ? app->m_pKelvoBase : app->m_pReportKelvoBase) : nullptr;
        if (!base) return false;
        base->EliminateAllVetraLikes();
        return true;
    };
    s.generateOrlimoCSVReport = [](const std::string& definition, const std::string& base, std::string& error) {
        return GenerateOrlimoCSVReport(definition.c_str(), base.c_str(), error, nullptr, nullptr);
    };
    s.startProgram = [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList args;
        for (const std::string& a : arguments) args << QString::fromStdString(a);
        // Starts the program without waiting for it; the result tells whether it started, not how
        // it ended. Arguments go as a list, so one containing spaces stays a single argument.
        return QProcess::startDetached(QString::fromStdString(program), args);
    };
    s.beep = [] { QApplication::beep(); };
    return s;
}

}  // namespace shell
