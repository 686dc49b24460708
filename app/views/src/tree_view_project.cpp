// The project tree view.
#include "views/tree_view_project.h"

#include "views/dlg_hourly_report_block.h"

#include "document/zq2_doc.h"
#include "results/results_index.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/orb_dialog.h"
#include "pondwick/wizard_dialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace views {

namespace {

// Item data: the first role holds the key that packs kind, class and index, the second the DBID of
// the keyword that linked the component to its parent, or 0 when no keyword did.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kKeyDBIDRole = Qt::UserRole + 1;
// ChoosePropertiesDialog gives this id to commands 21 and 22, and OnCommand tests for it before it
// considers a tabbed dialog.
constexpr int kHourlyReportDialogId = 31900;
constexpr int kReportBlockCommand = 21;
constexpr int kHourlyReportCommand = 22;
constexpr int kGlassTypeCommand = 7;
// ModsAffectTree looks for this number in the keyword place of a change record to see that a
// component got another parent.
constexpr int kParentPseudoKeyword = 9998;
constexpr int kGenericImage = 36;

// A missing string becomes an empty one, so callers can join the result or pass it on as a format
// without testing for null.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

int ProjectObjectType() { return ZIV_GetDBComponentID("Project"); }

// Commands count from 1, and the last number is valid too.
bool ValidCommand(int command) { return command > 0 && command <= KLOOMGetNumCommands(); }

// The image of a command by its index (every command not listed: 36).
int CommandImage(int command) {
    // Pairs of command and image. The image numbers are even because ComponentIcon takes the next
    // one, image + 1, for the selected state: command 1 shows 94 normally and 95 when selected.
    static const std::pair<int, int> kImages[] = {
        {1, 94},  {2, 92},  {3, 90},  {4, 32},  {5, 4},   {6, 96},  {7, 102}, {8, 34},  {10, 14}, {12, 40},
        {13, 22}, {14, 38}, {17, 52}, {18, 50}, {19, 98}, {20, 100}, {21, 48}, {22, 48}, {24, 46}, {28, 54},
        {33, 12}, {38, 18}, {39, 44}, {40, 78}, {41, 16}, {42, 0},  {47, 104}, {48, 20}, {55, 34}, {59, 50},
        {60, 90}, {61, 120}, {63, 30}, {65, 8},  {66, 2},  {67, 126}, {68, 10}, {69, 142}, {70, 134}, {72, 136},
        {73, 116}, {74, 118}, {75, 74}, {76, 76}, {77, 122}, {78, 124}, {79, 86}, {80, 26}, {81, 50}, {82, 128},
        {83, 114}, {84, 24}, {85, 112}, {86, 6},  {87, 88}, {88, 50}, {90, 108}, {91, 110}, {92, 106}, {93, 138},
        {94, 140},
    };
    for (const auto& [c, image] : kImages)
        if (c == command) return image;
    return kGenericImage;
}

// The image of a typed command from its TYPE value (36 when unknown).
int TypedCommandImage(int command, int reference) {
    const int dbid = shell::VetraKeywordDBID(command, "TYPE");
    if (dbid <= 0) return kGenericImage;
    long value = 0;
    int reserved = 0;
    // A TYPE that can't be read gets the generic image, just like a value that is not in the
    // table. For command 71, a value of 5 gives 132, while 3 is not listed and gives 36.
    if (Extora_RetrieveLong(dbid, &value, &reserved, reference, -1, 0) <= 0) return kGenericImage;
    struct Entry {
        long value;
        int image;
    };
    static const Entry k64[] = {{1, 58}, {2, 62}, {3, 56}, {4, 56}, {5, 62}, {6, 56}, {7, 66}, {8, 64}, {9, 60}};
    static const Entry k71[] = {{0, 132}, {1, 132}, {2, 130}, {5, 132}, {6, 132}, {8, 130}};
    static const Entry k89[] = {{1, 84}, {2, 84}, {3, 80}, {4, 82}, {5, 84}, {6, 84}, {7, 84},
                                {8, 84}, {9, 84}, {10, 84}, {13, 80}, {14, 84}};
    // Both pointers stay null for a command without a table, so the loop below does not run.
    const Entry* begin = nullptr;
    const Entry* end = nullptr;
    if (command == 64) begin = std::begin(k64), end = std::end(k64);
    if (command == 71) begin = std::begin(k71), end = std::end(k71);
    if (command == 89) begin = std::begin(k89), end = std::end(k89);
    for (const Entry* e = begin; e != end; ++e)
        if (e->value == value) return e->image;
    return kGenericImage;
}

// Selection changes are announced to the top-level window that holds the view.
QObject* NotifyFrame(QWidget* view) { return view ? view->window() : nullptr; }

// Fills the services the tree calls, so that it works before the program installs its own.
// frameCommand is not set here, and BuildContextMenu leaves out the daylighting entry while it is
// empty.
void InstallDefaults(TreeViewServices& s) {
    // Does nothing when the parent is not a project tree. Passing false for keep forces a new
    // build, and false for restore lets the given command decide the selection.
    auto rebuild = [](QWidget* parent, int command) {
        if (auto* tree = qobject_cast<CTreeViewProject*>(parent))
            tree->RebuildTree(tree->CurrentModule(), command, false, false);
    };
    s.createComponent = [rebuild](int command, QWidget* parent, bool, int parentReference) {
        const int ref = screens::Services().createComponent
                            ? screens::Services().createComponent(command, parent, parentReference)
                            : 0;
        // Has to come before the rebuild: SelectComponent picks the command's active reference, so
        // the new component would otherwise not be the one selected.
        if (ref > 0) SetActiveVetraReference(ref, 0);
        rebuild(parent, command);
        return ref;
    };
    s.deleteComponent = [](int command, int component) {
        // A negative component stands for the active one of the command; OnCommand passes -1. The
        // tree is not rebuilt here, as OnCommand does that after the call.
        const int ref = component < 0 ? GetActiveVetraReference(command) : component;
        if (ref > 0) Extora_DeleteComponent(command, ref);
    };
    s.editComponentLink = [](int, int) {};
    s.renameComponent = [](int, int) {};
    s.saveComponentToLibrary = [](int, int) {};
    s.importWindowReportFile = [](QWidget*) {};
    s.tabbedDialog = [](int dialogId, int tab, QWidget* parent, int command) {
        screens::CZqTabDialog dialog(dialogId, tab, parent, command, 0, false);
        // When set, the runModal service runs the dialog in place of exec(); the other dialogs
        // below follow the same pattern.
        if (screens::Services().runModal)
            screens::Services().runModal(&dialog);
        else
            dialog.exec();
    };
    s.hourlyReportDialog = [](QWidget* parent, bool hourly) {
        CDlgHourlyReportBlock dialog(hourly, parent, false);
        if (screens::Services().runModal)
            screens::Services().runModal(&dialog);
        else
            dialog.exec();
    };
    // The building database's properties dialog, run modally with the
    // frame's wizard-help flag set (help then goes to the wizard topics).
    s.projectPropertiesDialog = [](int type, int tabs, const std::vector<long>& excluded, const std::string& screen,
                                   QWidget* parent) {
        shell::CMainFrame* frame = shell::GetMainFrame();
        if (frame) frame->m_bWizardScreenRunning = true;
        // Each change reaches the frame as a data screen's does (a new
        // compliance ruleset chosen there is loaded).
        const BDWXProgramCalls before = BDWX_GetProgramCalls();
        BDWXProgramCalls calls;
        calls.dataModified = [frame](int what, long id) {
            if (frame) util::SendZqMessage(frame, util::WM_ZQ_DATAMODIFIED, what, id);
        };
        BDWX_SetProgramCalls(calls);
        // Held in named strings because the dialog receives plain character pointers, which have
        // to stay valid while it exists.
        const std::string title = UI(27, 0), done = UI(27, 1);
        CSolvaneOrbDialog dialog(static_cast<short>(type), 0, 0, 1, parent, 1, 700, 400, tabs, title.c_str(),
                                 done.c_str(), excluded.empty() ? nullptr : excluded.data(),
                                 static_cast<int>(excluded.size()), nullptr, screen.c_str(), 1, -1, nullptr, 0);
        if (screens::Services().runModal)
            screens::Services().runModal(&dialog);
        else
            dialog.exec();
        BDWX_SetProgramCalls(before);
        if (frame) frame->m_bWizardScreenRunning = false;
    };
    s.countProjectResultsRuns = [] {
        shell::CMainFrame* frame = shell::GetMainFrame();
        const auto* doc = frame ? frame->GetActiveDocument() : nullptr;
        // A document without a path has not been saved yet, so it counts as having no results.
        return doc && !doc->PathName().empty() ? results::CountProjectResultsRuns(doc->PathName(), std::string()) : 0;
    };
    s.saveProjectAs = [] {};
    s.documentHasPath = [] {
        shell::CMainFrame* frame = shell::GetMainFrame();
        const auto* doc = frame ? frame->GetActiveDocument() : nullptr;
        return doc && !doc->PathName().empty();
    };
    s.hasActiveDocument = [] { return true; };
    s.commandHelpTopics = [](int) { return std::vector<TreeViewServices::HelpTopic>(); };
    s.displayHelpTopic = [](const std::string&) {};
    s.showMenu = [](QMenu& menu, const QPoint& at) { menu.exec(at); };
}

}  // namespace

