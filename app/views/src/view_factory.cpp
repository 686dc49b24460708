// The window classes this library gives the main frame.
#include "views/view_factory.h"

#include "shell/frame_services.h"
#include "shell/main_frame.h"
#include "results/results_action_bar.h"
#include "results/results_trees.h"
#include "results/results_view.h"
#include "views/tree_view_project.h"
#include "views/view_action_buttons.h"
#include "views/view_main_tab.h"

namespace views {

// Maps a class name to a new window without a parent, or null for a name not listed. Views with an
// initial update receive it before they are returned. The frame may be null: the main tab view is
// then built without a document, and the views that take the frame in their initial update skip
// registering with it.
QWidget* CreateViewWindow(const std::string& className, shell::CMainFrame* frame) {
    if (className == "CTreeViewProject") return new CTreeViewProject();
    if (className == "CViewActionButtons") return new CViewActionButtons();
    if (className == "CTreeViewReports") return new results::CTreeViewReports();
    if (className == "CTreeViewRuns") return new results::CTreeViewRuns();
    if (className == "CResultsActionBar") return new results::CResultsActionBar();
    if (className == "CResultsView") {
        auto* view = new results::CResultsView(frame);
        view->OnInitialUpdate();
        return view;
    }
    if (className == "CViewMainTab") {
        auto* view = new CViewMainTab(frame ? frame->GetActiveDocument() : nullptr);
        view->OnInitialUpdate(frame);
        return view;
    }
    if (className == "CViewBlank") {
        auto* view = new CViewBlank();
        view->OnInitialUpdate(frame);
        return view;
    }
    return nullptr;
}

// Has to run before the shell first asks for one of these windows by name.
void RegisterViewClasses() { shell::SetWindowFactory(CreateViewWindow); }

}  // namespace views
