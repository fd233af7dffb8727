// A page's file system has one user, the page, and its own storage in the browser that no
// other user can change: everything in it is the user's own (its files all carry mode
// 666, the browser having no umask), and it has no system folders to refuse.
#include "platform/machine/host_trust.h"

namespace vpc {

std::string distrust(const std::filesystem::path&) { return {}; }

std::string refused_drive_folder(const MachineConfig&) { return {}; }

}  // namespace vpc
