// Component libraries: reading library files, finding entries, categories,
// recording saved entries and the library index.
#include "vaultry/vaultry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "platform/archive.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace {

// Keeps a process-wide set of component libraries, parsed from text files into entries and
// categories and looked up by number, file name, entry name or command. The first call to Library
// or NumLibraries reads the index or the main library through EnsureOpened, and Open puts each
// parsed file in the slot of its number. The exported functions go through those two calls, so
// they share the globals below. Saved entries change the libraries in memory, while the index
// stores only numbers, names and file names. CloseAll drops everything, and the next access opens
// the folder again.
std::string g_folder;
// The slot index is the library number. A slot is null when the index skips a number, so callers
// test the pointer. Holding the libraries by unique_ptr keeps their addresses valid when the
// vector grows; a pointer handed out dies when its slot is replaced or CloseAll runs.
std::vector<std::unique_ptr<CVetraLibrary>> g_libraries;
bool g_opened = false;
// While this is null, only command words made of digits get a number; other words give 0.
vaultry::CommandLookup g_lookup = nullptr;
constexpr const char* kMainFile = "Standard.lib";
constexpr const char* kIndexFile = "Vaultry.bin";
// An index with another schema number is skipped, and the main library is opened alone.
constexpr unsigned kIndexSchema = 1;

// Strips blanks and tabs only, so a carriage return stays. A string of blanks alone gives an empty
// string.
std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Turns a command word into its number, or 0 when it is empty or unknown. A word of digits is
// taken as the number itself without asking the lookup. Lookup results count only from 1 to 9987.
// When "SCHEDULE-ZQ" is not known as a whole, the last three characters are cut and "SCHEDULE" is
// looked up.
int CommandOfWord(std::string word) {
    word = Trim(word);
    if (word.empty()) return 0;
    bool digits = true;
    for (char c : word) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return std::atoi(word.c_str());
    if (g_lookup != nullptr) {
        int c = g_lookup(word.c_str());
        // The schedule commands are written with "-ZQ" after their names.
        if ((c <= 0 || c >= 9988) && word.size() > 3 && word.compare(word.size() - 3, 3, "-ZQ") == 0)
            c = g_lookup(word.substr(0, word.size() - 3).c_str());
        return c > 0 && c < 9988 ? c : 0;
    }
    return 0;
}

// Returns the library of a file, loading it if needed, or null when it cannot be loaded.
// g_libraries owns the result. Without a forced number the library goes to the end: with two slots
// in use it becomes number 2. A forced number beyond the end grows the vector with null slots, and
// one already in use replaces the library there.
CVetraLibrary* Open(const std::string& path, int forcedNumber = -1) {
    const std::string internal = platform::ToInternalPath(path);
    // A file that is already open is returned under its existing number, even when another number
    // is asked for. Comparing internal paths makes this work for different spellings that convert
    // to the same path.
    for (auto& l : g_libraries)
        if (l && l->m_fileName == internal) return l.get();
    auto lib = std::make_unique<CVetraLibrary>();
    std::string error;
    if (!lib->Load(internal, &error)) {
        // A file that cannot be read is passed over silently, because a missing library is an
        // ordinary case; the test relies on the wording set in Load. Other errors, such as binary
        // data, are shown.
        if (!error.empty() && error.find("cannot read") != 0)
            platform::MessageBox(error, "Component Library", platform::MB_OK | platform::MB_ICONERROR);
        return nullptr;
    }
    for (const std::string& problem : lib->m_problems)
        platform::MessageBox(problem, "Component Library", platform::MB_OK | platform::MB_ICONWARNING);
    lib->m_number = forcedNumber >= 0 ? forcedNumber : static_cast<int>(g_libraries.size());
    // Parse does not know the library number, so the entries get it here, once it is settled.
    for (auto& e : lib->m_entries.m_items) e.m_library = lib->m_number;
    if (static_cast<int>(g_libraries.size()) <= lib->m_number)
        g_libraries.resize(static_cast<std::size_t>(lib->m_number) + 1);
    g_libraries[static_cast<std::size_t>(lib->m_number)] = std::move(lib);
    return g_libraries[static_cast<std::size_t>(forcedNumber >= 0 ? forcedNumber : g_libraries.size() - 1)].get();
}

