// The air-side system records of the conversion: one record per HVACWiz
// object (two for a schematic-design system with a second type), with the
// zone groups and shells it serves, its share of every building level, its
// duct losses, its detailed packaged-unit curves and its library heat pump;
// the curves written as CURVE-FIT commands.
#include <algorithm>
#include <cmath>
#include <new>

#include "bricolar/conversion.h"
#include "bricolar/operating_hours.h"
#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Read adds this message when prefix and suffix together pass 4 characters: "AB-" with "-1" makes
// 5 and warns, "AB" with "-1" makes 4 and does not. The conversion goes on either way.
const char* const kAffixWarning =
    "Warning:  The sum of the lengths of the HVACWiz component name prefix and\n"
    "suffix strings exceeds 4 characters.  This may cause some component names\n"
    "to exceed their maximum length of 32 characters.";

// The element of a sub-system: properties the building database keeps once
// for both sub-systems are read at their only element.
int SubElement(int id, int sub) { return sub > 0 && ZIV_GetNumElements(id) > sub ? sub : 0; }

// Reads one value despite the Set in the library call's name. The output is zeroed first, so a
// failed read leaves 0 and not the last value, and an id of 0 or less counts as a failed read.
// Array properties are reached by adding the element to the id.
bool Int(int id, int* out, int element = 0, int object = -1) {
    *out = 0;
    return id > 0 && ZIV_SetDataInteger(id + element, out, 0, -1, object) != 0;
}
bool Real(int id, float* out, int element = 0, int object = -1) {
    *out = 0;
    return id > 0 && ZIV_SetDataFloat(id + element, out, 0, 0, object) != 0;
}
// Reads into a local string and copies it over on success, so a failed read leaves the output
// empty.
bool Text(int id, std::string* out, int element = 0) {
    out->clear();
    if (id <= 0) return false;
    std::string v;
    if (!ZIV_SetDataString(id + element, v)) return false;
    *out = v;
    return true;
}
// Unlike the number readers, failure leaves -1 here, because 0 is a valid object index. A
// successful read of a negative index is also reported as false.
bool Object(int id, int* out, int object = -1) {
    *out = -1;
    return id > 0 && ZIV_SetDataObject(id, out, 0, object) != 0 && *out >= 0;
}

// The ten detailed curves: name pattern, type code, coefficient count and
// the coefficient property.
struct CurveSpec {
    // Holds one %s, which CurveName replaces with the equipment abbreviation.
    const char* pattern;
    // One-based code for CurveTypeSymbol; 8 gives BI-QUADRATIC-T, 5 gives CUBIC.
    int type;
    int count;
    // A pointer to member and not an id, so that the static table can name a property whose id is
    // looked up in the dictionary when Read runs.
    const int WizardDictionary::HVACWizEntries::*property;
};
// The row order is fixed: Read stores row c in m_curves[c] and reads output limits for rows 3 and
// 9 by number. Each count must fit its type, as in 2 for LINEAR, 3 for QUADRATIC, 4 for CUBIC and
// 6 for BI-QUADRATIC-T.
const CurveSpec kCurveSpecs[kDetailedCurves] = {
    {"%s - Cool Cap f(T)", 8, 6, &WizardDictionary::HVACWizEntries::DetDXCoolCapFTCoef},
    {"%s - Sens Cap f(T)", 8, 6, &WizardDictionary::HVACWizEntries::DetDXCoolSHFTCoef},
    {"%s - EIR f(T)", 8, 6, &WizardDictionary::HVACWizEntries::DetDXCoolEIRFTCoef},
    {"%s - Coil BF f(T)", 8, 6, &WizardDictionary::HVACWizEntries::DetDXCoilBFFTCoef},
    {"%s - EIR f(PLR)", 5, 4, &WizardDictionary::HVACWizEntries::DetDXClEIRFPLRCoef},
    {"%s - C-Loss f(PLR)", 3, 3, &WizardDictionary::HVACWizEntries::DetDXClClsFPLRCoef},
    {"%s - Heat Cap f(T)", 8, 6, &WizardDictionary::HVACWizEntries::DetHPHeatCapFTCoef},
    {"%s - Heat EIR f(T)", 8, 6, &WizardDictionary::HVACWizEntries::DetHPHeatEIRFTCoef},
    {"%s - Heat EIR f(PLR)", 5, 4, &WizardDictionary::HVACWizEntries::DetHPHtEIRFPLRCoef},
    {"%s - BF f(Flow)", 1, 2, &WizardDictionary::HVACWizEntries::DetDXBFFFlowCoef},
};

