// The editable plan polygon (geometry/kv_polygon.h).
#include "geometry/kv_polygon.h"

#include "geometry/geometry_dialogs.h"
#include "geometry/view_2d_state.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"
#include "wizards/wizard_driving.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace view2d {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Written by SaveModel into vertex slots the polygon no longer uses.
constexpr float kUndefined = -99999.0f;

// Runs the child vertex dialog through the main frame's modal runner when one is installed, and
// otherwise executes it directly, so it also works before a frame exists.
void DefaultChildVertexDialog(int vertexCount, CKvPolygon& polygon, QWidget* parent) {
    CDlgChildVertexLocation dialog(vertexCount, &polygon, parent);
    shell::CMainFrame* frame = shell::GetMainFrame();
    if (frame && frame->m_services.runModal)
        frame->m_services.runModal(dialog);
    else
        dialog.exec();
}
// Never null: SetChildVertexDialogHook puts the default back when it is handed a null hook, so
// DeleteSelectedVertex can call through it unchecked.
ChildVertexDialogHook g_childDialog = &DefaultChildVertexDialog;

// ---- the data model --------------------------------------------------------

int Cmd(const char* name) {
    const int c = KLOOMGetVetraCommandIndex(name, 0);
    // Both kinds of failure, a non-positive index and KLOOM_NOT_FOUND, become 0, so callers need
    // only test for a value above 0.
    return c > 0 && c < KLOOM_NOT_FOUND ? c : 0;
}
int Kw(int command, const char* name) {
    // An unknown command gives an unknown keyword. ReadWord rejects 0 in turn, so a failed lookup
    // passes down the chain as "no value" without a check at each step.
    if (command <= 0) return 0;
    const int k = KLOOMGetVetraKeywordIndex(name, command, 1);
    return k > 0 && k < KLOOM_NOT_FOUND ? k : 0;
}
// The data status of a value and its word (a symbol index, a float's bits);
// 0 when there is none.
int ReadWord(int command, int keyword, int reference, int element, std::int32_t& word) {
    word = 0;
    if (command <= 0 || keyword <= 0 || reference <= 0) return 0;
    // The buffer is zeroed first, so the word reads as 0 if the call writes nothing. Only the
    // first four bytes are used; callers decide whether they are a float's bits or a symbol index.
    alignas(std::int32_t) char buffer[4096] = {0};
    const int status = VetraRetrieveData(command, keyword, buffer, reference, element, 0, -1, -1, -1, 0, 2);
    std::memcpy(&word, buffer, sizeof word);
    return status;
}
// A value given and usable: a status above 0 and not the reserved marker.
bool Usable(int status, const std::int32_t& word) { return status > 0 && !IsVetraReservedValue(&word); }
// On failure the output is left as it was, so callers set their own default before the call. The
// bits are moved with memcpy because the word holds a float, not an integer to convert.
bool ReadFloat(int command, const char* keyword, int reference, float& value, int element = 0) {
    std::int32_t w = 0;
    if (!Usable(ReadWord(command, Kw(command, keyword), reference, element, w), w)) return false;
    std::memcpy(&value, &w, 4);
    return true;
}
// The symbol value of a symbolic keyword (0 when not given).
int SymbolValue(int command, const char* keyword, int reference) {
    // The stored word is an index into the symbol list, not the symbol's value, so it is
    // translated before it is compared with numbers such as those in CollectChildVertexRefs.
    std::int32_t w = 0;
    if (!Usable(ReadWord(command, Kw(command, keyword), reference, 0, w), w)) return 0;
    return VetraExpSymbolIndexToValue(w);
}

// The keyword of vertex i (1-based) of the POLYGON command: the program's
// vertex keyword table, else the dictionary.
int VertexKeyword(int polygonCommand, int i) {
    const std::vector<int>& table = shell::VertexKeywordIndexes();
    // Once the table is filled it is the only source: a vertex number outside it gives 0 and does
    // not fall back to the dictionary. Vertex 1 is table entry 0.
    if (!table.empty()) return i >= 1 && i <= static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i - 1)] : 0;
    return Kw(polygonCommand, ("V" + std::to_string(i)).c_str());
}

// Collects the references of all components of a command. Occurrences are counted from 0, while a
// valid reference is above 0, so the others are dropped.
std::vector<int> ComponentsOf(int command) {
    std::vector<int> out;
    const int n = command > 0 ? VetraExpGetCommandNumOccurences(command) : 0;
    for (int i = 0; i < n; ++i) {
        const int r = CindrelGetReferenceIndex(command, i, 0);
        if (r > 0) out.push_back(r);
    }
    return out;
}
std::vector<int> ChildrenOf(int command, int reference, int childCommand) {
    const int n = VetraGetNumChildrenAndOrAssignments(command, reference, 0, 1, 0, childCommand, 0);
    // The list is sized from the count and filled with zeros, so any entry the next call leaves
    // unfilled fails the r > 0 test below.
    std::vector<int> refs(static_cast<std::size_t>(std::max(n, 0)));
    if (n <= 0) return {};
    VetraGetChildRefs(command, n, refs.data(), reference, childCommand, 0);
    // Only references of that command (the count is the caller's check).
    std::vector<int> out;
    for (int r : refs)
        if (r > 0 && VetraExpGetCommandFromReference(r) == childCommand) out.push_back(r);
    return out;
}

// ---- the building database -------------------------------------------------

long Id(const char* text) { return ZIV_GetDatabaseID(text); }

// Makes custom zone n (1..200) of the active ShellWiz the active CustomZone;
// false when the shell has fewer zones.
bool ActivateCustomZone(int n) {
    const int shellType = ZIV_GetDBComponentID("ShellWiz"), zoneType = ZIV_GetDBComponentID("CustomZone");
    const int shell = shellType > 0 ? ZIV_GetActiveObjectIndex(shellType) : -1;
    // Type ids must be above 0, but an object index of 0 is valid, which is why the shell is
    // tested against negative values only. The zone number itself counts from 1.
    if (n < 1 || n > kMaxWizardCustomZones || zoneType <= 0 || shell < 0 ||
        ZIV_GetNumChildren(shellType, shell, 0, zoneType) < n)
        return false;
    const int zone = ZIV_GetChildObjectIndex(shellType, shell, zoneType, n);
    if (zone < 0) return false;
    // The CustomZone property ids used by LoadWizard and SaveWizard do not say which zone they
    // mean, so the zone has to be made active before any of them is read or written.
    ZIV_SetActiveObjectIndex(zoneType, zone);
    return true;
}

