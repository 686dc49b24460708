// The logo pictures of a report read as the program's image files (JPEG
// through the utilities' image readers). Separate from the report model so
// the model needs no widget library.
#pragma once

#include "reports/report.h"

namespace reports {

// Opens a logo file as a JPEG image; an unreadable file gives a picture of
// width and height 0, which leaves its corner empty.
LogoImageLoader ImageFileLogoLoader();

// The reports folder where the logos live: [paths] ReportPath of the current
// edition's INI file (default "Reports\\"), made absolute against the program
// folder, with "/" separators and a final "/".
std::string ReportsFolder();

}  // namespace reports
