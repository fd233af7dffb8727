// The terminal's key decoder on the bytes a terminal sends: every call takes at least
// one byte, so the loop ends with the input.
#include <cstdint>
#include <string>

#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vpc::StringSource source(std::string(reinterpret_cast<const char*>(data), size));
    while (!source.empty())
        if (!vpc::read_key(source, 0)) break;
    return 0;
}
