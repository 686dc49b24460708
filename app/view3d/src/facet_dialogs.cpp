// The colour and lighting dialogs of the 3-D view (view3d/facet_dialogs.h).
#include "view3d/facet_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cmath>

#include "document/facet_colors.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"
#include "util/text_helpers.h"
#include "util/ui_strings.h"

namespace view3d {

namespace {

// Runs two modal dialogs that edit stored project data through a grid: facet fill and frame
// colours, and light intensities. Each constructor builds its widgets and calls FillGrid, whose
// result goes into m_found; Run refuses to open the dialog when that is false. The grid holds the
// edits until SaveGrid writes them, either from accept or when the user answers Yes on switching
// to another option or light set. SaveGrid looks its object up from the current m_option or m_set,
// so it has to run before that member changes. The free functions hold the arithmetic for layout,
// colour bytes and number parsing.
constexpr const char* kUnknownFacetType = "Unknown Facet Type.";

// The function-local static is built on first use, so SetColorChooser can be called at any point
// of start-up. While it is empty, ChooseCellColor uses DefaultChooser.
ColorChooser& Chooser() {
    static ColorChooser chooser;
    return chooser;
}

// The colour goes in as the initial selection and comes back as the choice. A cancelled
// QColorDialog returns an invalid colour, in which case the argument stays unchanged.
bool DefaultChooser(QColor& colour, QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(colour, parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return false;
    colour = chosen;
    return true;
}

// Template units (MS Sans Serif 8: a quarter of the average character width,
// an eighth of its height) in pixels of the layout metrics.
int DluX(int n) { return util::X(n * 7 / 4); }
int DluY(int n) { return util::Y(n * 2); }
// Each edge and extent is scaled separately and truncated in DluX: 343 units become 343 * 7 / 4 =
// 600 before util::X is applied, and 186 units of height become 372 before util::Y.
QRect Dlu(int x, int y, int w, int h) { return QRect(DluX(x), DluY(y), DluX(w), DluY(h)); }

QFont DialogFont() {
    const QFont* f = util::GetSharedFont(util::kFontNormal);
    return f ? *f : QApplication::font();
}

QColor ToColor(const float v[3]) {
    return QColor(ComponentToByte(v[0]), ComponentToByte(v[1]), ComponentToByte(v[2]));
}

QString UiText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return QString::fromUtf8(s ? s : "");
}

bool AskYesNo(const char* text) {
    return platform::MessageBox(text, std::string(), platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

}  // namespace

// Truncates rather than rounds, then clamps to 0..255: 0.5 gives 127.5 and so 127, 1.2 gives 306
// and so 255, and a negative component gives 0.
int ComponentToByte(float c) {
    const double b = std::trunc(static_cast<double>(c) * 255);
    return b < 0 ? 0 : b > 255 ? 255 : static_cast<int>(b);
}

float ByteToComponent(int b) { return static_cast<float>(b * (1.0 / 255)); }

void SetColorChooser(ColorChooser chooser) { Chooser() = std::move(chooser); }

// The integer remainder of the division by five goes to column 0: a client width of 603 gives four
// columns of 120 and a first column of 123. The height is the difference of two scaled positions,
// so the bottom edge lands exactly on util::Y(251) whatever the rounding of the top.
FacetGridLayout FacetColorGridLayout(int clientWidth) {
    FacetGridLayout g;
    g.left = 7;
    g.width = clientWidth - 14;
    g.top = util::Y(66);
    g.height = util::Y(251) - g.top;
    g.column = clientWidth / 5;
    g.column0 = clientWidth - 4 * g.column;
    return g;
}

// --- colour dialog ------------------------------------------------------------

CDlg3DFacetColor::CDlg3DFacetColor(int facetType, int option, bool showLegend, QWidget* parent)
    : QDialog(parent), m_facetType(facetType), m_option(option), m_showLegend(showLegend) {
    setObjectName(QStringLiteral("CDlg3DFacetColor"));
    setWindowTitle(QStringLiteral("3D Facet Coloring"));
    setFont(DialogFont());
    const int clientWidth = DluX(343);
    resize(clientWidth, DluY(186));
    auto* label = new QLabel(QStringLiteral("Color By:"), this);
    label->setGeometry(Dlu(21, 9, 34, 8));
    m_options = new QComboBox(this);
    m_options->setObjectName(QStringLiteral("1156"));
    m_options->setGeometry(Dlu(55, 7, 77, 12));
    m_legend = new QCheckBox(QStringLiteral("Show Legend"), this);
    m_legend->setObjectName(QStringLiteral("1030"));
    m_legend->setGeometry(Dlu(183, 9, 70, 10));
    m_legend->setChecked(m_showLegend);
    auto* ok = new QPushButton(UiText(14, 1), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(Dlu(224, 165, 50, 14));
    auto* cancel = new QPushButton(UiText(14, 2), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(Dlu(286, 165, 50, 14));
    // QDialog::accept is virtual, so the click reaches the override below, which saves the grid
    // before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const FacetGridLayout g = FacetColorGridLayout(clientWidth);
    m_grid = new spread::CZqGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("32962"));
    m_grid->setGeometry(g.left, g.top, g.width, g.height);
    m_grid->SetColumnCount(5);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetColumnWidthPx(0, g.column0);
    for (int c = 1; c < 5; ++c) m_grid->SetColumnWidthPx(c, g.column);
    static const char* const kHeaders[5] = {"", "Fill Color", "Frame Color", "Fill Color", "Frame Color"};
    for (int c = 1; c < 5; ++c) m_grid->SetItemText(0, c, kHeaders[c]);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: black; gridline-color: black; }"));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) { ChooseCellColor(row, col); });

    // The first fill comes before the connection to OnOptionChanged; otherwise filling the list
    // could bring up the save question while the dialog is still being built.
    m_found = FillGrid(true);
    connect(m_options, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnOptionChanged(index); });

    // The two captions state what the columns mean: grid columns 1 and 2 hold fill and frame for a
    // black background, columns 3 and 4 the same for a white one. This must match the order of
    // ids.colors used in FillGrid and SaveGrid.
    const int labelTop = util::Y(48), labelHeight = util::Y(64) - labelTop;
    m_black = new QLabel(QStringLiteral("Black Background"), this);
    m_black->setAlignment(Qt::AlignCenter);
    m_black->setGeometry(g.left + g.column0, labelTop, 2 * g.column, labelHeight);
    m_white = new QLabel(QStringLiteral("White Background"), this);
    m_white->setAlignment(Qt::AlignCenter);
    m_white->setGeometry(g.left + g.column0 + 2 * g.column, labelTop, 2 * g.column, labelHeight);
}

// Without an object for the facet type and option there are no rows to edit, so the message
// replaces the dialog and the caller sees the same result as for Cancel.
int CDlg3DFacetColor::Run() {
    if (!m_found) {
        platform::MessageBox(kUnknownFacetType);
        return QDialog::Rejected;
    }
    return exec();
}

// Walks the colour objects of this facet type and shows the first whose option equals m_option; a
// later duplicate is listed but not shown. The option list is filled only when initialising, with
// the option value as item data, because positions in the list need not equal option numbers.
bool CDlg3DFacetColor::FillGrid(bool initialising) {
    const int n = shell::FacetColorObjectCount();
    int current = -1;
    for (int object = 0; object < n; ++object) {
        int type = 0, option = 0;
        if (!shell::ReadFacetTypeAndOption(object, type, option) || type != m_facetType) continue;
        if (initialising) {
            // Qt selects the first item added to an empty combo box and signals the change; the
            // blocker keeps that from counting as a user's choice.
            QSignalBlocker block(m_options);
            m_options->addItem(QString::fromStdString(shell::ColorOptionText(object)), option);
        }
        if (option == m_option && current < 0) current = object;
    }
    // Dropping to the header row and resetting m_cells together keeps the two the same size, so no
    // changed flag of the previous option survives.
    if (current < 0) {
        m_grid->SetRowCount(1);
        m_cells.assign(1, {});
        return false;
    }
    const int rows = shell::ReadRowCount(current);
    m_grid->SetRowCount(rows + 1);
    // One entry more than there are data rows, so that grid row j indexes m_cells directly and
    // entry 0 stands for the header. Rebuilding the vector also clears the changed flags.
    m_cells.assign(static_cast<std::size_t>(rows + 1), {});
    for (int j = 1; j <= rows; ++j) {
        m_grid->SetItemText(j, 0, shell::ReadRowLabel(current, j - 1));
        const shell::FacetColorIds ids = shell::GetFacetColorIds();
        for (int c = 1; c < 5; ++c) {
            float v[3];
            bool read = true;
            for (int k = 0; k < 3; ++k) {
                // Twelve ids, three components for each of the four colour columns: column 3,
                // component 1 is index 2 * 3 + 1 = 7. The rows of one component have consecutive
                // ids, hence id + j - 1.
                const long id = ids.colors[(c - 1) * 3 + k];
                // Despite its name the call serves as a read into v[k], non-zero meaning success.
                // After one failure the remaining components are skipped and v is left partly
                // unset, so v may be used only when read is true.
                read = read && id > 0 && ZIV_SetDataFloat(id + j - 1, &v[k], 0, 0, current) != 0;
            }
            m_grid->SetItemState(j, c, spread::GVIS_READONLY);
            if (read) m_grid->SetItemBkColour(j, c, ToColor(v));
            m_cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)].read = read;
        }
    }
    if (initialising) {
        QSignalBlocker block(m_options);
        // findData cannot miss here: the object found above has this option, and its entry was
        // added in the same pass.
        m_options->setCurrentIndex(m_options->findData(m_option));
    }
    m_grid->AutoSizeColumn(0);
    return true;
}

