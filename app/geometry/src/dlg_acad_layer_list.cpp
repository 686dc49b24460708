// "CAD Drawing Layers" (template 490).
#include "geometry/dlg_acad_layer_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "cadmesh/cadmesh.h"
#include "cindrel/model.h"
#include "document/diag_data.h"
#include "geometry/cad_host.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace view2d {

namespace {

// Lists the layers of a CAD drawing that hold entities, and a row's check box switches its layer's
// visibility at once, in the drawing itself. The host holds the list of selected layers and runs
// their blink, which several handlers stop and restart around their changes. The visibility found
// when the list was filled is kept per row, beside a per-row toggle mark. Done uses the marks to
// decide whether the flags need storing, while Reset All and reject put the kept visibility back.
const char* const kSelectAll = "&Select All Layers";
const char* const kDeselectAll = "&De-Select All Layers";
const char* const kUncheckAll = "&Un-Check All Layers";
const char* const kCheckAll = "&Check All Layers";

// Gives 0 when there is no current model or it has no FLOOR command; a command index of 0 counts
// as not found.
int ActiveFloor() {
    cindrel::Model* m = cindrel::CurrentModel();
    const int command = m ? m->CommandIndex("FLOOR") : 0;
    return command > 0 ? m->Active(command) : 0;
}

}  // namespace

// The signals are connected after the first fill and m_initialised is turned on last, so building
// the rows runs none of the handlers.
CDlgAcadLayerList::CDlgAcadLayerList(CAutoCadData* drawing, ICadDrawingHost* host, QWidget* parent)
    : QDialog(parent), m_drawing(drawing), m_host(host) {
    setObjectName("CDlgAcadLayerList");
    setWindowTitle("CAD Drawing Layers");
    auto* top = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("1070");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    top->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    m_selectAll = new QPushButton(kSelectAll, this);
    m_selectAll->setObjectName("1261");
    m_uncheckAll = new QPushButton(kUncheckAll, this);
    m_uncheckAll->setObjectName("1262");
    m_reset = new QPushButton("&Reset All", this);
    m_reset->setObjectName("1296");
    m_done = new QPushButton(this);
    m_done->setObjectName("1");
    m_done->setDefault(true);
    // Without this, Qt would make one of these the default button while it has the focus, and
    // Enter would press it instead of Done.
    for (QPushButton* b : {m_selectAll, m_uncheckAll, m_reset}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    row->addWidget(m_done);
    top->addLayout(row);
    resize(540, 360);

    // Init.
    const QFont* font = util::GetSharedFont(1);
    if (font) m_done->setFont(*font);
    const char* done = util::GetUIString(14, 0);
    m_done->setText(QString::fromLatin1(done && *done ? done : "&Done"));
    if (font) m_list->setFont(*font);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({"Name", "Num Entities", "Visible", "Layer#"});
    m_list->setColumnWidth(0, 300);
    m_list->setColumnWidth(1, 90);
    m_list->setColumnWidth(2, 70);
    // The handlers take the layer index from the item's user data; this hidden column just repeats
    // it as text.
    m_list->setColumnHidden(3, true);
    if (m_drawing) FillList();
    connect(m_list, &QTreeWidget::itemChanged, this, &CDlgAcadLayerList::OnItemChanged);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { OnClicked(item); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Refilling and resetting also drop the selection, and those steps must not rewrite the
        // host's list or redraw halfway through.
        if (!m_initialised || m_resetting) return;
        CollectSelectedLayers();
        if (m_host) m_host->RedrawCad(false);
    });
    connect(m_selectAll, &QPushButton::clicked, this, &CDlgAcadLayerList::OnSelectAll);
    connect(m_uncheckAll, &QPushButton::clicked, this, &CDlgAcadLayerList::OnUncheckAll);
    connect(m_reset, &QPushButton::clicked, this, &CDlgAcadLayerList::OnResetAll);
    connect(m_done, &QPushButton::clicked, this, &CDlgAcadLayerList::accept);
    m_initialised = 1;
}

