// The host calls that some tests make to set up their case and that a page's C library
// lacks (emscripten's has no mounts): here they fail as a kernel without them would, so
// those tests skip under node.
#include <sys/mount.h>

#include <cerrno>

extern "C" {

int mount(const char*, const char*, const char*, unsigned long, const void*) {
    errno = ENOSYS;
    return -1;
}

int umount2(const char*, int) {
    errno = ENOSYS;
    return -1;
}

}  // extern "C"
