// The project tree of the "Project Tabs" bar: the project as the root item
// and below it the components of the model arranged by the current module's
// tree definition (screens::CZqTreeData). Selecting an item makes its object
// the active data object; the context menu offers properties, creation,
// deletion, links, the component library and the command's help topics.
#pragma once

#include "screens/tree_data.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QMenu;

namespace views {

// ---- the component image list -----------------------------------------------

// Image n is bitmap 146 + n (16 x 16, white transparent); an object's normal
// image has an even index, its selected image the next one.
inline constexpr int kFirstComponentBitmap = 146;
inline constexpr int kNumComponentImages = 144;

// The image of an object: kind 1 an input-language component (class = the
// command), kind 2 a building-database object, kind 0 a heading. Commands
// 64, 71 and 89 take it from their TYPE value on the component.
int GetComponentImageIndex(int objectClass, int kind, int reference);
// The shared list (an empty pixmap for a bitmap that is missing).
const std::vector<QPixmap>& ComponentImageList();
// The icon of an image index: normal image, and the next one when selected.
QIcon ComponentIcon(int image);

// ---- what the tree asks of its neighbours ---------------------------------------

struct TreeViewServices {
    // Component services: creation (command, parent window, prompt, parent
    // reference), deletion, link editing and saving to the library, each
    // rebuilding the tree itself.
    std::function<int(int command, QWidget* parent, bool prompt, int parentReference)> createComponent;
    std::function<void(int command, int component)> deleteComponent;
    std::function<void(int command, int component)> editComponentLink;
    std::function<void(int command, int component)> saveComponentToLibrary;
    // Renaming a component (relabelling its item itself).
    std::function<void(int command, int component)> renameComponent;
    // A command of the main frame run for the menu's component (made the
    // active one first): the SPACE menu's "Default Daylighting..." (33041).
    std::function<void(int command, int component, int frameCommand)> frameCommand;
    std::function<void(QWidget* parent)> importWindowReportFile;
    // The properties dialogs: the hourly-report dialog (commands 21 and 22),
    // a screen-defined tabbed dialog, and the project properties dialog of
    // the building database (object type, tabs, excluded property ids).
    std::function<void(QWidget* parent, bool hourly)> hourlyReportDialog;
    std::function<void(int dialogId, int tab, QWidget* parent, int command)> tabbedDialog;
    std::function<void(int objectType, int tabs, const std::vector<long>& excluded, const std::string& screen,
                       QWidget* parent)> projectPropertiesDialog;
    // The runs of the project's results index whose files still exist.
    std::function<int()> countProjectResultsRuns;
    std::function<void()> saveProjectAs;
    std::function<bool()> documentHasPath;
    // The command's help topics (titles and targets) and showing one; no
    // document: no help menu.
    struct HelpTopic {
        std::string title;
        std::string target;
    };
    std::function<bool()> hasActiveDocument;
    std::function<std::vector<HelpTopic>(int command)> commandHelpTopics;
    std::function<void(const std::string& target)> displayHelpTopic;
    // Shows the context menu at a global position (tests record it).
    std::function<void(QMenu& menu, const QPoint& at)> showMenu;
};
TreeViewServices& TreeServices();
void ResetTreeViewServices();

// ---- the view ----------------------------------------------------------------

class CTreeViewProject : public QTreeWidget {
    Q_OBJECT
public:
    // Command ids of the context menus.
    enum {
        ID_HELP_TOPIC_FIRST = 31521,
        ID_HELP_TOPIC_LAST = 31540,
        ID_HELP_NONE = 32831,
        ID_PROPERTIES = 32832,
        ID_CREATE_ANOTHER = 32833,
        ID_CREATE_FIRST = 32836,
        ID_CREATE_LAST = 32869,
        ID_DELETE = 32870,
        ID_EDIT_LINK = 32871,
        ID_SAVE_TO_LIBRARY = 32872,
        ID_IMPORT_WINDOW_REPORT = 32873,
        ID_RENAME = 32874,
        ID_DEFAULT_DAYLIGHTING = 33041,
    };
    static constexpr int kMaxChildCommands = 10;
    static constexpr int kProjectKey = 10000;

