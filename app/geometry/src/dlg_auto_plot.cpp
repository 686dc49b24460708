// The auto-plot control centre (see the header).
#include "geometry/dlg_auto_plot.h"

#include "util/shared_gdi.h"

#include "cadmesh/cadmesh.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace view2d {

namespace {

// Looks up text `index` of string group 49. A null entry becomes an empty string, so callers can
// pass the result straight to a widget.
QString UI(int index) {
    const char* s = util::GetUIString(49, index);
    return QString::fromUtf8(s ? s : "");
}

QColor Rgb(const int (&c)[3]) { return QColor(c[0], c[1], c[2]); }

}  // namespace

// Returns a reference to a function-local static, so a caller can assign another opener and OnHelp
// will use it for the rest of the process. An empty function is allowed: OnHelp tests for it
// before the call.
std::function<void(const QString&)>& CDlgAutoPlot::HelpOpener() {
    static std::function<void(const QString&)> opener = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return opener;
}

CDlgAutoPlot::CDlgAutoPlot(QWidget* parent, IAutoPlotOwner* owner, bool zoning)
    : QDialog(parent), m_owner(owner), m_zoning(zoning) {
    setObjectName(QStringLiteral("CDlgAutoPlot"));
    setModal(false);
    // Builds a hidden child button whose object name is its id in decimal; Button(id) finds it
    // again by that name. Auto-default is off so that Enter follows the setDefault calls in
    // SetOKMode and the textEdited handlers, not whichever button has the focus.
    auto button = [this](int id, const char* text, int x, int y, int w) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(util::X(x), util::Y(y), util::X(w), util::Y(24));
        b->setAutoDefault(false);
        b->hide();
        return b;
    };
    connect(button(kOK, "OK", 8, 8, 80), &QPushButton::clicked, this, &CDlgAutoPlot::OnOK);
    connect(button(kForward, "Forward", 96, 8, 80), &QPushButton::clicked, this, &CDlgAutoPlot::OnForward);
    connect(button(kBackward, "Backward", 96, 38, 80), &QPushButton::clicked, this, &CDlgAutoPlot::OnBackward);
    connect(button(kCommit, "Commit", 8, 38, 80), &QPushButton::clicked, this, &CDlgAutoPlot::OnCommit);
    connect(button(kReset, "Reset Data", 8, 68, 80), &QPushButton::clicked, this, &CDlgAutoPlot::OnResetData);
    connect(button(kUndo, "Undo Last", 96, 68, 80), &QPushButton::clicked, this, &CDlgAutoPlot::OnUndoLast);
    connect(button(kHelp, "Help", 280, 68, 70), &QPushButton::clicked, this, &CDlgAutoPlot::OnHelp);
    connect(button(kNewZone, "Create New Zone", 360, 8, 120), &QPushButton::clicked, this, &CDlgAutoPlot::OnCreateNewZone);
    connect(button(kDeleteZone, "Delete Active Zone", 360, 38, 120), &QPushButton::clicked, this,
            &CDlgAutoPlot::OnDeleteActiveZone);
    // These two are not shown by SetupControlTexts, but they must exist because EnableControls
    // dereferences Button(kFootprint) and Button(kSegments) on each call.
    button(kFootprint, "Footprint", 0, 0, 10);
    button(kSegments, "Segments", 0, 0, 10);
    auto edit = [this](int id, int y) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setGeometry(util::X(184), util::Y(y), util::X(40), util::Y(24));
        e->hide();
        return e;
    };
    m_forwardEdit = edit(kForwardEdit, 8);
    m_backwardEdit = edit(kBackwardEdit, 38);
    for (auto [id, y] : {std::pair<int, int>{kForwardLabel, 8}, {kBackwardLabel, 38}}) {
        auto* l = new QLabel(QStringLiteral("Segment(s)"), this);
        l->setObjectName(QString::number(id));
        l->setGeometry(util::X(230), util::Y(y), util::X(70), util::Y(24));
        l->hide();
    }
    // editingFinished comes on Enter and on loss of focus, so the count is normally up to date
    // before a button acts on it.
    connect(m_forwardEdit, &QLineEdit::editingFinished, this, [this] { ReadCount(m_forwardEdit, m_forwardCount); });
    connect(m_backwardEdit, &QLineEdit::editingFinished, this, [this] { ReadCount(m_backwardEdit, m_backwardCount); });
    // While a count is typed, its button becomes the default one.
    connect(m_forwardEdit, &QLineEdit::textEdited, this, [this] {
        Button(kForward)->setDefault(true);
        Button(kOK)->setDefault(false);
    });
    connect(m_backwardEdit, &QLineEdit::textEdited, this, [this] {
        Button(kBackward)->setDefault(true);
        Button(kOK)->setDefault(false);
    });
    m_message = new QLabel(this);
    m_message->setObjectName(QString::number(kMessage));
    m_message->setGeometry(util::X(8), util::Y(98), util::X(472), util::Y(36));
    m_message->setWordWrap(true);
    m_vertexCount = new QLabel(QStringLiteral("Vertex Count: 0"), this);
    m_vertexCount->setObjectName(QString::number(kVertexCount));
    m_vertexCount->setGeometry(util::X(280), util::Y(38), util::X(80), util::Y(24));
    m_vertexCount->hide();
    auto* viewPlot = new QCheckBox(QStringLiteral("View Plot"), this);
    viewPlot->setObjectName(QString::number(kViewPlot));
    viewPlot->setGeometry(util::X(280), util::Y(8), util::X(80), util::Y(24));
    viewPlot->setChecked(false);
    m_timer1 = new QTimer(this);
    // Both timers tick at 300 ms and run the same handler. A full on and off cycle of the flash
    // therefore takes 600 ms.
    m_timer1->setInterval(300);
    connect(m_timer1, &QTimer::timeout, this, [this] { TimerTick(1); });
    m_timer2 = new QTimer(this);
    m_timer2->setInterval(300);
    connect(m_timer2, &QTimer::timeout, this, [this] { TimerTick(2); });
    // Laid out in layout units, as the program's other dialogs.
    resize(util::X(490), util::Y(140));
}

