// Drawing a drawing's layers through its mappings, the fitted preview and the
// file dialog with its preview pane.
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "cadmesh/preview_dialog.h"

namespace {

// Clips the segment to [0, w - 1] x [0, h - 1] (Liang-Barsky); false when
// nothing of it is inside.
bool Clip(double& x0, double& y0, double& x1, double& y1, double w, double h) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    // The segment is start + t * (dx, dy), and it keeps inside edge i (left, right, top, bottom)
    // while p[i] * t <= q[i].
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, w - 1 - x0, y0, h - 1 - y0};
    for (int i = 0; i < 4; ++i) {
        // Zero means the segment runs parallel to the edge, so its start alone decides and the
        // division below is not by zero. A single point inside passes all four tests with t0 and
        // t1 unchanged.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p enters across the edge and can raise t0, a positive one leaves and can
        // lower t1. With w = 20 and x from -10 to 30, t0 = 10 / 40 = 0.25 and t1 = 29 / 40 =
        // 0.725, giving x 0 to 19.
        if (p[i] < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    // The new start waits in ax and ay because the new end is still worked out from the old x0 and
    // y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = ax, y0 = ay;
    return true;
}

// Thin lines straight into a 32-bit picture (what the raster engine would
// draw for a one-pixel pen, without its per-line cost).
void DrawLinesInto(QImage& image, const std::vector<std::array<double, 4>>& lines, QRgb colour) {
    const int w = image.width(), h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const auto& l : lines) {
        double x0 = l[0], y0 = l[1], x1 = l[2], y1 = l[3];
        // Comparisons with NaN are false, so a NaN would slip through Clip to lround, whose result
        // for it is unspecified.
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) continue;
        // Clipping before the rounding keeps the values within int and bounds the loop by the
        // picture's size, however long the line is.
        if (!Clip(x0, y0, x1, y1, w, h)) continue;
        int ax = static_cast<int>(std::lround(x0)), ay = static_cast<int>(std::lround(y0));
        const int bx = static_cast<int>(std::lround(x1)), by = static_cast<int>(std::lround(y1));
        // Bresenham's steps with dy held negative, so err starts at dx + dy. From (0, 0) to (3, 1)
        // err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
        const int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1, dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            if (ax >= 0 && ax < w && ay >= 0 && ay < h) reinterpret_cast<QRgb*>(bits + ay * stride)[ax] = colour;
            if (ax == bx && ay == by) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, ax += sx;
            if (e2 <= dx) err += dx, ay += sy;
        }
    }
}

}  // namespace

void CAutoCadLayer::Draw(QPainter& p, const CAutoCadData& d, int mode) const {
    std::vector<std::array<double, 4>> lines;
    lines.reserve(m_entities.size() * 2);
    for (const CAutoCadEntity& e : m_entities) {
        const int n = e.GetNumPoints();
        // A closed entity of n points has n segments, the last one back to the first point; with
        // two points that would only repeat the line. No points give -1, so the loop and its % n
        // are not reached.
        const int segments = e.GetIsClosed() && n > 2 ? n : n - 1;
        const std::vector<Zq3DPoint>& pts = e.Points();
        for (int i = 0; i < segments; ++i) {
            const Zq3DPoint& a = pts[static_cast<std::size_t>(i)];
            const Zq3DPoint& b = pts[static_cast<std::size_t>((i + 1) % n)];
            lines.push_back({d.AcadXToWnd(a.x), d.AcadYToWnd(a.y), d.AcadXToWnd(b.x), d.AcadYToWnd(b.y)});
        }
    }
    const QColor colour = mode == 2 ? QColor(255, 0, 0) : QColor(d.m_lineColor[0], d.m_lineColor[1], d.m_lineColor[2]);
    // A plain picture painted without transform, clip or smoothing takes the
    // pixels directly.
    QImage* image = p.device() && p.device()->devType() == QInternal::Image ? static_cast<QImage*>(p.device()) : nullptr;
    // DrawLinesInto knows nothing of the painter's state, so one unmet condition here sends the
    // lines through drawLines below. Both formats hold an opaque colour as the same 32 bits.
    if (mode == 1 && image && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied) &&
        p.transform().isIdentity() && !p.hasClipping() && !p.testRenderHint(QPainter::Antialiasing) &&
        p.compositionMode() == QPainter::CompositionMode_SourceOver) {
        DrawLinesInto(*image, lines, colour.rgb() | 0xff000000u);
        return;
    }
    QVector<QLineF> qlines;
    qlines.reserve(static_cast<int>(lines.size()));
    for (const auto& l : lines) qlines << QLineF(l[0], l[1], l[2], l[3]);
    p.setPen(mode == 2 ? QPen(colour, 2) : QPen(colour, 0));
    p.drawLines(qlines);
}

void CAutoCadData::Draw(QPainter& p) const {
    for (const CAutoCadLayer& l : m_layers)
        if (l.IsVisible()) l.Draw(p, *this, 1);
}

