// The building-database properties dialog.
#include "pondwick/orb_dialog.h"

#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "bound_editor.h"
#include "pondwick/wizard_dialog.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// A value text in the C locale: integers as they are, reals with up to six
// significant digits.
std::string NumberText(double v, bool integer) {
    // With "%g" 0.5 gives "0.5" and 1234567 gives "1.23457e+06", so the text of a real can hold
    // fewer digits than the stored value. CommitBoundEditor compares texts for that reason.
    char buffer[64];
    if (integer)
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v));
    else
        std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

}  // namespace

// Splits a run-together name into words. A space goes before a capital that follows a small
// letter, or that follows a capital and starts a new word. "FloorArea" gives "Floor Area". In
// "HVACSystem" the V, A and C follow capitals but have no small letter after them, while the S has
// one, so the result is "HVAC System".
std::string CSolvaneOrbDialog::LabelOfName(const std::string& name) {
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool upper = std::isupper(c) != 0;
        const bool prevLower = i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
        const bool nextLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
        const bool prevUpper = i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1]));
        if (i > 0 && upper && (prevLower || (prevUpper && nextLower))) label += ' ';
        label += name[i];
    }
    return label;
}

namespace {

// An integer whose values the program named with a symbol list (the
// project's compliance ruleset choice, for one) is chosen from that list.
bool HasSymbolList(const CSolvaneOrbDialog::Row& row) {
    // Both tests are needed: a list that exists but is empty would give a combo box with nothing
    // to choose, so such an integer gets a line edit.
    int count = 0;
    return row.dataType == orlimo::kInteger && ZIV_GetSymbolListPointer(&count, row.dbid) != nullptr && count > 0;
}

}  // namespace

