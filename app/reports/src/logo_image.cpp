// Logo pictures through the utilities' image files.
#include "reports/logo_image.h"

#include <algorithm>

#include <QPainter>
#include <QRect>

#include "util/image_file.h"
#include "util/ini_settings.h"

namespace reports {

namespace {

// Holds the image file by value, so the picture lasts as long as the logo, and a reference from
// image() no longer than that.
class ImageFileLogo : public ReportLogoImage {
public:
    explicit ImageFileLogo(const std::string& path) : image_(path, util::kImageJPEG) {}
    int GetWidth() const override { return image_.GetWidth(); }
    int GetHeight() const override { return image_.GetHeight(); }
    const util::CImageFile& image() const { return image_; }
    void DrawInto(QPainter& p, const QRect& r) const override { image_.StretchDraw(p, r); }

private:
    util::CImageFile image_;
};

}  // namespace

LogoImageLoader ImageFileLogoLoader() {
    return [](const std::string& path) -> std::unique_ptr<ReportLogoImage> {
        // The result does not tell whether the file could be read: there is no null answer.
        return std::make_unique<ImageFileLogo>(path);
    };
}

std::string ReportsFolder() {
    std::string folder = util::ReadINIString("paths", "ReportPath", "Reports\\", true);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // Makes sure a file name can be appended directly: C:\Data\Reports becomes C:/Data/Reports/.
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

}  // namespace reports
