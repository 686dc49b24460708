// Pondwick: the wizard dialogs. CSolvaneDlg shows one wizard screen;
// CSolvaneWizardDlg pages through the screens the screen-array property
// lists, with Back, Next and Finish. Screens come from BDWX_Screens().
//
// Every change is written with status 7, then the program is told
// (dataModified(2, id)), the first rule list is evaluated and every control
// shows the stored values again with the colour of their status. A push
// button calls buttonAction(action, value, dialog). Finish on the last screen
// evaluates the second list and closes with IDOK (1); Cancel gives IDCANCEL (2).
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "pondwick/wizard_screens.h"

#define PONDWICK_QT_API __attribute__((visibility("default")))

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

struct BDWXDialogArgs {
    int objectType = 0;
    long indexProperty = 0;    // the position in the screen array (written on paging)
    long screenProperty = 0;   // the current screen's number (written on paging; read
                               // as the one screen when there is no screen array)
    int screen = 0;            // CSolvaneDlg: the screen shown
    std::string inputList, postList;
    std::string caption;
    int height = 0, width = 0;  // dialog units
    int icon = 0;
    bool multiScreen = false;
    std::string buttonText;     // the finish button's text (empty: "&Finish")
    long screenArrayProperty = 0;
    bool tipShowsProperty = false;  // "Type:Property" in the tool tip
    bool tipShowsStatus = false;    // the value's status in the tool tip
    int buttonWidth = 85;
    // With a name property of the object type: the dialog lists every object
    // of the type by that name above its screen ("objectList"); choosing one
    // makes it the active object and shows its screen.
    long objectNameProperty = 0;
};

// What the dialogs ask of the program.
struct BDWXProgramCalls {
    std::function<void(int what, long id)> dataModified;
    std::function<long(int action, int value, QDialog* dialog)> buttonAction;
    std::function<bool(const std::string& list)> evalRuleList;
    // A show or enable condition over the current objects (true when it
    // cannot be evaluated).
    std::function<bool(const std::string& expression)> condition;
    std::function<void(long helpContext)> help;
    // A control kind the program draws (KIND lines); null leaves a blank.
    std::function<QWidget*(const BDWXControl& control, QWidget* parent)> programControl;
};
PONDWICK_API void BDWX_SetProgramCalls(const BDWXProgramCalls& calls);
PONDWICK_API const BDWXProgramCalls& BDWX_GetProgramCalls();
// The program's own control kinds (KIND lines), registered once at start:
// the factory makes the control of a KIND line of that number on every
// screen that shows one (a per-dialog programControl call comes first).
// A null factory removes the kind. The refresh call, when given, runs on
// the control each time the screen shows the values again (after every
// change), so the control can follow the data it draws.
using BDWXControlFactory = std::function<QWidget*(const BDWXControl& control, QWidget* parent)>;
using BDWXControlRefresh = std::function<void(QWidget* control)>;
PONDWICK_API void BDWX_RegisterControlKind(int kind, BDWXControlFactory factory, BDWXControlRefresh refresh = nullptr);

// A right click on a data control of a wizard screen: the program's quick
// menu for the item. Set once by the program (it outlives the per-dialog
// calls above); null offers no menu.
struct BDWXQuickMenuItem {
    long id = 0;              // the property's identifier
    int object = -1;          // the object shown
    long itemHelpId = 0;      // the control's own help topic (0 none)
    long screenHelpId = 0;    // the screen's help context (0 none)
    std::string property;     // Type:Property
};
using BDWXQuickMenuCall = std::function<void(QWidget* control, const BDWXQuickMenuItem& item)>;
PONDWICK_API void BDWX_SetQuickMenuCall(BDWXQuickMenuCall call);

class PONDWICK_QT_API CSolvaneDlg : public QDialog {
public:
    CSolvaneDlg(QWidget* parent, const BDWXDialogArgs& args);
    ~CSolvaneDlg() override;
    // The screen shown (0 when none).
    int ScreenNumber() const { return m_screen; }
    const BDWXDialogArgs& Args() const { return m_args; }
    // The widget made for a control of the screen, by its property (the
    // first), or by its text for static texts and buttons.
    QWidget* ControlOf(const std::string& propertyOrText) const;
    // Shows the values again (after a change the program made).
    void Refresh();
    // The quick menu's Restore Default on one of the screen's items: the
    // stored value of the object removed, so the user default (else the
    // definition's default) shows again; the program is told as after an
    // edit. False when the item or object is not one of the database's.
    bool RestoreDefault(long id, int object);
    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* FinishButton() const { return m_finish; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* HelpButton() const { return m_help; }
    // The list of the type's objects (null without a name property).
    QComboBox* ObjectList() const { return m_objects; }

protected:
    void ShowScreen(int number);
    void Changed(long id);
    virtual void Page(int step) { (void)step; }
    // Another object was made active through the object list.
    virtual void ObjectChosen() { ShowScreen(m_screen); }
    virtual void Finish();
    void UpdateButtons(bool first, bool last);

    BDWXDialogArgs m_args;
    int m_screen = 0;

private:
    struct Bound {
        BDWXControl control;
        long id = 0;
        int dataType = 0;
        int object = -1;
        QWidget* widget = nullptr;
        std::function<void(QWidget*)> refresh;  // a program kind's own refresh
    };
    void Build(const BDWXScreen& screen);
    void Commit(Bound& b);
    int ObjectOf(const std::string& property) const;
    bool BoundObjectsChanged() const;
    void FillObjectList();

    QWidget* m_page = nullptr;
    QLabel* m_missing = nullptr;
    QComboBox* m_objects = nullptr;
    std::vector<Bound> m_bound;
    bool m_filling = false;
    QPushButton *m_help = nullptr, *m_back = nullptr, *m_next = nullptr, *m_finish = nullptr, *m_cancel = nullptr;
};

class PONDWICK_QT_API CSolvaneWizardDlg : public CSolvaneDlg {
public:
    CSolvaneWizardDlg(QWidget* parent, const BDWXDialogArgs& args);
    // The screens of the array, in order (zero ends the list).
    std::vector<int> ScreenArray() const;
    int Position() const { return m_position; }

protected:
    void Page(int step) override;
    void Finish() override;
    void ObjectChosen() override { ShowPosition(m_position); }

private:
    void ShowPosition(int position);
    int m_position = 0;
};
