// The building-database names the program resolves once at start-up: the
// object types and, per group, the properties, in the order of look-up. A
// type that appears in two groups is looked up in both places.
#include "id_tables.h"

#include <iterator>

namespace shell::detail {

// The list holds 37 names. One more than kNumOrlimoTypes allows does not compile, but one fewer
// does, and leaves a null pointer in the last slot, so the constant and the list have to change
// together. A position here is not a row number in kOrlimoPropertyGroups: CustomZone is entry 4
// here but row 3 there, because ZnGrpWiz before it has no property group. ShellEEM, DXCWEEM,
// WLHPEEM, PrimEEM and DHWEEM have no group either.
const char* const kOrlimoTypeNames[kNumOrlimoTypes] = {
    "Project",
    "MainWiz",
    "ShellWiz",
    "ZnGrpWiz",
    "CustomZone",
    "DiagData",
    "CADFile",
    "HVACWiz",
    "DXCWWiz",
    "WLHPWiz",
    "GSHPWiz",
    "PrimWiz",
    "DHWWiz",
    "EEMRun",
    "EEMRun2",
    "Measures",
    "ShapeWiz",
    "QzProto",
    "FacetColor",
    "Light3D",
    "Qz_Vis",
    "FacetWiz",
    "WinWiz",
    "DoorWiz",
    "GlsSchItem",
    "WinSchItem",
    "DoorSchItem",
    "Measure",
    "ShellEEM",
    "HVACEEM",
    "DXCWEEM",
    "WLHPEEM",
    "PrimEEM",
    "DHWEEM",
    "RateUpd",
    "ERateWiz",
    "FRateWiz",
};

// The row for this table takes its length from std::size, so a name added here is counted without
// further edits; there are 57 now. The four PolyWnd names are looked up under Project, while the
// PolyWnd names of kGroup4 go with DiagData.
static const char* const kGroup0[] = {
    "ProgramVersion", "OrlimoVersion", "KelvoVersion", "Name", "RunDate", "WeatherFile", "LibraryFile",
    "MaxExpDeps", "ActiveMode", "InputModule", "ComplianceRules", "ComplianceOutput", "StoreCompSimInps",
    "CompAnalysisType", "CompLEEDReport", "CompLEEDRptEnable", "Render3DObjtype", "Render3DMethod",
    "Manip3DMethod", "Background3D", "UseCameraData", "ClippingRange", "FocalPoint", "Position",
    "ViewUpVector", "ViewAngle", "InterfaceMode", "AllowWizard", "NotProjFile", "PolyWndAddAngle",
    "PolyWndAddDist", "PolyWndParentFlr", "PolyWndChildSpc", "InputUnitsType", "OutputUnitsType",
    "ProductCode", "DWGFileName", "PrimBldgType", "SecBldgType", "BillGasUseMMBtu", "BillGasMMBtu_ccf",
    "BillGasRateMMBtu", "BillGasUnits", "BillGasUseInput", "BillGasRateInput", "EnableAutoRateUpd",
    "AutoUpdRateNames", "PreviousName", "DetailedModelEdits", "QCDetDisplayOption", "SRR_PR_PerformRun",
    "SRR_PR_NumRuns", "SRR_PR_RunPctDes", "SRR_PR_RunPctSRR", "SRR_PR_SRRDesPct", "SRR_PR_DesRunIdx",
    "SRR_PR_BldgSRRFrac",
};
// The row gives the length as the literal 80, which has to follow each name added or removed. The
// six LCC_BR_ costs and descriptions start at index 51 and their LCC_BR_UI_ partners repeat the
// same order from 57, so a partner is 6 places further on: LCC_BR_InvestCost is 54 and
// LCC_BR_UI_InvestCost is 60.
static const char* const kGroup1[] = {
    "Name", "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID", "ShowAllScreens", "DebugID", "AnalysisYear",
    "FirstTimeDDWiz", "AllowCustWinDoor", "ProductCode", "WizardType", "EnduseDetails", "ElecUtility",
    "ElecRate", "GasUtility", "GasRate", "ElecRateName", "GasRateName", "UserElecRate", "UserFuelRate",
    "UserRateFilePath", "Coverage", "State", "Location", "WeatherFile", "Compliance", "AllowCompliance",
    "Elevation", "Latitude", "Longitude", "DesDaySumDB", "DesDaySumWB", "DesDaySumRange", "DesDayWinExtreme",
    "CalcSiteArea", "BaselineEEMName", "SimulateBaseline", "LCC_FiscalYearRng", "LCC_FiscalYear",
    "LCC_FederalIncTax", "LCC_StateIncTax", "LCC_DiscRateType", "LCC_DiscPrePostTax", "LCC_InflationRate",
    "LCC_DiscountRate", "LCC_NumYears", "LCC_DOEFPERegion", "LCC_AnalSector", "LCC_SecondFuel",
    "LCC_UserDefRates", "LCC_UniformRates", "LCC_BR_FirstCost", "LCC_BR_AnnMaint", "LCC_BR_InvestDesc",
    "LCC_BR_InvestCost", "LCC_BR_OperDesc", "LCC_BR_OperCost", "LCC_BR_UI_FirstCost", "LCC_BR_UI_AnnMaint",
    "LCC_BR_UI_InvestDesc", "LCC_BR_UI_InvestCost", "LCC_BR_UI_OperDesc", "LCC_BR_UI_OperCost",
    "HaveEEMLCCData", "NumSeasons", "SeasonLabels", "SeasDateLabels", "DetailsOption", "SWG_Latitude",
    "SWG_Longitude", "SWG_Jurisdiction", "SWG_ClimateZone", "SWG_RoofType", "SWG_MaxRfUFactor",
    "SWG_UserRfUFactor", "SWG_DfltClimZone", "SWG_DfltWthrPath", "SWG_MinUnqWFIdx", "SWG_GenWeatherFile",
    "SWG_InputError",
};
// The longest table, with 318 names and a literal count to match. Five runs of NumLayers, Layer
// and RValue start at index 289 and step by 3 (Ext, Roof, Ceil, IntW, IFlr), ending at 303.
// ModelEnduse follows at 304, and the 13 names ending in Shape fill 305 to 317. A name inserted
// near the top shifts all of these.
static const char* const kGroup2[] = {
    "Name", "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID", "ShowAllScreens", "Daylighting", "Footprint",
    "UseAspectRatio", "X", "Y", "PerimDepth", "MinSpaceArea", "ZoningPattern", "Orientation",
    "FlrsAboveGrade", "FlrsBelowGrade", "FlrToFlr", "FlrToCeiling", "PlenumHeight", "CalcArea",
    "CalcBldgArea", "ForceZoning", "HavePerimAndCore", "BldgCoordReset", "BackgroundShell", "AspectRatio",
    "GrossArea", "ActAreaXPct", "ActAreaYPct", "ActAreaWdPct", "ActAreaDpPct", "AvgPerimZoneArea",
    "TargetShellDepth", "BldgType", "ZBAInputOption", "RoofConsType", "RoofBrdInsType", "RoofSecInsType",
    "VertExtConsType", "VertExtBrdInsType", "VertExtSecInsType", "NumWindows", "OverhangOption",
    "OverhangDepth", "WindowFinOption", "WindowFinDepth", "GTCCategory", "GlassTypeCode", "GTC_WindowFile",
    "WindowHeight", "WinSillHeight", "WinFrameType", "WinFrameWidth", "PercentGlass1", "PercentGlass2",
    "PercentGlass3", "PercentGlass4", "PercentGlass5", "WindowFinDist", "TypWindowWidth", "WinWdPrecedence",
    "FinsPresent", "SideBySide12", "SideBySide13", "SideBySide23", "MinWindowWidth", "WindowOverDist",
    "ModelFins", "ModelOverhang", "NumGlassDTypes", "DGTCCategory", "DGlassTypeCode", "DGTC_WindowFile",
    "NumDoorTypes", "OpaqueDoorType", "GP_SpecMethod", "GP_SolSpecMethod", "SGP_SpecMethod",
    "SGP_SolSpecMethod", "GP_ButtonLabel", "DGP_ButtonLabel", "SGP_ButtonLabel", "DoorType", "NumExtDoors1",
    "NumExtDoors2", "NumExtDoors3", "NumExtDoors4", "NumExtDoors5", "DoorWidth", "DoorHeight",
    "DoorFrameWidth", "GroundExtFacets", "MidAboveExtFacets", "TopAboveExtFacets", "CustomFacetsOK",
    "ZoningCurrent", "NumInteriorSegs", "IntSegX", "IntSegY", "PercentPerim", "NumZones", "FirstVertIdx",
    "ZoneVertX", "ZoneVertY", "ZoneIsPerim", "ZoneArea", "ZonePerimArea", "ZoneCoreArea", "FloorVertX",
    "FloorVertY", "NumFloorVertices", "VetraSpaceVertX", "VetraSpaceVertY", "VetraSpaceX", "VetraSpaceY",
    "VetraSpaceAz", "VetraSpaceFlrVert", "NumPerimZones", "NumCoreZones", "CustomFootprint", "CustomZoning",
    "ActiveZoneIndex", "FloorArea", "FloorPerimLen", "PerimLenByDir", "MLSpaceFacetsByDir", "LastFootprint",
    "LastX", "LastY", "CustFPDirsCurrent", "CustFPNumDirs", "CustFPDirLabels", "CustFPDirAngles",
    "EWallDirIndex", "EWallMxWdByDir", "EWallMxWdIdxByDir", "ZSingleZoneDepth", "ZSensorLocFlag",
    "DirectionToTrue", "LastZoningPattern", "LastNonCustomZP", "CoreDomFactors", "SumExtWallWds",
    "DfltZnGrpName", "MultiCoreError", "SkyltOption", "SkyltCoverage", "NumSkylights", "Dimensions",
    "GlazingCategory", "GlazingType", "LtWellDepth", "LtWellInsRefl", "SkyZonesCurrent", "SkyltZones",
    "SkyltZoneArea", "AllPerimHaveSky", "SkyPosCurrent", "SpaceSkylights", "FirstSkyltIdx", "SkylightWidth",
    "SkylightHeight", "SkylightDX", "SkylightDY", "SkylightX", "SkylightY", "DebugSkyPosToLog", "DayltOption",
    "HaveSecondCtrl", "PercentZoneLt", "DesignLtLevel", "PercentDepth", "ControlHeight", "ControllerType",
    "MaxGlare", "MinPowerPct", "MinLightPct", "NumCtrlSteps", "LightCtrlProb", "DayZonesCurrent",
    "DayltZones", "TotPctGlassByDir", "MaxPctGlassDir", "MaxPctGlass", "SensorFacetWidth", "SensorFacetDir",
    "SensorFacetIdx", "SingleZoneDepth", "SensorLocFlag", "NumExtFacets", "ExtFacetSpaceIdx",
    "ExtFacetSegIdx", "ExtFacetDirIdx", "ExtFacetWidth", "ExtFacetMLSpcHt", "ExtFacetFromX", "ExtFacetFromY",
    "ExtFacetToX", "ExtFacetToY", "WinDoorCurrent", "WindowX", "WindowWidth", "LargestWinIdx",
    "LargestWinArea", "GFWindowX", "GFWindowWidth", "GFLargestWinIdx", "GFLargestWinArea", "DetailsCurrent",
    "VetraNumDayltCtrls", "VetraDayltCtrl1X", "VetraDayltCtrl1Y", "VetraDayltCtrl2X", "VetraDayltCtrl2Y",
    "VetraDayltZoneFrac1", "VetraDayltZoneFrac2", "GrndFlrDaylitArea", "MidFlrDaylitArea", "TopFlrDaylitArea",
    "FloorDaylitArea", "WinAssignSpcType", "ActAreaType", "PercentArea", "OccupDensity", "SensOccHtGain",
    "LatOccHtGain", "WaterHeating", "LightIntensity", "TaskIntensity", "PlugIntensity", "Ventilation",
    "Infiltration", "UnoccOccup", "UnoccLights", "UnoccTaskLts", "UnoccPlugLds", "Schedule", "PrimFirstFloor",
    "PrimarilyCore", "PrimarilyPerim", "ActAreaX", "ActAreaY", "ActAreaWidth", "ActAreaDepth",
    "BotBelowZnGrp", "MidBelowZnGrp", "GroundZnGrp", "MidAboveZnGrp", "TopAboveZnGrp", "ZoneGroupsOK",
    "HaveAltSched", "SchHaveSecSeas", "SchSeas1Start", "SchSeas1End", "SchedDayFlag1", "SchedDayAssign1",
    "SchedOpen1", "SchedClose1", "SchedOccupPct1", "SchedLightPct1", "SchedEquipPct1", "SchSecSeasStart",
    "SchSecSeasEnd", "SchedDayFlag2", "SchedDayAssign2", "SchedOpen2", "SchedClose2", "SchedOccupPct2",
    "SchedLightPct2", "SchedEquipPct2", "SchedGetClose2", "OpenSeas1", "OpenSeas2", "OpenSeas3", "CloseSeas1",
    "CloseSeas2", "CloseSeas3", "CEHasGas", "CEFuel", "CEEquipType", "CENumEquips", "CEKW", "CEKBtuh",
    "CEDivFctr", "CESensFrac", "CEDescrip", "BldgX", "BldgY", "BldgAzimuth", "ExtConsNumLayers",
    "ExtConsLayer", "ExtConsRValue", "RoofConsNumLayers", "RoofConsLayer", "RoofConsRValue",
    "CeilConsNumLayers", "CeilConsLayer", "CeilConsRValue", "IntWConsNumLayers", "IntWConsLayer",
    "IntWConsRValue", "IFlrConsNumLayers", "IFlrConsLayer", "IFlrConsRValue", "ModelEnduse", "OccShape",
    "ILShape", "TLShape", "OEShape", "CEShape", "MiscShape", "SCRShape", "PrcShape", "MtrShape", "ACShape",
    "ELShape", "RFShape", "DHWShape",
};
// X and Y also occur in kGroup2, kGroup21 and kGroup22. The text alone does not identify a
// property; it has to be paired with the type name in its row, CustomZone for this one.
static const char* const kGroup3[] = {
    "NumVerts", "X", "Y", "MultiLevel", "MLOpenToBelow",
};
// Twelve names carry the PolyWnd prefix and the last two do not, so the prefix cannot be used to
// pick out the whole group.
static const char* const kGroup4[] = {
    "PolyWndPolyX", "PolyWndPolyY", "PolyWndPolyAz", "PolyWndShowGrid", "PolyWndGridRes", "PolyWndDWGSnapRad",
    "PolyWndPlySnapRad", "PolyWndLwrLeftX", "PolyWndLwrLeftY", "PolyWndWidth", "PolyWndSnapOrder",
    "PolyWndBkgrdShell", "ShowCADLayer", "CADFileComp",
};
// Name comes last here, at index 7, while most tables that have it put it first. Code that works
// by position cannot take index 0 to be the name.
static const char* const kGroup5[] = {
    "FileName", "FilePathOffset", "ScaleUnits", "ScaleValue", "OriginX", "OriginY", "Azimuth", "Name",
};
// The eight day entries run from Monday to Sunday with Hol after them, so FinalMon is index 0,
// FinalSun is 6 and FinalHol is 7. FinalCDD and FinalHDD continue the same run at 8 and 9.
static const char* const kGroup6[] = {
    "FinalMon", "FinalTue", "FinalWed", "FinalThu", "FinalFri", "FinalSat", "FinalSun", "FinalHol",
    "FinalCDD", "FinalHDD", "FinDayStartHr", "FinDayEndHr", "FinDayMin", "FinDayMax", "StartHrShift",
    "EndHrShift",
};
// The 25 names of kGroup25 all occur here too, but in another order: CoolOccTemp is index 17 in
// this table and 9 in that one. An index found for HVACWiz therefore cannot be reused for HVACEEM.
// The names from Lib_HP_Name onward have no counterpart there.
static const char* const kGroup7[] = {
    "Name", "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID", "ShowAllScreens", "SFanPowerUnits",
    "SFanPower", "SFanFlow", "SFanType", "SFanMotorEff", "EconomizerType", "EconHighLimit", "EconCompressor",
    "ColdDeckReset", "ColdDeckTemps", "HotDeckReset", "HotDeckTemps", "CoolOccTemp", "CoolUnoccTemp",
    "HeatOccTemp", "HeatUnoccTemp", "DesCoolEffUnits", "DesCoolEff", "DesHeatEffUnits", "DesHeatEff",
    "AssignShell", "AssignShellZGList", "AssignShellZnGrp", "OpenSeas1", "OpenSeas2", "OpenSeas3",
    "CloseSeas1", "CloseSeas2", "CloseSeas3", "Sys1FanOnSeas1", "Sys1FanOnSeas2", "Sys1FanOnSeas3",
    "Sys1FanOffSeas1", "Sys1FanOffSeas2", "Sys1FanOffSeas3", "Sys2FanOnSeas1", "Sys2FanOnSeas2",
    "Sys2FanOnSeas3", "Sys2FanOffSeas1", "Sys2FanOffSeas2", "Sys2FanOffSeas3", "HVACSysType", "SystemAssign",
    "CoolSource", "HeatSource", "HPSource", "SpecifyCoolCap", "Lib_HP_Name", "Lib_DXCoolEqpType",
    "Lib_DXCoolEqpType2", "Lib_HaveByEqpType", "Lib_HaveDXCool", "Lib_DXCoolBtnLbl", "Lib_HP_DlgState",
    "Lib_HP_WhichLib", "Lib_HP_MainMode", "Lib_HP_CoolCapRng", "Lib_HP_CoolEffRng", "Lib_HP_HeatCapRng",
    "Lib_HP_HeatEffRng", "Lib_HP_SelValid", "Lib_HP_SelItem", "Lib_HP_PrevSelLib", "Lib_HP_PrevSelItem",
    "Lib_HP_SelItemDesc",
};
// The same three names make up kGroup9 and kGroup10. Each type keeps a table of its own, so one
// can gain a name without changing the other two; only the count in its own row has to follow.
static const char* const kGroup8[] = {
    "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID",
};
// Goes with WLHPWiz. These three names also stand at indexes 1 to 3 of kGroup1, kGroup2 and
// kGroup7, where Name comes before them, but here they start at 0.
static const char* const kGroup9[] = {
    "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID",
};
// Goes with GSHPWiz, a type that has its own entry in kOrlimoTypeNames and so its own look-up,
// even though the names equal those of the two tables above.
static const char* const kGroup10[] = {
    "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID",
};
// There are two sets of screen names here, one with a CHW and one with an HW prefix, and both
// shorten Screen to Scrn, so a search for ScreenIDArray misses them. The two loops are not listed
// in parallel: CHWSysPumpEff is five places after CHWSysLoopFlow (6 and 11), but HWSysPumpEff
// directly follows HWSysLoopFlow (29 and 30). A fixed offset from one loop to the other does not
// work.
static const char* const kGroup11[] = {
    "CHWScrnIDArray", "CHWScrnIDArrIdx", "CHWScrnIDArrID", "HWScrnIDArray", "HWScrnIDArrIdx", "HWScrnIDArrID",
    "CHWSysLoopFlow", "CHWSysNumPumps", "CHWSysPumpHead", "CHWSysPumpFlow", "CHWSysPumpCtrl", "CHWSysPumpEff",
    "ChillerType", "CondenserType", "ChillerSize", "ChillerEff", "ChlrPumpHead", "ChlrPumpFlow",
    "ChlrPumpCtrl", "ChlrPumpEff", "WCondPumpHead", "WCondPumpFlow", "WCondConfig", "WCondTempCtrl",
    "WCondTemperature", "WCondCapControl", "CHWSysControl", "CHWSysMaxTemp", "CHWSysSetpoint",
    "HWSysLoopFlow", "HWSysPumpEff", "HWSysNumPumps", "HWSysPumpHead", "HWSysPumpFlow", "HWSysPumpCtrl",
    "BoilerType", "BoilerFuel", "BoilerSize", "BoilerCombEff", "BoilerElecDem", "BoilerPumpHead",
    "BoilerPumpFlow", "BoilerPumpCtrl", "BoilerPumpEff", "HWSysControl", "HWSysMinTemp", "HWSysSetpoint",
    "SpecifyChlrCap", "SpecifyBlrCap",
};
// The three screen names come first and the four DHW names follow from index 3, seven in all.
static const char* const kGroup12[] = {
    "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID", "DHWFuel", "DHWInputRating", "DHWTankInsRVal",
    "DHWSupplyTemp",
};
// Apart from SecondaryRun, these names are also in kGroup2, but looked up under EEMRun they are
// separate properties. Positions differ as well: WindowHeight is index 1 here and 49 there.
static const char* const kGroup13[] = {
    "SecondaryRun", "WindowHeight", "WinSillHeight", "PercentGlass1", "PercentGlass2", "PercentGlass3",
    "PercentGlass4", "PercentGlass5", "GTCCategory",
};
// A table of one name still needs its array, because a row holds a pointer to the first name and a
// count.
static const char* const kGroup14[] = {
    "MainRun",
};
// Eight general names come first, then eleven blocks of six that share one order: ActiveMsr,
// IsAvailable, IsChecked, Order, MsrDescrip, MsrDetails. Block k, counted from 0, starts at 8 +
// 6k, so OSF starts at 8, OLA at 14 and OCO at 68, and the last name is 73. That gives 8 + 66 =
// 74, the count in the row. A new block adds 6 to it and should keep the inner order, or the
// offsets stop holding.
static const char* const kGroup15[] = {
    "ActiveMeasure", "IsAvailable", "IsChecked", "Order", "MeasureDescrip", "MeasureOrdStr", "MeasureReqdDoc",
    "OptMeasureCateg", "OSFActiveMsr", "OSFIsAvailable", "OSFIsChecked", "OSFOrder", "OSFMsrDescrip",
    "OSFMsrDetails", "OLAActiveMsr", "OLAIsAvailable", "OLAIsChecked", "OLAOrder", "OLAMsrDescrip",
    "OLAMsrDetails", "OTRActiveMsr", "OTRIsAvailable", "OTRIsChecked", "OTROrder", "OTRMsrDescrip",
    "OTRMsrDetails", "OENActiveMsr", "OENIsAvailable", "OENIsChecked", "OENOrder", "OENMsrDescrip",
    "OENMsrDetails", "OMAActiveMsr", "OMAIsAvailable", "OMAIsChecked", "OMAOrder", "OMAMsrDescrip",
    "OMAMsrDetails", "OWSActiveMsr", "OWSIsAvailable", "OWSIsChecked", "OWSOrder", "OWSMsrDescrip",
    "OWSMsrDetails", "OESActiveMsr", "OESIsAvailable", "OESIsChecked", "OESOrder", "OESMsrDescrip",
    "OESMsrDetails", "OHSActiveMsr", "OHSIsAvailable", "OHSIsChecked", "OHSOrder", "OHSMsrDescrip",
    "OHSMsrDetails", "OCSActiveMsr", "OCSIsAvailable", "OCSIsChecked", "OCSOrder", "OCSMsrDescrip",
    "OCSMsrDetails", "OCMActiveMsr", "OCMIsAvailable", "OCMIsChecked", "OCMOrder", "OCMMsrDescrip",
    "OCMMsrDetails", "OCOActiveMsr", "OCOIsAvailable", "OCOIsChecked", "OCOOrder", "OCOMsrDescrip",
    "OCOMsrDetails",
};
// Seven of the ten names repeat ones from the Project table; ProjName, ProtoFile and DebugID do
// not. The order differs: BillGasMMBtu_ccf comes after BillGasUseInput here but before it in
// kGroup0.
static const char* const kGroup16[] = {
    "ProjName", "ProtoFile", "DebugID", "ProductCode", "PrimBldgType", "SecBldgType", "BillGasUnits",
    "BillGasUseInput", "BillGasMMBtu_ccf", "BillGasRateInput",
};
// Four colour triples in R, G, B order start at 5, 8, 11 and 14: FacetBlk, FrameBlk, FacetWht and
// FrameWht. The blue part of FrameWht is thus index 16, and DisplayLegend closes the table at 17.
static const char* const kGroup17[] = {
    "FacetType", "ColorOption", "ColorScheme", "NumGridRows", "GridRowLabel", "FacetBlkR", "FacetBlkG",
    "FacetBlkB", "FrameBlkR", "FrameBlkG", "FrameBlkB", "FacetWhtR", "FacetWhtG", "FacetWhtB", "FrameWhtR",
    "FrameWhtG", "FrameWhtB", "DisplayLegend",
};
// Type is a property name here, as it is in kGroup26, and not one of the object types of
// kOrlimoTypeNames.
static const char* const kGroup18[] = {
    "Type", "AmbientLight",
};
// State also occurs in kGroup1, where it belongs to MainWiz; this one belongs to Qz_Vis.
static const char* const kGroup19[] = {
    "Sector", "Region", "WeatherStation", "FuelMixAvgFctr", "EstabWeight", "SqFtWeight", "Segment",
    "SegmentDetail", "Size", "HeatSysType", "HeatingFuel", "CoolSysType", "CoolingFuel", "NumEmployees",
    "HouseholdSize", "IncomeLevel", "Intensity", "StartDate", "EndDate", "QzVisName", "Description",
    "Weather", "State", "Country",
};
// Both names are looked up under FacetWiz; the count in the row is 2.
static const char* const kGroup20[] = {
    "ParentZoneIdx", "SegmentNumber",
};
// The first five names are the same, in the same order, as in kGroup22. The tables part at index
// 5, which is IsDoor here and DoorTypeIdx there.
static const char* const kGroup21[] = {
    "X", "Y", "Width", "Height", "FrameWidth", "IsDoor", "GlassTypeIdx",
};
// One name shorter than kGroup21, so index 6 exists there but not here.
static const char* const kGroup22[] = {
    "X", "Y", "Width", "Height", "FrameWidth", "DoorTypeIdx",
};
// First of two tables for WinSchItem. The other is kGroup30, which has its own row further down,
// so code that stops at the first row with a matching type name sees only Name.
static const char* const kGroup23[] = {
    "Name",
};
// DoorSchItem is split in the same way, with its other seven names in kGroup31.
static const char* const kGroup24[] = {
    "Name",
};
// A subset of the HVACWiz names. The four temperatures stand after the CloseSeas names here, at 9
// to 12, and the fan names follow from 13.
static const char* const kGroup25[] = {
    "AssignShell", "AssignShellZGList", "AssignShellZnGrp", "OpenSeas1", "OpenSeas2", "OpenSeas3",
    "CloseSeas1", "CloseSeas2", "CloseSeas3", "CoolOccTemp", "CoolUnoccTemp", "HeatOccTemp", "HeatUnoccTemp",
    "Sys1FanOnSeas1", "Sys1FanOnSeas2", "Sys1FanOnSeas3", "Sys1FanOffSeas1", "Sys1FanOffSeas2",
    "Sys1FanOffSeas3", "Sys2FanOnSeas1", "Sys2FanOnSeas2", "Sys2FanOnSeas3", "Sys2FanOffSeas1",
    "Sys2FanOffSeas2", "Sys2FanOffSeas3",
};
// Six runs of EEM, ToAdjust and Display start at index 16 and step by 3, up to DHWDisplay at 33.
// ShellEEM, HVACEEM and the other four are property names here, although the same strings are also
// object types. The LCC_UI_ names start at 49, again 6 places after their partners from 43, but
// the partners of the costs carry an extra C: LCC_CFirstCost pairs with LCC_UI_FirstCost.
static const char* const kGroup26[] = {
    "Name", "NumCategs", "CategNames", "AllowCateg", "Category", "NumEEMs", "AllowEEM", "EEMValue",
    "EEMNames", "EEMDetailsDlgID", "EEMDetailsDlgHt", "EEMDetailsDlgWd", "Type", "SaveTypeSymbols",
    "TypeAbbrev", "OperateOn", "ShellEEM", "ShellToAdjust", "ShellDisplay", "HVACEEM", "HVACToAdjust",
    "HVACDisplay", "DXCWEEM", "DXCWToAdjust", "DXCWDisplay", "WLHPEEM", "WLHPToAdjust", "WLHPDisplay",
    "PrimEEM", "PrimToAdjust", "PrimDisplay", "DHWEEM", "DHWToAdjust", "DHWDisplay", "Summary", "Simulate",
    "ScreenID", "ErrorCode", "CreationOK", "ScreenIDArray", "ScreenIDArrIdx", "ScreenIDArrID",
    "MultiScrnDetails", "LCC_CFirstCost", "LCC_CAnnMaint", "LCC_InvestDesc", "LCC_CInvestCost",
    "LCC_OperDesc", "LCC_COperCost", "LCC_UI_FirstCost", "LCC_UI_AnnMaint", "LCC_UI_InvestDesc",
    "LCC_UI_InvestCost", "LCC_UI_OperDesc", "LCC_UI_OperCost",
};
// These strings are property names to look up; the table holds no values for them.
static const char* const kGroup27[] = {
    "Name", "Utility", "DetailName", "RateDescrip", "RateVersion", "Protocol", "HTTP_URL", "FTP_Host",
    "FTP_Username", "FTP_Password", "FTP_Path", "DateLastImport", "DateLastCheck", "UpdateRate",
};
// Equal to kGroup29 in content but tied to ERateWiz.
static const char* const kGroup28[] = {
    "Name", "Version",
};
// Tied to FRateWiz.
static const char* const kGroup29[] = {
    "Name", "Version",
};
// Second table for WinSchItem. Its indexes start again at 0, so Width here and Name in kGroup23
// are both index 0 for the same type; the row has to be known as well as the index.
static const char* const kGroup30[] = {
    "Width", "Height", "SillHeight", "FrameWidth", "FrameType", "GlassSchedItem",
};
// Second table for DoorSchItem. DoorType comes first, so the names shared with kGroup30 do not sit
// at the same positions: Width is 1 here and 0 there.
static const char* const kGroup31[] = {
    "DoorType", "Width", "Height", "FrameWidth", "FrameType", "GlassSchedItem", "OpaqueDoorType",
};
// GTCCategory is also looked up under ShellWiz and EEMRun, and GlassTypeCode under ShellWiz.
static const char* const kGroup32[] = {
    "GTCCategory", "GlassTypeCode",
};

// Each row ties a type name to a name array and its length. Apart from the first, the lengths are
// literals that nothing compares with the arrays: too small a number hides the last names, too
// large a one lets a reader run past the end. The rows point into static arrays, so the pointers
// stay valid for the whole run. WinSchItem and DoorSchItem have two rows each, which makes 33 rows
// for 31 types.
const OrlimoPropertyGroup kOrlimoPropertyGroups[kNumOrlimoPropertyGroups] = {
    {"Project", kGroup0, static_cast<int>(std::size(kGroup0))},
    {"MainWiz", kGroup1, 80},
    {"ShellWiz", kGroup2, 318},
    {"CustomZone", kGroup3, 5},
    {"DiagData", kGroup4, 14},
    {"CADFile", kGroup5, 8},
    {"ShapeWiz", kGroup6, 16},
    {"HVACWiz", kGroup7, 70},
    {"DXCWWiz", kGroup8, 3},
    {"WLHPWiz", kGroup9, 3},
    {"GSHPWiz", kGroup10, 3},
    {"PrimWiz", kGroup11, 49},
    {"DHWWiz", kGroup12, 7},
    {"EEMRun", kGroup13, 9},
    {"EEMRun2", kGroup14, 1},
    {"Measures", kGroup15, 74},
    {"QzProto", kGroup16, 10},
    {"FacetColor", kGroup17, 18},
    {"Light3D", kGroup18, 2},
    {"Qz_Vis", kGroup19, 24},
    {"FacetWiz", kGroup20, 2},
    {"WinWiz", kGroup21, 7},
    {"DoorWiz", kGroup22, 6},
    {"WinSchItem", kGroup23, 1},
    {"DoorSchItem", kGroup24, 1},
    {"HVACEEM", kGroup25, 25},
    {"Measure", kGroup26, 55},
    {"RateUpd", kGroup27, 14},
    {"ERateWiz", kGroup28, 2},
    {"FRateWiz", kGroup29, 2},
    {"WinSchItem", kGroup30, 6},
    {"DoorSchItem", kGroup31, 7},
    {"GlsSchItem", kGroup32, 2},
};

}  // namespace shell::detail
