/*
 * Keeps the one program-wide record of the active data object, hands kinds 1 and 2 on to their
 * libraries, then tells a window.
 */
#include "util/active_object.h"

#include "cindrel/cindrel.h"
#include "orlimo/orlimo.h"
#include "util/zq_messages.h"

namespace util {

namespace {

ActiveDataObject& Active() {
    static ActiveDataObject active;
    return active;
}

}  // namespace

int SetActiveDataObject(int kind, int objectClass, int index, QObject* window, int code) {
    ActiveDataObject& a = Active();
    // Repeating the current selection returns 0 and sends nothing, even with another window or
    // code.
    if (a.kind == kind && a.objectClass == objectClass && a.index == index) return 0;
    a.kind = kind;
    a.objectClass = objectClass;
    a.index = index;
    if (kind == 1) {
        SetActiveVetraReference(index, 0);
        a.componentType = CindrelGetComponentType(index, -1, 0, -1);
    } else if (kind == 2) {
        ZIV_SetActiveObjectIndex(objectClass, index);
        a.componentType = -1;
    }
    // Sending is synchronous, so the record is filled first: a receiver calling
    // GetActiveDataObject sees the new selection.
    if (window != nullptr) SendZqMessage(window, WM_ZQ_ACTIVEOBJECTCHANGED, static_cast<ZqWParam>(code), 0);
    return 1;
}

const ActiveDataObject& GetActiveDataObject() { return Active(); }

void ResetActiveDataObject() { Active() = ActiveDataObject(); }

}  // namespace util
