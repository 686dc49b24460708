// Buffered drawing of the 2-D view: CBufferMemDC keeps an off-screen pixmap
// between paints (made again only when the paint rectangle changes), and
// CVMemDC, alive for one paint, draws into it and copies the copy rectangle
// to the widget, so a dragged vertex does not flicker.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

namespace view2d {

class CBufferMemDC {
public:
    // Makes the pixmap of a size; tests replace it to make it fail (a null
    // pixmap is a failure).
    static std::function<QPixmap(const QSize&)>& PixmapMaker();

    // A pixmap of the rectangle's size: kept when it exists for that
    // rectangle, made otherwise. False with buffering off, or when the
    // pixmap cannot be made (then the message is shown and buffering turned
    // off for this buffer).
    bool Prepare(const QRect& rect);
    QPixmap* GetBitmap() { return m_bitmap.get(); }
    void Release();
    bool BufferingOff() const { return m_bufferingOff; }
    const QRect& Covered() const { return m_rect; }
    int Creations() const { return m_creations; }

private:
    std::unique_ptr<QPixmap> m_bitmap;
    QRect m_rect;
    bool m_recreate = true;
    bool m_bufferingOff = false;
    int m_creations = 0;
};

class CVMemDC {
public:
    // Draws into the buffer's pixmap for drawRect (a copy rectangle that is
    // empty becomes the drawing rectangle), or straight onto target when the
    // target prints or the buffer cannot be had.
    CVMemDC(QPainter& target, const QRect& drawRect, const QRect& copyRect, CBufferMemDC& buffer,
            bool printing = false);
    ~CVMemDC();
    CVMemDC(const CVMemDC&) = delete;
    CVMemDC& operator=(const CVMemDC&) = delete;

    // The painter to draw with (in the target's coordinates).
    QPainter& GetDrawTarget() { return m_buffering ? m_memory : m_target; }
    bool Buffering() const { return m_buffering; }
    // Copies the copy rectangle to the target when interval is 0 or at
    // least that many milliseconds passed since the last copy.
    bool CopyToTarget(std::uint32_t interval = 0);

private:
    QPainter& m_target;
    CBufferMemDC& m_buffer;
    QPainter m_memory;
    QRect m_drawRect, m_copyRect;
    bool m_buffering = false;
    std::uint32_t m_lastCopy = 0;
};

}  // namespace view2d