// Plain text replacement of the first %s, so a percent sign in the abbreviation has no special
// meaning. With "RTU5" the third pattern becomes "RTU5 - EIR f(T)". A pattern without %s comes
// back unchanged.
std::string CurveName(const char* pattern, const std::string& abbreviation) {
    std::string out(pattern);
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, abbreviation);
    return out;
}

// Read stores -1 for a coefficient it could not get. One other value among the first three is
// enough to make the curve count as set; a linear curve (type 1) has two coefficients, so its
// third is not looked at.
bool CurveIsSet(const CWizDetailedCurve& c) {
    return c.coefficients[0] != -1.0f || c.coefficients[1] != -1.0f || (c.type != 1 && c.coefficients[2] != -1.0f);
}

}  // namespace

// Codes start at 1 and the array at 0, hence the shift by one. A code outside 1 to 14 gives null,
// which WriteDetailedCurves takes as a reason to skip the curve.
const char* CurveTypeSymbol(int code) {
    static const char* const kSymbols[14] = {"LINEAR",
                                             "BI-LINEAR",
                                             "QUADRATIC",
                                             "BI-QUADRATIC",
                                             "CUBIC",
                                             "BI-LINEAR-T",
                                             "QUADRATIC-T",
                                             "BI-QUADRATIC-T",
                                             "BI-QUADRATIC-DT&T",
                                             "BI-QUADRATIC-RATIO&T",
                                             "CUBIC-T",
                                             "BI-QUADRATIC-T&RATIO",
                                             "QUADRATIC-DT",
                                             "BI-QUADRATIC-RATIO&DT"};
    return code >= 1 && code <= 14 ? kSymbols[code - 1] : nullptr;
}

// --- one record ---------------------------------------------------------------------

void CWizHVACSystem::Activate() const {
    // Selects this record's HVACWiz object as the active one, which Read relies on for the reads
    // that pass no object index. A record without an index changes nothing.
    if (m_objectIndex >= 0) ZIV_SetActiveObjectIndex(Wiz().HVACWiz.type, m_objectIndex);
}

