// The bound controls of the data screens: an edit control, a drop-down list
// and a button (push button, check box, radio button), each bound to one
// input-language keyword value (source 1) or building-database property
// (source 2). They show the value in the colour of its data status, write
// what the user enters through the extension layer (or the building
// database), and tell the main frame and their parent what changed:
// WM_ZQ_DATAMODIFIED is sent to the frame first, WM_ZQ_DATACHANGED is then
// posted to the parent. Controls are children of their dialog and go with it.
#pragma once

#include <functional>

#include "util/zq_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>

class CSKControl;

namespace screens {

// The binding every bound control carries.
struct Binding {
    int source = 0;       // 0 unbound, 1 input language, 2 building database
    int dbid = 0;
    int dataType = -1;
    int status = 0;       // last shown status (source 2: plus 20)
    int fontType = 1;
    int reference = -1;   // -1 the command's active component
    bool editable = true;
    bool fixedKeyword = false;
    bool notApplicable = false;
    bool predefined = false;  // the bound component is not user-defined
    int reservedCode = 0;
    int itemHelpId = 0, topicHelpId = 0;
    std::string description;
    const CSKControl* item = nullptr;
    util::ControlHelpRecord help;

    int Command() const;
    int Keyword() const;
    int Element() const;
    // The component the value belongs to: the reference, else the command's
    // active component.
    int Component() const;
    // The keyword shifted to the set of the component's type unless fixed.
    int ShiftedKeyword(int component) const;
};

// Shared steps of the bound controls.
namespace binding {
// The control's parent as its messages see it: the data dialog it lies on
// (page controls are children of the tab surfaces), else its parent widget.
QWidget* ParentOf(QWidget* control);
// Sends WM_ZQ_DATAMODIFIED (w, l) to the top-level frame.
void SendDataModified(QWidget* from, util::ZqWParam w, util::ZqLParam l);
// True when the parent is the required-inputs dialog.
bool ParentIsRequiredDialog(QWidget* w);
// The library-link question of a commit: false when refused.
bool AskLibraryLink(QWidget* w, int command, int component, bool& linked);
// Fills the help record and sends WM_ZQ_QUICKMENU to the frame.
void RaiseQuickMenu(QWidget* w, Binding& b, int extra);
// Fills the record's rectangle and DBID and sends WM_ZQ_SETHELPCONTEXT to the parent.
bool SendHelpContext(QWidget* w, Binding& b);
// The colour palette of a status (text) and of an editable control (base).
void ApplyColours(QWidget* w, const Binding& b, bool windowBackground);
// The UI string, empty when missing.
std::string UIText(int group, int index);
// A beep through the services.
void Beep();
// Looks up the help ids of an explicitly created source-1 control.
void LookUpHelpIds(Binding& b, bool combo);
// Answers the control messages a bound control takes: refresh (show), data
// status, not-applicable mark and, for controls that commit (commit given),
// the commit and reserved message 5. False for any other event.
bool AnswerControlMessage(QEvent* e, const std::function<void()>& show, const std::function<bool()>& commit,
                          int status, bool notApplicable);
}  // namespace binding

// ---------------------------------------------------------------------------

class CZqCtrlEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CZqCtrlEdit(QWidget* parent = nullptr);

    // From a definition item at the origin; restricted characters and editable
    // as given.
    bool Create(QWidget* parent, const CSKControl* item, int originX, int originY, int defaultTopicHelpId,
                bool restricted, bool editable);
    // With explicit parameters (array index -1: as in the DBID).
    bool Create(const QRect& rect, QWidget* parent, int controlId, int fontType, int decimalsOrMax,
                const std::string& description, int source, int dbid, int dataType, int itemHelpId, int topicHelpId,
                bool restricted, bool editable, int arrayIndex, int reference, bool fixedKeyword);

    // WM_ZQ_REFRESHCTRL.
    void ShowValue();
    // WM_ZQ_COMMITCTRL: true on success and when nothing needed writing.
    bool Commit();
    // The paste with its filter (the clipboard's plain text).
    void PasteFiltered();
    // The paste of a given text.
    bool PasteText(const std::string& text);

    Binding& Bound() { return b_; }
    const Binding& Bound() const { return b_; }
    int ControlId() const { return controlId_; }
    int DecimalsOrMax() const { return decimals_; }
    bool Restricted() const { return restricted_; }
    bool Strict() const { return strict_; }
    bool AlwaysEditable() const { return alwaysEditable_; }
    void SetAlwaysEditable(bool on) { alwaysEditable_ = on; }
    std::string TextShown() const { return shown_; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Setup();
    bool CommitSource1();
    bool CommitSource2();
    void Colours();

    Binding b_;
    int controlId_ = 0;
    int decimals_ = 0;
    bool restricted_ = false, strict_ = false, alwaysEditable_ = false;
    std::string shown_;
};

// ---------------------------------------------------------------------------

// Item data of the extra entries (source 1).
inline constexpr int kEntryUndefined = 9997;
inline constexpr int kEntryCreateNew = 9998;
inline constexpr int kEntryFromLibrary = 9999;
inline constexpr int kEntryNotApplicable = -9996;  // the not-applicable entry
inline constexpr int kDatabaseCreateBase = 999999000;

class CZqCtrlComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CZqCtrlComboBox(QWidget* parent = nullptr);

