// An editor (QLineEdit or QComboBox) bound to one building-database value.
#pragma once

class QWidget;

// Shows the stored value (a combo box lists the symbols or the referred
// objects).
void FillBoundEditor(long dbid, int dataType, int object, QWidget* editor);
// Writes the editor's value with status 7: the database's result (< 0 refused).
int CommitBoundEditor(long dbid, int dataType, int object, QWidget* editor);
