// The page objects: charts on Qt Charts and tables on the program's grid.
#include "reports/page_layout.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QClipboard>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/msgbox.h"

using namespace QtCharts;

namespace reports {

namespace {

// Red is in the high byte here and in the low byte in FromPaletteRgb: 0xFF0000 is red in this one,
// 0x020000FF in the other.
QColor FromRgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A report colour (palette-relative 0x02BBGGRR) as a colour.
QColor FromPaletteRgb(std::uint32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// Qt rejects point sizes of zero or less, and a small zoom factor can cut a size down to 0, so 1
// is the smallest size set.
void SetPointSize(QFont& f, int size) { f.setPointSize(std::clamp(size, 1, 1000)); }

}  // namespace

// ---------------------------------------------------------------------------
// Charts.

CReportChartView::CReportChartView(CReportLayout& layout, CReportChart& chart)
    : QChartView(new QChart()), layout_(layout), model_(chart) {
    setObjectName(QString::number(200 + chart.number));
    setRenderHint(QPainter::Antialiasing, false);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::white);
    QChartView::chart()->setBackgroundRoundness(0);
    // The view stays hidden until ShowObject is called.
    hide();
}

CReportChartView::~CReportChartView() = default;

PageRect CReportChartView::CreateInPage(PageRect, float, int flag) {
    // Reads the state, places the window, creates the text items, sets the fonts, adjusts the
    // height and then fills. The order matters: the fonts need the page factors, the height needs
    // the legend font, and the fill needs the label items.
    CZq2Report& report = layout_.Report();
    IReportPageHost& host = layout_.Host();
    // The saved state; a file that is not there keeps the kit's defaults.
    if (!model_.stateFile.empty()) {
        const std::string path = report.folder + model_.stateFile;
        // With an error code, a failed existence test counts as no file instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            std::string error;
            if (!ReadChartState(path, state_, error)) {
                platform::MessageBox("Failed to create graph\n" + error);
                // Leaves before created_ is set, so later calls to fill, show or print this chart
                // do nothing.
                return layout_.ScreenRect(model_);
            }
        }
    }
    const PageRect screen = layout_.ScreenRect(model_);
    CReportPage* page = model_.page;
    // Chart 0 works out the font factors for the whole page, and the other charts and tables read
    // them from there. It must therefore be created before them.
    if (page && model_.number == 0 && page->fontReferenceHeight > 0) {
        const FontFactors f = ComputeFontFactors(screen.Height(), model_.top - model_.bottom,
                                                 page->fontReferenceHeight, host.DialogFontHeight());
        page->chartFontFactor = f.chart;
        page->tableFontFactor = f.table;
        page->unzoomedChartFactor = f.unzoomedChart;
        page->unzoomedTableFactor = f.unzoomedTable;
    }
    setParent(host.PageWidget());
    setGeometry(host.LogicalToDeviceRect(screen));
    hide();
    syncSceneSize();
    // ApplyFill and FillData return at once while this is unset, so it has to come before the fill
    // at the end.
    created_ = true;

