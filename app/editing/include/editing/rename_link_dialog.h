// The rename-and-link dialog (32002): renaming a component (mode 0),
// choosing what it is linked to (mode 1), choosing a new link for a
// component whose link target is being deleted (mode 2) and confirming the
// name of a component made from a library entry (mode 4).
#pragma once

#include "editing/delete_rules.h"

#include "screens/data_dialogs.h"

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace editing {

class CDlgRenameLink : public screens::CZqDialog {
    Q_OBJECT
public:
    // The component is the command's active one.
    CDlgRenameLink(int mode, int command, QWidget* parent, const std::string& initialName = std::string());
    // Mode 3: a new value for element `element` of `keyword` of the
    // referring component (of `command`), whose value names the component
    // `deletedName` that is being deleted. The list is bound to that value:
    // the empty entry first, every other component the keyword may name,
    // and choosing stores the value.
    CDlgRenameLink(int command, int keyword, int element, int referrer, const std::string& deletedName, QWidget* parent);
    void OnOK() override;
    void OnCancel() override;

    QLineEdit* NameEdit() const { return m_nameEdit; }
    QComboBox* LinkList() const { return m_linkList; }
    // Mode 3's bound list.
    QComboBox* ValueList() const { return m_valueList; }
    // After OK: the accepted name (modes 0 and 4), the chosen link (modes
    // 1 and 2; 0 no link). Mode 2 only chooses: the delete sets the link
    // itself, recording it so that a refused delete can put it back.
    const std::string& Name() const { return m_name; }
    int ChosenLinkage() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_mode;
    int m_command;
    int m_component;
    int m_currentLinkage = 0;
    int m_chosen = 0;
    std::string m_name;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_linkList = nullptr;
    QComboBox* m_valueList = nullptr;
    int m_keyword = 0;
};

}  // namespace editing
