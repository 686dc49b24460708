/*
 * Lets the user pick a component from a library and load it, and writes components of the model
 * back into a library file. CDlgLibrary fills its entry list from the chosen category and leaves a
 * LibraryChoice, which LoadLibraryEntryInto turns into a loaded component with a stored link to
 * its library. In the other direction CDlgLibrarySaveOptions supplies the options, and
 * WriteComponentToLibrary asks for name, category and descriptions through
 * CDlgLibrarySaveComponent before it writes the entry and reloads the library. That function calls
 * itself for related components, sharing one LibrarySave that records the names taken and the
 * references already written. The dialogs paint part of their text themselves, and their controls
 * carry numeric object names.
 */
#include "editing/library_dialogs.h"

#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/library.h"
#include "extora/relations.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "vaultry/vaultry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace editing {

namespace {

// Horizontal and vertical values are scaled by separate functions, so x and width must go through
// X and y and height through Y. Coordinates in the dialogs below are in dialog units and become
// pixels here.
QRect Units(int x, int y, int w, int h) { return QRect(util::X(x), util::Y(y), util::X(w), util::Y(h)); }

// Replaces the first "%s" only, and returns a text without one unchanged. "Save %s" with the name
// "Beam" becomes "Save Beam". It is a plain replacement, so other percent signs in the text do no
// harm.
std::string WithName(std::string text, const std::string& name) {
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// The parent owns the button and deletes it, so callers keep the pointer only to connect signals
// or set the default.
QPushButton* Button(QWidget* parent, const char* id, const std::string& text, const QRect& r) {
    auto* b = new QPushButton(QString::fromStdString(text), parent);
    b->setObjectName(id);
    b->setGeometry(r);
    return b;
}

// The save-options boxes: identifier, UI string (group 37) and row.
struct OptionBox {
    int id;
    int text;
    int x, y;
};
// The order matters: the options constructor pairs row i with element i of its checked array.
// Moving or inserting a row here needs the same change there, or boxes start with another option's
// state.
constexpr OptionBox kBoxes[] = {
    {1153, 5, 20, 70}, {1154, 6, 20, 90}, {1151, 3, 20, 110}, {1152, 4, 20, 130}, {1155, 10, 20, 150},
    {1137, 8, 20, 200}, {1138, 9, 20, 220},
};

}  // namespace

// ---------------------------------------------------------------------------
// The library dialog.

namespace {

// The number of the active project's user library (0 none).
int UserLibraryNumber() {
    // A missing frame or document also gives 0, so callers need no check of their own.
    shell::CMainFrame* f = shell::GetMainFrame();
    shell::CZq2Doc* doc = f ? f->GetActiveDocument() : nullptr;
    return doc ? doc->m_userLibrary : 0;
}

// The entries of a library as the rules see them (nothing when not loaded).
std::vector<LibraryEntryInfo> EntriesOfLibrary(int library, int command) {
    std::vector<LibraryEntryInfo> out;
    CVetraLibrary* lib = nullptr;
    // A library that can't be fetched looks the same as one without entries, so the listing simply
    // goes on with the others.
    if (!Vaultry_GetLibrary(&lib, library, command) || !lib) return out;
    // Entries are copied in order and unfiltered, so a position in this vector is also a position
    // in m_entries. OnEntryChange relies on that when it uses the item data as an index; skipping
    // entries here would shift it.
    out.reserve(static_cast<size_t>(lib->m_entries.GetSize()));
    for (const CVetraLibEntry& e : lib->m_entries.m_items)
        out.push_back({e.m_command, e.m_category, e.m_identifier, e.m_name});
    return out;
}

// The engine folder of [paths] KelvoPath, absolute, with its separator.
std::string EngineFolder() {
    std::string folder = util::ReadINIString(
        "paths", "KelvoPath", shell::g_strKelvoFolder[shell::g_nEditionVariant == 1 ? 1 : 0].c_str(), true, -1);
    // An empty folder has to leave here, since back() below needs at least one character.
    if (folder.empty()) return folder;
    folder = QDir::cleanPath(QString::fromStdString(folder)).toStdString();
    // cleanPath drops a trailing separator except on a root, so "/opt/kelvo/" arrives as
    // "/opt/kelvo" and gets its slash back, while "/" must not become "//". Callers append a file
    // name directly.
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Dialog units of the details: where they start and where the dialog ends.
constexpr int kDetailsX = 358;
constexpr int kDialogWidth = 575;
// The details column is 575 - 358 - 7 = 210 units wide. OnEntryChange fits the path to that width
// and paintEvent draws into it, so both must use these constants.
constexpr int kDetailsMargin = 7;

}  // namespace

// Builds the controls, fills the category list, then runs OnCategoryChange once so that entries
// and details match the first selection.
CDlgLibrary::CDlgLibrary(int command, QWidget* parent, int parentReference)
    : QDialog(parent), m_command(command), m_parentReference(parentReference) {
    setObjectName("CDlgLibrary");
    const char* type = shell::GetComponentTypeString(command);
    setWindowTitle(QString::fromStdString(std::string(type ? type : "") + UI_Text(17, 0)));
    if (const QFont* f = util::GetSharedFont(1)) setFont(*f);
    m_categories = new QComboBox(this);
    m_categories->setObjectName("31625");
    m_categories->setGeometry(Units(30, 30, 210, 14));
    m_entries = new QComboBox(this);
    m_entries->setObjectName("31626");
    m_entries->setGeometry(Units(30, 80, 210, 14));
    QPushButton* ok = Button(this, "1", UI_Text(14, 1), Units(395, 138, 75, 24));
    QPushButton* cancel = Button(this, "2", UI_Text(14, 2), Units(480, 138, 75, 24));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The categories of the command that hold entries.
    CVetraComLibCatArray categories;
    // Each item carries its category number as data, because its row says nothing about the number
    // once categories without entries are left out.
    if (Vaultry_GetLibCategoryArray(&categories, command))
        for (const CVetraComLibCat& c : categories.m_items)
            if (Vaultry_LibCategoryHasEntries(command, c.m_number))
                m_categories->addItem(QString::fromStdString(c.m_name), c.m_number);
    m_categories->setCurrentIndex(DefaultCategorySelection(m_categories->count()));
    // activated fires only when the user picks an item, not on setCurrentIndex. The handlers
    // therefore don't run while lists are being filled, and code that changes a selection has to
    // call them itself.
    connect(m_categories, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnCategoryChange(); });
    connect(m_entries, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnEntryChange(); });
    resize(util::X(kDialogWidth), util::Y(200));
    OnCategoryChange();
}

