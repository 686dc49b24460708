// The main views of input mode, recreated at every module change: the tabbed
// main view (CViewMainTab) with its pages per module and [preferences]
// switches, the main spreadsheet page (CViewMainGrid) and the empty main
// view (CViewBlank) shown when the main view is not tabbed.
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QTabWidget;

namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell

namespace spread {
class CZqCtrlSpread;
}

namespace views {

class CTreeViewProject;

// The number of pages of the main tab view created last (0 until one is
// made; the tab view's handlers are idle while it is 0).
extern int g_nMainTabPages;

// What the main views ask of their neighbours, as replaceable functions.
struct MainViewServices {
    // The main frame's project-ready flag (the grid creates its controls
    // only while it is set).
    std::function<bool()> projectReady;
    // Whether the reporting ruleset's engine support exists (report pages).
    std::function<bool()> reportingRulesetExists;
    // The project tree of the frame's project tabs bar (null when none).
    std::function<CTreeViewProject*()> projectTree;
    // The frame recalculates its layout (after the 2-D plan page is left).
    std::function<void()> recalcLayout;
    // A page becomes the frame's active view.
    std::function<void(QWidget* page)> setActiveView;
};
MainViewServices& MainServices();
void ResetMainViewServices();

// The page steps of the kinds whose views belong to later subsystems: the
// tab view's page switch closes the page it leaves and opens the page it
// shows through these calls, by the page's kind.
class IMainTabPage {
public:
    virtual ~IMainTabPage() = default;
    // 2-D plan: ends shape editing (asking whether to keep changes).
    virtual void EndPolygonEditing() {}
    virtual void MarkJustActivated() {}
    virtual void CreateNavigationToolbar() {}
    // Building report.
    virtual void CreateReportToolbar() {}
    virtual void DestroyReportToolbar() {}
    virtual void GenerateReport(int command, int index) { (void)command, (void)index; }
    // 3-D view: the colour legend's state is remembered and the legend hidden.
    virtual void RememberAndHideLegend() {}
    // Air-side system: its three tool bars hidden and shown again.
    virtual void HideToolBars() {}
    virtual void ShowToolBarsAgain() {}
};

// A page of a kind that is not built yet: it names its kind and records the
// page steps it receives.
class CMainTabPlaceholder : public QWidget, public IMainTabPage {
    Q_OBJECT
public:
    CMainTabPlaceholder(const QString& viewClass, shell::CZq2Doc* document, QWidget* parent = nullptr);
    // The frame also ends shape editing and destroys the zone bars by name.
    Q_INVOKABLE void EndPolygonEditing() override { m_calls << "EndPolygonEditing"; }
    Q_INVOKABLE void DestroyZoneBars() { m_calls << "DestroyZoneBars"; }
    void MarkJustActivated() override { m_calls << "MarkJustActivated"; }
    void CreateNavigationToolbar() override { m_calls << "CreateNavigationToolbar"; }
    void CreateReportToolbar() override { m_calls << "CreateReportToolbar"; }
    void DestroyReportToolbar() override { m_calls << "DestroyReportToolbar"; }
    void GenerateReport(int command, int index) override {
        m_calls << QStringLiteral("GenerateReport %1 %2").arg(command).arg(index);
    }
    void RememberAndHideLegend() override { m_calls << "RememberAndHideLegend"; }
    void HideToolBars() override { m_calls << "HideToolBars"; }
    void ShowToolBarsAgain() override { m_calls << "ShowToolBarsAgain"; }
    const QStringList& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    shell::CZq2Doc* Document() const { return m_document; }

private:
    QStringList m_calls;
    shell::CZq2Doc* m_document;
};

// The maker of a page kind ("CView2DGeometry", "CViewGeometry",
// "CViewBuildingReport", "CViewRefrigDiagram", "CViewCompDiagram",
// "CViewAirSystem"); a kind without one gets a placeholder.
using MainTabPageFactory = std::function<QWidget*(shell::CZq2Doc* document)>;
void RegisterMainTabPage(const std::string& viewClass, MainTabPageFactory factory);

// One page of a module's table: caption (UI string of group 2), view
// class and whether its switch is on.
struct MainTabPageRow {
    int caption;
    const char* viewClass;
    int* sw;
    bool needs3DObjects;
};
// The pages a module offers, in order (switches not yet applied).
std::vector<MainTabPageRow> MainTabPageTable(int module);

class CViewMainTab : public QWidget {
    Q_OBJECT
public:
    // The pages of the module (-1: the module whose view is being created,
    // else the current input module).
    explicit CViewMainTab(shell::CZq2Doc* document, int module = -1, QWidget* parent = nullptr);
    ~CViewMainTab() override;

    // Shared font 1 on the tabs, registration as the frame's main view, the
    // initial update of every page.
    void OnInitialUpdate(shell::CMainFrame* frame);
    // The page of the selected tab (null while the page count is 0).
    QWidget* GetCurrentPage() const;
    QTabWidget* Tabs() const { return m_tabs; }
    int Module() const { return m_nModule; }
    QStringList PageClasses() const;
    QWidget* PageOfClass(const QString& viewClass) const;
    // The page switch to the tab (as a tab selection does).
    void SelectPage(int index);

    bool HandleMessage(QEvent* e);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void AddPages(shell::CZq2Doc* document);
    void OnPageSwitch(int index);

    QTabWidget* m_tabs = nullptr;
    int m_nModule = 0;
    QWidget* m_pActivePage = nullptr;  // the page shown last (the one a switch leaves)
};

class CViewMainGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kConfigListId = 1124;
    static constexpr int kSpreadId = 1125;
    static constexpr int kMainSpreadKey = 266;
    static constexpr const char* kNoSpreadText = "No spreadsheet currently defined for the selected item.";

    explicit CViewMainGrid(shell::CZq2Doc* document = nullptr, QWidget* parent = nullptr);
    ~CViewMainGrid() override;

    void OnInitialUpdate() {}
    // The first paint's step: the configuration list and the spreadsheet
    // (only while the project is ready and the model loaded).
    bool CreateControls();
    bool FirstDrawPending() const { return m_bFirstDraw; }
    bool SpreadDefined() const { return m_bSpreadDefined; }
    QComboBox* ConfigList() const { return m_pConfigList; }
    spread::CZqCtrlSpread* Spread() const { return m_pSpread; }
    // The configuration list's entries (title, configuration number).
    std::vector<std::pair<std::string, int>> ConfigEntries() const;
    // Whether the label of the list is drawn.
    bool LabelShown() const;

    int OnActiveObjectChanged(int code);
    bool HandleMessage(QEvent* e);
    // Edit Copy and Edit Paste, which the frame passes to the page shown.
    Q_INVOKABLE void OnEditCopy();
    Q_INVOKABLE void OnEditPaste();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceSpread();
    void UpdateShownControls();
    void AddEntries(int command, int type, bool prefixed);

    bool m_bFirstDraw = true;
    bool m_bSpreadDefined = false;
    QComboBox* m_pConfigList = nullptr;
    spread::CZqCtrlSpread* m_pSpread = nullptr;
};

class CViewBlank : public QWidget {
    Q_OBJECT
public:
    explicit CViewBlank(QWidget* parent = nullptr);
    void OnInitialUpdate(shell::CMainFrame* frame);
    QColor Background() const { return m_brush; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_brush;
};

}  // namespace views
