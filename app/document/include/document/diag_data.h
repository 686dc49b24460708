// The floors' diagram data: every FLOOR names, in C-DIAGRAM-DATA, a DiagData
// object of the building database holding its plan settings (the drawing
// underlay in CADFileComp, the layers shown in ShowCADLayer, the plan
// window). Several floors may share one. These operations make sure each
// floor names one, copy one for a single floor, copy layer settings between
// objects of the same drawing, and ask whether a change to a shared object
// is meant for the active floor only.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Creates a DiagData object under the default name (UI string 47, 0; the
// database makes it free), runs the rule list "DiagDataDefaulting" on it and
// assigns the drawing cadFile (a CADFile object index, -1 none). name is the
// new object's name, empty when none could be made; true when made.
bool CreateDefaultDiagData(std::string& name, int cadFile);

// Every FLOOR whose C-DIAGRAM-DATA names no DiagData object is given the
// default one (the object of the default name, else the only one, else a
// new one with the only drawing, when there is exactly one); false when an
// object was needed and could not be made.
bool DefaultFloorDiagData();

// The FLOOR components (data-model references, in order) whose
// C-DIAGRAM-DATA names DiagData object diag, letter case aside.
int CollectFloorsUsingDiagData(std::vector<int>& floors, int diag);

// Gives the floor (a data-model reference) a copy of the DiagData object it
// names, called "<floor> UI DiagData" (or the database's free variant of
// that), and names the copy in its C-DIAGRAM-DATA. True when done.
bool CopyFloorDiagData(int floor);

// Copies the ShowCADLayer flags of the first other DiagData object with the
// same drawing into object diag; the last copy's result, 0 when nothing was
// copied.
int CopyDiagDataLayerSettings(int diag);

// Asks (title "Modify Only Active Floor?", Yes / No / Cancel) whether a change
// to DiagData object diag, shared by several floors, is for the active floor
// only. Nothing is asked (answer untouched, result 0) without a window, with
// fewer than two floors using the object or without an active FLOOR; else
// answer holds the button pressed and the result is 1.
int AskModifyOnlyActiveFloor(int& answer, const void* window, int diag, const std::string& lead);

// The question's text: floors is the number of floors using the object,
// others the names of those other than the active one.
std::string ModifyOnlyActiveFloorText(const std::string& lead, const std::string& active, int floors,
                                      const std::vector<std::string>& others);

}  // namespace shell
