// Start-up, shutdown and the fatal end of the panel manager; the colour tables and
// the built-in F-key labels.
#include <cstdlib>
#include <cstring>

#include "dos/drives.h"
#include "dos/video.h"
#include "panel/core/message_numbers.h"
#include "panel/core/panel.h"
#include "panel/core/state.h"
#include "platform/seam/cp437.h"
#include "platform/seam/crt.h"
#include "platform/seam/pc.h"

const uint8_t colour_table_colour[colour_count] = {
    0x71, 0x71, 0x70, 0x07, 0x17, 0x70, 0x30, 0x47, 0x78, 0x08,  //
    0x31, 0x31, 0x30, 0x47, 0x17, 0x30, 0x70, 0x07, 0x38, 0x48,  //
    0x13, 0x13, 0x17, 0x60, 0x70, 0x17, 0x30, 0x47, 0x18, 0x68,  //
    0x71, 0x70, 0x70,                                            // "MESSAGE"
    0x60, 0x60, 0x60, 0x07,                                      // "WARNING"
    0x47, 0x47, 0x47,                                            // "ERROR"
};

const uint8_t colour_table_mono[colour_count] = {
    0x70, 0x70, 0x70, 0x02, 0x02, 0x70, 0x02, 0x70, 0x02, 0x70,  //
    0x02, 0x02, 0x02, 0x70, 0x70, 0x02, 0x70, 0x02, 0x70, 0x02,  //
    0x02, 0x02, 0x02, 0x70, 0x70, 0x02, 0x70, 0x02, 0x70, 0x02,  //
    0x70, 0x70, 0x70,                                            //
    0x70, 0x70, 0x70, 0x02,                                      //
    0x02, 0x02, 0x02,                                            //
};

namespace {

const char* const builtin_labels[fkey_label_count] = {
    " Eingabe "_cp,
    " Esc=abbrechen "_cp,
    " F1=Hilfe "_cp,
    " F2=erw. Hilfe "_cp,
    " F3=verlassen "_cp,
    " F4=Bedienerführung "_cp,
    " F5=aktualisieren "_cp,
    " F6=Sprung vorwärts "_cp,
    " F7=rückw. "_cp,
    " F8=vorw. "_cp,
    " F9=Hilfetext für Tasten "_cp,
    " F10=Aktionen "_cp,
    " F11=Hilfeindex "_cp,
    ""_cp,
    " Weiter: "_cp,
};

const char* const no_memory_text = "Nicht genügend Hauptspeicher!"_cp;
const char* const blank_label = " ";
const char* const not_ready_text = "Panel-Manager noch nicht bereit! \nFehler:"_cp;

// The text video memory the panel manager draws into: B000h when the equipment byte
// reports a monochrome adapter, else by the video mode.
FarPtr panel_video_memory() {
    const uint8_t equipment = peek_byte(0x0040, 0x0010);
    if ((equipment & 0x30) == 0x30) return FarPtr{0xB000, 0};
    const uint16_t mode = video_mode(0xFF) & 0xFF;
    if (mode >= 0x0D) return FarPtr{0xA000, 0};
    if (mode == 7) return FarPtr{0xB000, 0};
    return FarPtr{0xB800, 0};
}

constexpr int fkey_label_line_size = 50;  // 49 characters

// Releases the labels that a former start read from the panel library.
void release_fkey_labels() {
    if (!pm->fkey_labels_owned) return;
    for (int i = 0; i < fkey_label_count; ++i)
        if (pm->fkey_labels[i] != blank_label) rt_free(const_cast<char*>(pm->fkey_labels[i]));
    pm->fkey_labels_owned = 0;
}

// The F-key labels of the panel library's "F_KEYS" label (each framed by blanks; a
// label the library lacks is one blank), or the built-in ones.
void load_fkey_labels() {
    if (!pm->panel_file || find_label("F_KEYS", pm->panel_file) != 0) {
        for (int i = 0; i < fkey_label_count; ++i) pm->fkey_labels[i] = builtin_labels[i];
        return;
    }
    char line[fkey_label_line_size];
    for (int i = 0; i < fkey_label_count; ++i) pm->fkey_labels[i] = blank_label;
    pm->fkey_labels_owned = 1;
    for (int i = 0; i < fkey_label_count; ++i) {
        const int length = read_panel_line(line, fkey_label_line_size, pm->panel_file);
        if (length < 0) break;
        auto* label = static_cast<char*>(rt_malloc(std::size_t(length) + 3));
        if (!label) pm_fatal(msg_no_memory_for_fkey_labels);
        label[0] = ' ';
        std::memcpy(label + 1, line, std::size_t(length));
        label[length + 1] = ' ';
        label[length + 2] = '\0';
        pm->fkey_labels[i] = label;
    }
}

// The base path with its last three characters replaced by the extension, or none
// when no such file exists.
const char* data_file_name(const char* base_path, const char* extension) {
    const std::size_t length = std::strlen(base_path);
    if (length < 3) return nullptr;
    auto* name = static_cast<char*>(rt_malloc(length + 1));
    if (!name) pm_fatal(no_memory_text);
    std::memcpy(name, base_path, length - 3);
    std::memcpy(name + length - 3, extension, 4);
    if (file_count(name) > 0) return name;
    rt_free(name);
    return nullptr;
}

// Hides and destroys every displayed window, destroys the others and releases the
// screen buffer.
void remove_all_windows() {
    while (pm->display_stack) {
        char name[window_name_size];
        std::memcpy(name, pm->display_stack->name, sizeof name);
        window_show(name, 0);
        window_destroy(name);
    }
    while (pm->window_head) window_destroy(pm->window_head->name);
    rt_free(pm->screen_buffer);
    pm->screen_buffer = nullptr;
}

void create_message_window(const char* name, int frame_type) {
    const int r = pm->message_row;
    const int c = pm->message_column;
    window_create(name, r, c, r + 10, c + 40, frame_type);
}

}  // namespace

