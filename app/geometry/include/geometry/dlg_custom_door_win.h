// The custom door and window dialog: the footprint control (its facets,
// ground level first) top left, the chosen facet's elevation below, the
// selected opening's fields and the create and delete buttons on the right.
// OK writes the customised facets to the wizard data. Opened by Tools >
// "Custom Door/Window Placement" (32978), which then regenerates the input
// file from the wizard data; the wizard's own action posts that command.
#pragma once

#include "geometry/wiz_facets.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell

namespace view2d {

class CViewDoorWinPlacement;
class CZqCtrlFloorPlan;

class CDlgCustomDoorWin : public QDialog {
    Q_OBJECT
public:
    CDlgCustomDoorWin(shell::CZq2Doc* document, const QString& title, QWidget* parent);
    ~CDlgCustomDoorWin() override;

    CZqCtrlFloorPlan* FloorPlan() const { return m_plan; }
    CViewDoorWinPlacement* View() const { return m_view; }
    stExteriorDoorWindow* Selected() const { return m_selected; }
    QLineEdit* Field(int id) const;
    QComboBox* TypeList() const { return m_type; }
    QCheckBox* OpaqueCheck() const { return m_opaque; }

    // The opening becomes the selected one (the fields saved into the
    // previous one first); always 1.
    int SelectOpening(stExteriorDoorWindow* opening);
    // The list of window (door 0), glass door or opaque door types.
    static void FillTypeCombo(QComboBox* list, bool door, bool glass);
    static bool HasBothDoorKinds();
    // The footprint control's pick: its facet shown and its first opening
    // selected.
    int OnFacetChanged();

    void OnCreate();
    void OnDelete();
    void OnOpaqueClicked();
    void OnFit(int mode);

    // The settings key the placement is kept under.
    static constexpr const char* kPlacementKey = "Window Size";

    // OK: the overlap check, the fields, the customised facets written.
    void accept() override;
    void done(int result) override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Layout();
    void LoadFields();
    void ClearFields();
    void EnableFields(bool on);
    // Parses and checks the five fields into the selected opening; false
    // (with the range message and the field focused) when one is refused.
    bool SaveFields();
    void MarkCustomised();
    void SavePlacement();
    void RestorePlacement();

    CZqCtrlFloorPlan* m_plan = nullptr;
    CViewDoorWinPlacement* m_view = nullptr;
    stExteriorDoorWindow* m_selected = nullptr;
    QPushButton* m_done = nullptr;
    QLabel* m_options = nullptr;
    QRadioButton* m_fit[3] = {nullptr, nullptr, nullptr};
    QLabel* m_title = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLineEdit* m_fields[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};  // X, Y, Height, Width, Frame Width
    std::vector<QLabel*> m_rowLabels;
    QComboBox* m_type = nullptr;
    QCheckBox* m_opaque = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_loading = false;
};

// "Create Custom Door/Window": what to create, its place, size and type.
class CDlgCreateCustomDoorWindow : public QDialog {
    Q_OBJECT
public:
    CDlgCreateCustomDoorWindow(float maxHeight, float maxWidth, bool doorsAllowed, QWidget* parent);
    float m_maxHeight, m_maxWidth;
    bool m_doorsAllowed;
    float m_frameWidth = 0, m_height = 0, m_width = 0, m_x = 0, m_y = 0;
    int m_opaque = 0;
    int m_typeData = -1, m_typeSelection = -1;
    int m_isDoor = 0;
    QComboBox* CreateList() const { return m_create; }
    QComboBox* TypeList() const { return m_type; }
    QCheckBox* OpaqueCheck() const { return m_opaqueCheck; }
    QLineEdit* Field(int id) const;

    // OK: a type chosen and every value within its range.
    void accept() override;

private:
    void OnCreateChoice();
    void OnOpaqueClicked();
    QComboBox* m_create = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_opaqueCheck = nullptr;
    QLineEdit* m_edits[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};  // X, Y, Width, Height, Frame Width
};

// A number field against a range: the value, or the range message
// ("Please enter a number between %s and %s.") shown, the field focused and
// false.
bool CheckFloatField(QLineEdit* field, float low, float high, float* value);

// Command 32978 "C&ustom Door/Window Placement": the dialog on the active
// document; after OK the project's DetailedModelEdits goes back to its
// default and the input file is regenerated from the wizard data.
void RegisterCustomDoorWindowCommand(shell::CMainFrame& frame);

}  // namespace view2d