CDlgAutoPlot::~CDlgAutoPlot() {
    m_timer1->stop();
    m_timer2->stop();
}

// Reads the step counts that Close stored, sets the starting controls and then builds the plot
// object. Code that runs before m_plot exists has to cope with a null plot, as EnableControls and
// UpdateVertexCount do.
bool CDlgAutoPlot::Create(const CAutoCadData* drawing) {
    setWindowTitle(UI(50));
    m_forwardCount = std::max(1, static_cast<int>(util::ReadINIInt("Autoplot", "ForwardStepNumber", 1)));
    m_backwardCount = std::max(1, static_cast<int>(util::ReadINIInt("Autoplot", "BackwardStepNumber", 1)));
    m_forwardEdit->setText(QString::number(m_forwardCount));
    m_backwardEdit->setText(QString::number(m_backwardCount));
    m_vertexCount->setEnabled(true);
    // Only slot 6, Reset, is on at the start; EnableControls explains the slots.
    const bool flags[10] = {false, false, false, false, false, false, true, false, false, false};
    EnableControls(flags);
    SetOKMode(2);
    SetMessage(6);
    // Zoning: the editor starts a new zone; else the polygon starts empty.
    if (m_zoning)
        m_owner->CreateNewZone();
    else
        ClearViewPolygon();
    m_plot = std::make_unique<C2DAutoPlot>(drawing, this, m_zoning);
    SetupControlTexts();
    // Repeated now that m_plot exists, because the Undo button depends on its saved state.
    EnableControls(flags);
    return true;
}

QPushButton* CDlgAutoPlot::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

QString CDlgAutoPlot::Message() const { return m_message->text(); }

void CDlgAutoPlot::SetMessageText(const QString& text) { m_message->setText(text); }