// Opens the folder's libraries once: those of the index when there is one,
// else the main library alone.
void EnsureOpened() {
    if (g_opened) return;
    // Set before the work, so a folder without usable libraries is tried once and not again on
    // every call. CloseAll clears it.
    g_opened = true;
    const std::string folder = vaultry::LibraryFolder();
    const std::string index = platform::JoinPath(folder, kIndexFile);
    if (IsFile(index)) {
        try {
            platform::FileStream stream(index, platform::FileStream::ForReading);
            platform::Archive ar(stream, platform::Archive::Load);
            const unsigned schema = ar.ReadU16();
            if (schema == kIndexSchema) {
                const unsigned n = ar.ReadU16();
                for (unsigned i = 0; i < n; ++i) {
                    // All three fields are read before the number is checked, so that skipping a
                    // record leaves the archive at the start of the next one.
                    const int number = ar.ReadI32();
                    std::string name = ar.ReadString();
                    std::string file = ar.ReadString();
                    // The number becomes a vector index in Open, so the limit also bounds how far
                    // a damaged index can make the vector grow.
                    if (number < 0 || number > 10000) continue;
                    if (CVetraLibrary* l = Open(platform::IsAbsolutePath(file) ? file : platform::JoinPath(folder, file),
                                                number))
                        l->m_name = name;
                }
            }
        } catch (const std::exception&) {
            // A damaged index: fall back to the main library.
        }
    }
    // Slot 0 belongs to the main library. It is filled here when the index is absent, damaged or
    // written without library 0. Libraries read before an index error stay open.
    if (g_libraries.empty() || !g_libraries[0]) Open(platform::JoinPath(folder, kMainFile), 0);
}

}  // namespace

// An index out of range gives a shared static entry, reset on each such call, so changes written
// to it are not kept. A reference to a real entry can become invalid when entries are added.
CVetraLibEntry& CVetraLibEntryArray::ElementAt(int i) {
    static CVetraLibEntry empty;
    if (i < 0 || i >= GetSize()) {
        empty = CVetraLibEntry{};
        return empty;
    }
    return m_items[static_cast<std::size_t>(i)];
}

CVetraLibEntry CVetraLibEntryArray::GetAt(int i) const {
    if (i < 0 || i >= GetSize()) return CVetraLibEntry{};
    return m_items[static_cast<std::size_t>(i)];
}

bool CVetraLibrary::Load(const std::string& path, std::string* error) {
    std::vector<std::string> lines;
    if (!platform::ReadTextFileLines(path, lines)) {
        if (error) *error = "cannot read the library file " + path;
        return false;
    }
    return Parse(path, lines, error);
}

// Splits the text at line feeds and drops one carriage return before each. Empty lines are kept so
// that line numbers stay right; a final line feed adds no extra line.
bool CVetraLibrary::LoadText(const std::string& path, const std::string& text, std::string* error) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return Parse(path, lines, error);
}

