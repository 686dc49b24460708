// A ruleset read by the rule processor over the shipped definition; when it
// reads, every list is evaluated on a small wizard building.
#include <cstdint>
#include <string>

#include "fuzz/targets.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"

namespace fuzz {

int FuzzQuorvelRuleset(const std::uint8_t* data, std::size_t size) {
    static const bool ready = ZIV_InitOrlimo((DataDir() + "/Orlimo.bin").c_str(), 1) == 1;
    if (!ready) return 0;
    // Lists that call each other twice or more reach the bound on list
    // calls of one evaluation, each call costing what its statements cost:
    // at the bound of a project (10000) one such input runs for seconds. A
    // bound of 100 reaches the same refusal (and the 16-level depth
    // limit below it) a hundred times sooner.
    // (Set for this input only: other targets of a replay evaluate rules too.)
    struct Bound {
        int previous = RuleProcSetListCallLimit(100);
        ~Bound() { RuleProcSetListCallLimit(previous); }
    } bound;
    platform::ScopedMessageBoxCapture boxes;
    InitQuorvelDLL();
    const std::string path = ScratchPath("ruleset.rul");
    WriteFile(path, data, size);
    if (RuleProcRead(path.c_str(), 1) != 1) return 0;
    static const std::string building =
        "object Project \"P\"\nend\nobject MainWiz \"W\"\nend\n"
        "object ShellWiz \"S1\" parent MainWiz \"W\"\nend\nobject ZnGrpWiz \"G1\" parent ShellWiz \"S1\"\nend\n";
    if (orlimo::ReadProjectTextFrom("building.zqt", building) != 1) __builtin_trap();
    const int count = RuleProcGetListCount();
    for (int i = 0; i < count && i < 32; ++i) {
        const char* name = RuleProcGetListName(i);
        if (name) RuleProcEvalList(name, ZIV_GetDBComponentID("ShellWiz"), 0);
    }
    return 0;
}

}  // namespace fuzz
