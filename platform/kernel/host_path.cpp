// The host file behind a DOS path.
#include <unistd.h>

#include <climits>

#include "platform/kernel/dos.h"

namespace vpc {

using namespace dos_error;

uint16_t Dos::host_path(const std::string& path, std::string& host) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    if (p.name.empty() || p.wildcards) return kFileNotFound;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    const HostEntry* e = lookup(dir, p.name);
    if (!e) return kFileNotFound;
    char folder[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(dir.get());
    const ssize_t n = ::readlink(link.c_str(), folder, sizeof folder);
    if (n <= 0 || std::size_t(n) >= sizeof folder) return kGeneralFailure;
    host.assign(folder, std::size_t(n));
    host += "/" + e->host;
    return 0;
}

}  // namespace vpc