void CDlgAutoPlot::SetMessage(int ui) { SetMessageText(UI(ui)); }

void CDlgAutoPlot::ReadCount(QLineEdit* edit, int& count) {
    // Counts below 1 run one step; a text that is no number keeps the count.
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (ok) count = std::max(1, v);
    // The field is rewritten with the count in force, so a refused text such as "abc" does not
    // stay visible. setText does not emit textEdited, so the default button is left alone.
    edit->setText(QString::number(count));
}

// Replaces the provisional English captions with texts of group 49 and shows the controls, which
// the constructor left hidden. Commit is hidden again for zoning, and the two zone buttons appear
// only then.
void CDlgAutoPlot::SetupControlTexts() {
    Button(kOK)->setText(UI(m_okMode == 2 ? 41 : 40));
    Button(kForward)->setText(UI(43));
    Button(kBackward)->setText(UI(49));
    Button(kCommit)->setText(UI(42));
    Button(kReset)->setText(UI(44));
    Button(kUndo)->setText(UI(47));
    Button(kHelp)->setText(UI(46));
    for (int id : {kForwardLabel, kBackwardLabel}) findChild<QLabel*>(QString::number(id))->setText(UI(45));
    UpdateVertexCount();
    for (int id : {kOK, kBackward, kCommit, kForward, kReset, kUndo, kHelp}) Button(id)->show();
    if (m_zoning) Button(kCommit)->hide();
    m_forwardEdit->show();
    m_backwardEdit->show();
    for (int id : {kForwardLabel, kBackwardLabel}) findChild<QLabel*>(QString::number(id))->show();
    m_vertexCount->show();
    if (m_zoning) {
        Button(kNewZone)->setText(UI(53));
        Button(kDeleteZone)->setText(UI(54));
        Button(kNewZone)->show();
        Button(kDeleteZone)->show();
    }
}

// Slots of the array: 0 OK, 1 Backward with its field and label, 2 Commit, 3 Forward with its
// field and label, 4 Footprint, 5 Segments, 6 Reset, 8 New Zone, 9 Delete Zone; slot 7 is not
// read. Undo ignores the array and follows HasSavedState, so call this after SaveState, or the
// button will lag behind.
void CDlgAutoPlot::EnableControls(const bool (&in)[10]) {
    bool f[10];
    for (int i = 0; i < 10; ++i) f[i] = in[i];
    // Stage 99 locks the four plotting actions whatever the caller asked for. The flags are copied
    // first because the argument is const and is often the shared kAllSeven.
    if (m_owner->AutoPlotStage() == 99) f[0] = f[1] = f[2] = f[3] = false;
    Button(kOK)->setEnabled(f[0]);
    Button(kBackward)->setEnabled(f[1]);
    Button(kCommit)->setEnabled(f[2] && !m_zoning);
    Button(kForward)->setEnabled(f[3]);
    Button(kFootprint)->setEnabled(f[4]);
    Button(kSegments)->setEnabled(f[5]);
    Button(kReset)->setEnabled(f[6]);
    m_forwardEdit->setEnabled(f[3]);
    findChild<QLabel*>(QString::number(kForwardLabel))->setEnabled(f[3]);
    m_backwardEdit->setEnabled(f[1]);
    findChild<QLabel*>(QString::number(kBackwardLabel))->setEnabled(f[1]);
    Button(kUndo)->setEnabled(m_plot && m_plot->HasSavedState());
    // Zoning keeps both zone buttons on regardless of slots 8 and 9.
    Button(kNewZone)->setEnabled(m_zoning || f[8]);
    Button(kDeleteZone)->setEnabled(m_zoning || f[9]);
}

// Decides what OK does next: in mode 2 it runs a plotting step, in mode 1 it finishes and closes
// the dialog. OK also becomes the default button again, which undoes the switch made while a count
// was being typed.
void CDlgAutoPlot::SetOKMode(int m) {
    m_okMode = m;
    Button(kOK)->setText(UI(m == 2 ? 41 : 40));
    Button(kOK)->setDefault(true);
    Button(kForward)->setDefault(false);
    Button(kBackward)->setDefault(false);
}

