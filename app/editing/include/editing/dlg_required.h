// The required-inputs dialog: one row per value a component must have (its
// type first for a new component), each a label and a bound edit or list
// that stores straight into the model. OK with a row left empty stays open;
// Cancel offers to delete a new component nothing refers to, or skips a
// component others refer to for the rest of the run.
#pragma once

#include "screens/data_dialogs.h"

#include <vector>

class CKelvoBaseClass;

class QListWidget;

namespace editing {

class CDlgRequired : public screens::CZqDialog {
    Q_OBJECT
public:
    CDlgRequired(int command, int component, int typeValue, bool dynamic, int rows, QWidget* parent,
                 bool newComponent);
    ~CDlgRequired() override;

    int Command() const { return m_command; }
    int Component() const { return m_component; }
    // The database identifier of each row's control (rows from 12001).
    const std::vector<int>& RowDbids() const { return m_rowDbids; }
    const std::vector<std::string>& RowLabels() const { return m_labels; }
    bool Registered() const { return m_registered; }

    void OnOK() override;
    void OnCancel() override;
    // A row control's tool tip: its description, the data status text (by
    // preference) and " - " with the command and keyword (by preference);
    // none for a status of -999.
    std::string ToolTipText(QWidget* control) const;

    // The report block's variable list (31913), when the rows ask for it.
    QListWidget* VariableList() const { return m_variableList; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Finish(int result);
    int m_command, m_component, m_type;
    bool m_dynamic, m_new;
    bool m_registered = false;
    std::vector<int> m_rowDbids;
    std::vector<std::string> m_labels;
    std::vector<int> m_rowY;
    int m_labelWidth = 0;
    QListWidget* m_variableList = nullptr;
    int m_variableListDbid = 0;
};

// The engine-support object asked for symbol lists of numeric keywords
// while a compliance ruleset is active (null: none).
extern const CKelvoBaseClass* g_requiredEngineSupport;

// The first row's control identifier.
inline constexpr int kFirstRequiredRowId = 12001;

}  // namespace editing
