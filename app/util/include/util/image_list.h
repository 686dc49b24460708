// Image lists kept as one bitmap: a strip of 16-pixel wide images whose
// RGB(0, 128, 128) pixels are transparent (resources ":/bitmaps/<id>.png").
#pragma once

#include <QIcon>
#include <QPixmap>

namespace util {

// Image n of the strip; a null pixmap when the bitmap is missing or narrower.
QPixmap ImageListImage(int bitmap, int n);
// An icon of image n, with image `selected` as its selected picture (-1 none).
QIcon ImageListIcon(int bitmap, int n, int selected = -1);

}  // namespace util