    // The two set-up switches of the kit: no animation, smooth drawing.
    chart()->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing, true);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    footer_ = new QGraphicsSimpleTextItem(chart());
    // One item for each label of the state, in the same order, because placeTexts reads both lists
    // with one index. As children of the chart, the items move and are deleted with it.
    for (std::size_t i = 0; i < state_.labels.size(); ++i) labels_.push_back(new QGraphicsSimpleTextItem(chart()));
    if (!model_.headerTitle.empty())
        chart()->setTitle(QString::fromLatin1(ExpandTitleCodes(model_.headerTitle, page ? page->componentName : "").c_str()));
    if (!model_.footerTitle.empty()) footer_->setText(QString::fromLatin1(model_.footerTitle.c_str()));

    // Font sizes times the page's factor; the sizes at the unzoomed factor
    // are kept.
    const float factor = page ? page->chartFontFactor : 1.0f;
    const float unzoomed = page ? page->unzoomedChartFactor : 1.0f;
    const int sizes[] = {state_.legendFont, state_.headerFont, state_.footerFont, state_.labelFont, state_.axisFont};
    keptFonts_.clear();
    // Kept in the order of sizes: legend, header, footer, label, axis.
    for (int s : sizes) keptFonts_.push_back(TruncateToInt(s * static_cast<double>(unzoomed)));
    // Cut to a whole size: 10 at a factor of 0.75 gives 7. This scaled size also feeds the height
    // calculation below.
    const int legendSize = TruncateToInt(state_.legendFont * static_cast<double>(factor));
    QFont f = chart()->legend()->font();
    SetPointSize(f, legendSize);
    chart()->legend()->setFont(f);
    f = chart()->titleFont();
    SetPointSize(f, TruncateToInt(state_.headerFont * static_cast<double>(factor)));
    f.setBold(true);
    chart()->setTitleFont(f);
    // A fresh font, so that the bold set for the title does not carry over to the footer and
    // labels.
    f = QFont();
    SetPointSize(f, TruncateToInt(state_.footerFont * static_cast<double>(factor)));
    footer_->setFont(f);
    SetPointSize(f, TruncateToInt(state_.labelFont * static_cast<double>(factor)));
    for (QGraphicsSimpleTextItem* label : labels_) label->setFont(f);
    // Value 4 hides the legend, and ApplyFill tests for the same value when it sets the visibility
    // again. Values without a case put it at the bottom.
    switch (state_.legend) {
        case 0: chart()->legend()->setAlignment(Qt::AlignTop); break;
        case 2: chart()->legend()->setAlignment(Qt::AlignLeft); break;
        case 3: chart()->legend()->setAlignment(Qt::AlignRight); break;
        case 4: chart()->legend()->hide(); break;
        default: chart()->legend()->setAlignment(Qt::AlignBottom); break;
    }

    // The legend-driven height.
    const int items = static_cast<int>(model_.data.size());
    // Only for a limit above zero and a flag of 0. LegendDrivenHeight divides by the font size, so
    // a legend size cut down to 0 is kept out.
    if (model_.legendLimit > 0 && flag == 0 && items > 0 && legendSize != 0) {
        QRect g = geometry();
        g.setHeight(LegendDrivenHeight(g.height(), model_.legendLimit, items, legendSize, host.DialogFontHeight()));
        setGeometry(g);
    }
    syncSceneSize();
    // Without this fill the chart has its frame, title and footer but no series.
    if (report.GetFileVersion() > 2 && !host.FirstTimeState()) FillData();
    syncSceneSize();
    // The rectangle from the layout is returned, without the height change made for the legend.
    return screen;
}

int CReportChartView::FillData() {
    if (!created_) return 0;
    CZq2Report& report = layout_.Report();
    // At least one run, so a chart planned by runs still gets a series when the host counts none.
    const int runs = std::max(1, layout_.Host().RunCount());
    // The number of label items decides whether label texts are planned: with none, chartLabels
    // stays empty and ApplyFill puts the title and suffix on the value axis.
    ChartFill fill = PlanChartFill(report, model_, runs, state_.type, static_cast<int>(labels_.size()));
    if (!fill.filled) {
        // The unfilled plan is stored as well, so that hit tests and value queries do not answer
        // from an earlier fill.
        fill_ = fill;
        return 0;
    }
    ApplyFill(fill, ChartFillOptions());
    return 0;
}

