// "CAD Drawing Properties" (template 489).
#include "geometry/dlg_acad_prop.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "cadmesh/cadmesh.h"
#include "cadmesh/preview_dialog.h"
#include "cindrel/model.h"
#include "document/diag_data.h"
#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "geometry/cad_file_open.h"
#include "geometry/cad_host.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace view2d {

namespace {

// Lets the user pick the CAD file assigned to a DiagData object and set the drawing's units, scale
// and origin. DataExchange turns the edits into members, and ApplyProperties checks them and
// writes them to the drawing, its CADFile object and the document. A picked file goes through
// OnFileSelection, which assigns an existing CADFile object or has ReadNewFile read a new drawing.
// For a new drawing the object is set up before the file is read, and CNewCadFile can take it back
// if the read fails. m_fileChoice remembers the assigned entry, so that the same one is not
// assigned twice.
const char* const kUnitNames[] = {"inches", "feet", "centimeters", "meters"};

// A missing string becomes an empty one, so the result can go straight to a widget.
QString UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return QString::fromLatin1(s ? s : "");
}

int CadFileType() { return ZIV_GetDBComponentID("CADFile"); }
int DiagType() { return ZIV_GetDBComponentID("DiagData"); }

// Despite its name, ZIV_SetDataString is used here to read: it fills s. An unknown property or a
// negative diag gives an empty string, which the callers take as no name.
std::string DiagText(const char* property, int diag) {
    std::string s;
    const long id = ZIV_GetDatabaseID((std::string("DiagData:") + property).c_str());
    if (id > 0 && diag >= 0) ZIV_SetDataString(id, s, 1, 0, -1, diag);
    return s;
}

// The number in an edit; false for anything that is not one.
bool ReadNumber(QLineEdit* edit, double& out) {
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    // Qt also parses "inf" and "nan"; both are refused here. On failure out keeps its old value.
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Zero stands for no active floor; a command index of 0 counts as not found.
int ActiveFloor() {
    cindrel::Model* m = cindrel::CurrentModel();
    const int command = m ? m->CommandIndex("FLOOR") : 0;
    return command > 0 ? m->Active(command) : 0;
}

}  // namespace

// Rebuilds the list as None, New and then the readable CADFile objects, and selects the one that
// diag names, or None if nothing matches. Each entry carries its marker or object index as data,
// because rows and indexes drift apart when an object is skipped: if object 1 of 0 to 2 cannot be
// read, rows 2 and 3 hold 0 and 2. choice may be null; otherwise it receives that data, not the
// row.
void FillCADFileCombo(QComboBox* combo, int* choice, int diag) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    combo->setUpdatesEnabled(false);
    combo->clear();
    const int type = CadFileType();
    const int count = type > 0 ? ZIV_GetNumObjects(type) : 0;
    combo->addItem(UI(15, 0), kCadFileNone);
    combo->addItem(count > 0 ? UI(15, 32) : UI(15, 31), kCadFileNew);
    // A negative diag stands for the active DiagData object.
    if (diag < 0 && DiagType() > 0) diag = ZIV_GetActiveObjectIndex(DiagType());
    const std::string named = DiagText("CADFileComp", diag);
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        int error = 1;
        const char* name = ZIV_GetObject(type, &error, i);
        if (!name || error) continue;
        // Before addItem, count() is the row this entry is about to get.
        if (!named.empty() && named == name) selected = combo->count();
        combo->addItem(QString::fromStdString(name), i);
    }
    // Qt does not emit activated for a change made in code, so a refill does not run
    // OnFileSelection.
    combo->setCurrentIndex(selected);
    if (choice) *choice = combo->itemData(selected).toInt();
    combo->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Returns true with the chosen file in path, or false when the choice is cancelled. The drawing is
