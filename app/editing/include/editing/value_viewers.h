// The dialogs that describe one keyword value of one component: the range
// and default viewer (CDlgViewRangeDefault, 31888), the user-default and
// expression editor (CDlgViewUserDefault, 31899) and the expression dialog
// (CDlgExpression, 31886) with the component's, the user-default and the
// default expressions. The quick menu of a data screen's control opens them.
//
// What the viewer writes is a plain function first (RangeDefaultLines); the
// editor's OK decisions are EditorStorePlan.
#pragma once

#include "cindrel/cindrel.h"
#include "screens/data_dialogs.h"

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFont;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class CMainFrame;
}

namespace editing {

// The keyword a dialog shows for a component: for a typed command with
// several keyword sets, a component of 1 or more and a real keyword that is
// not the type keyword, the keyword of the component's own keyword set
// (unless keepKeyword is set).
int MapKeywordToComponentSet(int command, int keyword, int reference, bool keepKeyword);

// The fixed-pitch "Courier New" of these dialogs, its height in dialog
// units scaled by the shared dialog-font metrics (the caller owns it).
QFont* NewFixedPitchFont(int heightUnits);

// ---- The range and default viewer ----------------------------------------------

struct ViewerLine {
    enum Kind { kHeading, kText, kValue } kind = kText;
    std::string text;
    std::string value;  // kValue: drawn in the value column
};
// The viewer's lines for the keyword of the component, in order: the item
// heading and its command / keyword row, the description, the type and
// allowed values (for a valid pair), the current and default values and
// the units.
std::vector<ViewerLine> RangeDefaultLines(int command, int keyword, int element, int reference, int dataMode,
                                          const std::string& description);
// The command and keyword texts of the item row.
std::string ViewerCommandText(int command);
std::string ViewerKeywordText(int command, int keyword);
// The range line of a numeric keyword (type, minimum, maximum).
std::string ViewerRangeText(int type, float minimum, float maximum);

class CDlgViewRangeDefault : public screens::CZqDialog {
    Q_OBJECT
public:
    CDlgViewRangeDefault(int dbid, int reference, int dataMode, const std::string& description, QWidget* parent,
                         bool keepKeyword);
    const std::vector<ViewerLine>& Lines() const { return m_lines; }
    QPushButton* ExpressionButton() const { return m_expression; }
    int Keyword() const { return m_keyword; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_dbid, m_command, m_keyword, m_element, m_reference, m_dataMode;
    bool m_keepKeyword;
    std::string m_description;
    std::vector<ViewerLine> m_lines;
    QPushButton* m_expression = nullptr;
};

// ---- The user-default and expression editor ---------------------------------------

// The store the editor's OK makes of what the user chose.
struct EditorChoice {
    bool expressionForm = false;
    int radio = 0;               // 31898 none, 31895 value, 31894 expression; 0 no radio checked
    bool symbolic = false;       // a drop-down list of symbols
    bool numeric = false;        // a value edit
    std::string expression;
    std::string valueText;       // the edit's text
    int listSelection = -1;      // the selected item's data; -1 none selected
};
struct EditorStorePlan {
    enum Action { kStore, kRestoreDefault, kRefuse, kNothing } action = kNothing;
    int status = 0;              // 6 expression, 7 value, 8 user-default expression
    bool reset = false;          // the undefined value with the reset flag
    bool expression = false;     // the stored value is the expression text
    float number = 0;
    int symbol = 0;
    std::string message;         // kRefuse: what the user is told
    int focus = 0;               // kRefuse: the control that gets the focus
};
// What OK does (the range check of a number is the caller's, after this).
EditorStorePlan PlanEditorStore(const EditorChoice& choice);
// The overwrite question of a copy button (kind -1 user input, 8 user
// default, 2 program default).
std::string CopyExpressionQuestion(int kind);

class CDlgViewUserDefault : public screens::CZqDialog {
    Q_OBJECT
public:
    CDlgViewUserDefault(int dbid, int reference, bool expressionForm, int dataMode, QWidget* parent,
                        bool keepKeyword);
    ~CDlgViewUserDefault() override;
    void OnOK() override;
    // A copy button: 31889 user input, 31890 user default, 31891 program default.
    void CopyExpression(int buttonId);

    QRadioButton* Radio(int id) const;
    QComboBox* ValueList() const { return m_list; }
    QLineEdit* ValueEdit() const { return m_edit; }
    QPlainTextEdit* ExpressionEdit() const { return m_expression; }
    QPushButton* CopyButton(int id) const;
    int Dbid() const { return m_dbid; }
    int Keyword() const { return m_keyword; }
    bool ExpressionForm() const { return m_expressionForm; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Store(const EditorStorePlan& plan);
    void AfterStore();
    void SelectExpressionError();

    int m_dbid, m_command, m_keyword, m_element, m_reference, m_dataMode;
    bool m_expressionForm, m_keepKeyword;
    bool m_symbolic = false, m_numeric = false;
    int m_units = 0;
    QRadioButton* m_none = nullptr;
    QRadioButton* m_value = nullptr;
    QRadioButton* m_expr = nullptr;
    QComboBox* m_list = nullptr;
    QLineEdit* m_edit = nullptr;
    QPlainTextEdit* m_expression = nullptr;
    QFont* m_fixed = nullptr;
    std::vector<QPushButton*> m_copies;
    // The characters (1-based) of the store's first error when it is an
    // expression error of the text (0: none).
    int m_errorFirst = 0, m_errorLast = 0;
};

// ---- The expression dialog ------------------------------------------------------------

class CDlgExpression : public screens::CZqDialog {
    Q_OBJECT
public:
    CDlgExpression(int dbid, int reference, int expressionKind, QWidget* parent, bool buildingDatabase);
    ~CDlgExpression() override;
    // The three texts shown (empty when absent): component, user default, default.
    std::string ComponentExpression() const { return m_texts[0]; }
    std::string UserDefaultExpression() const { return m_texts[1]; }
    std::string DefaultExpression() const { return m_texts[2]; }
    QPushButton* ComponentButton() const { return m_componentButton; }
    QPushButton* UserDefaultButton() const { return m_userButton; }
    bool Modified() const { return m_modified; }
    // Run modeless: the dialog frees itself when closed.
    void ShowModeless();
    // The editor the buttons open (tests replace it): its result.
    std::function<int(int dbid, int reference, bool expressionForm, QWidget* parent)> m_openEditor;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Build();
    void OpenEditor(bool expressionForm);

    int m_dbid, m_command, m_keyword, m_element, m_reference, m_kind;
    bool m_buildingDatabase;
    int m_status = 0;
    bool m_modified = false;
    std::string m_texts[3];
    QFont* m_fixed = nullptr;
    std::vector<QWidget*> m_built;
    QPushButton* m_componentButton = nullptr;
    QPushButton* m_userButton = nullptr;
};

// ---- The quick menu's commands ------------------------------------------------------

// Registers the handlers of the data screens' quick menu (32816-32821) and
// of its help topics (31501-31540) with the frame.
void RegisterQuickMenuCommands(shell::CMainFrame& frame);

}  // namespace editing
