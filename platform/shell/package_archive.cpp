#include "platform/shell/internal/package_archive.h"

#include <zip.h>

#include <algorithm>

namespace vpc::shell {

namespace {

// libzip's reading over a PackageSource from `base` on.
struct Window {
    PackageSource* source;
    uint64_t base;
    uint64_t size;
    uint64_t position = 0;
    zip_error_t error;
};

zip_int64_t window_call(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* w = static_cast<Window*>(user);
    switch (command) {
    case ZIP_SOURCE_OPEN: w->position = 0; return 0;
    case ZIP_SOURCE_READ: {
        const std::size_t n = std::size_t(std::min<uint64_t>(length, w->size - std::min(w->position, w->size)));
        std::size_t done = 0;
        if (n && !w->source->read_at(w->base + w->position, data, n, done)) {
            zip_error_set(&w->error, ZIP_ER_READ, 0);
            return -1;
        }
        w->position += done;
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &w->error);
        if (!st) return -1;
        zip_stat_init(st);
        st->size = w->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof *st;
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&w->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&w->error);
        delete w;
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(w->position, w->size, data, length, &w->error);
        if (to < 0) return -1;
        w->position = uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL: return zip_int64_t(w->position);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default: zip_error_set(&w->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace

std::unique_ptr<PackageArchive> PackageArchive::open(PackageSource& source, uint64_t base) {
    if (base >= source.size()) return nullptr;
    auto* w = new Window{&source, base, source.size() - base, 0, {}};
    zip_error_init(&w->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_function_create(window_call, w, &error);
    zip_error_fini(&error);
    if (!src) {
        zip_error_fini(&w->error);
        delete w;
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (!z) {
        zip_source_free(src);
        return nullptr;
    }
    return std::unique_ptr<PackageArchive>(new PackageArchive(z));
}

PackageArchive::PackageArchive(zip* z) : zip_(z), piece_(std::make_unique<char[]>(kPiece)) {}

PackageArchive::~PackageArchive() { zip_discard(zip_); }

uint64_t PackageArchive::count() const {
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    return n > 0 ? uint64_t(n) : 0;
}

bool PackageArchive::entry(uint64_t index, PackageEntry& out) const {
    zip_stat_t st;
    if (zip_stat_index(zip_, index, ZIP_FL_ENC_RAW, &st) != 0) return false;
    if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) return false;
    out.name = st.name;
    out.size = st.size;
    out.has_time = st.valid & ZIP_STAT_MTIME;
    out.time = out.has_time ? st.mtime : 0;
    return true;
}

PackageArchive::Read PackageArchive::read(uint64_t index, uint64_t size,
                                          const std::function<bool(const char*, std::size_t)>& take) {
    zip_file_t* f = zip_fopen_index(zip_, index, 0);
    if (!f) return Read::Damaged;
    uint64_t done = 0;
    Read result = Read::Complete;
    for (;;) {
        // One byte more than the entry may hold shows an entry longer than it says.
        const std::size_t want = std::size_t(std::min<uint64_t>(kPiece, size - done + 1));
        const zip_int64_t n = zip_fread(f, piece_.get(), want);
        if (n < 0 || uint64_t(n) > size - done) {
            result = Read::Damaged;
            break;
        }
        if (n == 0) {
            if (done != size) result = Read::Damaged;
            break;
        }
        done += uint64_t(n);
        if (!take(piece_.get(), std::size_t(n))) {
            result = Read::Stopped;
            break;
        }
    }
    zip_fclose(f);
    return result;
}

}  // namespace vpc::shell
