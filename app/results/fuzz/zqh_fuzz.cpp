// A project's results index: the bytes are an index file beside a project,
// read with and without a skip name, its entries looked up and written back.
#include "fuzz/targets.h"
#include "platform/msgbox.h"
#include "results/results_index.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace fuzz {

int FuzzZqhRead(const std::uint8_t* data, std::size_t size) {
    platform::ScopedMessageBoxCapture boxes;
    // One folder for the whole run, removed when the program ends.
    struct Folder {
        std::string path;
        Folder() {
            char tmpl[] = "/tmp/termova_zqh_fuzz_XXXXXX";
            const char* made = ::mkdtemp(tmpl);
            path = made ? made : "";
        }
        ~Folder() {
            if (!path.empty()) ::rmdir(path.c_str());
        }
    };
    static const Folder folder;
    if (folder.path.empty()) return 0;
    const std::string path = folder.path + "/Fuzz.zqh";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    // The index itself is a file of base "Fuzz": an entry of that base stays.
    results::CZqResultsArray index(path);
    if (index.Read()) {
        (void)index.FindEntryByFile("fuzz");
        (void)index.FormatText();
    }
    results::CZqResultsArray skipping(path, "Title");
    (void)skipping.Read("Fuzz");
    std::remove(path.c_str());
    return 0;
}

}  // namespace fuzz
