#include "dos/drives.h"

#include <cstdio>
#include <cstring>

#include "dos/text.h"
#include "dos/timing.h"
#include "platform/seam/pc.h"

namespace {

struct DriveTexts {
    char drive_list[28];
    char os_version_text[6];
};
DosData<DriveTexts> texts;

// DOS numbers drives from 0 for A in functions 0Eh and 19h.
uint8_t dos_current_drive() {
    Regs r{};
    r.ah = 0x19;
    int86(0x21, r);
    return r.al;
}

void dos_select_drive(uint8_t number) {
    Regs r{};
    r.ah = 0x0E;
    r.dl = number;
    int86(0x21, r);
}

// Whether DOS takes the drive as the current one; the current drive stays as it was.
bool drive_selectable(uint8_t number) {
    const uint8_t keep = dos_current_drive();
    dos_select_drive(number);
    const bool taken = dos_current_drive() == number;
    dos_select_drive(keep);
    return taken;
}

uint16_t equipment() {
    Regs r{};
    int86(0x11, r);
    return r.ax;
}

// A path at DS:DX for DOS, copied into PC memory.
struct DosPathText {
    char text[128];
};

void set_dta(FindData* dta) {
    Regs r{};
    r.ah = 0x1A;
    const FarPtr p = far_address(dta);
    r.ds = p.seg;
    r.dx = p.off;
    int86(0x21, r);
}

// Reads sector 3 of the diskette and writes it back: the BIOS status.
uint8_t diskette_transfer(uint8_t function, uint8_t drive, void* buffer) {
    Regs r{};
    r.ah = function;
    r.al = 1;
    r.ch = 0;
    r.cl = 3;
    r.dh = 0;
    r.dl = drive;
    const FarPtr p = far_address(buffer);
    r.es = p.seg;
    r.bx = p.off;
    int86(0x13, r);
    return r.ah;
}

}  // namespace

const char* drive_letters() {
    const uint8_t keep = dos_current_drive();
    int count = 0;
    for (uint8_t n = 0; n < 26; ++n) {
        dos_select_drive(n);
        if (dos_current_drive() == n) texts->drive_list[count++] = char('A' + n);
    }
    texts->drive_list[count] = '\0';
    dos_select_drive(keep);
    return texts->drive_list;
}

int drive_is_fixed(char letter) {
    Regs r{};
    r.ax = 0x4408;
    r.bl = uint8_t(letter - 0x40);
    int86(0x21, r);
    if (r.carry) return -1;
    return r.ax == 1 ? 1 : 0;
}

int drive_is_remote(char letter) {
    Regs r{};
    r.ax = 0x4409;
    r.bl = uint8_t(letter - 0x40);
    int86(0x21, r);
    if (r.carry) return -1;
    return (r.dx & 0x1000) ? 1 : 0;
}

int diskette_count() {
    const uint16_t word = equipment();
    if (!(word & 0x0001)) return 0;
    return (word & 0x00C0) ? 2 : 1;
}

char current_drive() { return char('A' + dos_current_drive()); }

int current_dir(char letter, char* buffer) {
    DosLocal<char[64]> dir;
    Regs r{};
    r.ah = 0x47;
    r.dl = letter ? uint8_t(char_upper(letter) - 'A' + 1) : 0;
    const FarPtr p = dir.far();
    r.ds = p.seg;
    r.si = p.off;
    int86(0x21, r);
    if (r.carry) return r.ax;
    std::memcpy(buffer, *dir, 64);
    buffer[63] = '\0';
    return 0;
}

DosVersion dos_version() {
    Regs r{};
    r.ah = 0x30;
    int86(0x21, r);
    return DosVersion{r.al, r.ah};
}

const char* os_version() {
    const DosVersion v = dos_version();
    std::snprintf(texts->os_version_text, sizeof texts->os_version_text, "%d.%02d", v.major % 100, v.minor % 100);
    return texts->os_version_text;
}

