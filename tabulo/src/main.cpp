// tabulo: the viewer of the engine's simulation listings.
//   tabulo [FILE...]   one window per listing; none: one window that asks for a file
#include "tabulo/program.h"

int main(int argc, char** argv) { return tabulo::RunTabulo(argc, argv); }