// Fills a freshly made record: the shell and zone group lists are appended to and not cleared, so
// a second call on the same record would double them. False means that the caller should drop the
// record. After a failed required read the later steps may still run, but the result stays false.
bool CWizHVACSystem::Read(bool collect, std::string* messages, const CVetraShellInfoArray* shells, int wizardType,
                          int enduseDetails, int objectIndex, int subSystem) {
    const auto& H = Wiz().HVACWiz;
    const auto& Z = Wiz().ZnGrpWiz;
    m_objectIndex = objectIndex;
    m_subSystem = subSystem;
    Activate();
    Text(H.Name, &m_name);
    Text(H.NamePrefix, &m_affixes.m_prefix);
    Text(H.NameSuffix, &m_affixes.m_suffix);
    if (m_affixes.m_prefix.size() + m_affixes.m_suffix.size() > 4)
        AddConversionMessage(collect, messages, kAffixWarning);

    // 2. The type and the values every record needs.
    const int sub = subSystem;
    // The type comes before everything else because without it there is no record at all.
    if (!Int(H.HVACSysType, &m_systemType, SubElement(H.HVACSysType, sub))) return false;
    // A second sub-system without a type does not exist. The first one is kept even with a type
    // below 1, and then gets no generated fan schedule.
    if (sub == 1 && m_systemType < 1) return false;
    int enableDuct = 0, modelDuct = 0;
    // The chain stops at the first value that cannot be read, and the record is then unusable,
    // which skips the duct, zone group and schedule steps.
    bool usable = Int(H.SystemPerWhat, &m_systemsPer, SubElement(H.SystemPerWhat, sub)) && Int(H.VentMethod, &m_ventilationMethod, SubElement(H.VentMethod, sub)) &&
                  Real(H.ZoneFanPwrInput, &m_zoneFanPowerInput, SubElement(H.ZoneFanPwrInput, sub)) &&
                  Real(H.ZoneVentAdjFrac, &m_ventilationAdjustment, SubElement(H.ZoneVentAdjFrac, sub)) &&
                  Real(H.OSAMultiplier, &m_outsideAirMultiplier, SubElement(H.OSAMultiplier, sub)) && Int(H.CoolSource, &m_coolSource, SubElement(H.CoolSource, sub)) &&
                  Int(H.HeatSource, &m_heatSource, SubElement(H.HeatSource, sub)) && Int(H.EnableDuctLosses, &enableDuct, SubElement(H.EnableDuctLosses, sub)) &&
                  Int(H.ModelDuctLosses, &modelDuct, SubElement(H.ModelDuctLosses, sub));
    // The two flags are read for the first sub-system; the second keeps the values it was
    // constructed with.
    if (usable && sub == 0)
        usable = Int(H.CreateCoolTempSch, &m_createCoolTempSchedule) && Int(H.CreateHeatTempSch, &m_createHeatTempSchedule);

    // 3. Meters and secondary loops.
    Text(H.MasterElecMeter, &m_elecMeter, SubElement(H.MasterElecMeter, sub));
    Text(H.MasterFuelMeter, &m_fuelMeter, SubElement(H.MasterFuelMeter, sub));
    int loop = 0;
    // The primary loop setting counts here just for a system whose cooling source is 2, and in the
    // next line for a heating source of 4. Other systems get 0 whatever the plant has.
    m_chwSecondaryLoop = m_coolSource == 2 && Int(Wiz().PrimWiz.CHWScndLoop, &loop) && loop != 0 ? 1 : 0;
    m_hwSecondaryLoop = m_heatSource == 4 && Int(Wiz().PrimWiz.HWScndLoop, &loop) && loop != 0 ? 1 : 0;

    // 4. Duct losses.
    if (usable && enableDuct > 0 && modelDuct > 0) {
        // Both air loss values must be readable and the first must not be negative, or the losses
        // are not known. The temperature difference and the two UA values below are optional and
        // become 0 when they cannot be read.
        bool ok = Real(H.DuctAirLoss, &m_ductAirLoss, SubElement(H.DuctAirLoss, sub)) && m_ductAirLoss >= 0 &&
                  Real(H.DuctAirLossOA, &m_ductAirLossOA, SubElement(H.DuctAirLossOA, sub));
        if (ok) {
            Real(H.DuctDeltaT, &m_ductDeltaT, SubElement(H.DuctDeltaT, sub));
            Real(H.SupplyDuctUA, &m_supplyDuctUA, SubElement(H.SupplyDuctUA, sub));
            Real(H.ReturnDuctUA, &m_returnDuctUA, SubElement(H.ReturnDuctUA, sub));
            // Set early and withdrawn at the end of this step if the location of the ducts turns
            // out to be incomplete.
            m_ductLossKnown = 1;
        }
        // From 2 upwards the losses also need a floor type and a zone index, both 0 or more; at 3
        // they need a shell as well.
        if (ok && m_systemsPer >= 2)
            ok = Int(H.DuctLossZone, &m_ductLossFloorType, SubElement(H.DuctLossZone, sub)) && Int(H.DuctLossZoneIdx, &m_ductLossZone, SubElement(H.DuctLossZoneIdx, sub)) &&
                 m_ductLossFloorType >= 0 && m_ductLossZone >= 0;
        if (ok && m_systemsPer == 3) {
            int shellObject = -1;
            ok = Object(H.DuctLossShell, &shellObject);
            // The shell must be one the conversion knows.
            m_ductLossShell = -1;
            // Turns the database's object index into a place in the shell array, which is what
            // m_ductLossShell holds. With no array or no match it stays -1 and the losses are
            // dropped.
            if (ok && shells)
                for (int s = 0; s < shells->NumShells(); ++s)
                    if (shells->GetShell(s) && shells->GetShell(s)->objectIndex == shellObject) m_ductLossShell = s;
            ok = ok && m_ductLossShell >= 0;
        }
        // The values read so far stay in their fields, so m_ductLossKnown has to be tested before
        // any of them is used.
        if (!ok) m_ductLossKnown = 0;
    }

    // 5. The shells and zone groups served.
    if (usable && shells) {
        // The second system of a schematic design has no object of its own to be assigned to. It
        // takes the groups whose assigned system reads as -1, while the first takes those assigned
        // to the object itself.
        const int compareWith = (wizardType == 0 && sub == 1) ? -1 : objectIndex;
        for (int s = 0; s < shells->NumShells() && usable; ++s) {
            const CVetraShellInfo* shell = shells->GetShell(s);
            // A missing shell makes the whole record unusable, as its shares of the building would
            // be incomplete.
            if (!shell) {
                AddConversionMessage(collect, messages, "Error retrieving CVetraShellInfo pointer.");
                usable = false;
                break;
            }
            // Totals for one shell, indexed by floor type. They start afresh for each shell and
            // are appended to the member lists after its groups have been visited.
            float area[kFloorTypes] = {}, dhw[kFloorTypes] = {}, coreArea[kFloorTypes] = {}, perimArea[kFloorTypes] = {};
            int core[kFloorTypes], perim[kFloorTypes];
            // -1 stands for no zone found, since 0 is a valid zone id.
            std::fill(core, core + kFloorTypes, -1);
            std::fill(perim, perim + kFloorTypes, -1);
            bool found = false;
            for (int group : shell->zoneGroups) {
                int assigned = -1;
                Object(Z.AssignedSystem, &assigned, group);
                if (assigned != compareWith) continue;
                // The first matching group registers the shell, so a shell with several served
                // groups is listed once. The three hot water lists get their entry at the same
                // moment and so share the index of m_shells.
                if (!found) {
                    found = true;
                    m_shells.push_back(static_cast<short>(s));
                    float usage = 0, occupants = 0, flow = 0;
                    ZIV_SetDataFloat(Wiz().ShellWiz.DHWSpcHtUsageFrac, &usage, 0, 0, shell->objectIndex);
                    ZIV_SetDataFloat(Wiz().ShellWiz.DHWSpcHtTotOccup, &occupants, 0, 0, shell->objectIndex);
                    // Read without a shell index, so the flow per area does not depend on which
                    // shell is being visited.
                    Real(Wiz().DHWWiz.DHWSpcHtFlowPerSqFt, &flow);
                    m_dhwSpaceHeatUsage.push_back(usage);
                    // A shell without occupants gets 0 here, which avoids a division by zero.
                    m_dhwSpaceHeatPerOccupant.push_back(occupants > 0 ? usage / occupants : 0.0f);
                    m_dhwSpaceHeatFlowPerArea.push_back(flow);
                }
                m_zoneGroups.push_back(static_cast<short>(group));
                for (int t = 0; t < kFloorTypes; ++t) {
                    float v = 0, id = 0;
                    // Areas and hot water fractions add up over the groups of this system. Real
                    // clears v before each read, so a failed one cannot add the previous value.
                    if (Real(Z.AreaByLevel, &v, t, group) && v > 0) area[t] += v;
                    if (Real(Z.DHWSpcHtFracByLvl, &v, t, group) && v > 0) dhw[t] += v;
                    // Keeps the id of the largest core zone among the groups. A zone must be
                    // strictly larger to replace the current one, so the first of two equal zones
                    // stays, and one with a negative or unreadable id is passed over. The id is
                    // stored as a float, hence the cast. Perimeter zones follow the same rule.
                    if (Real(Z.MxCoreZoneArByLvl, &v, t, group) && v > coreArea[t] &&
                        Real(Z.MxCoreZoneIdByLvl, &id, t, group) && id >= 0) {
                        coreArea[t] = v;
                        core[t] = static_cast<int>(id);
                    }
                    if (Real(Z.MxPerimZoneArByLvl, &v, t, group) && v > perimArea[t] &&
                        Real(Z.MxPerimZoneIdByLvl, &id, t, group) && id >= 0) {
                        perimArea[t] = v;
                        perim[t] = static_cast<int>(id);
                    }
                }
                // One residential group is enough to make the whole system residential; after that
                // the remaining groups are not tested.
                if (!m_residential) {
                    float fraction = 0;
                    const CZqWizAASpace* record = nullptr;
                    // The fraction in the shell's own zone record goes before the wizard's value,
                    // which is read when the shell has no record for this group.
                    for (const auto& r : shell->zoneRecords)
                        if (r->m_zoneGroup == group) record = r.get();
                    if (record)
                        fraction = record->m_resVentAreaFraction;
                    else
                        Real(Z.ResVentAreaFrac, &fraction, 0, group);
                    // No residential area is no residential system, also
                    // when the shell's minimum share is 0.
                    if (fraction > 0 && fraction >= shell->minResVentFrac) m_residential = 1;
                }
            }
            // A shell that is not served adds nothing to the level lists, just as it added nothing
            // to m_shells. This keeps the indexes of all these lists in step.
            if (!found) continue;
            for (int t = 0; t < kFloorTypes; ++t) {
                // Share of the shell's calculated area on this floor type: groups of 3000 and 2000
                // in a shell with 10000 give 0.5. A shell without area gives 0.
                m_floorFraction[t].push_back(shell->calcArea > 0 ? area[t] / shell->calcArea : 0.0f);
                m_floorDHWSpaceHeat[t].push_back(dhw[t]);
                // A core zone is preferred even when a perimeter zone is larger. The value is -1
                // when the level has neither.
                m_largestZone[t].push_back(core[t] >= 0 ? core[t] : perim[t]);
            }
        }
    }

    // 6. Generated schedules (simple mode): the system's fan schedule from
    //    its operating hours (on 1, off 0) when the wizard system has a fan,
    //    and its infiltration multipliers (half while that fan runs, whole
    //    otherwise and for a residential system, whose ventilation does not
    //    replace infiltration). The names carry the system's own name, which
    //    keeps two systems of one type apart.
    m_fanSchedules->Clear();
    m_infiltrationSchedules->Clear();
    // The schedules have just been emptied, so whatever was written for them before no longer
    // counts.
    m_generatedWritten = false;
    int inputSystemType = 0;
    if (usable && enduseDetails == 0 && Int(H.SystemType, &inputSystemType, SubElement(H.SystemType, sub)) &&
        inputSystemType >= 1 && inputSystemType <= 32) {
        CWizOperatingHours hours;
        if (hours.Load(CWizOperatingHours::kAirSide)) {
            // Keeps the index inside the operating hour slots whatever sub-system number was
            // passed.
            const int slot = std::clamp(sub, 0, kOperatingSlots - 1);
            // False for a system without a type and also when BuildEquipment returns false. In
            // both cases the infiltration multiplier below stays at 1.0 all the time.
            const bool fan = m_systemType >= 1 &&
                             m_fanSchedules->BuildEquipment(&m_affixes, &hours, slot, m_name.c_str(),
                                                            CWizOperAnnualSchedule::kFans, 1.0f, 0.0f, 0.0f);
            const float fanOn = fan && !m_residential ? 0.5f : 1.0f;
            m_infiltrationSchedules->BuildEquipment(&m_affixes, &hours, slot, m_name.c_str(),
                                                    CWizOperAnnualSchedule::kInfiltration, fanOn, 1.0f, 0.0f);
        }
    }

    // 7. Detailed packaged equipment.
    int equipment = 0;
    std::string abbreviation;
    // The detailed data need both an equipment code above 10000 and an abbreviation, because the
    // curve names are built from the abbreviation. From here on a single failed read no longer
    // rejects the record; the value is left at 0.
    if (Int(H.DetDXEquipType, &equipment, SubElement(H.DetDXEquipType, sub)) && equipment > 10000 && Text(H.DetDXEquipAbrev, &abbreviation, SubElement(H.DetDXEquipAbrev, sub)) &&
        !abbreviation.empty()) {
        m_packagedAbbreviation = abbreviation;
        Real(H.DetDXCoolSEER, &m_detSEER, SubElement(H.DetDXCoolSEER, sub));
        Real(H.DetDXClSensTotRat, &m_detSensTotRatio, SubElement(H.DetDXClSensTotRat, sub));
        Real(H.DetDXCoolEIR, &m_detCoolEIR, SubElement(H.DetDXCoolEIR, sub));
        Real(H.DetDXCFMPerBTUH, &m_detCFMPerBtuh, SubElement(H.DetDXCFMPerBTUH, sub));
        Real(H.DetDXFanWPerCFM, &m_detFanWPerCFM, SubElement(H.DetDXFanWPerCFM, sub));
        Int(H.DetDXNumCompSpds, &m_detCompressorSpeeds, SubElement(H.DetDXNumCompSpds, sub));
        Real(H.DetDXLoSpdCFMRat, &m_detLowSpeedCFMRatio, SubElement(H.DetDXLoSpdCFMRat, sub));
        Real(H.DetDXLoSpdCapRat, &m_detLowSpeedCapRatio, SubElement(H.DetDXLoSpdCapRat, sub));
        Real(H.DetHPHeatHSPF, &m_detHeatHSPF, SubElement(H.DetHPHeatHSPF, sub));
        Real(H.DetHPHeatEIR, &m_detHeatEIR, SubElement(H.DetHPHeatEIR, sub));
        for (int c = 0; c < kDetailedCurves; ++c) {
            CWizDetailedCurve& curve = m_curves[c];
            const CurveSpec& spec = kCurveSpecs[c];
            curve = CWizDetailedCurve();
            curve.name = CurveName(spec.pattern, abbreviation);
            curve.type = spec.type;
            curve.count = spec.count;
            const int id = H.*spec.property;
            for (int j = 0; j < spec.count; ++j) {
                float v = -1.0f;
                // Each sub-system has ten coefficient places, so coefficient 3 of the second one
                // is element 13. A failed read is turned back from 0 into -1, as 0 is a valid
                // coefficient and CurveIsSet looks for -1.
                if (!Real(id, &v, sub * 10 + j)) v = -1.0f;
                curve.coefficients[j] = v;
            }
            // -999 means no limit, and WriteDetailedCurves leaves out the keyword for it. The two
            // bypass factor curves, rows 3 and 9, are the ones with limits to read.
            float lo = -999.0f, hi = -999.0f;
            if (c == 3) {
                if (!Real(H.DetDXCoilBFFTMin, &lo, SubElement(H.DetDXCoilBFFTMin, sub))) lo = -999.0f;
                if (!Real(H.DetDXCoilBFFTMax, &hi, SubElement(H.DetDXCoilBFFTMax, sub))) hi = -999.0f;
            } else if (c == 9) {
                if (!Real(H.DetDXBFFFlowMin, &lo, SubElement(H.DetDXBFFFlowMin, sub))) lo = -999.0f;
                if (!Real(H.DetDXBFFFlowMax, &hi, SubElement(H.DetDXBFFFlowMax, sub))) hi = -999.0f;
            }
            curve.outputMin = lo;
            curve.outputMax = hi;
            // An empty name marks the slot as unused; the writer skips it.
            if (!CurveIsSet(curve)) curve.name.clear();
        }
    } else {
        // An empty abbreviation is how WriteDetailedCurves recognizes a system without detailed
        // equipment.
        m_packagedAbbreviation.clear();
    }

    // 8. The library heat pump.
    int specify = 0, valid = 0;
    std::string library, item, name;
    // These properties are read without a sub-system element, so both records of a schematic
    // design see the same selection.
    if (ZIV_SetDataInteger(H.SpecifyCoolCap, &specify) && Int(H.Lib_HP_SelValid, &valid) && valid != 0 &&
        Text(H.Lib_HP_WhichLib, &library) && !library.empty() && Text(H.Lib_HP_SelItem, &item) && !item.empty()) {
        // The result is not tested: a missing name stays empty and is passed to the lookup as
        // such.
        Text(H.Lib_HP_Name, &name);
        // The selection is stored once the library is found to contain the item; otherwise the
        // heat pump fields keep their initial values.
        if (ZIV_OrbSimLibraryItemExists(library.c_str(), item.c_str(), name.c_str())) {
            m_libraryHeatPumpValid = 1;
            m_libraryCopySizes = specify != 0 ? 1 : 0;
            m_libraryName = library;
            m_libraryItem = item;
        }
    }
    return usable;
}

