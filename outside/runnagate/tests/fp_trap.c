/* Loaded into a run with LD_PRELOAD: an invalid floating-point operation
   (0 / 0, infinity - infinity, a comparison with NaN) stops the process
   with SIGFPE, so a run that makes a NaN anywhere fails instead of printing
   it or carrying it into its results. */
#define _GNU_SOURCE
#include <fenv.h>

__attribute__((constructor)) static void trapInvalidOperations(void) { feenableexcept(FE_INVALID); }