// ---- geometry ----------------------------------------------------------------

using Pt = std::pair<double, double>;

// The end points of segment 2 lie on opposite sides of, or on, the line
// through segment 1.
bool SegmentCrossesLine(const Pt& a1, const Pt& a2, const Pt& b1, const Pt& b2) {
    // Vertical and horizontal lines need only one coordinate compared. Touching gives a product of
    // 0 and counts as crossing.
    if (a1.first == a2.first) return (b1.first - a1.first) * (b2.first - a1.first) <= 0;
    if (a1.second == a2.second) return (b1.second - a1.second) * (b2.second - a1.second) <= 0;
    const double dx = a2.first - a1.first, dy = a2.second - a1.second;
    // Each cross product's sign tells the side of the line its point is on. For (0,0)-(2,2)
    // against (0,2)-(2,0) they are 4 and -4, the product is -16, and the points lie on opposite
    // sides.
    const double s1 = dx * (b1.second - a1.second) - dy * (b1.first - a1.first);
    const double s2 = dx * (b2.second - a1.second) - dy * (b2.first - a1.first);
    return s1 * s2 <= 0;
}

// Compares each pair of segments that are not neighbours, so the cost grows with the square of the
// vertex count. With three points or fewer every pair of segments shares an end, so there is
// nothing to test.
bool Crossing(const std::vector<Pt>& v, bool closed) {
    const int n = static_cast<int>(v.size());
    if (n <= 3) return false;
    const bool distinctEnds = v.front() != v.back();
    // The closing segment from last to first is added only when the ends differ; otherwise it
    // would have no length. Four distinct points give four segments closed and three open.
    const int segments = closed && distinctEnds ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const int i2 = (i + 1) % n;
        const Pt& a1 = v[static_cast<std::size_t>(i)];
        const Pt& a2 = v[static_cast<std::size_t>(i2)];
        for (int j = i + 1; j < segments; ++j) {
            const int j2 = (j + 1) % n;
            // Neighbouring segments share a vertex and would always count as touching, so they are
            // skipped, including the last and first segments of a closed outline.
            if (j == i || j == i2 || j2 == i || j2 == i2) continue;
            const Pt& b1 = v[static_cast<std::size_t>(j)];
            const Pt& b2 = v[static_cast<std::size_t>(j2)];
            // Separate bounding boxes rule a pair out. This is more than a shortcut: two segments
            // on the same line but apart give products of 0 in both side tests and would otherwise
            // be reported as crossing.
            if (std::max(a1.first, a2.first) < std::min(b1.first, b2.first) ||
                std::max(b1.first, b2.first) < std::min(a1.first, a2.first) ||
                std::max(a1.second, a2.second) < std::min(b1.second, b2.second) ||
                std::max(b1.second, b2.second) < std::min(a1.second, a2.second))
                continue;
            // Both directions are needed, because one segment may straddle the other's line well
            // beyond that segment's end.
            if (SegmentCrossesLine(a1, a2, b1, b2) && SegmentCrossesLine(b1, b2, a1, a2)) return true;
        }
    }
    return false;
}

// A diamond of radius r about (x, y).
void Diamond(QPainter& p, int x, int y, int r) {
    // The first point is repeated at the end because a polyline does not close itself.
    const QPoint pts[5] = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}, {x, y - r}};
    p.drawPolyline(pts, 5);
}
void Cross(QPainter& p, int x, int y) {
    p.drawLine(x - 2, y, x + 2, y);
    p.drawLine(x, y - 2, x, y + 2);
}

}  // namespace

// Replaces the dialog shown by DeleteSelectedVertex and returns the previous hook so the caller
// can restore it. Null selects the default dialog.
ChildVertexDialogHook SetChildVertexDialogHook(ChildVertexDialogHook hook) {
    ChildVertexDialogHook previous = g_childDialog;
    g_childDialog = hook ? hook : &DefaultChildVertexDialog;
    return previous;
}

// Returns radians measured clockwise from the positive x axis with y pointing up, from -pi/2 up to
// but not including 3*pi/2. A segment to (1,1) gives -45 degrees and one to (-1,1) gives 225.
// Callers negate the result to get the usual counterclockwise direction for cos and sin.
double ClockwiseSegmentAngle(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    // Handled apart to avoid dividing by zero below. Two equal points also land here and give
    // -pi/2.
    if (dx == 0) return dy >= 0 ? -kPi / 2 : kPi / 2;
    if (dy == 0) return dx >= 0 ? 0.0 : kPi;
    double a = -std::atan(dy / dx);
    // The arctangent covers only the right half plane, so a segment pointing left is turned by
    // half a circle.
    if (x2 < x1) a += kPi;
    return a;
}

// Rounds to the nearest multiple of 0.05, with halves going away from zero so that negative values
// mirror positive ones: 1.23 becomes 24.6, then 25, then 1.25, and -1.23 becomes -1.25.
float SnapToGrid005(float v) {
    const double scaled = static_cast<double>(v) * 20.0;
    const double rounded = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    return static_cast<float>(rounded * 0.05);
}

// ---- life ----------------------------------------------------------------------

CKvPolygon::CKvPolygon(CKvPolygonView* view) : m_pView(view) { Reset(); }

CKvPolygon::~CKvPolygon() { ClearHistory(); }

// Clears the shape, the selection and the child references, but not the undo and redo lists, which
// only ClearHistory empties.
void CKvPolygon::Reset() {
    m_nNumVertices = 0;
    for (KvVertex& v : m_vertices) v = KvVertex{};
    m_bEditing = m_nOwner = m_nPolygonReference = m_bInParent = m_bClosed = m_bInsertMode = 0;
    m_fArea = 0;
    m_nHighestReferencedVertex = 0;
    m_nTopIndex = m_nBottomIndex = m_nLeftIndex = m_nRightIndex = 0;
    m_nSelectedVertex = -1;
    ClearPendingVertex();
    m_pendingAction.reset();
    m_childRefs.clear();
    m_loaded.clear();
}

void CKvPolygon::ClearHistory() {
    m_undo.clear();
    m_redo.clear();
}

// The number of vertices that editing may reach. A model polygon is limited by its keyword table,
// or by the program's maximum when there is no table. The result is kept within 1 to
// kMaxKvPolygonVertices, so it can never exceed the fixed vertex array.
int CKvPolygon::VertexLimit() const {
    if (m_bWizard) return kMaxKvPolygonVertices;
    const std::vector<int>& table = shell::VertexKeywordIndexes();
    int limit = table.empty() ? shell::g_nMaxPolygonVertices : static_cast<int>(table.size());
    if (limit <= 0 || limit > kMaxKvPolygonVertices) limit = kMaxKvPolygonVertices;
    return limit;
}