// Reads the lines in one pass, with current pointing at the entry still open. Lines outside an
// entry that are neither a header nor a category are ignored. A new header takes over from an open
// entry, which stays in the list; only the entry still open at the end of the file is removed.
bool CVetraLibrary::Parse(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    m_problems.clear();
    // Checked for all lines before the entries are cleared, so a refused file leaves the earlier
    // content in place.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find('\0') != std::string::npos) {
            if (error) *error = path + "(" + std::to_string(i + 1) + "): binary data, not a component library";
            return false;
        }
    m_fileName = path;
    if (m_name.empty()) m_name = platform::StemPart(path);
    m_entries.RemoveAll();
    m_categories.clear();
    CVetraLibEntry* current = nullptr;
    int descriptions = 0;
    // An entry that the file ends in before its closing ".." is left out.
    const auto dropOpen = [this, &current, &path]() {
        if (current == nullptr) return;
        m_problems.push_back(path + "(" + std::to_string(current->m_identifier) + "): the entry \"" + current->m_name +
                             "\" ends before its closing \"..\"; it is left out");
        // The open entry is the last one added, so removing the last item removes exactly that
        // one.
        m_entries.m_items.pop_back();
        current = nullptr;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("$LIBRARY-ENTRY ", 0) == 0) {
            const std::string rest = line.substr(15);
            CVetraLibEntry e;
            // The header has fixed columns after its 15-character keyword: 32 for the name, 16 for
            // the command, then the category. Each cut is limited to the text present, so a short
            // line gives empty fields. Names may contain blanks, which is why the line is not
            // split at them.
            e.m_name = Trim(rest.substr(0, std::min<std::size_t>(32, rest.size())));
            const std::string after = rest.size() > 32 ? rest.substr(32) : std::string();
            e.m_command = CommandOfWord(after.substr(0, std::min<std::size_t>(16, after.size())));
            e.m_commandName = Trim(after.substr(0, std::min<std::size_t>(16, after.size())));
            const std::string suffix = Trim(after.size() > 16 ? after.substr(16) : std::string());
            if (!suffix.empty() && std::isdigit(static_cast<unsigned char>(suffix[0])))
                e.m_category = std::max(1, std::min(9999, std::atoi(suffix.substr(0, 4).c_str())));
            // The identifier is the header's line number, counted from 1.
            e.m_identifier = static_cast<int>(i) + 1;
            m_entries.Add(e);
            // Adding may move the items, so the pointer is taken afresh after each Add.
            current = &m_entries.m_items.back();
            descriptions = 0;
        } else if (line.rfind("$CATEGORY ", 0) == 0) {
            char command[64] = {0};
            int number = 0, used = 0;
            // The %n stores how far the scan got but does not count as a conversion, so 2 means
            // command and number were both read. For "CHILLER 2 Absorption" used is 10, and the
            // name starts at column 20 of the line. Lines that do not fit are ignored.
            if (std::sscanf(line.c_str() + 10, "%63s %d %n", command, &number, &used) >= 2 && number >= 1 &&
                number <= 9999) {
                CVetraComLibCat c;
                c.m_command = CommandOfWord(command);
                c.m_number = number;
                c.m_name = Trim(line.substr(std::min(line.size(), 10 + static_cast<std::size_t>(used))));
                m_categories.push_back(c);
            }
        } else if (current != nullptr && line.rfind("$", 0) == 0 && current->m_body.empty() && descriptions < 2) {
            (descriptions++ == 0 ? current->m_description1 : current->m_description2) = Trim(line.substr(1));
        } else if (current != nullptr) {
            // The closing ".." is stored as the last body line too, so readers of m_body have to
            // stop at it.
            current->m_body.push_back(line);
            if (Trim(line) == "..") current = nullptr;
        }
    }
    dropOpen();
    return true;
}

// Returns the index of the first match, or -1. The name is cut to 32 characters and trimmed as in
// Parse, so a longer name still finds its stored form. A command of 0 or less matches any command.
int CVetraLibrary::Find(const std::string& name, int command) const {
    const std::string wanted = Trim(name.substr(0, std::min<std::size_t>(32, name.size())));
    if (wanted.empty()) return -1;
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        const CVetraLibEntry& e = m_entries.m_items[static_cast<std::size_t>(i)];
        if (e.m_name == wanted && (command <= 0 || e.m_command == command)) return i;
    }
    return -1;
}

