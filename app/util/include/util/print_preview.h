// The print preview window the drawing pages open for File > Print Preview.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace util {

// What paints the printed pages onto a printer.
using PrintPages = std::function<void(QPrinter*)>;
// Shows the preview of a printer's pages, painted by paint, over parent
// (modal; returns when the window closes).
void ShowPrintPreview(QPrinter& printer, const PrintPages& paint, QWidget* parent);

}  // namespace util
