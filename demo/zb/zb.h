// ZB.EXE, the stand-in for the installed expense application: it shows the logo and
// the directories and nickname it was started with, then ends.
#pragma once

// argv[1]: the data directory, argv[2]: the nickname (as the start file passes them).
int zb_main(int argc, char** argv);