int drive_ready(char letter) {
    letter = char_upper(letter);
    if (letter < 'A' || letter > 'Z' || !drive_selectable(uint8_t(letter - 'A'))) return 4;

    // Major versions 3 to 9 have the network redirection list (5F02h); from 10 on
    // (OS/2's DOS sessions) it is not walked.
    if (const DosVersion v = dos_version(); v.major >= 3 && v.major <= 9) {
        DosLocal<char[128]> local;
        DosLocal<char[128]> network;
        for (uint16_t index = 0;; ++index) {
            Regs r{};
            r.ax = 0x5F02;
            r.bx = index;
            const FarPtr l = local.far(), n = network.far();
            r.ds = l.seg;
            r.si = l.off;
            r.es = n.seg;
            r.di = n.off;
            int86(0x21, r);
            if (r.carry) break;
            if ((*local)[0] == letter && (*local)[1] == ':') return (r.bh & 0x01) ? 3 : 0;
        }
    }
    if (letter > 'B') return 0;

    const uint8_t drive = letter == 'B' && (equipment() & 0x00C0) ? 1 : 0;
    // The sector buffer lies on the stack, not the heap: a heap that has run out would
    // make a diskette that is there look unreadable and ask the user for it.
    DosLocal<char[2048]> buffer;
    void* sector = buffer.get();
    uint8_t status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        status = diskette_transfer(0x02, drive, sector);
        if (status == 0 || status == 2) break;
    }
    int code = 0;
    if (status == 2)
        code = 2;
    else if (status != 0)
        code = 3;
    else if (diskette_transfer(0x03, drive, sector) != 0)
        code = 1;
    return code;
}

int find_first(const char* path, FindData* dta, uint8_t attributes) {
    DosLocal<DosPathText> text;
    std::strncpy(text->text, path, sizeof text->text - 1);
    set_dta(dta);
    Regs r{};
    r.ah = 0x4E;
    r.cx = attributes;
    const FarPtr p = text.far();
    r.ds = p.seg;
    r.dx = p.off;
    int86(0x21, r);
    return r.carry ? r.ax : 0;
}

int find_next(FindData* dta) {
    set_dta(dta);
    Regs r{};
    r.ah = 0x4F;
    int86(0x21, r);
    return r.carry ? r.ax : 0;
}

int file_count(const char* path) {
    DosLocal<FindData> dta;
    int count = 0;
    if (find_first(path, dta.get(), 0) == 0) {
        do ++count;
        while (find_next(dta.get()) == 0);
    }
    return count;
}

int path_check(char* path) {
    text_rtrim(path);
    char* rest = path;
    if (path[0] && path[1] == ':') {
        const char letter = char_upper(path[0]);
        rest = path + 2;
        if (!std::strchr(drive_letters(), letter) || letter == '\0') return 2;
    }
    const bool rooted = rest[0] == '\\';

    // Directory parts: every part that a "\" ends.
    int dir_parts = 0;
    char* name = rest;
    for (char* p = rest; *p; ++p) {
        if (*p != '\\') continue;
        if (p - name > 8) return 3;
        ++dir_parts;
        name = p + 1;
    }
    if (dir_parts > 0 && !(rooted && dir_parts == 1)) {
        char* last = name - 1;
        *last = '\0';
        DosLocal<FindData> dta;
        const int found = find_first(path, dta.get(), 0x18);
        *last = '\\';
        if (found != 0) return 4;
    }

    const int n = int(std::strlen(name));
    const int d = text_pos(name, '.');
    if (d > 0) {
        if (d > 9) return 5;
        if (n - 3 > d) return 6;
    } else if (n > 8) {
        return 5;
    }
    return std::strpbrk(name, "*?") ? 1 : 0;
}

DosFile* open_shared(const char* name, const char* mode) {
    constexpr uint8_t kDenyNone = 0x40;
    constexpr uint16_t kFileNotFound = 0x02;
    const uint8_t access = std::strchr(mode, '+') ? 2 : std::strchr(mode, 'r') ? 0 : 1;
    DosLocal<DosPathText> text;
    std::strncpy(text->text, name, sizeof text->text - 1);
    for (bool reopening = false;; reopening = true) {
        if (std::strchr(mode, 'w') && !reopening) rt_remove(name);
        uint16_t error = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Regs r{};
            r.ah = 0x3D;
            r.al = uint8_t(access | kDenyNone);
            const FarPtr p = text.far();
            r.ds = p.seg;
            r.dx = p.off;
            int86(0x21, r);
            if (!r.carry) {
                DosFile* f = rt_fdopen(r.ax, mode);
                if (!f) {
                    Regs c{};
                    c.ah = 0x3E;
                    c.bx = r.ax;
                    int86(0x21, c);
                }
                return f;
            }
            error = r.ax;
            if (error == kFileNotFound) break;
            wait_ms(500);
            tone(440, 60);
        }
        if (error != kFileNotFound || reopening) return nullptr;
        DosFile* created = rt_fopen(name, mode);
        if (!created) return nullptr;
        rt_fclose(created);
    }
}
