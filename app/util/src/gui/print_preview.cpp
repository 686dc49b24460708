// The print preview window (util/print_preview.h).
#include "util/print_preview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace util {

// Blocks until the preview is closed; paint is captured by reference, which holds because the
// dialog is gone before this returns.
void ShowPrintPreview(QPrinter& printer, const PrintPages& paint, QWidget* parent) {
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&paint](QPrinter* p) {
        if (paint) paint(p);
    });
    dialog.exec();
}

}  // namespace util
