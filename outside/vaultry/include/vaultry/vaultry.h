// Vaultry: component libraries (ready-made components by name, per command
// and library category).
//
// A library is one text file of entries. Each entry begins with its header
// line as the extension layer's library-entry writer writes it:
//     $LIBRARY-ENTRY <name, 32 columns><command, 16 columns><suffix>
// followed by up to two description lines "$<text>", the entry's keyword
// lines and "   ..". The suffix, when it starts with a number, is the entry's
// category (1 when absent). Category names are lines
//     $CATEGORY <command> <number> <name>
// anywhere in the file. Lines are read with LF or CR LF ends; writes use CR LF.
//
// Libraries are numbered in the order they are opened. Library 0 is the main
// (standard) library: the file "Standard.lib" of the folder given to
// Vaultry_SetLibraryFolder, opened on first use. Every C function answers 0,
// FALSE, a negative number or NULL when it cannot do its job; nothing throws.
// Single-threaded, like its callers.
//
// The header is valid C: the classes and the functions that take them (C++
// linkage) stand behind __cplusplus.
#pragma once

#if defined(_WIN32)
#define VAULTRY_API __declspec(dllexport)
#else
#define VAULTRY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#include <string>
#include <vector>

// One library entry.
class VAULTRY_API CVetraLibEntry {
public:
    int m_command = 0;        // command index of the keyword dictionary
    int m_category = 1;       // 1-based category within the command
    int m_identifier = 0;     // the entry's line in its file (1-based)
    int m_library = 0;        // the library number it belongs to
    int m_symbolType = 0;     // symbol type of the component (when saved with one)
    std::string m_name;       // at most 32 characters
    std::string m_description1, m_description2;
    std::string m_option1, m_option2;
    std::vector<std::string> m_body;  // keyword lines of the entry, without line ends
    std::string m_commandName;        // the command word of the entry's header
};

// Entries of a library (owned by value).
class VAULTRY_API CVetraLibEntryArray {
public:
    int Add(const CVetraLibEntry& e) { m_items.push_back(e); return static_cast<int>(m_items.size()) - 1; }
    // Bounds-checked: an index outside the array gives a shared empty entry.
    CVetraLibEntry& ElementAt(int i);
    CVetraLibEntry GetAt(int i) const;
    void RemoveAll() { m_items.clear(); }
    int GetSize() const { return static_cast<int>(m_items.size()); }

    std::vector<CVetraLibEntry> m_items;
};

// One category of a command.
struct VAULTRY_API CVetraComLibCat {
    int m_command = 0;
    int m_number = 0;         // 1-based
    std::string m_name;
};

class VAULTRY_API CVetraComLibCatArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    std::vector<CVetraComLibCat> m_items;
};

class VAULTRY_API CVetraLibrary {
public:
    int m_number = -1;        // library number
    std::string m_name;       // display name (the file's stem unless given)
    std::string m_fileName;   // full path of the library file
    std::vector<CVetraComLibCat> m_categories;
    CVetraLibEntryArray m_entries;

    // Reads the file; false (and a reason) when it cannot be read or holds
    // binary data. An entry the file ends in before its closing ".." is left
    // out and named, with its file and line, in m_problems.
    bool Load(const std::string& path, std::string* error = nullptr);
    // The same from text in memory (`path` names it in the reasons).
    bool LoadText(const std::string& path, const std::string& text, std::string* error = nullptr);
    std::vector<std::string> m_problems;
    // Index of the entry of that name (and command when above 0), -1 none.
    int Find(const std::string& name, int command) const;

private:
    bool Parse(const std::string& path, const std::vector<std::string>& lines, std::string* error);
};

namespace vaultry {
// The folder of the main library and of the library index (Vaultry.bin).
VAULTRY_API void SetLibraryFolder(const std::string& folder);
VAULTRY_API std::string LibraryFolder();
// Forgets every opened library (tests, a new folder).
VAULTRY_API void CloseAll();
// Command names of the keyword dictionary turn into indexes through this
// lookup (installed by the caller; without one an entry's command stays 0
// unless the header names a number).
using CommandLookup = int (*)(const char* name);
VAULTRY_API void SetCommandLookup(CommandLookup lookup);
VAULTRY_API CVetraLibrary* Library(int number);  // NULL when not open
// The keyword lines of the entry of that name whose command is commandName
// (an entry written with "-ZQ" after the name counts as the command), from
// the main library first, then the other open libraries: the lines between
// the header and the entry's "..", one a line. False when no such entry.
VAULTRY_API bool FindEntryText(const std::string& name, const std::string& commandName, std::string* body);
VAULTRY_API int NumLibraries();
}  // namespace vaultry

extern "C" {
#endif

// Number of categories of the command in the main library, 0 none.
VAULTRY_API int Vaultry_GetNumLibCategories(int command);
VAULTRY_API int VetraLib_GetNumLibCategories(int command);
// TRUE when the library (0 the main one) holds an entry of that name for the
// command (any command when command is 0 or below).
VAULTRY_API int Vaultry_UNameInLibrary(const char* name, int command, int library);
// TRUE when any open library has an entry of the command in the category.
VAULTRY_API int Vaultry_LibCategoryHasEntries(int command, int category);
// Records an entry that was just appended to the library's file (line = the
// library-entry writer's result: the entry's first line). Replaces an entry
// of the same name and command. TRUE on success; FALSE for an unknown
// library, an empty name or a line below 1.
VAULTRY_API int Vaultry_SaveToLibrary(int library, int command, int line, int symbolType, const char* name,
                                      const char* description, const char* option1, const char* option2);
// Writes the index of the open libraries (number, name, file) to
// "Vaultry.bin" in the folder (the library folder when NULL or empty). TRUE
// when written. flag 1 writes every library; 0 only the user libraries.
VAULTRY_API int Vaultry_SaveLibraryBinFile(int flag, const char* folder);

#ifdef __cplusplus
}  // extern "C"

// ---- The library classes (C++ linkage) --------------------------------------

// The library of that number (0 the main library); TRUE when loaded. The
// command argument is accepted for the callers that pass it and not used.
VAULTRY_API int Vaultry_GetLibrary(CVetraLibrary** out, int number, int command);
// Opens (or finds) the library file: an absolute path, or a name within the
// folder argument (or the library folder when it is empty or a name that is
// not a folder). Answers the library number, negative when the file cannot
// be read.
VAULTRY_API int Vaultry_GetLibraryByFilename(CVetraLibrary** out, const char* path, const char* folderOrName);
// The command's categories of the main library; non-zero when there are any.
VAULTRY_API int Vaultry_GetLibCategoryArray(CVetraComLibCatArray* out, int command);
#endif