// Adds at the end without recording an undo step, which suits loading. The slot is reset first so
// no window position or other value from an earlier vertex remains. Returns false and changes
// nothing when the array is full.
bool CKvPolygon::AppendVertex(float x, float y) {
    if (m_nNumVertices >= kMaxKvPolygonVertices) return false;
    KvVertex& v = m_vertices[m_nNumVertices++];
    v = KvVertex{};
    v.x = x;
    v.y = y;
    return true;
}

void CKvPolygon::SetPendingVertex(float x, float y, int wx, int wy) {
    m_pending.x = x;
    m_pending.y = y;
    m_pending.wx = wx;
    m_pending.wy = wy;
}

void CKvPolygon::ClearPendingVertex() { SetPendingVertex(-1.0f, -1.0f, -1, -1); }

// ---- load ------------------------------------------------------------------------

bool CKvPolygon::Load(int owner, bool inParent, bool wizard) {
    // The owner's meaning depends on the mode. For a wizard, 0 is the building footprint and a
    // higher number is a custom zone. For a model it is a FLOOR, SPACE or POLYGON reference, and 0
    // or less selects the active POLYGON.
    Reset();
    const int polygonCommand = Cmd("POLYGON");
    if (owner <= 0 && !wizard) owner = GetActiveVetraReference(polygonCommand);
    m_nOwner = owner;
    m_bInParent = inParent ? 1 : 0;
    m_bWizard = wizard ? 1 : 0;
    m_nPolygonReference = 0;
    m_bHasExpressions = 0;
    bool ok = wizard ? LoadWizard() : LoadModel();
    // Fewer than three vertices is a failed load even if every read succeeded, but the vertices
    // that were read stay in place.
    if (m_nNumVertices < 3) ok = false;
    if (ok && m_bInParent) {
        const int space = Cmd("SPACE");
        if (m_bWizard || VetraExpGetCommandFromReference(m_nOwner) != space || space <= 0) {
            ok = false;
        } else {
            float x = 0, y = 0, az = 0;
            if (ReadFloat(space, "X", m_nOwner, x) && ReadFloat(space, "Y", m_nOwner, y)) {
                m_fSpaceX = x;
                m_fSpaceY = y;
                // The shift comes before the rotation, because Rotate turns about the first vertex
                // where it now stands. A missing X or Y skips the shift altogether, and a missing
                // or zero azimuth skips the turn.
                Translate(x, y);
            }
            if (ReadFloat(space, "AZIMUTH", m_nOwner, az) && az != 0) {
                // Converts degrees to radians, so an azimuth of 90 becomes about 1.5708.
                m_fSpaceAzimuth = static_cast<float>(az * 0.017453292519943295);
                Rotate(m_fSpaceAzimuth, false);
            }
        }
    }
    ComputeArea();
    return ok;
}

// Reads the footprint or a custom zone from the building database. Despite their names, the
// ZIV_SetData calls here fill the local variable passed to them. The count is checked before the
// loop so that a bad value cannot drive the reads.
bool CKvPolygon::LoadWizard() {
    if (m_nOwner == 0) {
        int count = 0;
        if (!ZIV_SetDataInteger(Id("ShellWiz:NumFloorVertices"), &count) || count > kMaxKvPolygonVertices || count < 0)
            return false;
        const long xs = Id("ShellWiz:FloorVertX"), ys = Id("ShellWiz:FloorVertY");
        bool ok = true;
        for (int j = 0; j < count; ++j) {
            float x = 0, y = 0;
            // Coordinates are stored as consecutive ids, so vertex j is the first id plus j. A
            // footprint read that fails still appends its vertex, which keeps the later ones at
            // their own index, and makes the result false. In a custom zone the first failure
            // stops the load.
            if (!ZIV_SetDataFloat(xs + j, &x) || !ZIV_SetDataFloat(ys + j, &y)) ok = false;
            AppendVertex(x, y);
        }
        return ok;
    }
    if (!ActivateCustomZone(m_nOwner)) return false;
    int count = 0;
    if (!ZIV_SetDataInteger(Id("CustomZone:NumVerts"), &count) || count > kMaxKvPolygonVertices || count < 0)
        return false;
    const long xs = Id("CustomZone:X"), ys = Id("CustomZone:Y");
    for (int j = 0; j < count; ++j) {
        float x = 0, y = 0;
        if (!ZIV_SetDataFloat(xs + j, &x) || !ZIV_SetDataFloat(ys + j, &y)) return false;
        AppendVertex(x, y);
    }
    return true;
}

// Finds the polygon behind the owner and reads its vertices. A POLYGON is its own source, a FLOOR
// or SPACE names one through its POLYGON keyword, and any other command fails.
bool CKvPolygon::LoadModel() {
    const int command = VetraExpGetCommandFromReference(m_nOwner);
    const int floor = Cmd("FLOOR"), space = Cmd("SPACE"), polygon = Cmd("POLYGON");
    if (command <= 0) return false;
    if (command == floor || command == space) {
        std::int32_t w = 0;
        if (Usable(ReadWord(command, Kw(command, "POLYGON"), m_nOwner, 0, w), w))
            m_nPolygonReference = VetraExpGetRefFromComAndSym(polygon, w);
        if (m_nPolygonReference <= 0) {
            // Without a polygon the owner is shown as a WIDTH by DEPTH rectangle with its corner
            // at the origin, listed counterclockwise. The reference stays 0, so Save refuses to
            // store it. If either size is missing no vertex is added, and Load then reports
            // failure.
            m_nPolygonReference = 0;
            float width = 0, depth = 0;
            if (ReadFloat(command, "WIDTH", m_nOwner, width) && ReadFloat(command, "DEPTH", m_nOwner, depth)) {
                AppendVertex(0, 0);
                AppendVertex(width, 0);
                AppendVertex(width, depth);
                AppendVertex(0, depth);
            }
            return true;
        }
    } else if (command == polygon) {
        m_nPolygonReference = m_nOwner;
    } else {
        return false;
    }
    const int limit = VertexLimit();
    for (int i = 1; i <= limit; ++i) {
        const int keyword = VertexKeyword(polygon, i);
        std::int32_t wx = 0, wy = 0;
        const int sx = ReadWord(polygon, keyword, m_nPolygonReference, 0, wx);
        const int sy = ReadWord(polygon, keyword, m_nPolygonReference, 1, wy);
        // The first vertex without a usable x and y ends the list, so a gap hides whatever is
        // stored after it.
        if (keyword <= 0 || !Usable(sx, wx) || !Usable(sy, wy)) break;
        float x = 0, y = 0;
        std::memcpy(&x, &wx, 4);
        std::memcpy(&y, &wy, 4);
        const bool expression = util::IsExpressionDataStatus(sx) || util::IsExpressionDataStatus(sy);
        if (expression) m_bHasExpressions = 1;
        AppendVertex(x, y);
        // Kept parallel to the vertex array as it was read, so that SaveModel can tell which
        // vertices have changed.
        m_loaded.push_back({x, y, expression});
    }
    return true;
}

