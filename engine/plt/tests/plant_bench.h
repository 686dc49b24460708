// A plant laid out by hand in a test's work array: records of each kind one
// after another, PTRPLT pointing at them, and recording stand-ins of the
// families whose code comes later.
#pragma once

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/fortio/units.h"
#include "engine/plant.h"
#include "engine/plt/fluid.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/services.h"
#include "test_util.h"

namespace engine::test {

namespace pw = plantwords;

struct PlantBench {
    explicit PlantBench(std::int32_t capacity = 200000) : fx(capacity), rs(fx.rs) {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
    }
    // The set-up of laid-out meter records: chain, references, nodes, links,
    // levels and histories.
    void setUpMeters() {
        SETNEXTPREVIOUS(rs);
        METERS(rs, 201);
        METERS(rs, 203);
        LINKNODES(rs);
        PLANT_SORT(rs);
        METERS(rs, 208);
    }
    // Lays out `count` records of `len` words for a kind; returns the first.
    std::int32_t lay(int kind, std::int32_t count, std::int32_t len) {
        const std::int32_t first = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, count * len);
        rs.plt.ptrplt.setI(pw::ptr::first(kind), first);
        rs.plt.ptrplt.setI(pw::ptr::count(kind), count);
        rs.plt.ptrplt.setI(pw::ptr::length(kind), len);
        for (std::int32_t i = 0; i < count; ++i)
            rs.aa.setTxt(first + i * len, 8, std::string(kindName(kind)) + " " + std::to_string(i + 1));
        return first;
    }
    std::int32_t rec(int kind, std::int32_t n) const {
        return rs.plt.ptrplt.i(kind) + (n - 1) * rs.plt.ptrplt.i(60 + kind);
    }
    static const char* kindName(int kind) {
        switch (kind) {
        case pw::kind::kMeter: return "METER";
        case pw::kind::kLoop: return "LOOP";
        case pw::kind::kFluidCircuit: return "CIRCUIT";
        case pw::kind::kProcessLoad: return "PROCESS";
        case pw::kind::kEquipCtrl: return "EQCTRL";
        case pw::kind::kLoadManagement: return "LM";
        default: return "COMP";
        }
    }
    // A curve record of one variable on 0..3 with up to three coefficients
    // (the others 0); returns its index.
    std::int32_t curveRecord(int type, float a, float b, float c) {
        const std::int32_t j = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, 60);
        rs.aa.setI(j + curve::kType, type);
        rs.aa.setI(j + curve::kVariables, 1);
        rs.aa.setR(j + curve::kXMin, 0.0f);
        rs.aa.setR(j + curve::kXMax, 3.0f);
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        rs.aa.setR(j + curve::coefficient(1), a);
        rs.aa.setR(j + curve::coefficient(2), b);
        rs.aa.setR(j + curve::coefficient(3), c);
        return j;
    }
    // The parameters record with the balance tolerances.
    std::int32_t layParameters(float loadTolerance, float tempTolerance) {
        const std::int32_t params = lay(pw::kind::kParameters, 1, pw::params::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        rs.aa.setR(params + pw::params::kLoadTolerance, loadTolerance);
        rs.aa.setR(params + pw::params::kTempTolerance, tempTolerance);
        return params;
    }
    std::int32_t layParameters(float loadTolerance, float tempTolerance, float relHeadTolerance) {
        const std::int32_t params = layParameters(loadTolerance, tempTolerance);
        rs.aa.setR(params + pw::params::kRelHeadTolerance, relHeadTolerance);
        return params;
    }
    // A fluid record of water with constant properties: 60.8 lb/ft3,
    // 0.35 cP, 1 Btu/lb-F, 0.39 Btu/h-ft-F.
    std::int32_t layWater() {
        const std::int32_t fluid = lay(pw::kind::kFluid, 1, pw::fluid::kLength);
        rs.aa.setI(fluid + pw::fluid::kKindCode, pw::fluid::kWater);
        rs.aa.setI(fluid + pw::fluid::kLowDensity, curveRecord(curve::kLinear, 60.8f, 0.0f, 0.0f));
        rs.aa.setI(fluid + pw::fluid::kLowLogViscosity, curveRecord(curve::kLinear, std::log10(0.35f), 0.0f, 0.0f));
        rs.aa.setI(fluid + pw::fluid::kLowSpecificHeat, curveRecord(curve::kLinear, 1.0f, 0.0f, 0.0f));
        rs.aa.setI(fluid + pw::fluid::kLowConductivity, curveRecord(curve::kLinear, 0.39f, 0.0f, 0.0f));
        return fluid;
    }
    // The loop's fluid words for that water with a capacity factor of `cp`
    // Btu/h per gpm per F, pressure drops by power laws.
    void waterLoop(std::int32_t loop, std::int32_t fluid, float cp) {
        namespace lf = pw::loopfluid;
        rs.aa.setI(loop + lf::kFluid, fluid);
        rs.aa.setI(loop + lf::kModelFlag, lf::kPowerLaws);
        rs.aa.setR(loop + lf::kCapacityFactor, cp);
        rs.aa.setR(loop + lf::kDensity, 60.8f);
        rs.aa.setR(loop + lf::kSpecificHeat, 1.0f);
        rs.aa.setR(loop + lf::kViscosity, 0.000235f);
        rs.aa.setR(loop + lf::kDensityPerViscosity, 60.8f / 0.000235f);
    }
    // A one-speed pump of 70% mechanical efficiency, H(x) = 1.2 + 0.1 x -
    // 0.3 x^2 and P(x) = 0.3 + 0.7 x, up to 1.5 x design flow.
    void oneSpeedPump(std::int32_t pump) {
        namespace pu = pw::pump;
        rs.aa.setR(pump + pu::kNumber, 1.0f);
        rs.aa.setR(pump + pu::kFlowRatio, 1.0f);
        rs.aa.setR(pump + pu::kHeadRatio, 1.0f);
        rs.aa.setR(pump + pu::kMechEff, 0.7f);
        rs.aa.setI(pump + pu::kMotorClass, 1);
        rs.aa.setI(pump + pu::kControl, 1);
        rs.aa.setR(pump + pu::kMaxRatio, 1.5f);
        rs.aa.setR(pump + pu::kSpeedExp, 3.0f);
        rs.aa.setI(pump + pu::kHeadCurve, curveRecord(curve::kQuadratic, 1.2f, 0.1f, -0.3f));
        rs.aa.setI(pump + pu::kPowerCurve, curveRecord(curve::kLinear, 0.3f, 0.7f, 0.0f));
    }
    // The report unit open on a new unformatted file R.srp in the run's
    // folder (the summary records go there); returns the file.
    std::filesystem::path openSummaryReport() {
        const auto file = fx.dir / "R.srp";
        fortio::OpenOptions o;
        o.file = file.string();
        o.status = fortio::Status::Replace;
        o.form = fortio::Form::Unformatted;
        rs.io.open(rs.unitOf(files::kReport), o);
        return file;
    }
    std::vector<std::string> listing() { return fx.listing(); }
    static int countContaining(const std::vector<std::string>& lines, const std::string& s) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(s) != std::string::npos; }));
    }
    RunFixture fx;
    RunState& rs;
};

}  // namespace engine::test
