// The start options of the custom footprint and custom zoning editors: what
// the editor starts from and a CAD drawing as its background.
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace wizards {

// The CAD file list's special entries: no drawing, a new drawing file.
enum { kCadEntryNone = 9997, kCadEntryNew = 9998 };

// Fills a CAD file combo (no drawing 9997, a new file 9998, then every
// CADFile object with its index), selects the one the diagram data names
// and gives the selection's item data. The program installs the plan
// editor's filler; without one the combo gets the two special entries.
using CadComboFiller = std::function<void(QComboBox* combo, int* itemData)>;
CadComboFiller& CadFileComboFiller();

// The CAD selection taken when a set-up dialog closes with OK: answers
// whether a new drawing file was asked for. A selection other than the one
// at opening (and not the new file) is stored as DiagData.CADFileComp
// (status 7, the empty text for no drawing); once stored the frame hears
// of it (WM_ZQ_DATAMODIFIED 2, the identifier) and a CADFile object chosen
// by index becomes the active one.
bool TakeCadSelection(QComboBox* combo, int atOpening, QWidget* frame);

class CDlgWizFootprintInit : public QDialog {
public:
    enum { kStartGroup = 1162, kPrevious = 1163, kBlank = 1164, kWidth = 1166, kDepth = 1169,
           kBackgroundGroup = 1170, kCadCombo = 1156 };
    // mode: the start mode the dialog opens with.
    CDlgWizFootprintInit(void* context, QWidget* parent = nullptr, int mode = 0);

    float m_fWidth = 250, m_fDepth = 250;  // the initial display extents
    int m_nMode = 0;                       // 0 the footprint defined before, 1 a blank slate
    bool m_bNewCADFile = false;
    int m_nCadAtOpening = -1;
    void* m_pContext = nullptr;

    QRadioButton* Mode(int mode) const { return mode == 0 ? m_previous : m_blank; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* DepthEdit() const { return m_depth; }
    QComboBox* CadCombo() const { return m_cad; }
    void accept() override;

private:
    void SetMode(int mode);
    QRadioButton *m_previous, *m_blank;
    QLineEdit *m_width, *m_depth;
    QWidget* m_extents[5];
    QComboBox* m_cad;
};

class CDlgWizZoningInit : public QDialog {
public:
    enum { kStartGroup = 1171, kPattern = 1172, kCustom = 1173, kBlank = 1174, kBackgroundGroup = 1175,
           kCadCombo = 1293 };
    // mode: the start mode the dialog opens with (1 falls back to 0 when
    // no custom zones were defined before).
    CDlgWizZoningInit(void* context, int customZones, QWidget* parent = nullptr, int mode = 0);

    int m_nMode = 0;  // 0 the current zoning pattern, 1 the custom zones defined before, 2 a blank slate
    int m_nCustomZones = 0;
    bool m_bNewCADFile = false;
    int m_nCadAtOpening = -1;
    void* m_pContext = nullptr;

    QRadioButton* Mode(int mode) const { return m_modes[mode < 0 || mode > 2 ? 0 : mode]; }
    QComboBox* CadCombo() const { return m_cad; }
    void accept() override;

private:
    QRadioButton* m_modes[3];
    QComboBox* m_cad;
};

}  // namespace wizards
