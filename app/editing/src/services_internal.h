// Small steps the component services share.
#pragma once

#include <string>

namespace shell {
class CMainFrame;
}

namespace editing {

std::string UI_Text(int group, int index);
// A wait cursor for the scope.
struct WaitScope {
    WaitScope();
    ~WaitScope();
};
// Detailed editing allowed; else the box of 10/97 and false.
bool DetailedEditAllowedChecked();
// The component's type value (a symbol index); -1 when undefined, 0 when the
// command has no type keyword.
int ComponentTypeOf(int command, int component);
// The symbol index a symbolic value holds; -1 undefined or reserved.
int SymbolIndexOf(int command, int keyword, int element, int component);
// Whether the component still exists (its symbol names it).
bool StillHasSymbolValue(int command, int reference);
// The common refresh: the tree of the current module rebuilt (selecting
// the command when positive); in the 2-D module the document redrawn.
void RefreshProject(shell::CMainFrame* frame, int commandToSelect);
// The document's redraw flag and its views updated.
void RedrawDocument(shell::CMainFrame* frame);

// The modified values installed (the compliance ruleset's processing of
// the modifications while a ruleset is active).
void ApplyModifications();

}  // namespace editing
