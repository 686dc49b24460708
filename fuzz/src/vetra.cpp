// The input-language reader, the keyword file and the dictionary cache.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "fuzz/targets.h"
#include "keyloom/keyloom.h"
#include "platform/archive.h"

namespace fuzz {
namespace {

std::string SystemDictionary() { return DataDir() + "/VetraKey.bin"; }
std::string SmallDictionary() { return DataDir() + "/cindrel-test/CindrelModel.bin"; }

}  // namespace

// The text is read as an input file into a model of the system dictionary,
// the way the application opens a project's input. The empty model of the
// dictionary is built once; each input is read into a copy of it, from
// memory, by the reader the file read uses.
int FuzzVetraReader(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<cindrel::Model> empty = cindrel::Model::Create(SystemDictionary());
    if (!empty) return 0;
    cindrel::ReadOptions options;
    options.maxErrors = 200;
    cindrel::ReadResult result;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<cindrel::Model> model =
        cindrel::ReadModelText(*empty, ScratchPath("fuzz.inp"), text, options, &result);
    return 0;
}

// The bytes are a keyword file, read from memory by the parse the file load
// uses: loaded as the dictionary, then a model is built from it (the model
// sizes its tables by the dictionary's counts).
int FuzzVetraKeyFile(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    std::unique_ptr<cindrel::Model> model = cindrel::Model::CreateFromBytes("fuzz/VetraKey.bin", bytes, &error);
    return 0;
}

// The bytes follow a cache header that matches the small dictionary, so the
// loader takes the arrays from them; a damaged cache falls back to the
// keyword file. A model is built from whatever was loaded.
int FuzzVetraKeyCache(const std::uint8_t* data, std::size_t size) {
    const std::string keyFile = SmallDictionary();
    struct stat st;
    if (::stat(keyFile.c_str(), &st) != 0) return 0;
    const std::string cache = ScratchPath("VetraKey.cache");
    try {
        platform::FileStream stream(cache, platform::FileStream::ForWriting);
        {
            platform::Archive ar(stream, platform::Archive::Store);
            ar.WriteString("fuzz");
            ar.WriteU32(static_cast<std::uint32_t>(st.st_mtime));
            ar.WriteU32(static_cast<std::uint32_t>(st.st_size));
            ar.Flush();
        }
        stream.Close();
    } catch (const platform::ArchiveException&) {
        return 0;
    }
    {
        std::ofstream out(cache, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    std::unique_ptr<cindrel::Model> model = cindrel::Model::Create(keyFile, &error, cache, "fuzz");
    return 0;
}

}  // namespace fuzz
