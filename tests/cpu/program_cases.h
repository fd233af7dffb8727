// The real DOS programs of the processor's tests (nasm sources in programs/, assembled by
// the build), the command lines that start them and what they should give: the table
// that the PC runs and that DOSBox, where it is installed, runs too.
#pragma once

#include <filesystem>
#include <string>

#include "support/host_drives.h"

namespace cpu_test {

namespace fs = std::filesystem;

struct Case {
    const char* line;    // the command line
    const char* keys;    // typed meanwhile
    const char* output;  // C:\OUT.TXT afterwards, where standard output went
    int status;          // the errorlevel, or 126 when the PC stopped the program
    const char* halt;    // then a part of the reason
    bool dosbox;         // DOSBox gives the same (no keys, no stop, no deliberate difference)
};

inline const Case kCases[] = {
    {"HELLO >OUT.TXT", "", "Hallo, DOS!\r\n", 0, nullptr, true},
    {"TAIL  Eins  /zwei>OUT.TXT", "", "  Eins  /zwei|\r\n", 13, nullptr, true},
    {"RELOC >OUT.TXT", "", "Aus dem Datensegment\r\n", 5, nullptr, true},
    {"HIGH >OUT.TXT", "", "Oben geladen\r\n", 6, nullptr, true},
    {"HOOK >OUT.TXT", "", "INT 60h\r\nDurch den Haken\r\nDurch den Haken\r\n", 3, nullptr, true},
    {"MEMORY >OUT.TXT", "", "Speicher stimmt\r\n", 0, nullptr, true},
    {"FILES >OUT.TXT", "", "Zeile aus der Datei\r\n", 0, nullptr, true},
    {"EXEC >OUT.TXT", "", " abc|\r\nZurueck\r\n", 4, nullptr, true},
    {"RESIDENT", "", "Resident\r\n", 0, nullptr, true},
    {"TICKS >OUT.TXT", "", "Drei Ticks\r\n", 0, nullptr, true},
    {"VIDEO >OUT.TXT", "", "bAA\r\n", 0, nullptr, true},
    // Ten seconds of instructions are 182.07 ticks of 1573040 a day, however often the
    // timer's interrupt came meanwhile (DOSBox's instructions take their own time).
    {"RATE >OUT.TXT", "", "", 182, nullptr, false},
    {"MCBS >OUT.TXT", "",
     "Kette bis zum Ende des Programms\r\nEigene Bloecke: UP\r\n4Ah: der Rest ist frei\r\n48h: ein Block des "
     "Programms\r\n49h: zweimal frei\r\n48h: der groesste freie Block\r\n4Ah: so gross wie moeglich\r\n48h: der von "
     "Hand "
     "freigegebene Block\r\n",
     0, nullptr, true},
    {"MEMEXEC >OUT.TXT", "", "Beendet: alles frei\r\nResident: 3 Bloecke\r\n", 0, nullptr, true},
    {"OVERLAY >OUT.TXT", "", "Aus dem Overlay\r\nRoh geladen\r\nZurueck\r\n", 0, nullptr, true},
    {"LOADRUN >OUT.TXT", "", " xyz!|\r\nGeladen, gelaufen, zurueck\r\n", 5, nullptr, true},
    {"STRATEGY >OUT.TXT", "",
     "5800h: erste Passung\r\nBeste Passung: das kleinste Loch\r\nErste Passung: das erste Loch\r\nLetzte "
     "Passung: das Ende des letzten Blocks\r\n5801h: 01h fuer Unbekanntes\r\n",
     0, nullptr, true},
    {"SETPSP >OUT.TXT", "",
     "51h: der eigene PSP\r\n50h: 51h und 62h geben den neuen\r\n48h: ein Block des neuen PSP\r\n50h: wieder der "
     "eigene\r\n",
     0, nullptr, true},
    {"TEXT >OUT.TXT", "", "Kein Programm\r\n", 0, nullptr, false},
    // 4B01h through a resident INT 21h hook that chains to DOS with a far jump.
    {"LOADHOOK", "", " xyz!|\r\nGeladen, gelaufen, zurueck\r\n", 5, nullptr, false},
    // DOSBox's 48h still hands out a block behind a broken control block.
    {"BADMCB >OUT.TXT", "", "48h: 07h, 4Ah: 07h, heil wieder frei\r\n", 0, nullptr, false},
    // DOSBox keeps no hidden or system attributes of a host's files.
    {"ATTRS hs LIESMICH.TXT >OUT.TXT", "", "LIESMICH.TXT -HS-\r\n", 0, nullptr, false},
    {"CTRLC >OUT.TXT", "{Ctrl+C}x", "x gelesen: x\r\n", 1, nullptr, false},
    {"KEYS >OUT.TXT", "q", "q\r\n", 0, nullptr, false},
    {"HALT >OUT.TXT", "", "", 126, "halted the processor (HLT) at ", false},
    {"INVALID >OUT.TXT", "", "", 126, "invalid opcode (0Fh 0Bh) at ", false},
};

// Drive C:'s folder with the programs, a text file and the batch files that leave a
// program resident for the next one (31h's code is the errorlevel).
inline void lay_out_drive_c(const fs::path& c) {
    fs::create_directories(c);
    for (const auto& f : fs::directory_iterator(fs::path(ZB_BINARY_DIR) / "dos_programs"))
        fs::copy_file(f.path(), c / f.path().filename());
    host_drives::put(c / "LIESMICH.TXT", "Nur Text\r\n");
    host_drives::put(c / "RESIDENT.BAT", "@TSR\r\n@IF ERRORLEVEL 7 USETSR >OUT.TXT\r\n");
    host_drives::put(c / "LOADHOOK.BAT", "@HOOK21\r\n@LOADRUN >OUT.TXT\r\n");
}

}  // namespace cpu_test
