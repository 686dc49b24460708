/*
 * Builds the two start-up option dialogs, one for a custom footprint and one for custom zoning,
 * and stores their answers when OK is pressed. Each constructor lays out radio buttons for the
 * starting mode and calls AddBackground, which fills the CAD combo and records the entry selected
 * at opening. Each accept() passes that record to TakeCadSelection, which compares it with the
 * current entry and writes to the database only if the choice changed. Nothing is written before
 * accept(), so Cancel leaves the database as it was.
 */
#include "wizards/gui/dlg_wiz_init.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <string>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace wizards {
namespace {

// A null or empty entry in the string table gives the fallback, so a combo entry never ends up
// without a label.
QString UiText(int group, int index, const char* fallback) {
    const char* t = util::GetUIString(group, index);
    return QString::fromUtf8(t && *t ? t : fallback);
}

// When no shared font exists for the type, the widget keeps the font it already has.
void UseFont(QWidget* w, int type) {
    if (const QFont* f = util::GetSharedFont(type)) w->setFont(*f);
}

// The object name is the decimal id, so a control can be found by its number; returning the
// pointer lets creation and naming share one expression.
template <class W>
W* Named(W* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

// The two buttons at the dialog's foot.
void AddOkCancel(QDialog* d, int y) {
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), d), 1);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), d), 2);
    ok->setDefault(true);
    ok->setGeometry(150, y, 90, 26);
    cancel->setGeometry(250, y, 90, 26);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

// The background image group with its CAD file combo, at y.
QComboBox* AddBackground(QDialog* d, int groupId, int comboId, int y, int* atOpening) {
    auto* group = Named(new QGroupBox(QStringLiteral("Background Image"), d), groupId);
    UseFont(group, 2);
    group->setGeometry(10, y, 330, 60);
    auto* combo = Named(new QComboBox(d), comboId);
    UseFont(combo, 1);
    combo->setGeometry(20, y + 24, 310, 24);
    // The filler is read here, during the dialog's construction, so it has to be installed before
    // a dialog is created. An installed filler takes over both the entries and *atOpening; the two
    // fixed entries below are used only without one.
    CadComboFiller& fill = CadFileComboFiller();
    if (fill) {
        fill(combo, atOpening);
    } else {
        combo->addItem(UiText(15, 0, "- none -"), kCadEntryNone);
        combo->addItem(UiText(15, 31, "Select new CAD file..."), kCadEntryNew);
        combo->setCurrentIndex(0);
        *atOpening = kCadEntryNone;
    }
    return combo;
}

