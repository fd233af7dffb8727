// A text in PC memory for a register-level DOS call: the ASCIZ path at DS:DX or DS:SI,
// or the buffer DOS fills at ES:DI. Lives on the PC stack of the running program.
#pragma once

#include <cstring>
#include <string>

#include "platform/seam/pc.h"

namespace dos_test {

class PcText {
public:
    explicit PcText(const std::string& s = "") {
        std::memcpy(block_.get(), s.data(), std::min(s.size(), sizeof(char[260]) - 1));
    }
    FarPtr far() const { return block_.far(); }
    char* get() const { return *block_; }
    std::string str() const { return std::string(*block_, strnlen(*block_, 259)); }

private:
    DosLocal<char[260]> block_;
};

}  // namespace dos_test