// A chain of n records has n + 1 vertices, so 3 records show 4. With no records or no plot the
// count is 0, not 1.
void CDlgAutoPlot::UpdateVertexCount() {
    const int n = m_plot && !m_plot->m_plotted.empty() ? static_cast<int>(m_plot->m_plotted.size()) + 1 : 0;
    m_vertexCount->setText(QStringLiteral("%1 %2").arg(UI(48)).arg(n));
}

// Slots 0 to 6 on. The zone slots can stay false because EnableControls turns those buttons on
// itself when zoning.
static const bool kAllSeven[10] = {true, true, true, true, true, true, true, false, false, false};

// In mode 2 this runs one Step and turns its result into buttons, message and flashing. OnForward
// uses it too, with m_running set, which is why m_running is cleared only after Step has returned.
void CDlgAutoPlot::OnOK() {
    if (!m_plot) return;
    if (m_okMode == 1) {
        // Stage 88 must be set before Close, which puts any other stage back to 0.
        m_owner->SetAutoPlotStage(88);
        Close();
        return;
    }
    if (m_okMode != 2) return;
    m_lastIndex = -1;
    int s = -1;
    const int r = m_plot->Step(s);
    m_running = false;
    if (r == C2DAutoPlot::kGap || r == C2DAutoPlot::kJump) {
        // Without a candidate segment (s below 0), the buttons and the message stay as they were
        // and only the repaint follows.
        if (s >= 0) {
            m_plot->FlashNextCandidate(m_plot->m_current.x, m_plot->m_current.y, s);
            EnableControls(kAllSeven);
            SetOKMode(2);
            SetMessage(8);
            m_lastIndex = s;
        }
    } else if (r == C2DAutoPlot::kClosed) {
        // A closed outline has nothing left to step, so OK and Forward go off while Backward and
        // Commit come on.
        const bool f[10] = {false, true, true, false, true, true, true, false, false, false};
        EnableControls(f);
        SetOKMode(2);
        SetMessage(m_zoning ? 21 : 2);
    } else if (r == C2DAutoPlot::kCountUsed) {
        if (!m_plot->m_plotted.empty())
            m_plot->FlashNextCandidate(m_plot->m_current.x, m_plot->m_current.y, m_plot->m_currentSegment);
    } else if (r == C2DAutoPlot::kNothing) {
        SetMessage(1);
    }
    Redraw();
}

// Runs a step through OnOK. Mode 2 is set first because OnOK in mode 1 would close the dialog
// instead of stepping.
void CDlgAutoPlot::OnForward() {
    ReadCount(m_forwardEdit, m_forwardCount);
    m_running = true;
    SetOKMode(2);
    SetMessage(7);
    // Taken after message 7 is set, so a later difference means that the step put up a message of
    // its own.
    const QString before = Message();
    OnOK();
    // A closed outline keeps its own buttons.
    if (Button(kForward)->isEnabled() || Message() == before) EnableControls(kAllSeven);
}

// Removes up to the typed number of records from the end. The state is saved first so that Undo
// can bring them back, and flashing stops before the records change.
void CDlgAutoPlot::OnBackward() {
    if (!m_plot) return;
    ReadCount(m_backwardEdit, m_backwardCount);
    m_plot->SaveState();
    StopFlash();
    const int k = m_plot->RemoveLastPlotted(m_backwardCount);
    // A result of 0 or more is used as the index of the record whose end becomes the current
    // point. A negative one sends the plot back to stage 1 with OK, Forward, Backward and Commit
    // off.
    if (k >= 0) {
        m_plot->m_current = m_plot->m_plotted[static_cast<std::size_t>(k)].end;
        EnableControls(kAllSeven);
        SetOKMode(2);
    } else {
        const bool f[10] = {false, false, false, false, true, true, true, false, false, false};
        EnableControls(f);
        SetOKMode(2);
        SetMessage(4);
        m_owner->SetAutoPlotStage(1);
    }
    Redraw();
}

