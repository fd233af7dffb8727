// Where the closing report says the machine's things are: folders of this computer, or
// in a web page the machine kept in the browser (web/report_places.cpp).
#pragma once

#include <string>

#include "platform/machine/description.h"

namespace vpc {

// After "ZEB: C:\ZEB": where the installed application's folder `host` lies ("" when
// it is not there).
std::string installed_place(const std::string& host);
// How to start the installed application, with `zbdos` the command line of zbdos here.
std::string start_hint(const std::string& zbdos);
// The diskette whose folder is `dir`.
std::string diskette_place(const std::string& dir);
// Where the drives' folders are: "A: a disk1 disk2, C: c (in zeb-pc)".
std::string drive_places(const MachineConfig& config);

}  // namespace vpc