void CReportChartView::ApplyFill(const ChartFill& fill, const ChartFillOptions& options) {
    if (!created_) return;
    setUpdatesEnabled(false);  // one repaint for the whole fill
    // Kept after drawing, because HitTest, SeriesValue and SeriesLabel answer from this copy and
    // not from the Qt series.
    fill_ = fill;
    // A tip left open would show a value of the previous fill.
    HideValueTip();
    QChart* c = chart();
    // Removing the series deletes them, but removeAxis hands the axis back to the caller, hence
    // the delete in the loop.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    c->setTitle(QString::fromLatin1(fill_.header.c_str()));
    footer_->setText(QString::fromLatin1(fill_.footer.c_str()));
    // A colour that is absent or 0 gives an invalid QColor, and the callers below then keep the
    // colour the chart theme assigns. Pure black can therefore not be set through the state.
    const auto color = [&](std::size_t i) -> QColor {
        return i < state_.colors.size() && state_.colors[i] != 0 ? FromRgb(state_.colors[i]) : QColor();
    };
    if (options.labelsOnly) {
        // A legend chart: the labels as legend entries of empty series.
        auto* bars = new QBarSeries();
        for (std::size_t i = 0; i < fill_.seriesLabels.size(); ++i) {
            // Empty labels get no legend entry, while i still counts them, so each colour stays
            // with its own label.
            if (fill_.seriesLabels[i].empty()) continue;
            auto* set = new QBarSet(QString::fromLatin1(fill_.seriesLabels[i].c_str()));
            if (color(i).isValid()) set->setColor(color(i));
            bars->append(set);
        }
        c->addSeries(bars);
        c->legend()->setVisible(options.legendShown && bars->count() > 0);
        syncSceneSize();
        // This early return has to switch updates on again too, or the view would stay frozen.
        setUpdatesEnabled(true);
        return;
    }
    c->legend()->setVisible(options.legendShown && state_.legend != 4);
    std::size_t points = 0;
    // The longest series sets the number of categories.
    for (const auto& s : fill_.series) points = std::max(points, s.size());
    // Both start at 0, so the range found always includes zero.
    double highest = 0.0, lowest = 0.0;
    for (const auto& s : fill_.series)
        for (double v : s)
            if (!std::isnan(v)) {
                highest = std::max(highest, v);
                lowest = std::min(lowest, v);
            }

    QFont axisFont;
    SetPointSize(axisFont, TruncateToInt(state_.axisFont * static_cast<double>(model_.page ? model_.page->chartFontFactor : 1.0f)));
    if (state_.type == kChartPie) {
        auto* pie = new QPieSeries();
        for (std::size_t i = 0; i < fill_.series.size(); ++i) {
            // A slice shows only the first value of its series. An empty series becomes a slice of
            // 0 instead of being left out, so slice and series numbers agree, which HitTestData
            // relies on. There must be a label for each series, as the label list is read without
            // a check.
            const double v = fill_.series[i].empty() || std::isnan(fill_.series[i][0]) ? 0.0 : fill_.series[i][0];
            QPieSlice* slice = pie->append(QString::fromLatin1(fill_.seriesLabels[i].c_str()), v);
            if (color(i).isValid()) slice->setBrush(color(i));
            // Without chart labels placed by the state file, the share labels
            // of a pie show on their slices.
            if (labels_.empty() && i < fill_.chartLabels.size() && !fill_.chartLabels[i].empty()) {
                slice->setLabel(QString::fromLatin1((fill_.seriesLabels[i] + " " + fill_.chartLabels[i]).c_str()));
                slice->setLabelVisible(true);
            }
        }
        c->addSeries(pie);
    } else {
        QStringList categories;
        // The categories are numbered from 1, while point indexes start at 0.
        for (std::size_t j = 0; j < points; ++j) categories << QString::number(j + 1);
        auto* categoryAxis = new QBarCategoryAxis();
        categoryAxis->append(categories);
        auto* valueAxis = new QValueAxis();
        categoryAxis->setLabelsFont(axisFont);
        valueAxis->setLabelsFont(axisFont);
        categoryAxis->setGridLineVisible(fill_.axis1Shown);
        valueAxis->setGridLineVisible(fill_.axis2Shown);
        // The axes have to belong to the chart before a series is attached to them, and so does
        // the series, which is why addSeries comes before attachAxis in both branches.
        c->addAxis(categoryAxis, Qt::AlignBottom);
        c->addAxis(valueAxis, Qt::AlignLeft);
        if (state_.type == kChartBar || state_.type == kChartStackedBar) {
            QAbstractBarSeries* bars = state_.type == kChartBar ? static_cast<QAbstractBarSeries*>(new QBarSeries())
                                                                : new QStackedBarSeries();
            for (std::size_t i = 0; i < fill_.series.size(); ++i) {
                auto* set = new QBarSet(QString::fromLatin1(fill_.seriesLabels[i].c_str()));
                // A point without a value of its own draws nothing (a bar of 0).
                for (double v : fill_.series[i]) *set << (std::isnan(v) ? 0.0 : v);
                if (color(i).isValid()) set->setColor(color(i));
                bars->append(set);
            }
            c->addSeries(bars);
            bars->attachAxis(categoryAxis);
            bars->attachAxis(valueAxis);
        } else {
            // Lines and areas over the category positions 0 .. n - 1.
            for (std::size_t i = 0; i < fill_.series.size(); ++i) {
                auto* line = new QLineSeries();
                line->setName(QString::fromLatin1(fill_.seriesLabels[i].c_str()));
                for (std::size_t j = 0; j < fill_.series[i].size(); ++j)
                    if (!std::isnan(fill_.series[i][j])) line->append(static_cast<double>(j), fill_.series[i][j]);
                QAbstractSeries* series = line;
                if (state_.type == kChartArea) {
                    // The area wraps the line as its upper edge. It is the area that is then added
                    // to the chart, not the line itself.
                    auto* area = new QAreaSeries(line);
                    area->setName(line->name());
                    if (color(i).isValid()) area->setColor(color(i));
                    series = area;
                } else if (color(i).isValid()) {
                    line->setColor(color(i));
                }
                c->addSeries(series);
                series->attachAxis(categoryAxis);
                series->attachAxis(valueAxis);
            }
        }
        // A group's shared maximum comes first; otherwise the highest point gets five percent of
        // headroom, so 200 gives 210. With nothing above zero the top is 1.
        double top = fill_.hasAxisMaximum ? fill_.axisMaximum : (highest > 0 ? highest * 1.05 : 1.0);
        double bottom = fill_.minimumZero ? 0.0 : lowest;
        // Keeps the axis from having no length: a top and bottom both at 0 become 0 to 1.
        if (top <= bottom) top = bottom + 1.0;
        valueAxis->setRange(bottom, top);
        if (labels_.empty() && !fill_.chartLabels.empty())
            valueAxis->setTitleText(QString::fromLatin1(fill_.chartLabels.front().c_str()));
        // Without label items the axis itself carries the title and suffix, for example "Savings
        // (x000)".
        if (labels_.empty()) {
            std::string title = model_.valueAxisTitle;
            if (!title.empty() && !fill_.suffix.empty()) title += ' ';
            valueAxis->setTitleText(QString::fromLatin1((title + fill_.suffix).c_str()));
            QFont tf = axisFont;
            valueAxis->setTitleFont(tf);
        }
        // Comes last, so a title given by the caller replaces the one built above.
        if (!options.valueAxisTitle.empty()) valueAxis->setTitleText(QString::fromLatin1(options.valueAxisTitle.c_str()));
        categoryAxis->setVisible(fill_.axis1Shown || fill_.axis2Shown);
        valueAxis->setVisible(fill_.axis1Shown || fill_.axis2Shown);
    }
    // Stops at the shorter list; items without a planned text keep the one they had.
    for (std::size_t k = 0; k < labels_.size() && k < fill_.chartLabels.size(); ++k)
        labels_[k]->setText(QString::fromLatin1(fill_.chartLabels[k].c_str()));
    // The new title, axes and legend change the layout, so it is run again before updates are
    // switched on.
    syncSceneSize();
    setUpdatesEnabled(true);
}

