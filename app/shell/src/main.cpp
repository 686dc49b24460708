// The program: the application object runs start-up, the event loop and
// shut-down.
#include "views/program.h"

int main(int argc, char** argv) { return views::RunProgram(argc, argv); }