    bool Create(QWidget* parent, const CSKControl* item, int originX, int originY, int defaultTopicHelpId,
                bool inTabPage, bool editable);
    bool Create(const QRect& rect, QWidget* parent, int controlId, int fontType, int boxHeight,
                const std::string& description, int source, int dbid, int dataType, int itemHelpId, int topicHelpId,
                bool editable, int arrayIndex, int reference, int symbolType, int filterDBID, int filterValue,
                bool fixedKeyword, int flags);

    void ShowValue();
    // Writes the selected entry; true when something was stored or the
    // active component changed at once.
    bool Commit();
    // Selects an entry as the user would and writes it.
    bool Choose(int index);

    // The list settings computed after creation.
    int ListKind() const { return listKind_; }
    bool OffersUndefined() const { return undefinedEntry_; }
    int CreateCommand() const { return createCommand_; }
    int LibraryCommand() const { return libraryCommand_; }
    bool ShowsNotApplicable() const { return notApplicableShown_; }
    bool InTabPage() const { return inTabPage_; }
    Binding& Bound() { return b_; }
    int ControlId() const { return controlId_; }
    int Flags() const { return flags_; }

    // Fills a list of symbols or components (source 1).
    static int FillSymbolCombo(QComboBox* combo, int dbid, bool undefinedEntry, int createCommand, int libraryCommand,
                               int symbolType, bool rulesetList);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showPopup() override;
    void hidePopup() override;

private:
    void ComputeListSettings();
    void FillDatabaseList();
    bool CommitSource1();
    bool CommitSource2();
    int FindData(int value) const;
    void ShowNotApplicable();
    void HideNotApplicable();
    void Colours();

    Binding b_;
    int controlId_ = 0;
    int listKind_ = 3;
    bool undefinedEntry_ = false;
    int createCommand_ = 0, libraryCommand_ = 0;
    bool rulesetList_ = false;
    bool notApplicableShown_ = false;
    bool inTabPage_ = false;
    int symbolType_ = 0;
    int flags_ = 0;
    int filterDBID_ = 0, filterValue_ = 0;
    int boxHeight_ = 0;
    bool popupOpen_ = false;
    bool filling_ = false;
};

// ---------------------------------------------------------------------------

// The binding shared by the three button kinds (the definition's item type:
// BUTTON 17, CHECKBOX 20, RADIOFIRST 21, RADIONEXT 22).
class CZqButtonBinding {
public:
    virtual ~CZqButtonBinding() = default;
    Binding b;
    int itemType = 17;
    int value = 0;           // push button: action id; radio button: its value
    int actionArgument = 0;  // push button: sent with the action
    int controlId = 0;

    // Reads the value and sets the checked state (check boxes and radios).
    void ShowValue();
    // Writes the new value before the toggle: false when refused.
    bool WriteValue();
    // The press: posts the action or writes and toggles.
    void Press();

    virtual QAbstractButton* Button() = 0;
};

// The one factory: the widget of the item's kind, carrying the binding.
QAbstractButton* CreateBoundButton(QWidget* parent, const CSKControl* item, int originX, int originY,
                                   int defaultTopicHelpId, bool editable);
// The binding of a bound button, or null.
CZqButtonBinding* ButtonBindingOf(QObject* o);

// The push button of a screen: an action id above 0 posts WM_ZQ_BUTTONACTION
// ((argument x 65536) + id, its parent) to the top-level frame.
class CZqCtrlButton : public QPushButton, public CZqButtonBinding {
    Q_OBJECT
public:
    explicit CZqCtrlButton(QWidget* parent) : QPushButton(parent) {}
    QAbstractButton* Button() override { return this; }

protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// A check box bound to a numeric keyword.
class CZqCtrlCheckBox : public QCheckBox, public CZqButtonBinding {
    Q_OBJECT
public:
    explicit CZqCtrlCheckBox(QWidget* parent) : QCheckBox(parent) {}
    QAbstractButton* Button() override { return this; }

protected:
    bool event(QEvent* e) override;
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent* e) override;
};

// A radio button standing for one value of a numeric keyword.
class CZqCtrlRadio : public QRadioButton, public CZqButtonBinding {
    Q_OBJECT
public:
    explicit CZqCtrlRadio(QWidget* parent) : QRadioButton(parent) {}
    QAbstractButton* Button() override { return this; }

protected:
    bool event(QEvent* e) override;
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent* e) override;
};

// Common look-ups over a window's bound children.
// Lets the navigation bar host bound data edits (CZqNavBar::InsertDataEditControl):
// each is a CZqCtrlEdit made with the binding's explicit parameters. The
// program's start installs it.
void InstallNavBarDataEdits();

bool IsBoundControl(QObject* o);
Binding* BindingOf(QObject* o);
// The tool tip of a bound control: its description, with its data status and
// its command and keyword as the user's preferences ask; empty for a control
// without a binding or with the no-value status (-999).
std::string BoundControlToolTip(const Binding* b);
int ControlIdOf(QObject* o);
// The rectangles the data dialogs draw a bound control's label and units in,
// in the coordinates of the control's parent; empty when it has none.
QRect ControlLabelRect(QWidget* control);
QRect ControlUnitsRect(QWidget* control);

}  // namespace screens
