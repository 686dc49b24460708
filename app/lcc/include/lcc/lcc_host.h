// What the life-cycle cost workbook needs from the program around it: the
// building database, the document, the settings and the runs. The program
// gives the real ones (lcc/orlimo_lcc.h for the database); tests give their
// own.
#pragma once

#include <string>
#include <vector>

class CKvRPSimulationResults;

namespace lcc {

// The building database as the workbook reads and writes it. Properties are
// named "Class:Property" ("MainWiz:LCC_FiscalYear", "Measure:LCC_CFirstCost");
// object -1 is the class's current object (the main wizard is object 0).
// Reads answer false when the value cannot be read.
class LccDatabase {
public:
    virtual ~LccDatabase() = default;
    virtual bool HasMainWizard() = 0;
    virtual int NumMeasures() = 0;
    virtual bool GetInt(const std::string& property, int element, int object, int& value) = 0;
    virtual bool GetFloat(const std::string& property, int element, int object, double& value) = 0;
    virtual bool GetText(const std::string& property, int element, int object, std::string& value) = 0;
    virtual void SetInt(const std::string& property, int element, int object, int value, int status) = 0;
    virtual void SetFloat(const std::string& property, int element, int object, double value, int status) = 0;
    virtual void SetText(const std::string& property, int element, int object, const std::string& value,
                         int status) = 0;
    // Puts the definition's default back.
    virtual void DefaultProperty(const std::string& property, int element, int object) = 0;
    // Evaluates a rule list: per object with the class "Measure" and the
    // measure's index, else not per object (type empty, index -1).
    virtual int EvalRuleList(const std::string& name, const std::string& objectType, int index) = 0;
};

// The titles of one parametric run (its short label and its name).
struct ParametricRunTitle {
    std::string shortLabel;
    std::string name;
};

// One run chosen for comparison in the results view.
struct ComparedRun {
    std::string resultsIndexPath;  // the run's results index file (its folder is the project's)
    std::string fileBase;          // the run's file base name
    std::string name;              // the run's name
};

class LccHost {
public:
    virtual ~LccHost() = default;
    virtual LccDatabase& Database() = 0;
    // The project's path name.
    virtual std::string DocumentPath() = 0;
    // The wizard folder ([paths] WizardPath made absolute), ending in '/'.
    virtual std::string WizardFolder() = 0;
    // [files] DOEFuelEscRates (a file name relative to the wizard folder).
    virtual std::string FuelEscRatesSetting(const std::string& defaultValue) = 0;
    // [preferences] LCCDebug.
    virtual int LCCDebug() = 0;
    // The engine folder ([paths] KelvoPath), the result list's folder.
    virtual std::string KelvoPath() = 0;
    // A message for the user: a message box when interactive; while hidden
    // the host may write it to the run log instead.
    virtual void Message(const std::string& text, bool hidden) = 0;
    // A line for the program log (files and lines of damaged inputs).
    virtual void Log(const std::string& text) = 0;
    // The project's parametric runs, in order.
    virtual std::vector<ParametricRunTitle> ParametricRuns() = 0;
    // The runs chosen for comparison in the results view.
    virtual std::vector<ComparedRun> ComparedRuns() = 0;
    // The document's life-cycle cost summary set and its "current" mark.
    virtual CKvRPSimulationResults& LCCSummaryResults() = 0;
    virtual void SetLCCSummaryCurrent(int value) = 0;
    // Marks the project modified (the dialog's frame is the main frame).
    virtual void SetDocumentModified() = 0;
    // The yearly cost (result 3005013) summed over the run's utility rates of
    // a subtype (3 electricity, 4-8 the second fuels), read from the run's
    // result files at resultPath (the results file less its extension); 0
    // when the run's key file does not load or it has no such rate.
    virtual double FirstYearUtilityCost(const std::string& resultPath, int subtype) = 0;
};

}  // namespace lcc