// Hands the outline over as a polygon. Outside zoning it switches to mode 1, so the next OK
// finishes the dialog; when zoning it stays in mode 2 and sets m_zoneCommitted, which makes
// OnCancelAsk put its first question.
void CDlgAutoPlot::OnCommit() {
    if (!m_plot) return;
    m_zoneCommitted = false;
    const int n = static_cast<int>(m_plot->m_plotted.size());
    // Each record's start becomes a vertex; the polygon holds 120.
    if (n > 120) {
        platform::MessageBox(QStringLiteral("%1 %2").arg(n).arg(UI(9)).toStdString(), UI(50).toStdString(),
                             platform::MB_OK | platform::MB_ICONERROR);
        SetOKMode(2);
        SetMessageText(QStringLiteral("%1 %2").arg(n).arg(UI(10)));
        return;
    }
    m_plot->SaveState();
    m_plot->CommitPolygon();
    if (m_zoning) {
        SetOKMode(2);
        SetMessage(21);
        m_zoneCommitted = true;
    } else {
        SetOKMode(1);
        SetMessage(11);
    }
    const bool f[10] = {true, false, false, false, true, true, true, false, false, false};
    EnableControls(f);
}

// Empties the edit polygon and the plot and returns to stage 1. SaveState has to come before
// ResetData, or Undo would have only the emptied plot to restore.
void CDlgAutoPlot::OnResetData() {
    if (!m_plot) return;
    m_plot->SaveState();
    ClearViewPolygon();
    StopFlash();
    m_plot->ResetData();
    m_owner->SetAutoPlotStage(1);
    const bool f[10] = {false, false, false, false, false, true, true, false, false, false};
    EnableControls(f);
    SetOKMode(2);
    SetMessage(4);
    Redraw();
    UpdateVertexCount();
}

// Puts back the state last saved by Backward, Commit, Reset or other plot code. It ends in mode 2,
// so after undoing a commit OK steps again instead of closing.
void CDlgAutoPlot::OnUndoLast() {
    if (!m_plot || !m_plot->HasSavedState()) return;
    ClearViewPolygon();
    m_plot->RestoreState();
    Redraw();
    // Plotting continues from the end of the last restored record. With no records, m_current
    // stays as RestoreState left it.
    if (!m_plot->m_plotted.empty()) m_plot->m_current = m_plot->m_plotted.back().end;
    EnableControls(kAllSeven);
    SetOKMode(2);
}

// Takes the folder from the settings, with the program folder as the fallback, and strips trailing
// separators, so "screens//" becomes "screens". If nothing remains of the folder or the PDF is not
// there, nothing opens.
void CDlgAutoPlot::OnHelp() {
    std::string folder = util::ReadINIString("paths", "ScreensPath", util::GetProgramFolder().c_str(), true);
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const QString file = QString::fromStdString(folder + "/Auto plot.pdf");
    if (!folder.empty() && QFileInfo(file).isFile() && HelpOpener()) HelpOpener()(file);
}

// Commits the current outline, lets the owner start a new zone and then resets the plot for it.
// Clearing m_zoneCommitted means that closing right afterwards does not put the committed-zone
// question.
void CDlgAutoPlot::OnCreateNewZone() {
    OnCommit();
    m_owner->CreateNewZone();
    m_zoneCommitted = false;
    OnResetData();
    // Must come last, because OnResetData puts up message 4.
    SetMessage(22);
}

void CDlgAutoPlot::OnDeleteActiveZone() { m_owner->DeleteActiveZone(); }

