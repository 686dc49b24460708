// The picture control of PICTURE items.
#include "screens/data_dialogs.h"
#include "screens/bound_controls.h"

#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "shell/app_context.h"
#include "util/image_file.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace screens {

CZqCtrlPicture::CZqCtrlPicture(QWidget* parent) : QWidget(parent) {}
// Defined here because destroying m_image needs the complete CImageFile type, which this file
// includes.
CZqCtrlPicture::~CZqCtrlPicture() = default;

bool CZqCtrlPicture::Create(QWidget* parent, const CSKControl* item, int originX, int originY, int, int) {
    if (!parent || !item) return false;
    setParent(parent);
    m_item = item;
    setGeometry(originX + DefX(item->m_x), originY + DefY(item->m_y), DefX(item->m_width), DefY(item->m_height));
    setWindowTitle(QString::fromLatin1(item->m_text[0].c_str()));
    setProperty("zqControlId", item->m_controlID);
    // Picture items reuse the general fields: m_itemValue and m_decimals hold the two picture
    // numbers, m_unitsCode the stretch flag and m_showUnits the flag for keeping proportions.
    m_idNormal = item->m_itemValue;
    m_idLarge = item->m_decimals;
    m_stretch = item->m_unitsCode != 0;
    m_keep = item->m_showUnits != 0;
    // The three offset fields are the red, green and blue of the background. The mask keeps each
    // within 0 to 255, the range QColor accepts: 266 becomes 10.
    m_background = QColor(item->m_labelXOffset & 0xFF, item->m_labelYOffset & 0xFF, item->m_unitsXOffset & 0xFF);
    // Needed because setParent() hides the widget.
    show();
    return true;
}

void CZqCtrlPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // A frame for the border and client edge.
    p.setPen(util::GetSystemColor(util::SystemColor::ButtonShadow));
    // The outline of a one-pixel pen falls one pixel beyond the rectangle's width and height, so
    // without the -1 its right and bottom sides would lie outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The base font height picks the picture: 18 still takes the normal one, 19 the large one.
    const int id = util::GetLayoutMetrics().BaseFontHeight < 19 ? m_idNormal : m_idLarge;
    CPictureData* data = nullptr;
    bool show = Formvane_GetPictureData(&data, id) && data;
    // Type, rectangle and message lines are cleared on each paint, so they describe this paint and
    // not an earlier one.
    m_imageType = -1;
    m_drawnRect = QRect();
    m_line1.clear();
    m_line2.clear();
    bool missingFile = false;
    if (show) {
        std::string key;
        m_imageType = PictureTypeOfFile(data->m_fileName, &key);
        if (m_imageType < 0) show = false;
        else {
            m_path = util::ReadINIString("paths", key, shell::g_strPictureFolder.c_str(), true);
            // An empty folder gets no separator, which leaves the bare file name instead of a path
            // from the root.
            if (!m_path.empty() && m_path.back() != '/' && m_path.back() != '\\') m_path += '/';
            m_path += data->m_fileName;
            std::error_code ec;
            // The overload with an error code does not throw; a path that cannot be examined is
            // treated like a missing file.
            if (!std::filesystem::exists(m_path, ec)) {
                show = false;
                missingFile = true;
            }
        }
    }
    if (show) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The image is loaded once and kept for later paints. One without a usable size is dropped
        // again, so the next paint retries it.
        if (!m_image) {
            m_image = std::make_unique<util::CImageFile>(m_path, m_imageType);
            if (m_image->GetWidth() <= 0 || m_image->GetHeight() <= 0) {
                m_image.reset();
                show = false;
            }
        }
        QApplication::restoreOverrideCursor();
    }
    if (show && m_image) {
        const int availW = width() - 6, availH = height() - 6;
        m_drawnRect = FitPicture(availW, availH, m_image->GetWidth(), m_image->GetHeight(), m_stretch, m_keep);
        m_image->StretchDraw(p, m_drawnRect);
        return;
    }
    const auto& g = util::GetSharedGDIObjects();
    p.fillRect(rect(), g.created ? g.ButtonFaceBrush.color() : util::GetSystemColor(util::SystemColor::ButtonFace));
    // A missing file names its path. The other failures, which are no picture data, an unknown
    // extension or an unreadable image, share the message with the picture's number.
    if (missingFile) {
        m_line1 = binding::UIText(22, m_imageType) + binding::UIText(15, 26);
        m_line2 = m_path;
        for (char& c : m_line2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
        m_line1 = binding::UIText(15, 25);
        char text[256];
        std::snprintf(text, sizeof text, binding::UIText(15, 27).c_str(), id);
        m_line2 = text;
    }
    const QFont font = util::GetSharedFont(1) ? *util::GetSharedFont(1) : QApplication::font();
    p.setFont(font);
    p.setPen(util::GetSystemColor(util::SystemColor::ButtonText));
    const QFontMetrics fm(font);
    const int h = fm.height();
    const int mid = height() / 2;
    // The two lines sit around the middle: at height 100 with a font height of 16, the first takes
    // 30 to 46 and the second starts at 50.
    p.drawText(QRect(0, mid - h - 4, width(), h), Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(m_line1.c_str()));
    p.drawText(QRect(0, mid, width(), h), Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(m_line2.c_str()));
}

}  // namespace screens
