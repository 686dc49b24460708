// The "AutoPlot Control Center": the modeless dialog that drives a
// C2DAutoPlot over the drawing under a 2-D view (Step, Forward, Backward,
// Commit, Reset Data, Undo Last, Help and, in zoning mode, the zone
// buttons), its message line and vertex count, and the two 300 ms flash
// timers. Flashing only changes state and asks the owner for a repaint; the
// owner paints the plot (DrawAutoPlot) in its own paint event.
#pragma once

#include "geometry/auto_plot.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTimer;

namespace view2d {

// What the control centre asks of the view that owns it.
class IAutoPlotOwner {
public:
    virtual ~IAutoPlotOwner() = default;
    virtual int AutoPlotStage() const = 0;
    virtual void SetAutoPlotStage(int stage) = 0;
    // Repaints the view (the plot's overlay included).
    virtual void RedrawAutoPlot() = 0;
    virtual void ClearEditPolygon() = 0;
    // Appends a vertex to the edit polygon (plan units).
    virtual void AddEditVertex(double x, double y) = 0;
    virtual void RefreshVertexLists() {}
    // The hosting polygon editor's zone commands (zoning mode).
    virtual void CreateNewZone() {}
    virtual void DeleteActiveZone() {}
    // Deletes the plot and forgets the dialog (the dialog destroys itself).
    virtual void EndAutoPlot() = 0;
    virtual std::string AutoPlotProjectPath() const { return std::string(); }
};

class CDlgAutoPlot : public QDialog, public IAutoPlotHost {
    Q_OBJECT
public:
    // Control ids (object names).
    enum {
        kOK = 1303, kForward = 1307, kBackward = 1298, kCommit = 1299, kReset = 1300, kUndo = 1301, kHelp = 1306,
        kNewZone = 1308, kDeleteZone = 1309, kForwardEdit = 1313, kForwardLabel = 1314, kBackwardEdit = 1317,
        kBackwardLabel = 1318, kMessage = 1302, kVertexCount = 1315, kViewPlot = 1032, kFootprint = 1304,
        kSegments = 1305
    };

    CDlgAutoPlot(QWidget* parent, IAutoPlotOwner* owner, bool zoning);
    ~CDlgAutoPlot() override;

    // Reads the step counts, builds the plot over the drawing, sets the
    // texts; false when no plot could be made.
    bool Create(const CAutoCadData* drawing);
    C2DAutoPlot* Plot() const { return m_plot.get(); }

    void SetupControlTexts();
    int OKMode() const { return m_okMode; }
    bool Zoning() const { return m_zoning; }
    int ForwardCount() const { return m_forwardCount; }
    int BackwardCount() const { return m_backwardCount; }
    QString Message() const;
    QPushButton* Button(int id) const;
    QLineEdit* ForwardEdit() const { return m_forwardEdit; }
    QLineEdit* BackwardEdit() const { return m_backwardEdit; }

    // Handlers.
    void OnOK();
    void OnForward();
    void OnBackward();
    void OnCommit();
    void OnResetData();
    void OnUndoLast();
    void OnHelp();
    void OnCreateNewZone();
    void OnDeleteActiveZone();
    // Esc or the close box: asks when segments are traced; true when closed.
    bool OnCancelAsk();
    void Close();

    // The opener of the help document (replaceable in tests).
    static std::function<void(const QString&)>& HelpOpener();

    // Flash state for the painter.
    bool Flashing() const { return m_flashing; }
    bool CandidateFlashing() const { return m_candidateFlash; }
    int FlashSegment() const { return m_flashSegment; }
    bool FlashLine() const { return m_flashLine; }
    bool FlashPlotted() const { return m_flashPlotted; }
    bool FlashAtStart() const { return m_flashAtStart; }
    void TimerTick(int timer);

    // IAutoPlotHost
    int ForwardStepCount() const override { return m_forwardCount; }
    bool Running() const override { return m_running; }
    void SetRunning(bool on) override { m_running = on; }
    void EnableControls(const bool (&f)[10]) override;
    void SetOKMode(int m) override;
    void SetMessage(int ui) override;
    void UpdateVertexCount() override;
    void SetLastIndex(int i) override { m_lastIndex = i; }
    void StartFlash(int segment, bool line, bool plotted, bool atStart) override;
    void StartCandidateFlash() override;
    void StopFlash() override;
    void Redraw() override;
    void SetAutoPlotStage(int s) override;
    void ClearViewPolygon() override;
    void CommitVertex(double planX, double planY, double wndX, double wndY) override;
    void RefreshVertexLists() override;
    std::string ProjectPath() const override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void SetMessageText(const QString& text);
    void ReadCount(QLineEdit* edit, int& count);
    IAutoPlotOwner* m_owner;
    std::unique_ptr<C2DAutoPlot> m_plot;
    bool m_zoning;
    bool m_zoneCommitted = false;
    int m_okMode = 1;
    int m_forwardCount = 1, m_backwardCount = 1;
    bool m_running = false;
    int m_lastIndex = -1;
    bool m_closed = false;
    // Flashing.
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    bool m_flashing = false, m_candidateFlash = false;
    int m_flashSegment = -1;
    bool m_flashLine = false, m_flashPlotted = true, m_flashAtStart = false;
    QLabel* m_message = nullptr;
    QLabel* m_vertexCount = nullptr;
    QLineEdit* m_forwardEdit = nullptr;
    QLineEdit* m_backwardEdit = nullptr;
};

// Paints the plot over the drawing: dead-end and ignored segments, the
// plotted outline with its vertex circles, and the flashed items of the
// dialog's current phase.
void DrawAutoPlot(QPainter& p, const C2DAutoPlot& plot, const CDlgAutoPlot* dialog);

}  // namespace view2d