// handed to the preview, so a caller should not expect it to be still empty afterwards.
bool ChooseCadDrawingFile(CAutoCadData* drawing, QWidget* parent, std::string& path) {
    const char* filter = "AutoCAD DWG Files (*.dwg)|*.dwg|AutoCAD DXF Files (*.dxf)|*.dxf||";
    const std::string folder = util::ReadINIString("paths", "ProjectPath", nullptr, true);
    // A scripted file dialog (tests, roads) answers for the real one.
    shell::FileDialogHook hook = shell::SetFileDialogHook(nullptr);
    // Setting a null hook is the way to get hold of the installed one, so it is put back at once;
    // otherwise looking at it would remove it.
    shell::SetFileDialogHook(hook);
    if (hook) {
        shell::FileDialogRequest r;
        r.open = true;
        r.title = "Open";
        r.filters = shell::ParseFilterString(filter);
        r.defaultSuffix = "dwg";
        r.initialFile = "*.dwg";
        r.startFolder = folder;
        r.fileMustExist = true;
        r.owner = parent;
        return shell::RunFileDialog(r, path) && !path.empty();
    }
    CPreviewACAD preview(drawing, folder);
    CPreviewFileDialog dialog(&preview, true, "dwg", "*.dwg", filter, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

// Stores the path in the project and then runs the rule list that sets up a CADFile object for
// diag. The object count, the assigned name and its status are taken before the rule list runs,
// since Undo needs the earlier state. m_name is read afterwards and holds the name assigned then.
// With a negative diag no rule runs and the name is empty.
CNewCadFile::CNewCadFile(int diag, const std::string& path) : m_diag(diag) {
    const long fileId = ZIV_GetDatabaseID("Project:DWGFileName");
    if (fileId > 0) ZIV_SetBDData(fileId, 3, path.c_str(), 0, -1);
    const int cadType = CadFileType(), diagType = DiagType();
    m_filesBefore = cadType > 0 ? ZIV_GetNumObjects(cadType) : 0;
    m_before = DiagText("CADFileComp", diag);
    const long compId = ZIV_GetDatabaseID("DiagData:CADFileComp");
    m_statusBefore = diag >= 0 && compId > 0 ? ZIV_GetBDDataStatus(compId, 0, diag) : 0;
    if (diagType > 0 && diag >= 0) RuleProcEvalList("CreateAssignAndDefaultCADFile", diagType, diag);
    m_name = DiagText("CADFileComp", diag);
}

// Takes back the new object and then the assignment. The object is deleted only if the count has
// grown and the index of m_name lies at or above the old count: with 2 objects before, index 2 is
// deleted, while index 1 was there already and stays.
void CNewCadFile::Undo() {
    const int cadType = CadFileType();
    if (cadType > 0 && ZIV_GetNumObjects(cadType) > m_filesBefore && !m_name.empty()) {
        const int made = ZIV_GetObjectIndex(cadType, m_name.c_str());
        if (made >= m_filesBefore) ZIV_DeleteObject(cadType, made);
    }
    const long compId = ZIV_GetDatabaseID("DiagData:CADFileComp");
    if (m_diag < 0 || compId <= 0) return;
    // A status above 0 means there was a stored value, which returns with its old status.
    // Otherwise the property goes back to its default, since writing the old text would turn a
    // default into a set value.
    if (m_statusBefore > 0) {
        ZIV_SetBDData(compId, 3, m_before.c_str(), 0, m_diag, m_statusBefore);
    } else {
        int status = 0;
        ZIV_DefaultProperty(compId, &status, 0, m_diag);
    }
}

// Returns a reference to the one shared chooser, so a caller can replace it for every later
// dialog; until then it is ChooseCadDrawingFile.
std::function<bool(CAutoCadData*, QWidget*, std::string&)>& CDlgAcadProp::ChooseDrawing() {
    static std::function<bool(CAutoCadData*, QWidget*, std::string&)> chooser = ChooseCadDrawingFile;
    return chooser;
}

CDlgAcadProp::CDlgAcadProp(CAutoCadData* drawing, ICadDrawingHost* host, QWidget* parent)
    : QDialog(parent), m_drawing(drawing), m_host(host) {
    setObjectName("CDlgAcadProp");
    setWindowTitle("CAD Drawing Properties");
    // Construction: the defaults, then the drawing's own values.
    m_unitTypeText = "Type of Units: Scientific";
    m_unitLabelText = "1 CAD Unit = ";
    if (m_drawing) {
        m_message = UI(47, host && host->CadEditKind() == 0 ? 2 : 1);
        m_azimuth = m_drawing->m_azimuth;
        m_originX = m_drawing->m_originX;
        m_originY = m_drawing->m_originY;
        const std::string t = CadUnitTypeText(m_drawing->m_unitType);
        if (!t.empty()) m_unitTypeText = QString::fromStdString(t);
        m_unitsIndex = m_drawing->m_unitsIndex;
        // The drawing keeps units per foot divided by the value shown. With 12 units per foot and
        // a stored scale of 6, the edit shows 2. The test keeps a zero scale out of the division.
        if (m_drawing->m_scale > 0) m_scaleValue = CadUnitsPerFoot(m_unitsIndex) / m_drawing->m_scale;
    }

    auto* top = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel("CAD Drawing File:", this);
    fileLabel->setObjectName("1294");
    m_files = new QComboBox(this);
    m_files->setObjectName("1295");
    m_files->setMinimumWidth(260);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_files, 1);
    top->addLayout(fileRow);
    m_messageLabel = new QLabel(m_message, this);
    m_messageLabel->setObjectName("1297");
    m_messageLabel->setWordWrap(true);
    top->addWidget(m_messageLabel);

    auto* settings = new QGroupBox("CAD Drawing Settings", this);
    settings->setObjectName("1095");
    auto* g = new QGridLayout(settings);
    m_unitTypeLabel = new QLabel(m_unitTypeText, settings);
    m_unitTypeLabel->setObjectName("1077");
    g->addWidget(m_unitTypeLabel, 0, 0, 1, 3);
    m_unitLabel = new QLabel(m_unitLabelText, settings);
    m_unitLabel->setObjectName("1079");
    m_scale = new QLineEdit(settings);
    m_scale->setObjectName("1078");
    m_units = new QComboBox(settings);
    m_units->setObjectName("1080");
    // The row in this combo is the units index itself, as stored in the drawing and passed to
    // CadUnitsPerFoot, so the order of kUnitNames must not change.
    for (const char* u : kUnitNames) m_units->addItem(u);
    g->addWidget(m_unitLabel, 1, 0);
    g->addWidget(m_scale, 1, 1);
    g->addWidget(m_units, 1, 2);
    auto* placement = new QLabel("Drawing placement in relation to building model", settings);
    placement->setObjectName("1100");
    g->addWidget(placement, 2, 0, 1, 3);
    auto* originLabel = new QLabel("Drawing origin in Building Model Units:", settings);
    originLabel->setObjectName("1096");
    g->addWidget(originLabel, 3, 0, 1, 3);
    auto* xl = new QLabel("X:", settings);
    xl->setObjectName("1097");
    m_x = new QLineEdit(settings);
    m_x->setObjectName("1067");
    auto* yl = new QLabel("Y:", settings);
    yl->setObjectName("1098");
    m_y = new QLineEdit(settings);
    m_y->setObjectName("1068");
    g->addWidget(xl, 4, 0);
    g->addWidget(m_x, 4, 1);
    g->addWidget(yl, 5, 0);
    g->addWidget(m_y, 5, 1);
    auto* al = new QLabel("Azimuth in respect to the building model:", settings);
    al->setObjectName("1099");
    m_azimuthEdit = new QLineEdit(settings);
    m_azimuthEdit->setObjectName("1069");
    // The azimuth is shown but cannot be typed; DataExchange still reads it back from this box.
    m_azimuthEdit->setEnabled(false);
    g->addWidget(al, 6, 0, 1, 2);
    g->addWidget(m_azimuthEdit, 6, 2);
    top->addWidget(settings);

    auto* buttons = new QHBoxLayout;
    m_apply = new QPushButton("&Apply", this);
    m_apply->setObjectName("1075");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("1");
    close->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    top->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, &CDlgAcadProp::OnApply);
    connect(close, &QPushButton::clicked, this, &CDlgAcadProp::accept);

    // Init: the units list, the shared font, the file list.
    if (const QFont* f = util::GetSharedFont(1))
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*f);
    RefreshControls();
    FillCADFileCombo(m_files, &m_fileChoice, host ? host->CadDiagDataIndex() : -1);
    // activated comes from user choices only and also when the same entry is picked again, which
    // lets OnFileSelection react to New each time.
    connect(m_files, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnFileSelection(); });
    m_files->installEventFilter(this);
}

