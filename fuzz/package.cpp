// The package runner on the bytes of a self-extracting package, run as DOS runs it:
// "ZBZIP.EXE -o C:\ZEB" through the command processor. Bytes without a ZIP signature are
// no package: the command processor would run them on the x86 core instead, which is
// not what this target looks at.
#include <string>

#include "fuzz/pc.h"
#include "platform/shell/command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.find("PK\x03\x04") == std::string::npos && bytes.find("PK\x05\x06") == std::string::npos) return 0;
    fuzz::fresh_drives();
    fuzz::put("ZBZIP.EXE", bytes);
    fuzz::put("ZEB/ZB.EXE", "earlier");
    fuzz::run("C:\\COMMAND.COM", "", vpc::command_main, {"/C", "C:\\ZBZIP.EXE -o C:\\ZEB"});
    return 0;
}