void CReportChartView::syncSceneSize() {
    // A hidden view gets no resize event: the chart takes the window's size,
    // and its deferred layout (title, axes, legend) is run now.
    scene()->setSceneRect(QRectF(0, 0, width(), height()));
    chart()->resize(QSizeF(width(), height()));
    // A null receiver means every object, so layout requests waiting elsewhere in the program are
    // delivered here as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (chart()->layout()) chart()->layout()->activate();
    // Comes after the resize, because the texts are placed by the chart's new rectangle.
    placeTexts();
}

void CReportChartView::placeTexts() {
    if (!chart()) return;
    // Label positions are fractions of the chart's size, so they follow every resize. An x of 0.25
    // in a chart 400 wide puts the left edge of the text 100 from the chart's left side.
    const QRectF area = chart()->rect();
    for (std::size_t k = 0; k < labels_.size(); ++k)
        labels_[k]->setPos(area.left() + state_.labels[k].x * area.width(), area.top() + state_.labels[k].y * area.height());
    if (footer_) {
        const QRectF b = footer_->boundingRect();
        // Centred by the width of the present text, 2 units above the bottom edge. After the
        // footer text changes, this has to run again.
        footer_->setPos(area.center().x() - b.width() / 2, area.bottom() - b.height() - 2);
    }
}