// Positions the dialog on its first show only, so a dialog hidden and shown again stays where the
// user moved it.
void CDlgLibrary::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_placed) return;
    m_placed = true;
    // Centred across the screen; its centre 20 units below the screen's.
    if (const QScreen* screen = this->screen()) {
        // move takes the top left corner, so half the size is taken off the wanted centre. With an
        // available area of 1920 by 1040 at the origin the centre is (959, 519); a dialog of 600
        // by 200 pixels, with util::Y(20) giving 20, goes to (659, 439).
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() + util::Y(20) - height() / 2);
    }
}

// Rebuilds the entry list together with m_entryLibrary and m_entryIdentifier. The three run in
// parallel, row i of the combo box belonging to element i of both vectors, so they must be cleared
// and filled together.
void CDlgLibrary::OnCategoryChange() {
    m_entryLibrary.clear();
    m_entryIdentifier.clear();
    m_entries->clear();
    if (m_categories->currentIndex() >= 0) {
        const int category = m_categories->currentData().toInt();
        const int command = m_command;
        // The callback fetches a library's entries on request, which keeps the listing rule
        // independent of how libraries are loaded. The item data is the entry's index within its
        // own library, not the row in the combo box.
        for (const ListedEntry& e : EntriesOfCategory(LibrariesToList(UserLibraryNumber()), command, category,
                                                      [command](int library) { return EntriesOfLibrary(library, command); })) {
            m_entries->addItem(QString::fromStdString(e.name), e.index);
            m_entryLibrary.push_back(e.library);
            m_entryIdentifier.push_back(e.id);
        }
    }
    if (m_entries->count() > 0) m_entries->setCurrentIndex(0);
    // Called for an empty list too, since that is what clears the details of the previous
    // category.
    OnEntryChange();
}

