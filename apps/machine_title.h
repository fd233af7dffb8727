// The terminal window's title for a run: the DOS program the PC runs and the diskette
// in A:, so that a glance at the window (or its task-bar entry) tells where the run is.
#pragma once

#include <string>

#include "platform/pc/machine.h"

namespace vpc {

// "zbupdate: A:\ZBUPDATE.EXE, A: disk1"; the diskette's host folder by its name.
std::string machine_title(Machine& m, const char* launcher);

}  // namespace vpc
