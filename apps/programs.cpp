#include "apps/programs.h"

#include "demo/zb/zb.h"
#include "installer/installer.h"
#include "logo/logo.h"
#include "pmdemo/pmdemo.h"

namespace vpc {

std::map<std::string, ProgramMain> system_programs() {
    return {
        {"LOGO.EXE", logo_main},
        {"ZBUPDATE.EXE", zbupdate_main},
        {"ZB.EXE", zb_main},
        {"PMDEMO.EXE", pmdemo_main},
    };
}

}  // namespace vpc
