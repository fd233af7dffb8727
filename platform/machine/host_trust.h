// Whom a run trusts on the host: the machine description, the demo's folder and the
// drive folders are taken only from what belongs to the user and that no other user can
// change; a drive never lies over the host's root or its system folders unless its
// description allows it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/machine/description.h"

namespace vpc {

// Empty when the file or folder belongs to the user and neither it nor the folder it lies
// in can be changed by another user (written by others, or by a group that is not the
// user's own, unless a sticky folder keeps others' hands off what is the user's); else
// why not, naming the owner.
std::string distrust(const std::filesystem::path& p);

// Empty when the PC may use every drive folder of the description; else why not: a
// folder over the host's root or a system folder, or one that is not the user's own or
// others can write, on a drive without `allow_system_folder = true`.
std::string refused_drive_folder(const MachineConfig& c);

}  // namespace vpc