// Refreshes the texts that paintEvent draws. They are members rather than labels, so a change
// shows only after update().
void CDlgLibrary::OnEntryChange() {
    const int i = m_entries->currentIndex();
    if (i < 0 || i >= static_cast<int>(m_entryLibrary.size())) {
        m_libraryName.clear();
        m_libraryPath.clear();
        m_line1.clear();
        m_line2.clear();
        // No entry is selected, so the cached library is forgotten. Name and path were just
        // cleared, and without this the next entry of the same library would leave them blank.
        m_drawnLibrary = -1;
        update();
        return;
    }
    const int library = m_entryLibrary[static_cast<size_t>(i)];
    CVetraLibrary* lib = nullptr;
    if (!Vaultry_GetLibrary(&lib, library, m_command) || !lib) return;
    const CVetraLibEntry& entry = lib->m_entries.ElementAt(m_entries->currentData().toInt());
    m_line1 = entry.m_description1;
    m_line2 = entry.m_description2;
    // Name and path depend on the library alone, so they are worked out again only when it
    // changes; the two description lines above are taken for every entry.
    if (library != m_drawnLibrary) {
        m_libraryName = lib->m_name;
        // The engine folder and the library's file name in lower case,
        // shortened until its measured width fits the space to the
        // dialog's right edge.
        std::string file = lib->m_fileName;
        // Accepts either kind of slash, so "C:\Lib\Steel.LIB" and "C:/Lib/Steel.LIB" both end as
        // "steel.lib". A name without a slash is kept whole.
        const auto slash = file.find_last_of("/\\");
        if (slash != std::string::npos) file = file.substr(slash + 1);
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        // Measured with the dialog's font, the one paintEvent sets on its painter. Another font
        // here would make the fitted path too long or needlessly short.
        const QFontMetrics metrics(font());
        m_libraryPath = FitPathToWidth(EngineFolder() + file, util::X(kDialogWidth - kDetailsX - kDetailsMargin),
                                       [&metrics](const std::string& t) {
                                           return metrics.horizontalAdvance(QString::fromStdString(t));
                                       });
        m_drawnLibrary = library;
    }
    update();
}

// Draws the captions and the details held in the members. It reads no library, so repainting is
// cheap and always shows what OnEntryChange last stored.
void CDlgLibrary::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setFont(font());
    // A text longer than its room ends in an ellipsis.
    const auto text = [&p](int x, int y, int w, const std::string& t) {
        const QRect r = Units(x, y, w, 16);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(QString::fromStdString(t), Qt::ElideRight, r.width()));
    };
    text(10, 10, 240, UI_Text(17, 1));
    text(10, 60, 240, UI_Text(17, 2));
    text(270, 10, 85, UI_Text(17, 4));
    text(270, 30, 85, UI_Text(17, 5));
    text(270, 50, 85, UI_Text(17, 6));
    const int details = kDialogWidth - kDetailsX - kDetailsMargin;
    text(kDetailsX, 10, details, m_libraryName);
    text(kDetailsX, 30, details, m_libraryPath);
    text(300, 68, kDialogWidth - 300 - kDetailsMargin, m_line1);
    text(300, 86, kDialogWidth - 300 - kDetailsMargin, m_line2);
}

// Copies the selection into m_result and closes. Without a category or entry it returns and the
// dialog stays open.
void CDlgLibrary::OnOK() {
    const int c = m_categories->currentIndex(), i = m_entries->currentIndex();
    if (c < 0 || i < 0 || i >= static_cast<int>(m_entryLibrary.size())) return;
    m_result.library = m_entryLibrary[static_cast<size_t>(i)];
    m_result.identifier = m_entryIdentifier[static_cast<size_t>(i)];
    // This is the zero-based position inside the chosen library; LoadLibraryEntryInto adds one
    // when it passes it on.
    m_result.index = m_entries->currentData().toInt();
    m_result.category = m_categories->currentData().toInt();
    m_result.name = m_entries->currentText().toStdString();
    // A name already in use doesn't stop the dialog; the fact is only recorded for the caller to
    // act on.
    m_result.nameUsed = VetraExpIsDuplicateUName(m_result.name.c_str(), -1);
    accept();
}

