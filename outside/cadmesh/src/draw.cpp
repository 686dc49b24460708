// Drawing a drawing's layers through its mappings, the fitted preview and the
// file dialog with its preview pane.
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "cadmesh/preview_dialog.h"

void CAutoCadLayer::Draw(QPainter& p, const CAutoCadData& d, int mode) const {
    QVector<QLineF> lines;
    for (const CAutoCadEntity& e : m_entities) {
        const int n = e.GetNumPoints();
        const int segments = e.GetIsClosed() && n > 2 ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const Zq3DPoint* a = e.GetPoint(i);
            const Zq3DPoint* b = e.GetPoint((i + 1) % n);
            lines << QLineF(d.AcadXToWnd(a->x), d.AcadYToWnd(a->y), d.AcadXToWnd(b->x), d.AcadYToWnd(b->y));
        }
    }
    if (mode == 2)
        p.setPen(QPen(QColor(255, 0, 0), 2));
    else
        p.setPen(QPen(QColor(d.m_lineColor[0], d.m_lineColor[1], d.m_lineColor[2]), 0));
    p.drawLines(lines);
}

void CAutoCadData::Draw(QPainter& p) const {
    for (const CAutoCadLayer& l : m_layers)
        if (l.IsVisible()) l.Draw(p, *this, 1);
}

QImage RenderDrawingPreview(const CAutoCadData& drawing, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const double w = drawing.m_extMaxX - drawing.m_extMinX, h = drawing.m_extMaxY - drawing.m_extMinY;
    if (size.isEmpty() || !(w >= 0) || !(h >= 0) || drawing.TotalPoints() == 0) return image;
    const double margin = 4;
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
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString d = parts[i];
        if (!d.contains('(')) d += " (" + parts[i + 1] + ")";
        out << d;
    }
    return out.join(";;");
}

}  // namespace

CPreviewFileDialog::CPreviewFileDialog(CPreviewACAD* preview, bool open, const QString& defaultSuffix,
                                       const QString& fileName, const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_preview(preview) {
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
    if (m_preview) {
        m_preview->m_fileName = path.toStdString();
        m_preview->m_title = QFileInfo(path).fileName().toStdString();
    }
}