// Built with its defaults on first use and returned by reference, so replacing a service here
// changes it for every project tree.
TreeViewServices& TreeServices() {
    static TreeViewServices s = [] {
        TreeViewServices t;
        InstallDefaults(t);
        return t;
    }();
    return s;
}

void ResetTreeViewServices() {
    // Assigning a fresh object first also clears services that InstallDefaults does not set, such
    // as frameCommand, which would otherwise survive the reset.
    TreeServices() = TreeViewServices();
    InstallDefaults(TreeServices());
}

// ---- images -------------------------------------------------------------------

int GetComponentImageIndex(int objectClass, int kind, int reference) {
    // For tree items the kind is the node's source; BuildTree passes 2 for the project item. The
    // reference matters only for classes 64, 71 and 89, whose image depends on the component's
    // TYPE.
    switch (kind) {
    case 2: return objectClass == ProjectObjectType() ? 28 : kGenericImage;
    case 0: return 42;
    case 1:
        if (objectClass == 64 || objectClass == 71 || objectClass == 89) return TypedCommandImage(objectClass, reference);
        return CommandImage(objectClass);
    default: return kGenericImage;
    }
}

// Loaded once, on the first call, and shared by all icons. An image number is the position in this
// list, with kFirstComponentBitmap as the resource number of position 0.
const std::vector<QPixmap>& ComponentImageList() {
    static const std::vector<QPixmap> images = [] {
        std::vector<QPixmap> list;
        list.reserve(kNumComponentImages);
        for (int n = 0; n < kNumComponentImages; ++n) {
            QImage image(QStringLiteral(":/bitmaps/%1.png").arg(kFirstComponentBitmap + n));
            if (image.isNull()) {
                // An empty pixmap keeps the place of a missing picture, so the ones after it don't
                // move to a wrong number.
                list.emplace_back();
                continue;
            }
            // White is the transparent colour.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                // The cast relies on the ARGB32 format set above, which stores one QRgb per pixel.
                // The mask ignores the alpha byte when looking for white, and 0 is a fully
                // transparent pixel.
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
            }
            list.push_back(QPixmap::fromImage(image));
        }
        return list;
    }();
    return images;
}

// Each of the two pictures is checked against the list by itself, so an image at the very end
// still gets its normal state without a selected one.
QIcon ComponentIcon(int image) {
    const std::vector<QPixmap>& list = ComponentImageList();
    QIcon icon;
    if (image >= 0 && image < static_cast<int>(list.size())) icon.addPixmap(list[image], QIcon::Normal);
    if (image + 1 >= 0 && image + 1 < static_cast<int>(list.size())) icon.addPixmap(list[image + 1], QIcon::Selected);
    return icon;
}

// ---- the view -------------------------------------------------------------------

