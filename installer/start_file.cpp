// Generation of "C:\ZEB.BAT": each template line with the four placeholders replaced.
#include "installer/start_file.h"

#include <cstdio>
#include <cstring>

#include "dos/text.h"
#include "dos/video.h"
#include "panel/core/panel.h"
#include "platform/seam/cp437.h"
#include "platform/seam/pc.h"

namespace {

constexpr int kLineSize = 256;
constexpr int kTemplateLine = 80;

struct StartFileBuffers {
    char line[kLineSize];
    char path[66];
    char output[kLineSize];
};
DosData<StartFileBuffers> buffers;

struct Placeholder {
    const char* name;
    int length;
};
const Placeholder placeholders[4] = {{"%PGMDIR", 7}, {"%DRIVE", 6}, {"%NICK", 5}, {"%DATADIR", 8}};

// The program directory followed by `name`, with one "\" between them.
void in_program_dir(char* dest, int size, const char* program_dir, const char* name) {
    const std::size_t n = std::strlen(program_dir);
    std::snprintf(dest, std::size_t(size), "%s%s%s", program_dir, n && program_dir[n - 1] == '\\' ? "" : "\\", name);
}

// Replaces every placeholder of the line. The text before a replaced placeholder is
// final for that placeholder, so text a replacement brings in is never searched for
// it again: a value with a "%" in it cannot make the passes endless, and every line
// without such a value comes out as repeated whole-line passes would give it. A line
// that would grow beyond the buffer is cut at its end. A value that joins with the
// template into a new placeholder still ends after at most one pass per character.
void substitute(char* line, char* output, const char* const values[4]) {
    int resume[4] = {0, 0, 0, 0};  // per placeholder: where its search starts
    bool replaced = true;
    for (int pass = 0; replaced && pass < kLineSize; ++pass) {
        replaced = false;
        for (int p = 0; p < 4; ++p) {
            char* at = std::strstr(line + resume[p], placeholders[p].name);
            if (!at) {
                resume[p] = int(std::strlen(line));
                continue;
            }
            const int before = int(at - line);
            std::memset(output, 0, kLineSize);
            std::snprintf(output, kLineSize, "%.*s%s%s", before, line, values[p], at + placeholders[p].length);
            const int value_length = int(std::strlen(values[p]));
            const int grow = value_length - placeholders[p].length;
            std::memcpy(line, output, kLineSize);
            line[kLineSize - 1] = '\0';
            // Every later search point moves with the text behind it.
            for (int q = 0; q < 4; ++q)
                if (q != p && resume[q] > before) resume[q] = resume[q] + grow < before ? before : resume[q] + grow;
            resume[p] = before + value_length;
            const int len = int(std::strlen(line));
            for (int q = 0; q < 4; ++q)
                if (resume[q] > len) resume[q] = len;
            replaced = true;
        }
    }
    std::memset(output, 0, kLineSize);
}

}  // namespace

int write_start_file(const char* program_dir, const char* data_dir, const char* nickname) {
    StartFileBuffers& b = *buffers;
    std::snprintf(b.line, sizeof b.line, "%s", "\nZEB Startdatei 'C:\\ZEB.BAT' wird erzeugt!\n");
    for (const char* c = b.line; *c; ++c) tty_put(uint8_t(*c));
    tty_put(13);

    in_program_dir(b.path, sizeof b.path, program_dir, "ZEBP.BAT");
    std::snprintf(b.output, sizeof b.output, "copy %s C:\\ZEBP.BAT", b.path);
    rt_system(b.output);

    in_program_dir(b.path, sizeof b.path, program_dir, "ZEBSTART.BAT");
    DosFile* in = rt_fopen(b.path, "rt");
    if (!in) {
        error_box("Das Extrahieren der ZEB Dateien\nwar nicht erfolgreich!");
        return 0;
    }
    DosFile* out = rt_fopen("C:\\ZEB.BAT", "wt");
    if (!out) {
        rt_fclose(in);
        error_box("Die Installation des ZEB Startbefehls\nauf das Laufwerk C\nist nicht möglich!"_cp);
        return 0;
    }

    char pgmdir[40], drive[3];
    std::snprintf(pgmdir, sizeof pgmdir, "%s%s", program_dir, std::strlen(program_dir) == 2 ? "\\" : "");
    std::snprintf(drive, sizeof drive, "%.2s", program_dir);
    const char* const values[4] = {pgmdir, drive, nickname, data_dir};
    while (!rt_feof(in)) {
        read_line(b.line, kTemplateLine, in);
        substitute(b.line, b.output, values);
        rt_fputs(b.line, out);
        rt_fputs("\n", out);
    }
    rt_fclose(in);
    rt_fclose(out);
    return 1;
}
