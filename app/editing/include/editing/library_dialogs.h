// The component-library save dialogs: the options of a save (532: which
// data and which other components go with the component) and the entry's
// category, name and description (533).
#pragma once

#include "editing/delete_rules.h"

#include "screens/data_dialogs.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace editing {

class CDlgLibrarySaveOptions : public QDialog {
    Q_OBJECT
public:
    // The boxes from [preferences] LibSave*; the compliance box only with a
    // ruleset active (disabled otherwise).
    CDlgLibrarySaveOptions(int command, int component, QWidget* parent);
    // The boxes as they stand.
    LibrarySaveOptions Options() const;
    QCheckBox* Box(int id) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_command;
    int m_component;
    std::string m_heading;
    std::string m_name;
};

// The save dialog's answer for Abort.
inline constexpr int kLibrarySaveAbort = 3;

class CDlgLibrarySaveComponent : public QDialog {
    Q_OBJECT
public:
    // categories: the command's library categories (the second chosen when
    // there are at least two); targetEntries: the names in the target
    // library; mainEntriesOfCommand: the main library's entries of the
    // command (empty when the main library is not loaded or is the target).
    CDlgLibrarySaveComponent(int command, int component, const std::vector<std::string>& categories,
                             std::vector<std::string> targetEntries, std::vector<std::string> mainEntriesOfCommand,
                             QWidget* parent);
    void OnOK();
    void OnAbort();
    QComboBox* CategoryList() const { return m_category; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit(int line) const { return line == 1 ? m_line1 : m_line2; }

private:
    std::vector<std::string> m_target;
    std::vector<std::string> m_mainOfCommand;
    QComboBox* m_category;
    QLineEdit* m_name;
    QLineEdit* m_line1;
    QLineEdit* m_line2;
};

}  // namespace editing
