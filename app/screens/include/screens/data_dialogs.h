// The data dialogs: CZqDialog, built from a dialog-window definition, and
// CZqTabDialog, the tabbed properties dialog built from a tabbed-dialog
// definition with its tab control CZqTabCtrl; and CZqCtrlPicture, the
// picture of a PICTURE item.
//
// Controls are placed absolutely at definition units (no layouts); labels,
// units, value texts, etched lines and the definition's lines and
// rectangles are painted on the surface they lie on: the dialog (header),
// the tab control's page area, the sub-tab control's page area.
#pragma once

#include "platform/typed_arrays.h"
#include "screens/screen_rules.h"
#include "util/zq_messages.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CSKCase;
class CSKControl;
class CSKDlgWin;
class CSKLabel;
class CSKSubTabDlgPage;
class CSKTabDlgPage;
class CSKTabDlgSheet;
class QPainter;
class QPushButton;
class QScrollArea;
class QTabBar;

namespace util {
class CImageFile;
}

namespace screens {

// The result of EndWithoutCheck.
inline constexpr int kEndWithoutCheck = 3;
// The required-inputs dialog's definition.
inline constexpr int kRequiredInputsDialogID = 32000;

// The caption of a window: its text and the caption keywords' values (and units).
std::string BuildCaption(const std::string& text, const void* captionKeys /* CSKCaptionKeyword[2] */);

// ---------------------------------------------------------------------------

class CZqDialog : public QDialog {
    Q_OBJECT
public:
    // With load set the definition is fetched at once (a message when missing).
    CZqDialog(bool load, int dialogId, int secondId, QWidget* parent = nullptr);
    ~CZqDialog() override;

    // OnInitDialog: creates the controls on the first call, later calls check
    // the active object and refresh all controls.
    virtual void OnInitDialog();
    virtual void CreateControls(bool placeWindow);
    virtual void DrawControlLabel(QPainter& p, const CSKControl* item);
    void EndWithoutCheck();
    virtual void OnOK();
    virtual void OnCancel();

    const CSKDlgWin* Definition() const { return m_definition; }
    int DialogId() const { return m_dialogId; }
    int m_evaluateCommand = 0;
    bool m_modal = true;
    // For the required-inputs dialog: the component whose inputs are gathered.
    int m_requiredReference = -1;
    bool m_requiredSkip = false;
    const platform::CLongArray& ConditionCommands() const { return m_conditionCommands; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The closing routine for every end (1 OK, 2 Cancel, 3 without checks):
    // false when the dialog stays open.
    bool Close(int result);
    bool RequiredInputsCheck(int result);

    platform::CLongArray m_conditionCommands, m_conditionKeywords;
    int m_dialogId = 0;
    bool m_controlsPending = true;
    CSKDlgWin* m_definition = nullptr;
};

// ---------------------------------------------------------------------------

class CZqTabDialog;

// The tab row (a QTabBar, T high) over a page surface the dialog paints.
class CZqTabCtrl : public QWidget {
    Q_OBJECT
public:
    CZqTabCtrl(CZqTabDialog* owner, int level, QWidget* parent);
    QTabBar* Bar() const { return m_bar; }
    int Level() const { return m_level; }
    // Page of each tab (the k-th tab shows the k-th page whose level holds).
    std::vector<int> m_pageOfTab;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CZqTabDialog* m_owner;
    int m_level;
    QTabBar* m_bar;
};

class CZqTabDialog : public QDialog {
    Q_OBJECT
public:
    CZqTabDialog(int dialogId, int tabIndex, QWidget* parent, int command, int subTabIndex, bool centre);
    ~CZqTabDialog() override;

    void SetTargetControlID(int id) { m_targetControlId = id; }
    virtual void OnInitDialog();

    // Building from a level (0 the whole dialog, 1 the page, 2 the sub-page).
    void Build(int level, int subTabIndex);
    // Destroying by area: 0 all, 1 header, 2 page, 3 sub-page.
    void DestroyControls(int kind);
    // Paints one surface (0 the dialog, 1 the tab page, 2 the sub-tab page).
    void PaintLevel(QPainter& p, int level, QWidget* surface);
    // Selects a tab as the user would.
    void SelectTab(int tab);
    void SelectSubTab(int subTab);
    // The tool-tip text of a bound control ("" for none).
    std::string ToolTipText(QWidget* control) const;
    // The framework's context-help command: 1 when a pending record was sent.
    int OnContextHelp();

