// The wizard's custom zones and background building (see the header).
#include "geometry/wizard_zones.h"

#include "geometry/kv_polygon.h"

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace view2d {

namespace {
int ShellType() { return ZIV_GetDBComponentID("ShellWiz"); }
int ZoneType() { return ZIV_GetDBComponentID("CustomZone"); }
int ActiveShell() {
    const int t = ShellType();
    return t > 0 ? ZIV_GetActiveObjectIndex(t) : -1;
}
void Tell(const char* text) { platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION); }
}  // namespace

int CustomZoneCount() {
    const int shell = ActiveShell(), zone = ZoneType();
    return shell < 0 || zone <= 0 ? 0 : std::max(0, ZIV_GetNumChildren(ShellType(), shell, 0, zone));
}

bool ReadActiveZoneIndex(int& index) {
    const long id = ZIV_GetDatabaseID("ShellWiz:ActiveZoneIndex");
    return id > 0 && ActiveShell() >= 0 && ZIV_SetDataInteger(id, &index, 1, -1, -1) != 0;
}

void WriteActiveZoneIndex(int index) {
    const long id = ZIV_GetDatabaseID("ShellWiz:ActiveZoneIndex");
    if (id > 0 && ActiveShell() >= 0) ZIV_SetBDData(id, 0, &index, 0, -1);
}

int ZonePolygonNumber(int activeIndex, int zones) { return std::max(1, std::min(activeIndex, zones + 1)); }

int CheckCanCreateZone() {
    const int n = CustomZoneCount();
    if (n >= kMaxWizardCustomZones) {
        Tell("No more zones can be defined for this footprint.");
        return -1;
    }
    const int shell = ActiveShell();
    if (shell < 0) {
        Tell("Error locating current parent component.");
        return -1;
    }
    if (!ZIV_CanCreateAnotherChildObject(ShellType(), shell, ZoneType())) {
        Tell("Unable to create new zone (maximum number already exist).");
        return -1;
    }
    return n;
}

int CreateWizardZone() {
    const int shellType = ShellType(), zone = ZoneType(), shell = ActiveShell();
    const int n = CustomZoneCount();
    int error = 0;
    const char* record = shell >= 0 ? ZIV_GetObject(shellType, &error, shell) : nullptr;
    const std::string owner = record ? record : "";
    const std::string stem = owner + " Zone " + std::to_string(n + 1);
    if (!record || zone <= 0 || !ZIV_CreateObject(zone, ZIV_GetDefaultComponentName(zone, stem.c_str()).c_str())) {
        Tell("Error encountered during creation of new zone.");
        return 0;
    }
    const long parent = static_cast<long>(zone) * 1000000 + ORLIMO_PSEUDO_PARENT;
    ZIV_SetBDData(parent, 3, owner.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
    const int none = 0;
    ZIV_SetBDData(ZIV_GetDatabaseID("CustomZone:NumVerts"), 0, &none, 0, -1, ORLIMO_STATUS_USER_DEFINED);
    ZIV_SetActiveObjectIndex(shellType, shell);
    if (CustomZoneCount() != n + 1) {
        Tell("Error encountered during creation of new zone.");
        return 0;
    }
    return n + 1;
}

bool DeleteWizardZone(int k) {
    const int n = CustomZoneCount(), shell = ActiveShell(), zone = ZoneType();
    const int child = k >= 1 && k <= n ? ZIV_GetChildObjectIndex(ShellType(), shell, zone, k) : -1;
    int error = 0;
    if (child < 0 || !ZIV_GetObject(zone, &error, child) || !ZIV_DeleteObject(zone, child)) {
        Tell("Error encountered deleting zone.");
        return false;
    }
    ZIV_SetActiveObjectIndex(ShellType(), shell);
    return true;
}

int ActiveZoneAfterDelete(int k, int n) {
    if (k == n + 1 || k >= n) return std::max(1, k - 1);
    return k;
}

BackgroundPlacement BackgroundShellPlacement(double cx, double cy, int co, double bx, double by, int bo) {
    constexpr double kStep = 0.39269908169872414;  // 22.5 degrees
    BackgroundPlacement p;
    p.rotation = (co - bo) * kStep;
    double dx = bx - cx, dy = by - cy;
    if (co != 0) {
        // Turned clockwise by the current building's orientation.
        const double a = co * kStep, c = std::cos(a), s = std::sin(a);
        const double x = dx * c + dy * s, y = -dx * s + dy * c;
        dx = x, dy = y;
    }
    p.dx = dx, p.dy = dy;
    return p;
}

}  // namespace view2d
