#include "platform/run/programs.h"

namespace vpc {

std::map<std::string, ProgramMain> system_programs() {
    return {};
}

}  // namespace vpc