CTreeViewProject::CTreeViewProject(QWidget* parent) : QTreeWidget(parent) {
    setProperty("viewClass", QStringLiteral("CTreeViewProject"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    // Connected before the first RebuildTree, so that the selection made there already reaches
    // OnSelectionChanged.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    RebuildTree(0, 0, false, false);
}

CTreeViewProject::~CTreeViewProject() = default;

// A null item gives 0, which is also the key of the project item while there is no project.
int CTreeViewProject::ItemKey(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toInt() : 0; }

// Returns a label in either case: without a project it is a fixed string, and hasProject, which
// may be null, tells the two apart.
std::string CTreeViewProject::ProjectLabel(bool* hasProject) {
    int error = 0;
    const int type = ProjectObjectType();
    const char* name = type > 0 && ZIV_GetNumObjects(type) > 0 ? ZIV_GetObject(type, &error, 0) : nullptr;
    if (hasProject) *hasProject = name != nullptr;
    if (!name) return UI(10, 9);
    // The project's Name property, the object's own name while it has none.
    std::string projectName;
    // Despite its name, this call fills projectName from the property; the value is tested right
    // after.
    ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), projectName);
    if (projectName.empty()) projectName = name;
    return UI(10, 8) + "  '" + projectName + "'";
}

// Joins the node's own label and the name of what the item stands for. A component without a name
// shows its type instead, and a heading or a reference of 0 keeps the node's label alone. For
// building-database nodes the reference is the object's index.
std::string CTreeViewProject::MakeItemLabel(const screens::CZqTreeNode* node, int reference) {
    std::string label = node->m_strLabel;
    if (node->m_lSource == screens::CZqTreeNode::kOrb && node->m_lCommand > 0) {
        int error = 0;
        const char* name = ZIV_GetObject(node->m_lCommand, &error, reference);
        if (name && !error) label += name;
        return label;
    }
    if (node->m_lSource == screens::CZqTreeNode::kVetra && reference != 0) {
        const char* name = Extora_GetComponentName(node->m_lCommand, reference);
        if (name && *name) {
            label += name;
        } else if (ValidCommand(node->m_lCommand)) {
            const char* type = shell::GetComponentTypeString(node->m_lCommand);
            if (type) label += type;
        }
    }
    return label;
}

// keep leaves a tree that is already built as it is. restore selects the item that was current
// before; otherwise the active component of commandToSelect is selected, or the project item. A
// negative module empties the tree.
void CTreeViewProject::RebuildTree(int module, int commandToSelect, bool keep, bool restore) {
    // The tree data is read on the first call only. As long as loading fails, later calls try
    // again, and the view keeps whatever it shows.
    if (!m_treeData.IsLoaded()) {
        const std::string path = util::ReadINIString("files", "TreeDataFile", shell::g_strTreeDataFile.c_str(), true);
        if (!m_treeData.ReadFile(path)) {
            char text[1200];
            std::snprintf(text, sizeof text, UI(10, 65).c_str(), path.c_str());
            platform::MessageBox(text, std::string(), platform::MB_OK | platform::MB_ICONERROR);
        }
    }
    if (!m_treeData.IsLoaded()) return;
    if (!keep) m_bBuilt = false;
    if (!m_bBuilt) {
        int selectedKey = 0;
        if (restore)
            selectedKey = ItemKey(currentItem());
        else
            util::SetActiveDataObject(0, 0, 0, nullptr, 0);
        m_nModule = module;
        // Keeps OnSelectionChanged quiet while clear() and SelectItemByKey change the current
        // item. It is lowered only after the old selection is back, so restoring it does not set
        // the active object again.
        m_bRebuilding = true;
        m_itemKeys.clear();
        m_placedKeys.clear();
        m_itemNodes.clear();
        setUpdatesEnabled(false);
        clear();
        // clear() has deleted the item. SelectItemByKey and SelectComponent test this pointer, and
        // with a negative module it stays null.
        m_projectItem = nullptr;
        // The cached parents hold for a single build only, so they are dropped before it and again
        // after it.
        m_parentCache.clear();
        if (module >= 0) BuildTree();
        m_parentCache.clear();
        setUpdatesEnabled(true);
        if (restore) SelectItemByKey(selectedKey);
        m_bRebuilding = false;
        m_bBuilt = true;
    }
    // Runs after m_bRebuilding is lowered, so this selection does set the active object and notify
    // the frame. It also runs when keep has skipped the build.
    if (!restore) SelectComponent(commandToSelect);
}

void CTreeViewProject::BuildTree() {
    bool hasProject = false;
    const std::string label = ProjectLabel(&hasProject);
    m_projectItem = new QTreeWidgetItem(QStringList(QString::fromStdString(label)));
    const int image = GetComponentImageIndex(ProjectObjectType(), 2, 0);
    m_projectItem->setIcon(0, ComponentIcon(image));
    // Without a project the item gets key 0, so UpdateProjectItemText does not find it, and no
    // children are added.
    m_projectItem->setData(0, kKeyRole, hasProject ? kProjectKey : 0);
    addTopLevelItem(m_projectItem);
    if (!hasProject) return;
    const screens::CZqTreeNode* module = m_treeData.GetModuleNode(m_nModule);
    if (!module) {
        platform::MessageBox(UI(10, 66), std::string(), platform::MB_OK | platform::MB_ICONERROR);
    } else {
        // The parent reference of 0 means that a child relation at the top level takes the
        // components whose parent reference is 0. These nodes come first because
        // AddUnplacedComponents then adds only what they did not place.
        for (int i = 0; i < module->GetNumChildren(); ++i) AddNodeItems(m_projectItem, module->GetChild(i), 0);
        m_handledCommands.clear();
        AddUnplacedComponents(module);
    }
    if (!m_projectItem->isExpanded()) m_projectItem->setExpanded(true);
}

// Entry i is the parent of reference first + i. A list is read again only when the count differs.
// AddNodeItems goes on using the returned reference while it recurses into other commands, so an
// entry has to stay where it is when others are added.
const std::vector<int>& CTreeViewProject::ParentReferences(int command, int first, int count) {
    auto it = m_parentCache.find(command);
    if (it != m_parentCache.end() && static_cast<int>(it->second.size()) == count) return it->second;
    std::vector<int>& parents = m_parentCache[command];
    parents.resize(count);
    for (int i = 0; i < count; ++i) parents[i] = VetraExpGetParentReference(first + i);
    return parents;
}