    explicit CTreeViewProject(QWidget* parent = nullptr);
    ~CTreeViewProject() override;

    // The frame's call on a module switch: RebuildTree (module, 0, false, false).
    Q_INVOKABLE void RebuildTree(int module) { RebuildTree(module, 0, false, false); }
    void RebuildTree(int module, int commandToSelect, bool keep, bool restore);
    void UpdateComponentItemText(int command, int reference);
    void UpdateProjectItemText();
    // Whether a modification list (cindrel's VetraExpGetVetraMods layout)
    // changes a keyword that places components in the current module's tree.
    bool ModsAffectTree(const std::int32_t* mods);
    bool SelectItemByKey(int key);
    void SelectComponent(int command);

    // The context menu of an item (the selected one when null), built into
    // menu; false when the item gets none.
    bool BuildContextMenu(QTreeWidgetItem* item, QMenu& menu);
    void ShowContextMenu(QTreeWidgetItem* item);
    // Where the item's menu opens, in viewport coordinates: the top of the
    // row at the end of its label.
    QPoint MenuPosition(QTreeWidgetItem* item) const;
    void OnCommand(int id);
    // The double click on the selected item: true when a command was posted
    // (the item then neither expands nor collapses).
    bool OnDoubleClick(QTreeWidgetItem* item);

    // State, for the frame and tests.
    int CurrentModule() const { return m_nModule; }
    bool IsBuilt() const { return m_bBuilt; }
    QTreeWidgetItem* ProjectItem() const { return m_projectItem; }
    const screens::CZqTreeData& TreeData() const { return m_treeData; }
    static int ItemKey(const QTreeWidgetItem* item);
    // The items carrying a key, in pre-order.
    QList<QTreeWidgetItem*> ItemsWithKey(int key) const;
    const std::vector<int>& CreateList() const { return m_createList; }
    int MenuDialogId() const { return m_nMenuDialogId; }
    int MenuDialogTab() const { return m_nMenuDialogTab; }

    // The label of a component item of the node (its label, then the name).
    static std::string MakeItemLabel(const screens::CZqTreeNode* node, int reference);
    static std::string ProjectLabel(bool* hasProject = nullptr);

protected:
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void BuildTree();
    void AddNodeItems(QTreeWidgetItem* parent, const screens::CZqTreeNode* node, int parentReference);
    QTreeWidgetItem* InsertComponentItem(QTreeWidgetItem* parent, int index, int keyDBID,
                                         const screens::CZqTreeNode* node, int firstReference);
    void AddUnplacedComponents(const screens::CZqTreeNode* node);
    void OnSelectionChanged();
    void ProjectProperties();
    void ChoosePropertiesDialog(int command);
    void AddCreateItems(QMenu& menu, const screens::CZqTreeNode* node, bool deep, int& nextId);
    bool AddCreateItem(QMenu& menu, int command, const std::string& prefix, int& nextId, int failureString);

    screens::CZqTreeData m_treeData;
    int m_nModule = -1;
    QTreeWidgetItem* m_projectItem = nullptr;
    bool m_bBuilt = false;
    bool m_bRebuilding = false;
    std::vector<int> m_itemKeys;
    std::unordered_set<int> m_placedKeys;  // the keys of m_itemKeys, for the unplaced-component pass
    std::vector<const screens::CZqTreeNode*> m_itemNodes;
    std::vector<int> m_handledCommands;
    std::unordered_map<int, std::vector<int>> m_parentCache;  // command -> parent of each occurrence, during a rebuild
    const std::vector<int>& ParentReferences(int command, int first, int count);
    // Menu state of the item last right-clicked or double-clicked.
    int m_nMenuCommand = 0;
    int m_nMenuKind = 0;
    int m_nMenuDialogId = 0;
    int m_nMenuDialogTab = 0;
    int m_nMenuCreateCommand = 0;
    int m_nMenuParentReference = 0;
    std::vector<int> m_createList;
    std::vector<std::string> m_helpTargets;
};

}  // namespace views