namespace vaultry {
// Nothing is read here; the new folder is opened on the next access. Closing also drops libraries
// opened by file name and entries saved only in memory.
void SetLibraryFolder(const std::string& folder) {
    CloseAll();
    g_folder = folder;
}
std::string LibraryFolder() { return g_folder.empty() ? platform::ProgramFolder() : g_folder; }
void CloseAll() {
    g_libraries.clear();
    g_opened = false;
}
// Commands are resolved while a file is parsed, so the lookup has to be set before the libraries
// open. Those already open keep their numbers.
void SetCommandLookup(CommandLookup lookup) { g_lookup = lookup; }

namespace {
std::string WithoutAlternateSuffix(std::string word) {
    if (word.size() > 3 && word.compare(word.size() - 3, 3, "-ZQ") == 0) word.resize(word.size() - 3);
    return word;
}
}  // namespace

// Compares command names and not numbers, so it works without a lookup. The suffix is removed on
// both sides, so "SCHEDULE" and "SCHEDULE-ZQ" find the same entry. Libraries are searched in
// number order and the first match wins. The text leaves out the closing ".."; body is untouched
// when nothing is found and may be null.
bool FindEntryText(const std::string& name, const std::string& commandName, std::string* body) {
    const std::string wanted = WithoutAlternateSuffix(Trim(commandName));
    Library(0);  // opens the main library on first use
    for (int n = 0; n < NumLibraries(); ++n) {
        const CVetraLibrary* l = Library(n);
        if (l == nullptr) continue;
        for (const CVetraLibEntry& e : l->m_entries.m_items) {
            if (e.m_name != name || WithoutAlternateSuffix(e.m_commandName) != wanted) continue;
            std::string text;
            for (const std::string& line : e.m_body) {
                if (Trim(line) == "..") break;
                text += line + "\n";
            }
            if (body != nullptr) *body = text;
            return true;
        }
    }
    return false;
}
CVetraLibrary* Library(int number) {
    EnsureOpened();
    if (number < 0 || number >= static_cast<int>(g_libraries.size())) return nullptr;
    return g_libraries[static_cast<std::size_t>(number)].get();
}
int NumLibraries() {
    EnsureOpened();
    return static_cast<int>(g_libraries.size());
}
}  // namespace vaultry

extern "C" {

VAULTRY_API int Vaultry_GetNumLibCategories(int command) {
    CVetraComLibCatArray cats;
    Vaultry_GetLibCategoryArray(&cats, command);
    return cats.GetSize();
}

VAULTRY_API int VetraLib_GetNumLibCategories(int command) { return Vaultry_GetNumLibCategories(command); }

}  // extern "C"

VAULTRY_API int Vaultry_GetLibrary(CVetraLibrary** out, int number, int /*command*/) {
    CVetraLibrary* l = vaultry::Library(number);
    if (out != nullptr) *out = l;
    return l != nullptr ? 1 : 0;
}

// Returns the library number, or -1 with *out set to null. A relative path is joined to
// folderOrName when that is an existing folder, else to the library folder.
VAULTRY_API int Vaultry_GetLibraryByFilename(CVetraLibrary** out, const char* path, const char* folderOrName) {
    if (out != nullptr) *out = nullptr;
    if (path == nullptr || path[0] == '\0') return -1;
    // Opening these first matters because a new file takes the next free number at the end; opened
    // earlier, it could take a number the index assigns.
    vaultry::Library(0);  // the folder's libraries keep their numbers
    std::string full = path;
    if (!platform::IsAbsolutePath(full)) {
        std::string folder = folderOrName != nullptr ? folderOrName : "";
        if (folder.empty() || !IsFolder(platform::ToInternalPath(folder))) folder = vaultry::LibraryFolder();
        full = platform::JoinPath(folder, full);
    }
    CVetraLibrary* l = Open(full);
    if (l == nullptr) return -1;
    if (out != nullptr) *out = l;
    return l->m_number;
}

extern "C" {

VAULTRY_API int Vaultry_UNameInLibrary(const char* name, int command, int library) {
    if (name == nullptr) return 0;
    const CVetraLibrary* l = vaultry::Library(library);
    return l != nullptr && l->Find(name, command) >= 0 ? 1 : 0;
}

}  // extern "C"

