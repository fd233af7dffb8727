#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace vpc {

bool terminfo_knows(const char* type, int fd) {
    // A failed newterm leaves its screen allocated; setupterm's description is freed.
    int status = 0;
    TERMINAL* const previous = cur_term;
    if (setupterm(type, fd, &status) != OK) return false;
    del_curterm(set_curterm(previous));
    return true;
}

}  // namespace vpc
