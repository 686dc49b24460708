// The text readers of the four definition kinds and the cache encoding
// (private to the library).
#pragma once

#include <string>

#include "formvane/formvane.h"
#include "platform/archive.h"
#include "platform/file_exception.h"
#include "platform/zq_text_file.h"

namespace formvane {

// Each reader shows its own message on failure and answers false.
bool ReadDialogFile(const std::string& path, CScrnKeyData& store, const CAirSystemDiagramData& diagrams,
                    bool checkUniqueIDs);
bool ReadDiagramFile(const std::string& path, CAirSystemDiagramData& store);
bool ReadPictureFile(const std::string& path, CPictureDataArray& store);
bool ReadDefaultsFile(const std::string& path, CVetraDefaultCommandArray& store);

// Cache bodies of each kind (after the header). Reading raises
// platform::ArchiveException on damaged data.
void WriteBody(platform::Archive& ar, int kind);
void ReadBody(platform::Archive& ar, int kind);

// The message of a file that ends before its END (or cannot be read):
// the path, the line reached and what was being read.
void ReportEndOfFile(const util::CZqTextFile& file, const platform::FileException& e, const char* what);

// The file name after the last '\' or '/'.
std::string BaseName(const std::string& path);

}  // namespace formvane
