// Library table, user-library links and the library-entry writer.
#include "extora/library.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cindrel/cindrel.h"
#include "extora/settings.h"
#include "internal.h"
#include "model_read.h"
#include "platform/file_exception.h"
#include "platform/paths.h"
#include "vaultry/vaultry.h"
#include "writer_core.h"

namespace extora {
namespace {

// Fills the model's library table from library files, ties components to library entries and
// appends components to a library file as new entries. The two load functions get a library, and
// CopyLibraryToTable puts its names into the table and its keyword lines into Cindrel. The table
// holds one library at a time, so g_lastCopied and g_previousCount remember what is in it and how
// much of it must be blanked. The link functions reach a component's symbol through
// ComponentSymbol and its link record through Link. Extora_LibraryWrite works on the file alone
// and leaves the table as it is.
constexpr int kTableEntries = 3000;
// The number of entries the last copy wrote, from which the next one knows how many old slots to
// blank.
int g_previousCount = -1;  // -1: no copy yet
// The index of the library now in the table; the load functions copy again when theirs differs.
int g_lastCopied = -1;

struct TableEntry {
    char name[32];
    std::int32_t a, b;
};
// The entries are laid over the table's 32-bit words, so the size must stay at ten words. The 3000
// entries then fill words 1 to 30000, behind the count in word 0.
static_assert(sizeof(TableEntry) == 40);

// Fills the field with blanks and writes no terminator; a name longer than 32 characters is cut.
void PadName(char* out, const std::string& name) {
    std::memset(out, ' ', 32);
    std::memcpy(out, name.data(), std::min<std::size_t>(32, name.size()));
}

// refOut is set as soon as the reference has been looked up, even if no symbol is then found.
SymbolRecord* ComponentSymbol(const ModelTables& t, int command, int component, int* refOut = nullptr) {
    if (Model() == nullptr || CommandAt(t, command) == nullptr) return nullptr;
    const int ref = Model()->GetReferenceIndex(command, component, 0);
    if (refOut) *refOut = ref;
    const ReferenceRecord* r = ReferenceAt(t, ref);
    return r != nullptr ? SymbolAt(t, r->symbol) : nullptr;
}

struct LinkEntry {
    char name[32];
    std::int32_t userLibrary;
    std::int32_t symbol;
};
// Also laid over raw model memory; another size would shift every record after the first.
static_assert(sizeof(LinkEntry) == 40);

// Link numbers start at 1, and linkCounters[0] is the number in use. A symbol's link of 0
// therefore gives NULL, which callers take as not linked.
LinkEntry* Link(const ModelTables& t, int index) {
    if (t.links == nullptr || t.linkCounters == nullptr || index < 1 || index > t.linkCounters[0]) return nullptr;
    return reinterpret_cast<LinkEntry*>(t.links) + (index - 1);
}

}  // namespace

// Makes the next load of a library with index 0 or above copy it in again, and makes that copy
// blank every slot behind its entries, as the table's earlier content no longer counts as known.
void ResetLibraryCopy() {
    g_previousCount = -1;
    g_lastCopied = -1;
}

int CopyLibraryToTable(const CVetraLibrary& library, int index) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || t->libraryTable == nullptr) return 0;
    const int total = library.m_entries.GetSize();
    const int n = std::min(total, kTableEntries);
    if (total > kTableEntries)
        wr::Message("The library " + library.m_fileName + " holds " + std::to_string(total) +
                    " entries; the first " + std::to_string(kTableEntries) + " are offered.");
    // Word 0 holds the count, so the entries start one word later.
    auto* entries = reinterpret_cast<TableEntry*>(t->libraryTable + 1);
    for (int i = 0; i < n; ++i) {
        const CVetraLibEntry& e = library.m_entries.m_items[static_cast<std::size_t>(i)];
        PadName(entries[i].name, e.m_name);
        entries[i].a = e.m_command;
        entries[i].b = index;
        // The entry's keyword lines go with it, so that loading it into a
        // component gives the entry's values.
        std::string body;
        // Leaves out the line that closes an entry, one with nothing but ".." after its leading
        // blanks. Other lines, blank ones included, are kept unchanged.
        for (const std::string& line : e.m_body)
            if (line.find_first_not_of(' ') == std::string::npos || line.substr(line.find_first_not_of(' ')) != "..")
                body += line + "\n";
        // Bodies are numbered from 1, table slots from 0.
        CindrelSetLibraryEntryBody(i + 1, body.c_str());
    }
    t->libraryTable[0] = n;
    t->libraryTable[30001] = 0;
    // Only slots that may still hold an older library are blanked. After a copy of 50 entries, one
    // of 20 clears slots 20 to 49; with no copy known, everything up to slot 2999 is cleared. This
    // must be worked out before g_previousCount is overwritten below.
    const int room = g_previousCount < 0 ? kTableEntries : std::min(kTableEntries, std::max(g_previousCount, n));
    for (int i = n; i < room; ++i) {
        std::memset(entries[i].name, ' ', 32);
        entries[i].a = entries[i].b = 0;
        CindrelSetLibraryEntryBody(i + 1, "");
    }
    g_previousCount = n;
    g_lastCopied = index;
    return n;
}

}  // namespace extora

