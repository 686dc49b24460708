/*
 * Runs the print and page setup dialogs, holds the application's one printer, turns paper choices
 * into Qt page sizes and draws single document pages. Dialogs go through RunPrintDialog, where an
 * installed runner replaces the Qt ones, and job records go to an installed observer. The report
 * dialog runs the print dialog once on the shared printer and then passes that printer to the view
 * for each selected report, so one set of choices serves them all.
 */
#include "tabulo/printing.h"

#include "platform/common_dialog.h"
#include "tabulo/sim_output_view.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextDocument>

#include <cmath>

namespace tabulo {

namespace {

// A static inside a function is made at its first use, so the order in which other statics are set
// up does not matter. An empty runner means the Qt dialogs.
PrintDialogRunner& Runner() {
    static PrintDialogRunner runner;
    return runner;
}

PrintJobObserver& Observer() {
    static PrintJobObserver observer;
    return observer;
}

// The Qt dialogs write the user's choices straight into the printer; the result tells only whether
// they were accepted and, if not, an error code.
PrintDialogResult RunQtDialog(QPrinter& printer, const PrintDialogRequest& request, QWidget* parent) {
    PrintDialogResult result;
    if (request.kind == PrintDialogKind::PrintSetup) {
        QPageSetupDialog dialog(&printer, parent);
        result.accepted = dialog.exec() == QDialog::Accepted;
    } else {
        QPrintDialog dialog(&printer, parent);
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
        if (request.kind == PrintDialogKind::Print) {
            options |= QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile;
            // Pages count from 1 here, so 0 or less means there is no current page to offer.
            if (request.currentPage > 0) options |= QAbstractPrintDialog::PrintCurrentPage;
            dialog.setMinMax(request.minPage, request.maxPage);
            dialog.setFromTo(request.fromPage, request.toPage);
        } else if (QPrinterInfo::availablePrinters().isEmpty()) {
            // Without a printer the file is the only place a report can go.
            options |= QAbstractPrintDialog::PrintToFile;
        }
        // This replaces the dialog's whole set of options, so each wanted flag has to be gathered
        // beforehand.
        dialog.setOptions(options);
        result.accepted = dialog.exec() == QDialog::Accepted;
    }
    // A refused dialog is not always an error: when there are printers and a default one, the code
    // comes out as 0, a plain cancel.
    if (!result.accepted)
        result.extendedError = PrinterDialogError(QPrinterInfo::availablePrinters().size(),
                                                  !QPrinterInfo::defaultPrinter().isNull());
    return result;
}

}  // namespace

// Callers share one object, so a printer or paper set through one dialog is still set at the next.
QPrinter& ApplicationPrinter() {
    // Made at its first use (after the application object) and kept to the end.
    static QPrinter* printer = [] {
        // Held by pointer and not deleted, so no destructor runs for it at exit, after the
        // application object is gone.
        auto* made = new QPrinter(QPrinter::HighResolution);
        ResetToDefaultPrinter(*made);
        return made;
    }();
    return *printer;
}

// With no default printer the output goes to PDF. Both branches end with Letter paper, landscape.
void ResetToDefaultPrinter(QPrinter& printer) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(info.printerName());
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
}

// A known paper code gives Qt's own size or one built from the table; the user code, or a code the
// table lacks, falls through to the measures in the choice. The size comes back without
// orientation, which ApplyPaperChoice sets.
QPageSize PageSizeForPaper(const platform::PaperChoice& choice) {
    platform::PaperSize paper;
    if (choice.paperCode != platform::DMPAPER_USER && platform::FindPaperSize(choice.paperCode, paper)) {
        // Qt's page size of the code where its size is the code's paper; a
        // few codes Qt takes for other papers (the C, D and E sheets, B4,
        // folio) get the code's own size.
        const QPageSize::PageSizeId id = QPageSize::id(choice.paperCode);
        if (id != QPageSize::Custom) {
            const QSizeF points = QPageSize(id).definitionUnits() == QPageSize::Point
                                      ? QPageSize(id).definitionSize()
                                      : QPageSize(id).sizePoints();
            // A twip is a twentieth of a point: Letter's 612 by 792 points are 12240 by 15840
            // twips. A difference below 30 twips, one and a half points, counts as rounding and
            // not as another paper.
            if (std::abs(points.width() * 20 - paper.widthTwips) < 30 &&
                std::abs(points.height() * 20 - paper.heightTwips) < 30)
                return QPageSize(id);
        }
        // ExactMatch stops Qt from replacing this size with a standard one close to it.
        return QPageSize(QSizeF(paper.widthTwips / 20.0, paper.heightTwips / 20.0), QPageSize::Point,
                         QStringLiteral("Paper %1").arg(choice.paperCode), QPageSize::ExactMatch);
    }
    // The user size: the page's own width and height, upright.
    const double a = choice.paperWidthTenthsMm / 10.0, b = choice.paperLengthTenthsMm / 10.0;
    // Tenths of a millimetre become millimetres, 2100 by 2970 giving 210 by 297. The smaller side
    // is made the width, so a choice given sideways is not turned twice once the orientation is
    // applied.
    return QPageSize(QSizeF(std::min(a, b), std::max(a, b)), QPageSize::Millimeter);
}

