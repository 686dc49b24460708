// CSolvaneOrbDialog: the building-database properties dialog. It edits one
// object of a class in place (the class's current object): one row per
// property of the class, labelled from the definition, with an edit for
// numbers and texts and a list for symbols and object references; every
// change is written at once with the user-defined status (7). The rows are
// spread over the number of tabs asked for; excluded property ids are left
// out.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#define PONDWICK_QT_API __attribute__((visibility("default")))

class QTabWidget;

class PONDWICK_QT_API CSolvaneOrbDialog : public QDialog {
public:
    // The arguments in the order the program passes them: object type,
    // two reserved words, the object-kind flag, the parent, a reserved
    // flag, the size in pixels, the number of tabs, the title and the
    // close button's text, the excluded property ids and their number, an
    // optional text line, the screen name, a reserved flag, the selected
    // screen and the list of screens with its length (kept; the generic
    // dialog has no screens of its own).
    CSolvaneOrbDialog(short objectType, int reserved1, int reserved2, int objectKind, QWidget* parent,
                      int reserved3, int width, int height, int numTabs, const char* title, const char* closeText,
                      const long* excludedIds, int numExcluded, const char* text, const char* screenName,
                      int reserved4, int selectedScreen, const int* screens, int numScreens);
    ~CSolvaneOrbDialog() override;

    // One row of the dialog.
    struct Row {
        long dbid = 0;
        std::string label;
        int dataType = 0;  // the definition's type: 0 integer, 1 real, 2 symbol, 3 text, 4 reference
        int tab = 0;
        QWidget* editor = nullptr;  // QLineEdit or QComboBox
    };
    const std::vector<Row>& Rows() const { return m_rows; }
    const Row* RowOf(long dbid) const;
    QTabWidget* Tabs() const { return m_tabs; }
    const std::string& ScreenName() const { return m_screenName; }
    int ObjectIndex() const { return m_object; }
    // The text shown for a row's current value.
    static std::string ValueText(long dbid, int object);
    // Writes the row's editor value (false when the database refused it; the
    // editor then shows the stored value again).
    bool Commit(const Row& row);
    // Reads every row's value into its editor again.
    void Refresh();

    // The label of a property name: words split at capitals ("InterfaceMode"
    // gives "Interface Mode").
    static std::string LabelOfName(const std::string& name);

private:
    void Fill(const Row& row);

    int m_type = 0;
    int m_object = -1;
    std::string m_screenName;
    std::vector<Row> m_rows;
    QTabWidget* m_tabs = nullptr;
    bool m_filling = false;
};