int pm_start(uint16_t mode, const uint8_t* colours, const char* base_path) {
    const bool first = pm->first_start != 0;
    release_fkey_labels();
    pm->fkey_labels[0] = nullptr;
    uint16_t current = video_mode(0xFF) & 0xFF;
    if (first) {
        pm->start_video_mode = current;
        rt_system("CLS");
    }
    if (mode == 0xFF) mode = current;
    if (mode != current) current = video_mode(mode) & 0xFF;
    // The video address follows the mode the panel manager runs in, so it is taken
    // only once that mode is set.
    if (first) pm->video_base = panel_video_memory();
    cursor_shape(0);
    pm->screen_row_count = int16_t(screen_rows());
    if (!first) remove_all_windows();
    // A base path names the message, help and panel library files beside it.
    if (first && base_path) {
        if (const char* name = data_file_name(base_path, "MSG")) pm->msg_file_name = name;
        pm->help_file_name = data_file_name(base_path, "HLP");
        pm->panel_file_name = data_file_name(base_path, "PAN");
    }

    pm->screen_buffer = static_cast<uint8_t*>(rt_calloc(std::size_t(pm->screen_row_count) * 160, 1));
    if (!pm->screen_buffer) pm_fatal(no_memory_text);

    if (colours)
        std::memcpy(pm->colours, colours, colour_count);
    else if (first)
        std::memcpy(pm->colours, mode == 7 ? colour_table_mono : colour_table_colour, colour_count);

    create_message_window("ERROR", 6);
    create_message_window("WARNING", 5);
    create_message_window("MESSAGE", 4);
    for (const char* name : {"ERROR", "WARNING", "MESSAGE"}) slot_define(name, '1', 1, 2, window_query(name, 4) - 2, 1);
    pm->message_param[0] = '\0';

    if (first && pm->panel_file_name) {
        pm->panel_file = open_shared(pm->panel_file_name, "rb");
        if (!pm->panel_file) pm_fatal(msg_panel_file_missing);
    }
    load_fkey_labels();
    pm->first_start = 0;
    return 0;
}

void pm_shutdown() {
    remove_all_windows();
    if ((video_mode(0xFF) & 0xFF) != pm->start_video_mode) video_mode(pm->start_video_mode);
    rt_system("CLS");
    cursor_shape(3);
}

void pm_fatal(const char* message) {
    if (!message) {
        pm_shutdown();
        rt_fcloseall();
        rt_exit(0);
    }
    // A fatal end inside the error box of another may show its own box; a third one
    // goes to the console, so that a failing box cannot recur without end.
    // The error box needs the window "ERROR" with its slot; during start-up, before it
    // is whole (a failed allocation while the message windows are made), the message
    // goes to the console, instead of a second fatal end for the missing slot.
    const bool box_ready = window_find("ERROR", nullptr) && slot_query("ERROR", '1', 0);
    if (++pm->fatal_depth <= 2 && box_ready) {
        error_box(message);
        pm_shutdown();
    } else {
        pm_shutdown();
        rt_printf("\n\n%s\n%s\n", not_ready_text, message);
    }
    const int status = int(std::strtol(message, nullptr, 10));
    rt_fcloseall();
    rt_exit(status);
}
