// The active data object: the input-language component or building-database
// object last made active, and the message that tells a window of the change.
#pragma once

class QObject;

namespace util {

// Kind 1: an input-language component (class = command, index = component
// reference): it becomes the data model's active component of its command
// and its component type is remembered. Kind 2: a building-database object:
// it becomes the database's active object of its class, and the component
// type is forgotten. Then, when a window is given, it is sent
// WM_ZQ_ACTIVEOBJECTCHANGED (0x801E) with the code as first parameter.
// Returns 0 (and sends nothing) when the object is already the active one,
// else 1.
int SetActiveDataObject(int kind, int objectClass, int index, QObject* window, int code);

// The active object last set: kind (0 none), class, index, and the component
// type of an active input-language component (-1 otherwise).
struct ActiveDataObject {
    int kind = 0;
    int objectClass = 0;
    int index = 0;
    int componentType = -1;
};
const ActiveDataObject& GetActiveDataObject();
// Forgets the active object (a new project).
void ResetActiveDataObject();

}  // namespace util