using namespace extora;

// Answers the library's index, or -1 with *out set to NULL when there is no table, no path or no
// such library.
EXTORA_API int LoadVetraLibraryInfo(const char* path, CVetraLibrary** out, const char* name) {
    const ModelTables* t = CurrentTables();
    if (out != nullptr) *out = nullptr;
    if (t == nullptr || t->libraryTable == nullptr || path == nullptr) return -1;
    wr::UseDictionaryInLibraries();
    CVetraLibrary* lib = nullptr;
    const int index = Vaultry_GetLibraryByFilename(&lib, path, name);
    if (index < 0 || lib == nullptr) return -1;
    if (out != nullptr) *out = lib;
    // The table holds one library at a time: a library seen before is copied
    // in again when another one was copied since.
    if (CindrelInitLibFileIfNew(lib->m_fileName.c_str()) || g_lastCopied != index) CopyLibraryToTable(*lib, index);
    return index;
}

extern "C" {

EXTORA_API int LoadVetraLibraryInfoFromIndex(int category, const char* folder) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || t->libraryTable == nullptr) return 0;
    wr::UseDictionaryInLibraries();
    CVetraLibrary* lib = nullptr;
    if (Vaultry_GetLibrary(&lib, category, 0) == 0 || lib == nullptr) return 0;
    // An empty folder counts like a missing one and falls back to KelvoPath().
    const std::string dir = folder != nullptr && folder[0] != '\0' ? std::string(folder) : KelvoPath();
    // Only the file name of the library is kept, so the folder chosen above replaces its own.
    const std::string file = platform::JoinPath(dir, platform::FileNamePart(lib->m_fileName));
    // The Cindrel call stands first on purpose: with the two tests swapped, a differing index
    // would skip it and the file would not be announced there.
    if (CindrelInitLibFileIfNew(file.c_str()) || g_lastCopied != category) CopyLibraryToTable(*lib, category);
    return 1;
}

// With checkOnly it answers 1 at the first value of status 3 or 4 and changes nothing. Without it,
// every such value has its status word raised and the symbol's link is cleared; the answer is then
// 1 even if no value had to change.
EXTORA_API int Extora_CheckForOrBreakLibLink(int command, int component, int checkOnly) {
    const ModelTables* t = CurrentTables();
    int ref = 0;
    SymbolRecord* sym = t != nullptr ? ComponentSymbol(*t, command, component, &ref) : nullptr;
    if (sym == nullptr) return 0;
    const int main = rd::MainCommand(*t, command);
    bool any = false;
    for (int k : rd::ComponentKeywords(*t, main, ref)) {
        const KeywordRecord& kr = *KeywordAt(*t, k);
        // Types 4 and above 10 are handled as a single element; the others have numValues
        // elements, at least one.
        const int n = kr.type > 10 || kr.type == 4 ? 1 : std::max(1, kr.numValues);
        for (int e = 0; e < n; ++e) {
            const long long i = rd::StatusIndex(*t, main, ref, k, e);
            if (i < 0) continue;
            const int s = rd::StatusOfWord(t->data[i]);
            if (s != 3 && s != 4) continue;
            if (checkOnly) return 1;  // the link stays as it is
            t->data[i] += 2;
            any = true;
        }
    }
    if (checkOnly) return 0;
    sym->link = 0;
    (void)any;
    return 1;
}

