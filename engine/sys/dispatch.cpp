// The system-type dispatch table: type code -> hourly routine.
#include "engine/sys/components.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/induction.h"
#include "engine/sys/routines.h"
#include "engine/sys/zonal.h"

namespace engine {

void installSystemTypes(RunState& rs) {
    auto& t = rs.sys.systemTypes;
    auto put = [&t](int code, SystemRoutine r) {
        if (!t[code]) t[code] = r;
    };
    // The summation system; the codes with no routine of their own (10, 12
    // and 30-32) run it too.
    put(1, SUMSYS);
    put(24, FNSYS1);
    put(10, SUMSYS);
    put(12, SUMSYS);
    put(30, SUMSYS);
    put(31, SUMSYS);
    put(32, SUMSYS);
    // The residential system.
    put(17, RESYS);
    // The central single-duct air handlers (29 runs as 19 in the hour loop).
    for (int code : {2, 13, 14, 18, 19, 21, 26, 28}) put(code, VARVOL);
    // The residential variable-volume system.
    put(27, RESVVT);
    // The two-deck systems: multizone, dual duct, packaged multizone.
    for (int code : {3, 4, 20}) put(code, DOUBLE);
    // The zonal unit systems.
    put(6, UNITV);
    put(7, UNITH);
    put(8, PANEL);
    put(15, HTPUMP);
    put(22, PTAC);
    put(9, FCOIL);
    // The induction systems: induction units, ceiling induction, powered
    // induction boxes.
    put(11, INDUC);
    put(5, SZCI);
    put(23, PIU);
    // Heating and ventilating units.
    put(16, HVUNIT);
    // The packaged desiccant system.
    put(25, DESICC);
}

}  // namespace engine
