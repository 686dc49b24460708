// The geometry list dialogs (geometry/geometry_dialogs.h).
#include "geometry/geometry_dialogs.h"

#include "geometry/kv_polygon.h"

#include "cindrel/cindrel.h"
#include "document/command_geometry.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>

namespace view2d {

namespace {

// Shows geometry as tables in modal dialogs: the objects with their vertex coordinates, the
// components a document has recorded as having invalid geometry, and the children placed at or
// beyond a given vertex number. Free functions turn the data into rows of strings. Each dialog's
// constructor hands its columns and rows to Fill, then places the widgets from the list width that
// Fill worked out, so a table is a snapshot from that moment. RegisterGeometryListingCommand ties
// the first dialog to a command and the second to the active document.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// A component's name, copied at once (the extension layer reuses its buffer).
std::string ComponentName(int command, int reference) {
    const char* s = Extora_GetComponentName(command, reference);
    return s ? std::string(s) : std::string();
}

std::string TypeAndName(int command, int reference) {
    const char* type = shell::GetComponentTypeString(command);
    return std::string(type ? type : "") + ":  '" + ComponentName(command, reference) + "'";
}

// "%.1f" of a coordinate; a value that rounds to zero shows as "0.0",
// whatever its sign (a wall's corner computed as -1e-15 is at 0).
std::string Coordinate(double v) {
    // The sign is judged after formatting, because rounding decides it: -0.04 prints as -0.0 and
    // becomes 0.0, while -0.06 prints as -0.1 and stays.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    if (std::strcmp(text, "-0.0") == 0) return "0.0";
    return text;
}

// A runModal hook on the main frame takes the place of exec, and its result is returned as the
// dialog's own.
int RunDialog(QDialog& dialog) {
    shell::CMainFrame* frame = shell::GetMainFrame();
    if (frame && frame->m_services.runModal) return frame->m_services.runModal(dialog);
    return dialog.exec();
}

// The dialogs' layout in design units: the list from (7, top) to the
// dialog's width less 7, Done centred below.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75, kButtonHeight = 23;

}  // namespace

// The index is the geometry kind that GeometryListingRows loops over, so the array and that loop's
// limit of 20 have to change together. Other numbers give an empty string.
const char* GeometryTypeName(int type) {
    static const char* const names[20] = {
        "Floor",         "Space",           "Building Shade",    "Fixed Shade", "Exterior Wall",
        "Interior Wall", "Underground Wall", "Roof",             "Ceiling",     "Exterior Floor",
        "Interior Floor", "Underground Floor", "Window",         "Door",        "Window Overhang",
        "Window Fin",    "Door Overhang",   "Door Fin",          "Window Setback", "Door Setback"};
    return type >= 0 && type < 20 ? names[type] : "";
}

// Gives one row per vertex. An object without a record or without vertices still gets a row with
// its type and name, so it does not vanish from the listing.
std::vector<ListRow> GeometryListingRows() {
    std::vector<ListRow> rows;
    std::vector<std::int32_t> refs;
    std::vector<const std::int32_t*> records;
    std::vector<unsigned> flags;
    for (int type = 0; type < 20; ++type) {
        const int n = shell::CollectCommandGeometry(type, refs, records, flags, true);
        for (int i = 0; i < n; ++i) {
            const int reference = refs[static_cast<std::size_t>(i)];
            const std::int32_t* record = records[static_cast<std::size_t>(i)];
            ListRow row = {GeometryTypeName(type), ComponentName(VetraExpGetCommandFromReference(reference), reference),
                           "", "", "", ""};
            const int count = record ? record[0] : 0;
            if (count <= 0) {
                rows.push_back(std::move(row));
                continue;
            }
            for (int k = 1; k <= count; ++k) {
                float xyz[3];
                // The count takes word 0, so vertex 1 starts at word 1 and vertex 2 at word 4.
                std::memcpy(xyz, record + 1 + 3 * (k - 1), sizeof xyz);
                // Type and name appear on the first vertex's row alone. The assignment also gives
                // row its six cells back after the previous pass moved them away, and the indexing
                // below needs them.
                if (k > 1) row = {" ", "", "", "", "", ""};
                char vtx[16];
                std::snprintf(vtx, sizeof vtx, "%d:", k);
                row[2] = vtx;
                for (int c = 0; c < 3; ++c) row[static_cast<std::size_t>(3 + c)] = Coordinate(xyz[c]);
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

std::vector<ListRow> GeometryErrorRows(const shell::CZq2Doc& document) {
    std::vector<ListRow> rows;
    for (const shell::CVtkComponentData* record : document.m_geometryErrors)
        if (record) rows.push_back({GeometryTypeName(record->kind), record->GetName()});
    return rows;
}

// Keeps the children whose vertex is not below vertexCount: with a count of 4, vertex 3 is left
// out and vertex 4 is listed.
std::vector<ListRow> ChildVertexLocationRows(int vertexCount, const CKvPolygon& polygon) {
    std::vector<ListRow> rows;
    for (const KvChildVertexRef& c : polygon.m_childRefs) {
        if (c.vertex < vertexCount) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%d", c.vertex);
        rows.push_back({TypeAndName(c.childCommand, c.childReference), TypeAndName(c.ownerCommand, c.ownerReference),
                        number});
    }
    return rows;
}

// ---- the dialogs ---------------------------------------------------------------

CGeometryListDialogBase::CGeometryListDialogBase(const char* objectName, const std::string& caption, int listId,
                                                 QWidget* parent)
    : QDialog(parent) {
    // Nothing is positioned here: the derived constructors call Fill and then set the geometry.
    // The list and the button are children of the dialog and are deleted with it.
    setObjectName(objectName);
    setWindowTitle(QString::fromStdString(caption));
    setModal(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(listId));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    // Equal heights let the tree measure one row instead of each, which helps with long listings.
    // The rows must then stay equally tall.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_done = new QPushButton("Done", this);
    m_done->setObjectName("1");
    m_done->setProperty("zqControlId", 1);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

// Appends to the list without clearing it, so a second call would add its rows after the first
// ones. It also sets the list's minimum width, which the derived constructors read to size the
// dialog, so it has to run before they place anything.
void CGeometryListDialogBase::Fill(const std::vector<ListColumn>& columns, const std::vector<ListRow>& rows) {
    m_list->setColumnCount(static_cast<int>(columns.size()));
    // The header's own minimum size and its stretched last column could otherwise override the
    // widths set below.
    m_list->header()->setMinimumSectionSize(1);
    m_list->header()->setStretchLastSection(false);
    QStringList headers;
    for (const ListColumn& c : columns) headers << QString::fromStdString(c.caption);
    m_list->setHeaderLabels(headers);
    int width = 0;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const ListColumn& c = columns[static_cast<std::size_t>(i)];
        m_list->setColumnWidth(i, util::X(c.width));
        m_list->headerItem()->setTextAlignment(i, c.alignment | Qt::AlignVCenter);
        // Each column is scaled by itself and then added, so the sum matches the columns even
        // where scaling rounds.
        width += util::X(c.width);
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(rows.size()));
    for (const ListRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < static_cast<int>(columns.size()) && i < static_cast<int>(r.size()); ++i) {
            item->setText(i, QString::fromStdString(r[static_cast<std::size_t>(i)]));
            item->setTextAlignment(i, columns[static_cast<std::size_t>(i)].alignment | Qt::AlignVCenter);
        }
        items << item;
    }
    m_list->addTopLevelItems(items);
    // The list is as wide as its columns and a scroll bar.
    m_list->setMinimumWidth(width + util::X(24));
}

CDlgGeometryList::CDlgGeometryList(QWidget* parent)
    : CGeometryListDialogBase("CDlgGeometryList", "Geometry Listing", 1034, parent) {
    const int right = Qt::AlignRight, left = Qt::AlignLeft;
    // In design units the columns add up to 98 + 165 + 30 + 3 * 55 = 458. With the 24 that Fill
    // adds, the list is 482 wide.
    Fill({{"Type", 98, left}, {"Name", 165, left}, {"Vtx", 30, right}, {"X", 55, right}, {"Y", 55, right},
          {"Z", 55, right}},
         GeometryListingRows());
    const int w = m_list->minimumWidth();
    m_list->setGeometry(util::X(kMargin), util::Y(kMargin), w, util::Y(300));
    // Centred under the list: at a scale of one, 7 + (482 - 75) / 2 gives x = 210.
    m_done->setGeometry(util::X(kMargin) + (w - util::X(kButtonWidth)) / 2, m_list->geometry().bottom() + util::Y(8),
                        util::X(kButtonWidth), util::Y(kButtonHeight));
    setFixedSize(w + 2 * util::X(kMargin), m_done->geometry().bottom() + util::Y(kMargin));
}

CDlgGeometryErrors::CDlgGeometryErrors(shell::CZq2Doc* document, QWidget* parent)
    : CGeometryListDialogBase("CDlgGeometryErrors", "Geometry Component Error Listing", 1038, parent),
      m_pDoc(document) {
    auto* label = new QLabel("The following building components have invalid geometric data:", this);
    label->setObjectName("label");
    label->setWordWrap(true);
    // Without a document the dialog opens with an empty list.
    Fill({{"Type", 98, Qt::AlignLeft}, {"Name", 165, Qt::AlignLeft}},
         document ? GeometryErrorRows(*document) : std::vector<ListRow>{});
    const int w = m_list->minimumWidth();
    label->setGeometry(util::X(kMargin), util::Y(kMargin), w, util::Y(32));
    m_list->setGeometry(util::X(kMargin), label->geometry().bottom() + util::Y(4), w, util::Y(160));
    m_done->setGeometry(util::X(kMargin) + (w - util::X(kButtonWidth)) / 2, m_list->geometry().bottom() + util::Y(8),
                        util::X(kButtonWidth), util::Y(kButtonHeight));
    setFixedSize(w + 2 * util::X(kMargin), m_done->geometry().bottom() + util::Y(kMargin));
}

// The child dialog: two text lines above the list (y 20 and 36), two
// below it (5 and 21 under its bottom edge), then Done.
CDlgChildVertexLocation::CDlgChildVertexLocation(int vertexCount, CKvPolygon* polygon, QWidget* parent)
    : CGeometryListDialogBase("CDlgChildVertexLocation", UI(28, 5), 1094, parent),
      m_nNumVertices(vertexCount),
      m_pPolygon(polygon) {
    if (const QFont* font = util::GetSharedFont(1)) {
        m_done->setFont(*font);
        m_list->setFont(*font);
    }
    m_done->setText(QString::fromStdString(UI(14, 0)));
    Fill({{UI(28, 0), 245, Qt::AlignLeft}, {UI(28, 1), 265, Qt::AlignLeft}, {UI(28, 2), 45, Qt::AlignHCenter}},
         polygon ? ChildVertexLocationRows(vertexCount, *polygon) : std::vector<ListRow>{});
    const int w = m_list->minimumWidth();
    m_list->setGeometry(util::X(kMargin), util::Y(56), w, util::Y(140));
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below the
    // list. paintEvent starts from the same row, and the 44 units before Done leave room for its
    // two lower lines.
    const int below = m_list->geometry().bottom() + 1;
    m_done->setGeometry(util::X(kMargin) + (w - util::X(kButtonWidth)) / 2, below + util::Y(44),
                        util::X(kButtonWidth), util::Y(kButtonHeight));
    setFixedSize(w + 2 * util::X(kMargin), m_done->geometry().bottom() + util::Y(kMargin));
}

// The four texts are painted instead of being labels. m_painted is emptied at each repaint, so it
// describes the lines of the latest one, with their positions.
void CDlgChildVertexLocation::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    m_painted.clear();
    QPainter p(this);
    if (const QFont* font = util::GetSharedFont(1)) p.setFont(*font);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(palette().color(QPalette::WindowText));
    const int x = util::X(17);
    const int bottom = m_list->geometry().bottom() + 1;
    char first[512];
    // The UI string is the format and the vertex count its one argument, so it may hold a single
    // %d and no other conversion. The result is cut at 511 characters.
    std::snprintf(first, sizeof first, UI(28, 6).c_str(), m_nNumVertices);
    const std::pair<std::string, int> texts[4] = {
        {first, util::Y(20)}, {UI(28, 7), util::Y(36)}, {UI(28, 3), bottom + util::Y(5)}, {UI(28, 4), bottom + util::Y(21)}};
    for (const auto& t : texts) {
        if (t.first.empty()) continue;
        const QRect box(x, t.second, width() - x, height() - t.second);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(t.first));
        m_painted.push_back({t.first, x, t.second});
    }
}

// ---- command 33054 and the document's error listing --------------------------------

bool OnUpdateGeometryDataListing() {
    if (shell::g_nProgramMode != 0) return false;
    const int project = ZIV_GetDBComponentID("Project");
    // The id is tested first, so a component that was not found is not used to count objects.
    return project > 0 && ZIV_GetNumObjects(project) > 0;
}

void OnGeometryDataListing(QWidget* parent) {
    CDlgGeometryList dialog(parent);
    RunDialog(dialog);
}

void RegisterGeometryListingCommand(shell::CMainFrame& frame) {
    // The lambdas copy this pointer, so the frame has to live as long as they can be called.
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(33054, [f] { OnGeometryDataListing(f); });
    frame.SetCommandUpdateRule(33054, [] { return OnUpdateGeometryDataListing(); });
    // The document active at this moment gets the hook; with none active nothing is set. The hook
    // keeps a plain pointer to the document that stores it.
    if (shell::CZq2Doc* doc = frame.GetActiveDocument())
        doc->m_services.showGeometryErrors = [doc, f] {
            CDlgGeometryErrors dialog(doc, f);
            RunDialog(dialog);
        };
}

}  // namespace view2d