// ---- save ----------------------------------------------------------------------------

bool CKvPolygon::Save(QWidget* window) {
    // A model polygon needs a reference to be written to, while a wizard shape has none and is
    // found through its owner. Two vertices or fewer are never stored.
    if (m_nPolygonReference < 0 || (m_nPolygonReference == 0 && !m_bWizard) || m_nNumVertices <= 2) return false;
    return m_bWizard ? SaveWizard() : SaveModel(window);
}

// Writes the shape back to where LoadWizard read it. Both branches set ShellWiz:ZoningCurrent to 0
// after the coordinates; the footprint branch also defaults BldgCoordReset and evaluates two sets
// of rules, which have to come last so that they work on the new outline.
bool CKvPolygon::SaveWizard() {
    if (m_nOwner == 0) {
        const int shellType = ZIV_GetDBComponentID("ShellWiz");
        const int count = m_nNumVertices;
        ZIV_SetBDData(Id("ShellWiz:NumFloorVertices"), 0, &count);
        const long xs = Id("ShellWiz:FloorVertX"), ys = Id("ShellWiz:FloorVertY");
        for (int j = 0; j < m_nNumVertices; ++j) {
            ZIV_SetBDData(xs + j, 1, &m_vertices[j].x);
            ZIV_SetBDData(ys + j, 1, &m_vertices[j].y);
        }
        const int zero = 0;
        ZIV_SetBDData(Id("ShellWiz:ZoningCurrent"), 0, &zero);
        int status = 0;
        ZIV_DefaultProperty(Id("ShellWiz:BldgCoordReset"), &status);
        RuleProcEvalList("RESETRoofEndIsGableFlags", shellType, ZIV_GetActiveObjectIndex(shellType));
        int flag = 1;
        wizards::EvalWizardInputRulelist(&flag);
        return true;
    }
    if (!ActivateCustomZone(m_nOwner)) return false;
    int old = 0;
    // The old count must be read before it is overwritten, because the loop that resets surplus
    // coordinates needs it.
    ZIV_SetDataInteger(Id("CustomZone:NumVerts"), &old);
    const int count = m_nNumVertices;
    ZIV_SetBDData(Id("CustomZone:NumVerts"), 0, &count);
    const long xs = Id("CustomZone:X"), ys = Id("CustomZone:Y");
    for (int j = 0; j < m_nNumVertices; ++j) {
        ZIV_SetBDData(xs + j, 1, &m_vertices[j].x);
        ZIV_SetBDData(ys + j, 1, &m_vertices[j].y);
    }
    // Puts surplus coordinates back to their defaults. Going from 6 vertices to 4 resets indexes 4
    // and 5.
    for (int j = count; j < old && j < kMaxKvPolygonVertices; ++j) {
        int status = 0;
        ZIV_DefaultProperty(xs, &status, j);
        ZIV_DefaultProperty(ys, &status, j);
    }
    const int zero = 0;
    ZIV_SetBDData(Id("ShellWiz:ZoningCurrent"), 0, &zero);
    return true;
}

// Writes changed vertices to the POLYGON component, blanks the slots no longer used, and then
// makes the stored state the new basis for comparison. A failed write returns at once, so vertices
// written before it stay written.
bool CKvPolygon::SaveModel(QWidget* window) {
    const int polygon = Cmd("POLYGON");
    const int old = VetraExpGetNumPolygonVertices(m_nPolygonReference);
    // Refuses to drop a vertex that a child component is placed at: with a child at vertex 5, a
    // polygon of 4 vertices is not saved. The number comes from CollectChildVertexRefs, which runs
    // when editing starts.
    if (m_nHighestReferencedVertex > 0 && m_nNumVertices < m_nHighestReferencedVertex) return false;
    const bool tracking = util::g_bImmediateEvaluation != 0;
    // The modification record is cleared before the first write, so that it holds only the changes
    // made by this save. Every write below passes on the same tracking flag.
    if (tracking) VetraExpResetModStruct();
    for (int j = 0; j < m_nNumVertices; ++j) {
        const int keyword = VertexKeyword(polygon, j + 1);
        if (keyword <= 0) return false;
        // A vertex as loaded keeps its values (and an expression its text).
        if (j < static_cast<int>(m_loaded.size()) && m_loaded[static_cast<std::size_t>(j)].x == m_vertices[j].x &&
            m_loaded[static_cast<std::size_t>(j)].y == m_vertices[j].y)
            continue;
        const float x = m_vertices[j].x, y = m_vertices[j].y;
        // The x goes to element 0 of the vertex keyword and the y to element 1, the same order in
        // which LoadModel reads them.
        if (!VetraSetData(polygon, keyword, &x, m_nPolygonReference, 0, tracking ? 1 : 0, 0, 5, 0, 1, 0, 0, 1, 1, 1) ||
            !VetraSetData(polygon, keyword, &y, m_nPolygonReference, 0, tracking ? 1 : 0, 1, 5, 0, 1, 0, 0, 1, 1, 1))
            return false;
    }
    // LoadModel reads until the first unusable vertex, so old vertices left beyond the new end
    // would come back on the next load.
    for (int j = m_nNumVertices; j < old && j < kMaxKvPolygonVertices; ++j) {
        const int keyword = VertexKeyword(polygon, j + 1);
        if (keyword <= 0) break;
        for (int e = 0; e < 2; ++e)
            VetraSetData(polygon, keyword, &kUndefined, m_nPolygonReference, 0, tracking ? 1 : 0, e, 0, 0, 1, 0, 0, 1, 1, 1);
    }
    // What is stored now is what a later save compares with.
    m_loaded.resize(static_cast<std::size_t>(m_nNumVertices));
    for (int j = 0; j < m_nNumVertices; ++j) {
        LoadedVertex& l = m_loaded[static_cast<std::size_t>(j)];
        // Only changed entries are replaced, so an untouched vertex keeps its expression mark,
        // while one overwritten with plain numbers loses it.
        if (l.x != m_vertices[j].x || l.y != m_vertices[j].y) l = {m_vertices[j].x, m_vertices[j].y, false};
    }
    // Defaults and dependent values are brought up to date before the frame processes the
    // modifications. Without a window this step is skipped, although the data is already stored.
    if (tracking && window) {
        VetraExpDefaultFillLinkedComponents();
        VetraExpEvalAllDependencies(0, 0, 0, 0);
        if (shell::CMainFrame* frame = shell::GetMainFrame()) frame->ProcessVetraMods(window, true);
    }
    return true;
}

