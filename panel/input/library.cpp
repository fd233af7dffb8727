// The panel library: a text file of panels under labels, optionally with a label
// index at its start, from which windows are built by name. The help file uses the
// same labels and line reader.
#include <cstdlib>
#include <cstring>

#include "dos/text.h"
#include "panel/core/message_numbers.h"
#include "panel/core/panel.h"
#include "panel/core/state.h"

namespace {

constexpr int line_size = 81;        // definition lines
constexpr int index_line_size = 21;  // the first line and the index entries
constexpr int label_line_size = 13;
constexpr int max_pulldown_items = 9;

[[noreturn]] void fail_with_name(const char* name, const char* message) {
    set_message_param(name);
    pm_fatal(message);
}

bool starts_with(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

bool section_end(const char* line) { return line[0] == '.' || line[0] == ':'; }

bool is_blank(const char* line) {
    for (; *line; ++line)
        if (*line != ' ') return false;
    return true;
}

// ":" followed by exactly the name.
bool is_label_line(const char* line, const char* name) { return line[0] == ':' && std::strcmp(line + 1, name) == 0; }

// Reads significant lines until one begins with "." or ":".
void skip_section(char* line, DosFile* file) {
    while (!section_end(line)) read_panel_line(line, line_size, file);
}

char* allocate_line() {
    auto* line = static_cast<char*>(rt_malloc(line_size));
    if (!line) pm_fatal(msg_no_memory_for_fkey_labels);
    line[0] = '\0';
    return line;
}

// The items of a list up to the next section: measured in one pass, then read into
// slots of width + 1 bytes after a seek back. drop_marks: an item that begins with
// "!" is stored without it and its number is recorded in `off` (as "!" at its index).
struct ListItems {
    char* texts;
    int count;
    int width;
    int leading;  // blank lines before the first item
    int after;    // blank lines after the first item
};

ListItems read_list(char* line, DosFile* file, bool drop_marks, char* off) {
    ListItems list{nullptr, 0, 0, 0, 0};
    long first_item = rt_ftell(file);
    for (;;) {
        const long position = rt_ftell(file);
        if (read_panel_line(line, line_size, file) < 0 || section_end(line)) break;
        if (is_blank(line)) {
            if (list.count == 0)
                ++list.leading;
            else
                ++list.after;
            continue;
        }
        if (list.count == 0) first_item = position;
        ++list.count;
        const int width = int(std::strlen(line)) - (line[0] == '!' ? 1 : 0);
        if (width > list.width) list.width = width;
    }
    rt_fseek(file, first_item, 0);
    const int slot = list.width + 1;
    list.texts = static_cast<char*>(rt_malloc(std::size_t(list.count) * std::size_t(slot) + 1));
    if (!list.texts) pm_fatal(msg_no_memory_for_fkey_labels);
    std::memset(list.texts, ' ', std::size_t(list.count) * std::size_t(slot));
    list.texts[list.count * slot] = '\0';
    for (int i = 0; i < list.count; ++i) {
        read_panel_line(line, line_size, file);
        const char* text = line;
        if (drop_marks && text[0] == '!') {
            ++text;
            if (i < max_pulldown_items) off[i] = '!';
        }
        char* dest = list.texts + i * slot;
        int length = int(std::strlen(text));
        if (length > list.width) length = list.width;
        std::memcpy(dest, text, std::size_t(length));
        dest[length] = '\0';
    }
    return list;
}

// Turns every "&x" of a line written from `column` into blanks and a text slot with key x.
void define_slots(Window* w, char* line, int row, int column) {
    const int length = int(std::strlen(line));
    for (int q = 1; q < length; ++q) {
        if (line[q - 1] != '&' || line[q] == ' ') continue;
        const char key = line[q];
        line[q - 1] = ' ';
        line[q] = ' ';
        int width = 0;
        while (q - 1 + width < length && line[q - 1 + width] == ' ') ++width;
        if (q - 1 + width >= length) width = w->inner_width - (column + q - 1) + 1;
        if (width <= 0) fail_with_name(w->name, msg_does_not_fit_window);
        bool after_colon = false;
        for (int i = q - 3; i < q && q >= 5; ++i) after_colon = after_colon || line[i - 1] == ':';
        slot_define(w->name, key, row, column + q - 1, width, after_colon ? 2 : 1);
    }
}

// Type and format of descriptor k (from 1) of an ".input" list; false when the list
// has fewer descriptors.
bool parse_descriptor(const char* list, int k, char* type, int* format) {
    const char* d = list;
    for (int i = 1; i < k; ++i) {
        d = std::strchr(d, ';');
        if (!d) return false;
        ++d;
    }
    while (*d == ' ') ++d;
    *type = 'a';
    *format = 0;
    if (*d == '\0' || *d == ';' || starts_with(d, ".*")) return true;
    if (*d == 'd') {
        *type = 'd';
        *format = d[1] == '0' || d[1] == '2' || d[1] == '3' ? d[1] - '0' : 1;
        return true;
    }
    int clear = 0;
    if (*d == 'e') {
        clear = 10;
        ++d;
    }
    if (*d == '.' && d[1] >= '0' && d[1] <= '9') {
        *type = '+';
        *format = d[1] - '0' + clear;
        return true;
    }
    if (*d != '\0' && *d != ';') *type = *d;
    if ((*d == '+' || *d == '-') && d[1] == '.' && d[2] >= '0' && d[2] <= '9') *format = d[2] - '0';
    *format += clear;
    return true;
}

struct Loader {
    const char* name;
    Window* w;
    DosFile* file;
    char* line;
    char* descriptors;
    int field;
    int row;
};

void load_fast_keys(Loader& l) {
    const int n = std::atoi(std::strlen(l.line) > 10 ? l.line + 10 : "");
    if (n > 0) {
        auto* keys = static_cast<uint16_t*>(rt_calloc(std::size_t(n), sizeof(uint16_t)));
        auto* codes = static_cast<uint16_t*>(rt_calloc(std::size_t(n), sizeof(uint16_t)));
        if (!keys || !codes) pm_fatal(msg_no_memory_for_fast_keys);
        char value[line_size];
        for (int i = 0; i < n; ++i) {
            read_panel_line(l.line, line_size, l.file);
            keys[i] = uint16_t(std::atoi(text_field(l.line, value, 1, ';') ? value : ""));
            codes[i] = uint16_t(std::atoi(text_field(l.line, value, 2, ';') ? value : ""));
        }
        fast_keys_allocate(l.name, n);
        fast_keys_set(l.name, keys, codes);
        rt_free(keys);
        rt_free(codes);
    }
    read_panel_line(l.line, line_size, l.file);
    skip_section(l.line, l.file);
}

void load_action_bar(Loader& l) {
    const int n = std::atoi(std::strlen(l.line) > 8 ? l.line + 8 : "");
    actions_allocate(l.name, n);
    char* labels = allocate_line();
    char* names = allocate_line();
    char* line = allocate_line();
    const long resume = rt_ftell(l.file);
    read_panel_line(labels, line_size, l.file);
    read_panel_line(names, line_size, l.file);
    int column = 4;
    for (int i = 1; i <= n; ++i) {
        char label[line_size] = "";
        char pulldown[line_size] = "";
        text_field(labels, label, i, ';');
        text_field(names, pulldown, i, ';');
        if (find_label(pulldown, l.file) != 0) fail_with_name(pulldown, msg_panel_missing);
        char help[help_name_size] = "";
        const long items_start = rt_ftell(l.file);
        char test[6];
        read_panel_line(test, sizeof test, l.file);
        if (std::strcmp(test, ".help") == 0)
            read_panel_line(help, help_name_size, l.file);
        else
            rt_fseek(l.file, items_start, 0);
        char off[max_pulldown_items + 1] = {};
        ListItems items = read_list(line, l.file, true, off);
        for (int k = 1; k <= items.count && k <= max_pulldown_items; ++k)
            if (off[k - 1] == '!') choice_switch_off(l.name, i * 10 + k);
        action_define(l.name, i, column, label, pulldown, items.texts, items.count, items.width + 1);
        for (int k = 1; k <= items.count && k <= max_pulldown_items; ++k)
            if (l.w->action_marks[i * 10 + k] == '!') choice_switch_off(l.name, i * 10 + k);
        column += int(std::strlen(label)) + 2;
        if (help[0]) window_help(pulldown, help);
        rt_free(items.texts);
    }
    rt_free(labels);
    rt_free(names);
    rt_free(line);
    rt_fseek(l.file, resume, 0);
}

// A ".select" list; true when it made the window a scrolling list, which ends the panel.
bool load_list(Loader& l) {
    const char* t = std::strlen(l.line) > 8 ? l.line + 8 : "";
    while (*t == ' ') ++t;
    const char type = *t ? *t : 's';
    ++l.field;
    ListItems items = read_list(l.line, l.file, false, nullptr);
    l.row += items.leading;
    // A list without items keeps one line, so that the window cursor can stand in it
    // (a field of no cells would never take the keyboard).
    field_define(l.name, l.field, l.row, 4, items.count > 0 ? items.count : 1, items.width > 0 ? items.width : 1, type,
                 0, items.texts, items.count, items.width + 1);
    l.row += items.count + items.after;
    if (l.w->list_mode != 0) {
        if (l.w->field_count > 1) pm_fatal(msg_no_room_in_window);
        return true;
    }
    // A list that fits has been drawn into the window; its texts are not needed again.
    rt_free(items.texts);
    l.w->fields[l.field - 1].items = nullptr;
    read_panel_line(l.line, line_size, l.file);
    skip_section(l.line, l.file);
    return false;
}

void load_input_lines(Loader& l) {
    std::strcpy(l.descriptors, std::strlen(l.line) > 7 ? l.line + 7 : "");
    for (;;) {
        read_panel_line(l.line, line_size, l.file);
        if (section_end(l.line)) return;
        if (l.line[0] == '\0') {
            ++l.row;
            continue;
        }
        define_slots(l.w, l.line, l.row, 4);
        window_text(l.name, l.row, 4, l.line, 1);
        char type = 'a';
        int format = 0;
        int k = 0;
        for (const char* open = std::strchr(l.line, '['); open; open = std::strchr(open + 1, '[')) {
            ++k;
            ++l.field;
            const int p = int(open - l.line) + 1;
            const char* close = std::strchr(open + 1, ']');
            const int width = close ? int(close - open) - 1 : int(std::strlen(open + 1));
            parse_descriptor(l.descriptors, k, &type, &format);
            field_define(l.name, l.field, l.row, 4 + p, 1, width, type, format, "", 0, 0);
        }
        ++l.row;
    }
}

void load_text_lines(Loader& l) {
    for (;;) {
        read_panel_line(l.line, line_size, l.file);
        if (section_end(l.line)) return;
        if (l.line[0]) {
            define_slots(l.w, l.line, l.row, 2);
            window_text(l.name, l.row, 2, l.line, 1);
        }
        ++l.row;
    }
}

void load_titles(Loader& l) {
    for (int i = 1;; ++i) {
        read_panel_line(l.line, line_size, l.file);
        if (section_end(l.line)) return;
        window_title(l.name, i, l.line);
        ++l.row;
    }
}

// The next significant line as a value of `size` bytes, then on to the next section.
void read_value(Loader& l, int size, void (*apply)(const char*, const char*)) {
    char value[line_size];
    read_panel_line(value, size, l.file);
    apply(l.name, value);
    read_panel_line(l.line, line_size, l.file);
    skip_section(l.line, l.file);
}

}  // namespace

int read_panel_line(char* buffer, int size, DosFile* stream) {
    for (;;) {
        const int length = read_line(buffer, size, stream);
        if (length < 0) {
            buffer[0] = ':';
            if (size > 1) buffer[1] = '\0';
            return -1;
        }
        if (starts_with(buffer, ".*") || starts_with(buffer, "/*")) continue;
        return length;
    }
}

int find_label(const char* label, DosFile* stream) {
    char line[index_line_size];
    rt_rewind(stream);
    if (read_line(line, index_line_size, stream) < 0) {
        rt_rewind(stream);
        return 1;
    }
    if (!starts_with(line, ":LABEL_INDEX")) {
        for (;;) {
            if (is_label_line(line, label)) return 0;
            if (read_line(line, label_line_size, stream) < 0) {
                rt_rewind(stream);
                return 1;
            }
        }
    }
    const std::size_t n = std::strlen(label);
    for (;;) {
        if (read_line(line, index_line_size, stream) < 0 || starts_with(line, ":INDEX_END")) {
            rt_rewind(stream);
            return 1;
        }
        if (std::strncmp(line, label, n) == 0 && line[n] == ' ') break;
    }
    const char* offset = std::strlen(line) > 12 ? line + 12 : "";
    while (*offset == ' ' || *offset == '\t') ++offset;
    if (*offset < '0' || *offset > '9' || rt_fseek(stream, std::atol(offset), 0) != 0 ||
        read_line(line, label_line_size, stream) < 0) {
        rt_rewind(stream);
        return 1;
    }
    return is_label_line(line, label) ? 0 : 1;
}

void load_panel(const char* name) {
    if (window_find(name, nullptr)) return;
    Loader l{name, nullptr, pm->panel_file, allocate_line(), allocate_line(), 0, 2};
    if (!l.file || find_label(name, l.file) != 0) fail_with_name(name, msg_panel_missing);

    read_panel_line(l.line, line_size, l.file);
    int header[6] = {};
    char value[line_size];
    for (int i = 0; i < 6; ++i) header[i] = std::atoi(text_field(l.line, value, i + 1, ';') ? value : "");
    window_create(name, header[0], header[1], header[2], header[3], header[4]);
    l.w = window_find(name, msg_panel_missing);
    fields_allocate(name, header[5]);
    skip_section(l.line, l.file);

    bool complete = false;
    while (!complete && l.line[0] != ':') {
        if (starts_with(l.line, ".help")) {
            read_value(l, help_name_size, window_help);
        } else if (starts_with(l.line, ".fkeys")) {
            read_value(l, fkey_mask_size, window_fkeys);
        } else if (starts_with(l.line, ".action")) {
            load_action_bar(l);
            ++l.row;
            read_panel_line(l.line, line_size, l.file);
            skip_section(l.line, l.file);
        } else if (starts_with(l.line, ".fastkeys")) {
            load_fast_keys(l);
        } else if (starts_with(l.line, ".title")) {
            load_titles(l);
        } else if (starts_with(l.line, ".text")) {
            load_text_lines(l);
        } else if (starts_with(l.line, ".select")) {
            complete = load_list(l);
        } else if (starts_with(l.line, ".input")) {
            load_input_lines(l);
        } else {
            // A line beginning with "." that names no section: on to the next one.
            read_panel_line(l.line, line_size, l.file);
            skip_section(l.line, l.file);
        }
    }
    rt_free(l.line);
    rt_free(l.descriptors);
}
