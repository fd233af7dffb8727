// Buffered streams over DOS handles, as a DOS compiler's runtime has them. Every
// transfer goes through INT 21h with a buffer in PC memory.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kernel/dos_calls.h"
#include "platform/kernel/internal/crt_state.h"
#include "platform/seam/pc.h"

namespace {
constexpr std::size_t kBufferSize = 512;
constexpr uint8_t kCtrlZ = 0x1A;
}  // namespace

struct DosFile {
    uint16_t handle = 0;
    bool text = true;
    bool can_read = false, can_write = false, append = false;
    bool flush_always = false;     // the console
    uint32_t buffer = 0;           // linear address in PC memory
    std::size_t pos = 0, len = 0;  // read buffer: next byte and bytes held
    std::size_t pending = 0;       // write buffer: bytes not yet written
    bool eof = false, error = false;
};

namespace vpc {

Crt::Crt(Machine& m) : m_(m) {
    m.on_program_start.push_back([this](Program& p) {
        running_.push_back(Running{});
        running_.back().program = &p;
    });
    m.on_program_end.push_back([this](Program& p) { program_ended(p); });
}

Crt::~Crt() {
    for (DosFile* f : base_.streams) delete f;
    delete base_.out;
}

Crt::Running& Crt::running() { return running_.empty() ? base_ : running_.back(); }

void Crt::program_ended(Program& p) {
    if (running_.empty() || running_.back().program != &p) return;
    close_streams(true);
    running_.pop_back();
}

Crt& install_crt(Machine& m) { return m.add<Crt>(m); }

}  // namespace vpc

namespace {
using vpc::Crt;

Crt& crt() {
    vpc::Machine& m = vpc::current_machine();
    Crt* c = m.find<Crt>();
    if (!c) {
        std::fprintf(stderr, "virtual PC: the C runtime is not installed on this machine\n");
        std::abort();
    }
    return *c;
}

uint8_t* buffer_of(DosFile* f) { return crt().machine().memory.at(f->buffer); }

// The stream's buffer in PC memory, where DOS reads into and writes from.
FarPtr buffer_far(const DosFile* f) { return FarPtr{uint16_t(f->buffer >> 4), uint16_t(f->buffer & 0xF)}; }

bool seek(DosFile* f, long offset, int whence, long& position) {
    uint32_t at = 0;
    if (vpc::dos_seek(f->handle, uint8_t(whence), int32_t(offset), at)) return false;
    position = long(at);
    return true;
}

bool flush_writes(DosFile* f) {
    if (!f->pending) return true;
    uint16_t done = 0;
    const bool ok = !vpc::dos_write_at(f->handle, buffer_far(f), uint16_t(f->pending), done) && done == f->pending;
    f->pending = 0;
    if (!ok) f->error = true;
    return ok;
}

// Leaves reading: the handle goes back to the first byte not yet consumed.
void drop_reads(DosFile* f) {
    if (f->pos < f->len) {
        long p = 0;
        seek(f, -long(f->len - f->pos), RT_SEEK_CUR, p);
    }
    f->pos = f->len = 0;
}

bool fill(DosFile* f) {
    if (!flush_writes(f)) return false;
    uint16_t done = 0;
    if (vpc::dos_read_at(f->handle, buffer_far(f), kBufferSize, done)) f->error = true;
    f->pos = 0;
    f->len = done;
    return done > 0;
}

int raw_get(DosFile* f) {
    if (f->pos == f->len && !fill(f)) return RT_EOF;
    return buffer_of(f)[f->pos++];
}

int raw_put(DosFile* f, uint8_t c) {
    if (f->len) drop_reads(f);
    if (f->append && f->pending == 0) {
        long p = 0;
        seek(f, 0, RT_SEEK_END, p);
    }
    buffer_of(f)[f->pending++] = c;
    if (f->pending == kBufferSize && !flush_writes(f)) return RT_EOF;
    return c;
}

DosFile* new_stream(uint16_t handle, bool text, bool read, bool write, bool append) {
    Crt& c = crt();
    const uint32_t buffer = c.machine().arena.allocate_bytes(kBufferSize, c.machine().memory_owner());
    if (!buffer) return nullptr;
    auto* f = new DosFile;
    f->handle = handle;
    f->text = text;
    f->can_read = read;
    f->can_write = write;
    f->append = append;
    f->buffer = buffer;
    c.running().streams.push_back(f);
    return f;
}

void release(DosFile* f) {
    crt().machine().arena.release_at(f->buffer);
    delete f;
}

int close_stream(DosFile* f) {
    const bool ok = flush_writes(f);
    const int closed = vpc::dos_close(f->handle);
    release(f);
    return ok && !closed ? 0 : RT_EOF;
}

struct Mode {
    char kind = 0;  // 'r', 'w' or 'a'
    bool plus = false, text = true;
};

bool parse_mode(const char* mode, Mode& m) {
    if (!mode || !std::strchr("rwa", mode[0])) return false;
    m.kind = mode[0];
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == '+') m.plus = true;
        if (*p == 'b') m.text = false;
        if (*p == 't') m.text = true;
    }
    return true;
}