// Works in two ways. With an entry name it records the link to that entry; with NULL it drops the
// link and resets the values that came from the library. In both cases 0 means that nothing was
// changed.
EXTORA_API int Extora_StoreLibLinkData(int command, int component, const char* entryName, int userFlag,
                                       int allKeywords) {
    const ModelTables* t = CurrentTables();
    int ref = 0;
    SymbolRecord* sym = t != nullptr ? ComponentSymbol(*t, command, component, &ref) : nullptr;
    if (sym == nullptr) return 0;
    if (entryName != nullptr) {
        if (t->links == nullptr || t->linkCounters == nullptr) return 0;
        // The component's own link record when it has one (loading the entry
        // made it), else a new one: one record per component.
        const std::int32_t symbol = static_cast<std::int32_t>(sym - t->symbols) + 1;
        int index = 0;
        for (int i = 1; i <= t->linkCounters[0] && index == 0; ++i)
            if (Link(*t, i)->symbol == symbol) index = i;
        if (index == 0) {
            // linkCounters[1] is the room for records. When it is used up, the function stops
            // before touching a record or the symbol.
            if (t->linkCounters[0] >= t->linkCounters[1]) return 0;
            // The count has to be raised before Link is called, since Link refuses an index above
            // it.
            index = ++t->linkCounters[0];
        }
        LinkEntry* l = Link(*t, index);
        PadName(l->name, entryName);
        // Stored as exactly 1, the value Extora_GetNumOrResetUserLibLinks tests for.
        l->userLibrary = userFlag ? 1 : 0;
        l->symbol = static_cast<std::int32_t>(sym - t->symbols) + 1;
        sym->link = index;
        return 1;
    }
    sym->link = 0;
    // The values that came from the library go back to their defaults.
    const int main = rd::MainCommand(*t, command);
    const int typeKeyword = rd::TypeKeyword(main);
    const std::vector<int> keywords = rd::ComponentKeywords(*t, main, ref);
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const int k = keywords[i];
        // Where the command has a type keyword, the first keyword of the list is kept unless all
        // keywords are asked for.
        if (!allKeywords && typeKeyword != 0 && i == 0) continue;
        const KeywordRecord& kr = *KeywordAt(*t, k);
        const int n = kr.type > 10 || kr.type == 4 ? 1 : std::max(1, kr.numValues);
        for (int e = 0; e < n; ++e) {
            const rd::Element v = rd::Read(*t, main, ref, k, e);
            // Statuses 3 and 4 mark the values to reset, the same pair that
            // Extora_CheckForOrBreakLibLink looks for. Values with another status stay.
            if (!v.ok || (v.status != 3 && v.status != 4)) continue;
            const float reset = -99999.0f;
            Model()->SetData(main, k, &reset, ref, 0, 0, e, 0, 0, 0, 0, 0, 1, 1, 1);
        }
    }
    return 1;
}

// With count set it only counts the symbols linked to a user library. Otherwise it clears those
// links and answers 0; the link records themselves stay in their table.
EXTORA_API int Extora_GetNumOrResetUserLibLinks(int count) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || t->symbols == nullptr || t->symbolCounts == nullptr) return 0;
    int n = 0;
    for (int s = 1; s <= t->symbolCounts[0]; ++s) {
        SymbolRecord& sym = t->symbols[s - 1];
        const LinkEntry* l = Link(*t, sym.link);
        if (l == nullptr || l->userLibrary != 1) continue;
        if (count) ++n;
        else sym.link = 0;
    }
    return count ? n : 0;
}

EXTORA_API int Extora_GetLibLinkIndex(int command, int component) {
    const ModelTables* t = CurrentTables();
    const SymbolRecord* sym = t != nullptr ? ComponentSymbol(*t, command, component) : nullptr;
    // A negative link is reported as 0, like a missing symbol.
    return sym != nullptr ? std::max(0, sym->link) : 0;
}

}  // extern "C"

