// How a failed host call reads in DOS: one table from errno to the DOS error code.
// Refusals that DOS decides itself (a read-only file, a file that exists) do not go
// through it.
#pragma once

#include <cstdint>

namespace vpc {

// Where the failing call was aimed: at an entry that exists (a file to open, delete or
// rename, a directory to remove), at a directory on the way to it, or at a name the call
// makes (a new file or directory: a name the host holds for something DOS does not show
// is refused as DOS refuses a name that is taken).
enum class HostTarget { Name, Path, New };

// The DOS error code for a host errno; an errno the table does not name is a general
// failure (1Fh), never "access denied".
uint16_t dos_error_of(int host_errno, HostTarget target = HostTarget::Name);
// A write that fails with this errno ends as DOS ends a write on a full disk: what was
// written stays, the count comes back short and the carry clear.
bool write_ends_short(int host_errno);

}  // namespace vpc
