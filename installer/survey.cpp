// The survey of the machine before the main panel: sources, transfer program,
// preselection and the proposed directories and nickname.
#include <cstdio>
#include <cstring>

#include "dos/drives.h"
#include "dos/paths.h"
#include "dos/text.h"
#include "host/host_session.h"
#include "installer/internal/settings.h"
#include "panel/core/panel.h"
#include "platform/seam/cp437.h"

const char* const no_memory_text =
    "Es steht nicht genügend Hauptspeicher\nzur Verfügung.\nDer Update der ZEB wird abgebrochen!"_cp;

namespace {

const char* const hint_text = "Mit 'Enter' werden die Verzeichnisse der letzten Installation übernommen."_cp;

struct DriveList {
    char letters[8];
};
DosData<DriveList> diskettes;

// At most size - 1 characters of `src`, terminated.
void copy_text(char* dest, int size, const char* src) {
    std::size_t n = std::strlen(src);
    if (n > std::size_t(size - 1)) n = std::size_t(size - 1);
    std::memmove(dest, src, n);
    dest[n] = '\0';
}

bool ends_with_nocase(const char* s, const char* tail) {
    const std::size_t n = std::strlen(s), t = std::strlen(tail);
    return n >= t && text_same_nocase(s + n - t, tail);
}

bool fixed_and_local(char letter) { return drive_is_fixed(letter) == 1 && drive_is_remote(letter) == 0; }

// "x:\ZBZIP*.EXE" exists on the drive.
bool holds_package(char letter) {
    char pattern[] = "x:\\ZBZIP*.EXE";
    pattern[0] = letter;
    return file_count(pattern) != 0;
}

// `dir` + "\" when needed + `name`, at most `size` - 1 characters.
void dir_and_name(char* dest, int size, const char* dir, const char* name) {
    const std::size_t n = std::strlen(dir);
    std::snprintf(dest, std::size_t(size), "%s%s%s", dir, n && dir[n - 1] == '\\' ? "" : "\\", name);
}

// `path` with everything after its last "\" replaced by `name`.
void beside(char* dest, int size, const char* path, const char* name) {
    const char* cut = std::strrchr(path, '\\');
    const int keep = cut ? int(cut - path) + 1 : 0;
    std::snprintf(dest, std::size_t(size), "%.*s%s", keep, path, name);
}

// The first file that find_files reports for the pattern, into `dest`.
bool first_found(const char* pattern, char* dest, int size) {
    char found[200];
    if (find_files(pattern, found, sizeof found) == 0) return false;
    char first[200];
    if (!text_field(found, first, 1, '|')) return false;
    copy_text(dest, size, first);
    return true;
}

// The first fixed local drive holding a match of "x:\" + name, searched from its root.
bool found_on_fixed_drive(const char* name, char* dest, int size) {
    for (const char* l = drive_letters(); *l; ++l) {
        if (!fixed_and_local(*l)) continue;
        char pattern[20];
        std::snprintf(pattern, sizeof pattern, "%c:\\%s", *l, name);
        if (first_found(pattern, dest, size)) return true;
    }
    return false;
}

// Cuts a file name at its last "\" (keeping the root's "\") into a 31-byte slot.
void directory_into_slot(char* slot, const char* name) {
    char dir[80];
    std::snprintf(dir, sizeof dir, "%s", name);
    if (char* cut = std::strrchr(dir, '\\')) *cut = '\0';
    if (std::strlen(dir) == 2 && dir[1] == ':') std::strcat(dir, "\\");
    copy_text(slot, kDirSlotSize, dir);
}

void profile_io(int mode, const char* profile_path, char* program_dir, char* data_dir, char* nickname,
                char* transfer_path, uint16_t transfer_kind) {
    if (mode == 1) {
        DosFile* f = rt_fopen(profile_path, "rb");
        if (!f) return;
        rt_fread(program_dir, 1, kDirSlotSize, f);
        rt_fread(data_dir, 1, kDirSlotSize, f);
        rt_fread(nickname, 1, kNicknameSize, f);
        rt_fread(transfer_path, 1, kTransferPathSize, f);
        // Slots read from a foreign file stay terminated.
        program_dir[kDirSlotSize - 1] = data_dir[kDirSlotSize - 1] = nickname[kNicknameSize - 1] = '\0';
        transfer_path[kTransferPathSize - 1] = '\0';
        rt_fclose(f);
    } else if (mode == 2) {
        if (drive_is_fixed(profile_path[0]) == 0 || profile_path[1] != ':') return;
        DosFile* f = rt_fopen(profile_path, "wb");
        if (!f) return;
        const uint8_t kind[2] = {uint8_t(transfer_kind & 0xFF), uint8_t(transfer_kind >> 8)};
        rt_fwrite(program_dir, 1, kDirSlotSize, f);
        rt_fwrite(data_dir, 1, kDirSlotSize, f);
        rt_fwrite(nickname, 1, kNicknameSize, f);
        rt_fwrite(transfer_path, 1, kTransferPathSize, f);
        rt_fwrite(kind, 1, 2, f);
        rt_fclose(f);
    }
}

// The names found for one transfer program, in list order: the first .COM or .EXE is
// taken. The path holds the last name looked at.
bool take_program(const char* list, char* transfer_path) {
    char name[1000];
    for (int n = 1; text_field(list, name, n, '|'); ++n) {
        copy_text(transfer_path, kTransferPathSize, name);
        if (ends_with_nocase(transfer_path, ".COM") || ends_with_nocase(transfer_path, ".EXE")) return true;
    }
    return false;
}

struct TransferProgram {
    const char* pattern;  // "x:\NAME.*"
    const char* name;     // the pattern without "x:\" and "*"
    uint16_t kind;
};
const TransferProgram transfer_programs[3] = {
    {"x:\\RECEIVE.*", "RECEIVE.", TRANSFER_RECEIVE},
    {"x:\\T41COPY.*", "T41COPY.", TRANSFER_T41COPY},
    {"x:\\KOJACOPY.*", "KOJACOPY.", TRANSFER_KOJACOPY},
};

}  // namespace