void CReportChartView::resizeEvent(QResizeEvent* e) {
    // The base class resizes the chart first; the texts are then placed by the new size.
    QChartView::resizeEvent(e);
    placeTexts();
}

std::vector<std::string> CReportChartView::LabelTexts() const {
    std::vector<std::string> texts;
    // Latin-1 in both directions, matching the fromLatin1 used when the texts are set.
    for (const QGraphicsSimpleTextItem* l : labels_) texts.push_back(l->text().toLatin1().toStdString());
    return texts;
}

std::string CReportChartView::FooterText() const {
    return footer_ ? footer_->text().toLatin1().toStdString() : std::string();
}

int CReportChartView::Print(QPainter& dc, const ReportPrintInfo& info) {
    if (!created_ || !scene()) return 1;
    CZq2Report& r = layout_.Report();
    // The model's coordinates are relative to the page frame, so the frame offset is added before
    // the conversion to device units.
    const PageRect paper{model_.left + r.frameLeft, model_.top + r.frameTop, model_.right + r.frameLeft,
                         model_.bottom + r.frameTop};
    const QRect target = info.Device(paper);
    // The source rectangle below is the window's size, so scene and window must agree before
    // drawing.
    syncSceneSize();
    // The scene drawn as vectors into the printer at the rectangle.
    scene()->render(&dc, QRectF(target), QRectF(0, 0, width(), height()), Qt::IgnoreAspectRatio);
    return 1;
}

int CReportChartView::DestroyObject() {
    hide();
    // Taken out of the page widget, so the view is not deleted along with it. The object itself
    // lives on, and the cleared created_ turns later prints and shows into no-ops.
    setParent(nullptr);
    created_ = false;
    return 1;
}

void CReportChartView::ShowObject(bool show) {
    if (created_) setVisible(show);
}

int CReportChartView::HitTest(const QPoint& at, int& pointOut) const {
    // The result is the series index of the nearest point, -99 outside the plot area, or -100 when
    // no point is near enough; pointOut is -1 in both of the last cases.
    pointOut = -1;
    QChart* c = chart();
    const QPointF p = mapToScene(at);
    if (!c->plotArea().contains(p)) return -99;
    int best = -100;
    // A point counts only when it is nearer than 12 units. As the distance shrinks with every hit,
    // the closest point wins, and the first one on a tie.
    double bestDistance = 12.0;
    for (std::size_t i = 0; i < fill_.series.size(); ++i) {
        // All bars belong to one Qt series, so the first serves for every index. Lines and areas
        // have one Qt series each and are looked up by i below. Pies have no point positions and
        // end the loop.
        QAbstractSeries* series = c->series().isEmpty() ? nullptr : c->series().front();
        if (!series || state_.type == kChartPie) break;
        if (state_.type == kChartLine || state_.type == kChartArea) series = c->series().value(static_cast<int>(i));
        for (std::size_t j = 0; j < fill_.series[i].size(); ++j) {
            const double v = fill_.series[i][j];
            if (std::isnan(v)) continue;
            const QPointF q = c->mapToPosition(QPointF(static_cast<double>(j), v), series);
            const double d = std::hypot(q.x() - p.x(), q.y() - p.y());
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
                pointOut = static_cast<int>(j);
            }
        }
    }
    return best;
}

