// The delete-component dialog (31940): refuses while the component has
// children, re-links or unlinks the components linked to it, clears or
// re-points the values of other components that name it, then deletes it.
// A delete that ends in a refusal writes back every link and value it
// changed, so Cancel afterwards leaves the model as it was.
#pragma once

#include "editing/delete_rules.h"

#include "screens/data_dialogs.h"

#include <functional>
#include <vector>

class QComboBox;
class QRadioButton;

namespace editing {

// The delete steps over the data model: links through the extension
// layer, values through the data model (written back raw with their status).
class ModelDeleteModel : public DeleteModel {
public:
    ModelDeleteModel(int command, int component) : m_command(command), m_component(component) {}
    int Linkage(int component) override;
    bool SetLinkage(int component, int target) override;
    StoredValue Value(int component, int keyword, int element) override;
    bool StoreValue(int component, int keyword, int element, const StoredValue& value) override;
    void RestoreValue(int component, int keyword, int element, const StoredValue& value) override;
    int LinkedCount() override;
    int AssignmentCount(int* result) override;
    bool Delete() override;

private:
    int m_command;
    int m_component;
};

// What the delete dialog counts for a component, read from the data model.
struct DeleteState {
    DeleteCounts counts;
    int ownLinkage = 0;
    std::vector<int> linked;        // components linked to it
    std::vector<int> candidates;    // what they may be linked to instead
    std::vector<ReferringValue> values;
    int required = 0, notRequired = 0, incompatibleNotRequired = 0;
    std::vector<int> replacements;  // symbols the values may name instead
};
DeleteState ReadDeleteState(int command, int component);

class CDlgDeleteComponent : public screens::CZqDialog {
    Q_OBJECT
public:
    CDlgDeleteComponent(int command, int component, QWidget* parent);
    void OnOK() override;
    void OnCancel() override;
    void Refresh();

    QComboBox* ComponentList() const { return m_components; }
    QComboBox* LinkTargetList() const { return m_linkTargets; }
    QComboBox* ReplacementList() const { return m_replacements; }
    QRadioButton* LinkModeButton(int mode) const { return m_linkModes[mode]; }
    QRadioButton* AssignModeButton(int mode) const { return m_assignModes[mode]; }
    const DeleteState& State() const { return m_state; }
    int Component() const { return m_component; }

    // Steps the OK asks of others; by default the rename-and-link dialog
    // (modes 2 and 3) and the frame's required-inputs prompt.
    DeleteAsk m_ask;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void FillLists();

    int m_command;
    int m_component;
    DeleteState m_state;
    QComboBox* m_components;
    QComboBox* m_linkTargets;
    QComboBox* m_replacements;
    QRadioButton* m_linkModes[4];
    QRadioButton* m_assignModes[3];
};

}  // namespace editing
