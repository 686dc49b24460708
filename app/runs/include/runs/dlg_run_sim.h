// The run selection dialog of Perform Simulation (template 377): the measure
// runs (the baseline and each Measure with a type and a name) or the
// parametric runs (the baseline and each run of the document) with a check
// each; in the incentive-programme mode also the analysis type.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace shell {
class CZq2Doc;
}

namespace runs {

class CDlgRunSim : public QDialog {
    Q_OBJECT
public:
    enum Mode { kParametric = 0, kMeasure = 1 };
    CDlgRunSim(shell::CZq2Doc* doc, int mode, QWidget* parent = nullptr);

    // The checked runs OK counted (measure mode: the baseline too;
    // parametric mode: the runs only) and whether a simulate flag or the
    // analysis type was written to the building database.
    int SelectedCount() const { return m_selected; }
    bool DataModified() const { return m_dataModified; }

    QListWidget* List() const { return m_list; }
    QComboBox* AnalysisType() const { return m_combo; }
    QLabel* Text(int id) const;
    QPushButton* SimulateButton() const { return m_ok; }

    void accept() override;
    void reject() override;

private:
    void OnInitDialog();
    void LoadChecks();
    void SaveChecks();
    void StoreAnalysisType();

    shell::CZq2Doc* m_doc;
    int m_mode;
    bool m_incentive = false;
    bool m_dataModified = false;
    int m_selected = 0;
    QComboBox* m_combo = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_1157 = nullptr;
    QLabel* m_1158 = nullptr;
    QLabel* m_1159 = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The stored simulate value of a run of the measure-run list (item datum 0
// the baseline's MainWiz:SimulateBaseline, n the Simulate of Measure n-1);
// false when it cannot be read.
bool ReadMeasureRunSimulate(int datum, int& value);

}  // namespace runs