// Header row and label column are ignored. The new colour goes only into the grid, and the changed
// flag is what makes SaveGrid write it later.
void CDlg3DFacetColor::ChooseCellColor(int row, int col) {
    if (row < 1 || row >= m_grid->GetRowCount() || col < 1 || col > 4) return;
    QColor colour = m_grid->GetItemBkColour(row, col);
    const bool ok = Chooser() ? Chooser()(colour, this) : DefaultChooser(colour, this);
    if (!ok || !colour.isValid()) return;
    m_grid->SetItemBkColour(row, col, colour);
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].changed = true;
    m_grid->viewport()->update();
}

void CDlg3DFacetColor::SaveGrid() {
    const int object = shell::FindFacetColorObject(m_facetType, m_option);
    if (object < 0) return;
    const shell::FacetColorIds ids = shell::GetFacetColorIds();
    // Bounded by the stored rows as well as the grid's, so a difference between the two cannot
    // lead to ids past the object's last row or cells outside the grid.
    const int rows = std::min(shell::ReadRowCount(object), m_grid->GetRowCount() - 1);
    for (int j = 1; j <= rows; ++j) {
        for (int c = 1; c < 5; ++c) {
            // Only what the user chose is stored: an untouched cell (or one
            // whose colour could not be read) keeps the stored values, so
            // the program's defaults still reach it.
            if (!m_cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)].changed) continue;
            const QColor colour = m_grid->GetItemBkColour(j, c);
            const int bytes[3] = {colour.red(), colour.green(), colour.blue()};
            for (int k = 0; k < 3; ++k) {
                const long id = ids.colors[(c - 1) * 3 + k];
                if (id <= 0) continue;
                const float value = ByteToComponent(bytes[k]);
                ZIV_SetBDData(id + j - 1, orlimo::kReal, &value, 0, object, ORLIMO_STATUS_USER_DEFINED);
            }
        }
    }
}

