// Export marker of the layer's public functions and classes.
#pragma once

#if defined(_WIN32)
#define EXTORA_API __declspec(dllexport)
#else
#define EXTORA_API __attribute__((visibility("default")))
#endif
