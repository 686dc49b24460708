// The floors' diagram data (document/diag_data.h).
#include "document/diag_data.h"

#include <cstdio>
#include <strings.h>

#include "cindrel/model.h"
#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "util/ui_strings.h"

namespace shell {
namespace {

// Ties floors to DiagData objects, and those to CAD drawings, and finds, defaults, copies or asks
// about these ties. The ties are held as names, not indexes: a floor's C-DIAGRAM-DATA text names a
// DiagData object, and DiagIndex turns it into an index when one is needed. FloorList takes the
// floors from the current model, DiagramOf reads a floor's text and StoreDiagram writes it.
int DiagType() { return ZIV_GetDBComponentID("DiagData"); }
int CadType() { return ZIV_GetDBComponentID("CADFile"); }

std::string DiagName(int index) {
    // Starts as a failure, so a name counts only when the call has cleared the error.
    int error = 1;
    const char* n = ZIV_GetObject(DiagType(), &error, index);
    return n != nullptr && error == 0 ? n : "";
}

// The object index of a DiagData name (exact), -1 none.
int DiagIndex(const std::string& name) {
    const int n = ZIV_GetNumObjects(DiagType());
    for (int i = 0; i < n; ++i)
        if (DiagName(i) == name) return i;
    return -1;
}

// The drawing a DiagData object names, empty for none.
std::string DrawingOf(int diag) {
    std::string s;
    // Despite its name, the call is used here to read: s receives the text that is returned.
    if (!ZIV_SetDataString(ZIV_GetDatabaseID("DiagData:CADFileComp"), s, 1, 0, -1, diag)) return "";
    return s;
}

// A snapshot of the model's FLOOR command. Without a model or that command refs stays empty, so
// loops over it do nothing.
struct Floors {
    cindrel::Model* m = nullptr;
    int command = 0, keyword = 0;
    std::vector<int> refs;
};
Floors FloorList() {
    Floors f;
    f.m = cindrel::CurrentModel();
    if (!f.m) return f;
    f.command = f.m->CommandIndex("FLOOR");
    if (f.command <= 0) return f;
    f.keyword = f.m->KeywordIndex(f.command, "C-DIAGRAM-DATA");
    const auto& c = f.m->tables().command(f.command);
    // Floor references are consecutive: a first reference of 12 with 3 components gives 12, 13 and
    // 14.
    for (int i = 0; i < c.numComponents; ++i) f.refs.push_back(c.firstReference + i);
    return f;
}

// A floor's C-DIAGRAM-DATA when it is a readable text that is not empty.
bool DiagramOf(const Floors& f, int floor, std::string& out) {
    if (!f.m || f.keyword <= 0) return false;
    const cindrel::Value v = f.m->Get(floor, f.keyword, 0);
    // A value whose word is a reserved kind is no name, even if it carries text.
    if (v.status == 0 || cindrel::ReservedKindOf(v.word) != cindrel::kReservedNone || v.text.empty()) return false;
    out = v.text;
    return true;
}

bool StoreDiagram(const Floors& f, int floor, const std::string& name) {
    if (!f.m || f.keyword <= 0) return false;
    return VetraSetData(f.command, f.keyword, name.c_str(), floor, 0, 1, 0, 5, 0, 0, 0, 0, 1, 1, 1) != 0;
}

std::string DefaultDiagName() {
    // DefaultFloorDiagData looks for an object by this same text, so a default made earlier is
    // found again and reused.
    const char* s = util::GetUIString(47, 0);
    return s != nullptr && *s ? s : "Default Diagram Data";
}

}  // namespace

// Makes an object with the default name and passes back the name it really got, which is then used
// for the index lookup. A negative cadFile assigns no drawing; on failure the name is empty.
bool CreateDefaultDiagData(std::string& name, int cadFile) {
    name.clear();
    const int type = DiagType();
    if (type <= 0) return false;
    const char* made = Orbx_CreateObject(type, DefaultDiagName().c_str());
    if (made == nullptr) return false;
    name = made;
    const int index = DiagIndex(name);
    // The defaulting rules run before the drawing is stored, so the caller's drawing is written
    // last.
    RuleProcEvalList("DiagDataDefaulting", type, index);
    if (cadFile >= 0) {
        int error = 1;
        const char* drawing = ZIV_GetObject(CadType(), &error, cadFile);
        if (drawing != nullptr && error == 0) Orbx_SetBDData(ZIV_GetDatabaseID("DiagData:CADFileComp"), 4, drawing, index);
    }
    return !name.empty();
}

bool DefaultFloorDiagData() {
    const int type = DiagType();
    if (type <= 0) return false;
    // With exactly one CAD file the choice is plain and index 0 is taken; with none or several no
    // drawing is assigned.
    const int drawing = CadType() > 0 && ZIV_GetNumObjects(CadType()) == 1 ? 0 : -1;
    std::string name;
    // An object with the default name is preferred, then a sole existing object. Otherwise the
    // name stays empty until a floor needs one.
    if (DiagIndex(DefaultDiagName()) >= 0) name = DefaultDiagName();
    else if (ZIV_GetNumObjects(type) == 1) name = DiagName(0);
    const Floors f = FloorList();
    for (int floor : f.refs) {
        std::string current;
        // A floor whose text names an existing object is left as it is.
        if (DiagramOf(f, floor, current) && DiagIndex(current) >= 0) continue;
        // Creating fills in the name, so the floors after this one share the new object and at
        // most one is made.
        if (name.empty() && !CreateDefaultDiagData(name, drawing)) return false;
        if (!StoreDiagram(f, floor, name)) return false;
    }
    return true;
}

// Appends to floors without clearing it and returns only the number added here. The comparison
// ignores case, unlike DiagIndex.
int CollectFloorsUsingDiagData(std::vector<int>& floors, int diag) {
    const std::string name = DiagName(diag);
    if (name.empty()) return 0;
    const Floors f = FloorList();
    int found = 0;
    for (int floor : f.refs) {
        std::string current;
        if (DiagramOf(f, floor, current) && strcasecmp(current.c_str(), name.c_str()) == 0) {
            floors.push_back(floor);
            ++found;
        }
    }
    return found;
}

// Gives the floor its own copy of the object it uses, so later changes to the copy leave other
// floors alone.
bool CopyFloorDiagData(int floor) {
    const Floors f = FloorList();
    std::string current;
    if (!f.m || f.m->CommandOfReference(floor) != f.command || !DiagramOf(f, floor, current)) return false;
    const int old = DiagIndex(current);
    const std::string floorName = f.m->Name(floor);
    if (old < 0 || floorName.empty()) return false;
    const int type = DiagType();
    const std::string wanted = ZIV_GetDefaultComponentName(type, (floorName + " UI DiagData").c_str());
    const char* made = Orbx_CreateObject(type, wanted.c_str());
    if (made == nullptr) return false;
    const std::string name = made;
    const int copy = DiagIndex(name);
    // The floor is switched to the new object only after the copy succeeds, so a failed copy
    // leaves it on the old one.
    return Orbx_CopyComponent(type, copy, old) != 0 && StoreDiagram(f, floor, name);
}

// Copies the layer settings into diag from the first other object that names the same drawing.
// Returns 0 when there is no such object or a copy fails.
int CopyDiagDataLayerSettings(int diag) {
    const int type = DiagType();
    const int n = ZIV_GetNumObjects(type);
    const long layers = ZIV_GetDatabaseID("DiagData:ShowCADLayer");
    if (n < 2 || layers <= 0) return 0;
    const std::string drawing = DrawingOf(diag);
    if (drawing.empty()) return 0;
    const int count = ZIV_GetNumElements(layers);
    for (int other = 0; other < n; ++other) {
        if (other == diag || DrawingOf(other) != drawing) continue;
        int result = 0;
        for (int e = 0; e < count; ++e) {
            // The elements of the property have consecutive IDs, so the base ID plus e addresses
            // each one.
            result = ZIV_CopyProperty(layers + e, other, diag);
            if (!result) break;
        }
        return result;
    }
    return 0;
}

std::string ModifyOnlyActiveFloorText(const std::string& lead, const std::string& active, int floors,
                                      const std::vector<std::string>& others) {
    char buffer[1024];
    // The count leaves out the active floor, and snprintf cuts a lead that is too long for the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%s, '%s', in addition to %d other floor", lead.c_str(), active.c_str(),
                  floors - 1);
    std::string text = buffer;
    // With floors 3 and others B and C the text reads "2 other floors, including 'B' and 'C'";
    // with 2 floors it is "1 other floor, 'B'".
    if (floors >= 3) {
        text += "s, including";
        for (std::size_t i = 0; i < others.size(); ++i) {
            // Five names are listed at most; a sixth is replaced by the closing words.
            if (i == 5) {
                text += " (and others)";
                break;
            }
            const char* prefix = i == 0 ? " " : i + 1 == others.size() ? " and " : ", ";
            text += prefix;
            text += "'" + others[i] + "'";
        }
    } else if (floors == 2 && !others.empty()) {
        text += ", '" + others[0] + "'";
    }
    text += ".\n\nChoose 'Yes' to install these changes only to the currently active floor ('" + active +
            "'),\nchoose 'No' to install these changes to ALL floors with this CAD file assignment,\nor choose "
            "'Cancel' to abort these changes altogether.";
    return text;
}

// Returns 1 when the question was put, with the button in answer. Returns 0 with answer untouched
// when there is no window, fewer than two floors share the object, or no floor is active.
int AskModifyOnlyActiveFloor(int& answer, const void* window, int diag, const std::string& lead) {
    if (window == nullptr) return 0;
    std::vector<int> floors;
    if (CollectFloorsUsingDiagData(floors, diag) < 2) return 0;
    const Floors f = FloorList();
    const int active = f.m != nullptr ? f.m->Active(f.command) : 0;
    if (active <= 0) return 0;
    std::vector<std::string> others;
    for (int floor : floors)
        if (floor != active) others.push_back(f.m->Name(floor));
    answer = platform::MessageBox(ModifyOnlyActiveFloorText(lead, f.m->Name(active), static_cast<int>(floors.size()), others), "Modify Only Active Floor?",
                                  platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    return 1;
}

}  // namespace shell