// The question comes while m_option still names the old option, which is where SaveGrid writes.
// FillGrid then replaces the grid and the flags, so after No the edits are gone.
void CDlg3DFacetColor::OnOptionChanged(int index) {
    if (AskYesNo("Do you wish to save the existing facet color option settings?")) SaveGrid();
    m_option = m_options->itemData(index).toInt();
    FillGrid(false);
    update();
}

// The legend choice is taken over only here, so until OK m_showLegend keeps the value given to the
// constructor.
void CDlg3DFacetColor::accept() {
    SaveGrid();
    m_showLegend = m_legend->isChecked();
    QDialog::accept();
}

// --- lighting dialog ----------------------------------------------------------

LightingLayout FacetLightingLayout(int screenWidth, int screenHeight, int captionHeight, int charHeight) {
    // Centred horizontally and util::Y(20) below the vertical centre. If scaling left values
    // unchanged, a 1280 x 800 screen would give left 640 - 90 = 550 and top 400 + 20 - 101 = 319.
    LightingLayout l;
    l.width = util::X(180);
    l.height = util::Y(203);
    l.left = screenWidth / 2 - l.width / 2;
    l.top = screenHeight / 2 + util::Y(20) - l.height / 2;
    l.windowHeight = l.height + static_cast<int>(captionHeight - 1.19 * charHeight + 0.49);
    return l;
}

