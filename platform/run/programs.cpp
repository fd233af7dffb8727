#include "platform/run/programs.h"

#include "demo/zb/zb.h"
#include "installer/installer.h"
#include "logo/logo.h"
#include "platform/shell/command.h"
#include "pmdemo/pmdemo.h"

namespace vpc {

std::map<std::string, ProgramMain> system_programs() {
    return {
        {"LOGO.EXE", logo_main},
        {"ZBUPDATE.EXE", zbupdate_main},
        {"ZB.EXE", zb_main},
        {"PMDEMO.EXE", pmdemo_main},
        {"COMMAND.COM", command_main},  // a second command processor, as COMSPEC names it
    };
}

}  // namespace vpc