bool CWizHVACSystem::ServesZoneGroup(int zoneGroup) const {
    return std::find(m_zoneGroups.begin(), m_zoneGroups.end(), static_cast<short>(zoneGroup)) != m_zoneGroups.end();
}

// Finds the place of a shell in m_shells, which is also its place in the level and hot water
// lists. The shell index itself must not be used on those lists: if shells 2 and 5 are served,
// shell 5 is at place 1. Returns -1 for a shell that is not served.
int CWizHVACSystem::ServedShellPlace(int shellIndex) const {
    for (size_t i = 0; i < m_shells.size(); ++i)
        if (m_shells[i] == shellIndex) return static_cast<int>(i);
    return -1;
}

// A shell with multi-level polygons, or a system with m_systemsPer of 0, gives false before the
// fallback is considered. The fallback answers for a floor type out of range or a shell not
// served, where there is no share to judge by.
bool CWizHVACSystem::ServesWholeLevel(int floorType, int shellIndex, const CVetraShellInfo* shell,
                                      bool fallback) const {
    if ((shell && shell->multiLevelPolys > 0) || m_systemsPer == 0) return false;
    const int place = ServedShellPlace(shellIndex);
    if (floorType < 0 || floorType >= kFloorTypes || place < 0) return fallback;
    const float f = m_floorFraction[floorType][static_cast<size_t>(place)];
    // The share is a sum of float areas divided by another float, so it is compared with a margin:
    // 0.9995 is a whole level, 0.998 is not.
    return f > 0.999f && f < 1.001f;
}