// A real of the data exchange between 1 and 10,000: false (with the
// message, the field focused) otherwise.
bool ExchangeExtent(QLineEdit* edit, float& out) {
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 1 || v > 10000) {
        platform::MessageBox("Please enter a number between 1 and 10000.", std::string(), platform::MB_OK | platform::MB_ICONWARNING);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // The target is written only on success, so a refused entry leaves the caller's value alone.
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// Returns a reference to the one shared filler, so callers install their function by assigning to
// the result.
CadComboFiller& CadFileComboFiller() {
    static CadComboFiller filler;
    return filler;
}

// Returns true only when the "new CAD file" entry is chosen, and then stores nothing. False covers
// an unchanged choice, a stored one and one that could not be stored, so it is not an error
// report.
bool TakeCadSelection(QComboBox* combo, int atOpening, QWidget* frame) {
    if (!combo || combo->currentIndex() < 0) return false;
    const int a = combo->currentData().toInt();
    if (a == kCadEntryNew) return true;
    // An unchanged choice must not write, or the data would be reported as modified for nothing.
    if (a == atOpening) return false;
    const long id = ZIV_GetDatabaseID("DiagData:CADFileComp");
    const int diagType = ZIV_GetDBComponentID("DiagData");
    if (id <= 0 || diagType <= 0) return false;
    // The label of the "none" entry is for display only; an empty name is stored in its place.
    const std::string name = a == kCadEntryNone ? std::string() : combo->currentText().toStdString();
    if (ZIV_SetBDData(id, 3, name.c_str(), 0, ZIV_GetActiveObjectIndex(diagType), ORLIMO_STATUS_USER_DEFINED) != 0)
        return false;
    if (frame) {
        // The message goes to the top-level window around the frame and carries the id of the
        // changed property. A dialog without a parent passes a null frame and sends nothing.
        QWidget* top = frame->window();
        util::SendZqMessage(top, util::WM_ZQ_DATAMODIFIED, 2, static_cast<util::ZqLParam>(id));
    }
    const int cadType = ZIV_GetDBComponentID("CADFile");
    // The entry's data doubles as a CADFile object index, so it is checked against the present
    // object count before it is made active.
    if (cadType > 0 && a >= 0 && a < ZIV_GetNumObjects(cadType)) ZIV_SetActiveObjectIndex(cadType, a);
    return false;
}

// Any mode other than 1 becomes 0, so the rest of the class deals with two values only.
CDlgWizFootprintInit::CDlgWizFootprintInit(void* context, QWidget* parent, int mode)
    : QDialog(parent), m_nMode(mode == 1 ? 1 : 0), m_pContext(context) {
    setObjectName(QStringLiteral("CDlgWizFootprintInit"));
    setWindowTitle(QStringLiteral("Custom Footprint Initialization Options"));
    auto* start = Named(new QGroupBox(QStringLiteral("Start With..."), this), kStartGroup);
    UseFont(start, 2);
    start->setGeometry(10, 10, 330, 150);
    // The radio buttons are children of the dialog, not of the group box. Their geometry is
    // therefore in dialog coordinates, and sharing one parent makes them exclude each other.
    m_previous = Named(new QRadioButton(QStringLiteral("&Previously Defined Footprint"), this), kPrevious);
    m_blank = Named(new QRadioButton(QStringLiteral("&Blank Slate"), this), kBlank);
    m_previous->setGeometry(20, 34, 300, 22);
    m_blank->setGeometry(20, 60, 300, 22);
    auto* extents = Named(new QLabel(QStringLiteral("Initial display extents:"), this), 1165);
    extents->setGeometry(40, 86, 200, 18);
    auto* widthLabel = Named(new QLabel(QStringLiteral("Width (ft):"), this), 1167);
    widthLabel->setGeometry(40, 110, 80, 20);
    m_width = Named(new QLineEdit(QString::number(m_fWidth), this), kWidth);
    m_width->setGeometry(120, 108, 60, 22);
    auto* depthLabel = Named(new QLabel(QStringLiteral("Depth (ft):"), this), 1168);
    depthLabel->setGeometry(190, 110, 80, 20);
    m_depth = Named(new QLineEdit(QString::number(m_fDepth), this), kDepth);
    m_depth->setGeometry(270, 108, 60, 22);
    // These five widgets are shown and hidden together; a further control for the extents belongs
    // in this array too.
    m_extents[0] = m_depth;
    m_extents[1] = m_width;
    m_extents[2] = depthLabel;
    m_extents[3] = widthLabel;
    m_extents[4] = extents;
    UseFont(m_previous, 1);
    UseFont(m_blank, 1);
    for (QWidget* w : m_extents) UseFont(w, 1);
    m_cad = AddBackground(this, kBackgroundGroup, kCadCombo, 170, &m_nCadAtOpening);
    AddOkCancel(this, 240);
    setFixedSize(350, 276);
    // The mode's radio checked; the extents shown only for a blank slate.
    (m_nMode == 1 ? m_blank : m_previous)->setChecked(true);
    for (QWidget* w : m_extents) w->setVisible(m_nMode == 1);
    // clicked is not emitted by setChecked, so the initial selection above does not call SetMode;
    // only the user's choice does.
    connect(m_previous, &QRadioButton::clicked, this, [this] { SetMode(0); });
    connect(m_blank, &QRadioButton::clicked, this, [this] { SetMode(1); });
}

void CDlgWizFootprintInit::SetMode(int mode) {
    if (mode == m_nMode) return;
    m_nMode = mode;
    for (QWidget* w : m_extents) w->setVisible(mode == 1);
}

// Both extents are read into locals first, so a bad depth does not leave a new width behind. An
// early return keeps the dialog open, with the CAD choice not yet stored.
void CDlgWizFootprintInit::accept() {
    float width = m_fWidth, depth = m_fDepth;
    if (!ExchangeExtent(m_width, width) || !ExchangeExtent(m_depth, depth)) return;
    m_fWidth = width;
    m_fDepth = depth;
    m_bNewCADFile = TakeCadSelection(m_cad, m_nCadAtOpening, parentWidget());
    QDialog::accept();
}

// A mode outside 0 to 2 becomes 0, which keeps m_nMode a valid index into m_modes.
CDlgWizZoningInit::CDlgWizZoningInit(void* context, int customZones, QWidget* parent, int mode)
    : QDialog(parent), m_nMode(mode >= 0 && mode <= 2 ? mode : 0), m_nCustomZones(customZones), m_pContext(context) {
    setObjectName(QStringLiteral("CDlgWizZoningInit"));
    setWindowTitle(QStringLiteral("Custom Zoning Initialization Options"));
    auto* start = Named(new QGroupBox(QStringLiteral("Start With..."), this), kStartGroup);
    UseFont(start, 2);
    start->setGeometry(10, 10, 330, 110);
    m_modes[0] = Named(new QRadioButton(QStringLiteral("Pre-defined (Current) &Zoning Pattern"), this), kPattern);
    m_modes[1] = Named(new QRadioButton(QStringLiteral("Previously Defined &Custom Zones"), this), kCustom);
    m_modes[2] = Named(new QRadioButton(QStringLiteral("&Blank Slate"), this), kBlank);
    for (int i = 0; i < 3; ++i) {
        // The loop index is both the mode and the row: the buttons sit at y = 34, 60 and 86.
        m_modes[i]->setGeometry(20, 34 + 26 * i, 310, 22);
        UseFont(m_modes[i], 1);
        connect(m_modes[i], &QRadioButton::clicked, this, [this, i] { m_nMode = i; });
    }
    if (customZones > 0) {
        m_modes[1]->setText(QStringLiteral("Previously Defined (%1) &Custom Zones").arg(customZones));
    } else {
        m_modes[1]->setEnabled(false);
        // Without custom zones mode 1 cannot be chosen, so a request for it falls back to 0. This
        // has to come before the setChecked call below, which would otherwise check a disabled
        // button.
        if (m_nMode == 1) m_nMode = 0;
    }
    m_modes[m_nMode]->setChecked(true);
    m_cad = AddBackground(this, kBackgroundGroup, kCadCombo, 130, &m_nCadAtOpening);
    AddOkCancel(this, 200);
    setFixedSize(350, 236);
}

void CDlgWizZoningInit::accept() {
    m_bNewCADFile = TakeCadSelection(m_cad, m_nCadAtOpening, parentWidget());
    QDialog::accept();
}

}  // namespace wizards
