// The building wizard's commands on the main frame: the schematic-design and
// design-development wizards (32771, 33036), the screen data reload (32782)
// and the enable rules of the six wizard commands.
#pragma once

namespace shell {

class CMainFrame;

void RegisterWizardCommands(CMainFrame& frame);

}  // namespace shell
