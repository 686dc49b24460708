// placeholder
#include "formvane/formvane.h"
extern "C" int Formvane_GetBitmap(int, const unsigned char** bytes, int* size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    return 0;
}