// Rejected text, infinities and NaN give 0. The limits are applied before the cast because
// converting a double outside the range of int is undefined; 79.9 gives 79 and -3.7 gives -3.
int ParseIntensity(const std::string& text) {
    double v = 0;
    if (!util::ParseNumberText(text.c_str(), v) || !std::isfinite(v)) return 0;
    if (v > 1e6) return 1000000;
    if (v < -1e6) return -1000000;
    return static_cast<int>(v);  // truncated
}

CDlg3DFacetLighting::CDlg3DFacetLighting(int lightSet, QWidget* parent) : QDialog(parent), m_set(lightSet) {
    setObjectName(QStringLiteral("CDlg3DFacetLighting"));
    setWindowTitle(QStringLiteral("Ambient Lighting"));
    setFont(DialogFont());
    const QScreen* screen = QApplication::primaryScreen();
    const QSize full = screen ? screen->size() : QSize(1280, 800);
    const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int charHeight = QFontMetrics(font()).height();
    const LightingLayout l = FacetLightingLayout(full.width(), full.height(), caption, charHeight);
    const int W = l.width, H = l.height;
    // The window's outer height is the corrected height; Qt sizes the client
    // area, below the caption.
    resize(W, std::max(H, l.windowHeight - caption));
    move(l.left, l.top);

    m_ok = new QPushButton(UiText(14, 1), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    // A QRect built from two points includes the bottom right one, so an unscaled 85 - 14 = 71
    // makes a button 72 wide.
    m_ok->setGeometry(QRect(QPoint(W - util::X(85), H - util::Y(56)), QPoint(W - util::X(14), H - util::Y(33))));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_sets = new QComboBox(this);
    m_sets->setObjectName(QStringLiteral("1160"));
    m_sets->setGeometry(util::X(7), util::Y(7), W - util::X(14) - util::X(7), util::Y(22));
    const int n = shell::LightSetObjectCount();
    for (int object = 0; object < n; ++object) {
        int type = 0;
        const std::string text = shell::LightSetText(object);
        if (!shell::ReadLightSetType(object, type) || text.empty()) continue;
        // The Type travels as item data, and OnSetChanged reads it from there, not from the
        // position.
        m_sets->addItem(QString::fromStdString(text), type);
    }
    // The entry whose position equals the current set (sets are listed in
    // order of their Type).
    m_sets->setCurrentIndex(m_set >= 0 && m_set < m_sets->count() ? m_set : -1);

    m_grid = new spread::CZqGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("32961"));
    m_grid->setGeometry(QRect(QPoint(util::X(7), util::Y(44)), QPoint(W - util::X(14), H - util::Y(63))));
    // FillGrid sizes columns and rows from the dialog's and the grid's current size, so both must
    // be set before this call. The connection follows the initial selection so that it raises no
    // question.
    m_found = FillGrid();
    connect(m_sets, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) { OnSetChanged(i); });
}