// Finds what the node stands for beneath this parent and hands each hit to InsertComponentItem,
// which calls back here for the node's children. The node's relation decides how a component is
// matched with parentReference.
void CTreeViewProject::AddNodeItems(QTreeWidgetItem* parent, const screens::CZqTreeNode* node, int parentReference) {
    using screens::CZqTreeNode;
    if (node->m_lSource == CZqTreeNode::kOrb) {
        // One item per object of the node's building-database class.
        const int objects = node->m_lCommand > 0 ? ZIV_GetNumObjects(node->m_lCommand) : 0;
        // With 0 as the first reference, the object's index serves as its reference too.
        for (int j = 0; j < objects; ++j) InsertComponentItem(parent, j, 0, node, 0);
        return;
    }
    if (node->m_lSource == CZqTreeNode::kHeading) {
        // The heading passes the parent reference on to its children.
        InsertComponentItem(parent, 1, 0, node, parentReference - 1);
        return;
    }
    const int command = node->m_lCommand;
    const int first = VetraExpGetFirstCommandReference(command);
    const int count = VetraExpGetCommandNumOccurences(command);
    std::vector<int> inserted;
    // Puts a component only once under the same parent for this node, even if several keywords
    // lead to it. The index is counted within the command: with first = 40, reference 42 becomes
    // index 2.
    auto insertOnce = [&](int reference, int keyDBID) {
        if (std::find(inserted.begin(), inserted.end(), reference) != inserted.end()) return;
        if (InsertComponentItem(parent, reference - first, keyDBID, node, first)) inserted.push_back(reference);
    };
    switch (node->m_lRelation) {
    case CZqTreeNode::kAll:
        for (int i = 0; i < count; ++i)
            if (node->m_conditions.ConditionsTrue(first + i)) insertOnce(first + i, 0);
        break;
    case CZqTreeNode::kChild: {
        // The parent of every occurrence is read once a rebuild (the model does
        // not change while the tree is built); the parent is compared before
        // the conditions are evaluated, which leaves the result unchanged.
        const std::vector<int>& parents = ParentReferences(command, first, count);
        for (int i = 0; i < count; ++i)
            if (parents[i] == parentReference && node->m_conditions.ConditionsTrue(first + i)) insertOnce(first + i, 0);
        break;
    }
    case CZqTreeNode::kChildKey: {
        // Here the component's own keywords name the parent. Each is resolved for the parent's
        // command and compared with parentReference, and the search ends at the first match, whose
        // DBID is stored with the item.
        const int parentCommand = VetraExpGetCommandFromReference(parentReference);
        for (int i = 0; i < count; ++i) {
            const int ref = first + i;
            if (!node->m_conditions.ConditionsTrue(ref)) continue;
            for (int key : node->m_keys) {
                if (Extora_RetrieveAssignedComponentRef(key, parentCommand, ref, -1) == parentReference) {
                    insertOnce(ref, key);
                    break;
                }
            }
        }
        break;
    }
    case CZqTreeNode::kParentKey:
        for (int key : node->m_keys) {
            const int ref = Extora_RetrieveAssignedComponentRef(key, command, parentReference, -1);
            // Here the parent's keywords name the component. The range test drops an empty
            // assignment and a reference that belongs to another command.
            if (ref > 0 && ref >= first && ref < first + count) insertOnce(ref, key);
        }
        break;
    default: break;
    }
}

// Adds the item and, through AddNodeItems, everything below it. Index and firstReference come
// separately because the key stores the index, while names, images and child searches need the
// sum.
QTreeWidgetItem* CTreeViewProject::InsertComponentItem(QTreeWidgetItem* parent, int index, int keyDBID,
                                                       const screens::CZqTreeNode* node, int firstReference) {
    const int reference = firstReference + index;
    const int key = util::MakeDataObjectKey(node->m_lCommand, index, node->m_lSource);
    // m_itemKeys and m_itemNodes are parallel and have to grow together: a position found in the
    // first is used to read the second. A component shown in several places has an entry for each,
    // while m_placedKeys holds its key once.
    m_itemKeys.push_back(key);
    m_placedKeys.insert(key);
    m_itemNodes.push_back(node);
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(MakeItemLabel(node, reference))));
    item->setIcon(0, ComponentIcon(GetComponentImageIndex(node->m_lCommand, node->m_lSource, reference)));
    item->setData(0, kKeyRole, key);
    item->setData(0, kKeyDBIDRole, keyDBID);
    parent->addChild(item);
    // This item's reference becomes the parent reference that its children are matched against.
    for (int i = 0; i < node->GetNumChildren(); ++i) AddNodeItems(item, node->GetChild(i), reference);
    // Qt ignores setExpanded on an item outside a tree widget, so the item is attached to its
    // parent, which is already in the tree, before this.
    item->setExpanded(true);
    return item;
}

// Puts components that no relation has placed directly under the project item, so that none of a
// command in this module is left out. Each command is handled once, with the first node found for
// it.
void CTreeViewProject::AddUnplacedComponents(const screens::CZqTreeNode* node) {
    using screens::CZqTreeNode;
    for (int i = 0; i < node->GetNumChildren(); ++i) {
        const CZqTreeNode* child = node->GetChild(i);
        const int command = child->m_lCommand;
        if (child->m_lSource != CZqTreeNode::kVetra ||
            std::find(m_handledCommands.begin(), m_handledCommands.end(), command) != m_handledCommands.end())
            continue;
        m_handledCommands.push_back(command);
        const int first = VetraExpGetFirstCommandReference(command);
        const int count = VetraExpGetCommandNumOccurences(command);
        for (int n = 0; n < count; ++n) {
            const int key = util::MakeDataObjectKey(command, n, 1);
            // Checked again for each component, as inserting one also places whatever its subtree
            // brings in.
            if (!m_placedKeys.count(key))
                InsertComponentItem(m_projectItem, n, 0, child, first);
        }
    }
    // Goes deeper only after the whole level is done. An outer component inserted above brings its
    // inner ones with it, so they count as placed when their own command is reached.
    for (int i = 0; i < node->GetNumChildren(); ++i) AddUnplacedComponents(node->GetChild(i));
}

// Walks the whole tree and returns every match, as the same component can hang under several
// parents.
QList<QTreeWidgetItem*> CTreeViewProject::ItemsWithKey(int key) const {
    QList<QTreeWidgetItem*> found;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (ItemKey(item) == key) found << item;
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i) walk(topLevelItem(i));
    return found;
}

