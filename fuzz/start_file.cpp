// The package's start-file template "ZEBSTART.BAT": the first line is the nickname,
// the rest the template from which C:\ZEB.BAT is written.
#include "installer/start_file.h"

#include "fuzz/pc.h"
#include "panel/core/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::NamedInput in = fuzz::split_input(data, size);
    fuzz::fresh_drives();
    static const std::string messages = fuzz::built("ZBUPDATE.MSG");
    fuzz::put("ZEB/ZBUPDATE.MSG", messages);
    fuzz::put("ZEB/ZEBSTART.BAT", in.bytes);
    fuzz::put("ZEB/ZEBP.BAT", "@ECHO OFF\r\n");
    const std::string nickname = in.name.substr(0, 6);
    fuzz::run_body(
        [&] {
            pm_set_msg_file_name("C:\\ZEB\\ZBUPDATE.MSG");
            pm_start(0xFF, nullptr, nullptr);
            write_start_file("C:\\ZEB", "C:\\ZEB\\DATEN", nickname.empty() ? "ABR" : nickname.c_str());
            pm_shutdown();
        },
        "{Enter}{KPEnter}{Enter}");
    return 0;
}
