#include "platform/shell/break_handler.h"

namespace vpc::shell {

void on_break(Regs& r, bool own) {
    if (!own) {
        r.carry = true;  // a program it started: DOS ends it
        return;
    }
    throw CommandBroken{};
}

}  // namespace vpc::shell
