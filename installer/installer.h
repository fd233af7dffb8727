// ZBUPDATE, the installer and downloader of ZEB: the program entry and the main
// sequence from the command line to the end of the process.
#pragma once

// The program entry (argv[0]: the program's own DOS path). Never returns: the process
// ends with 0, with 1 under DOS 2.0 to 2.19, or with a fatal message's number.
int zbupdate_main(int argc, char** argv);
[[noreturn]] void run_installer(int argc, char** argv);