void CReportChartView::CopyToClipboard() { QApplication::clipboard()->setPixmap(grab()); }

int CReportChartView::HitTestData(const QPoint& at, int& series, int& point) const {
    // Returns 0 outside the plot area, -99 on the plot but on no data, and -100 on a hit, the only
    // case in which series and point are set.
    series = point = -1;
    QChart* c = chart();
    const QPointF p = mapToScene(at);
    if (!c->plotArea().contains(p)) return 0;
    if (state_.type == kChartPie) {
        // The cast gives null when a pie chart was last filled with labels only, because that fill
        // adds a bar series.
        auto* pie = c->series().isEmpty() ? nullptr : qobject_cast<QPieSeries*>(c->series().front());
        if (!pie) return -99;
        const QRectF area = c->plotArea();
        // Qt gives the pie's size and centre as fractions of the plot area. In a plot of 200 by
        // 100, a size of 0.7 means a radius of 0.7 * 100 / 2 = 35.
        const double radius = pie->pieSize() * std::min(area.width(), area.height()) / 2.0;
        const QPointF centre(area.left() + pie->horizontalPosition() * area.width(),
                             area.top() + pie->verticalPosition() * area.height());
        const double dx = p.x() - centre.x(), dy = p.y() - centre.y();
        if (std::hypot(dx, dy) > radius) return -99;
        // Slices run clockwise from twelve o'clock.
        double angle = std::atan2(dx, -dy) * 180.0 / M_PI;
        if (angle < 0) angle += 360.0;
        const QList<QPieSlice*> slices = pie->slices();
        for (int i = 0; i < slices.size(); ++i) {
            const double start = slices[i]->startAngle(), span = slices[i]->angleSpan();
            // The start belongs to a slice and the end does not, so a point on a border hits only
            // one slice. Empty slices are passed over.
            if (span > 0 && angle >= start && angle < start + span) {
                series = i;
                point = 0;
                return -100;
            }
        }
        return -99;
    }
    // Negative results of HitTest, whichever they are, all become -99 here.
    const int s = HitTest(at, point);
    if (s >= 0) {
        series = s;
        return -100;
    }
    point = -1;
    return -99;
}

void CReportChartView::ShowValueTip(const QString& text, const QPoint& at, bool above) {
    // Created on first use and then reused. As a child of the chart and not of a series, it
    // survives a refill, and its high Z value keeps it above the drawing.
    if (!tip_) {
        tip_ = new QGraphicsSimpleTextItem(chart());
        tip_->setZValue(100);
        tip_->setBrush(Qt::black);
    }
    QFont f = tip_->font();
    SetPointSize(f, 9);
    f.setBold(true);
    tip_->setFont(f);
    tip_->setText(text);
    const QPointF scenePoint = mapToScene(at);
    // Measured after the font and text are set, since both change the width used for centring.
    const QRectF b = tip_->boundingRect();
    // Anchored below the point near the top, else above it.
    tip_->setPos(scenePoint.x() - b.width() / 2, above ? scenePoint.y() - b.height() - 4 : scenePoint.y() + 12);
    tip_->show();
    viewport()->update();
}

void CReportChartView::HideValueTip() {
    if (tip_) {
        tip_->setText(QString());
        tip_->hide();
    }
}

// Empty when no tip was made yet or when it is hidden.
QString CReportChartView::ValueTipText() const { return tip_ && tip_->isVisible() ? tip_->text() : QString(); }

double CReportChartView::SeriesValue(int series, int point) const {
    // -99999 stands for no value: an index out of range or a point that is not a number.
    if (series < 0 || point < 0 || static_cast<std::size_t>(series) >= fill_.series.size()) return -99999.0;
    const auto& s = fill_.series[static_cast<std::size_t>(series)];
    if (static_cast<std::size_t>(point) >= s.size() || std::isnan(s[static_cast<std::size_t>(point)])) return -99999.0;
    // Undoes the division made by PlanChartFill: a plotted 5 at scale 1000 is returned as 5000.
    return s[static_cast<std::size_t>(point)] * fill_.scale;
}

