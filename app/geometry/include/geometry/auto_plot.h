// Auto-plot: traces a closed polygon (a floor outline, or a wizard zone in
// zoning mode) along the line work of the CAD drawing under the 2-D view.
// C2DAutoPlot cuts every line of every visible layer where other lines meet
// it (the segment list), then follows connected segments with a fixed
// turning rule, bridges door gaps along straight lines, jumps to the nearest
// free segment, undoes short detours into wall ends and dead ends, and hands
// the finished polygon to the view.
//
// Everything the plot asks of the control centre and the view goes through
// IAutoPlotHost, so the tracing runs (and is tested) without windows.
#pragma once

#include <string>
#include <vector>

class CAutoCadData;
struct Zq3DPoint;

namespace view2d {

// Truncates toward zero to n decimal places.
double TruncateDecimals(double value, int n);
// Folds angles just below 360 and just around 0 onto 0 (shared with the
// wizard facets, wiz_facets.cpp).
double NormalizeAngle(double a);

// What the plot asks of the control centre and the owning view. Every
// member has a harmless default so small hosts (tests) override only what
// they watch.
class IAutoPlotHost {
public:
    virtual ~IAutoPlotHost() = default;
    // Control centre.
    virtual int ForwardStepCount() const { return 1; }
    virtual bool Running() const { return false; }
    virtual void SetRunning(bool) {}
    // The ten flags of the control centre's buttons, in order OK, Backward,
    // Commit, Forward, Footprint, Segments, Reset Data, (unused), zone new,
    // zone delete.
    virtual void EnableControls(const bool (&)[10]) {}
    virtual void SetOKMode(int) {}
    virtual void SetMessage(int /*ui index of group 49*/) {}
    virtual void UpdateVertexCount() {}
    virtual void SetLastIndex(int) {}
    // Flashing (timers of the control centre).
    virtual void StartFlash(int /*segment*/, bool /*line*/, bool /*plotted*/, bool /*at start*/) {}
    virtual void StartCandidateFlash() {}
    virtual void StopFlash() {}
    // View.
    virtual void Redraw() {}
    virtual void SetAutoPlotStage(int) {}
    // Empties the view's edit polygon.
    virtual void ClearViewPolygon() {}
    // Appends one vertex (plan units; window position for the view).
    virtual void CommitVertex(double /*planX*/, double /*planY*/, double /*wndX*/, double /*wndY*/) {}
    virtual void RefreshVertexLists() {}
    // Path of the active project ("" none), for the debug file's name.
    virtual std::string ProjectPath() const { return std::string(); }
};

struct AutoPoint {
    double x = 0, y = 0;
};

struct SegmentDataStruct {
    AutoPoint start, end;
    double direction = 0;
    double collectedDirection = 0;
    double length = 0;
    int used = 0;
    int forward = 1;
    int deadEnd = 0;
    int closingEdge = 0;
    int ignored = 0;
    int id = 0;
    bool Free() const { return !used && !deadEnd && !ignored; }
};

struct PlottedSegmentsDataStruct {
    AutoPoint start, end;
    int segment = -1;  // -99 for a manual segment matching no drawing segment
    int candidateCount = 0;
    int likeEndpointCount = 0;
    double backDirection = 0;
    double travelDirection = 0;
    double length = 0;
    int selected = 0;
    int colinearMark = 0;  // 0 none, 1 three or more ends meet, 2 deletable
};

struct SavedSegmentsStateDataStruct {
    int used = 0, forward = 1, deadEnd = 0, ignored = 0;
    double direction = 0;
};
using SavedPlottedSegmentsStateDataStruct = PlottedSegmentsDataStruct;

// The colours (RGB) and widths the plot draws with.
struct AutoPlotColors {
    int dwgLine[3] = {200, 150, 0};
    int follow[3] = {255, 0, 255};
    int colinearDelete[3] = {255, 69, 0};
    int colinearNoDelete[3] = {0, 0, 0};
    int flash[3] = {0, 255, 0};
    int deadEnd[3] = {0, 0, 255};
    int ignore[3] = {255, 165, 0};
    int followWidth = 2, deadEndWidth = 1, ignoreWidth = 1;
};

class C2DAutoPlot {
public:
    // Step results.
    enum { kGap = 1, kClosed = 3, kJump = 4, kCountUsed = 5, kNothing = 99 };

    // Reads the settings, collects the segments. With clockwise set the plot
    // runs in zoning mode. The drawing and host stay owned by the caller.
    C2DAutoPlot(const CAutoCadData* drawing, IAutoPlotHost* host, bool clockwise);
    virtual ~C2DAutoPlot();
    C2DAutoPlot(const C2DAutoPlot&) = delete;
    C2DAutoPlot& operator=(const C2DAutoPlot&) = delete;