// Returns true when the dialog has been closed. The answer starts as IDOK, so with no committed
// zone and nothing plotted the dialog closes without a question.
bool CDlgAutoPlot::OnCancelAsk() {
    int answer = platform::IDOK;
    if (m_zoning && m_zoneCommitted)
        answer = platform::MessageBox(UI(20).toStdString(), UI(50).toStdString(), platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    if (m_plot && !m_plot->m_plotted.empty())
        answer = platform::MessageBox(UI(17).toStdString(), UI(50).toStdString(), platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    if (answer != platform::IDOK) return false;
    Close();
    return true;
}

// Escape arrives here in a QDialog, so it goes through the same questions as the window's close
// button.
void CDlgAutoPlot::reject() { OnCancelAsk(); }

// Until Close has run, the event is ignored and the questions decide. If they allow it, Close
// hides the dialog itself, so Qt does not have to accept this event.
void CDlgAutoPlot::closeEvent(QCloseEvent* e) {
    if (m_closed) return QDialog::closeEvent(e);
    e->ignore();
    OnCancelAsk();
}

// The single way out, for both finishing and cancelling. m_closed is set before anything else, so
// a call that comes back through the owner returns at once.
void CDlgAutoPlot::Close() {
    if (m_closed) return;
    m_closed = true;
    StopFlash();
    util::WriteINIInt("Autoplot", "ForwardStepNumber", m_forwardCount);
    util::WriteINIInt("Autoplot", "BackwardStepNumber", m_backwardCount);
    if (m_plot) WriteMarkDeadEndSetting(m_plot->m_markDeadEnd);
    m_owner->RefreshVertexLists();
    // Stage 88 marks an end through OK and is left for the owner to see; any other stage goes back
    // to 0.
    if (m_owner->AutoPlotStage() != 88) m_owner->SetAutoPlotStage(0);
    hide();
    m_owner->EndAutoPlot();  // the owner deletes the dialog later
    // m_owner is read from the dialog once more here, so EndAutoPlot must not delete the dialog
    // before it returns.
    m_owner->RedrawAutoPlot();
}

// --- flashing ---------------------------------------------------------------------------------

void CDlgAutoPlot::StartFlash(int segment, bool line, bool plotted, bool atStart) {
    m_flashSegment = segment;
    m_flashLine = line;
    m_flashPlotted = plotted;
    m_flashAtStart = atStart;
    m_flashing = true;
    m_candidateFlash = false;
    // The two kinds of flashing exclude each other: starting one stops the timer of the other.
    m_timer2->stop();
    m_timer1->start();
    if (m_plot && segment >= 0 && !plotted) m_plot->FlashPoint(segment, atStart);
}

// Flashes the start candidates together instead of one segment; DrawAutoPlot takes them from the
// plot's candidate list.
void CDlgAutoPlot::StartCandidateFlash() {
    m_candidateFlash = true;
    m_flashing = true;
    m_timer1->stop();
    m_timer2->start();
}

void CDlgAutoPlot::StopFlash() {
    // The timers stop and the flashed items are painted at rest by the next
    // repaint; no event is dispatched from here.
    const bool was = m_flashing;
    m_timer1->stop();
    m_timer2->stop();
    m_flashing = m_candidateFlash = false;
    m_flashSegment = -1;
    m_flashLine = false;
    m_flashPlotted = true;
    m_flashAtStart = false;
    // Phase 1 is the resting phase, in which DrawAutoPlot uses the normal colours.
    if (m_plot) m_plot->m_flashPhase = 1;
    // Repaints only if something was flashing, so repeated calls cost no redraw.
    if (was) m_owner->RedrawAutoPlot();
}

void CDlgAutoPlot::TimerTick(int) {
    if (!m_plot) return;
    m_plot->ToggleFlashPhase();
    m_owner->RedrawAutoPlot();
}

// --- owner calls ------------------------------------------------------------------------------

void CDlgAutoPlot::Redraw() { m_owner->RedrawAutoPlot(); }
void CDlgAutoPlot::SetAutoPlotStage(int s) { m_owner->SetAutoPlotStage(s); }
void CDlgAutoPlot::ClearViewPolygon() {
    m_owner->ClearEditPolygon();
    m_owner->RefreshVertexLists();
    m_owner->RedrawAutoPlot();
}
// Only the plan coordinates reach the owner; the last two arguments are not used.
void CDlgAutoPlot::CommitVertex(double planX, double planY, double, double) { m_owner->AddEditVertex(planX, planY); }
void CDlgAutoPlot::RefreshVertexLists() { m_owner->RefreshVertexLists(); }
std::string CDlgAutoPlot::ProjectPath() const { return m_owner->AutoPlotProjectPath(); }

// --- painting ---------------------------------------------------------------------------------

void DrawAutoPlot(QPainter& p, const C2DAutoPlot& plot, const CDlgAutoPlot* dialog) {
    const CAutoCadData* d = plot.Drawing();
    if (!d) return;
    auto wnd = [d](const AutoPoint& a) { return QPointF(d->AcadXToWnd(a.x), d->AcadYToWnd(a.y)); };
    // A 5 by 5 box starting 2 before the point: for x = 10 it runs from 8 to 13, so pixel 10 is
    // the middle one.
    auto circle = [&p](QPointF c) { p.drawEllipse(QRectF(c.x() - 2, c.y() - 2, 5, 5)); };
    const AutoPlotColors& col = plot.m_colors;
    p.save();
    p.setBrush(Qt::NoBrush);
    for (const SegmentDataStruct& s : plot.m_segments) {
        // Dead end takes precedence when a segment is also ignored. Segments with neither mark are
        // not drawn here.
        if (s.deadEnd) {
            p.setPen(QPen(Rgb(col.deadEnd), col.deadEndWidth));
            p.drawLine(wnd(s.start), wnd(s.end));
        } else if (s.ignored) {
            p.setPen(QPen(Rgb(col.ignore), col.ignoreWidth));
            p.drawLine(wnd(s.start), wnd(s.end));
        }
    }
    for (const PlottedSegmentsDataStruct& r : plot.m_plotted) {
        p.setPen(QPen(Rgb(col.follow), col.followWidth));
        p.drawLine(wnd(r.start), wnd(r.end));
        // The mark colours only the circle at the record's end: 1 and 2 have their own colours and
        // other values use the follow colour. The line itself keeps the follow colour.
        const int(&c)[3] = r.colinearMark == 1 ? col.colinearDelete : r.colinearMark == 2 ? col.colinearNoDelete : col.follow;
        p.setPen(QPen(Rgb(c), col.followWidth));
        circle(wnd(r.end));
    }
    if (dialog && dialog->Flashing()) {
        auto flashSegment = [&](int s, bool line, bool atStart) {
            // An index outside the segment list draws nothing; this covers the -1 that StopFlash
            // leaves.
            if (s < 0 || s >= static_cast<int>(plot.m_segments.size())) return;
            const SegmentDataStruct& g = plot.m_segments[static_cast<std::size_t>(s)];
            const AutoPoint& at = atStart ? g.start : g.end;
            const AutoPoint& other = atStart ? g.end : g.start;
            p.setPen(QPen(QColor(255, 0, 255), 2));
            circle(wnd(at));
            if (line) {
                p.setPen(QPen(plot.m_flashPhase ? Rgb(col.dwgLine) : QColor(0, 255, 0), 2));
                p.drawLine(wnd(at), wnd(other));
            }
        };
        if (dialog->CandidateFlashing()) {
            for (std::size_t i = 0; i < plot.m_startCandidates.size(); ++i)
                flashSegment(plot.m_startCandidates[i], true, plot.m_startCandidateFlags[i] != 0);
        } else if (dialog->FlashPlotted()) {
            p.setPen(QPen(plot.m_flashPhase ? Rgb(col.follow) : Rgb(col.flash), col.followWidth));
            for (const PlottedSegmentsDataStruct& r : plot.m_plotted)
                if (r.selected) circle(wnd(r.end));
        } else {
            flashSegment(dialog->FlashSegment(), dialog->FlashLine(), dialog->FlashAtStart());
        }
    }
    p.restore();
}

}  // namespace view2d
