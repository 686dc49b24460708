// The editable plan polygon: the outline of a FLOOR or SPACE of the input
// model, a POLYGON component, the wizard building footprint or one wizard
// custom zone, in memory. It loads its vertices from the model or the
// building database, edits them with an undo and redo history, answers the
// geometric questions the views ask (extents, area, orientation, crossing
// segments, a point inside, the nearest vertex), draws itself in window
// pixels through the 2-D view's conversions and writes its vertices back.
//
// Plan coordinates are floats in the model's length unit, x east and y
// north; window coordinates are pixels (y down) from DiagXToWnd and
// DiagYToWnd of the view state current while the polygon draws.
//
// The history: every edit records one action (insert, delete, move) on the
// undo list; undo moves it to the redo list and redo back. A new action
// empties the redo list, so a redo never replays an edit over a table that
// changed after it was undone. No road grows the table past its limit (120
// vertices; a model polygon of an edition whose vertex keywords end earlier
// stops at its last vertex keyword): the commit, the add by angle and
// distance and the redo of an insert refuse with kKvShapeErrorMaxVertices.
#pragma once

#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class QWidget;

namespace view2d {

struct ViewState;

// The clockwise angle, in radians, of the direction from point 1 to point
// 2, from the +x axis with y up: -atan((y2 - y1) / (x2 - x1)), plus pi when
// x2 < x1; vertical -pi/2 upwards and +pi/2 downwards; horizontal 0 east
// and pi west.
double ClockwiseSegmentAngle(double x1, double y1, double x2, double y2);

// The vertex table's size and the most custom zones a footprint holds.
inline constexpr int kMaxKvPolygonVertices = 120;
inline constexpr int kMaxWizardCustomZones = 200;
// The shape error the view shows when the table is full ("Maximum number of
// vertices already defined.").
inline constexpr int kKvShapeErrorMaxVertices = 2;

// The snapping of a committed coordinate: the nearest multiple of 0.05,
// halves away from zero.
float SnapToGrid005(float v);

struct KvVertex {
    float x = 0, y = 0;  // plan
    int wx = 0, wy = 0;  // window position of the last drawing
};

struct KvPolygonAction {
    enum Kind { kInsert = 0, kDelete = 1, kMove = 2 };
    int index = 0;
    int kind = kInsert;
    KvVertex newVertex;  // after an insert or a move
    KvVertex oldVertex;  // before a move, or the deleted vertex
};

// What the polygon asks of the view that owns it: the view state its
// drawing converts with, whether an auto-plot runs (the plain look is then
// not drawn), and the window the child-location dialog belongs to.
class CKvPolygonView {
public:
    virtual ~CKvPolygonView() = default;
    virtual ViewState& PolygonViewState() = 0;
    virtual bool AutoPlotRunning() const { return false; }
    virtual QWidget* PolygonWindow() { return nullptr; }
};

// One child component whose LOCATION names a vertex of the polygon.
struct KvChildVertexRef {
    int ownerCommand = 0, ownerReference = 0;
    int childCommand = 0, childReference = 0;
    int vertex = 0;  // 1-based
};

class CKvPolygon {
public:
    explicit CKvPolygon(CKvPolygonView* view = nullptr);
    ~CKvPolygon();
    CKvPolygon(const CKvPolygon&) = delete;
    CKvPolygon& operator=(const CKvPolygon&) = delete;

    // Everything but the history back to empty.
    void Reset();
    // Owner: a model polygon's FLOOR, SPACE or POLYGON reference (0 or less:
    // the active POLYGON); a wizard polygon's 0 (footprint) or zone 1..200.
    bool Load(int owner, bool inParent, bool wizard);
    // Writes the vertices back; window (may be null) is told through the
    // frame's modification processing.
    bool Save(QWidget* window);

    void SetEditing(bool on);
    void SelectVertex(int index);
    // The pending vertex (the position chosen, not committed yet); cleared
    // with x, y -1 and window -1.
    void SetPendingVertex(float x, float y, int wx, int wy);
    void ClearPendingVertex();
    bool HasPendingVertex() const { return m_pending.wx > -1 && m_pending.wy > -1; }

    // Commits the pending vertex; 0 when done or there was nothing to do,
    // kKvShapeErrorMaxVertices when the table is full (nothing changes).
    int InsertVertex();
    int AddVertexByAngleDistance(float angleDegrees, float distance);
    void DeleteSelectedVertex();
    void Undo();
    int Redo();
    void ClearHistory();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }

    void Translate(float dx, float dy);
    void Rotate(float angle, bool aboutOrigin);
    void GetExtents(float& minX, float& maxX, float& minY, float& maxY, bool replace) const;
    void UpdateExtremes();
    float ComputeArea();
    bool IsNotCounterClockwise() const;
    bool ContainsPoint(float x, float y) const;
    int FindNearestVertex(int wx, int wy, double radius, int skipped) const;
    bool HasCrossingSegments(bool closed, float x, float y, int insertPosition) const;
    void CollectChildVertexRefs();
    // look 0 model, 1 wizard footprint, 2 wizard zone.
    void Draw(QPainter& painter, int look);
    void DrawFilled(QPainter& painter);

    // The most vertices this polygon may hold: 120, a model polygon no more
    // than its edition's vertex keywords.
    int VertexLimit() const;
    // Appends a vertex (a loaded or traced point) without an action.
    bool AppendVertex(float x, float y);

    // The state, named as the views read it.
    int m_bEditing = 0;
    int m_nOwner = 0;
    int m_nPolygonReference = 0;
    int m_nNumVertices = 0;
    int m_bInParent = 0;
    int m_bHasExpressions = 0;
    KvVertex m_vertices[kMaxKvPolygonVertices];
    int m_nTopIndex = 0, m_nBottomIndex = 0, m_nLeftIndex = 0, m_nRightIndex = 0;
    float m_fSpaceX = 0, m_fSpaceY = 0, m_fSpaceAzimuth = 0;
    CKvPolygonView* m_pView = nullptr;
    int m_nSelectedVertex = -1;
    int m_bClosed = 0;
    int m_bInsertMode = 0;
    QRect m_windowBounds;
    KvVertex m_pending;
    int m_bWizard = 0;
    float m_fArea = 0;
    int m_nHighestReferencedVertex = 0;
    std::vector<KvChildVertexRef> m_childRefs;
    std::vector<std::unique_ptr<KvPolygonAction>> m_undo, m_redo;
    std::unique_ptr<KvPolygonAction> m_pendingAction;

    // The vertices as loaded (index and both coordinates): a vertex still
    // equal to its loaded self is not rewritten by a save, so a coordinate
    // given by an expression keeps its expression.
    struct LoadedVertex {
        float x = 0, y = 0;
        bool expression = false;
    };
    std::vector<LoadedVertex> m_loaded;

private:
    bool LoadWizard();
    bool LoadModel();
    bool SaveWizard();
    bool SaveModel(QWidget* window);
    void InsertAt(int index, const KvVertex& v);
    void RemoveAt(int index);
    void Record(std::unique_ptr<KvPolygonAction> action);
    // Undoes (redo false) or redoes an action on the table.
    void Apply(const KvPolygonAction& action, bool redo);
};

// The child-location dialog's opening, replaceable by tests (the default
// runs CDlgChildVertexLocation modally).
using ChildVertexDialogHook = void (*)(int vertexCount, CKvPolygon& polygon, QWidget* parent);
ChildVertexDialogHook SetChildVertexDialogHook(ChildVertexDialogHook hook);

}  // namespace view2d
