// The wizard's custom zones and background building (see the header).
#include "geometry/wizard_zones.h"

#include "geometry/kv_polygon.h"

#include "orlimo/orlimo.h"
#include "orlimo/zoning.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace view2d {

namespace {
// Reads the active shell's footprint outline and manages the custom zones stored as its children:
// counting, creating, deleting and choosing the active one. Zones are numbered from 1 in child
// order, and the shell must be the active object for the counts to be right, so creation and
// deletion make it current again. CheckCanCreateZone is meant to pass before CreateWizardZone is
// called. Two plain calculations pick the next active zone and place a background building
// relative to the current one.
int ShellType() { return ZIV_GetDBComponentID("ShellWiz"); }
int ZoneType() { return ZIV_GetDBComponentID("CustomZone"); }
int ActiveShell() {
    const int t = ShellType();
    return t > 0 ? ZIV_GetActiveObjectIndex(t) : -1;
}
void Tell(const char* text) { platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION); }
}  // namespace

namespace {
int FootprintCode(int shell) {
    const long id = ZIV_GetDatabaseID("ShellWiz:Footprint");
    int code = -1;
    // A missing field or failed read gives -1, which WizardFootprintIsStandard rejects.
    if (id <= 0 || !ZIV_SetDataInteger(id, &code, -1, -1, shell)) return -1;
    return code;
}
}  // namespace

bool WizardFootprintIsStandard(int shell) {
    const int code = FootprintCode(shell);
    return code >= 0 && code <= 9;
}

// Standard codes build the outline from the X and Y dimensions, other codes from the stored vertex
// list. An empty result means that no outline could be made.
std::vector<QPointF> WizardFootprintOutline(int shell) {
    std::vector<QPointF> v;
    if (WizardFootprintIsStandard(shell)) {
        const long xs = ZIV_GetDatabaseID("ShellWiz:X"), ys = ZIV_GetDatabaseID("ShellWiz:Y");
        double X[3] = {0, 0, 0}, Y[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            float x = 0, y = 0;
            // Unreadable and non-finite dimensions stay 0, so NaN can't reach the area test below,
            // where it would compare false and pass.
            if (xs > 0 && ZIV_SetDataFloat(xs + i, &x, 0, 0, shell) && std::isfinite(x)) X[i] = x;
            if (ys > 0 && ZIV_SetDataFloat(ys + i, &y, 0, 0, shell) && std::isfinite(y)) Y[i] = y;
        }
        std::vector<std::pair<double, double>> ring;
        if (!orlimo::FootprintOutline(FootprintCode(shell), X, Y, &ring)) return v;
        // A shape of no area (its dimensions not given) is no outline.
        if (std::fabs(orlimo::PolygonArea(ring)) < 1e-6) return v;
        for (const auto& p : ring) v.emplace_back(p.first, p.second);
        return v;
    }
    const long count = ZIV_GetDatabaseID("ShellWiz:NumFloorVertices");
    const long xs = ZIV_GetDatabaseID("ShellWiz:FloorVertX"), ys = ZIV_GetDatabaseID("ShellWiz:FloorVertY");
    int n = 0;
    if (count <= 0 || xs <= 0 || ys <= 0 || !ZIV_SetDataInteger(count, &n, 0, -1, shell)) return v;
    // The stored count is limited to the array's size so that xs + i stays inside it; a negative
    // count simply skips the loop.
    n = std::min(n, ZIV_GetNumElements(xs));
    for (int i = 0; i < n; ++i) {
        float x = 0, y = 0;
        ZIV_SetDataFloat(xs + i, &x, 0, 0, shell);
        ZIV_SetDataFloat(ys + i, &y, 0, 0, shell);
        v.emplace_back(x, y);
    }
    return v;
}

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

// Limits the number to 1 through zones + 1, one past the last zone. With three zones, 0 gives 1, 4
// stays 4 and 9 gives 4.
int ZonePolygonNumber(int activeIndex, int zones) { return std::max(1, std::min(activeIndex, zones + 1)); }

// Returns the present zone count, so 0 is a success, and -1 after a message on refusal. Without an
// active shell the count is 0, and the second test then reports the missing parent.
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

// Returns the new zone's number, or 0 after a message on failure. The zone is named after its
// shell and the next number, then linked to the shell by name and given no vertices.
int CreateWizardZone() {
    const int shellType = ShellType(), zone = ZoneType(), shell = ActiveShell();
    const int n = CustomZoneCount();
    int error = 0;
    const char* record = shell >= 0 ? ZIV_GetObject(shellType, &error, shell) : nullptr;
    // The name is copied because it is needed again after further database calls, which might
    // reuse the returned buffer.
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
    // CustomZoneCount works on the active shell, so that shell is restored before counting. A
    // count that has not grown by exactly one shows that the zone did not end up under it.
    ZIV_SetActiveObjectIndex(shellType, shell);
    if (CustomZoneCount() != n + 1) {
        Tell("Error encountered during creation of new zone.");
        return 0;
    }
    return n + 1;
}

bool DeleteWizardZone(int k) {
    const int n = CustomZoneCount(), shell = ActiveShell(), zone = ZoneType();
    // A number outside 1 to n becomes -1 and takes the same error path as a failed lookup.
    const int child = k >= 1 && k <= n ? ZIV_GetChildObjectIndex(ShellType(), shell, zone, k) : -1;
    int error = 0;
    if (child < 0 || !ZIV_GetObject(zone, &error, child) || !ZIV_DeleteObject(zone, child)) {
        Tell("Error encountered deleting zone.");
        return false;
    }
    ZIV_SetActiveObjectIndex(ShellType(), shell);
    return true;
}

// Numbers at or past n step back by one, but not below 1; lower ones stay, since the following
// zone moves into that place. With n = 3, k = 2 gives 2, k = 3 gives 2 and k = 4 gives 3.
int ActiveZoneAfterDelete(int k, int n) {
    if (k == n + 1 || k >= n) return std::max(1, k - 1);
    return k;
}

// Orientations count in steps of 22.5 degrees, and the rotation is returned in radians: co = 4 and
// bo = 2 give 45 degrees, about 0.785. The offset between the buildings is expressed in the
// current building's own axes, so with co = 4 an offset of (1, 0) becomes (0, -1).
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
