// The start-up options dialog ("Startup Options"): open a recent project,
// select another project, start a wizard or a blank project, run the measure
// analysis or generate a weather file, or exit. The frame reads the choice
// afterwards. And the least form of the "Which Wizard?" choice it needs.
#pragma once

#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QRadioButton;
class QPushButton;

namespace shell {

// "Which Wizard?": a modal choice between the two project wizards.
class CDlgWizardChoice : public QDialog {
    Q_OBJECT
public:
    // The two image buttons (each ends the dialog with its choice) and the
    // help context of the Help button.
    enum { kSchematicButton = 1222, kDevelopmentButton = 1223, kHelpContext = 100003 };
    explicit CDlgWizardChoice(QWidget* parent = nullptr);
    int m_nWizard = 0;  // 0 the schematic-design wizard, 1 the design-development wizard
};

class CDlgStartLoad : public QDialog {
    Q_OBJECT
public:
    // Control identifiers of the dialog.
    enum Control {
        kRecentRadio = 1005, kRecentCombo = 1009, kSelectRadio = 1007, kWizardRadio = 1006,
        kMeasureRadio = 1010, kWeatherRadio = 1344, kBlankRadio = 1008, kOK = 1, kOverview = 1037,
        kExit = 2, kVersion = 1304
    };
    explicit CDlgStartLoad(QWidget* parent = nullptr);

    QWidget* Item(int id) const;
    QComboBox* RecentCombo() const { return m_combo; }
    // The choice: >= 0 a recent-file index; -1 select, -2 wizard, -3 blank,
    // -4 measure analysis, -5 weather file, -10 exit.
    int m_nChoice = -2;
    int m_nWizardChoice = 0;

    // Runs the wizard choice; true with the wizard on OK. Tests replace it.
    std::function<bool(int& wizard)> m_chooseWizard;

    void OnOK();
    void OnExit();

    // Longest display name of a recent project.
    static constexpr int kMaxDisplayName = 55;
    static std::string DisplayName(const std::string& path, const std::string& currentDir);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetChoice(int choice);
    void FitButtonsToTheirTexts();
    std::map<int, QWidget*> m_items;
    QComboBox* m_combo = nullptr;
    bool m_firstPaint = true;
};

}  // namespace shell
