// A virtual PC whose drives are fresh host folders, for the DOS tests: describe the
// drives, boot, run code as a DOS program, and look at the host files.
#pragma once

#include "support/virtual_pc.h"

namespace dos_test {

namespace fs = std::filesystem;

class DosMachine : public test_pc::VirtualPc {
public:
    DosMachine() : VirtualPc("zb_dos") {}
};

}  // namespace dos_test
