// The panel library: panels loaded by name.
#include "panel/core/panel.h"
#include "panel/core/state.h"

void load_panel(const char* name) {
    if (window_find(name, nullptr)) return;
    // A start without a base path opens no panel library, so no panel can be found.
    if (!pm->panel_file) {
        set_message_param(name);
        pm_fatal("9931");
    }
}