std::string CReportChartView::SeriesLabel(int series) const {
    if (series < 0 || static_cast<std::size_t>(series) >= fill_.seriesLabels.size()) return std::string();
    return fill_.seriesLabels[static_cast<std::size_t>(series)];
}

int CReportChartView::SeriesCount() const { return static_cast<int>(fill_.series.size()); }

// Edits the chart as it is displayed, and neither the model nor the stored fill is changed. The
// next ApplyFill therefore sets the title and footer from its fill again.
int CReportChartView::ShowPropertiesDialog(QWidget* parent, const QPoint& where) {
    QDialog dialog(parent);
    dialog.setObjectName("ChartProperties");
    dialog.setWindowTitle(QStringLiteral("Chart Properties"));
    auto* form = new QFormLayout(&dialog);
    auto* title = new QLineEdit(chart()->title(), &dialog);
    title->setObjectName("title");
    auto* footer = new QLineEdit(footer_ ? footer_->text() : QString(), &dialog);
    footer->setObjectName("footer");
    auto* legend = new QCheckBox(QStringLiteral("Show the legend"), &dialog);
    legend->setObjectName("legend");
    legend->setChecked(chart()->legend()->isVisible());
    auto* axes = new QCheckBox(QStringLiteral("Show the axes"), &dialog);
    axes->setObjectName("axes");
    // A single box stands for all axes: it starts ticked if one of them is visible, and accepting
    // applies its state to every axis.
    bool anyAxis = false;
    for (QAbstractAxis* a : chart()->axes()) anyAxis = anyAxis || a->isVisible();
    axes->setChecked(anyAxis);
    form->addRow(QStringLiteral("Title:"), title);
    form->addRow(QStringLiteral("Footer:"), footer);
    form->addRow(legend);
    form->addRow(axes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    dialog.move(where);
    const int answer = dialog.exec();
    if (answer == QDialog::Accepted) {
        chart()->setTitle(title->text());
        if (footer_) footer_->setText(footer->text());
        chart()->legend()->setVisible(legend->isChecked());
        for (QAbstractAxis* a : chart()->axes()) a->setVisible(axes->isChecked());
        // The footer is centred by its text width, so a new text has to be placed again.
        placeTexts();
    }
    return answer;
}

// ---------------------------------------------------------------------------
// Tables.

CReportTableGrid::CReportTableGrid(CReportLayout& layout, CReportTable& table)
    : layout_(layout), model_(table) {
    setObjectName(QString::number(200 + table.number));
    hide();
}

PageRect CReportTableGrid::CreateInPage(PageRect, float, int) {
    CZq2Report& report = layout_.Report();
    IReportPageHost& host = layout_.Host();
    const PageRect screen = layout_.ScreenRect(model_);
    setParent(host.PageWidget());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setGeometry(host.LogicalToDeviceRect(screen));
    hide();
    CReportPage* page = model_.page;
    // On a page with charts, chart 0 supplies the factors. Only on a page without them does table
    // 0 do so, and it sets just the table factors.
    if (page && model_.number == 0 && page->chartCount == 0 && page->fontReferenceHeight > 0) {
        const FontFactors f = ComputeFontFactors(screen.Height(), model_.top - model_.bottom,
                                                 page->fontReferenceHeight, host.DialogFontHeight());
        page->tableFontFactor = f.table;
        page->unzoomedTableFactor = f.unzoomedTable;
    }
    const float factor = page ? page->tableFontFactor : 1.0f;
    // The grid gets its size before the loop below writes to its cells.
    SetRowCount(model_.rows);
    SetColumnCount(model_.columns);
    int rowHeightPx = 0;
    for (int r = 0; r < model_.rows; ++r)
        for (int c = 0; c < model_.columns; ++c) {
            // The cell is used without a null test, so the model must have a cell for every row
            // and column it declares.
            const ReportTableCell& cell = *model_.Cell(r, c);
            SetItemText(r, c, cell.text);
            static const int kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            // Clamped because the value indexes a list of three: anything below 0 aligns left,
            // anything above 2 aligns right.
            SetItemFormat(r, c, kAlign[std::clamp(cell.alignment, 0, 2)] | Qt::AlignVCenter);
            QFont f(QString::fromLatin1(cell.fontFace.c_str()));
            // The stored height is raised to at least 1 before scaling, and SetPointSize catches a
            // product that is cut down to 0.
            SetPointSize(f, TruncateToInt(std::max(1, cell.fontHeight) * static_cast<double>(factor)));
            f.setWeight(cell.fontWeight >= 600 ? QFont::Bold : QFont::Normal);
            f.setItalic(cell.italic);
            f.setUnderline(cell.underline);
            SetItemFont(r, c, f);
            // All rows get the height of the tallest font in the table plus 4: font heights of 14
            // and 18 give 22 for every row.
            rowHeightPx = std::max(rowHeightPx, QFontMetrics(f).height() + 4);
            // The second arguments are black and white in the byte order that FromPaletteRgb
            // reads.
            SetItemFgColour(r, c, FromPaletteRgb(report.ColorValue(cell.textColor, 0x02000000u)));
            SetItemBkColour(r, c, FromPaletteRgb(report.ColorValue(cell.backColor, 0x02FFFFFFu)));
        }
    for (int r = 0; r < model_.rows; ++r) setRowHeight(r, rowHeightPx);
    // The widths are set before the data is written, so the first column is sized by the model's
    // own texts and not by the filled values.
    SetColumnWidths();
    FillCells();
    return screen;
}

void CReportTableGrid::SetColumnWidths() {
    const int n = model_.columns;
    if (n <= 0) return;
    const bool percentages = static_cast<int>(model_.columnFractions.size()) == n;
    int w0 = 0;
    // The automatic width is needed only when the other columns are to share the rest; with
    // percentages TableColumnWidths ignores it.
    if (n > 1 && !percentages) w0 = AutoSizeColumn(0);
    // The columns are widened first, because their sum is the width that the percentages are
    // applied to.
    ExpandToFit();
    int stretched = 0;
    for (int c = 0; c < n; ++c) stretched += columnWidth(c);
    // The grid only widens its columns to fit: columns wider together than
    // the table (many columns at the default width) share the table's own
    // width, or the percentages would run past its right edge.
    if (percentages && width() > 0) stretched = std::min(stretched, contentsRect().width());
    const std::vector<int> widths = TableColumnWidths(n, model_.columnFractions, stretched, w0, width());
    // For a single column the list is empty, and the width from ExpandToFit stays.
    for (std::size_t c = 0; c < widths.size(); ++c) setColumnWidth(static_cast<int>(c), widths[c]);
}

void CReportTableGrid::FillCells() {
    const std::string component = model_.page ? model_.page->componentName : std::string();
    // Data replaces the model's text in the cells it reaches; where two runs meet in one cell, the
    // later one stays.
    for (const CellText& cell : PlanTableFill(model_, component)) SetItemText(cell.row, cell.column, cell.text);
}

int CReportTableGrid::Print(QPainter& dc, const ReportPrintInfo& info) {
    CZq2Report& r = layout_.Report();
    // Offset by the frame in the same way as the charts, so both line up on paper.
    const PageRect paper{model_.left + r.frameLeft, model_.top + r.frameTop, model_.right + r.frameLeft,
                         model_.bottom + r.frameTop};
    DrawGridInRect(dc, info.Device(paper), -1, -1, -1, -1);
    return 1;
}

int CReportTableGrid::DestroyObject() {
    hide();
    // Detached from the page widget like a chart, but without a created flag, so ShowObject still
    // acts on the grid afterwards.
    setParent(nullptr);
    return 1;
}

void CReportTableGrid::ShowObject(bool show) { setVisible(show); }

}  // namespace reports
