// The building report page of the input modules (CViewBuildingReport): a
// formatted summary of the input for the active component (the project, an
// air-side system, a zone, a construction, or the water-side plant) laid out
// as printable pages with a header and a footer, printed, zoomed and saved
// as PDF. Most reports are HTML written by the report lists of the reporting
// ruleset; the plant report is built here as tables with texts from ruleset
// variables.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/view_main_tab.h"

class QPainter;
class QPrinter;
class QTextDocument;
class QTextCursor;

class CKelvoBaseClass;
class CVetraCirculationLoop;

namespace shell {
class CZq2Doc;
}

namespace reports {

// The paged text view (control 1234): an HTML document laid out at the
// page's text size, drawn page by page on a grey background at the zoom
// (print layout, mode 8) or as continuous text (normal view, mode 512).
// Every page carries the header (first page and other pages) and the footer
// with its page number; the same drawing goes to the screen, the printer and
// PDF. Lengths are 96-per-inch units (15 twips each).
class CReportTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CReportTextView(QWidget* parent = nullptr);
    ~CReportTextView() override;

    QTextDocument* Document() const { return m_document.get(); }
    // Replaces the content by the HTML file (its bytes read as Windows-1252
    // text); false (content emptied) when it cannot be read.
    bool LoadHtmlFile(const std::string& path);
    void Clear();

    int Mode() const { return m_mode; }
    // False when the mode is not one of the two.
    bool SetMode(int mode);
    int Zoom() const { return m_zoom; }
    // The control takes zoom levels from 10 to 400 %; false otherwise.
    bool SetZoom(int zoom);
    int PageCount() const;

    // Header and footer texts; shown only while enabled.
    struct HeaderFooter {
        bool enabled = false;
        std::string title, date, version, projectPath;
    };
    void SetHeaderFooter(const HeaderFooter& h);
    const HeaderFooter& GetHeaderFooter() const { return m_header; }
    // The header or footer of a page (1-based) as HTML (a one-row table).
    std::string HeaderHtml(int page) const;
    std::string FooterHtml(int page) const;

    // Draws page (1-based) into the page rectangle at the origin, 1056 x 816
    // units, white, with header and footer.
    void RenderPage(QPainter& painter, int page) const;
    // Prints every page; false when the printer cannot start.
    bool PrintTo(QPrinter& printer) const;
    // Writes the pages as PDF under path (through path + ".part", renamed
    // when whole); false and nothing at path when it fails.
    bool SavePdf(const std::string& path) const;

    // The view drawn into an image of the viewport's size.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBars();
    void PaintView(QPainter& painter);
    std::unique_ptr<QTextDocument> m_document;
    int m_mode = 8;
    int m_zoom = 100;
    bool m_updatePending = false;
    HeaderFooter m_header;
};

// What the plant report's tables are made of: the primary loops of a type
// (1-9), component names, and the ruleset variables of a component.
struct PlantReportSource {
    std::function<std::vector<CVetraCirculationLoop*>(int loopType)> loops;
    std::function<std::string(int command, int reference)> name;
    std::function<bool(int command, int reference, const std::string& variable, std::string& out)> text;
    std::function<bool(int command, int reference, const std::string& variable, float& out)> number;
};
// Adds each loop's two tables (group heading, details) to the end of the
// document, loop types 1 to 9 in order, three short lines of two blanks
// between loops; answers the number of loops shown.
int AddPlantTables(QTextDocument& document, const PlantReportSource& source);

class CViewBuildingReport : public QWidget, public views::IMainTabPage {
    Q_OBJECT
public:
    explicit CViewBuildingReport(shell::CZq2Doc* document, QWidget* parent = nullptr);
    ~CViewBuildingReport() override;

    // Makes the report bar (toolbar 508) over the view; true when it exists.
    bool CreateReportBar(bool leaveWhereItIs);
    void DestroyReportBar();
    void CreateReportToolbar() override { CreateReportBar(true); }
    void DestroyReportToolbar() override { DestroyReportBar(); }
    void GenerateReport(int command, int index) override;
    // Makes the report for the active object: > 0 when one was made.
    int GenerateReport();

    // The bar's commands (as its buttons and the frame's menu run them).
    void RunCommand(int command);
    bool CommandEnabled(int command) const;
    bool Print();
    // The print preview dialog ("PrintPreview") over the kept printer; true
    // when it drew the pages.
    bool PrintPreview();
    int PreviewPages() const { return m_previewPages; }
    // The save dialog, then the PDF; false when cancelled or failed.
    bool SaveAsPdf();

    CReportTextView* TextView() const { return m_text; }
    QToolBar* ReportBar() const { return m_bar; }
    const std::string& ReportCode() const { return m_reportCode; }
    const std::string& Title() const { return m_title; }
    // The HTML file written last.
    const std::string& HtmlPath() const { return m_htmlPath; }
    bool FirstPaintPending() const { return m_firstPaintPending; }
    int KeptZoom() const { return m_keptZoom; }
    // The page's printer settings (letter, landscape unless a default
    // printer took them).
    QPrinter& Printer();

    // Replaceable for tests: the clock of the header's date, the printer's
    // preparation (a print dialog), and the view's messages.
    static std::function<std::time_t()>& Clock();
    static std::function<bool(QPrinter&)>& PreparePrinter();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FirstUpdate();
    void FirstPaint();
    void PlaceText();
    int RuleListReport(CKelvoBaseClass& base, int command, int index, const std::string& folder);
    int PlantReport(CKelvoBaseClass& base, int command, int index, const std::string& folder);
    void WriteSystemSection(CKelvoBaseClass& base, std::FILE* file, int system, bool first);
    std::string ReportFilePath(const std::string& folder) const;
    void FitWidth();
    void FitHeight();
    void UpdateBar();
    std::string ProjectPath() const;

    shell::CZq2Doc* m_docRef;
    CReportTextView* m_text = nullptr;
    QPointer<QToolBar> m_bar;
    QPoint m_barPos{-1, -1};
    bool m_firstPaintPending = true;
    bool m_initialPending = true;
    std::string m_reportCode = "SmryRpt";
    std::string m_title = "<Report Title>";
    std::string m_htmlPath;
    int m_keptZoom = 100;
    int m_lastCommand = -1, m_lastIndex = -1;
    int m_previewPages = 0;
    std::unique_ptr<QPrinter> m_printer;
};

// Registers the bar's commands with the frame (Save as PDF, the views and
// zooms, "Inp&ut Report Bar"; Print is the frame's File > Print).
void RegisterBuildingReportCommands();

}  // namespace reports
