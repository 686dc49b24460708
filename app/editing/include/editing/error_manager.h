// The input-file errors: the announcement that a file was read with errors
// (CDlgVetraError, 145) and the error manager (CDlgVetraErrors, 667) that
// lists the document's stored errors as a tree by command and component,
// shows the offending input line with its underline and opens the editor of
// the component in error, re-evaluating it afterwards.
//
// The tree's rules are plain functions first (PlanErrorTree): component
// nodes are matched within their own command node (two components of one
// name under different commands get separate nodes), an error is dropped
// only when the same text is already listed under the same component node,
// and the walk over child command types visits each command once and goes no
// deeper than the number of commands, so a dictionary whose parent and child
// classes form a cycle still ends.
#pragma once

#include "document/zq2_doc.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QFont;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class CZq2Doc;
}

namespace editing {

// ---- The tree's rules ------------------------------------------------------

// The text an error node shows: the message, cut to its first 50 characters
// followed by "..." when longer.
std::string ErrorNodeText(const std::string& message);

struct ErrorTreeError {
    std::string text;  // as ErrorNodeText gives it
    int index = 0;     // in the document's error store
};
struct ErrorTreeComponent {
    std::string text;  // the component's name, or the placeholder
    int symbol = 0;    // 0 for the placeholder
    std::vector<ErrorTreeError> errors;
};
struct ErrorTreeCommand {
    int command = 0;
    std::vector<ErrorTreeComponent> components;
};
// Where the plan reads the dictionary and the model.
struct ErrorTreeSources {
    // The child command types of a command (at most 10 are taken).
    std::function<std::vector<int>(int command)> childTypes;
    // A component's name from its symbol index.
    std::function<std::string(int symbol)> symbolName;
    // The component text of errors without a component.
    std::string placeholder;
};
// The command nodes in the order the tree shows them: for each command of
// the configured order, its errors, then those of its child command types
// depth first; every command once.
std::vector<ErrorTreeCommand> PlanErrorTree(const std::vector<shell::VetraErrorStore>& store,
                                            const std::vector<int>& commandOrder, const ErrorTreeSources& sources);
// The sources of the running program (the dictionary's child types, the
// model's names, UI string 48/8).
ErrorTreeSources ProgramErrorTreeSources();
// The configured command order (the extension layer's command array).
std::vector<int> ConfiguredCommandOrder();

// Whether a store index names an error the edit action can open: a valid
// index whose error has a command and a component symbol.
bool IsEditableError(const std::vector<shell::VetraErrorStore>& store, int index);

// ---- The announcement ------------------------------------------------------

class CDlgVetraError : public QDialog {
    Q_OBJECT
public:
    // The message is UI string 41/1 with wording set, else 41/0, holding the
    // count; the prompt 41/2. Continue (IDOK) or Exit (IDCANCEL) is the
    // default button.
    CDlgVetraError(int errors, bool continueIsDefault, const std::string& logPath, bool wording, QWidget* parent);
    QString MessageText() const;
    QString PathText() const;
    QString PromptText() const;
    QPushButton* ContinueButton() const { return m_continue; }
    QPushButton* ExitButton() const { return m_exit; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* m_message = nullptr;
    QLabel* m_path = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_continueIsDefault = true;
    bool m_firstPaint = true;
};

// ---- The error manager -----------------------------------------------------

class CDlgVetraErrors : public QDialog {
    Q_OBJECT
public:
    CDlgVetraErrors(shell::CZq2Doc* document, const std::string& title, QWidget* parent);
    ~CDlgVetraErrors() override;

    // Rebuilds the tree from the document's store.
    void Refresh();
    // Selects the error node of the store index (as a click on it would).
    void SelectError(int index);
    void OnCollapseAll();
    // The edit button (or a double click on an error).
    void OnEdit();

    QTreeWidget* Tree() const { return m_tree; }
    QString ErrorText() const;
    QString InputText() const;
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* CollapseButton() const { return m_collapse; }
    int SelectedError() const { return m_selected; }
    int ExpandState() const { return m_expand; }
    const std::vector<ErrorTreeCommand>& Plan() const { return m_plan; }
    // The editor of a component (tests replace it): the dialog's result,
    // 1 OK; -2 no tab shows the command.
    std::function<int(int command, QWidget* parent)> m_openEditor;

private:
    void ShowSelection(QTreeWidgetItem* item);
    void ShowDetails(bool shown);
    void Layout();

    shell::CZq2Doc* m_document;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_inputLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_input = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_collapse = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_close = nullptr;
    QFont* m_fixed = nullptr;
    std::vector<int> m_commands;
    std::vector<ErrorTreeCommand> m_plan;
    int m_expand = 2;  // 2 expanded, 1 collapsed
    int m_selected = 0;
    QTreeWidgetItem* m_firstItem = nullptr;
};

// The editor the error manager opens for a component of a command: the
// hourly report / report block dialog for those commands, else the
// command's properties dialog and tab, with detailed editing switched on
// around it when it is not allowed. 1 on OK, 0 otherwise, -2 for a
// negative tab (nothing opened).
int EditComponentOfError(int command, QWidget* parent);

// The document's two services replaced by these dialogs (the program does
// this once its frame exists).
void InstallErrorDialogs(shell::CZq2Doc& document);

}  // namespace editing