// Works in three steps that depend on each other: load the library's information, load the entry
// into the component, then store the link. A failure in the first two shows a message and returns
// false.
bool LoadLibraryEntryInto(int command, int component, const LibraryChoice& choice) {
    if (!choice.Chosen()) return false;
    const int flags = platform::MB_OK | platform::MB_ICONERROR;
    if (!LoadVetraLibraryInfoFromIndex(choice.library, EngineFolder().c_str())) {
        platform::MessageBox(UI_Text(10, 19), shell::g_strEditionTitle, flags);
        return false;
    }
    // The choice counts entries from 0 and this call from 1, so index 4 is passed as 5.
    if (!CindrelLoadLibraryEntry(component, choice.index + 1)) {
        platform::MessageBox(UI_Text(10, 20), shell::g_strEditionTitle, flags);
        return false;
    }
    // By now the entry is in the component, so a link that can't be stored is reported but the
    // result remains true. The flag is 0 for library 0, the main library, and 1 for others.
    if (!Extora_StoreLibLinkData(command, component, choice.name.c_str(), choice.library != 0 ? 1 : 0, 0))
        platform::MessageBox(UI_Text(10, 21), shell::g_strEditionTitle, flags);
    return true;
}

// ---------------------------------------------------------------------------
// Writing components to a library.

namespace {

// Makes names comparable: "Beam A   " and "beam a" give the same key. Only trailing blanks go. For
// a text that is empty or all blanks find_last_not_of returns npos, which plus one wraps to 0, so
// everything is erased.
std::string TrimmedLower(const std::string& text) {
    std::string t = text;
    t.erase(t.find_last_not_of(' ') + 1);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t;
}

// The references a query of the relations fills (children or the
// components the component refers to), in its order.
std::vector<int> Related(int command, int component, bool children) {
    // The query gets the buffer and its size of 1000. Slots it leaves alone stay 0 and are removed
    // afterwards along with any negative value, so only positive references come back.
    std::vector<int> refs(1000, 0);
    if (children) VetraGetChildRefs(command, static_cast<int>(refs.size()), refs.data(), component, 0, 1);
    else VetraGetAssignedRefs(command, static_cast<int>(refs.size()), refs.data(), component);
    refs.erase(std::remove_if(refs.begin(), refs.end(), [](int r) { return r <= 0; }), refs.end());
    return refs;
}

}  // namespace