DosFile* stdout_stream() {
    Crt::Running& r = crt().running();
    if (!r.out) {
        r.out = new_stream(1, true, false, true, false);
        if (!r.out) return nullptr;
        r.streams.pop_back();  // not one of the program's own streams
        r.out->flush_always = true;
    }
    return r.out;
}

int put_text(DosFile* f, const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (rt_fputc(uint8_t(s[i]), f) == RT_EOF) return RT_EOF;
    return int(n);
}

int vprint(DosFile* f, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return -1;
    std::vector<char> text(std::size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    const bool always = f->flush_always;
    f->flush_always = false;
    const int written = put_text(f, text.data(), std::size_t(n));
    f->flush_always = always;
    if (always) flush_writes(f);
    return written < 0 ? -1 : n;
}
}  // namespace

namespace vpc {

int Crt::close_streams(bool all) {
    Running& r = running();
    int n = 0;
    for (DosFile* f : r.streams) {
        close_stream(f);
        ++n;
    }
    r.streams.clear();
    if (all && r.out) {
        flush_writes(r.out);
        release(r.out);
        r.out = nullptr;
    } else if (r.out) {
        flush_writes(r.out);
    }
    return n;
}

void Crt::flush_streams() {
    Running& r = running();
    for (DosFile* f : r.streams) flush_writes(f);
    if (r.out) flush_writes(r.out);
}

}  // namespace vpc

// ---------------------------------------------------------------------------

DosFile* rt_fopen(const char* path, const char* mode) {
    Mode m;
    if (!path || !parse_mode(mode, m)) return nullptr;
    const uint8_t access = m.plus ? 2 : m.kind == 'r' ? 0 : 1;
    int handle = -1;
    int e = 0;
    if (m.kind == 'w') {
        e = vpc::dos_create(path, handle);
    } else {
        e = vpc::dos_open(path, access, handle);
        if (e == vpc::dos_error::kFileNotFound && m.kind == 'a') e = vpc::dos_create(path, handle);
    }
    if (e) return nullptr;
    DosFile* f = new_stream(uint16_t(handle), m.text, m.kind == 'r' || m.plus, m.kind != 'r' || m.plus, m.kind == 'a');
    if (!f) vpc::dos_close(handle);
    return f;
}

DosFile* rt_fdopen(int handle, const char* mode) {
    Mode m;
    if (handle < 0 || !parse_mode(mode, m)) return nullptr;
    return new_stream(uint16_t(handle), m.text, m.kind == 'r' || m.plus, m.kind != 'r' || m.plus, m.kind == 'a');
}

int rt_fclose(DosFile* f) {
    if (!f) return RT_EOF;
    auto& streams = crt().running().streams;
    auto it = std::find(streams.begin(), streams.end(), f);
    if (it == streams.end()) return RT_EOF;
    streams.erase(it);
    return close_stream(f);
}

int rt_fcloseall() { return crt().close_streams(false); }

int rt_fgetc(DosFile* f) {
    if (!f || !f->can_read) return RT_EOF;
    int c = raw_get(f);
    if (c == RT_EOF) {
        f->eof = true;
        return RT_EOF;
    }
    if (!f->text) return c;
    if (c == kCtrlZ) {
        --f->pos;  // the file ends here, however often it is read
        f->eof = true;
        return RT_EOF;
    }
    if (c == '\r') {
        if (f->pos == f->len && !fill(f)) return '\r';
        if (buffer_of(f)[f->pos] == '\n') {
            ++f->pos;
            return '\n';
        }
    }
    return c;
}