// ---- selection and editing ----------------------------------------------------------

void CKvPolygon::SetEditing(bool on) {
    const bool was = m_bEditing != 0;
    m_bEditing = on ? 1 : 0;
    // The references are collected only when editing goes from off to on. Repeated calls with true
    // do not search the model again.
    if (on && !was) CollectChildVertexRefs();
}

void CKvPolygon::SelectVertex(int index) {
    m_nSelectedVertex = index;
    // With the last vertex selected a new point extends the outline; with any other selected, the
    // point moves that vertex.
    m_bInsertMode = index == m_nNumVertices - 1 ? 1 : 0;
}

// Shifts later vertices up one place, working from the end so that none is overwritten before it
// is copied. An index equal to the count appends. A full array or a bad index is ignored without
// notice, so callers check the limit first.
void CKvPolygon::InsertAt(int index, const KvVertex& v) {
    if (m_nNumVertices >= kMaxKvPolygonVertices || index < 0 || index > m_nNumVertices) return;
    for (int i = m_nNumVertices; i > index; --i) m_vertices[i] = m_vertices[i - 1];
    m_vertices[index] = v;
    ++m_nNumVertices;
}

void CKvPolygon::RemoveAt(int index) {
    if (index < 0 || index >= m_nNumVertices) return;
    for (int i = index; i < m_nNumVertices - 1; ++i) m_vertices[i] = m_vertices[i + 1];
    --m_nNumVertices;
    // The freed slot is reset so that no old vertex lingers beyond the count.
    m_vertices[m_nNumVertices] = KvVertex{};
}

// Takes ownership of the action. A new edit makes the undone ones meaningless, since their indexes
// refer to a vertex list that no longer exists, so the redo list is emptied.
void CKvPolygon::Record(std::unique_ptr<KvPolygonAction> action) {
    m_undo.push_back(std::move(action));
    m_redo.clear();
}

