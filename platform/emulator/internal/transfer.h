// The emulator's file-transfer programs, which download a host file into a DOS path:
//   RECEIVE  pcpath [x:]name type [mode]
//   T41COPY  h[x]:name type [mode] pcpath [/options]
//   KOJACOPY h[x]:name type [mode] pcpath [/options]
// Without a session letter the emulator's first session is used. Exit code 0 when
// the file arrived, 1 when not (no target file is left then, except after a broken
// line, which leaves the part that arrived).
#pragma once

#include "platform/pc/machine.h"

namespace vpc {

int receive_main(int argc, char** argv);
int t41copy_main(int argc, char** argv);
int kojacopy_main(int argc, char** argv);

// Makes the programs startable as RECEIVE, T41COPY and KOJACOPY (.EXE and .COM).
void install_transfer_programs(Machine& m);

}  // namespace vpc