// A floor type out of range or a shell not served gives 0, the same answer as a served level
// without area.
float CWizHVACSystem::LevelAreaFraction(int floorType, int shellIndex) const {
    const int place = ServedShellPlace(shellIndex);
    return floorType < 0 || floorType >= kFloorTypes || place < 0 ? 0.0f
                                                                   : m_floorFraction[floorType][static_cast<size_t>(place)];
}
float CWizHVACSystem::LevelDHWFraction(int floorType, int shellIndex) const {
    const int place = ServedShellPlace(shellIndex);
    return floorType < 0 || floorType >= kFloorTypes || place < 0
               ? 0.0f
               : m_floorDHWSpaceHeat[floorType][static_cast<size_t>(place)];
}
// -1 covers both a shell that is not served and a level where Read found no zone.
int CWizHVACSystem::LevelLargestZone(int floorType, int shellIndex) const {
    const int place = ServedShellPlace(shellIndex);
    return floorType < 0 || floorType >= kFloorTypes || place < 0 ? -1
                                                                   : m_largestZone[floorType][static_cast<size_t>(place)];
}
float CWizHVACSystem::ShellDHWUsage(int shellIndex) const {
    const int place = ServedShellPlace(shellIndex);
    return place < 0 ? 0.0f : m_dhwSpaceHeatUsage[static_cast<size_t>(place)];
}
// Sums over the served shells, each of which is in the list once.
float CWizHVACSystem::TotalDHWUsage() const {
    float sum = 0;
    for (float v : m_dhwSpaceHeatUsage) sum += v;
    return sum;
}
float CWizHVACSystem::ShellDHWUsagePerOccupant(int shellIndex) const {
    const int place = ServedShellPlace(shellIndex);
    return place < 0 ? 0.0f : m_dhwSpaceHeatPerOccupant[static_cast<size_t>(place)];
}
float CWizHVACSystem::ShellDHWFlowPerArea(int shellIndex) const {
    const int place = ServedShellPlace(shellIndex);
    return place < 0 ? 0.0f : m_dhwSpaceHeatFlowPerArea[static_cast<size_t>(place)];
}