// Answers the line number at which the entry starts, or a negative file error cause. A file of 120
// lines gives 121. The same number comes back when no value is selected, and then no entry is
// written.
EXTORA_API int Extora_LibraryWrite(const char* libraryFile, int command, int component, const char* entryName,
                                   const char* commandSuffix, const char* comment1, const char* comment2,
                                   int writeUser, int writeDefaults, int writeKind9and10, int writeLibraryValues,
                                   int writeOptionLists, int /*unused*/, CVetraOptionList* objectToDelete,
                                   CVetraOptionList* indexList, int writeKinds11to15) {
    // Takes ownership of the list, so it is deleted on every way out and the caller must not use
    // it afterwards.
    std::unique_ptr<CVetraOptionList> owned(objectToDelete);
    const ModelTables* t = CurrentTables();
    if (t == nullptr || libraryFile == nullptr || CommandAt(*t, command) == nullptr) return -platform::FileException::genericException;
    const int main = rd::MainCommand(*t, command);
    // Non-zero only when the command is a variant of another main command.
    const int alternate = main != command ? command : 0;
    const std::string name = entryName != nullptr ? entryName : "";
    std::string word = wr::HeaderCommandWord(*t, main, alternate);
    word.resize(std::max<std::size_t>(16, word.size()), ' ');

    // Adds the quoted name to the text of this symbol type, or takes the first slot with id -1 for
    // a new type. With no free slot the list stays as it is.
    if (indexList != nullptr) {
        const int symbolType = CommandAt(*t, main)->symbolType;
        const std::string quoted = "\"" + name + "\"";
        int slot = -1;
        for (int i = 0; i < indexList->m_count; ++i)
            if (indexList->m_ids[static_cast<std::size_t>(i)] == symbolType) slot = i;
        if (slot >= 0) {
            std::string& text = indexList->m_texts[static_cast<std::size_t>(slot)];
            const std::string piece = "," + quoted;
            // Breaks the line whenever the text passes a multiple of 50 characters: 45 characters
            // plus a piece of 10 make 55, so the break goes in before the piece.
            if ((text.size() + piece.size()) / 50 > text.size() / 50) text += "\n      ";
            text += piece;
        } else {
            for (int i = 0; i < indexList->m_count; ++i)
                if (indexList->m_ids[static_cast<std::size_t>(i)] == -1) {
                    indexList->m_ids[static_cast<std::size_t>(i)] = symbolType;
                    indexList->m_texts[static_cast<std::size_t>(i)] = quoted;
                    break;
                }
        }
    }

    const std::string path = platform::ToInternalPath(libraryFile);
    // Append mode creates a missing file and sends every write to its end, wherever reading
    // stopped. Binary mode leaves line ends untouched, which is why they are written out by hand
    // below.
    std::FILE* f = std::fopen(path.c_str(), "a+b");
    if (f == nullptr) return -static_cast<int>(platform::FileException::CauseFromErrno(errno));
    // Count the lines the file holds (any length).
    int lines = 0;
    bool pending = false;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) {
        pending = true;
        if (c == '\n') {
            ++lines;
            pending = false;
        }
    }
    // A last line without a line end still counts as a line.
    if (pending) ++lines;
    const int ref = Model()->GetReferenceIndex(command, component, 0);
    StatusChoice choice;
    choice.user = writeUser != 0;
    choice.defaults = writeDefaults != 0;
    choice.linked = writeKind9and10 != 0;
    choice.library = writeLibraryValues != 0;
    choice.kinds11to15 = writeKinds11to15 != 0;
    // Option lists are written only when the caller also handed over a list object.
    choice.optionLists = writeOptionLists != 0 && owned != nullptr;
    // Settles whether there is anything to write, from the first element of each keyword, before
    // any text is built.
    bool any = choice.optionLists;
    for (int k : rd::ComponentKeywords(*t, main, ref)) {
        const rd::Element e = rd::Read(*t, main, ref, k, 0);
        if (e.ok && choice.Selects(e.status)) any = true;
    }
    if (!any || ref <= 0) {
        std::fclose(f);
        return lines + 1;
    }
    std::string text = "$LIBRARY-ENTRY ";
    std::string cut = name.substr(0, std::min<std::size_t>(32, name.size()));
    cut.resize(32, ' ');  // the name's column is kept, so the command word can be found
    text += cut + word + (commandSuffix != nullptr ? commandSuffix : "") + "\n";
    for (const char* comment : {comment1, comment2})
        if (comment != nullptr && comment[0] != '\0') {
            std::string c = comment;
            // Comments are padded to 80 characters but not cut when longer.
            c.resize(std::max<std::size_t>(80, c.size()), ' ');
            text += "$" + c + "\n";
        }
    wr::ComponentLines(text, *t, main, ref, choice, "WriteKeywordData()");
    text += "   ..\n";
    std::string out;
    if (pending) out += "\r\n";  // the file's last line had no end
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing flushes the buffered text, so a full disk may show only here. The result is taken
    // separately so that the file is closed even after a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) return -platform::FileException::hardIO;
    return lines + 1;
}

