// The run selection dialog: which measure or parametric runs Perform
// Simulation makes.
#include "runs/dlg_run_sim.h"

#include "dialog_units.h"

#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "parametric/parametric_run.h"
#include "shell/global_ids.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <string>

namespace runs {

namespace {

using detail::Place;

// Shows a checkable list of runs in one of two modes: measures read from and written to the
// project database, or the parametric runs held in the document. The constructor builds the
// controls and then fills them, and each list item carries a datum that leads back to its run.
// Accepting stores the checks and then the analysis type, while rejecting stores the analysis type
// alone. Database changes are reported through m_dataModified and the number of chosen runs
// through m_selected.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
    return s ? s : "";
}

long Id(const char* type, const char* property) { return shell::OrlimoPropertyID(type, property); }

// On false, value is left untouched. An id or data status of zero or less counts as nothing
// stored. Object indexes start at 0, and the Project property is read with -1.
bool ReadInt(long id, int object, int& value) {
    if (id <= 0 || ZIV_GetBDDataStatus(id, 0, object) <= 0) return false;
    int v = 0;
    // Despite its name, this call fills v from the database; the writes here go through
    // ZIV_SetBDData.
    if (!ZIV_SetDataInteger(id, &v, 0, -1, object)) return false;
    value = v;
    return true;
}

// The text goes straight to the reading call, so callers should not rely on its content after
// false.
bool ReadText(long id, int object, std::string& text) {
    if (id <= 0 || ZIV_GetBDDataStatus(id, 0, object) <= 0) return false;
    return ZIV_SetDataString(id, text, 1, 0, -1, object) != 0;
}

// The symbols of the project's analysis type (value, text), the empty
// texts left out.
std::vector<std::pair<int, std::string>> AnalysisTypeSymbols() {
    std::vector<std::pair<int, std::string>> symbols;
    const long id = Id("Project", "CompAnalysisType");
    int count = 0;
    // An unknown property leaves the list null and the result empty, which later hides the combo
    // box.
    const OrlimoSymbolList* list = id > 0 ? ZIV_GetSymbolListPointer(&count, id) : nullptr;
    for (int i = 0; list && i < count; ++i) {
        int value = 0;
        const char* text = ZIV_GetSymbolData(&value, list, i);
        if (text && *text) symbols.emplace_back(value, text);
    }
    return symbols;
}

// Empty means that no value is stored or that the stored value has no listed symbol.
std::string CurrentAnalysisTypeText(const std::vector<std::pair<int, std::string>>& symbols) {
    int value = 0;
    if (!ReadInt(Id("Project", "CompAnalysisType"), -1, value)) return std::string();
    for (const auto& s : symbols)
        if (s.first == value) return s.second;
    return std::string();
}

}  // namespace

// Datum 0 is the baseline, and datum n from 1 up is measure object n - 1: datum 3 reads object 2.
bool ReadMeasureRunSimulate(int datum, int& value) {
    if (datum == 0) return ReadInt(Id("MainWiz", "SimulateBaseline"), 0, value);
    return ReadInt(Id("Measure", "Simulate"), datum - 1, value);
}