void ApplyPaperChoice(QPrinter& printer, const platform::PaperChoice& choice) {
    printer.setPageSize(PageSizeForPaper(choice));
    // Anything other than the portrait value counts as landscape.
    printer.setPageOrientation(choice.orientation == platform::DMORIENT_PORTRAIT ? QPageLayout::Portrait
                                                                                 : QPageLayout::Landscape);
}

// The former runner is returned so that the caller can put it back; an empty one brings back the
// Qt dialogs.
PrintDialogRunner SetPrintDialogRunner(PrintDialogRunner runner) {
    PrintDialogRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

PrintDialogResult RunPrintDialog(QPrinter& printer, const PrintDialogRequest& request, QWidget* parent) {
    if (Runner()) return Runner()(printer, request, parent);
    return RunQtDialog(printer, request, parent);
}

// The lack of any printer is tested first, because it also means there is no default and is the
// more exact answer.
unsigned long PrinterDialogError(int printerCount, bool hasDefault) {
    if (printerCount <= 0) return platform::PDERR_NODEVICES;
    if (!hasDefault) return platform::PDERR_NODEFAULTPRN;
    return 0;
}

PrintJobObserver SetPrintJobObserver(PrintJobObserver observer) {
    PrintJobObserver previous = std::move(Observer());
    Observer() = std::move(observer);
    return previous;
}

void NotifyPrintJob(const PrintJobRecord& record) {
    if (Observer()) Observer()(record);
}

// The index counts from 0: for index 2 and pages 700 high, the strip from 1400 to 2100 is moved to
// the top and drawn. The order of the painter calls matters. The offset comes before the scale and
// so is not scaled, while the shift to the page comes after it and is in document units.
void DrawDocumentPage(QPainter& painter, QTextDocument& document, int index, double scale, QPointF offset) {
    const QSizeF page = document.pageSize();
    const QRectF rect(0, index * page.height(), page.width(), page.height());
    painter.save();
    painter.translate(offset);
    painter.scale(scale, scale);
    painter.translate(0, -rect.top());
    // Set after the transforms, so it is in document coordinates. A layout that counts the lower
    // edge in, as the listing's does, also draws the next page's first line, and this cuts it off.
    painter.setClipRect(rect);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = rect;
    // Paper gets black text even if the screen's palette uses a light colour.
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

CPrintReport::CPrintReport(CSimOutputView* view, const QStringList& reports, QWidget* parent)
    : QDialog(parent), view_(view) {
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("Print Report"));
    // Dialog units: a quarter of the average character width, an eighth of the height.
    const QFontMetrics fm(font());
    // Multiplied before dividing, to lose less to integer rounding. With characters 8 wide and 16
    // high, the 186 by 234 units make 372 by 468 pixels.
    const auto x = [&](int units) { return units * fm.averageCharWidth() / 4; };
    const auto y = [&](int units) { return units * fm.height() / 8; };
    setFixedSize(x(186), y(234));
    auto* caption = new QLabel(QStringLiteral("Reports"), this);
    caption->setGeometry(x(7), y(7), x(100), y(10));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(IDC_REPORT_LIST));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The entries come in the Report box's order, which is already sorted
    // the box's way (without regard to letter case).
    list_->addItems(reports);
    list_->setGeometry(x(7), y(19), x(172), y(186));
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QString::number(IDC_PRINT));
    print->setGeometry(x(7), y(212), x(50), y(14));
    print->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    cancel->setGeometry(x(129), y(212), x(50), y(14));
    connect(print, &QPushButton::clicked, this, &CPrintReport::OnPrint);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog runs once for the whole selection. If it is refused, nothing is printed and its code,
// which may be 0, goes to the error display.
void CPrintReport::OnPrint() {
    QPrinter& printer = ApplicationPrinter();
    PrintDialogRequest request;
    request.kind = PrintDialogKind::PrintReport;
    const PrintDialogResult result = RunPrintDialog(printer, request, this);
    if (!result.accepted) {
        platform::ShowCommonDialogError(result.extendedError, "Tabulo");
        return;
    }
    // Each chosen report in the list's order; the dialog stays open.
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->isSelected()) view_->PrintReportPage(item->text(), printer);
    }
}

}  // namespace tabulo