CDlgAcadProp::~CDlgAcadProp() = default;

// Leaving the file box counts as a choice too. The event is still passed on to QDialog, so the
// combo handles its own loss of focus as usual.
bool CDlgAcadProp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_files && event->type() == QEvent::FocusOut) OnFileSelection();
    return QDialog::eventFilter(watched, event);
}

// Copies the members to the widgets, the opposite way to DataExchange. Numbers show seven
// significant digits, so 0.12345678 appears as 0.1234568.
void CDlgAcadProp::RefreshControls() {
    m_unitTypeLabel->setText(m_unitTypeText);
    m_unitLabel->setText(m_unitLabelText);
    m_messageLabel->setText(m_message);
    m_scale->setText(QString::number(m_scaleValue, 'g', 7));
    m_x->setText(QString::number(m_originX, 'g', 7));
    m_y->setText(QString::number(m_originY, 'g', 7));
    m_azimuthEdit->setText(QString::number(m_azimuth, 'g', 7));
    // An index outside 0 to 3 leaves the combo blank, which ApplyProperties later reports as a
    // missing unit.
    m_units->setCurrentIndex(m_unitsIndex >= 0 && m_unitsIndex < 4 ? m_unitsIndex : -1);
}

// Reads the edits into locals and stops at the first bad one, so a failed check leaves the members
// as they were. A scale of 5e-07 is refused here for its range, while 0 or -1 passes and is
// refused by ApplyProperties.
bool CDlgAcadProp::DataExchange() {
    double scale = 0, x = 0, y = 0, azimuth = 0;
    QLineEdit* bad = nullptr;
    if (!ReadNumber(m_scale, scale))
        bad = m_scale;
    else if (!ReadNumber(m_x, x))
        bad = m_x;
    else if (!ReadNumber(m_y, y))
        bad = m_y;
    else if (!ReadNumber(m_azimuthEdit, azimuth))
        bad = m_azimuthEdit;
    if (bad) {
        platform::MessageBox("Please enter a number.", "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        bad->setFocus();
        return false;
    }
    // 0 and below get their own message (ApplyProperties); above 0 the range.
    if (scale > 0 && (scale < 1e-6 || scale > 10000000)) {
        platform::MessageBox("Enter a number between 1e-06 and 10000000.", "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        m_scale->setFocus();
        return false;
    }
    if (azimuth < -360 || azimuth > 360) {
        platform::MessageBox("Enter a number between -360 and 360.", "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    m_scaleValue = scale;
    m_originX = static_cast<float>(x);
    m_originY = static_cast<float>(y);
    m_azimuth = static_cast<float>(azimuth);
    m_unitsIndex = m_units->currentIndex();
    return true;
}

// Returns 1 when the dialog may go on and 0 when the user has to correct something; the message
// has then been shown already.
int CDlgAcadProp::ApplyProperties() {
    if (!DataExchange()) return 0;
    // With no drawing or no layers there is nothing to write, so this succeeds before the unit and
    // scale checks and the dialog can still close.
    if (!m_drawing || m_drawing->GetNumLayers() == 0) return 1;
    if (m_unitsIndex < 0) {
        platform::MessageBox("Please specifiy and unit type for the CAD Drawing Units", "", platform::MB_OK);
        m_units->setFocus();
        return 0;
    }
    if (m_scaleValue <= 0) {
        platform::MessageBox("The number of CAD drawing units must be positive.", "", platform::MB_OK);
        m_scale->setFocus();
        return 0;
    }
    // The reverse of the constructor's division: 12 units per foot and an entered 2 give 6. The
    // checks above keep the divisor above zero and the units index valid.
    m_drawing->m_scale = static_cast<float>(CadUnitsPerFoot(m_unitsIndex) / m_scaleValue);
    m_drawing->m_unitsIndex = m_unitsIndex;
    m_drawing->m_originX = m_originX;
    m_drawing->m_originY = m_originY;
    m_drawing->m_azimuth = m_azimuth;
    const int type = CadFileType();
    int component = m_drawing->GetOrlimoCADFileComponentIndex();
    // A drawing that is not tied to a CADFile object writes to the active one.
    if (component < 0 && type > 0) component = ZIV_GetActiveObjectIndex(type);
    if (component >= 0) {
        const float values[] = {static_cast<float>(m_scaleValue), m_originX, m_originY, m_azimuth};
        // Names and values are paired by position, so both arrays must keep the same order.
        const char* names[] = {"ScaleValue", "OriginX", "OriginY", "Azimuth"};
        // The second argument goes with the type of the data passed: 0 with an int here, 1 with
        // the floats below, and 3 with text elsewhere.
        ZIV_SetBDData(ZIV_GetDatabaseID("CADFile:ScaleUnits"), 0, &m_unitsIndex, 0, component, ORLIMO_STATUS_USER_DEFINED);
        for (int i = 0; i < 4; ++i)
            ZIV_SetBDData(ZIV_GetDatabaseID((std::string("CADFile:") + names[i]).c_str()), 1, &values[i], 0, component,
                          ORLIMO_STATUS_USER_DEFINED);
    }
    if (shell::CZq2Doc* doc = m_host ? m_host->CadDocument() : nullptr) {
        // A drawing the document does not know gives a negative index, and no path is stored for
        // it.
        const int index = doc->FindCADDrawing(m_drawing->GetPathFileName());
        if (index >= 0) doc->StoreCADFilePath(m_drawing->GetPathFileName(), nullptr, index);
    }
    return 1;
}

// The Close button leads here, so closing also applies; if a check fails the dialog stays open.
void CDlgAcadProp::accept() {
    if (ApplyProperties()) QDialog::accept();
}

// Also called by ReadNewFile, so a newly read drawing is stored and announced in the same way as a
// press of Apply.
void CDlgAcadProp::OnApply() {
    if (ApplyProperties() && m_host && m_host->CadWindow())
        util::PostZqMessage(m_host->CadWindow(), util::WM_ZQ_GEOMETRYCHANGED);
}

// Reads units, scale, origin and azimuth of a CADFile object into locals and sets the members only
// when all five reads succeed. A half-filled object thus leaves the present values whole.
bool CDlgAcadProp::ReadComponentPlacement(int component) {
    int units = 0;
    float scale = 0, x = 0, y = 0, azimuth = 0;
    auto readFloat = [component](const char* p, float& v) {
        const long id = ZIV_GetDatabaseID((std::string("CADFile:") + p).c_str());
        return id > 0 && ZIV_SetDataFloat(id, &v, 0, 0, component) != 0;
    };
    const long unitsId = ZIV_GetDatabaseID("CADFile:ScaleUnits");
    if (!(unitsId > 0 && ZIV_SetDataInteger(unitsId, &units, 0, -1, component) && readFloat("ScaleValue", scale) &&
          readFloat("OriginX", x) && readFloat("OriginY", y) && readFloat("Azimuth", azimuth)))
        return false;
    m_unitsIndex = units;
    m_scaleValue = scale;
    m_originX = x;
    m_originY = y;
    m_azimuth = azimuth;
    return true;
}

// Handles a choice from the list or the loss of focus. The order matters: the floor question comes
// first because it can change which DiagData object is meant, then the assignment or the new file,
// and last the host binds the drawing. With an unchanged entry just the binding runs.
void CDlgAcadProp::OnFileSelection() {
    // A message box or file dialog opened below takes the focus from the combo, and eventFilter
    // then calls this again. The flag stops that second run, so every way out past this point must
    // clear it.
    if (m_busy) return;
    const int entry = m_files->currentIndex();
    if (entry < 0) return;
    m_busy = true;
    const int d = m_files->itemData(entry).toInt();
    const int diagType = DiagType();
    // New counts as a change even without a new entry value, since each use of it reads another
    // file.
    if ((d != m_fileChoice || d == kCadFileNew) && m_host && m_host->CadEditKind() == 0) {
        int answer = platform::IDNO;
        const int diag = m_host->CadDiagDataIndex();
        if (shell::AskModifyOnlyActiveFloor(answer, this, diag,
                                            "The CAD file assignment being changed is assigned to the active floor")) {
            if (answer == platform::IDYES) {
                if (shell::CopyFloorDiagData(ActiveFloor()) && diagType > 0)
                    m_host->SetLastDiagDataIndex(ZIV_GetNumObjects(diagType) - 1);
            } else if (answer == platform::IDCANCEL) {
                // Cancel has changed nothing in the database, so refilling brings back the entry
                // that is really assigned, along with m_fileChoice.
                FillCADFileCombo(m_files, &m_fileChoice, m_host->CadDiagDataIndex());
                m_files->update();
                m_busy = false;
                return;
            }
        }
    }
    // Read again after the question, since a Yes may have pointed the host at the copied object.
    const int diag = m_host ? m_host->CadDiagDataIndex() : (diagType > 0 ? ZIV_GetActiveObjectIndex(diagType) : -1);
    bool assigned = false;
    if (d != m_fileChoice && d != kCadFileNew) {
        assigned = true;
        m_fileChoice = d;
        // None is stored as an empty name, not as the text shown in the list.
        const std::string name = d == kCadFileNone ? std::string() : m_files->itemText(entry).toStdString();
        const long compId = ZIV_GetDatabaseID("DiagData:CADFileComp");
        if (diag >= 0 && ZIV_SetBDData(compId, 3, name.c_str(), 0, diag, ORLIMO_STATUS_USER_DEFINED) >= 0) {
            if (m_host && m_host->CadFrame())
                util::SendZqMessage(m_host->CadFrame(), util::WM_ZQ_DATAMODIFIED, 2, static_cast<util::ZqLParam>(compId));
            shell::CopyDiagDataLayerSettings(diag);
            const int type = CadFileType();
            // The None marker has no object behind it, and an index from the list must still lie
            // below the present count before it is made active.
            if (d >= 0 && type > 0 && d < ZIV_GetNumObjects(type)) {
                ZIV_SetActiveObjectIndex(type, d);
                if (ReadComponentPlacement(d)) RefreshControls();
                m_units->setCurrentIndex(m_unitsIndex >= 0 && m_unitsIndex < 4 ? m_unitsIndex : -1);
            }
        }
    } else if (d == kCadFileNew) {
        // Every way out of ReadNewFile refills the combo, so New does not stay selected and
        // leaving the box later does not ask for a file again.
        ReadNewFile();
    }
    if (m_host) {
        // Binding comes after the assignment, so that the host works from the new name. After New,
        // m_drawing is left as ReadNewFile set it.
        m_host->BindCadDrawing();
        // An assignment shows the drawing it names.
        if (assigned) m_drawing = m_host->BoundCadDrawing();
    }
    m_busy = false;
}

// Chooses a file, sets up its CADFile object, reads the drawing and applies its own values. Until
// the read succeeds the local pointer owns the drawing, so both early returns free it. Afterwards
// the document owns it, or the dialog if there is no document.
void CDlgAcadProp::ReadNewFile() {
    auto drawing = std::make_unique<CAutoCadData>();
    std::string path;
    if (!ChooseDrawing()(drawing.get(), this, path)) {
        m_drawing = nullptr;
        FillCADFileCombo(m_files, &m_fileChoice, m_host ? m_host->CadDiagDataIndex() : -1);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The chooser's preview was given this same drawing, so whatever it loaded must go before the
    // real read.
    drawing->ClearAcadData();
    const int diag = m_host ? m_host->CadDiagDataIndex() : -1;
    // Must come before ReadFile, which needs the name assigned to the new object.
    CNewCadFile made(diag, path);
    const std::string& name = made.Name();
    const int log = static_cast<int>(util::ReadINIInt("preferences", "WriteDWGEntityLog", 0));
    const bool read = drawing->ReadFile(path, name, log);
    // Restored before the result is looked at, so the error message does not appear under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!read) {
        CAutoCadData::ResetAllDWGLayerVisibilityFlags(diag);
        // Undo must run before the refill below, or the list would still show the object of the
        // failed read.
        made.Undo();
        std::fprintf(stderr, "%s\n", drawing->Error().c_str());
        platform::MessageBox("An error occurred while trying to read in the AutoCAD file.", "", platform::MB_OK);
        m_drawing = nullptr;
        FillCADFileCombo(m_files, &m_fileChoice, diag);
        return;
    }
    const int cadType = CadFileType();
    const int component = cadType > 0 && !name.empty() ? ZIV_GetObjectIndex(cadType, name.c_str()) : -1;
    drawing->SetOrlimoCADFileComponentIndex(component);
    // Taken before the move: moving the pointer changes the owner, not the address, so m_drawing
    // stays valid.
    m_drawing = drawing.get();
    if (shell::CZq2Doc* doc = m_host ? m_host->CadDocument() : nullptr)
        doc->m_drawings.push_back(std::move(drawing));
    else
        m_owned = std::move(drawing);  // no document: the dialog keeps it
    m_originX = m_drawing->m_originX;
    m_originY = m_drawing->m_originY;
    m_unitsIndex = m_drawing->m_unitsIndex;
    m_azimuth = m_drawing->m_azimuth;
    // A scale of zero has no ratio to show, so the edit gets 1 instead of a division by zero.
    m_scaleValue = m_drawing->m_scale != 0 ? CadUnitsPerFoot(m_unitsIndex) / m_drawing->m_scale : 1.0;
    const std::string t = CadUnitTypeText(m_drawing->m_unitType);
    if (!t.empty()) m_unitTypeText = QString::fromStdString(t);
    // Has to come before OnApply, which reads the widgets back through DataExchange; otherwise the
    // previous drawing's numbers would be written into the new one.
    RefreshControls();
    m_drawing->CloseFile();
    m_drawing->InitializeDWGLayerVisibilityFlags(diag);
    OnApply();
    // The new object is now in the database, so this refill lists it, selects it if diag names it,
    // and updates m_fileChoice.
    FillCADFileCombo(m_files, &m_fileChoice, diag);
}

}  // namespace view2d
