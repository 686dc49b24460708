// The program: the application object runs start-up, the event loop and
// shut-down.
#include "shell/app_context.h"
#include "shell/zq2_app.h"
#include "views/view_factory.h"

int main(int argc, char** argv) {
    shell::ResetAppContext();
    views::RegisterViewClasses();
    shell::CZq2App app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (!app.InitInstance(arguments)) {
        app.ExitInstance();
        return 1;
    }
    if (app.m_exitStatus != 0) return app.ExitInstance();
    const int loop = app.exec();
    const int status = app.ExitInstance();
    return status != 0 ? status : loop;
}
