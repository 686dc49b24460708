// The variable list of a REPORT-BLOCK as the hourly-report screens show it:
// a check list of the series its VARIABLE-TYPE reports, the listed ones
// first (checked, in list order), then a separator and the others. Shared by
// the hourly report block dialog and the required-values dialog.
#pragma once

#include <string>
#include <utility>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace screens {

// The REPORT-BLOCK command.
inline constexpr int kReportBlockCommand = 21;

// The hourly-report symbol types of the model: pairs of a symbol type and
// the report-block type its hourly series are filed under.
std::vector<std::pair<int, int>> HourlyReportSymTypes();
// VARIABLE-TYPE of a report block as a symbol index; 0 when not set.
int ReportBlockVariableTypeSymbol(int block);
// The fixed VARIABLE-TYPE values stand for report-block types as the input
// reader hands them to the engine: GLOBAL (1) the hour's calendar, weather
// and sun (114), BUILDING-LOADS (2) 153, BUILDING-HVAC (3) 152; any other
// value (LOADS-DATA 151) is the type itself.
int FixedVariableTypeBlockType(int value);
// The report-block type whose series a VARIABLE-TYPE symbol reports: for a
// component the type its command's symbol type is paired with, for a fixed
// symbol the block type its value stands for.
int ReportBlockSeriesType(int symbol);
// The variable numbers of a report block's VARIABLE-LIST, in list order.
std::vector<int> ReportBlockListedVariables(int block);

// Fills the check list of the block's variables (item data: the variable's
// number; the separator has 0 and cannot be checked).
void FillReportBlockVariables(QListWidget* list, int block);

// What toggling a variable did.
enum class VariableToggle { Added, Removed, ListFull, LastVariable, Nothing };
// Adds the variable to the end of the block's VARIABLE-LIST (checked) or
// removes it (the later ones move up): a full list and the last variable
// of the list are refused.
VariableToggle ToggleReportBlockVariable(int block, int number, bool checked);
// The list back to its first variable alone (a new VARIABLE-TYPE).
void ResetReportBlockVariables(int block);

}  // namespace screens
