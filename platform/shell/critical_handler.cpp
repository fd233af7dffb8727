#include "platform/shell/critical_handler.h"

#include <string>

#include "platform/kernel/dos.h"
#include "platform/seam/cp437.h"
#include "platform/shell/break_handler.h"
#include "platform/shell/internal/console.h"

namespace vpc::shell {

namespace {
// What the driver's error code (DI) says went wrong.
std::string error_text(uint8_t code) {
    switch (code) {
    case 0x00: return "Schreibschutzfehler";
    case 0x02: return "Nicht bereit";
    default: return "Allgemeiner Fehler";
    }
}

// The question for the answers AH allows, and the answer typed (AL's action).
uint8_t ask(uint8_t flags, uint8_t drive, uint8_t code) {
    const bool write = flags & Dos::kCriticalWrite;
    put_line(
        error_text(code) + (write ? " beim Schreiben auf Laufwerk " : " beim Lesen von Laufwerk ") + char('A' + drive),
        kStdErr);
    struct Answer {
        uint8_t allowed;  // the bit of AH that allows it (0: always)
        const char* word;
        char key;
        uint8_t action;
    };
    static const Answer kAnswers[] = {
        {0, "Abbrechen", 'A', Dos::kCriticalAbort},
        {Dos::kCriticalRetryAllowed, "Wiederholen", 'W', Dos::kCriticalRetry},
        {Dos::kCriticalIgnoreAllowed, "Ignorieren", 'I', Dos::kCriticalIgnore},
        {Dos::kCriticalFailAllowed, "Übergehen"_cp, 'U', Dos::kCriticalFail},
    };
    std::string question;
    for (const Answer& a : kAnswers)
        if (!a.allowed || (flags & a.allowed)) question += (question.empty() ? "" : ", ") + std::string(a.word);
    put(question + "?", kStdErr);
    for (;;) {
        uint8_t c = uint8_t(read_key() & 0xFF);
        if (c == 0x81 || c == 0x9A) c = 'U';  // ü, Ü
        if (c >= 'a' && c <= 'z') c = uint8_t(c - 0x20);
        for (const Answer& a : kAnswers)
            if (c == uint8_t(a.key) && (!a.allowed || (flags & a.allowed))) {
                put_line(std::string(1, char(c)), kStdErr);
                return a.action;
            }
    }
}
}  // namespace

void on_critical_error(Regs& r, bool own) {
    const uint8_t action = ask(r.ah, r.al, uint8_t(r.di));
    // Its own internal command ends; a program it started is ended by DOS.
    if (action == Dos::kCriticalAbort && own) throw CommandBroken{};
    r.al = action;
}

}  // namespace vpc::shell
