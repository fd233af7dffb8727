// The package from the diskettes or the host, run with " -o " into the program
// directory, the start file, the clean-up, the data-name files and the package's
// information batch file.
#include "installer/internal/retrieve.h"

#include <cstdio>
#include <cstring>

#include "dos/drives.h"
#include "dos/paths.h"
#include "dos/screen.h"
#include "dos/text.h"
#include "dos/timing.h"
#include "dos/video.h"
#include "host/host_session.h"
#include "installer/internal/dialogs.h"
#include "installer/internal/settings.h"
#include "installer/start_file.h"
#include "panel/core/panel.h"
#include "platform/seam/cp437.h"

namespace {

constexpr int kCommandSize = 129;

const char* const transfer_failed_text = "Das Transferieren der ZEB Datei\nwar nicht erfolgreich!";
const char* const extraction_failed_text = "Das Extrahieren der ZEB Dateien\nwar nicht erfolgreich!";

struct Retrieval {
    char command[kCommandSize];
};
DosData<Retrieval> retrieval;

bool exists(const char* name) { return file_count(name) != 0; }

// program_dir + "\" + name.
void in_dir(char* dest, int size, const char* dir, const char* name) {
    std::snprintf(dest, std::size_t(size), "%s\\%s", dir, name);
}

// Formats into the command buffer; false when the command would not fit.
bool command(const char* format, const char* a, const char* b, const char* c) {
    char* buffer = retrieval->command;
    std::memset(buffer, 0, kCommandSize);
    const int n = std::snprintf(buffer, kCommandSize, format, a, b, c);
    return n >= 0 && n < kCommandSize;
}

// The extraction target: the program directory, the root of a drive with its "\"
// ("C:" alone would be the drive's current directory, which need not be its root).
void extraction_command(const char* package, const char* program_dir) {
    command("%s -o %s%s", package, program_dir, std::strlen(program_dir) == 2 ? "\\" : "");
}

int from_diskette(char drive, const char* program_dir, const char* data_dir, const char* nickname) {
    while (drive_ready(drive) > 1)
        if (!confirm_drive(drive)) return kRetrievalFailed;
    int part = 0;
    bool found = false;
    static const char* const names[3] = {"ZBZIP.EXE", "ZBZIP1.EXE", "ZBZIP2.EXE"};
    for (int i = 0; i < 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%c:\\%s", drive, names[i]);
        if (i == 0) part = 3;
        if (i == 1) part = 1;
        if (i == 2 && part == 1) {
            for (;;) {
                info_box("Bitte ZEB Diskette 2 einlegen!");
                if (drive_ready(drive) > 1) continue;
                if (exists(name)) break;
                alert_tones();
            }
            part = 2;
        }
        if (!exists(name)) {
            part = 0;
            continue;
        }
        found = true;
        extraction_command(name, program_dir);
        screen_clear(7);
        if (rt_system(retrieval->command) != 0) {
            // Shown over what the package printed, which stays readable around the box.
            error_box(extraction_failed_text);
            return kRetrievalFailed;
        }
        // A start file that cannot be written has shown its message; the parts found
        // still count as installed.
        if (write_start_file(program_dir, data_dir, nickname)) {
            char template_name[48];
            in_dir(template_name, sizeof template_name, program_dir, "ZEBSTART.BAT");
            rt_remove(template_name);
        }
    }
    if (part != 0 || found) return kRetrieved;
    warning_box("Diese Diskette ist keine\nZEB-Installationsdiskette!");
    return kRetrievalFailed;
}

// The transfer program's command line in the command buffer; false when it does not fit.
bool transfer_command(uint16_t kind, const char* transfer_path, char session, const char* program_dir) {
    char letter[3] = "";
    switch (kind) {
    case TRANSFER_RECEIVE:
        if (session != 'E' && session != ' ') std::snprintf(letter, sizeof letter, "%c:", session);
        return command("%s %s\\ZBZIP.EXE %sZBZIP EXEBIN * ", transfer_path, program_dir, letter);
    case TRANSFER_T41COPY: return command("%s h:ZBZIP EXEBIN * %s\\ZBZIP.EXE /b%s", transfer_path, program_dir, "");
    case TRANSFER_KOJACOPY:
        letter[0] = session;
        return command("%s h%s:ZBZIP EXEBIN * %s\\ZBZIP.EXE /B /ST", transfer_path, letter, program_dir);
    default: return false;
    }
}

// The package that a transfer (or the user, with /NOT) put into the program directory.
int install_downloaded(const char* program_dir, const char* data_dir, const char* nickname, bool patch) {
    if (extract_package(program_dir) == 0) return kRetrievalFailed;
    if (!write_start_file(program_dir, data_dir, nickname)) return kRetrievalFailed;
    remove_package(program_dir);
    if (patch) patch_name_files(data_dir);
    return kRetrieved;
}

int from_host(char session, const char* transfer_path, uint16_t kind, const char* program_dir, const char* data_dir,
              const char* nickname, int session_count) {
    char package[48];
    in_dir(package, sizeof package, program_dir, "ZBZIP.EXE");
    if (kind == TRANSFER_NOT) {
        // /NOT without a diskette: a package that lies in the program directory already.
        if (!exists(package)) {
            error_box("ZBZIP.EXE konnte nicht gefundenwerden.");
            return kRetrievalFailed;
        }
        return install_downloaded(program_dir, data_dir, nickname, false);
    }
    const bool ready = kind == TRANSFER_RECEIVE && session_count != 0 && host_ready(session);
    if (!ready && !confirm_session(session)) return kRetrievalFailed;

    if (transfer_command(kind, transfer_path, session, program_dir)) {
        const char* line = retrieval->command;
        screen_clear(7);
        video_put_chars(line, int(std::strlen(line)), 0, 0);
        cursor_goto(1, 0);
        rt_system(line);
    }
    if (!exists(package)) {
        error_box(transfer_failed_text);
        return kRetrievalFailed;
    }
    return install_downloaded(program_dir, data_dir, nickname, true);
}

}  // namespace

