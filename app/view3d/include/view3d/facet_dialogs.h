// The colour and lighting dialogs of the 3-D view.
//
// "3D Facet Coloring" (CDlg3DFacetColor) edits the rows of one facet type's
// colour options: per row the fill and frame colours on a black and on a
// white background, each cell chosen with the colour chooser. Only the
// cells the user changed are stored (as the user's own values, status 7),
// so untouched rows keep following the program's defaults.
//
// "Ambient Lighting" (CDlg3DFacetLighting) edits the five intensities of a
// light set; the set of Type 0 is shown read-only.
#pragma once

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace spread {
class CZqGridCtrl;
}

namespace view3d {

// A stored colour component shown as a byte (truncated), a byte stored.
int ComponentToByte(float c);
float ByteToComponent(int b);

// The colour chooser: true with the chosen colour in colour on OK. The
// default opens the system chooser preset to the colour; tests replace it.
using ColorChooser = std::function<bool(QColor& colour, QWidget* parent)>;
void SetColorChooser(ColorChooser chooser);  // empty puts the default back

// The layout of the colour dialog's grid: its rectangle in the client area
// and the width of column 0 and of columns 1-4.
struct FacetGridLayout {
    int left = 0, top = 0, width = 0, height = 0;
    int column0 = 0, column = 0;
};
FacetGridLayout FacetColorGridLayout(int clientWidth);

class CDlg3DFacetColor : public QDialog {
    Q_OBJECT
public:
    CDlg3DFacetColor(int facetType, int option, bool showLegend, QWidget* parent = nullptr);
    // Shows "Unknown Facet Type." and answers Rejected when no colour scheme
    // of the type and option exists; otherwise runs the dialog.
    int Run();
    bool Found() const { return m_found; }
    int CurrentOption() const { return m_option; }
    bool ShowLegend() const { return m_showLegend; }
    spread::CZqGridCtrl* Grid() const { return m_grid; }
    QComboBox* OptionList() const { return m_options; }
    // A colour cell (row from 1, column 1-4) as the chooser left it.
    void ChooseCellColor(int row, int col);
    // Saves the grid into the current option (what OK and Yes do).
    void SaveGrid();

    // OK: saves the grid, then closes.
    void accept() override;

private:
    struct Cell {
        bool read = false, changed = false;
    };
    bool FillGrid(bool initialising);
    void OnOptionChanged(int index);
    int m_facetType, m_option;
    bool m_showLegend, m_found = false;
    QComboBox* m_options = nullptr;
    spread::CZqGridCtrl* m_grid = nullptr;
    QCheckBox* m_legend = nullptr;
    QLabel* m_black = nullptr;
    QLabel* m_white = nullptr;
    std::vector<std::array<Cell, 5>> m_cells;
};

// The lighting dialog's size: W = X(180), H = Y(203), and the window height
// with the caption correction.
struct LightingLayout {
    int width = 0, height = 0, windowHeight = 0, left = 0, top = 0;
};
LightingLayout FacetLightingLayout(int screenWidth, int screenHeight, int captionHeight, int charHeight);
// The intensity a typed text stores: the number truncated, 0 for text that
// is not a number.
int ParseIntensity(const std::string& text);

class CDlg3DFacetLighting : public QDialog {
    Q_OBJECT
public:
    CDlg3DFacetLighting(int lightSet, QWidget* parent = nullptr);
    int Run();
    bool Found() const { return m_found; }
    int CurrentSet() const { return m_set; }
    spread::CZqGridCtrl* Grid() const { return m_grid; }
    QComboBox* SetList() const { return m_sets; }
    void SaveGrid();

    // OK: saves the grid, then closes.
    void accept() override;

private:
    bool FillGrid();
    void OnSetChanged(int index);
    int m_set;
    bool m_found = false;
    QPushButton* m_ok = nullptr;
    QComboBox* m_sets = nullptr;
    spread::CZqGridCtrl* m_grid = nullptr;
};

}  // namespace view3d