int CDlg3DFacetLighting::Run() {
    if (!m_found) {
        platform::MessageBox(kUnknownFacetType);
        return QDialog::Rejected;
    }
    return exec();
}

bool CDlg3DFacetLighting::FillGrid() {
    m_grid->SetRowCount(6);
    m_grid->SetColumnCount(2);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    const int W = width();
    const int c0 = (W - 2 * util::X(7)) / 2;
    m_grid->SetColumnWidthPx(0, c0);
    // With an unscaled width of 180, column 0 gets (180 - 14) / 2 = 83; the grid is 160 wide,
    // leaving 160 - 83 - 2 = 75 for the intensities.
    m_grid->SetColumnWidthPx(1, std::max(1, m_grid->width() - c0 - 2));
    static const char* const kRows[6] = {"Light Source", "Viewer", "Top", "Bottom", "Left", "Right"};
    for (int r = 0; r < 6; ++r) m_grid->SetItemText(r, 0, kRows[r]);
    m_grid->SetItemText(0, 1, "Intensity");
    const int object = shell::FindLightSet(m_set);
    int percent[5] = {0, 0, 0, 0, 0};
    const bool found = object >= 0;
    if (found) {
        const long id = shell::GetFacetColorIds().ambientLight;
        for (int i = 0; i < 5; ++i) {
            int v = 0;
            // The five intensities have consecutive ids in the order of the row labels: Viewer at
            // id + 0, Right at id + 4. A value that cannot be read shows as an empty cell.
            const bool read = id > 0 && ZIV_SetDataInteger(id + i, &v, 0, -1, object) != 0;
            percent[i] = v;
            m_grid->SetItemText(i + 1, 1, read ? std::to_string(percent[i]) : std::string());
        }
    }
    // The state is set on each fill, in both directions, because the previous set may have left
    // the cells read-only or editable.
    for (int r = 1; r < 6; ++r) m_grid->SetItemState(r, 1, m_set == 0 || !found ? spread::GVIS_READONLY : 0u);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = std::max(1, (m_grid->height() - 2) / 6);
    for (int r = 0; r < 6; ++r) m_grid->SetRowHeightPx(r, rowHeight);
    return found;
}

void CDlg3DFacetLighting::SaveGrid() {
    // The set of Type 0 is read-only and never written; every other set is
    // written into its first object (the project's sets start with set 0,
    // so this is the object the lighting list shows).
    if (m_set == 0) return;
    const int n = shell::LightSetObjectCount();
    int object = -1;
    for (int i = 0; i < n && object < 0; ++i) {
        int type = 0;
        if (shell::ReadLightSetType(i, type) && type == m_set) object = i;
    }
    const long id = shell::GetFacetColorIds().ambientLight;
    if (object < 0 || id <= 0) return;
    for (int row = 1; row <= 5; ++row) {
        const int value = ParseIntensity(m_grid->GetItemText(row, 1));
        int stored = -1;
        if (!ZIV_SetDataInteger(id + row - 1, &stored, 0, -1, object)) stored = -1;
        // Only a value that differs from the stored one is written, so pressing OK on an untouched
        // row does not mark it as user defined.
        if (value != stored) ZIV_SetBDData(id + row - 1, orlimo::kInteger, &value, 0, object, ORLIMO_STATUS_USER_DEFINED);
    }
}

// As in the colour dialog, saving must come before m_set changes, since SaveGrid finds its object
// by m_set.
void CDlg3DFacetLighting::OnSetChanged(int index) {
    if (AskYesNo("Do you wish to save the existing light option settings?")) SaveGrid();
    m_set = m_sets->itemData(index).toInt();
    FillGrid();
    update();
}

void CDlg3DFacetLighting::accept() {
    SaveGrid();
    QDialog::accept();
}

}  // namespace view3d
