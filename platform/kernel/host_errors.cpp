#include "platform/kernel/internal/host_errors.h"

#include <cerrno>

#include "platform/kernel/dos.h"

namespace vpc {

using namespace dos_error;

namespace {
struct Mapping {
    int host;
    uint16_t name, path, made;  // by target
};

constexpr Mapping kMappings[] = {
    {ENOENT, kFileNotFound, kPathNotFound, kPathNotFound},
    {ENOTDIR, kPathNotFound, kPathNotFound, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound, kPathNotFound, kPathNotFound},
    {ELOOP, kFileNotFound, kPathNotFound, kAccessDenied},  // a link where DOS sees nothing
    {EXDEV, kNotSameDevice, kPathNotFound, kNotSameDevice},
    {EEXIST, kFileExists, kPathNotFound, kAccessDenied},
    {EACCES, kAccessDenied, kAccessDenied, kAccessDenied},
    {EPERM, kAccessDenied, kAccessDenied, kAccessDenied},
    {EROFS, kAccessDenied, kAccessDenied, kAccessDenied},
    {EISDIR, kAccessDenied, kAccessDenied, kAccessDenied},
    {ENOTEMPTY, kAccessDenied, kAccessDenied, kAccessDenied},  // DOS removes only empty directories
    {EBUSY, kAccessDenied, kAccessDenied, kAccessDenied},      // a mount point
    {ENOSPC, kAccessDenied, kAccessDenied, kAccessDenied},     // no room for a directory entry
    {EDQUOT, kAccessDenied, kAccessDenied, kAccessDenied},
    {EMLINK, kAccessDenied, kAccessDenied, kAccessDenied},
    {ENOTSUP, kAccessDenied, kAccessDenied, kAccessDenied},  // the folder cannot keep what was asked
    {EMFILE, kTooManyFiles, kTooManyFiles, kTooManyFiles},
    {ENFILE, kTooManyFiles, kTooManyFiles, kTooManyFiles},
    {ETXTBSY, kSharingViolation, kSharingViolation, kSharingViolation},
    {EAGAIN, kLockViolation, kLockViolation, kLockViolation},  // a mandatory lock
    {ENOMEM, kInsufficientMemory, kInsufficientMemory, kInsufficientMemory},
    {ENXIO, kNotReady, kNotReady, kNotReady},
    {ENODEV, kNotReady, kNotReady, kNotReady},
    {ENOMEDIUM, kNotReady, kNotReady, kNotReady},
    {ESTALE, kNotReady, kNotReady, kNotReady},
    {EIO, kGeneralFailure, kGeneralFailure, kGeneralFailure},
};
}  // namespace

uint16_t dos_error_of(int host_errno, HostTarget target) {
    for (const Mapping& m : kMappings)
        if (m.host == host_errno)
            return target == HostTarget::Name ? m.name : target == HostTarget::Path ? m.path : m.made;
    return kGeneralFailure;
}

bool write_ends_short(int host_errno) { return host_errno == ENOSPC || host_errno == EDQUOT || host_errno == EFBIG; }

}  // namespace vpc