// Works in three steps: collect the rows, lay their editors out over the tabs, then fill them all
// through Refresh. The rows must be complete before the layout starts, since their number decides
// how many go on a tab.
CSolvaneOrbDialog::CSolvaneOrbDialog(short objectType, int, int, int, QWidget* parent, int, int width, int height,
                                     int numTabs, const char* title, const char* closeText, const long* excludedIds,
                                     int numExcluded, const char* text, const char* screenName, int, int,
                                     const int*, int)
    : QDialog(parent), m_type(objectType), m_screenName(screenName ? screenName : "") {
    setObjectName(QStringLiteral("CSolvaneOrbDialog"));
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    resize(width > 0 ? width : 700, height > 0 ? height : 400);
    m_object = ZIV_GetActiveObjectIndex(m_type);
    // With no active object the first one is shown, without being made active. If the class has no
    // objects m_object stays negative, which disables the editors and makes Commit return at once.
    if (m_object < 0 && ZIV_GetNumObjects(m_type) > 0) m_object = 0;

    // The rows: every property of the class but the excluded ones.
    std::vector<long> excluded;
    // A null excludedIds means that nothing is excluded, whatever numExcluded says.
    for (int i = 0; excludedIds && i < numExcluded; ++i) excluded.push_back(excludedIds[i]);
    const orlimo::Definition& def = orlimo::CurrentDefinition();
    const int classIndex = def.classIndexById(m_type);
    int error = 0;
    const char* className = ZIV_GetClass(m_type, &error);
    if (classIndex >= 0 && className) {
        for (const orlimo::PropertyDef& p : def.classes()[static_cast<std::size_t>(classIndex)].properties) {
            // The database finds a property by "Class:Property". One it doesn't know (id 0 or
            // less) gets no row.
            const long dbid = ZIV_GetDatabaseID((std::string(className) + ":" + p.name).c_str());
            if (dbid <= 0 || std::find(excluded.begin(), excluded.end(), dbid) != excluded.end()) continue;
            Row row;
            row.dbid = dbid;
            // An array property gets one row, for the element its plain name leads to, and the
            // label marks it with "[1]".
            row.label = LabelOfName(p.name) + (p.count > 1 ? " [1]" : "");
            row.dataType = p.dataType;
            m_rows.push_back(row);
        }
    }

    // The tabs: the rows in order, spread evenly over the tabs asked for
    // (never more tabs than rows, at least one).
    auto* layout = new QVBoxLayout(this);
    if (text && *text) layout->addWidget(new QLabel(QString::fromUtf8(text), this));
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    const int rows = static_cast<int>(m_rows.size());
    // The inner max keeps the upper bound at 1 when there are no rows, and the outer one catches a
    // numTabs of 0 or less.
    const int tabs = std::max(1, std::min(numTabs, std::max(rows, 1)));
    // Rounded up so that i / perTab stays below the number of tabs: 10 rows on 3 tabs give (10 +
    // 2) / 3 = 4, so the tabs hold 4, 4 and 2 rows. Rounded down it would be 3, and row 9 would
    // ask for a fourth tab.
    const int perTab = rows > 0 ? (rows + tabs - 1) / tabs : 0;
    std::vector<QGridLayout*> grids;
    for (int t = 0; t < tabs; ++t) {
        auto* scroll = new QScrollArea(m_tabs);
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        grid->setColumnStretch(1, 1);
        // The page is made without a parent; the scroll area takes ownership of it here.
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        m_tabs->addTab(scroll, QStringLiteral("Page %1").arg(t + 1));
        grids.push_back(grid);
    }
    for (int i = 0; i < rows; ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        row.tab = perTab > 0 ? i / perTab : 0;
        QGridLayout* grid = grids[static_cast<std::size_t>(row.tab)];
        QWidget* page = grid->parentWidget();
        // Read before the label is added, because adding a widget raises rowCount(). The label and
        // its editor share this one line.
        const int line = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromStdString(row.label), page), line, 0);
        const bool editable = ZIV_GetCompIsEditable(row.dbid) != 0;
        // Symbols, references and integers with a symbol list are picked from a combo box; the
        // other types are typed in.
        if (row.dataType == orlimo::kSymbol || row.dataType == orlimo::kReference || HasSymbolList(row)) {
            auto* combo = new QComboBox(page);
            row.editor = combo;
            const long dbid = row.dbid;
            // activated comes only from a choice by the user, not from setCurrentIndex, so filling
            // the box doesn't write back. The handler keeps the id and looks the row up when it
            // runs, rather than holding a reference into m_rows.
            connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, dbid] {
                if (const Row* r = RowOf(dbid)) Commit(*r);
            });
        } else {
            auto* edit = new QLineEdit(page);
            if (row.dataType == orlimo::kInteger) edit->setValidator(new QIntValidator(edit));
            if (row.dataType == orlimo::kReal) {
                auto* v = new QDoubleValidator(edit);
                // The C locale matches CommitBoundEditor, which parses reals with QLocale::c().
                // With the user's locale a decimal comma could pass here and then fail to parse
                // there.
                v->setLocale(QLocale::c());
                edit->setValidator(v);
            }
            row.editor = edit;
            const long dbid = row.dbid;
            connect(edit, &QLineEdit::editingFinished, this, [this, dbid] {
                if (const Row* r = RowOf(dbid)) Commit(*r);
            });
        }
        row.editor->setEnabled(editable && m_object >= 0);
        row.editor->setProperty("orbDbid", static_cast<qlonglong>(row.dbid));
        grid->addWidget(row.editor, line, 1);
    }
    // The empty line after the last row takes the spare height, which keeps the rows together at
    // the top of the page.
    for (QGridLayout* grid : grids) grid->setRowStretch(grid->rowCount(), 1);
    auto* close = new QPushButton(QString::fromUtf8(closeText && *closeText ? closeText : "OK"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    Refresh();
}

CSolvaneOrbDialog::~CSolvaneOrbDialog() = default;

// Returns null for an id without a row. The pointer leads into m_rows, so it holds only while that
// vector is unchanged.
const CSolvaneOrbDialog::Row* CSolvaneOrbDialog::RowOf(long dbid) const {
    for (const Row& r : m_rows)
        if (r.dbid == dbid) return &r;
    return nullptr;
}

// Gives the value as the text the editors show and compare. An unset value (status 0 or less) and
// a failed read both give an empty string. A symbol comes out as its number, "3" say, and not as
// its wording; FillBoundEditor turns that number back into a list entry. The default case takes
// the data as a C string, which covers texts and references.
std::string CSolvaneOrbDialog::ValueText(long dbid, int object) {
    if (ZIV_GetBDDataStatus(dbid, 0, object) <= 0) return std::string();
    int type = 0, error = 0;
    const void* v = ZIV_GetBDData(dbid, &type, nullptr, &error, object);
    if (!v || error) return std::string();
    switch (type) {
    case orlimo::kInteger: return NumberText(*static_cast<const int*>(v), true);
    case orlimo::kReal: return NumberText(*static_cast<const float*>(v), false);
    case orlimo::kSymbol: return NumberText(*static_cast<const int*>(v), true);
    default: return static_cast<const char*>(v);
    }
}

void CSolvaneOrbDialog::Fill(const Row& row) { FillBoundEditor(row.dbid, row.dataType, m_object, row.editor); }

void CSolvaneOrbDialog::Refresh() {
    // While m_filling is set Commit returns at once, so a signal raised by filling an editor can't
    // write the value back.
    m_filling = true;
    for (const Row& row : m_rows) Fill(row);
    m_filling = false;
}

// Writes one row's editor to the database and shows the outcome. Returns false while filling,
// without an object, or when the database refused the value.
bool CSolvaneOrbDialog::Commit(const Row& row) {
    if (m_filling || m_object < 0) return false;
    const int result = CommitBoundEditor(row.dbid, row.dataType, m_object, row.editor);
    m_filling = true;
    // Filled again whatever the result was: after a refusal the editor goes back to the stored
    // value, and after a success it shows the value in the database's form.
    Fill(row);
    m_filling = false;
    // The program hears of the change as of a wizard screen's.
    if (result >= 0 && BDWX_GetProgramCalls().dataModified) BDWX_GetProgramCalls().dataModified(2, row.dbid);
    return result >= 0;
}

// Shared by this dialog and the wizard screens, which is why it takes the id, type and object
// instead of a row. An editor that is neither a line edit nor a combo box is left alone.
void FillBoundEditor(long dbid, int dataType, int object, QWidget* editor) {
    const std::string value = CSolvaneOrbDialog::ValueText(dbid, object);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(QString::fromStdString(value));
        return;
    }
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) return;
    combo->clear();
    if (dataType == orlimo::kSymbol || dataType == orlimo::kInteger) {
        int count = 0;
        const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, dbid);
        for (int i = 0; list && i < count; ++i) {
            int symbol = 0;
            const char* text = ZIV_GetSymbolData(&symbol, list, i);
            // The symbol's number travels as the item's data, and CommitBoundEditor writes that
            // number, not the wording.
            combo->addItem(QString::fromUtf8(text ? text : ""), symbol);
        }
        // A value of "3" selects the item whose data is 3. An unset value, or a number missing
        // from the list, gives index -1 and an empty box.
        combo->setCurrentIndex(value.empty() ? -1 : combo->findData(std::atoi(value.c_str())));
    } else if (dataType == orlimo::kText) {
        // A text chosen from the property's symbol list (a file list, say);
        // a value not in the list is shown as it stands.
        int count = 0;
        const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, dbid);
        for (int i = 0; list && i < count; ++i) {
            int symbol = 0;
            const char* text = ZIV_GetSymbolData(&symbol, list, i);
            // Blank entries are skipped, since an empty text stands for no choice here.
            if (text && *text) combo->addItem(QString::fromUtf8(text));
        }
        const QString current = QString::fromStdString(value);
        if (!current.isEmpty() && combo->findText(current) < 0) combo->insertItem(0, current);
        combo->setCurrentIndex(current.isEmpty() ? -1 : combo->findText(current));
    } else {
        // A reference: none, then the objects of the referred class.
        combo->addItem(QString(), QString());
        int referred = 0, filterValue = 0;
        long filterId = 0;
        // If no class comes back, referred stays 0 and the list holds only the blank entry.
        ZIV_GetPropertyTypeFromDBID(dbid, &referred, &filterId, &filterValue);
        for (int i = 0; referred > 0 && i < ZIV_GetNumObjects(referred); ++i) {
            int error = 0;
            const char* name = ZIV_GetObject(referred, &error, i);
            // The name is both the wording and the data, because references are stored by name.
            if (name && !error) combo->addItem(QString::fromUtf8(name), QString::fromUtf8(name));
        }
        // findData gives -1 for a name that is not among the objects; max turns that into 0, the
        // blank entry.
        combo->setCurrentIndex(std::max(0, combo->findData(QString::fromStdString(value))));
    }
}

