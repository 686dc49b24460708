// The report window: menu, tool bar, the Report and Component combo boxes on
// their own bar, the status bar with the page pane, and the view.
#pragma once

#include "tabulo/sim_output_view.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

namespace tabulo {

// Command ids of the viewer's menu, tool bar and keys.
enum Command : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN_LISTING = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_PRINT_PAGE = 32782,
    ID_PRINT_REPORT = 32783,
    ID_EDIT_SELECT_ALL = 32785,
    ID_WINDOW_CASCADE = 32786,
    ID_WINDOW_TILE_HORZ = 32787,
    ID_WINDOW_TILE_VERT = 32788,
    ID_VIEW_ZOOMIN = 32790,
    ID_VIEW_ZOOMOUT = 32791,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_REBAR = 59396,
    ID_WINDOW_LIST = 65280,
    IDC_REPORT_COMBO = 1002,
    IDC_COMPONENT_COMBO = 1003,
};

// What the application does for the frame's application-level commands.
struct FrameServices {
    std::function<void()> newWindow;   // New / Open: a new window that asks for a file
    std::function<void()> exitAll;     // Exit: every report window closes
    std::function<void()> about;       // About Tabulo
    std::function<QString()> pendingChoice;     // the caller's report choice
    std::function<void()> clearPendingChoice;   // once a listing with reports used it
};

class CTbvMainFrame : public QMainWindow {
public:
    explicit CTbvMainFrame(FrameServices services = {}, QWidget* parent = nullptr);
    ~CTbvMainFrame() override;

    CSimOutputView* View() const { return view_; }
    QComboBox* ReportCombo() const { return reportCombo_; }
    QComboBox* ComponentCombo() const { return componentCombo_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QToolBar* Rebar() const { return rebar_; }
    QLabel* MessagePane() const { return panes_[0]; }
    QLabel* PagePane() const { return panes_[1]; }
    QLabel* Pane(int index) const { return panes_[index]; }
    // The first menu action with this command id (actions carry their id as data).
    QAction* Action(int command) const;

    // The process's one shared font of the combo boxes and their bar.
    static const QFont& SharedFont();
    static int TextHeight();
    static int AverageCharWidth();

    // The window title: "<file name> - Tabulo".
    void UpdateFrameTitle();
    // Opens the listing in this window (an empty path asks for one).
    bool OpenListing(const QString& path);

    // The answers to the main program: the file check always answers 1; the
    // ready question answers 1 while the heading jump is retrying, and once a
    // listing without reports has loaded.
    int OnCheckFile();
    int OnIsReady() const;
    // Focus: check the file when no check is running.
    void OnSetFocus();

    void OnFind();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, const QString& text, int command, const QList<QKeySequence>& keys = {});
    void BuildMenus();
    void BuildToolBars();
    void BuildStatusBar();

    FrameServices services_;
    CSimOutputView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QComboBox* reportCombo_ = nullptr;
    QComboBox* componentCombo_ = nullptr;
    QToolBar* rebar_ = nullptr;
    QLabel* panes_[5] = {};
    QList<QAction*> actions_;
};

}  // namespace tabulo
