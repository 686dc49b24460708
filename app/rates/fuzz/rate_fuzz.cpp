// The rate update file as the check meets it: its tag lines, its text read
// into a model of its own over an empty project of the system dictionary,
// and the address rules on the same bytes.
#include <memory>
#include <string>

#include "cindrel/model.h"
#include "fuzz/targets.h"
#include "rates/rate_tags.h"
#include "rates/rate_update.h"

namespace fuzz {

int FuzzRateUpdateFile(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        std::unique_ptr<cindrel::Model> empty = cindrel::Model::Create(DataDir() + "/VetraKey.bin");
        if (!empty) return false;
        cindrel::InstallModel(std::move(empty));
        return true;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const rates::RateFileTags tags = rates::ReadRateTags(text);
    std::string name;
    rates::RateUpdateFileName(tags.description, name);
    rates::RateItemText(tags.description, tags.version, name);
    if (installed) rates::CheckRateUpdateFile(ScratchPath("rate.inp"), text, tags.description);
    return 0;
}

}  // namespace fuzz
