#include <sys/xattr.h>

#include <string>

#include "platform/kernel/dos.h"

namespace vpc {

namespace {
// The label is an extended attribute of the drive's folder, so that it lasts beyond the run.
constexpr const char* kLabelXattr = "user.dos.label";
constexpr std::size_t kLabelSize = 11;

std::string folder_path(const SharedFd& root) { return "/proc/self/fd/" + std::to_string(root.get()); }
}  // namespace

uint16_t Dos::volume_label(int drive, std::string& label) const {
    if (const uint16_t e = medium(drive, false)) return e;
    const Disk* d = disk_of(drive);
    char text[kLabelSize];
    const ssize_t n = ::getxattr(folder_path(d->root).c_str(), kLabelXattr, text, sizeof text);
    // Without the attribute (none kept, a file system without them, one too long): the run's.
    label = n > 0 ? std::string(text, std::size_t(n)) : d->label;
    return 0;
}

uint16_t Dos::set_volume_label(int drive, const std::string& label) {
    if (const uint16_t e = medium(drive, true)) return e;
    if (label.size() > kLabelSize) return dos_error::kAccessDenied;
    Disk* d = disk_of(drive);
    d->label = label;
    const std::string folder = folder_path(d->root);
    // A file system without extended attributes keeps the label for the run only.
    if (label.empty())
        ::removexattr(folder.c_str(), kLabelXattr);
    else
        ::setxattr(folder.c_str(), kLabelXattr, label.data(), label.size(), 0);
    return 0;
}

}  // namespace vpc