// Returns 1 when the entry was written, 2 when this component was skipped or failed, and
// kLibrarySaveAbort when the user stops the whole run. Related components are written first
// through recursive calls, each with its own dialog, all sharing save.
int WriteComponentToLibrary(LibrarySave& save, int command, int component, QWidget* parent) {
    CVetraLibrary* target = nullptr;
    if (!Vaultry_GetLibrary(&target, save.library, command) || !target) return 2;
    // The names of the target library, and the main library's entries of the
    // command (when the main library is loaded and is not the target).
    std::vector<std::string> targetNames, mainOfCommand;
    // The target's names are taken for all commands, the main library's only for this one. The
    // dialog refuses a clash with the former and merely asks about the latter.
    for (const CVetraLibEntry& e : target->m_entries.m_items) targetNames.push_back(e.m_name);
    CVetraLibrary* main = nullptr;
    if (save.library != 0 && Vaultry_GetLibrary(&main, 0, command) && main)
        for (const CVetraLibEntry& e : main->m_entries.m_items)
            if (e.m_command == command) mainOfCommand.push_back(e.m_name);
    // The command's categories: the target library's, else the main library's.
    std::vector<CVetraComLibCat> categories;
    // Categories are copied by value, because writing related components reloads the target
    // library before this list is used again.
    for (const CVetraComLibCat& c : target->m_categories)
        if (c.m_command == command) categories.push_back(c);
    if (categories.empty() && main)
        for (const CVetraComLibCat& c : main->m_categories)
            if (c.m_command == command) categories.push_back(c);
    std::vector<std::string> categoryNames;
    for (const CVetraComLibCat& c : categories) categoryNames.push_back(c.m_name);
    std::string name, line1, line2, category;
    // Asks again until the name differs from those already given in this run. Each round builds a
    // new dialog, so it opens with its default texts.
    for (;;) {
        CDlgLibrarySaveComponent dialog(command, component, categoryNames, targetNames, mainOfCommand, parent);
        shell::CMainFrame* f = shell::GetMainFrame();
        const int answer = f ? f->RunServiceDialog(dialog) : dialog.exec();
        // Abort has to be told apart from a plain dismissal: it ends the run through all levels of
        // recursion, while 2 only skips this component.
        if (answer == kLibrarySaveAbort) return kLibrarySaveAbort;
        if (answer != QDialog::Accepted) return 2;
        name = dialog.NameEdit()->text().toStdString();
        line1 = dialog.DescriptionEdit(1)->text().toStdString();
        line2 = dialog.DescriptionEdit(2)->text().toStdString();
        category = dialog.CategoryList()->currentText().toStdString();
        const std::string key = TrimmedLower(name);
        if (std::none_of(save.names.begin(), save.names.end(),
                         [&key](const std::string& used) { return TrimmedLower(used) == key; }))
            break;
        platform::MessageBox(UI_Text(10, 156), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
    }
    // Pads short names to 32 characters and never cuts: "Beam" gets 28 blanks, a name of 40 stays
    // as it is. The padding is why names are compared through TrimmedLower.
    name.resize(std::max<size_t>(name.size(), 32), ' ');
    // Recorded before the related components are handled, so none of their dialogs can take the
    // name although this entry isn't in the file yet.
    save.names.push_back(name);
    // What goes with it first: its children, then the components it refers to.
    const std::pair<bool, bool> passes[] = {{true, save.options.children}, {false, save.options.reference}};
    for (const auto& pass : passes) {
        if (!pass.second) continue;
        for (int ref : Related(command, component, pass.first)) {
            // A component reached by several routes, say as a child of one and a reference of
            // another, is written once.
            if (std::find(save.written.begin(), save.written.end(), ref) != save.written.end()) continue;
            const int c = VetraExpGetCommandFromReference(ref);
            // Only an abort is passed up. A related component that was skipped or failed doesn't
            // keep the others, or this one, from being written.
            if (c > 0 && WriteComponentToLibrary(save, c, ref, parent) == kLibrarySaveAbort) return kLibrarySaveAbort;
        }
    }
    // The entry's category: a name of the list, else a new category written
    // to the file before the entry.
    int number = 0;
    // 0 stays as the mark for "not in the list", which sends the typed name down the new-category
    // path.
    for (const CVetraComLibCat& c : categories)
        if (c.m_name == category) number = c.m_number;
    const int flags = platform::MB_OK | platform::MB_ICONERROR;
    if (number == 0) {
        // One above the highest number in use: categories 3 and 7 give 8, and an empty list gives
        // 1.
        for (const CVetraComLibCat& c : categories) number = std::max(number, c.m_number);
        ++number;
        if (!category.empty()) {
            char word[17] = {0};
            // Commands count from 1 here and from 0 in this call, hence the minus one. Without a
            // command word the file isn't opened, and the failure is reported below.
            const bool named = KLOOMGetCommandName(command - 1, word, 1) != 0;
            // Append mode creates a missing file and puts every write at the end, "+" allows the
            // last byte to be read, and "b" keeps the explicit "\r\n" from being translated.
            std::FILE* out = named ? std::fopen(save.file.c_str(), "a+b") : nullptr;
            // A last line without its end gets one first.
            bool ended = true;
            // On an empty file seeking to one byte before the end fails, so ended stays true and
            // no blank line is put in front.
            if (out && std::fseek(out, -1, SEEK_END) == 0) ended = std::fgetc(out) == '\n';
            // The second seek isn't redundant: C requires a repositioning between reading and
            // writing on the same stream. For number 8 and category "Beams" the line is
            // "$CATEGORY", the command word, "8" and "Beams".
            const bool ok = out && std::fseek(out, 0, SEEK_END) == 0 &&
                            std::fprintf(out, "%s$CATEGORY %s %d %s\r\n", ended ? "" : "\r\n", word, number,
                                         category.c_str()) > 0;
            if (out) std::fclose(out);
            if (!ok) {
                platform::MessageBox("The library file " + save.file + " could not be written.", shell::g_strEditionTitle,
                                     flags);
                return 2;
            }
        }
    }
    // A positive result is the line handed to Vaultry_SaveToLibrary below; zero or less means the
    // write failed. The category line must already be in the file, since the entry refers to it by
    // number.
    const int line = Extora_LibraryWrite(save.file.c_str(), command, component, name.c_str(),
                                         std::to_string(number).c_str(), line1.c_str(), line2.c_str(),
                                         save.options.userData, save.options.userDef, save.options.linked,
                                         save.options.library, 0, 0, nullptr, nullptr, save.options.compliance);
    if (line <= 0) {
        platform::MessageBox("The library file " + save.file + " could not be written.", shell::g_strEditionTitle, flags);
        return 2;
    }
    Vaultry_SaveToLibrary(save.library, command, line, VetraExpGetSymbolTypeOfCommand(command), name.c_str(),
                          line1.c_str(), "", "");
    // The library as its file now stands (the entry with its category and
    // lines), and the model's table copied in again when next used.
    std::string error;
    // A failed reload is only reported: the entry is in the file by then, so the component still
    // counts as written.
    if (!target->Load(target->m_fileName, &error))
        platform::MessageBox(error, shell::g_strEditionTitle, flags);
    extora::ResetLibraryCopy();
    // Added only after success, so a component that was skipped or failed can be offered again
    // when another one leads to it.
    save.written.push_back(component);
    return 1;
}

// ---------------------------------------------------------------------------
// The save dialogs.

CDlgLibrarySaveOptions::CDlgLibrarySaveOptions(int command, int component, QWidget* parent)
    : QDialog(parent), m_command(command), m_component(component) {
    setObjectName("CDlgLibrarySaveOptions");
    setWindowTitle(QString::fromStdString(UI_Text(37, 0)));
    const char* type = shell::GetComponentTypeString(command);
    m_heading = WithName(UI_Text(37, 1), type ? type : "");
    const char* name = Extora_GetComponentName(command, component);
    m_name = name ? name : "";
    // Used twice: it goes into the reading of the stored options, and it decides whether the
    // compliance box can be changed.
    const bool ruleset = util::g_bComplianceRulesetActive != 0;
    const LibrarySaveOptions o = ReadLibrarySaveOptions(
        [](const char* key, int fallback) {
            return static_cast<int>(util::ReadINIInt("preferences", key, fallback));
        },
        ruleset);
    // Same order as kBoxes, for example element 4, compliance, belongs to the box 1155.
    const bool checked[] = {o.library, o.linked, o.userData, o.userDef, o.compliance, o.children, o.reference};
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        auto* box = new QCheckBox(QString::fromStdString(UI_Text(37, kBoxes[i].text)), this);
        box->setObjectName(QString::number(kBoxes[i].id));
        box->setGeometry(Units(kBoxes[i].x, kBoxes[i].y, 280, 18));
        box->setChecked(checked[i]);
    }
    // Box looks the control up by object name, so this must follow the loop that creates the
    // boxes.
    Box(1155)->setEnabled(ruleset);
    QPushButton* ok = Button(this, "1", UI_Text(14, 1), Units(130, 252, 80, 24));
    QPushButton* cancel = Button(this, "2", UI_Text(14, 2), Units(220, 252, 80, 24));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(util::X(320), util::Y(288));
}

