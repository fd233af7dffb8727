// The demo application: the logo (LOGO.EXE from its own directory, through the
// command processor) and one line naming where it runs and for whom.
#include "demo/zb/zb.h"

#include <cstdio>
#include <cstring>

#include "platform/seam/cp437.h"
#include "platform/seam/crt.h"
#include "platform/seam/pc.h"

namespace {

// The logo leaves the cursor at the top of the screen; the line and the prompt after
// it go below the logo's frame (rows 13 to 20) instead of over its banner.
void cursor_below_logo() {
    Regs r{};
    r.ah = 0x02;
    r.bh = 0;
    r.dh = 22;
    r.dl = 0;
    int86(0x10, r);
}

}  // namespace

int zb_main(int argc, char** argv) {
    char program_dir[80] = "";
    std::snprintf(program_dir, sizeof program_dir, "%s", argc > 0 ? argv[0] : "");
    if (char* cut = std::strrchr(program_dir, '\\')) cut[cut - program_dir == 2 ? 1 : 0] = '\0';

    char logo[96];
    std::snprintf(logo, sizeof logo, "%s%sLOGO.EXE", program_dir,
                  program_dir[0] && program_dir[std::strlen(program_dir) - 1] == '\\' ? "" : "\\");
    if (DosFile* f = rt_fopen(logo, "rb")) {
        rt_fclose(f);
        rt_system(logo);
        cursor_below_logo();
    }
    rt_printf("%s%s  %s%s  %s%s\r\n", "Programme: "_cp, program_dir, "Daten: "_cp, argc > 1 ? argv[1] : "-",
              "Kürzel: "_cp, argc > 2 ? argv[2] : "-");
    return 0;
}
