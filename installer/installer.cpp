// The main sequence: switches, DOS version, panel manager, information window,
// survey, main panel and the installation loop.
#include "installer/installer.h"

#include <cstdio>
#include <cstring>

#include "dos/drives.h"
#include "dos/text.h"
#include "installer/internal/dialogs.h"
#include "installer/internal/retrieve.h"
#include "installer/internal/settings.h"
#include "panel/core/keys.h"
#include "panel/core/panel.h"
#include "platform/seam/cp437.h"
#include "platform/seam/pc.h"

namespace {

const char* const main_panel = "ZBUPDATE";
const char* const info_window = "ZBUPLOGO";

struct Driver {
    char message_file_path[80];
    char profile_path[66];
    InstallSettings settings;
};
DosData<Driver> driver;

[[noreturn]] void end_at_root() {
    rt_chdir("\\");
    pm_fatal(nullptr);
}

void show_information_window() {
    window_create(info_window, 4, 10, 20, 70, 1);
    window_title(info_window, 1, "ZBUPDATE 1.0 - DOS Downloadprogramm für die"_cp);
    window_title(info_window, 2, "Installation des PC-ZEB-Programmes");
    window_fkeys(info_window, "11001000000000");
    static const char* const rows[9] = {
        "",
        "Benutzerunterstützung:"_cp,
        "",
        "          Erika Muster    KVXNODE1 ZEB01",
        "          Hans Beispiel   KVXNODE1 ZEB02",
        "          Jutta Probe     KVXNODE2 ZEB03",
        "",
        "  Vemo Benutzer beachten bitte die Hinweise im Kabis",
        "                    unter ZEBINFO.",
    };
    for (int i = 0; i < 9; ++i) window_text(info_window, 4 + i, 2, rows[i], 1);
    window_show(info_window, 1);
    dialog_run(info_window, nullptr);
}

// The installation loop on the main panel; returns when the user leaves or an
// installation has been carried out.
void run_main_panel(Driver& d) {
    InstallSettings& s = d.settings;
    for (bool done = false; !done;) {
        dialog_run(main_panel, s.values + s.value_start);
        const uint16_t key = pm_last_key();
        if (key == key_esc || key == key_f3) break;
        if (key != key_eingabe) continue;
        char drive = 0, session = 0;
        if (const int field = validate_main_panel(s, drive, session)) {
            field_focus(main_panel, field);
            continue;
        }
        if (!drive && s.ask_session) {
            if (s.transfer_kind == TRANSFER_T41COPY)
                session = 'E';
            else
                ask_session(session);
        }
        if (pm_last_key() != key_eingabe) continue;
        window_show(main_panel, 0);
        if (retrieve_package(drive, session, s.transfer_path, s.transfer_kind, program_dir_slot(s), data_dir_slot(s),
                             nickname_slot(s)) == kRetrievalFailed) {
            window_show(main_panel, 1);
            fields_redraw(main_panel);
            continue;
        }
        write_profile(d.profile_path, program_dir_slot(s), data_dir_slot(s), nickname_slot(s), s.transfer_path,
                      s.transfer_kind);
        done = true;
    }
}

}  // namespace

void run_installer(int argc, char** argv) {
    Driver& d = *driver;
    uint16_t mode = 0xFF;
    const uint8_t* colours = nullptr;
    d.settings.transfer_kind = TRANSFER_NONE;
    for (int i = 1; i < argc; ++i) {
        if (text_same_nocase(argv[i], "/NOT")) {
            d.settings.transfer_kind = TRANSFER_NOT;
        } else if (text_same_nocase(argv[i], "/MONO")) {
            colours = colour_table_mono;
            mode = 7;
        }
    }
    // DOS 2.00 to 2.19 (major × 10 + minor ÷ 10 is 20 or 21) is too old: the run ends here.
    const DosVersion v = dos_version();
    if (const int tenths = v.major * 10 + v.minor / 10; tenths == 20 || tenths == 21) {
        rt_chdir("\\");
        rt_exit(1);
    }

    // The message file and the profile lie beside the program, with its base name.
    std::snprintf(d.message_file_path, sizeof d.message_file_path, "%s", argc > 0 ? argv[0] : "");
    for (char* c = d.message_file_path; *c; ++c) *c = char_upper(*c);
    const std::size_t n = std::strlen(d.message_file_path);
    if (n >= 3) std::memcpy(d.message_file_path + n - 3, "MSG", 3);
    pm_set_msg_file_name(d.message_file_path);
    pm_set_enter_advances(1);
    pm_start(mode, colours, nullptr);
    // A program path too long for the profile's buffer gets no profile: cut, "PRO" would
    // land in the middle of the name and the profile would go to a file of its own.
    if (std::snprintf(d.profile_path, sizeof d.profile_path, "%s", d.message_file_path) >= int(sizeof d.profile_path))
        std::memset(d.profile_path, 0, sizeof d.profile_path);
    const std::size_t p = std::strlen(d.profile_path);
    if (p >= 3) std::memcpy(d.profile_path + p - 3, "PRO", 3);

    window_create(main_panel, 1, 1, 0, 0, 0);
    window_title(main_panel, 1, "Installation der Zebulatur");
    window_title(main_panel, 2, "KVX Intern");
    window_fkeys(main_panel, "11001000000000");
    fields_allocate(main_panel, 4);
    window_show(main_panel, 1);

    show_information_window();
    if (pm_last_key() == key_esc || pm_last_key() == key_f3) end_at_root();
    window_close(info_window);

    if (file_count("C:\\QRNSDIST\\UTIL\\QRNSINST.EXE") != 0) {
        warning_box("Sie haben QRNS installiert.\nBitte benutzen Sie Software-Update,\num die ZEB zu aktualisieren!");
    } else {
        moment_window(1, "Die Systemumgebung wird ermittelt.", nullptr);
        survey_environment(d.profile_path, d.settings);
        moment_window(0, nullptr, nullptr);
        if (build_main_panel(main_panel, d.settings) != 0)
            error_box(no_memory_text);
        else
            run_main_panel(d);
    }
    window_show(main_panel, 0);
    window_destroy(main_panel);
    end_at_root();
}

int zbupdate_main(int argc, char** argv) {
    pm_set_message_origin(14, 35);
    run_installer(argc, argv);
}
