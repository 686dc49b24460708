// Helpers the compliance area's sources share: UI strings, the
// application's engine-support object and modal dialogs run the frame's way.
#pragma once

#include <string>

#include <QDialog>

#include "compliance/compliance_rulesets.h"
#include "shell/main_frame.h"
#include "util/ui_strings.h"

namespace compliance::detail {

inline std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

inline CKelvoBaseClass* Engine() { return Services().engineSupport ? Services().engineSupport() : nullptr; }

inline int RunModal(QDialog& dialog) {
    shell::CMainFrame* frame = shell::GetMainFrame();
    if (frame && frame->m_services.runModal) return frame->m_services.runModal(dialog);
    return dialog.exec();
}

}  // namespace compliance::detail
