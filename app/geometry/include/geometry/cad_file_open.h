// Reading a new drawing file for a diagram data: the file chooser, and the
// CADFile component the rule list "CreateAssignAndDefaultCADFile" makes,
// taken back when the file cannot be read.
#pragma once

#include <string>

class CAutoCadData;
class QWidget;

namespace view2d {

// The drawing file chooser: the program's scripted file dialog when one is
// set (tests, roads), else the file dialog with the drawing preview, in
// [paths] ProjectPath. False when cancelled.
bool ChooseCadDrawingFile(CAutoCadData* preview, QWidget* parent, std::string& path);

class CNewCadFile {
public:
    // Writes the path to Project DWGFileName and runs the rule list for
    // diagram-data object diag; Name() is the CADFile it assigned.
    CNewCadFile(int diag, const std::string& path);
    const std::string& Name() const { return m_name; }
    // Removes the CADFile the rule list made and gives CADFileComp its value
    // (and status) from before: left behind, the component would be offered
    // in the file lists and named by the diagram data with no drawing.
    void Undo();

private:
    int m_diag;
    int m_filesBefore = 0;
    int m_statusBefore = 0;
    std::string m_before, m_name;
};

}  // namespace view2d
