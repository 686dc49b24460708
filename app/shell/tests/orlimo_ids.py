#!/usr/bin/env python3
"""The building-database names the program looks up at start-up, in order.

Prints "type <name>" for each object type, then "property <type> <name>" for
each property of each group, in the order of look-up."""

TYPES = """
Project MainWiz ShellWiz ZnGrpWiz CustomZone DiagData CADFile HVACWiz DXCWWiz WLHPWiz GSHPWiz PrimWiz DHWWiz EEMRun EEMRun2 Measures ShapeWiz QzProto FacetColor Light3D Qz_Vis FacetWiz WinWiz DoorWiz GlsSchItem WinSchItem DoorSchItem Measure ShellEEM HVACEEM DXCWEEM WLHPEEM PrimEEM DHWEEM RateUpd ERateWiz FRateWiz
""".split()

GROUPS = [
    ("Project", """
ProgramVersion OrlimoVersion KelvoVersion Name RunDate WeatherFile LibraryFile MaxExpDeps
ActiveMode InputModule ComplianceRules ComplianceOutput StoreCompSimInps CompAnalysisType
CompLEEDReport CompLEEDRptEnable Render3DObjtype Render3DMethod Manip3DMethod Background3D
UseCameraData ClippingRange FocalPoint Position ViewUpVector ViewAngle InterfaceMode
AllowWizard NotProjFile PolyWndAddAngle PolyWndAddDist PolyWndParentFlr PolyWndChildSpc
InputUnitsType OutputUnitsType ProductCode DWGFileName PrimBldgType SecBldgType BillGasUseMMBtu
BillGasMMBtu_ccf BillGasRateMMBtu BillGasUnits BillGasUseInput BillGasRateInput
EnableAutoRateUpd AutoUpdRateNames PreviousName DetailedModelEdits QCDetDisplayOption
SRR_PR_PerformRun SRR_PR_NumRuns SRR_PR_RunPctDes SRR_PR_RunPctSRR SRR_PR_SRRDesPct
SRR_PR_DesRunIdx SRR_PR_BldgSRRFrac
    """.split()),
    ("MainWiz", """
Name ScreenIDArray ScreenIDArrIdx ScreenIDArrID ShowAllScreens DebugID AnalysisYear
FirstTimeDDWiz AllowCustWinDoor ProductCode WizardType EnduseDetails ElecUtility ElecRate
GasUtility GasRate ElecRateName GasRateName UserElecRate UserFuelRate UserRateFilePath Coverage
State Location WeatherFile Compliance AllowCompliance Elevation Latitude Longitude DesDaySumDB
DesDaySumWB DesDaySumRange DesDayWinExtreme CalcSiteArea BaselineEEMName SimulateBaseline
LCC_FiscalYearRng LCC_FiscalYear LCC_FederalIncTax LCC_StateIncTax LCC_DiscRateType
LCC_DiscPrePostTax LCC_InflationRate LCC_DiscountRate LCC_NumYears LCC_DOEFPERegion
LCC_AnalSector LCC_SecondFuel LCC_UserDefRates LCC_UniformRates LCC_BR_FirstCost
LCC_BR_AnnMaint LCC_BR_InvestDesc LCC_BR_InvestCost LCC_BR_OperDesc LCC_BR_OperCost
LCC_BR_UI_FirstCost LCC_BR_UI_AnnMaint LCC_BR_UI_InvestDesc LCC_BR_UI_InvestCost
LCC_BR_UI_OperDesc LCC_BR_UI_OperCost HaveEEMLCCData NumSeasons SeasonLabels SeasDateLabels
DetailsOption SWG_Latitude SWG_Longitude SWG_Jurisdiction SWG_ClimateZone SWG_RoofType
SWG_MaxRfUFactor SWG_UserRfUFactor SWG_DfltClimZone SWG_DfltWthrPath SWG_MinUnqWFIdx
SWG_GenWeatherFile SWG_InputError
    """.split()),
    ("ShellWiz", """
Name ScreenIDArray ScreenIDArrIdx ScreenIDArrID ShowAllScreens Daylighting Footprint
UseAspectRatio X Y PerimDepth MinSpaceArea ZoningPattern Orientation FlrsAboveGrade
FlrsBelowGrade FlrToFlr FlrToCeiling PlenumHeight CalcArea CalcBldgArea ForceZoning
HavePerimAndCore BldgCoordReset BackgroundShell AspectRatio GrossArea ActAreaXPct ActAreaYPct
ActAreaWdPct ActAreaDpPct AvgPerimZoneArea TargetShellDepth BldgType ZBAInputOption
RoofConsType RoofBrdInsType RoofSecInsType VertExtConsType VertExtBrdInsType VertExtSecInsType
NumWindows OverhangOption OverhangDepth WindowFinOption WindowFinDepth GTCCategory
GlassTypeCode GTC_WindowFile WindowHeight WinSillHeight WinFrameType WinFrameWidth
PercentGlass1 PercentGlass2 PercentGlass3 PercentGlass4 PercentGlass5 WindowFinDist
TypWindowWidth WinWdPrecedence FinsPresent SideBySide12 SideBySide13 SideBySide23
MinWindowWidth WindowOverDist ModelFins ModelOverhang NumGlassDTypes DGTCCategory
DGlassTypeCode DGTC_WindowFile NumDoorTypes OpaqueDoorType GP_SpecMethod GP_SolSpecMethod
SGP_SpecMethod SGP_SolSpecMethod GP_ButtonLabel DGP_ButtonLabel SGP_ButtonLabel DoorType
NumExtDoors1 NumExtDoors2 NumExtDoors3 NumExtDoors4 NumExtDoors5 DoorWidth DoorHeight
DoorFrameWidth GroundExtFacets MidAboveExtFacets TopAboveExtFacets CustomFacetsOK ZoningCurrent
NumInteriorSegs IntSegX IntSegY PercentPerim NumZones FirstVertIdx ZoneVertX ZoneVertY
ZoneIsPerim ZoneArea ZonePerimArea ZoneCoreArea FloorVertX FloorVertY NumFloorVertices
VetraSpaceVertX VetraSpaceVertY VetraSpaceX VetraSpaceY VetraSpaceAz VetraSpaceFlrVert
NumPerimZones NumCoreZones CustomFootprint CustomZoning ActiveZoneIndex FloorArea FloorPerimLen
PerimLenByDir MLSpaceFacetsByDir LastFootprint LastX LastY CustFPDirsCurrent CustFPNumDirs
CustFPDirLabels CustFPDirAngles EWallDirIndex EWallMxWdByDir EWallMxWdIdxByDir ZSingleZoneDepth
ZSensorLocFlag DirectionToTrue LastZoningPattern LastNonCustomZP CoreDomFactors SumExtWallWds
DfltZnGrpName MultiCoreError SkyltOption SkyltCoverage NumSkylights Dimensions GlazingCategory
GlazingType LtWellDepth LtWellInsRefl SkyZonesCurrent SkyltZones SkyltZoneArea AllPerimHaveSky
SkyPosCurrent SpaceSkylights FirstSkyltIdx SkylightWidth SkylightHeight SkylightDX SkylightDY
SkylightX SkylightY DebugSkyPosToLog DayltOption HaveSecondCtrl PercentZoneLt DesignLtLevel
PercentDepth ControlHeight ControllerType MaxGlare MinPowerPct MinLightPct NumCtrlSteps
LightCtrlProb DayZonesCurrent DayltZones TotPctGlassByDir MaxPctGlassDir MaxPctGlass
SensorFacetWidth SensorFacetDir SensorFacetIdx SingleZoneDepth SensorLocFlag NumExtFacets
ExtFacetSpaceIdx ExtFacetSegIdx ExtFacetDirIdx ExtFacetWidth ExtFacetMLSpcHt ExtFacetFromX
ExtFacetFromY ExtFacetToX ExtFacetToY WinDoorCurrent WindowX WindowWidth LargestWinIdx
LargestWinArea GFWindowX GFWindowWidth GFLargestWinIdx GFLargestWinArea DetailsCurrent
VetraNumDayltCtrls VetraDayltCtrl1X VetraDayltCtrl1Y VetraDayltCtrl2X VetraDayltCtrl2Y
VetraDayltZoneFrac1 VetraDayltZoneFrac2 GrndFlrDaylitArea MidFlrDaylitArea TopFlrDaylitArea
FloorDaylitArea WinAssignSpcType ActAreaType PercentArea OccupDensity SensOccHtGain
LatOccHtGain WaterHeating LightIntensity TaskIntensity PlugIntensity Ventilation Infiltration
UnoccOccup UnoccLights UnoccTaskLts UnoccPlugLds Schedule PrimFirstFloor PrimarilyCore
PrimarilyPerim ActAreaX ActAreaY ActAreaWidth ActAreaDepth BotBelowZnGrp MidBelowZnGrp
GroundZnGrp MidAboveZnGrp TopAboveZnGrp ZoneGroupsOK HaveAltSched SchHaveSecSeas SchSeas1Start
SchSeas1End SchedDayFlag1 SchedDayAssign1 SchedOpen1 SchedClose1 SchedOccupPct1 SchedLightPct1
SchedEquipPct1 SchSecSeasStart SchSecSeasEnd SchedDayFlag2 SchedDayAssign2 SchedOpen2
SchedClose2 SchedOccupPct2 SchedLightPct2 SchedEquipPct2 SchedGetClose2 OpenSeas1 OpenSeas2
OpenSeas3 CloseSeas1 CloseSeas2 CloseSeas3 CEHasGas CEFuel CEEquipType CENumEquips CEKW CEKBtuh
CEDivFctr CESensFrac CEDescrip BldgX BldgY BldgAzimuth ExtConsNumLayers ExtConsLayer
ExtConsRValue RoofConsNumLayers RoofConsLayer RoofConsRValue CeilConsNumLayers CeilConsLayer
CeilConsRValue IntWConsNumLayers IntWConsLayer IntWConsRValue IFlrConsNumLayers IFlrConsLayer
IFlrConsRValue ModelEnduse OccShape ILShape TLShape OEShape CEShape MiscShape SCRShape PrcShape
MtrShape ACShape ELShape RFShape DHWShape
    """.split()),
    ("CustomZone", """
NumVerts X Y MultiLevel MLOpenToBelow
    """.split()),
    ("DiagData", """
PolyWndPolyX PolyWndPolyY PolyWndPolyAz PolyWndShowGrid PolyWndGridRes PolyWndDWGSnapRad
PolyWndPlySnapRad PolyWndLwrLeftX PolyWndLwrLeftY PolyWndWidth PolyWndSnapOrder
PolyWndBkgrdShell ShowCADLayer CADFileComp
    """.split()),
    ("CADFile", """
FileName FilePathOffset ScaleUnits ScaleValue OriginX OriginY Azimuth Name
    """.split()),
    ("ShapeWiz", """
FinalMon FinalTue FinalWed FinalThu FinalFri FinalSat FinalSun FinalHol FinalCDD FinalHDD
FinDayStartHr FinDayEndHr FinDayMin FinDayMax StartHrShift EndHrShift
    """.split()),
    ("HVACWiz", """
Name ScreenIDArray ScreenIDArrIdx ScreenIDArrID ShowAllScreens SFanPowerUnits SFanPower
SFanFlow SFanType SFanMotorEff EconomizerType EconHighLimit EconCompressor ColdDeckReset
ColdDeckTemps HotDeckReset HotDeckTemps CoolOccTemp CoolUnoccTemp HeatOccTemp HeatUnoccTemp
DesCoolEffUnits DesCoolEff DesHeatEffUnits DesHeatEff AssignShell AssignShellZGList
AssignShellZnGrp OpenSeas1 OpenSeas2 OpenSeas3 CloseSeas1 CloseSeas2 CloseSeas3 Sys1FanOnSeas1
Sys1FanOnSeas2 Sys1FanOnSeas3 Sys1FanOffSeas1 Sys1FanOffSeas2 Sys1FanOffSeas3 Sys2FanOnSeas1
Sys2FanOnSeas2 Sys2FanOnSeas3 Sys2FanOffSeas1 Sys2FanOffSeas2 Sys2FanOffSeas3 HVACSysType
SystemAssign CoolSource HeatSource HPSource SpecifyCoolCap Lib_HP_Name Lib_DXCoolEqpType
Lib_DXCoolEqpType2 Lib_HaveByEqpType Lib_HaveDXCool Lib_DXCoolBtnLbl Lib_HP_DlgState
Lib_HP_WhichLib Lib_HP_MainMode Lib_HP_CoolCapRng Lib_HP_CoolEffRng Lib_HP_HeatCapRng
Lib_HP_HeatEffRng Lib_HP_SelValid Lib_HP_SelItem Lib_HP_PrevSelLib Lib_HP_PrevSelItem
Lib_HP_SelItemDesc
    """.split()),
    ("DXCWWiz", """
ScreenIDArray ScreenIDArrIdx ScreenIDArrID
    """.split()),
    ("WLHPWiz", """
ScreenIDArray ScreenIDArrIdx ScreenIDArrID
    """.split()),
    ("GSHPWiz", """
ScreenIDArray ScreenIDArrIdx ScreenIDArrID
    """.split()),
    ("PrimWiz", """
CHWScrnIDArray CHWScrnIDArrIdx CHWScrnIDArrID HWScrnIDArray HWScrnIDArrIdx HWScrnIDArrID
CHWSysLoopFlow CHWSysNumPumps CHWSysPumpHead CHWSysPumpFlow CHWSysPumpCtrl CHWSysPumpEff
ChillerType CondenserType ChillerSize ChillerEff ChlrPumpHead ChlrPumpFlow ChlrPumpCtrl
ChlrPumpEff WCondPumpHead WCondPumpFlow WCondConfig WCondTempCtrl WCondTemperature
WCondCapControl CHWSysControl CHWSysMaxTemp CHWSysSetpoint HWSysLoopFlow HWSysPumpEff
HWSysNumPumps HWSysPumpHead HWSysPumpFlow HWSysPumpCtrl BoilerType BoilerFuel BoilerSize
BoilerCombEff BoilerElecDem BoilerPumpHead BoilerPumpFlow BoilerPumpCtrl BoilerPumpEff
HWSysControl HWSysMinTemp HWSysSetpoint SpecifyChlrCap SpecifyBlrCap
    """.split()),
    ("DHWWiz", """
ScreenIDArray ScreenIDArrIdx ScreenIDArrID DHWFuel DHWInputRating DHWTankInsRVal DHWSupplyTemp
    """.split()),
    ("EEMRun", """
SecondaryRun WindowHeight WinSillHeight PercentGlass1 PercentGlass2 PercentGlass3 PercentGlass4
PercentGlass5 GTCCategory
    """.split()),
    ("EEMRun2", """
MainRun
    """.split()),
    ("Measures", """
ActiveMeasure IsAvailable IsChecked Order MeasureDescrip MeasureOrdStr MeasureReqdDoc
OptMeasureCateg OSFActiveMsr OSFIsAvailable OSFIsChecked OSFOrder OSFMsrDescrip OSFMsrDetails
OLAActiveMsr OLAIsAvailable OLAIsChecked OLAOrder OLAMsrDescrip OLAMsrDetails OTRActiveMsr
OTRIsAvailable OTRIsChecked OTROrder OTRMsrDescrip OTRMsrDetails OENActiveMsr OENIsAvailable
OENIsChecked OENOrder OENMsrDescrip OENMsrDetails OMAActiveMsr OMAIsAvailable OMAIsChecked
OMAOrder OMAMsrDescrip OMAMsrDetails OWSActiveMsr OWSIsAvailable OWSIsChecked OWSOrder
OWSMsrDescrip OWSMsrDetails OESActiveMsr OESIsAvailable OESIsChecked OESOrder OESMsrDescrip
OESMsrDetails OHSActiveMsr OHSIsAvailable OHSIsChecked OHSOrder OHSMsrDescrip OHSMsrDetails
OCSActiveMsr OCSIsAvailable OCSIsChecked OCSOrder OCSMsrDescrip OCSMsrDetails OCMActiveMsr
OCMIsAvailable OCMIsChecked OCMOrder OCMMsrDescrip OCMMsrDetails OCOActiveMsr OCOIsAvailable
OCOIsChecked OCOOrder OCOMsrDescrip OCOMsrDetails
    """.split()),
    ("QzProto", """
ProjName ProtoFile DebugID ProductCode PrimBldgType SecBldgType BillGasUnits BillGasUseInput
BillGasMMBtu_ccf BillGasRateInput
    """.split()),
    ("FacetColor", """
FacetType ColorOption ColorScheme NumGridRows GridRowLabel FacetBlkR FacetBlkG FacetBlkB
FrameBlkR FrameBlkG FrameBlkB FacetWhtR FacetWhtG FacetWhtB FrameWhtR FrameWhtG FrameWhtB
DisplayLegend
    """.split()),
    ("Light3D", """
Type AmbientLight
    """.split()),
    ("Qz_Vis", """
Sector Region WeatherStation FuelMixAvgFctr EstabWeight SqFtWeight Segment SegmentDetail Size
HeatSysType HeatingFuel CoolSysType CoolingFuel NumEmployees HouseholdSize IncomeLevel
Intensity StartDate EndDate QzVisName Description Weather State Country
    """.split()),
    ("FacetWiz", """
ParentZoneIdx SegmentNumber
    """.split()),
    ("WinWiz", """
X Y Width Height FrameWidth IsDoor GlassTypeIdx
    """.split()),
    ("DoorWiz", """
X Y Width Height FrameWidth DoorTypeIdx
    """.split()),
    ("WinSchItem", """
Name
    """.split()),
    ("DoorSchItem", """
Name
    """.split()),
    ("HVACEEM", """
AssignShell AssignShellZGList AssignShellZnGrp OpenSeas1 OpenSeas2 OpenSeas3 CloseSeas1
CloseSeas2 CloseSeas3 CoolOccTemp CoolUnoccTemp HeatOccTemp HeatUnoccTemp Sys1FanOnSeas1
Sys1FanOnSeas2 Sys1FanOnSeas3 Sys1FanOffSeas1 Sys1FanOffSeas2 Sys1FanOffSeas3 Sys2FanOnSeas1
Sys2FanOnSeas2 Sys2FanOnSeas3 Sys2FanOffSeas1 Sys2FanOffSeas2 Sys2FanOffSeas3
    """.split()),
    ("Measure", """
Name NumCategs CategNames AllowCateg Category NumEEMs AllowEEM EEMValue EEMNames
EEMDetailsDlgID EEMDetailsDlgHt EEMDetailsDlgWd Type SaveTypeSymbols TypeAbbrev OperateOn
ShellEEM ShellToAdjust ShellDisplay HVACEEM HVACToAdjust HVACDisplay DXCWEEM DXCWToAdjust
DXCWDisplay WLHPEEM WLHPToAdjust WLHPDisplay PrimEEM PrimToAdjust PrimDisplay DHWEEM
DHWToAdjust DHWDisplay Summary Simulate ScreenID ErrorCode CreationOK ScreenIDArray
ScreenIDArrIdx ScreenIDArrID MultiScrnDetails LCC_CFirstCost LCC_CAnnMaint LCC_InvestDesc
LCC_CInvestCost LCC_OperDesc LCC_COperCost LCC_UI_FirstCost LCC_UI_AnnMaint LCC_UI_InvestDesc
LCC_UI_InvestCost LCC_UI_OperDesc LCC_UI_OperCost
    """.split()),
    ("RateUpd", """
Name Utility DetailName RateDescrip RateVersion Protocol HTTP_URL FTP_Host FTP_Username
FTP_Password FTP_Path DateLastImport DateLastCheck UpdateRate
    """.split()),
    ("ERateWiz", """
Name Version
    """.split()),
    ("FRateWiz", """
Name Version
    """.split()),
    ("WinSchItem", """
Width Height SillHeight FrameWidth FrameType GlassSchedItem
    """.split()),
    ("DoorSchItem", """
DoorType Width Height FrameWidth FrameType GlassSchedItem OpaqueDoorType
    """.split()),
    ("GlsSchItem", """
GTCCategory GlassTypeCode
    """.split()),
]

for name in TYPES:
    print("type", name)
for cls, names in GROUPS:
    for name in names:
        print("property", cls, name)
