// Buffered drawing of the 2-D view (see the header).
#include "geometry/buffer_dc.h"

#include "geometry/view_2d_state.h"
#include "platform/msgbox.h"

namespace view2d {

// Hands out a reference to a function-local static, so a caller can assign another maker and every
// later Prepare uses it.
std::function<QPixmap(const QSize&)>& CBufferMemDC::PixmapMaker() {
    static std::function<QPixmap(const QSize&)> maker = [](const QSize& size) { return QPixmap(size); };
    return maker;
}

// Reuses the bitmap only for an identical rectangle; a mere shift at the same size releases it and
// makes a new one. An empty rectangle takes the same path as a failed allocation: m_bufferingOff
// is set, and later calls return false without showing the message again.
bool CBufferMemDC::Prepare(const QRect& rect) {
    if (m_bitmap && rect != m_rect) Release();
    if (m_bitmap) return true;
    if (m_bufferingOff) return false;
    m_rect = rect;
    QPixmap made = rect.isEmpty() ? QPixmap() : PixmapMaker()(rect.size());
    if (made.isNull()) {
        platform::MessageBox("Cannot allocate background bitmap for screen buffering. Perhaps your system has not much "
                             "memory. Screen buffering will be turned off",
                             "", platform::MB_OK);
        m_bufferingOff = true;
        m_rect = QRect();
        return false;
    }
    m_bitmap = std::make_unique<QPixmap>(std::move(made));
    m_recreate = false;
    ++m_creations;
    return true;
}

void CBufferMemDC::Release() {
    m_bitmap.reset();
    m_recreate = true;
    m_rect = QRect();
}

CVMemDC::CVMemDC(QPainter& target, const QRect& drawRect, const QRect& copyRect, CBufferMemDC& buffer, bool printing)
    : m_target(target), m_buffer(buffer), m_drawRect(drawRect), m_copyRect(copyRect), m_lastCopy(TickCount()) {
    if (printing) return;
    if (m_copyRect.isEmpty()) m_copyRect = drawRect;
    if (!m_buffer.Prepare(drawRect)) {
        m_copyRect = QRect();
        return;
    }
    m_buffering = m_memory.begin(m_buffer.GetBitmap());
    if (!m_buffering) return;
    // Drawing uses the target's coordinates.
    m_memory.translate(-drawRect.topLeft());
    // Set after the translation, so the clip is given in target coordinates. With drawRect at
    // (100, 50), a point drawn at (120, 60) lands on bitmap pixel (20, 10).
    m_memory.setClipRect(m_copyRect);
}

CVMemDC::~CVMemDC() {
    if (m_memory.isActive()) m_memory.end();
}

// An interval of 0 copies at once. Otherwise the call returns false until that many ticks have
// passed since the last copy, or since construction for the first one.
bool CVMemDC::CopyToTarget(std::uint32_t interval) {
    if (!m_buffering) return false;
    const std::uint32_t now = TickCount();
    if (interval != 0 && ElapsedTicks(m_lastCopy, now) < interval) return false;
    // The painter is ended so that the bitmap can be read as a source. Beginning again resets its
    // state, hence the translation and clip are set anew below.
    if (m_memory.isActive()) m_memory.end();
    m_target.drawPixmap(m_copyRect.topLeft(), *m_buffer.GetBitmap(), m_copyRect.translated(-m_drawRect.topLeft()));
    m_lastCopy = now;
    if (!m_memory.begin(m_buffer.GetBitmap())) return true;
    m_memory.translate(-m_drawRect.topLeft());
    m_memory.setClipRect(m_copyRect);
    return true;
}

}  // namespace view2d
