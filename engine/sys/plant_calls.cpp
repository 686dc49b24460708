// The plant's entry points as the HVAC program reaches them.
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"

namespace engine {

// The plant's entry points as the HVAC program calls them: a hook installed
// in rs.sys.plant (tests install recording doubles) wins; otherwise the
// plant program itself runs (engine/plt).
void plantRead(RunState& rs, int mode) {
    if (rs.sys.plant.mechequipRead) {
        rs.sys.plant.mechequipRead(rs, mode);
        return;
    }
    if (rs.plt.mechequipRead) rs.plt.mechequipRead(rs, mode);
    else MECHEQUIP_READ(rs, mode);
}

void plantDesign(RunState& rs) {
    if (rs.sys.plant.mechequipDesign) rs.sys.plant.mechequipDesign(rs);
    else MECHEQUIP_DESIGN(rs);
}
void plantSim(RunState& rs, int mode) {
    if (rs.sys.plant.mechequipSim) rs.sys.plant.mechequipSim(rs, mode);
    else MECHEQUIP_SIM(rs, mode);
}
void plantStatistics(RunState& rs, int mode) {
    if (rs.sys.plant.plantStatistics) rs.sys.plant.plantStatistics(rs, mode);
    else PLANT_STATISTICS(rs, mode);
}
void plantLoadManagement(RunState& rs, int mode) {
    if (rs.sys.plant.loadManagement) rs.sys.plant.loadManagement(rs, mode);
    else LOADMANAGEMENT(rs, mode);
}
void allComponents(RunState& rs, int mode) {
    if (rs.csupport.fw.allComponents) rs.csupport.fw.allComponents(rs, mode);
}

}  // namespace engine