// Finds a box by the number set as its object name. An id that isn't in kBoxes gives null, and
// callers use the result unchecked.
QCheckBox* CDlgLibrarySaveOptions::Box(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

LibrarySaveOptions CDlgLibrarySaveOptions::Options() const {
    LibrarySaveOptions o;
    o.library = Box(1153)->isChecked();
    o.linked = Box(1154)->isChecked();
    o.userData = Box(1151)->isChecked();
    o.userDef = Box(1152)->isChecked();
    // A disabled box can still be ticked, so compliance counts only while the box is enabled as
    // well.
    o.compliance = Box(1155)->isChecked() && Box(1155)->isEnabled();
    o.children = Box(1137)->isChecked();
    o.reference = Box(1138)->isChecked();
    return o;
}

void CDlgLibrarySaveOptions::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    const auto text = [&p](int x, int y, const std::string& t, bool bold = false) {
        // The font is set on every call, bold or not, because the painter keeps it: a normal text
        // after a bold one would otherwise be bold too.
        QFont f = p.font();
        f.setBold(bold);
        p.setFont(f);
        p.drawText(Units(x, y, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(t));
    };
    text(10, 8, m_heading);       // 1135
    text(10, 26, m_name, true);   // 1136
    text(10, 50, UI_Text(37, 2), true);   // 1139: data to save
    text(10, 180, UI_Text(37, 7), true);  // 1140: other components to save
}

// ---------------------------------------------------------------------------

CDlgLibrarySaveComponent::CDlgLibrarySaveComponent(int command, int component,
                                                   const std::vector<std::string>& categories,
                                                   std::vector<std::string> targetEntries,
                                                   std::vector<std::string> mainEntriesOfCommand, QWidget* parent)
    : QDialog(parent), m_target(std::move(targetEntries)), m_mainOfCommand(std::move(mainEntriesOfCommand)) {
    setObjectName("CDlgLibrarySaveComponent");
    const char* type = shell::GetComponentTypeString(command);
    setWindowTitle(QString::fromStdString(WithName(UI_Text(38, 0), type ? type : "")));
    // Each label takes its control id, its string number in group 38 and its row; column and size
    // are the same for all.
    const auto label = [this](int id, int text, int y) {
        auto* l = new QLabel(QString::fromStdString(UI_Text(38, text)), this);
        l->setObjectName(QString::number(id));
        l->setGeometry(Units(10, y, 110, 20));
    };
    label(1141, 1, 10);
    label(1146, 2, 40);
    label(1144, 3, 70);
    label(1145, 4, 92);
    label(1148, 5, 118);
    m_category = new QComboBox(this);
    m_category->setObjectName("1142");
    // Editable so that a new category can be typed; WriteComponentToLibrary creates one when the
    // text matches none in the list. This must come before lineEdit() is used, which returns null
    // for a combo box that isn't editable.
    m_category->setEditable(true);
    m_category->lineEdit()->setMaxLength(kLibraryCategoryLength);
    m_category->setGeometry(Units(130, 10, 200, 22));
    for (size_t i = 0; i < categories.size(); ++i)
        m_category->addItem(QString::fromStdString(categories[i]), static_cast<int>(i));
    m_category->setCurrentIndex(DefaultCategorySelection(static_cast<int>(categories.size())));
    m_name = new QLineEdit(this);
    m_name->setObjectName("1143");
    // The limit is set before the text, so a component name that is too long is cut when it is
    // filled in.
    m_name->setMaxLength(kLibraryNameLength);
    m_name->setGeometry(Units(130, 40, 200, 22));
    const char* name = Extora_GetComponentName(command, component);
    m_name->setText(QString::fromLatin1(name ? name : ""));
    m_line1 = new QLineEdit(this);
    m_line1->setObjectName("1147");
    m_line1->setMaxLength(kLibraryDescriptionLength);
    m_line1->setGeometry(Units(130, 92, 330, 22));
    m_line2 = new QLineEdit(this);
    m_line2->setObjectName("1149");
    m_line2->setMaxLength(kLibraryDescriptionLength);
    m_line2->setGeometry(Units(130, 118, 330, 22));
    QPushButton* save = Button(this, "1", UI_Text(38, 6), Units(200, 156, 80, 24));
    QPushButton* dont = Button(this, "2", UI_Text(38, 7), Units(290, 156, 80, 24));
    QPushButton* abort = Button(this, "1150", UI_Text(38, 8), Units(380, 156, 80, 24));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { OnOK(); });
    // Rejecting skips just this component, whereas the abort button closes with its own code and
    // ends the run.
    connect(dont, &QPushButton::clicked, this, &QDialog::reject);
    connect(abort, &QPushButton::clicked, this, [this] { OnAbort(); });
    resize(util::X(470), util::Y(192));
}

// Closes the dialog only when the name passes the check. An empty name or one used in the target
// library is refused, and the focus returns to the name field for correction.
void CDlgLibrarySaveComponent::OnOK() {
    const std::string name = m_name->text().toStdString();
    switch (CheckLibrarySaveName(name, m_target, m_mainOfCommand)) {
        case SaveNameCheck::Empty:
            platform::MessageBox(UI_Text(38, 9), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
            m_name->setFocus();
            return;
        case SaveNameCheck::UsedInTarget:
            platform::MessageBox(UI_Text(38, 10), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
            m_name->setFocus();
            return;
        case SaveNameCheck::AskMainLibrary:
            // A name found in the main library is allowed if the user confirms it; any answer but
            // yes keeps the dialog open.
            if (platform::MessageBox(UI_Text(38, 11), shell::g_strEditionTitle,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
                m_name->setFocus();
                return;
            }
            break;
        case SaveNameCheck::Accept:
            break;
    }
    done(QDialog::Accepted);
}

// Uses a result code of its own, since reject() would look like skipping this one component.
void CDlgLibrarySaveComponent::OnAbort() { done(kLibrarySaveAbort); }

}  // namespace editing
