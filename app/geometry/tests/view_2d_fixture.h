// The document and the module 1 plan view the view tests work on: the plan
// objects of the current model loaded, the view 800 x 600 and shown.
#pragma once

#include "document/zq2_doc.h"
#include "geometry/view_2d_geometry.h"
#include "shell/app_context.h"

#include <QApplication>

#include <memory>

namespace view2d {

struct ModuleOneView {
    std::unique_ptr<shell::CZq2Doc> doc;
    std::unique_ptr<CView2DGeometry> view;
    void Open() {
        doc = std::make_unique<shell::CZq2Doc>();
        doc->Load2DGeometry(false);
        shell::g_nInputModule = 1;
        view = std::make_unique<CView2DGeometry>(doc.get());
        view->resize(800, 600);
        view->show();
        QApplication::processEvents();
    }
    void Close() {
        view.reset();
        doc.reset();
        ViewServices() = View2DServices();
        shell::g_nInputModule = 0;
    }
};

}  // namespace view2d
