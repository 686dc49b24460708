// Measure runs ("Measure" objects of the building database): creating one
// through the measure creation dialog, deleting one with its life-cycle
// cost results file and the runs that build on it re-pointed. Qt-free: the
// creation dialog and the post-wizard rule lists come as services.
#pragma once

#include <functional>
#include <string>

namespace lcc {

class LccHost;

struct MeasureRunServices {
    // The measure creation dialog over measure `index` (screen 899): 1 (OK)
    // keeps the new measure. Empty: the measure is not kept.
    std::function<int(int index)> runCreationDialog;
    // The post-wizard rule lists (skip "WizardInput" when asked).
    std::function<bool(bool skipWizardInput)> evalPostWizardRulelists;
    // The message boxes' title (the program title).
    std::string title = "Termova";
};
MeasureRunServices& MeasureServices();

// Set when a measure run's life-cycle cost data changed (a deleted run;
// the wizard screens set it too); cleared before the measure wizard runs.
extern bool LCCDataChanged;

// Creates a measure run: a new "Measure", the rule list "EEMWizard" (failing:
// "Error evaluating EEMWizard rulelist." and the measure deleted), the
// creation dialog (not OK: deleted). Kept with a type: named with the
// database's default name (status 7). True when kept.
bool CreateEEMRun();

// Deletes measure run `index` (-1: the current measure): asks unless its
// name is empty (No keeps it and answers true), re-points later runs built
// on it, deletes its ".lcr" file (a file that cannot be deleted is reported
// and the run deleted all the same), evaluates "EEMWiz_DeleteEEMComponents"
// for it, deletes it, evaluates the post-wizard rule lists. False only when
// there is no such measure.
bool DeleteEEMRun(int index, LccHost& host);

}  // namespace lcc
