// The engine support's files: a compiled ruleset (.bin) read, and when it
// reads its rule text given to a rule processor; a result-set file read,
// and when it reads written again and read back equal.
#include <cstdint>
#include <string>

#include "fuzz/targets.h"
#include "quorvel/processor.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/sim_results.h"

namespace fuzz {

int FuzzRulesetFile(const std::uint8_t* data, std::size_t size) {
    try {
        const tesmar::RulesetFile r = tesmar::ReadRulesetBytes(data, size, "fuzz.bin");
        quorvel::Processor p;
        p.ReadText(r.ruleText, "fuzz.rules", 1);
    } catch (const CKelvoLibException&) {
    }
    return 0;
}

int FuzzRulesetVariables(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchPath("results.prr");
    WriteFile(path, data, size);
    CKvRPSimulationResults set;
    try {
        set.ReadRulesetVariables(path);
    } catch (const CKelvoLibException&) {
        return 0;
    }
    const std::string again = ScratchPath("again.prr");
    CKvRPSimulationResults back;
    try {
        set.WriteRulesetVariables(again);
        back.ReadRulesetVariables(again);
    } catch (const CKelvoLibException&) {
        __builtin_trap();  // what was read must write and read back
    }
    if (!(back.m_components == set.m_components)) __builtin_trap();
    return 0;
}

}  // namespace fuzz