// A key of 0 asks for the item of the active data object. The first match in depth-first order is
// selected, and without a match the current item stays as it is.
bool CTreeViewProject::SelectItemByKey(int key) {
    if (!m_projectItem) return false;
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    int activeIndex = active.index;
    // For components the active object holds a model reference, while keys hold the position
    // within the command: reference 42 with a first reference of 40 is compared as 2.
    if (active.kind == 1) activeIndex = active.index - VetraExpGetFirstCommandReference(active.objectClass);
    QTreeWidgetItem* found = nullptr;
    std::function<bool(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        const int k = ItemKey(item);
        const bool match = key != 0 ? k == key
                                    : static_cast<int>(util::GetDataObjectKeyKind(k)) == active.kind &&
                                          util::GetDataObjectKeyClass(k) == active.objectClass &&
                                          util::GetDataObjectKeyIndex(k) == activeIndex;
        if (match) {
            found = item;
            return true;
        }
        for (int i = 0; i < item->childCount(); ++i)
            if (walk(item->child(i))) return true;
        return false;
    };
    walk(m_projectItem);
    if (!found) return false;
    // Makes OnSelectionChanged run when the current item really changes, except during a rebuild.
    setCurrentItem(found);
    scrollToItem(found);
    return true;
}

// Falls back to the project item when the command has no active component or its item is not in
// the tree.
void CTreeViewProject::SelectComponent(int command) {
    if (command > 0) {
        const int first = VetraExpGetFirstCommandReference(command);
        const int active = GetActiveVetraReference(command);
        if (active >= first && active > 0 && SelectItemByKey(util::MakeDataObjectKey(command, active - first, 1))) return;
    }
    if (m_projectItem) {
        m_projectItem->setExpanded(true);
        // Qt sends no change signal when the item is current already, so the handler is called
        // directly to set the active object and notify the frame.
        if (currentItem() == m_projectItem)
            OnSelectionChanged();
        else
            setCurrentItem(m_projectItem);
    } else {
        // With no project item there is nothing to select, so the active object is cleared and the
        // frame is told.
        util::SetActiveDataObject(0, 0, 0, NotifyFrame(this), 1);
    }
}

void CTreeViewProject::OnSelectionChanged() {
    if (m_bRebuilding) return;
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    const int key = ItemKey(item);
    int kind = static_cast<int>(util::GetDataObjectKeyKind(key));
    const int objectClass = util::GetDataObjectKeyClass(key);
    int index = util::GetDataObjectKeyIndex(key);
    // A key without a class, such as that of the project item without a project, is passed on as
    // kind 0.
    if (objectClass <= 0) kind = 0;
    // Turns the position stored in the key back into a model reference, the reverse of the
    // subtraction in SelectItemByKey: 2 with a first reference of 40 becomes 42.
    if (kind == 1) index += VetraExpGetFirstCommandReference(objectClass);
    util::SetActiveDataObject(kind, objectClass, index, NotifyFrame(this), 1);
}

void CTreeViewProject::UpdateComponentItemText(int command, int reference) {
    const int first = VetraExpGetFirstCommandReference(command);
    // A reference below the command's first one would give a negative index, for which no key can
    // be formed.
    if (reference < first) return;
    const int key = util::MakeDataObjectKey(command, reference - first, 1);
    const auto it = std::find(m_itemKeys.begin(), m_itemKeys.end(), key);
    if (it == m_itemKeys.end()) return;
    // The position in m_itemKeys also leads to the node, whose label starts the text. The first
    // entry found serves for all items of the component.
    const screens::CZqTreeNode* node = m_itemNodes[static_cast<size_t>(it - m_itemKeys.begin())];
    const QString label = QString::fromStdString(MakeItemLabel(node, reference));
    for (QTreeWidgetItem* item : ItemsWithKey(key)) item->setText(0, label);
}

void CTreeViewProject::UpdateProjectItemText() {
    bool hasProject = false;
    const std::string label = ProjectLabel(&hasProject);
    if (!hasProject) return;
    // The project item's key is fixed, so this finds the item without relying on m_projectItem.
    for (QTreeWidgetItem* item : ItemsWithKey(kProjectKey)) item->setText(0, QString::fromStdString(label));
}

// Tells whether a change list can alter where components hang in this module's tree, by looking
// for the keywords its relations depend on. A change that touches none of them gives false, as
// does an empty list.
bool CTreeViewProject::ModsAffectTree(const std::int32_t* mods) {
    using screens::CZqTreeNode;
    const CZqTreeNode* module = m_treeData.GetModuleNode(m_nModule);
    if (!module) {
        platform::MessageBox("Error retrieving tree data for this module.", std::string(), platform::MB_OK);
        return false;
    }
    if (!mods || mods[0] <= 0) return false;
    const int count = mods[0];
    auto named = [&](int command, int keyword) {
        for (int i = 0; i < count; ++i) {
            // mods[0] is the number of records. They start at entry 2 and take seven entries each,
            // with command and keyword in front: record 0 begins at mods[2], record 1 at mods[9].
            const std::int32_t* r = mods + 2 + 7 * i;
            if (r[0] == command && r[1] == keyword) return true;
        }
        return false;
    };
    // Each relation is checked against the command that owns its keywords: the parent's for
    // kParentKey, the component's own for kChildKey. That is why the parent command is handed down
    // the recursion.
    std::function<bool(const CZqTreeNode*, int)> walk = [&](const CZqTreeNode* node, int parentCommand) {
        for (int i = 0; i < node->GetNumChildren(); ++i) {
            const CZqTreeNode* c = node->GetChild(i);
            if (c->m_lSource == CZqTreeNode::kVetra && c->m_lCommand > 0) {
                switch (c->m_lRelation) {
                case CZqTreeNode::kChild:
                    if (named(c->m_lCommand, kParentPseudoKeyword)) return true;
                    break;
                case CZqTreeNode::kParentKey:
                    for (int key : c->m_keys)
                        if (named(parentCommand, Extora_DBIDToKeyword(key))) return true;
                    break;
                case CZqTreeNode::kChildKey:
                    for (int key : c->m_keys)
                        if (named(c->m_lCommand, Extora_DBIDToKeyword(key))) return true;
                    break;
                default: break;
                }
            }
            if (walk(c, c->m_lCommand)) return true;
        }
        return false;
    };
    return walk(module, 0);
}