// Works after WriteZoneGroupInfSchedules, which fills the name lists in the order of m_zoneGroups,
// so one index serves all three. Returns false with an empty name when the group is not served or
// has no name yet.
bool CWizHVACSystem::GetZoneGroupInfSchedule(std::string* name, int zoneGroup, bool perimeter) const {
    name->clear();
    for (size_t i = 0; i < m_zoneGroups.size(); ++i) {
        if (m_zoneGroups[i] != zoneGroup) continue;
        const StringList& list = perimeter ? m_perimInfScheduleNames : m_coreInfScheduleNames;
        // The lists are shorter than m_zoneGroups when the writing has not run or stopped at an
        // earlier group.
        if (i >= list.size()) return false;
        *name = list[i];
        return true;
    }
    return false;
}

// Writes a perimeter and a core infiltration schedule for each zone group and keeps their names
// for GetZoneGroupInfSchedule. It stops at the first group that fails; the schedules and names of
// the groups before it remain.
bool CWizHVACSystem::WriteZoneGroupInfSchedules(CZqTextFile* file, const CWizHourlyProfiles* fans,
                                                const CVetraShellInfoArray* shells, std::string* messages,
                                                bool collect) {
    // A repeated call must start with empty lists, or the names would no longer line up with the
    // zone groups.
    m_perimInfScheduleNames.clear();
    m_coreInfScheduleNames.clear();
    if (!shells) return false;
    for (short group : m_zoneGroups) {
        const CVetraShellInfo* shell = shells->GetShellByChildZoneGroupIdx(group);
        if (!shell) return false;
        const CZqWizAASpace* record = nullptr;
        for (const auto& r : shell->zoneRecords)
            if (r->m_zoneGroup == group) record = r.get();
        // Infiltration is halved while the fan runs, unless there is no system type. The
        // residential test below is made for this group alone, whereas Read marks the whole
        // system, so groups of one system can differ.
        float fanOn = m_systemType <= 0 ? 1.0f : 0.5f;
        if (record && record->m_resVentAreaFraction > 0 && record->m_resVentAreaFraction >= shell->minResVentFrac)
            fanOn = 1.0f;
        int systemType = 0;
        // A type outside 1-32 has no word to name the schedules by.
        if (!ReadWizInt(Wiz().HVACWiz.SystemType, &systemType, m_subSystem) || !SystemTypeWord(systemType))
            return false;
        CWizHourlyProfiles set;
        set.m_owner = m_name;
        set.m_collect = collect;
        set.m_messages = messages;
        // The occupancy comes from the first entry of the record's mix. A group without a zone
        // record has none and ends the writing.
        const HourlyValues* occupancy = record ? &record->m_mix[0].m_values : nullptr;
        if (!occupancy || !set.LoadInfiltrationProfiles(&m_affixes, systemType, m_subSystem, fans, occupancy, fanOn))
            return false;
        // Group 12 gets "ZG12-" in front of both names, which keeps the schedules of groups under
        // the same system apart. This has to happen before the names are stored and written.
        const std::string prefix = "ZG" + std::to_string(group) + "-";
        for (int k = 0; k < 2; ++k) {
            set.m_profiles[k].m_baseName = prefix + set.m_profiles[k].m_baseName;
            set.m_profiles[k].m_scheduleName = prefix + set.m_profiles[k].m_scheduleName;
        }
        // Profile 0 is the perimeter and profile 1 the core.
        m_perimInfScheduleNames.push_back(set.m_profiles[0].m_scheduleName);
        m_coreInfScheduleNames.push_back(set.m_profiles[1].m_scheduleName);
        set.WriteSchedules(file, &m_affixes, collect, messages);
    }
    return true;
}

