// The package runner on the bytes of a self-extracting package, run as DOS runs it:
// "ZBZIP.EXE -o C:\ZEB" through the command processor.
#include "fuzz/pc.h"
#include "platform/shell/command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fresh_drives();
    fuzz::put("ZBZIP.EXE", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::put("ZEB/ZB.EXE", "earlier");
    fuzz::run("C:\\COMMAND.COM", "", vpc::command_main, {"/C", "C:\\ZBZIP.EXE -o C:\\ZEB"});
    return 0;
}