    const CSKTabDlgSheet* Sheet() const { return m_sheet; }
    const CSKTabDlgPage* CurrentPage() const { return m_currentPage; }
    const CSKSubTabDlgPage* CurrentSubPage() const { return m_currentSubPage; }
    CZqTabCtrl* TabCtrl() const { return m_tabCtrl; }
    CZqTabCtrl* SubTabCtrl() const { return m_subTabCtrl; }
    QPushButton* CloseButton() const { return m_closeButton; }
    bool ComponentGone() const { return m_componentGone; }
    const TabDialogLayout& Layout() const { return m_layout; }
    QPoint SubPageOriginPoint() const { return m_subPageOrigin; }
    int Command() const { return m_command; }
    // The screen definition's dialog the window shows.
    int TabDialogId() const { return m_dialogId; }
    int PreviousTab() const { return m_previousTab; }
    const util::ControlHelpRecord* PendingHelp() const { return m_pendingHelp; }
    // The surface the header and the tab control lie on (inside a scroll
    // area), and whether the dialog was made smaller than its definition to
    // fit the screen (the surface then scrolls).
    QWidget* Surface() const { return m_surface; }
    bool ScrollsOnThisScreen() const { return m_scrolls; }
    // Paints the surface: the header's labels and texts (level 0).
    void PaintSurface(QPainter& p, QWidget* surface);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FitToScreen(QSize client, int strip, int caption);
    void EndIfComponentGone();
    void ComponentCheck(int command);
    void BuildBlock(const CSKCase* root, QWidget* surface, QPoint origin, int level, int defaultTopic);
    void PaintBlock(QPainter& p, const CSKCase* root, QWidget* surface, int offsetY, int level);
    void RefreshControls(int dbid);
    void OnTabChanged(int tab);
    void OnSubTabChanged(int subTab);
    const CSKTabDlgPage* PageOfTab(int tab) const;
    const CSKSubTabDlgPage* SubPageOfTab(int subTab) const;
    QWidget* ControlLabelSurface(QWidget* control) const;

    int m_dialogId, m_tabIndex, m_subTabIndex;
    int m_previousTab = -1;
    int m_currentTab = -1;
    bool m_centre;
    int m_command;
    platform::CLongArray m_conditionCommands, m_conditionKeywords;
    CSKTabDlgSheet* m_sheet = nullptr;
    const CSKTabDlgPage* m_currentPage = nullptr;
    const CSKSubTabDlgPage* m_currentSubPage = nullptr;
    CZqTabCtrl* m_tabCtrl = nullptr;
    CZqTabCtrl* m_subTabCtrl = nullptr;
    QPushButton* m_closeButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_surface = nullptr;
    bool m_scrolls = false;
    bool m_ending = false;
    bool m_hasTabs = false;
    const util::ControlHelpRecord* m_pendingHelp = nullptr;
    bool m_building = false;
    bool m_componentGone = false;
    bool m_initialised = false;
    int m_targetControlId = -1;
    QPointer<QWidget> m_targetControl;
    TabDialogLayout m_layout;
    QPoint m_subPageOrigin;
    int m_pageHelpId = 0;
};

// ---------------------------------------------------------------------------

class CZqCtrlPicture : public QWidget {
    Q_OBJECT
public:
    explicit CZqCtrlPicture(QWidget* parent = nullptr);
    ~CZqCtrlPicture() override;
    bool Create(QWidget* parent, const CSKControl* item, int originX, int originY, int unused1 = 0, int unused2 = 0);

    // What the last paint showed: the image's rectangle, or the two lines.
    QRect m_drawnRect;
    std::string m_line1, m_line2;
    std::string m_path;
    int m_imageType = -1;
    int PictureIdNormal() const { return m_idNormal; }
    int PictureIdLarge() const { return m_idLarge; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const CSKControl* m_item = nullptr;
    int m_idNormal = 0, m_idLarge = 0;
    bool m_stretch = false, m_keep = false;
    QColor m_background;
    std::unique_ptr<util::CImageFile> m_image;
};

}  // namespace screens