// Categories come from the main library alone, whereas Vaultry_LibCategoryHasEntries searches the
// entries of every open library.
VAULTRY_API int Vaultry_GetLibCategoryArray(CVetraComLibCatArray* out, int command) {
    if (out == nullptr) return 0;
    out->m_items.clear();
    const CVetraLibrary* l = vaultry::Library(0);
    if (l == nullptr) return 0;
    for (const CVetraComLibCat& c : l->m_categories)
        if (c.m_command == command) out->m_items.push_back(c);
    return out->GetSize() > 0 ? 1 : 0;
}

extern "C" {

VAULTRY_API int Vaultry_LibCategoryHasEntries(int command, int category) {
    for (int i = 0; i < vaultry::NumLibraries(); ++i) {
        const CVetraLibrary* l = vaultry::Library(i);
        if (l == nullptr) continue;
        for (const CVetraLibEntry& e : l->m_entries.m_items)
            if (e.m_command == command && e.m_category == category) return 1;
    }
    return 0;
}

// Adds or replaces an entry in memory; the library's text file is not written. An entry with the
// same name and command is overwritten whole, so a second save does not make a duplicate. Returns
// 0 for an unknown library, an empty name or a line below 1.
VAULTRY_API int Vaultry_SaveToLibrary(int library, int command, int line, int symbolType, const char* name,
                                      const char* description, const char* option1, const char* option2) {
    CVetraLibrary* l = vaultry::Library(library);
    if (l == nullptr || name == nullptr || name[0] == '\0' || line < 1) return 0;
    CVetraLibEntry e;
    e.m_command = command;
    e.m_identifier = line;
    e.m_library = l->m_number;
    e.m_symbolType = symbolType;
    e.m_name = Trim(std::string(name).substr(0, std::min<std::size_t>(32, std::strlen(name))));
    if (description != nullptr) e.m_description1 = description;
    if (option1 != nullptr) e.m_option1 = option1;
    if (option2 != nullptr) e.m_option2 = option2;
    const int at = l->Find(e.m_name, command);
    if (at >= 0) l->m_entries.m_items[static_cast<std::size_t>(at)] = e;
    else l->m_entries.Add(e);
    return 1;
}

// Writes the index that EnsureOpened reads, in the same field order. A flag of 1 includes library
// 0; otherwise it is left out. Returns 1 on success and 0 on failure.
VAULTRY_API int Vaultry_SaveLibraryBinFile(int flag, const char* folder) {
    const std::string dir = folder != nullptr && folder[0] != '\0' ? std::string(folder) : vaultry::LibraryFolder();
    const std::string path = platform::JoinPath(dir, kIndexFile);
    // Writing to a temporary file keeps the old index whole until the rename. It also lets
    // NumLibraries below read that old index if the libraries are not open yet.
    const std::string temp = path + ".tmp";
    try {
        platform::FileStream stream(temp, platform::FileStream::ForWriting);
        {
            // The archive refers to the stream, so its block ends before the stream is closed.
            platform::Archive ar(stream, platform::Archive::Store);
            std::vector<const CVetraLibrary*> libs;
            for (int i = 0; i < vaultry::NumLibraries(); ++i)
                if (const CVetraLibrary* l = vaultry::Library(i); l != nullptr && (flag == 1 || i > 0)) libs.push_back(l);
            ar.WriteU16(kIndexSchema);
            ar.WriteU16(static_cast<std::uint16_t>(libs.size()));
            for (const CVetraLibrary* l : libs) {
                ar.WriteI32(l->m_number);
                ar.WriteString(l->m_name);
                ar.WriteString(l->m_fileName);
            }
        }
        // Close throws when the data could not be written, which keeps an incomplete file from
        // being renamed over the index.
        stream.Close();
        if (std::rename(temp.c_str(), path.c_str()) != 0) {
            std::remove(temp.c_str());
            return 0;
        }
        return 1;
    } catch (const std::exception&) {
        std::remove(temp.c_str());
        return 0;
    }
}

}  // extern "C"
