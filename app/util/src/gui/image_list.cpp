/*
 * Cuts 16-pixel-wide images out of a horizontal strip held in the resources, makes the colour (0,
 * 128, 128) transparent, and joins two of them into an icon with a selected state.
 */
#include "util/image_list.h"

#include <QBitmap>
#include <QColor>

namespace util {

QPixmap ImageListImage(int bitmap, int n) {
    const QPixmap strip(QStringLiteral(":/bitmaps/%1.png").arg(bitmap));
    // Image n = 2 needs a strip at least 48 pixels wide.
    if (n < 0 || strip.isNull() || strip.width() < (n + 1) * 16) return {};
    QPixmap image = strip.copy(n * 16, 0, 16, strip.height());
    image.setMask(image.createMaskFromColor(QColor(0, 128, 128)));
    return image;
}

QIcon ImageListIcon(int bitmap, int n, int selected) {
    const QPixmap normal = ImageListImage(bitmap, n);
    if (normal.isNull()) return {};
    QIcon icon(normal);
    const QPixmap chosen = ImageListImage(bitmap, selected);
    if (!chosen.isNull()) icon.addPixmap(chosen, QIcon::Selected);
    return icon;
}

}  // namespace util
