// The platform readers: binary archives of objects, INI files and the token
// text file.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets.h"
#include "platform/archive.h"
#include "platform/file_exception.h"
#include "platform/ini.h"
#include "vaultry/vaultry.h"
#include "util/zq_text_file.h"

namespace fuzz {

// The bytes are an archive: objects of any registered class are read one
// after another until the archive ends or refuses.
int FuzzPlatformArchive(const std::uint8_t* data, std::size_t size) {
    platform::MemoryStream stream(std::vector<std::uint8_t>(data, data + size), "fuzz archive");
    // A back-reference gives an object already read again: each is freed once,
    // after the archive is done.
    std::set<platform::Object*> objects;
    try {
        platform::Archive ar(stream, platform::Archive::Load);
        for (int i = 0; i < 256; ++i) {
            objects.insert(ar.ReadObject());
            (void)ar.ReadString();
            (void)ar.ReadCount();
        }
    } catch (const platform::ArchiveException&) {
    }
    for (platform::Object* o : objects) delete o;
    return 0;
}

// The bytes are an INI file, given from memory to the parse the file
// lookups use: every section and key is read.
int FuzzPlatformIni(const std::uint8_t* data, std::size_t size) {
    const platform::IniText ini(std::string_view(reinterpret_cast<const char*>(data), size));
    int lookups = 0;
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.Keys(section)) {
            if (++lookups > 32) return 0;
            ini.GetString(section, key, "", lookups % 2 == 0 ? 8 : 0);
            ini.GetInt(section, key, -1);
        }
    }
    return 0;
}

// A component library's text: its entries and categories read, then every
// entry looked up by name and command, and the entries of each category
// listed, as the library dialog lists them.
int FuzzVaultryLibrary(const std::uint8_t* data, std::size_t size) {
    CVetraLibrary lib;
    std::string error;
    if (!lib.LoadText("fuzz.lib", std::string(reinterpret_cast<const char*>(data), size), &error)) return 0;
    std::size_t listed = 0;
    for (const CVetraComLibCat& c : lib.m_categories)
        for (const CVetraLibEntry& e : lib.m_entries.m_items)
            if (e.m_command == c.m_command && e.m_category == c.m_number && ++listed > 4096) return 0;
    for (int i = 0; i < lib.m_entries.GetSize() && i < 256; ++i) {
        const CVetraLibEntry e = lib.m_entries.GetAt(i);
        if (lib.Find(e.m_name, e.m_command) < 0 && !e.m_name.empty()) std::abort();  // an entry finds itself
    }
    return 0;
}

// The first byte chooses the token readers used in turn; the rest is the
// file, read from memory by the file's own reading code. Reading stops at the first error (the file's end among them).
int FuzzZqTextFile(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned choice = data[0];
    util::CZqTextFile file;
    if (!file.OpenText("fuzz.txt", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1))) return 0;
    try {
        for (unsigned step = 0; step < 4096; ++step) {
            switch ((choice + step * (1 + (choice >> 4))) % 9) {
            case 0: file.ReadInt(); break;
            case 1: file.ReadFloat(); break;
            case 2: file.ReadQuotedString(step % 2 == 0); break;
            case 3: file.ReadToken(step % 3 == 0, step % 2 == 0); break;
            case 4: file.ReadIdentifier(step % 2 == 0); break;
            case 5: file.ReadField(step % 2 == 0, step % 3 == 0); break;
            case 6: file.ReadComparisonOperator(); break;
            case 7: file.SkipToText("END"); break;
            default: file.SkipBlanksAndComments(); file.GetChar(); break;
            }
        }
    } catch (const util::CZqFileException&) {
    } catch (const platform::FileException&) {
    }
    file.Close();
    return 0;
}

}  // namespace fuzz