// ---- context menus and commands -----------------------------------------------------

void CTreeViewProject::ChoosePropertiesDialog(int command) {
    m_nMenuDialogId = 0;
    m_nMenuDialogTab = 0;
    if (command == kReportBlockCommand || command == kHourlyReportCommand) {
        m_nMenuDialogId = kHourlyReportDialogId;
        m_nMenuDialogTab = command == kHourlyReportCommand ? 1 : 0;
        return;
    }
    // A tab that stays below 0 makes OnCommand treat the dialog as one without tabs, and a dialog
    // id of 0 leaves the component without properties.
    int tab = -1;
    m_nMenuDialogId = Formvane_GetPropertiesDialogID(&tab, command);
    m_nMenuDialogTab = tab;
}

bool CTreeViewProject::AddCreateItem(QMenu& menu, int command, const std::string& prefix, int& nextId,
                                     int failureString) {
    if (command <= 0 || nextId > ID_CREATE_LAST) return false;
    // A command reachable through several nodes is offered once per menu. m_createList also covers
    // submenus, so a command already listed in one is not repeated in another.
    if (std::find(m_createList.begin(), m_createList.end(), command) != m_createList.end()) return false;
    const char* type = shell::GetComponentTypeString(command);
    QAction* a = menu.addAction(QString::fromStdString(prefix + (type ? type : "") + "..."));
    if (!a) {
        platform::MessageBox(UI(10, failureString), std::string(), platform::MB_OK);
        return false;
    }
    // Entry n of m_createList belongs to the id ID_CREATE_FIRST + n, which OnCommand uses to find
    // the command again. Id and list therefore advance together, and only for an item that was
    // really added.
    a->setData(nextId++);
    // A command that has reached its limit stays visible but can't be chosen.
    a->setEnabled(VetraExpCanCreateAnother(command) > 0);
    m_createList.push_back(command);
    return true;
}

// Offers the commands of the node's children or, with deep set, those of the levels below them.
// Since AddCreateItem refuses repeats, a command keeps the place where it was met first.
void CTreeViewProject::AddCreateItems(QMenu& menu, const screens::CZqTreeNode* node, bool deep, int& nextId) {
    using screens::CZqTreeNode;
    if (!deep) {
        for (int i = 0; i < node->GetNumChildren(); ++i) {
            const CZqTreeNode* c = node->GetChild(i);
            if (c->m_lSource == CZqTreeNode::kVetra) AddCreateItem(menu, c->m_lCommand, UI(10, 70), nextId, 74);
        }
        return;
    }
    // The deeper descendants: a node's children first, then each child's subtree.
    for (int i = 0; i < node->GetNumChildren(); ++i) {
        const CZqTreeNode* c = node->GetChild(i);
        AddCreateItems(menu, c, false, nextId);
        AddCreateItems(menu, c, true, nextId);
    }
}

// Fills the menu and the m_nMenu members for one item; without an item the current one is used.
// Returns false when the item has no menu. OnCommand later works from these members, so this has
// to run before a menu id is handled.
bool CTreeViewProject::BuildContextMenu(QTreeWidgetItem* item, QMenu& menu) {
    using screens::CZqTreeNode;
    m_nMenuCommand = m_nMenuKind = m_nMenuDialogId = m_nMenuDialogTab = 0;
    m_nMenuCreateCommand = m_nMenuParentReference = 0;
    m_createList.clear();
    m_helpTargets.clear();
    if (!item) item = currentItem();
    if (!item) return false;
    const int key = ItemKey(item);
    const int command = util::GetDataObjectKeyClass(key);
    const int kind = static_cast<int>(util::GetDataObjectKeyKind(key));
    m_nMenuCommand = command;
    m_nMenuKind = kind;
    // The commands below work on the active component, so the item clicked is made current first.
    setCurrentItem(item);
    const bool large = util::GetLayoutMetrics().PropertyDialogs;
    int nextId = ID_CREATE_FIRST;
    // Kind 0 with a class covers the project item and those headings that have a command. Only the
    // project item offers properties and the deeper create group.
    if (kind == 0 && command > 0) {
        const bool project = item == m_projectItem;
        const CZqTreeNode* node = nullptr;
        if (project) {
            node = m_treeData.GetModuleNode(m_nModule);
            QAction* p = menu.addAction(QString::fromStdString(UI(10, 68)));
            p->setData(int(ID_PROPERTIES));
            p->setEnabled(large);
            menu.addSeparator();
        } else {
            const auto it = std::find(m_itemKeys.begin(), m_itemKeys.end(), key);
            if (it != m_itemKeys.end()) node = m_itemNodes[static_cast<size_t>(it - m_itemKeys.begin())];
        }
        if (node) {
            AddCreateItems(menu, node, false, nextId);
            if (project) {
                const size_t firstGroup = m_createList.size();
                // The separator is added before it is known whether the second group has entries,
                // and removed again when the list has not grown.
                QAction* separator = firstGroup > 0 ? menu.addSeparator() : nullptr;
                AddCreateItems(menu, node, true, nextId);
                if (separator && m_createList.size() == firstGroup) menu.removeAction(separator);
            }
        }
        // The import entry appears only where a glass type can be created from this menu.
        if (std::find(m_createList.begin(), m_createList.end(), kGlassTypeCommand) != m_createList.end()) {
            menu.addSeparator();
            menu.addAction(QString::fromStdString(UI(10, 219)))->setData(int(ID_IMPORT_WINDOW_REPORT));
        }
        return true;
    }
    if (kind != 1) return false;
    // A component item.
    m_nMenuParentReference = util::GetDataObjectKeyIndex(key) + VetraExpGetFirstCommandReference(command);
    ChoosePropertiesDialog(command);
    QAction* p = menu.addAction(QString::fromStdString(UI(10, 68)));
    p->setData(int(ID_PROPERTIES));
    p->setEnabled(large && m_nMenuDialogId != 0);
    menu.addSeparator();
    // A command that allows a single component gets no entry for creating another one.
    if (VetraExpGetCommandMaxOccurences(command) > 1) {
        const char* type = shell::GetComponentTypeString(command);
        QAction* a = menu.addAction(QString::fromStdString(UI(10, 67) + (type ? type : "") + "..."));
        a->setData(int(ID_CREATE_ANOTHER));
        a->setEnabled(VetraExpCanCreateAnother(command) > 0);
        m_nMenuCreateCommand = command;
    }
    int children[kMaxChildCommands] = {};
    // Limits the count to the array's size, so the loop stays inside children even if the call
    // reports more.
    const int n = std::min(KLOOM_LoadChildComponentTypes(command, children, kMaxChildCommands), int(kMaxChildCommands));
    if (n > 0) {
        auto* sub = new QMenu(QString::fromStdString(UI(10, 71)), &menu);
        for (int i = 0; i < n; ++i) AddCreateItem(*sub, children[i], UI(10, 69), nextId, 79);
        // AddCreateItem may have refused all of the types. An empty submenu is deleted rather than
        // shown; otherwise it belongs to menu and goes with it.
        if (!sub->isEmpty())
            menu.addMenu(sub);
        else
            delete sub;
    }
    QAction* save = menu.addAction(QString::fromStdString(UI(10, 154)));
    save->setData(int(ID_SAVE_TO_LIBRARY));
    save->setEnabled(shell::g_bEnableSaveToLibrary != 0);
    QAction* link = menu.addAction(QString::fromStdString(UI(10, 101)));
    link->setData(int(ID_EDIT_LINK));
    link->setEnabled(Extora_IsComponentLinkable(command, -1) != 0);
    menu.addAction(QString::fromStdString(UI(10, 268)))->setData(int(ID_RENAME));
    menu.addAction(QString::fromStdString(UI(10, 72)))->setData(int(ID_DELETE));
    // A space's daylighting defaults (the frame's command 33041).
    if (command == 8 && shell::g_bEnableDaylightDefaulting && TreeServices().frameCommand) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Default Daylighting..."))->setData(int(ID_DEFAULT_DAYLIGHTING));
    }
    menu.addSeparator();
    if (TreeServices().hasActiveDocument && TreeServices().hasActiveDocument()) {
        const std::vector<TreeViewServices::HelpTopic> topics =
            TreeServices().commandHelpTopics ? TreeServices().commandHelpTopics(command)
                                             : std::vector<TreeViewServices::HelpTopic>();
        if (topics.empty()) {
            QAction* none = menu.addAction(QString::fromStdString(UI(10, 73)));
            none->setData(int(ID_HELP_NONE));
            none->setEnabled(false);
        } else {
            // Only twenty topic ids exist: the first twenty topics are offered.
            auto* help = new QMenu(QString::fromStdString(UI(10, 73)), &menu);
            for (size_t i = 0; i < topics.size() && i < size_t(ID_HELP_TOPIC_LAST - ID_HELP_TOPIC_FIRST + 1); ++i) {
                help->addAction(QString::fromStdString(topics[i].title))->setData(int(ID_HELP_TOPIC_FIRST + i));
                // Kept in step with the ids: the topic with id ID_HELP_TOPIC_FIRST + n has its
                // target at position n.
                m_helpTargets.push_back(topics[i].target);
            }
            menu.addMenu(help);
        }
    }
    return true;
}

