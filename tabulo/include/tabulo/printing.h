// Printing of the report viewer: the application's one printer selection,
// the print dialogs (replaceable, so tests and the road answer them), the
// drawing of a paged document's pages, and the Print Report dialog.
#pragma once

#include "platform/paper.h"

#include <QDialog>
#include <QPrinter>

#include <functional>

class QListWidget;
class QPainter;
class QTextDocument;

namespace tabulo {

class CSimOutputView;

// The application's printer selection, one for every report window (the
// windows share one thread, so its changes never overlap).
QPrinter& ApplicationPrinter();
// The default printer (the PDF printer when the machine has none) in
// landscape letter.
void ResetToDefaultPrinter(QPrinter& printer);
// The paper code and orientation of a page size put on the printer.
void ApplyPaperChoice(QPrinter& printer, const platform::PaperChoice& choice);
// The page size of a paper code (its Qt page size id; a custom size for 256).
QPageSize PageSizeForPaper(const platform::PaperChoice& choice);

enum class PrintDialogKind { Print, PrintSetup, PrintReport };
struct PrintDialogRequest {
    PrintDialogKind kind = PrintDialogKind::Print;
    int fromPage = 1, toPage = 1, minPage = 1, maxPage = 1;
    int currentPage = 0;  // 0: none
};
struct PrintDialogResult {
    bool accepted = false;
    unsigned long extendedError = 0;  // a common dialog error code on cancel
};
using PrintDialogRunner = std::function<PrintDialogResult(QPrinter&, const PrintDialogRequest&, QWidget*)>;
// Replaces the print dialogs (an empty runner restores them); returns the previous.
PrintDialogRunner SetPrintDialogRunner(PrintDialogRunner runner);
PrintDialogResult RunPrintDialog(QPrinter& printer, const PrintDialogRequest& request, QWidget* parent);
// The error a cancelled print dialog reports for the machine's printers: no
// printer at all (4103), printers but no default (4104), else 0.
unsigned long PrinterDialogError(int printerCount, bool hasDefault);

// One print job as it ended: its document name, pages drawn, aborted or not.
struct PrintJobRecord {
    QString documentName;
    int pages = 0;
    bool aborted = false;
};
using PrintJobObserver = std::function<void(const PrintJobRecord&)>;
PrintJobObserver SetPrintJobObserver(PrintJobObserver observer);
void NotifyPrintJob(const PrintJobRecord& record);

// Draws page `index` (0-based) of a paged document with the painter, the
// document's units scaled by `scale`, the page's corner at `offset` (device units).
void DrawDocumentPage(QPainter& painter, QTextDocument& document, int index, double scale, QPointF offset);

// The Print Report dialog: the window's reports, several chosen, each
// printed as a job of its own.
class CPrintReport : public QDialog {
public:
    enum { IDD = 135, IDC_REPORT_LIST = 1005, IDC_PRINT = 1004, IDC_CANCEL = 1006 };
    CPrintReport(CSimOutputView* view, const QStringList& reports, QWidget* parent);
    QListWidget* List() const { return list_; }
    // "&Print": the print dialog, then each chosen report in the list's order.
    void OnPrint();

private:
    CSimOutputView* view_;
    QListWidget* list_ = nullptr;
};

}  // namespace tabulo