int CDlgAcadLayerList::LayerOf(QTreeWidgetItem* item) const {
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Rebuilds the rows and takes the drawing's present visibility as the new opening state. Layers
// without entities are left out, so a row number is not a layer index: with layers 0, 1 and 2
// where 1 is empty, rows 0 and 1 stand for layers 0 and 2. m_opening and m_toggles go by row;
// LayerOf leads from a row's item to its layer.
void CDlgAcadLayerList::FillList() {
    const bool was = m_initialised;
    m_initialised = 0;  // the rows' own changes are no switches
    m_list->clear();
    m_opening.clear();
    m_toggles.clear();
    for (int i = 0; m_drawing && i < m_drawing->GetNumLayers(); ++i) {
        const CAutoCadLayer& layer = *m_drawing->GetLayer(i);
        if (layer.GetNumEntities() <= 0) continue;
        auto* item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setText(0, QString::fromStdString(layer.GetName()));
        item->setText(1, QString::asprintf("%d", layer.GetNumEntities()));
        item->setCheckState(0, layer.IsVisible() ? Qt::Checked : Qt::Unchecked);
        item->setText(2, layer.IsVisible() ? "Visible" : "Invisible");
        item->setText(3, QString::number(i));
        item->setData(0, Qt::UserRole, i);  // a Qt item always takes its data: no "Opps"
        m_list->addTopLevelItem(item);
        m_opening.push_back(layer.IsVisible() ? 1 : 0);
    }
    m_toggles.assign(m_opening.size(), 0);
    // Put back as found and not set to 1, because the constructor turns it on itself at its end.
    m_initialised = was;
}

// Makes a layer the current one. The blink stops and the previous layer is drawn again before its
// index is overwritten, and the host's selection is rebuilt before the blink restarts. A negative
// m_highlighted means there is no previous layer to draw.
void CDlgAcadLayerList::Highlight(int layer) {
    if (!m_host) return;
    if (m_highlighted >= 0) {
        m_host->StopCadLayerBlink();
        m_host->DrawCadLayer(m_highlighted);
    }
    m_highlighted = layer;
    m_host->CurrentCadLayer() = layer;
    CollectSelectedLayers();
    m_host->StartCadLayerBlink();
    m_host->RedrawCad(false);
}

void CDlgAcadLayerList::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (m_resetting || !m_initialised || !item) return;
    if (!m_inChange && column == 0 && m_drawing) {
        // Writing the Visible text below emits itemChanged again; the nested call sees this flag
        // and does nothing.
        m_inChange = true;
        const int row = m_list->indexOfTopLevelItem(item);
        CAutoCadLayer* layer = m_drawing->GetLayer(LayerOf(item));
        const bool checked = item->checkState(0) == Qt::Checked;
        // Acts only where the box and the layer disagree, so each pass is a real switch. The XOR
        // then cancels pairs: off and on again takes the mark from 0 to 1 to 0, and accept does
        // not count the row.
        if (layer && row >= 0 && layer->IsVisible() != checked) {
            // NoUpdate moves the current row without touching the selection, so several selected
            // rows stay selected when one box is ticked.
            m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            layer->SetVisibleFlag(checked);
            m_toggles[static_cast<std::size_t>(row)] ^= 1;
            item->setText(2, checked ? "Visible" : "Invisible");
        }
        m_inChange = false;
    }
    if (!m_inChange) Highlight(LayerOf(item));
}

void CDlgAcadLayerList::OnClicked(QTreeWidgetItem* item) { Highlight(item ? LayerOf(item) : 0); }

// Rebuilds the host's list in row order from the rows selected now. The vector belongs to the host
// and is changed in place.
void CDlgAcadLayerList::CollectSelectedLayers() {
    if (!m_host) return;
    std::vector<int>& selected = m_host->SelectedCadLayers();
    selected.clear();
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = m_list->topLevelItem(r);
        if (item->isSelected()) selected.push_back(LayerOf(item));
    }
}

// The button's caption is the state: it tells whether the next press selects or clears. An empty
// list takes the clearing branch, so its caption stays at Select All.
void CDlgAcadLayerList::OnSelectAll() {
    if (m_host) m_host->StopCadLayerBlink();
    if (m_list->topLevelItemCount() > 0 && m_selectAll->text() == kSelectAll) {
        m_list->selectAll();
        m_selectAll->setText(kDeselectAll);
    } else {
        m_list->clearSelection();
        m_selectAll->setText(kSelectAll);
    }
    // Qt sends no selection signal when the selection stays as it was, so the host's list is also
    // brought up to date here.
    CollectSelectedLayers();
    update();
    m_list->repaint();
    if (m_host) m_host->StartCadLayerBlink();
}

// The caption holds the state here too: the first press unchecks, the next one checks. Each
// changed box passes through OnItemChanged, which sets the layer's flag, the toggle mark and the
// highlight.
void CDlgAcadLayerList::OnUncheckAll() {
    if (m_host) m_host->StopCadLayerBlink();
    const bool check = m_list->topLevelItemCount() > 0 && m_uncheckAll->text() == kCheckAll;
    for (int r = 0; r < m_list->topLevelItemCount(); ++r)
        m_list->topLevelItem(r)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    m_uncheckAll->setText(check ? kUncheckAll : kCheckAll);
    update();
    if (m_host) m_host->StartCadLayerBlink();
}

