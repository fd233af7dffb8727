// The key-script notation of headless runs.
#include "platform/headless/key_script.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    vpc::KeyScript script(std::string(reinterpret_cast<const char*>(data), size), "fuzz",
                          [](const std::string& name) { return name == "Swap"; });
    script.check(error);
    return 0;
}
