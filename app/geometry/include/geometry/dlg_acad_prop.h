// "CAD Drawing Properties": assigns a drawing to the floor's diagram data,
// reads a new drawing file, and edits the drawing's units, scale and origin.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class CAutoCadData;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace view2d {

class ICadDrawingHost;

// Fills a drawing-file list: UI string (15, 0) with item data 9997, then
// (15, 31) without CADFile objects or (15, 32) with some, item data 9998,
// then each CADFile object's name with its object index. Selects the entry
// of the CADFile that diagram-data object diag (-1: the active one) names,
// else the first, and stores its item data in *choice.
void FillCADFileCombo(QComboBox* combo, int* choice, int diag = -1);

inline constexpr int kCadFileNone = 9997;
inline constexpr int kCadFileNew = 9998;

class CDlgAcadProp : public QDialog {
    Q_OBJECT
public:
    CDlgAcadProp(CAutoCadData* drawing, ICadDrawingHost* host, QWidget* parent = nullptr);
    ~CDlgAcadProp() override;

    // 1 when stored (or nothing to store), 0 when a value is refused.
    int ApplyProperties();
    // The file list's choice (close-up or focus loss of the list).
    void OnFileSelection();
    void OnApply();

    CAutoCadData* Drawing() const { return m_drawing; }
    int FileChoice() const { return m_fileChoice; }
    double ScaleValue() const { return m_scaleValue; }
    int UnitsIndex() const { return m_unitsIndex; }
    const QString& Message() const { return m_message; }
    const QString& UnitTypeText() const { return m_unitTypeText; }
    QComboBox* FileList() const { return m_files; }
    QComboBox* UnitsList() const { return m_units; }
    QLineEdit* ScaleEdit() const { return m_scale; }

    // The drawing file chooser (replaceable by tests; the default runs the
    // program's file dialog hook when one is set, else the dialog with the
    // preview pane). False when cancelled.
    static std::function<bool(CAutoCadData* preview, QWidget* parent, std::string& path)>& ChooseDrawing();

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool DataExchange();
    void RefreshControls();
    void ReadNewFile();
    bool ReadComponentPlacement(int component);

    CAutoCadData* m_drawing;
    std::unique_ptr<CAutoCadData> m_owned;
    ICadDrawingHost* m_host;
    QComboBox* m_files = nullptr;
    QComboBox* m_units = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_unitTypeLabel = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLineEdit* m_scale = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_azimuthEdit = nullptr;
    QPushButton* m_apply = nullptr;
    float m_azimuth = 0, m_originX = 0, m_originY = 0;
    double m_scaleValue = 1.0;
    int m_unitsIndex = 1;
    int m_fileChoice = -1;
    QString m_unitTypeText, m_unitLabelText, m_message;
    bool m_busy = false;
};

}  // namespace view2d
