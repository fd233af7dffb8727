// The help file and its index: the first line names the help text that is shown,
// the rest is the file; then the index is opened.
#include "fuzz/pc.h"
#include "panel/core/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::NamedInput in = fuzz::split_input(data, size);
    fuzz::fresh_drives();
    static const std::string messages = fuzz::built("ZBUPDATE.MSG");
    fuzz::put("TEST.EXE", "");
    fuzz::put("TEST.MSG", messages);
    fuzz::put("TEST.PAN", "");
    fuzz::put("TEST.HLP", in.bytes);
    fuzz::run_body(
        [&] {
            pm_start(0xFF, nullptr, "C:\\TEST.EXE");
            help_show(in.name.c_str());
            help_index();
            pm_shutdown();
        },
        "{PgDn}{F1}{Esc}{F2}{Down}{Esc}{F9}{Esc}{F11}{Down}{Down}{Enter}{Esc}{Esc}{Enter}{Esc}{Esc}{Esc}{F3}{F3}"
        "{Enter}{Enter}");
    return 0;
}
