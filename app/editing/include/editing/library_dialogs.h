// The component-library dialogs: the choice of a library entry (32001), and
// for a save the options (532: which data and which other components go with
// the component) and the entry's category, name and description (533).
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

// What the library dialog chose (every number -1 until OK).
struct LibraryChoice {
    int library = -1;     // library number (0 the main library)
    int identifier = -1;  // the entry's identifier in its library
    int index = -1;       // the entry's index within its library
    int category = -1;    // 1-based category of the command
    std::string name;     // the entry's name
    int nameUsed = 0;     // VetraExpIsDuplicateUName of the name: non-zero when a component has it
    bool Chosen() const { return library >= 0 && identifier >= 0 && index >= 0 && category >= 0; }
};

// The choice of a library entry for a command: the categories that hold
// entries, then the entries of the chosen category in the main library and
// the project's user library, with the entry's library, file and two
// description lines.
class CDlgLibrary : public QDialog {
    Q_OBJECT
public:
    CDlgLibrary(int command, QWidget* parent, int parentReference);
    const LibraryChoice& Result() const { return m_result; }
    int ParentReference() const { return m_parentReference; }
    QComboBox* Categories() const { return m_categories; }
    QComboBox* Entries() const { return m_entries; }
    // The texts the details show: library name, its file (fitted to the
    // width), the two description lines.
    std::vector<std::string> DetailTexts() const { return {m_libraryName, m_libraryPath, m_line1, m_line2}; }
    void OnCategoryChange();
    void OnEntryChange();
    void OnOK();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int m_command;
    int m_parentReference;
    std::vector<int> m_entryLibrary, m_entryIdentifier;
    LibraryChoice m_result;
    int m_drawnLibrary = -1;
    bool m_placed = false;
    std::string m_libraryName, m_libraryPath, m_line1, m_line2;
    QComboBox* m_categories;
    QComboBox* m_entries;
};

// Loads the library entry into a component just created for it: the entry's
// library into the model's table, then its values, then the component's
// link to it; each failure shows its message (10/19, 10/20, 10/21). True
// when the entry was loaded.
bool LoadLibraryEntryInto(int command, int component, const LibraryChoice& choice);

// One save of components to a library: the target library (its number and
// file), the options of the save and what the save has written so far.
struct LibrarySave {
    int library = -1;
    std::string file;
    LibrarySaveOptions options;
    std::vector<int> written;        // references written
    std::vector<std::string> names;  // entry names used, as typed
};
// Writes the component to the save's library: the save dialog names it (a
// name used before in the same save is refused with 10/156 and the dialog
// shown again); its children and the components it refers to go first when
// the options ask for them; then the entry is appended to the library file
// and the library re-read. 1 written, 2 not saved (Don't Save, or the file
// could not be written: its message names the file), 3 Abort.
int WriteComponentToLibrary(LibrarySave& save, int command, int component, QWidget* parent);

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
