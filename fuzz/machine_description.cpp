// The machine description (TOML) as a user writes it.
#include <cstdint>
#include <string>

#include "platform/machine/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    static_cast<void>(
        vpc::parse_machine(std::string(reinterpret_cast<const char*>(data), size), "/nonexistent/fuzz.toml", error));
    return 0;
}