void read_profile(const char* profile_path, char* program_dir, char* data_dir, char* nickname, char* transfer_path) {
    profile_io(1, profile_path, program_dir, data_dir, nickname, transfer_path, 0);
}

void write_profile(const char* profile_path, const char* program_dir, const char* data_dir, const char* nickname,
                   const char* transfer_path, uint16_t transfer_kind) {
    // Each slot is written with its full size, whatever follows its terminator.
    char slots[kProfileSize] = {};
    std::memcpy(slots, program_dir, kDirSlotSize);
    std::memcpy(slots + 31, data_dir, kDirSlotSize);
    std::memcpy(slots + 62, nickname, kNicknameSize);
    std::memcpy(slots + 69, transfer_path, kTransferPathSize);
    profile_io(2, profile_path, slots, slots + 31, slots + 62, slots + 69, transfer_kind);
}

int find_transfer_program(char drive, char* transfer_path, uint16_t& transfer_kind) {
    if (transfer_path[0]) {
        if (file_count(transfer_path) == 0) return 1;
        for (const TransferProgram& p : transfer_programs)
            if (std::strstr(transfer_path, p.name)) {
                transfer_kind = p.kind;
                return 0;
            }
        return 1;
    }
    char* list = static_cast<char*>(rt_malloc(1000));
    if (!list) {
        error_box(no_memory_text);
        rt_chdir("\\");
        pm_fatal(nullptr);
    }
    static const int orders[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}};
    const int* order = orders[transfer_kind == TRANSFER_T41COPY ? 1 : transfer_kind == TRANSFER_KOJACOPY ? 2 : 0];
    int result = 1;
    for (int i = 0; i < 3 && result; ++i) {
        const TransferProgram& p = transfer_programs[order[i]];
        char pattern[16];
        std::snprintf(pattern, sizeof pattern, "%s", p.pattern);
        pattern[0] = drive;
        find_files(pattern, list, 1000);
        if (take_program(list, transfer_path)) {
            transfer_kind = p.kind;
            result = 0;
        }
    }
    rt_free(list);
    return result;
}

