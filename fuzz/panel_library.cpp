// The panel library with its label index: the first line names the panel that is
// opened, the rest is the library. Its dialog runs with the keys of a user who tries
// everything once.
#include "fuzz/pc.h"
#include "panel/core/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::NamedInput in = fuzz::split_input(data, size);
    fuzz::fresh_drives();
    static const std::string messages = fuzz::built("ZBUPDATE.MSG");
    fuzz::put("TEST.EXE", "");
    fuzz::put("TEST.MSG", messages);
    fuzz::put("TEST.PAN", in.bytes);
    fuzz::run_body(
        [&] {
            pm_start(0xFF, nullptr, "C:\\TEST.EXE");
            const char* name = in.name.c_str();
            window_open(name);
            const int length = window_query(name, 11);
            char* area = static_cast<char*>(rt_calloc(std::size_t(length > 0 ? length : 0) + 1, 1));
            dialog_run(name, area);
            window_close(name);
            rt_free(area);
            pm_shutdown();
        },
        "ab{Tab}c{Down} {Right}{Enter}{F10}{Right}{Down}{Enter}{Esc}{Esc}{F1}{Esc}{KPEnter}{Esc}{Esc}{Esc}{F3}{F3}");
    return 0;
}
