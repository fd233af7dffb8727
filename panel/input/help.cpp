// Help requests. The installer names no help file, so every request ends in the
// message that help is not available.
#include "dos/drives.h"
#include "panel/core/state.h"

void help_show(const char* help_name) {
    (void)help_name;
    DosFile* file = pm->help_file_name ? open_shared(pm->help_file_name, "rb") : nullptr;
    if (!file) {
        error_box("9920");
        return;
    }
    // The viewer for the texts of a help file is not part of this program yet.
    rt_fclose(file);
}