const char* diskette_drives() {
    char* out = diskettes->letters;
    int n = 0;
    for (const char* l = drive_letters(); *l && n < 7; ++l) {
        if (drive_is_fixed(*l) != 0 || drive_is_remote(*l) != 0) continue;
        if (*l == 'B' && diskette_count() == 1) continue;
        out[n++] = *l;
    }
    out[n] = '\0';
    return out;
}

int host_ready(char session) {
    DosLocal<char[2]> name;
    (*name)[0] = session;
    if (host_session_call(HOST_CONNECT, name.far()) != 0) return 0;
    static const char* const prompts[] = {"===>", "Ready;", "R;", "Ready(", "R("};
    int ready = 0;
    for (const char* p : prompts)
        if (host_find_text(0, 1, int(std::strlen(p)), p, 10) == 0) {
            ready = 1;
            break;
        }
    host_session_call(HOST_DISCONNECT, name.far());
    return ready;
}

namespace {

// The last installation's directories, nickname and transfer program from its profile;
// a transfer program that is gone is forgotten.
void read_last_installation(const char* profile_path, InstallSettings& s) {
    if (file_count(profile_path) == 0) return;
    read_profile(profile_path, program_dir_slot(s), data_dir_slot(s), nickname_slot(s), s.transfer_path);
    if (s.transfer_kind != TRANSFER_NOT && s.transfer_path[0] && file_count(s.transfer_path) == 0)
        s.transfer_path[0] = '\0';
}

// The diskette drives to offer: only the program's own drive when it is the package
// diskette, else the diskette drives (the own one only when it holds the package).
// True when the program runs from the package diskette.
bool list_diskette_sources(const char* profile_path, InstallSettings& s) {
    char floppies[5];
    std::snprintf(floppies, sizeof floppies, "%s", diskette_drives());
    const char own = profile_path[0];
    const bool from_package_diskette =
        drive_is_fixed(own) == 0 && drive_is_remote(own) == 0 && drive_ready(own) <= 1 && holds_package(own);
    s.drive_count = 0;
    if (from_package_diskette) {
        s.drive_letters[s.drive_count++] = own;
    } else {
        for (const char* l = floppies; *l && s.drive_count < 4; ++l)
            if (*l != own || holds_package(own)) s.drive_letters[s.drive_count++] = *l;
    }
    s.drive_letters[s.drive_count] = '\0';
    return from_package_diskette;
}

// The transfer program of s.transfer_kind on the fixed local drive C:; without one no
// host session is offered and the kind and path are cleared.
bool transfer_program_on_c(InstallSettings& s) {
    if (fixed_and_local('C') && find_transfer_program('C', s.transfer_path, s.transfer_kind) == 0) return true;
    s.session_count = 0;
    s.transfer_kind = TRANSFER_NONE;
    s.transfer_path[0] = '\0';
    return false;
}

// The host sessions the emulator offers (at most six) with a transfer program for
// them; without any, one unnamed session through T41COPY, asked for at the start.
void list_host_sessions(InstallSettings& s) {
    s.session_count = 0;
    s.session_letters[0] = '\0';
    s.ask_session = 0;
    if (s.transfer_kind == TRANSFER_NOT) {
        s.transfer_path[0] = '\0';
        return;
    }
    s.session_count = int16_t(host_session_count());
    if (s.session_count != 0) {
        if (s.transfer_kind == TRANSFER_NONE) s.transfer_kind = TRANSFER_RECEIVE;
        if (transfer_program_on_c(s)) {
            std::snprintf(s.session_letters, sizeof s.session_letters, "%s", host_session_letters());
            if (s.session_count > 6) s.session_count = 6;
        }
    }
    if (s.session_count == 0) {
        if (s.transfer_kind == TRANSFER_NONE) s.transfer_kind = TRANSFER_T41COPY;
        if (transfer_program_on_c(s)) {
            s.session_count = 1;
            std::strcpy(s.session_letters, " ");
            s.ask_session = 1;
        }
    }
}

// Drive A: when there is no source at all; the choices end at the marks' end.
void place_sources(InstallSettings& s) {
    if (s.session_count == 0 && s.drive_count == 0) {
        s.drive_count = 1;
        std::strcpy(s.drive_letters, "A");
    }
    s.value_start = int16_t(kMarksEnd - (s.session_count + s.drive_count));
}

// The package diskette, else the first named host session that shows a ready prompt.
void preselect_source(InstallSettings& s, bool from_package_diskette) {
    if (from_package_diskette) {
        s.values[s.value_start + s.session_count] = 0x10;
        return;
    }
    for (int i = 0; i < s.session_count && s.session_letters[i]; ++i)
        if (s.session_letters[i] != ' ' && host_ready(s.session_letters[i])) {
            s.values[s.value_start + i] = 0x10;
            break;
        }
}

// The program directory: the last installation's, else where ZB.EXE is found (beside
// the program on a fixed drive, then on the fixed local drives), else C:\ZEB. True
// when it holds ZB.EXE or comes from the profile.
bool propose_program_dir(const char* profile_path, InstallSettings& s) {
    char* program_dir = program_dir_slot(s);
    char name[80] = "";
    bool found = false;
    if (program_dir[0]) {
        dir_and_name(name, sizeof name, program_dir, "ZB.EXE");
        found = true;
    } else {
        s.hint = "";
        if (drive_is_fixed(profile_path[0]) == 1) {
            beside(name, sizeof name, profile_path, "ZB.EXE");
            found = file_count(name) != 0;
        }
        if (!found) found = found_on_fixed_drive("ZB.EXE", name, sizeof name);
        if (!found) std::strcpy(name, "C:\\ZEB\\ZB.EXE");
    }
    directory_into_slot(program_dir, name);
    return found;
}

// Up to six characters of a data file's name after "ZB" ("ZBMUSTER.NAM": "MUSTER").
void nickname_of_data_file(const char* path, char* candidate) {
    const char* file = std::strrchr(path, '\\');
    file = file ? file + 1 : path;
    if (std::strlen(file) < 2) return;
    file += 2;
    int i = 0;
    while (file[i] && file[i] != '.' && i < 6) {
        candidate[i] = file[i];
        ++i;
    }
    candidate[i] = '\0';
}

// The data directory: the last installation's, else where a ZB*.NAM data file is found
// (beside the program, then on the fixed local drives), else A:\. A data file found
// gives its nickname into `candidate` (7 bytes).
void propose_data_dir(const char* profile_path, InstallSettings& s, bool program_found, char* candidate) {
    char* data_dir = data_dir_slot(s);
    char name[80] = "";
    bool taken = false;
    bool real_file = false;
    if (program_found) {
        if (data_dir[0]) {
            dir_and_name(name, sizeof name, data_dir, "ZB*.NAM");
            taken = true;
        } else {
            char pattern[80];
            beside(pattern, sizeof pattern, profile_path, "ZB*.NAM");
            taken = real_file = first_found(pattern, name, sizeof name);
            if (!taken) taken = real_file = found_on_fixed_drive("ZB*.NAM", name, sizeof name);
        }
    }
    if (!taken) std::strcpy(name, "A:\\ZB*.NAM");
    if (real_file) nickname_of_data_file(name, candidate);
    directory_into_slot(data_dir, name);
}

// The profile's nickname, else the data file's; "ABR" stands for an empty field.
void propose_nickname(char* nickname, const char* candidate) {
    text_rtrim(nickname);
    if (!nickname[0]) std::strcpy(nickname, candidate);
    if (text_same_nocase(nickname, "ABR")) nickname[0] = '\0';
}

}  // namespace

int survey_environment(const char* profile_path, InstallSettings& s) {
    std::memset(s.values, 0, sizeof s.values);
    std::memset(s.transfer_path, 0, sizeof s.transfer_path);
    s.hint = hint_text;
    read_last_installation(profile_path, s);
    const bool from_package_diskette = list_diskette_sources(profile_path, s);
    list_host_sessions(s);
    place_sources(s);
    preselect_source(s, from_package_diskette);
    const bool program_found = propose_program_dir(profile_path, s);
    char candidate[7] = "";
    propose_data_dir(profile_path, s, program_found, candidate);
    propose_nickname(nickname_slot(s), candidate);
    return 0;
}