// Returns a negative number when nothing could be written (no object, no choice, text that is not
// a number, a refusal) and 0 for an unchanged text. The callers treat 0 or more as success.
int CommitBoundEditor(long dbid, int dataType, int object, QWidget* editor) {
    if (object < 0) return -1;
    int result = -1;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const std::string text = edit->text().trimmed().toStdString();
        // Leaving a field untouched must not write it, as writing marks the value user-defined. It
        // would also lose digits: a stored third shows as "0.333333", and parsing that back gives
        // a slightly different number.
        if (text == CSolvaneOrbDialog::ValueText(dbid, object)) return 0;
        if (text.empty() && dataType != orlimo::kText) {
            // An emptied number takes the definition's default again.
            int status = 0;
            // Whatever ZIV_DefaultProperty returns is reduced to 0 or -1. Text properties don't
            // come here: for them an empty string is a value like another.
            result = ZIV_DefaultProperty(dbid, &status, 0, object) >= 0 ? 0 : -1;
        } else if (dataType == orlimo::kInteger) {
            bool ok = false;
            const int v = edit->text().trimmed().toInt(&ok);
            // Text that doesn't parse leaves result at -1 and the database untouched.
            if (ok) result = ZIV_SetBDData(dbid, orlimo::kInteger, &v, 0, object, ORLIMO_STATUS_USER_DEFINED);
        } else if (dataType == orlimo::kReal) {
            bool ok = false;
            const float v = QLocale::c().toFloat(edit->text().trimmed(), &ok);
            if (ok) result = ZIV_SetBDData(dbid, orlimo::kReal, &v, 0, object, ORLIMO_STATUS_USER_DEFINED);
        } else {
            result = ZIV_SetBDData(dbid, orlimo::kText, text.c_str(), 0, object, ORLIMO_STATUS_USER_DEFINED);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Index -1 means nothing is chosen, so there is no item data to write.
        if (combo->currentIndex() < 0) return -1;
        if (dataType == orlimo::kSymbol || dataType == orlimo::kInteger) {
            const int v = combo->currentData().toInt();
            // There is no comparison with the stored value, so picking the entry already shown
            // writes it again and marks it user-defined.
            result = ZIV_SetBDData(dbid, dataType, &v, 0, object, ORLIMO_STATUS_USER_DEFINED);
        } else if (dataType == orlimo::kText) {
            const std::string text = combo->currentText().toStdString();
            if (text == CSolvaneOrbDialog::ValueText(dbid, object)) return 0;
            result = ZIV_SetBDData(dbid, orlimo::kText, text.c_str(), 0, object, ORLIMO_STATUS_USER_DEFINED);
        } else {
            // The blank entry's data is an empty string, so choosing it writes an empty reference
            // name.
            const std::string name = combo->currentData().toString().toStdString();
            result = ZIV_SetBDData(dbid, orlimo::kReference, name.c_str(), 0, object, ORLIMO_STATUS_USER_DEFINED);
        }
    }
    return result;
}