// --- the array ----------------------------------------------------------------------

void CWizHVACSystemArray::Clear() {
    // These are plain pointers to the records held by owned, so both lists are emptied together. A
    // pointer taken from GetAt is not valid after this.
    systems.clear();
    owned.clear();
}

// An index out of range gives null, so callers can probe without checking Count first.
CWizHVACSystem* CWizHVACSystemArray::GetAt(int index) const {
    return index >= 0 && index < Count() ? systems[static_cast<size_t>(index)] : nullptr;
}

int CWizHVACSystemArray::Load(bool collect, std::string* messages, const CVetraShellInfoArray* shells, int wizardType,
                              int enduseDetails) {
    Clear();
    const int type = Wiz().HVACWiz.type;
    const int count = type > 0 ? ZIV_GetNumObjects(type) : 0;
    // A schematic design describes its second system inside the same object, which is why the loop
    // below tries two sub-systems for it and one for other wizard types.
    if (wizardType == 0 && count > 1) {
        AddConversionMessage(collect, messages, "Schematic Design wizard projects can only have one HVACWiz component.");
        return 0;
    }
    // Read makes each object active in turn. The previous choice is kept here and restored after
    // the loop, so code that relies on the active object is not affected.
    const int previous = type > 0 ? ZIV_GetActiveObjectIndex(type) : -1;
    for (int i = 0; i < count; ++i)
        for (int sub = 0; sub < (wizardType == 0 ? 2 : 1); ++sub) {
            try {
                auto record = std::make_unique<CWizHVACSystem>();
                // A rejected record is released at once and leaves no gap, so a place in the array
                // need not equal the object index.
                if (!record->Read(collect, messages, shells, wizardType, enduseDetails, i, sub)) continue;
                systems.push_back(record.get());
                owned.push_back(std::move(record));
            } catch (const std::bad_alloc&) {
                // The record is dropped; the next one is tried.
            }
        }
    if (previous >= 0) ZIV_SetActiveObjectIndex(type, previous);
    return Count();
}

