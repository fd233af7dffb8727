// The message file as the panel manager looks messages up in it: the first line holds
// the message number (and, in its fifth byte, the number of choices of a warning
// menu), the rest is the file.
#include "fuzz/pc.h"
#include "panel/core/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::NamedInput in = fuzz::split_input(data, size);
    fuzz::fresh_drives();
    fuzz::put("TEST.MSG", in.bytes);
    const std::string number = in.name.substr(0, 4);
    const int choices = in.name.size() > 4 ? uint8_t(in.name[4]) % 12 : 2;
    fuzz::run_body(
        [&] {
            pm_set_msg_file_name("C:\\TEST.MSG");
            pm_start(0xFF, nullptr, nullptr);
            int help = 0;
            message_lookup(number.c_str(), &help);
            pm_set_message_param(in.name.c_str());
            info_box(number.c_str());
            warning_box(number.c_str());
            warning_menu(number.c_str(), number.c_str(), choices);
            error_box(number.c_str());
            pm_shutdown();
        },
        "{Enter}{F1}{Esc}{Enter}{Down}{KPEnter}{Enter}{Esc}{F3}{Enter}{KPEnter}");
    return 0;
}
