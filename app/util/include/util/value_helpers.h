// Input-language value, status and identifier helpers shared by the data
// screens, editing dialogs, wizards and diagrams: tests on keyword data
// types and data statuses, tree-item and popup-menu identifiers, date
// stepping, comparisons by operator code, keyword values as reals, the
// branch of a screen CASE block, range checks, default restoring,
// modification tracking and descriptions of components.
//
// Keyword 9989 is a pseudo keyword that is never stored: it is treated like
// the pseudo keywords 0 and 9990 where defaults are concerned.
#pragma once

#include <string>
#include <vector>

#include "formvane/screen_data.h"
#include "platform/helpers.h"
#include "platform/typed_arrays.h"

class CKelvoBaseClass;

namespace util {

// --- Program-wide values these helpers read --------------------------------

// The shared edit-evaluation flag (set and cleared by the data screens and
// the editing dialogs).
extern int g_bImmediateEvaluation;
// The compliance ruleset flags (0 until a compliance ruleset is loaded).
extern int g_bComplianceRulesetActive;
extern int g_bIncentiveRulesetActive;

// The engine-support object whose ruleset checks apply while a ruleset is
// active (the application object installs its own); may be null.
void SetValueHelperEngineSupport(CKelvoBaseClass* support);
// While a compliance ruleset is active: the engine support's symbol defaults
// that follow the DBID (nothing otherwise).
void DefaultRulesetSymbolValues(int dbid);
// The component-type name of a command (the application installs the
// edition's display names); without one the dictionary's command name.
void SetComponentTypeNameSource(const char* (*source)(int command));
// The module whose view is being created (-1 none) and the current module.
void SetModuleState(int moduleBeingCreated, int currentModule);

// --- Type and identifier tests ---------------------------------------------

bool IsSymbolDataType(int type, bool inputLanguage);
bool IsNumericDataType(int type, bool inputLanguage);
bool IsTextDataType(int type, int keyword, bool inputLanguage);
bool IsKeywordType11To19(int type);
bool IsExpressionDataStatus(int status);
bool IsValidComKey(int command, int keyword);
int MakeDataObjectKey(int objectClass, int index, int kind);
unsigned GetDataObjectKeyKind(int key);
int GetDataObjectKeyClass(int key);
int GetDataObjectKeyIndex(int key);
int MakePopupMenuID(int object, int entry, int group);
int GetPopupMenuIDGroup(int id);
int GetPopupMenuIDObject(int id);
int GetPopupMenuIDEntry(int id);
bool IsActiveModule(int module);

// --- Dates and comparisons (months 0-11, February 28 days) -----------------

// IsValidMonthDay, StepToPreviousDay, StepToNextDay: platform/helpers.h.
// 0 =, 1 <, 2 >, 3 <=, 4 >=, 5 !=; other codes false.
bool CompareValues(int op, float a, float b);

// --- Values -----------------------------------------------------------------

// The value of (command, keyword, element) of the command's active
// component as a real. Numeric keywords: non-zero when read. Symbolic
// keywords: a reserved value is copied as it stands and its kind (1-4)
// returned; otherwise the symbol index (or, with symbolValues, the symbol's
// value) is stored and returned. Other types: 0.
int RetrieveKeywordValueAsFloat(float& out, int command, int keyword, int element, int keywordType, bool symbolValues);

// The branch of a CASE block that the screen shows, or null. The block's
// nested blocks are the branches; an unconditional branch (a condition
// naming no command) is taken at once; an ELSE branch is taken when no
// other matches. The commands and keywords whose values decided are added
// to the watch arrays (once each).
const CSKCase* SelectMatchingCase(const CSKCase* block, platform::CLongArray& watchedCommands,
                                  platform::CLongArray& watchedKeywords);
// The name the icon buttons and diagrams use for the same selection.
inline const CSKCase* FindMatchingIconCase(const CSKCase* block, platform::CLongArray& watchedCommands,
                                           platform::CLongArray& watchedKeywords) {
    return SelectMatchingCase(block, watchedCommands, watchedKeywords);
}

// 1 when the value may be stored (possibly with a caution in message), 0
// when not (message says why).
int CheckKeywordValueRange(int command, int keyword, float value, int decimals, std::string& message, int element);
void PrefixRangeMessage(const char* prefix, int command, int keyword, std::string& message);

bool CanRestoreDefaultValue(int dbid, int status, int component, int parent);
int RestoreDefaultValue(int dbid, int component);
bool IsComKeyModified(int command, int keyword);
bool IsDBIDModified(int dbid);
bool CheckRulesetCondition(int code);
// Appends the component reference of every modified value that is now a
// required value not yet entered (kind 1), once, then drops the references
// the required-values review is gathering.
void CollectModsNowUndefined(platform::CLongArray& references);
// The components whose required-values dialog is open (the component
// services add and remove them), and whether one is in it (a reference of 0
// or less never is).
std::vector<long>& CurrentlyGatheringReqKeyValueList();
int IsRefInCurrentlyGatheringReqKeyValueList(int reference);
// With a text, an active ruleset and immediate evaluation: the ruleset's
// processing of the modifications (its message, if any, in a message box);
// otherwise the data model installs the modified values.
void ApplyValueModifications(const char* modifications);
// The preference EvalCompRulesFollowingEdits handed to the ruleset (the
// application installs it; 1 until then).
void SetEvalCompRulesFollowingEdits(int flag);
// True when the interface mode allows detailed editing: the preference
// EnforceInterfaceMode is 0, or the project's InterfaceMode is 1, or the DBID
// is the quality-control detailed-display option (SetDetailedDisplayOptionDBID).
bool IsDetailedEditAllowed(int dbid);
void SetDetailedDisplayOptionDBID(int dbid);
// Evaluates the whole active component of command 4.
int EvaluateCommand4();

// --- Predefined symbols taken into use ---------------------------------------

// True when the loaded model has a library table; the table is looked up
// again on every call, so a replaced model is never written through an old
// table.
bool InitLibraryTablePointers();
// The library table's lowest predefined-symbol index taken into use (0 or
// below when none, or without a model).
int GetLowestNegatedPreDefinedSymbol();
// Takes the predefined symbol of that index (above 0) into use in the data
// model and lowers the table's lowest index to it when it is lower or unset.
// 0 for an index of 0 or below, without a library table, or when the model
// refuses the index; else 1.
int NegatePreDefinedSymbol(int index);
// The form the library dialog's answers take (the negated index): the symbol
// taken into use, then the active component of command 4 evaluated.
int NegatePreDefinedSymbolAndEvaluate(int negatedIndex);

// --- Descriptions ------------------------------------------------------------

bool GetComponentCategoryTexts(std::string& qualifier, std::string& category, int reference);
// Separator 0 a tab, 1 " '".
bool FormatComponentDescription(int reference, std::string& text, int separator);
bool FormatComponentKeywordDescription(int keyword, int element, int reference, std::string& text);
bool AppendReservedValueText(float value, std::string& text);
// Appends the data model's current errors, one line each; an error of a
// component names its type, name and keyword ("[n]" above element 1) first.
void AppendInputErrorMessages(std::string& text);

}  // namespace util