QImage RenderDrawingPreview(const CAutoCadData& drawing, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const double w = drawing.m_extMaxX - drawing.m_extMinX, h = drawing.m_extMaxY - drawing.m_extMinY;
    // Written as !(w >= 0) so that NaN extents, as well as reversed ones, end in a blank white
    // picture.
    if (size.isEmpty() || !(w >= 0) || !(h >= 0) || drawing.TotalPoints() == 0) return image;
    const double margin = 4;
    // The smaller factor wins so that both sides fit; 1e300 means no limit from a side without
    // length. A 100 x 50 drawing in 200 x 160 gets min(1.92, 3.04) = 1.92.
    const double fx = w > 0 ? (size.width() - 2 * margin) / w : 1e300;
    const double fy = h > 0 ? (size.height() - 2 * margin) / h : 1e300;
    double f = std::min(fx, fy);
    if (!(f < 1e299)) f = 1;
    // A copy drawn in its own units: placement and mappings are its own.
    CAutoCadData fitted;
    fitted.m_lineColor[0] = drawing.m_lineColor[0];
    fitted.m_lineColor[1] = drawing.m_lineColor[1];
    fitted.m_lineColor[2] = drawing.m_lineColor[2];
    const double x0 = drawing.m_extMinX, y1 = drawing.m_extMaxY;
    const double ox = (size.width() - w * f) / 2, oy = (size.height() - h * f) / 2;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < drawing.GetNumLayers(); ++i) {
        const CAutoCadLayer* l = drawing.GetLayer(i);
        if (!l->IsVisible()) continue;
        QVector<QLineF> lines;
        for (const CAutoCadEntity& e : l->m_entities) {
            const int n = e.GetNumPoints();
            const int segments = e.GetIsClosed() && n > 2 ? n : n - 1;
            for (int k = 0; k < segments; ++k) {
                const Zq3DPoint* a = e.GetPoint(k);
                const Zq3DPoint* b = e.GetPoint((k + 1) % n);
                // Picture y grows downwards, so y is measured from the top extent y1.
                lines << QLineF(ox + (a->x - x0) * f, oy + (y1 - a->y) * f, ox + (b->x - x0) * f, oy + (y1 - b->y) * f);
            }
        }
        p.setPen(QPen(QColor(drawing.m_lineColor[0], drawing.m_lineColor[1], drawing.m_lineColor[2]), 0));
        p.drawLines(lines);
    }
    return image;
}

namespace {

QString QtFilter(const QString& filter) {
    // "A|*.a|B|*.b||" -> "A (*.a);;B (*.b)" keeping the descriptions as written.
    const QStringList parts = filter.split('|');
    QStringList out;
    // Items come in pairs, description then pattern. The closing "||" leaves an empty description,
    // which ends the list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString d = parts[i];
        if (!d.contains('(')) d += " (" + parts[i + 1] + ")";
        out << d;
    }
    return out.join(";;");
}

}  // namespace

// preview may be null. Otherwise the dialog keeps the pointer and ShowPreview writes through it,
// so it must outlive the dialog's use.
CPreviewFileDialog::CPreviewFileDialog(CPreviewACAD* preview, bool open, const QString& defaultSuffix,
                                       const QString& fileName, const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_preview(preview) {
    // Set before the layout is asked for: the grid that takes the pane belongs to Qt's own dialog
    // widgets, which a native dialog does not offer.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, true);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setDefaultSuffix(defaultSuffix);
    setNameFilter(QtFilter(filter));
    if (preview && !preview->m_folder.empty()) setDirectory(QString::fromStdString(preview->m_folder));
    if (!fileName.isEmpty() && !fileName.contains('*')) selectFile(fileName);
    m_pane = new QLabel(this);
    m_pane->setObjectName("preview");
    m_pane->setMinimumSize(200, 160);
    m_pane->setAlignment(Qt::AlignCenter);
    m_pane->setWordWrap(true);
    m_pane->setFrameShape(QFrame::Box);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pane, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &CPreviewFileDialog::ShowPreview);
}

// Reads the chosen file into a local drawing on each change of selection, so browsing changes no
// other drawing.
void CPreviewFileDialog::ShowPreview(const QString& path) {
    m_message.clear();
    m_pane->clear();
    if (path.isEmpty() || QFileInfo(path).isDir()) return;
    CAutoCadData d;
    if (!d.ReadFile(path.toStdString(), std::string(), 0)) {
        m_message = QString::fromStdString(d.Error());
        m_pane->setText(m_message);
        return;
    }
    const QImage image = RenderDrawingPreview(d, m_pane->size());
    m_pane->setPixmap(QPixmap::fromImage(image));
    // Reached after a good read only: a folder or an unreadable file leaves the name and title of
    // the last good one.
    if (m_preview) {
        m_preview->m_fileName = path.toStdString();
        m_preview->m_title = QFileInfo(path).fileName().toStdString();
    }
}
