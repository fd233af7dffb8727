// The installer's profile "ZBUPDATE.PRO" beside the program: the whole installer runs
// on it, from the information window through the main panel to an installation.
#include "fuzz/pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fresh_drives();
    static const std::string messages = fuzz::built("ZBUPDATE.MSG");
    fuzz::put("ZEB/ZBUPDATE.EXE", "MZ");
    fuzz::put("ZEB/ZBUPDATE.MSG", messages);
    fuzz::put("ZEB/ZBUPDATE.PRO", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::run("C:\\ZEB\\ZBUPDATE.EXE", "{Enter}{KPEnter}{Enter}{Enter}{KPEnter}{Enter}{Esc}{Esc}{F3}{Enter}", nullptr);
    return 0;
}
