// The parent-component list of a component-creation dialog.
#pragma once

class QComboBox;

namespace shell {

// Fills the combo box with the components of the command's possible parent
// commands (up to 5, in order), item data = the component's reference, and
// selects the active component of the first parent command (else the first
// item). An empty list disables the combo box and answers false.
bool FillParentComponentCombo(QComboBox* combo, int command);

}  // namespace shell