// Writes the opening visibility to the layers and clears the marks, but leaves the check boxes
// alone, so a caller that stays open must refill the list. It works by row and needs the rows and
// m_opening to come from the same fill.
void CDlgAcadLayerList::RestoreVisibility() {
    for (int r = 0; r < m_list->topLevelItemCount() && r < static_cast<int>(m_opening.size()); ++r) {
        CAutoCadLayer* layer = m_drawing ? m_drawing->GetLayer(LayerOf(m_list->topLevelItem(r))) : nullptr;
        if (layer) layer->SetVisibleFlag(m_opening[static_cast<std::size_t>(r)] != 0);
        m_toggles[static_cast<std::size_t>(r)] = 0;
    }
}

void CDlgAcadLayerList::OnResetAll() {
    if (m_host) m_host->StopCadLayerBlink();
    // Held over the whole reset, since FillList guards just its own changes and clearSelection
    // would otherwise collect and redraw.
    m_resetting = 1;
    // Must run before FillList, which reads the layers' flags as the new opening state and would
    // otherwise adopt the very switches being undone.
    RestoreVisibility();
    FillList();
    if (m_host) m_host->SelectedCadLayers().clear();
    m_list->clearSelection();
    for (int r = 0; m_host && r < m_list->topLevelItemCount(); ++r) m_host->DrawCadLayer(LayerOf(m_list->topLevelItem(r)));
    m_selectAll->setText(kSelectAll);
    m_uncheckAll->setText(kUncheckAll);
    m_resetting = 0;
    update();
    if (m_host) {
        m_host->RedrawCad(true);
        m_host->StartCadLayerBlink();
    }
}

// Stores the flags if a layer ends up different from its opening state, and otherwise just redraws
// and closes. For edit kind 0 it may ask first: Yes copies the floor's DiagData, No goes on with
// the present one, and Cancel undoes the switches and still closes the dialog as accepted.
void CDlgAcadLayerList::accept() {
    if (m_host) {
        m_host->StopCadLayerBlink();
        if (m_highlighted >= 0) m_host->DrawCadLayer(m_highlighted);
    }
    int n = 0;
    // Counts net switches: marks of 1, 0, 1 give n = 2.
    for (int t : m_toggles) n += t == 1 ? 1 : 0;
    if (m_drawing && n > 0) {
        if (m_host && m_host->CadEditKind() == 0) {
            char lead[160];
            if (n == 1)
                std::snprintf(lead, sizeof lead, "The toggled CAD drawing layer corresponds to the active floor");
            else
                std::snprintf(lead, sizeof lead, "The %d toggled CAD drawing layers correspond to the active floor", n);
            int answer = platform::IDNO;
            if (shell::AskModifyOnlyActiveFloor(answer, this, m_host->CadDiagDataIndex(), lead)) {
                if (answer == platform::IDYES) {
                    const int type = ZIV_GetDBComponentID("DiagData");
                    // The copy is taken to be the last object: with 5 DiagData objects after
                    // copying, the host gets index 4.
                    if (shell::CopyFloorDiagData(ActiveFloor()) && type > 0)
                        m_host->SetLastDiagDataIndex(ZIV_GetNumObjects(type) - 1);
                } else if (answer == platform::IDCANCEL) {
                    RestoreVisibility();
                    m_drawing->ApplyProjectDWGLayerVisibilityFlags(m_host->CadDiagDataIndex());
                    m_host->RedrawCad(false);
                    QDialog::accept();
                    return;
                }
            }
        }
        // Read after the question, because a Yes may have given the host a new index.
        const int diag = m_host ? m_host->CadDiagDataIndex() : -1;
        m_drawing->InitializeDWGLayerVisibilityFlags(diag);
        if (m_host && m_host->CadFrame())
            util::SendZqMessage(m_host->CadFrame(), util::WM_ZQ_DATAMODIFIED, 2,
                                static_cast<util::ZqLParam>(ZIV_GetDatabaseID("DiagData:ShowCADLayer")));
    }
    if (m_host) m_host->RedrawCad(false);
    QDialog::accept();
}

// Qt sends Escape and the window's close button here, so both undo switches that are already in
// the drawing.
void CDlgAcadLayerList::reject() {
    if (m_host) {
        m_host->StopCadLayerBlink();
        if (m_highlighted >= 0) m_host->DrawCadLayer(m_highlighted);
    }
    if (m_drawing) {
        // Every change of the dialog undone: the visibility at opening, then
        // the flags the project stored.
        RestoreVisibility();
        m_drawing->ApplyProjectDWGLayerVisibilityFlags(m_host ? m_host->CadDiagDataIndex() : -1);
    }
    if (m_host) m_host->RedrawCad(false);
    QDialog::reject();
}

}  // namespace view2d