CDlgRunSim::CDlgRunSim(shell::CZq2Doc* doc, int mode, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_mode(mode) {
    setObjectName("CDlgRunSim");
    m_incentive = doc && doc->m_parametricRuns.m_incentiveAnalysisInProgress != 0;
    // The font has to be set before the controls are placed, since Place turns dialog units into
    // pixels with the parent's font at that moment.
    if (const QFont* font = util::GetSharedFont(1)) setFont(*font);
    m_1157 = new QLabel(this);
    m_1157->setObjectName("1157");
    m_1157->setWordWrap(true);
    Place(m_1157, 7, 7, 186, 18);
    m_1159 = new QLabel("Analysis Type:", this);
    m_1159->setObjectName("1159");
    Place(m_1159, 7, 29, 52, 9);
    m_combo = new QComboBox(this);
    m_combo->setObjectName("1156");
    Place(m_combo, 60, 27, 133, 12);
    m_list = new QListWidget(this);
    m_list->setObjectName("1028");
    Place(m_list, 7, 43, 186, 98);
    m_1158 = new QLabel(this);
    m_1158->setObjectName("1158");
    m_1158->setWordWrap(true);
    Place(m_1158, 7, 145, 186, 18);
    m_ok = new QPushButton("&Simulate", this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    Place(m_ok, 85, 167, 50, 14);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("2");
    Place(m_cancel, 143, 167, 50, 14);
    connect(m_ok, &QPushButton::clicked, this, &CDlgRunSim::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgRunSim::reject);
    const QFontMetrics fm(font());
    // The same conversion as in Place, for 200 by 188 units: a base width of 8 and a height of 16
    // pixels give 400 by 376.
    setFixedSize(200 * util::DialogBaseWidth(fm) / 4, 188 * fm.height() / 8);
    OnInitDialog();
}

QLabel* CDlgRunSim::Text(int id) const {
    switch (id) {
    case 1157: return m_1157;
    case 1158: return m_1158;
    case 1159: return m_1159;
    default: return nullptr;
    }
}

void CDlgRunSim::OnInitDialog() {
    auto add = [this](const std::string& text, int datum, bool checked) {
        auto* item = new QListWidgetItem(QString::fromStdString(text), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The datum, not the row, identifies a measure when the checks are loaded and saved.
        item->setData(Qt::UserRole, datum);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    if (m_mode == kMeasure) {
        setWindowTitle(QString::fromStdString(UI(10, 166)));
        m_1157->setText(QString::fromStdString(UI(10, 167)));
        m_1158->setText(QString::fromStdString(UI(10, 168)));
        // A baseline never named takes the single run's name: a project
        // whose measure wizard left the name empty still has its baseline
        // to compare the measures with.
        std::string baseline;
        if (!ReadText(Id("MainWiz", "BaselineEEMName"), 0, baseline) || baseline.empty()) baseline = "Baseline Design";
        add(baseline, 0, false);
        const int type = shell::OrlimoTypeID("Measure");
        const int count = type > 0 ? ZIV_GetNumObjects(type) : 0;
        for (int i = 1; i <= count; ++i) {
            int kind = 0;
            std::string name;
            // Measures without a positive type or a name are left out, so datums can have gaps: if
            // measure 2 has no name, rows 0, 1 and 2 carry datums 0, 1 and 3.
            if (ReadInt(Id("Measure", "Type"), i - 1, kind) && kind > 0 && ReadText(Id("Measure", "Name"), i - 1, name) &&
                !name.empty())
                add(name, i, false);
        }
        // The items were added unchecked; one without a stored flag stays so.
        LoadChecks();
    } else {
        setWindowTitle(QString::fromStdString(UI(10, 169)));
        m_1157->setText(QString::fromStdString(UI(10, 170)));
        m_1158->setText(QString::fromStdString(UI(10, 171)));
        // The base design starts checked whatever is stored. Its datum 0 is also that of the first
        // parametric run, so SaveChecks tells it by row 0 instead.
        add("Baseline", 0, true);
        if (m_doc) {
            const parametric::CParametricRunSet& runs = m_doc->m_parametricRuns;
            for (int i = 0; i < runs.NumRuns(); ++i)
                add(runs.Run(i)->ShortLabel + " - " + runs.Run(i)->Name, i, runs.Run(i)->SimulateFlag != 0);
        }
    }
    bool combo = false;
    if (m_incentive) {
        setWindowTitle("Ecowend Run Selection");
        const auto symbols = AnalysisTypeSymbols();
        const std::string current = CurrentAnalysisTypeText(symbols);
        for (const auto& s : symbols) {
            m_combo->addItem(QString::fromStdString(s.second), s.first);
            if (s.second == current) m_combo->setCurrentIndex(m_combo->count() - 1);
        }
        // Qt selects the first item added to an empty combo box. Without this reset,
        // StoreAnalysisType would store that item although the user chose nothing.
        if (current.empty()) m_combo->setCurrentIndex(-1);
        combo = !symbols.empty();
    }
    m_combo->setVisible(combo);
    m_1159->setVisible(combo);
}

void CDlgRunSim::LoadChecks() {
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        int value = 0;
        if (ReadMeasureRunSimulate(item->data(Qt::UserRole).toInt(), value))
            item->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
    }
}

void CDlgRunSim::SaveChecks() {
    // Counted afresh on each call. A checked baseline counts in measure mode, but the base design
    // does not count in parametric mode.
    m_selected = 0;
    if (m_mode == kMeasure) {
        const int measureType = shell::OrlimoTypeID("Measure");
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem* item = m_list->item(row);
            const int datum = item->data(Qt::UserRole).toInt();
            int stored = 0;
            if (!ReadMeasureRunSimulate(datum, stored)) {
                // Nothing stored to compare with: a checked run is stored
                // all the same, so the driver makes the run the user chose.
                if (item->checkState() != Qt::Checked) continue;
                stored = 0;
            }
            const Qt::CheckState state = item->checkState();
            if (state == Qt::Checked) ++m_selected;
            // A third state is treated like checked, without counting.
            const bool checked = state != Qt::Unchecked;
            // Only a change between zero and nonzero is written: a stored 5 with a checked item
            // stays 5 and does not mark the data modified.
            if (checked == (stored != 0)) continue;
            const int write = checked ? 1 : 0;
            if (datum == 0) {
                ZIV_SetBDData(Id("MainWiz", "SimulateBaseline"), 0, &write, 0, 0);
            } else {
                ZIV_SetActiveObjectIndex(measureType, datum - 1);
                ZIV_SetBDData(Id("Measure", "Simulate"), 0, &write, 0, datum - 1);
            }
            m_dataModified = true;
        }
    } else if (m_doc) {
        parametric::CParametricRunSet& runs = m_doc->m_parametricRuns;
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem* item = m_list->item(row);
            const bool checked = item->checkState() == Qt::Checked;
            if (row == 0) {
                runs.m_simulateBaseDesign = checked ? 1 : 0;
                continue;
            }
            const int i = item->data(Qt::UserRole).toInt();
            // The datum indexes the run set directly, so it must lie within the current number of
            // runs.
            if (i < 0 || i >= runs.NumRuns()) continue;
            runs.Run(i)->SetSimulateFlag(checked ? 1 : 0);
            if (checked) ++m_selected;
        }
    }
}

void CDlgRunSim::StoreAnalysisType() {
    // isHidden reflects the explicit hiding done in OnInitDialog, whether or not the dialog itself
    // is on screen.
    if (!m_incentive || m_combo->isHidden() || m_combo->currentIndex() < 0) return;
    const std::string text = m_combo->currentText().toStdString();
    const std::string current = CurrentAnalysisTypeText(AnalysisTypeSymbols());
    // The choice is compared by its text but stored by its symbol value; an unchanged type causes
    // no write.
    if (text.empty() || text == current) return;
    const int value = m_combo->currentData().toInt();
    if (ZIV_SetBDData(Id("Project", "CompAnalysisType"), 2, &value, 0, -1) >= 0) m_dataModified = true;
}

void CDlgRunSim::accept() {
    SaveChecks();
    StoreAnalysisType();
    QDialog::accept();
}

void CDlgRunSim::reject() {
    // A changed analysis type is kept even when the runs are not made.
    StoreAnalysisType();
    QDialog::reject();
}

}  // namespace runs
