#include "platform/machine/demo.h"

namespace vpc {

const char* const kDemoMachine = R"toml(
# The demo machine: an enhanced keyboard, a colour adapter, MS-DOS 3.30.
start    = 'A:\ZBUPDATE.EXE'
dos      = "3.30"
clock    = "08:00:00.00"
video    = "colour"
rows     = 25
keyboard = "enhanced"
model    = 0xFC

[environment]
COMSPEC = 'C:\COMMAND.COM'
PATH    = ''
)toml";

std::optional<MachineConfig> demo_machine(std::string& error) { return parse_machine(kDemoMachine, {}, error); }

}  // namespace vpc