int rt_fputc(int c, DosFile* f) {
    if (!f || !f->can_write) return RT_EOF;
    if (f->text && c == '\n' && raw_put(f, '\r') == RT_EOF) return RT_EOF;
    if (raw_put(f, uint8_t(c)) == RT_EOF) return RT_EOF;
    if (f->flush_always && !flush_writes(f)) return RT_EOF;
    return uint8_t(c);
}

char* rt_fgets(char* buffer, int size, DosFile* f) {
    if (!buffer || size <= 0) return nullptr;
    int n = 0;
    while (n < size - 1) {
        const int c = rt_fgetc(f);
        if (c == RT_EOF) break;
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n == 0 ? nullptr : buffer;
}

int rt_fputs(const char* s, DosFile* f) {
    if (!f || !s) return RT_EOF;
    const bool always = f->flush_always;
    f->flush_always = false;
    const int n = put_text(f, s, std::strlen(s));
    f->flush_always = always;
    if (always && !flush_writes(f)) return RT_EOF;
    return n < 0 ? RT_EOF : 0;
}

std::size_t rt_fread(void* buffer, std::size_t size, std::size_t count, DosFile* f) {
    if (!f || size == 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t items = 0;
    for (; items < count; ++items)
        for (std::size_t b = 0; b < size; ++b) {
            const int c = rt_fgetc(f);
            if (c == RT_EOF) return items;
            out[items * size + b] = uint8_t(c);
        }
    return items;
}

std::size_t rt_fwrite(const void* buffer, std::size_t size, std::size_t count, DosFile* f) {
    if (!f || size == 0) return 0;
    const auto* in = static_cast<const unsigned char*>(buffer);
    const bool always = f->flush_always;
    f->flush_always = false;
    std::size_t items = 0;
    for (; items < count; ++items) {
        std::size_t b = 0;
        for (; b < size; ++b)
            if (rt_fputc(in[items * size + b], f) == RT_EOF) break;
        if (b < size) break;
    }
    f->flush_always = always;
    if (always && !flush_writes(f)) return 0;
    return items;
}

int rt_fprintf(DosFile* f, const char* format, ...) {
    if (!f) return -1;
    va_list args;
    va_start(args, format);
    const int n = vprint(f, format, args);
    va_end(args);
    return n;
}

int rt_fflush(DosFile* f) {
    if (!f) return RT_EOF;
    return flush_writes(f) ? 0 : RT_EOF;
}

int rt_fseek(DosFile* f, long offset, int whence) {
    if (!f || whence < RT_SEEK_SET || whence > RT_SEEK_END) return -1;
    if (!flush_writes(f)) return -1;
    if (whence == RT_SEEK_CUR) offset -= long(f->len - f->pos);
    f->pos = f->len = 0;
    long p = 0;
    if (!seek(f, offset, whence, p)) return -1;
    f->eof = false;
    return 0;
}

long rt_ftell(DosFile* f) {
    if (!f) return -1;
    long p = 0;
    if (!seek(f, 0, RT_SEEK_CUR, p)) return -1;
    return p + long(f->pending) - long(f->len - f->pos);
}

void rt_rewind(DosFile* f) {
    if (!f) return;
    rt_fseek(f, 0, RT_SEEK_SET);
    f->error = false;
}

int rt_feof(DosFile* f) { return f && f->eof ? 1 : 0; }
int rt_ferror(DosFile* f) { return f && f->error ? 1 : 0; }

int rt_printf(const char* format, ...) {
    DosFile* out = stdout_stream();
    if (!out) return -1;
    va_list args;
    va_start(args, format);
    const int n = vprint(out, format, args);
    va_end(args);
    return n;
}

int rt_puts(const char* s) {
    DosFile* out = stdout_stream();
    if (!out || rt_fputs(s, out) == RT_EOF || rt_fputc('\n', out) == RT_EOF) return RT_EOF;
    return 0;
}

int rt_remove(const char* path) { return path && !vpc::dos_delete(path) ? 0 : -1; }
int rt_mkdir(const char* path) { return path && !vpc::dos_mkdir(path) ? 0 : -1; }
int rt_chdir(const char* path) { return path && !vpc::dos_chdir(path) ? 0 : -1; }

int rt_kbhit() { return vpc::dos_key_waiting(); }