QPoint CTreeViewProject::MenuPosition(QTreeWidgetItem* item) const {
    if (!item) return QPoint();
    // The row spans the view; its label ends after the icon and the text.
    const QRect r = visualItemRect(item);
    const int icon = item->icon(0).isNull() ? 0 : iconSize().width() + 4;
    const int label = fontMetrics().horizontalAdvance(item->text(0)) + 6;
    // A label wider than the view would put the menu outside it, so the right edge of the row is
    // the limit. With a left edge of 20, a 16-pixel icon and 80 pixels of text, the menu opens at
    // 20 + 20 + 86 = 126.
    return QPoint(std::min(r.right(), r.left() + icon + label), r.top());
}

void CTreeViewProject::ShowContextMenu(QTreeWidgetItem* item) {
    // Lives on the stack, so the showMenu service has to be finished with it when it returns, as
    // the modal exec() of the default is.
    QMenu menu(this);
    if (!BuildContextMenu(item, menu)) return;
    QTreeWidgetItem* shown = item ? item : currentItem();
    const QPoint at = viewport()->mapToGlobal(MenuPosition(shown));
    // One connection is enough, since a QMenu also reports the actions of its submenus. Actions
    // without an id are ignored.
    connect(&menu, &QMenu::triggered, this, [this](QAction* a) {
        if (a->data().isValid()) OnCommand(a->data().toInt());
    });
    if (TreeServices().showMenu) TreeServices().showMenu(menu, at);
}

void CTreeViewProject::contextMenuEvent(QContextMenuEvent* e) {
    // A menu opened from the keyboard belongs to the current item, while a click beside the items
    // opens none.
    QTreeWidgetItem* item = e->reason() == QContextMenuEvent::Mouse ? itemAt(e->pos()) : currentItem();
    if (e->reason() == QContextMenuEvent::Mouse && !item) return;
    ShowContextMenu(item);
}

