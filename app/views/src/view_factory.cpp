// The window classes this library gives the main frame.
#include "views/view_factory.h"

#include "shell/frame_services.h"
#include "views/tree_view_project.h"
#include "views/view_action_buttons.h"

namespace views {

void RegisterViewClasses() {
    shell::SetWindowFactory([](const std::string& className, shell::CMainFrame*) -> QWidget* {
        if (className == "CTreeViewProject") return new CTreeViewProject();
        if (className == "CViewActionButtons") return new CViewActionButtons();
        return nullptr;
    });
}

}  // namespace views
