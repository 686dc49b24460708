// The program's own start: what `main` runs, so that every way of starting
// the program (the program itself, the road tests) takes the same steps.
#pragma once

#include <QStringList>

#include <string>

namespace shell {
class CZq2App;
}

namespace views {

// The values of the application reset, the views registered with the frame
// and the application's start-up run. moduleFile names the program file
// (empty: the running program). False when start-up stopped.
// The component services installed for the data screens, the spreadsheets
// and the project tree (the tree's steps given to the services).
void InstallEditingServices();
bool StartProgram(shell::CZq2App& app, const QStringList& arguments, const std::string& moduleFile = std::string());

// The text `termova --help` prints, and whether the arguments ask for it.
const char* ProgramUsage();
bool AsksForHelp(int argc, char** argv);

// The whole program (`--help` prints the options and ends with 0): start-up, the event loop and shut-down; the exit status.
int RunProgram(int argc, char** argv);

}  // namespace views
