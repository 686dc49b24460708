/* Names of the screen-definition classes for the C exports: opaque in C,
 * the classes of formvane/screen_data.h and formvane/defaults.h in C++. */
#pragma once

#ifndef FORMVANE_API
#if defined(_WIN32)
#define FORMVANE_API __declspec(dllexport)
#else
#define FORMVANE_API __attribute__((visibility("default")))
#endif
#endif

#ifdef __cplusplus
#include "formvane/defaults.h"
#include "formvane/screen_data.h"
#else
typedef struct CSKTabDlgSheet CSKTabDlgSheet;
typedef struct CSKDlgWin CSKDlgWin;
typedef struct CPictureData CPictureData;
typedef struct CSKZqSpread CSKZqSpread;
typedef struct CSKZqSpreadConfig CSKZqSpreadConfig;
typedef struct CSKZqSpreadHeader CSKZqSpreadHeader;
typedef struct CVetraDefaultData CVetraDefaultData;
typedef struct CIconCaseArray CIconCaseArray;
typedef struct CBtnInstallInfo CBtnInstallInfo;
typedef struct CSKDiagWin CSKDiagWin;
typedef struct CSKZqMainSpreadEntryArray CSKZqMainSpreadEntryArray;
typedef struct CScrnKeyData CScrnKeyData;
#endif
