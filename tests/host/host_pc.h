// A virtual PC with a terminal emulator, and the host-session calls a test program makes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dos/pc.h"
#include "host/host_session.h"
#include "platform/emulator/emulator.h"

namespace host_test {

using vpc::EmulatorInterface;

inline vpc::HostSessionConfig session(char letter, std::vector<std::string> screen = {"Ready;"}) {
    vpc::HostSessionConfig s;
    s.letter = letter;
    s.screen = std::move(screen);
    return s;
}

inline vpc::MachineConfig machine(EmulatorInterface kind, std::vector<vpc::HostSessionConfig> sessions,
                                  bool answers = true) {
    vpc::MachineConfig c;
    vpc::EmulatorConfig e;
    e.interface = kind;
    e.answers = answers;
    e.sessions = std::move(sessions);
    c.emulator = e;
    return c;
}

inline vpc::Emulator& emulator(vpc::Machine& m) { return *m.find<vpc::Emulator>(); }

// A row of the host's screen as the host holds it, nulls shown as '.'.
inline std::string host_row(vpc::Machine& m, char letter, int row) {
    vpc::HostSession& s = *emulator(m).session(letter);
    std::string text;
    for (int c = 0; c < s.cols(); ++c) {
        const uint8_t ch = s.cell(row * s.cols() + c, false, emulator(m).now());
        text += ch == 0 ? '.' : char(ch);
    }
    return text;
}

// host_session_call with `text` placed in PC memory (inside a running program).
inline int16_t call(uint16_t op, const char* text = "") {
    DosLocal<char[512]> buffer;
    std::strncpy(*buffer, text, sizeof *buffer - 1);
    return host_session_call(op, buffer.far());
}

// Ops 3 and 4: the buffer after the call, and its result. Bytes behind the 1921 of
// the screen text must stay as they were.
struct Copy {
    int16_t result;
    std::string text;  // the 1920 characters
    bool terminated;   // a NUL at byte 1920
    bool guard_intact;
};
inline Copy copy_screen(uint16_t op) {
    DosLocal<char[1921 + 64]> buffer;
    std::memset(*buffer, 0x5A, sizeof *buffer);
    Copy c;
    c.result = host_session_call(op, buffer.far());
    c.text.assign(*buffer, 1920);
    c.terminated = (*buffer)[1920] == '\0';
    c.guard_intact = true;
    for (std::size_t i = 1921; i < sizeof *buffer; ++i)
        if ((*buffer)[i] != 0x5A) c.guard_intact = false;
    return c;
}

}  // namespace host_test