// One system has to cover the level by itself; two systems with half each give false. The fallback
// is false so that a system not serving the shell cannot answer for it.
bool CWizHVACSystemArray::ServesWholeLevel(int floorType, int shellIndex, const CVetraShellInfo* shell) const {
    if (shell && shell->multiLevelPolys > 0) return false;
    for (const CWizHVACSystem* s : systems)
        if (s && s->ServesWholeLevel(floorType, shellIndex, shell, false)) return true;
    return false;
}

// The one array shared by the conversion, created at the first call. ReadAirSideSystems refills
// it, which destroys the records of the run before.
CWizHVACSystemArray& ConversionSystems() {
    static CWizHVACSystemArray systems;
    return systems;
}

int ReadAirSideSystems(ConversionState& state) {
    CWizHVACSystemArray& systems = ConversionSystems();
    // The shells must have been read by now, since the records are matched against their zone
    // groups. The error is also reported when objects exist but no record was usable.
    if (systems.Load(state.collect, state.messages, &ConversionShells(), state.wizardType, state.enduseDetails) < 1) {
        state.Message("Error:  No HVACWiz components exist.");
        return 0;
    }
    return 1;
}

// --- curves -------------------------------------------------------------------------

StringList& WrittenLibraryCurves() {
    // Lives as long as the program, so names stay listed until ResetWrittenCurves empties it.
    static StringList names;
    return names;
}

// To be called before a new output file, or curves with names from the file before would be taken
// as written and left out, if this list is the one passed to WriteDetailedCurves.
void ResetWrittenCurves() { WrittenLibraryCurves().clear(); }

void WriteDetailedCurves(CZqTextFile* file, const CWizHVACSystemArray& systems, int engineVersion,
                         StringList* written, bool collect, std::string* messages) {
    // Curves are written for engine version 0; for other values the file is left untouched.
    if (!file || engineVersion != 0) return;
    StringList local;
    // With a list from the caller, names are remembered across calls. Without one, duplicates are
    // caught within this call.
    StringList& names = written ? *written : local;
    for (const CWizHVACSystem* s : systems.systems) {
        if (!s || s->m_packagedAbbreviation.empty()) continue;
        for (const CWizDetailedCurve& c : s->m_curves) {
            const char* symbol = CurveTypeSymbol(c.type);
            if (!symbol || c.count < 1 || c.count > 10 || c.name.empty() || !CurveIsSet(c)) continue;
            // Two systems with the same abbreviation produce the same curve names. The first one
            // is written and the repeat is skipped, so each command name appears once.
            if (!AddUniqueText(&names, c.name)) continue;
            WriteCommandHead(file, "CURVE-FIT", c.name.c_str(), collect, messages);
            WriteRawKeyword(file, "TYPE", symbol);
            WriteRawKeyword(file, "INPUT-TYPE", "COEFFICIENTS");
            WriteFloatListKeyword(file, "COEFFICIENTS", c.coefficients, c.count, false, -1, 0);
            // Compares with a band around -999 and not for equality: -999 is left out, while a
            // limit of 0.05 is written.
            if (c.outputMin < -999.1f || c.outputMin >= -998.9f) WriteFloatKeyword(file, "OUTPUT-MIN", c.outputMin);
            if (c.outputMax < -999.1f || c.outputMax >= -998.9f) WriteFloatKeyword(file, "OUTPUT-MAX", c.outputMax);
            WriteCommandEnd(file);
        }
    }
}

}  // namespace bricolar