    // --- numeric functions ----------------------------------------------------------
    // Direction (degrees ccw from +x) of the vector from the second point to
    // the first; the travel direction P -> Q is SegmentAngle(Q, P).
    static double SegmentAngle(double x1, double y1, double x2, double y2);
    static double SegmentAngle(const AutoPoint& a, const AutoPoint& b) { return SegmentAngle(a.x, a.y, b.x, b.y); }
    // Plan length (plan units) of two drawing points, independent of zoom.
    double PlanDistance(double x1, double y1, double x2, double y2) const;
    static int SegmentsCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    static int IntersectSegments(const AutoPoint& a1, const AutoPoint& a2, const AutoPoint& b1, const AutoPoint& b2,
                                 double x[2], double y[2]);

    // --- collection ------------------------------------------------------------------
    void CollectSegments();
    void ClearPlotState();

    // --- start and search --------------------------------------------------------------
    int FindStartCandidates(double x, double y, double maxDistance);
    int FindNearestSegmentByFlags(double x, double y, double maxDistance, bool deadEnd, bool ignored) const;
    int FindNearestFreeSegmentToPoint(double x, double y, double maxDistance, int& entry) const;
    int FindNearestPlotted(double x, double y, double maxDistance) const;
    int StartFromSegment(int s, int entry);
    int FlashNextCandidate(double x, double y, int r);
    double PointSegmentDistance(const SegmentDataStruct& s, double px, double py) const;

    // --- tracing -----------------------------------------------------------------------
    int Step(int& segment);
    int TraceStep(double x, double y, int& segment);
    void AddManualSegment(double x, double y);
    int RemoveLastPlotted(int n);
    void StepBackTo(int k);
    void RemovePlotted(int k, int deadEndValue);
    void SelectColinearVertices();
    int UnselectPlotted(int k);
    void DeleteSelectedVertices();
    int ClearPlottedSelection();
    void SaveState();
    void RestoreState();
    bool HasSavedState() const { return !m_savedSegments.empty(); }
    void CommitPolygon();
    // Frees every segment and clears the plot (Reset Data).
    void ResetData();

    // --- internal searches (public for the tests) ------------------------------------
    int FindConnectedSegment(double x, double y, int& r, int& entry, int& count) const;
    int FindNextSegment(int k, int& entry, int& direct) const;
    int FindNearestFreeSegment(int k, int& entry, double maxDistance) const;
    int FindDetour(int i) const;
    int CountLikeEndpoints(double x, double y) const;
    int FindSegmentByEnds(const AutoPoint& a, const AutoPoint& b) const;
    void MarkSegmentsOnLine(const AutoPoint& a, const AutoPoint& b, bool unmark);

    // --- flashing and drawing helpers --------------------------------------------------
    void SetFlashing(bool on, int s = -1, bool line = false, bool plotted = false, bool atStart = false);
    void FlashStartCandidates(bool on);
    // The point a flash of segment s marks (its start or end); it becomes the
    // current point.
    AutoPoint FlashPoint(int s, bool atStart);
    void ToggleFlashPhase() { m_flashPhase = m_flashPhase ? 0 : 1; }

    // --- data ----------------------------------------------------------------------------
    const CAutoCadData* Drawing() const { return m_drawing; }
    std::vector<SegmentDataStruct> m_segments;
    std::vector<PlottedSegmentsDataStruct> m_plotted;
    std::vector<SavedPlottedSegmentsStateDataStruct> m_savedPlotted;
    std::vector<SavedSegmentsStateDataStruct> m_savedSegments;
    AutoPoint m_start{-1, -1};
    AutoPoint m_current{0, 0};
    int m_currentSegment = -1;
    int m_flashPhase = 0;
    int m_remainingSteps = 0;
    double m_savedDirection = 0;
    AutoPoint m_savedCurrent{0, 0};
    int m_savedLastPlotted = -1;
    double m_currentDirection = 0;
    int m_lastPlotted = -1;
    int m_markDeadEnd = 0;
    int m_clockwise = 0;
    std::vector<int> m_startCandidates;
    std::vector<unsigned char> m_startCandidateFlags;
    AutoPlotColors m_colors;
    // The debug file's name ("" when none was written) and whether its open failed.
    std::string m_debugFileName;
    bool m_debugFileFailed = false;

private:
    void Take(int s, int entry, const AutoPoint& entryPoint, const AutoPoint& exitPoint);
    void Release(int s, int deadEnd);
    void SetFromLastRecord();
    void ReadSettings();

    const CAutoCadData* m_drawing;
    IAutoPlotHost* m_host;
    IAutoPlotHost m_nullHost;
};

// Reads the dead-end setting: [Autoplot] when it has the key, else [preferences].
int ReadMarkDeadEndSetting();
void WriteMarkDeadEndSetting(int value);

}  // namespace view2d