int retrieve_package(char drive, char session, const char* transfer_path, uint16_t transfer_kind, char* program_dir,
                     char* data_dir, char* nickname) {
    text_rtrim(program_dir);
    const std::size_t n = std::strlen(program_dir);
    if (n && program_dir[n - 1] == '\\') program_dir[n - 1] = '\0';
    text_rtrim(data_dir);
    text_rtrim(nickname);
    if (!nickname[0]) std::strcpy(nickname, "ABR");
    std::memset(retrieval->command, 0, kCommandSize);
    const int session_count = host_session_count();

    const int result =
        drive ? from_diskette(drive, program_dir, data_dir, nickname)
              : from_host(session, transfer_path, transfer_kind, program_dir, data_dir, nickname, session_count);
    if (result == kRetrieved) {
        char info[48];
        in_dir(info, sizeof info, program_dir, "ZBINFO.bat");
        if (exists(info)) rt_system(info);
    }
    if (std::strlen(program_dir) == 2) std::strcat(program_dir, "\\");
    return result;
}

int extract_package(const char* program_dir) {
    char package[48];
    in_dir(package, sizeof package, program_dir, "ZBZIP.EXE");
    if (!exists(package)) return 0;
    extraction_command(package, program_dir);
    rt_system(retrieval->command);
    return 1;
}

int remove_package(const char* program_dir) {
    char name[48];
    in_dir(name, sizeof name, program_dir, "ZBZIP.EXE");
    rt_remove(name);
    in_dir(name, sizeof name, program_dir, "ZEBSTART.BAT");
    rt_remove(name);
    return 1;
}

void patch_name_files(const char* data_dir) {
    char pattern[48];
    const std::size_t n = std::strlen(data_dir);
    // A data directory at the root of a drive keeps its single "\".
    std::snprintf(pattern, sizeof pattern, "%s%s*.nam", data_dir, n && data_dir[n - 1] == '\\' ? "" : "\\");
    char list[255];
    find_files(pattern, list, sizeof list);
    char name[255];
    for (int i = 1; text_field(list, name, i, '|'); ++i) {
        DosFile* f = rt_fopen(name, "r+b");
        if (!f) continue;
        rt_fseek(f, 134, RT_SEEK_SET);
        rt_fwrite(" 2", 1, 2, f);
        rt_fclose(f);
    }
}
