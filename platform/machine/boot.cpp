#include "platform/machine/boot.h"

#include "platform/bios/equipment.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/speaker.h"
#include "platform/bios/timer.h"
#include "platform/bios/video_bios.h"
#include "platform/cpu/cpu.h"
#include "platform/emulator/emulator.h"
#include "platform/kernel/dos.h"
#include "platform/shell/command.h"

namespace vpc {

std::unique_ptr<Machine> boot(const MachineConfig& config, bool virtual_time, const std::string& reporter) {
    auto m = std::make_unique<Machine>(config, virtual_time);
    m->reporter = reporter;
    install_equipment(*m);
    install_speaker(*m);
    install_timer(*m);
    install_video(*m);
    install_keyboard(*m);
    install_dos(*m, config, config.start);
    install_cpu(*m);
    m->programs["COMMAND.COM"] = command_main;  // the command processor COMSPEC names
    if (config.emulator) install_emulator(*m, *config.emulator);
    return m;
}

}  // namespace vpc