// Carries out a menu id with the command, kind, dialog and lists that BuildContextMenu or
// OnDoubleClick left in the members. The id alone does not say which component is meant.
void CTreeViewProject::OnCommand(int id) {
    TreeViewServices& s = TreeServices();
    const int command = m_nMenuCommand;
    if (id == ID_PROPERTIES) {
        if (m_nMenuKind == 0 && command > 0) {
            ProjectProperties();
        } else if (m_nMenuKind == 1) {
            // Tested before the tabbed case, which would otherwise take this dialog too, as its id
            // and tab also meet that condition.
            if (m_nMenuDialogId == kHourlyReportDialogId) {
                if (s.hourlyReportDialog) s.hourlyReportDialog(this, command == kHourlyReportCommand);
            } else if (m_nMenuDialogId != 0 && m_nMenuDialogTab >= 0) {
                if (s.tabbedDialog) s.tabbedDialog(m_nMenuDialogId, m_nMenuDialogTab, this, command);
            } else if (m_nMenuDialogId != 0) {
                platform::MessageBox("Present Modal (non-tabbed) Dialog.", std::string(), platform::MB_OK);
            }
        }
    } else if (id == ID_CREATE_ANOTHER) {
        if (ValidCommand(m_nMenuCreateCommand) && s.createComponent) s.createComponent(m_nMenuCreateCommand, this, true, 0);
    } else if (id >= ID_CREATE_FIRST && id <= ID_CREATE_LAST) {
        const size_t n = static_cast<size_t>(id - ID_CREATE_FIRST);
        if (n < m_createList.size() && s.createComponent)
            s.createComponent(m_createList[n], this, true, m_nMenuKind == 1 ? m_nMenuParentReference : 0);
    } else if (id == ID_DELETE) {
        if (ValidCommand(command) && s.deleteComponent) {
            s.deleteComponent(command, -1);
            // Keys hold positions within a command, and these shift when a component goes, so the
            // tree is built anew instead of removing one item.
            RebuildTree(m_nModule, command, false, false);
        }
    } else if (id == ID_DEFAULT_DAYLIGHTING) {
        if (ValidCommand(command) && s.frameCommand) s.frameCommand(command, m_nMenuParentReference, ID_DEFAULT_DAYLIGHTING);
    } else if (id == ID_RENAME) {
        if (ValidCommand(command) && s.renameComponent) s.renameComponent(command, -1);
    } else if (id == ID_EDIT_LINK) {
        if (ValidCommand(command) && s.editComponentLink) s.editComponentLink(command, -1);
    } else if (id == ID_SAVE_TO_LIBRARY) {
        if (ValidCommand(command) && s.saveComponentToLibrary) s.saveComponentToLibrary(command, -1);
    } else if (id == ID_IMPORT_WINDOW_REPORT) {
        if (s.importWindowReportFile) s.importWindowReportFile(this);
    } else if (id >= ID_HELP_TOPIC_FIRST && id <= ID_HELP_TOPIC_LAST) {
        const size_t n = static_cast<size_t>(id - ID_HELP_TOPIC_FIRST);
        // A QPointer turns null if the widget is destroyed while help is opened, so the focus goes
        // back only to a widget that still exists.
        QPointer<QWidget> focus = QApplication::focusWidget();
        if (n < m_helpTargets.size() && s.displayHelpTopic) s.displayHelpTopic(m_helpTargets[n]);
        if (focus) focus->setFocus();
    }
}

// Runs the properties dialog and updates the project item's label. If the dialog changed the
// project's name, the document has a path and there are results runs, it then asks whether to save
// the project under another name.
void CTreeViewProject::ProjectProperties() {
    util::SetWizardTextColors();
    const int type = ProjectObjectType();
    const bool projectType = util::GetDataObjectKeyClass(kProjectKey) == m_nMenuCommand;
    const int tabs = projectType ? static_cast<int>(util::ReadINIInt("preferences", "NumProjectDialogTabs",
                                                                     shell::g_nDefaultProjectDialogTabs))
                                 : 99;
    std::vector<long> excluded;
    if (!shell::g_bEnableComplianceAnalysis) {
        // Without compliance analysis, the property that chooses the rules is passed to the dialog
        // as one to exclude.
        const int rules = shell::OrlimoPropertyID("Project", "ComplianceRules");
        if (rules > 0) excluded.push_back(rules);
    }
    const long nameId = ZIV_GetDatabaseID("Project:Name");
    std::string before, after;
    // Filled by the call, like after below; comparing the two shows whether the dialog changed the
    // name.
    ZIV_SetDataString(nameId, before);
    if (TreeServices().projectPropertiesDialog)
        TreeServices().projectPropertiesDialog(type, tabs, excluded, projectType ? "ProjectInput" : "", this);
    ZIV_SetDataString(nameId, after);
    UpdateProjectItemText();
    if (after == before || !TreeServices().documentHasPath || !TreeServices().documentHasPath()) return;
    const int runs = TreeServices().countProjectResultsRuns ? TreeServices().countProjectResultsRuns() : 0;
    if (runs <= 0) return;
    // The four strings form a single format that takes the number of runs. snprintf cuts a longer
    // text off at the buffer's size.
    const std::string format = UI(27, 2) + UI(27, 3) + UI(27, 4) + UI(27, 5);
    char text[2000];
    std::snprintf(text, sizeof text, format.c_str(), runs);
    if (platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
            platform::IDYES &&
        TreeServices().saveProjectAs)
        TreeServices().saveProjectAs();
}

// Returns true when a properties dialog will open. mouseDoubleClickEvent then keeps the event from
// the base class, so the same double click does not expand or collapse the item.
bool CTreeViewProject::OnDoubleClick(QTreeWidgetItem* item) {
    if (!shell::g_bDoubleClickToEdit || !util::GetLayoutMetrics().PropertyDialogs) return false;
    if (!item || item != currentItem()) return false;
    const int key = ItemKey(item);
    const int command = util::GetDataObjectKeyClass(key);
    const int kind = static_cast<int>(util::GetDataObjectKeyKind(key));
    bool post = false;
    // Sets the same members as BuildContextMenu, because OnCommand reads them when the queued call
    // runs.
    m_nMenuCommand = command;
    m_nMenuKind = kind;
    if (kind == 0 && key == kProjectKey) {
        // Only the project item has properties among the headings.
        post = true;
    } else if (kind == 1) {
        ChoosePropertiesDialog(command);
        post = m_nMenuDialogId != 0;
    }
    // Queued so that the modal dialog opens after the mouse event has been dealt with. With this
    // as the context object, Qt drops the call if the tree is destroyed first.
    if (post) QMetaObject::invokeMethod(this, [this] { OnCommand(ID_PROPERTIES); }, Qt::QueuedConnection);
    return post;
}

void CTreeViewProject::mouseDoubleClickEvent(QMouseEvent* e) {
    QTreeWidgetItem* item = itemAt(e->pos());
    if (item && OnDoubleClick(item)) {
        e->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(e);
}

// The message asks the tree to follow a changed active object. lParam is the key to select, or 0
// for the active object itself, and the answer is 1 only when a matching item was found. Other
// events go to the base class.
bool CTreeViewProject::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            m->setAnswer(SelectItemByKey(static_cast<int>(m->lParam())) ? 1 : 0);
            return true;
        }
    }
    return QTreeWidget::event(e);
}

}  // namespace views