// Turns the pending point into an edit: the first vertex of an empty polygon, a new one after the
// selection in insert mode, or otherwise a new position for the selected vertex. A return of 0
// covers both success and nothing done; only a full polygon gives an error code.
int CKvPolygon::InsertVertex() {
    if (!HasPendingVertex()) return 0;
    if (m_nNumVertices > 0 && (m_nSelectedVertex < 0 || m_nSelectedVertex >= m_nNumVertices)) return 0;
    auto action = std::make_unique<KvPolygonAction>();
    const bool grows = m_nNumVertices == 0 || m_bInsertMode;
    // Only edits that add a vertex are limited, so a full polygon can still have its vertices
    // moved.
    if (grows && m_nNumVertices >= VertexLimit()) return kKvShapeErrorMaxVertices;
    if (m_nNumVertices == 0) {
        m_nSelectedVertex = 0;
        m_nNumVertices = 1;
        action->kind = KvPolygonAction::kInsert;
        action->index = 0;
    } else if (m_bInsertMode) {
        // A point counts as a duplicate only when both coordinates are within 0.1 of the same
        // vertex. The pending point is dropped before the message appears. Moves are not checked
        // this way.
        for (int i = 0; i < m_nNumVertices; ++i)
            if (std::fabs(m_vertices[i].x - m_pending.x) < 0.1f && std::fabs(m_vertices[i].y - m_pending.y) < 0.1f) {
                ClearPendingVertex();
                platform::MessageBox("Cannot create a vertex in the same location as an already existing vertex.",
                                     shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
                return 0;
            }
        InsertAt(m_nSelectedVertex + 1, KvVertex{});
        ++m_nSelectedVertex;
        action->kind = KvPolygonAction::kInsert;
        action->index = m_nSelectedVertex;
    } else {
        action->kind = KvPolygonAction::kMove;
        action->index = m_nSelectedVertex;
        // The old vertex is copied before it is overwritten below, since undo has no other source
        // for it.
        action->oldVertex = m_vertices[m_nSelectedVertex];
    }
    KvVertex& v = m_vertices[m_nSelectedVertex];
    // The model position is snapped, but the window position stays where the point was placed
    // until Draw recalculates it.
    v.x = SnapToGrid005(m_pending.x);
    v.y = SnapToGrid005(m_pending.y);
    v.wx = m_pending.wx;
    v.wy = m_pending.wy;
    ClearPendingVertex();
    UpdateExtremes();
    action->newVertex = v;
    Record(std::move(action));
    return 0;
}

// Adds a vertex at a distance from the selected one, with the angle measured clockwise from the
// direction of the segment that arrives there. From (0,0) to (10,0), an angle of 90 and a distance
// of 5 give a direction of 270 degrees and the new vertex (10,-5).
int CKvPolygon::AddVertexByAngleDistance(float angleDegrees, float distance) {
    if (distance == 0) return 0;
    if (m_nNumVertices >= VertexLimit()) return kKvShapeErrorMaxVertices;
    // An invalid selection falls back to the last vertex, so the new one extends the outline.
    if (m_nNumVertices > 0 && (m_nSelectedVertex < 0 || m_nSelectedVertex >= m_nNumVertices))
        m_nSelectedVertex = m_nNumVertices - 1;
    double direction = 0;
    double ox = 0, oy = 0;
    if (m_nNumVertices > 0) {
        ox = m_vertices[m_nSelectedVertex].x;
        oy = m_vertices[m_nSelectedVertex].y;
    }
    if (m_nNumVertices >= 2) {
        // The vertex before the first is the last one, as in a closed outline. With fewer than two
        // vertices there is no arriving segment, so the direction stays 0 and the angle has no
        // effect.
        const int previous = m_nSelectedVertex == 0 ? m_nNumVertices - 1 : m_nSelectedVertex - 1;
        const double heading = ClockwiseSegmentAngle(m_vertices[previous].x, m_vertices[previous].y, ox, oy);
        direction = (360.0 - (angleDegrees + heading * 57.29577951308232)) * 0.017453292519943295;
    }
    KvVertex v;
    v.x = SnapToGrid005(static_cast<float>(ox + distance * std::cos(direction)));
    v.y = SnapToGrid005(static_cast<float>(oy + distance * std::sin(direction)));
    // There is no mouse position for a computed vertex; Draw fills in the window coordinates.
    v.wx = v.wy = -1;
    const int at = m_nNumVertices == 0 ? 0 : m_nSelectedVertex + 1;
    InsertAt(at, v);
    m_nSelectedVertex = at;
    UpdateExtremes();
    auto action = std::make_unique<KvPolygonAction>();
    action->kind = KvPolygonAction::kInsert;
    action->index = at;
    action->newVertex = v;
    Record(std::move(action));
    return 0;
}

void CKvPolygon::DeleteSelectedVertex() {
    if (m_nSelectedVertex < 0 || m_nSelectedVertex >= m_nNumVertices) return;
    // Deleting would leave fewer vertices than a child component refers to, which SaveModel would
    // refuse. With the highest reference at 5, a polygon of 6 can lose one vertex, but one of 5
    // opens the dialog instead and nothing is deleted here.
    if (m_nHighestReferencedVertex >= 1 && m_nHighestReferencedVertex >= m_nNumVertices) {
        g_childDialog(m_nNumVertices, *this, m_pView ? m_pView->PolygonWindow() : nullptr);
        return;
    }
    auto action = std::make_unique<KvPolygonAction>();
    action->kind = KvPolygonAction::kDelete;
    action->index = m_nSelectedVertex;
    action->oldVertex = m_vertices[m_nSelectedVertex];
    const bool first = m_nSelectedVertex == 0;
    RemoveAt(m_nSelectedVertex);
    // The selection moves to the vertex before the deleted one, or to the new last vertex if the
    // first was deleted. Deleting the only vertex leaves -1, meaning no selection.
    m_nSelectedVertex = first ? m_nNumVertices - 1 : m_nSelectedVertex - 1;
    Record(std::move(action));
}

// Performs one action forwards (redo) or backwards (undo). It never records anything; Undo and
// Redo move the action between the lists themselves.
void CKvPolygon::Apply(const KvPolygonAction& a, bool redo) {
    if (a.kind == KvPolygonAction::kMove) {
        if (a.index >= 0 && a.index < m_nNumVertices) m_vertices[a.index] = redo ? a.newVertex : a.oldVertex;
        return;
    }
    // An insert redone or a delete undone puts a vertex back; the other two
    // take one out.
    if ((a.kind == KvPolygonAction::kInsert) == redo) {
        InsertAt(a.index, redo ? a.newVertex : a.oldVertex);
    } else {
        RemoveAt(a.index);
        // Removing a vertex can leave the selection past the end, so it is pulled back to the last
        // vertex, or to -1 when none remain.
        if (m_nSelectedVertex >= m_nNumVertices) m_nSelectedVertex = m_nNumVertices - 1;
    }
}

void CKvPolygon::Undo() {
    if (m_undo.empty()) return;
    std::unique_ptr<KvPolygonAction> a = std::move(m_undo.back());
    m_undo.pop_back();
    // The same action object moves to the other list after being applied, so undo and redo always
    // work from identical data.
    Apply(*a, false);
    m_redo.push_back(std::move(a));
}

int CKvPolygon::Redo() {
    if (m_redo.empty()) return 0;
    // The limit is tested before the action is taken off the list, so a refused redo stays
    // available.
    if (m_redo.back()->kind == KvPolygonAction::kInsert && m_nNumVertices >= VertexLimit())
        return kKvShapeErrorMaxVertices;
    std::unique_ptr<KvPolygonAction> a = std::move(m_redo.back());
    m_redo.pop_back();
    Apply(*a, true);
    m_undo.push_back(std::move(a));
    return 0;
}

// ---- geometry ------------------------------------------------------------------------

void CKvPolygon::Translate(float dx, float dy) {
    for (int i = 0; i < m_nNumVertices; ++i) {
        m_vertices[i].x += dx;
        m_vertices[i].y += dy;
    }
}

// Turns the polygon clockwise by an angle in radians, about the origin or about its first vertex.
// A quarter turn about the origin takes (1,0) to (0,-1). When the first vertex is the pivot the
// loop starts at 1, so that vertex keeps its exact value.
void CKvPolygon::Rotate(float angle, bool aboutOrigin) {
    if (m_nNumVertices <= 0) return;
    const double px = aboutOrigin ? 0.0 : m_vertices[0].x, py = aboutOrigin ? 0.0 : m_vertices[0].y;
    for (int i = aboutOrigin ? 0 : 1; i < m_nNumVertices; ++i) {
        const double dx = m_vertices[i].x - px, dy = m_vertices[i].y - py;
        const double d = std::sqrt(dx * dx + dy * dy);
        // Subtracting the clockwise angle gives the usual counterclockwise direction, and taking
        // off the turn as well makes the rotation clockwise.
        const double direction = (2 * kPi - angle) - ClockwiseSegmentAngle(px, py, m_vertices[i].x, m_vertices[i].y);
        m_vertices[i].x = static_cast<float>(px + d * std::cos(direction));
        m_vertices[i].y = static_cast<float>(py + d * std::sin(direction));
    }
}

// With replace set, the outputs receive this polygon's bounds. Otherwise they are only widened, so
// several polygons can be gathered into one box, provided the caller has set starting values. An
// empty polygon leaves them unchanged.
void CKvPolygon::GetExtents(float& minX, float& maxX, float& minY, float& maxY, bool replace) const {
    if (m_nNumVertices <= 0) return;
    float x0 = m_vertices[0].x, x1 = x0, y0 = m_vertices[0].y, y1 = y0;
    for (int i = 1; i < m_nNumVertices; ++i) {
        x0 = std::min(x0, m_vertices[i].x);
        x1 = std::max(x1, m_vertices[i].x);
        y0 = std::min(y0, m_vertices[i].y);
        y1 = std::max(y1, m_vertices[i].y);
    }
    if (replace) {
        minX = x0;
        maxX = x1;
        minY = y0;
        maxY = y1;
    } else {
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        minY = std::min(minY, y0);
        maxY = std::max(maxY, y1);
    }
}

// Finds the outermost vertices by model coordinates, then builds the window rectangle from their
// window coordinates with a margin of 5 pixels. Those coordinates must be current, which is why
// Draw converts them first. On a tie the earlier vertex is kept.
void CKvPolygon::UpdateExtremes() {
    m_nTopIndex = m_nBottomIndex = m_nLeftIndex = m_nRightIndex = 0;
    for (int i = 1; i < m_nNumVertices; ++i) {
        if (m_vertices[i].y > m_vertices[m_nTopIndex].y)
            m_nTopIndex = i;
        else if (m_vertices[i].y < m_vertices[m_nBottomIndex].y)
            m_nBottomIndex = i;
        if (m_vertices[i].x < m_vertices[m_nLeftIndex].x)
            m_nLeftIndex = i;
        else if (m_vertices[i].x > m_vertices[m_nRightIndex].x)
            m_nRightIndex = i;
    }
    m_windowBounds = QRect(QPoint(m_vertices[m_nLeftIndex].wx - 5, m_vertices[m_nTopIndex].wy - 5),
                           QPoint(m_vertices[m_nRightIndex].wx + 5, m_vertices[m_nBottomIndex].wy + 5));
    ComputeArea();
}

namespace {
// Twice the signed area, positive for a counterclockwise outline with y pointing up. The corners
// (0,0), (4,0), (4,3), (0,3) add 0, 12, 12 and 0, giving 24 and an area of 12. The products are
// taken in double to limit rounding, and the modulo closes the outline.
double ShoelaceSum(const KvVertex* v, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const KvVertex& a = v[i];
        const KvVertex& b = v[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}
}  // namespace

// The stored area keeps its sign, so a clockwise polygon has a negative one. Fewer than three
// vertices give 0.
float CKvPolygon::ComputeArea() {
    m_fArea = m_nNumVertices < 3 ? 0.0f : static_cast<float>(ShoelaceSum(m_vertices, m_nNumVertices) / 2);
    return m_fArea;
}

// True for a clockwise outline and also for one without area, such as an empty polygon or points
// on a line.
bool CKvPolygon::IsNotCounterClockwise() const { return ShoelaceSum(m_vertices, m_nNumVertices) <= 0; }

// Counts the edges that a ray from the point towards larger x would cross; an odd number means
// inside. The starting j pairs the first vertex with the last, so the outline is treated as closed
// whatever m_bClosed says.
bool CKvPolygon::ContainsPoint(float x, float y) const {
    bool inside = false;
    const double px = x, py = y;
    for (int i = 0, j = m_nNumVertices - 1; i < m_nNumVertices; j = i++) {
        const double xi = m_vertices[i].x, yi = m_vertices[i].y, xj = m_vertices[j].x, yj = m_vertices[j].y;
        // The first test lets through only edges whose ends differ in y, so the division cannot be
        // by zero. Comparing with > at both ends counts a vertex lying on the ray once, not twice.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Searches by the window coordinates left by the last Draw or edit, and returns -1 when nothing is
// in reach. The skipped index lets a caller leave out one vertex, and among equal distances the
// lowest index wins.
int CKvPolygon::FindNearestVertex(int wx, int wy, double radius, int skipped) const {
    int found = -1;
    // The small addition makes a vertex exactly at the radius count, because the comparison below
    // is strict.
    double best = radius + 0.000001;
    for (int i = 0; i < m_nNumVertices; ++i) {
        if (i == skipped) continue;
        const double dx = static_cast<double>(m_vertices[i].wx) - wx, dy = static_cast<double>(m_vertices[i].wy) - wy;
        // The squared offsets are averaged, not summed, so the reach in pixels is about 1.41 times
        // the radius: offsets of 3 and 3 give a distance of 3, not 4.24.
        const double d = std::sqrt((dx * dx + dy * dy) / 2);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// Tests the outline as it is when the position is -1, or as it would be with (x, y) inserted
// there. The work is done on a copy, so a point can be checked before it is accepted.
bool CKvPolygon::HasCrossingSegments(bool closed, float x, float y, int insertPosition) const {
    std::vector<Pt> v;
    v.reserve(static_cast<std::size_t>(m_nNumVertices) + 1);
    for (int i = 0; i < m_nNumVertices; ++i) v.emplace_back(m_vertices[i].x, m_vertices[i].y);
    if (insertPosition != -1) {
        const int at = std::clamp(insertPosition, 0, m_nNumVertices);
        v.insert(v.begin() + at, Pt(x, y));
    }
    return Crossing(v, closed);
}

// ---- child vertex references -------------------------------------------------------

void CKvPolygon::CollectChildVertexRefs() {
    if (m_bWizard) return;
    m_childRefs.clear();
    m_nHighestReferencedVertex = 0;
    if (m_nPolygonReference <= 0) return;
    const int symbol = VetraExpGetSymbolIndexOfReference(m_nPolygonReference);
    const int floor = Cmd("FLOOR"), space = Cmd("SPACE");
    const int walls[3] = {Cmd("EXTERIOR-WALL"), Cmd("INTERIOR-WALL"), Cmd("UNDERGROUND-WALL")};
    for (int ownerCommand : {floor, space}) {
        if (ownerCommand <= 0) continue;
        for (int owner : ComponentsOf(ownerCommand)) {
            // Only owners whose SHAPE value is 2 and whose POLYGON names this very polygon are
            // followed. Several floors or spaces may share one polygon, so the search does not
            // stop at the first match.
            if (SymbolValue(ownerCommand, "SHAPE", owner) != 2) continue;
            std::int32_t w = 0;
            if (!Usable(ReadWord(ownerCommand, Kw(ownerCommand, "POLYGON"), owner, 0, w), w) || w != symbol) continue;
            std::vector<int> childCommands;
            if (ownerCommand == floor)
                childCommands = {space};
            else
                childCommands.assign(std::begin(walls), std::end(walls));
            for (int childCommand : childCommands) {
                if (childCommand <= 0) continue;
                for (int child : ChildrenOf(ownerCommand, owner, childCommand)) {
                    const int v = SymbolValue(childCommand, "LOCATION", child);
                    // A space stands at FLOOR-Vn (value n); a wall starts at
                    // SPACE-Vn (value 10 + n).
                    const int vertex = childCommand == space ? v : (v >= 11 ? v - 10 : 0);
                    // Children not placed at a vertex end up here with 0, including walls with a
                    // value of 10 or less. A wall value of 13 means vertex 3.
                    if (vertex < 1) continue;
                    m_childRefs.push_back({ownerCommand, owner, childCommand, child, vertex});
                    m_nHighestReferencedVertex = std::max(m_nHighestReferencedVertex, vertex);
                }
            }
        }
    }
}

// ---- drawing ---------------------------------------------------------------------------

void CKvPolygon::Draw(QPainter& p, int look) {
    if (!m_pView || m_nNumVertices <= 0) return;
    // The view state has to be in force for the conversions below, because DiagXToWnd and
    // DiagYToWnd receive only a coordinate.
    ViewStateScope scope(m_pView->PolygonViewState());
    for (int i = 0; i < m_nNumVertices; ++i) {
        // Window positions are refreshed on every draw, since zooming or scrolling changes them
        // without touching the model coordinates. Hit testing and the window bounds use the stored
        // results.
        m_vertices[i].wx = DiagXToWnd(m_vertices[i].x);
        m_vertices[i].wy = DiagYToWnd(m_vertices[i].y);
    }
    const util::SharedGDIObjects& g = util::GetSharedGDIObjects();
    // The shared pens (their designed colours until the frame made them).
    auto pen = [&g](const QPen& shared, const QColor& fallback) {
        QPen q = g.created ? shared : QPen(fallback, 1);
        // A cosmetic pen keeps its width whatever transformation the painter has.
        q.setCosmetic(true);
        return q;
    };
    const QPen red = pen(g.RedPen, QColor(255, 0, 0)), blue = pen(g.BluePen, QColor(0, 0, 255));
    const QPen grey = pen(g.GreyPen, QColor(128, 128, 128));
    auto at = [this](int i) { return QPoint(m_vertices[i].wx, m_vertices[i].wy); };
    const int n = m_nNumVertices;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_bEditing) {
        UpdateExtremes();
        if (n >= 2) {
            p.setPen(red);
            const int segments = m_bClosed ? n : n - 1;
            for (int i = 0; i < segments; ++i) p.drawLine(at(i), at((i + 1) % n));
        }
        const int s = m_nSelectedVertex;
        const bool selected = s >= 0 && s < n;
        if (selected && n >= 2) {
            const int previous = s == 0 ? n - 1 : s - 1;
            const int next = (s + 1) % n;
            // In an open outline the first vertex has no previous segment and the last has no next
            // one, so only a closed outline wraps around.
            const bool hasPrevious = s > 0 || m_bClosed, hasNext = s < n - 1 || m_bClosed;
            // With a point pending, the segments it would replace are drawn dashed. An insertion
            // replaces only the one after the selection; a move replaces those on both sides.
            if (HasPendingVertex()) {
                QPen dashed(QColor(255, 0, 0), 1, Qt::DashLine);
                dashed.setCosmetic(true);
                p.setPen(dashed);
                if (hasNext) p.drawLine(at(s), at(next));
                if (!m_bInsertMode && hasPrevious) p.drawLine(at(previous), at(s));
            } else if (hasPrevious) {
                p.setPen(blue);
                p.drawLine(at(previous), at(s));
            }
        }
        for (int i = 0; i < n; ++i) {
            // The selected vertex gets its own larger marker after this loop, so it is left out
            // here.
            if (i == s) continue;
            const QPoint c = at(i);
            p.setPen(QPen(Qt::black, 1));
            p.drawPoint(c);
            p.setPen(red);
            for (int r = 1; r <= 3; ++r) Diamond(p, c.x(), c.y(), r);
            QPen dark(QColor(128, 0, 0), 1);
            p.setPen(dark);
            Diamond(p, c.x(), c.y(), 4);
        }
        if (selected) {
            const QPoint c = at(s);
            p.setPen(blue);
            p.setBrush(m_bInsertMode ? QColor(0, 255, 255) : QColor(255, 255, 0));
            // A rectangle built from two corner points includes both, so the marker is 9 pixels
            // wide and centred on the vertex.
            p.drawEllipse(QRect(QPoint(c.x() - 4, c.y() - 4), QPoint(c.x() + 4, c.y() + 4)));
            Cross(p, c.x(), c.y());
        }
        if (HasPendingVertex() && selected) {
            const QPoint q(m_pending.wx, m_pending.wy);
            const int next = (s + 1) % n;
            const int previous = s == 0 ? n - 1 : s - 1;
            p.setPen(blue);
            // Previews the result of InsertVertex: an inserted point is joined to the selected
            // vertex, a moved one to the vertex before it, and both to the next vertex.
            p.drawLine(m_bInsertMode ? at(s) : at(previous), q);
            p.setPen(red);
            p.drawLine(at(next), q);
            p.setPen(blue);
            p.setBrush(QColor(0, 255, 255));
            p.drawEllipse(QRect(QPoint(q.x() - 4, q.y() - 4), QPoint(q.x() + 4, q.y() + 4)));
            Cross(p, q.x(), q.y());
        }
        p.restore();
        return;
    }
    // Outside editing nothing is drawn while the view's automatic plot runs. The window positions
    // have already been refreshed by then.
    if (m_pView->AutoPlotRunning()) {
        p.restore();
        return;
    }
    // Look 1 takes the footprint pen, look 2 the zone pen, and any other value grey. Only look 0
    // also gets blue diamonds around its vertices.
    QPen outline = look == 1   ? pen(g.WizardFootprintPen, QColor(100, 160, 220))
                   : look == 2 ? pen(g.WizardZonePen, QColor(100, 180, 240))
                               : grey;
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    QPolygon polygon;
    for (int i = 0; i < n; ++i) polygon << at(i);
    p.drawPolygon(polygon);
    for (int i = 0; i < n; ++i) {
        const QPoint c = at(i);
        p.setPen(outline);
        // Colours the eight pixels around the vertex, leaving the centre for the black point drawn
        // next.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) p.drawPoint(c.x() + dx, c.y() + dy);
        p.setPen(QPen(Qt::black, 1));
        p.drawPoint(c);
        if (look == 0) {
            p.setPen(blue);
            Diamond(p, c.x(), c.y(), 3);
        }
    }
    p.restore();
}

// Fills with whatever brush the painter already has, so the caller must set one; a painter's
// default brush fills nothing. Window positions are computed locally, so those stored in the
// vertices do not change.
void CKvPolygon::DrawFilled(QPainter& p) {
    if (!m_pView || m_nNumVertices <= 0) return;
    ViewStateScope scope(m_pView->PolygonViewState());
    QPolygon polygon;
    for (int i = 0; i < m_nNumVertices; ++i) polygon << QPoint(DiagXToWnd(m_vertices[i].x), DiagYToWnd(m_vertices[i].y));
    p.save();
    p.setPen(Qt::NoPen);
    p.drawPolygon(polygon);
    p.restore();
}

}  // namespace view2d
