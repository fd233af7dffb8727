// The native interface, interrupt 7Ah:
//   AH = 81h, ES:DI -> 8-byte gate name: CH = 12h (the interface is there), CL = 0 and
//            DX = the gate's number when the name is known, else CL = 1.
//   AH = 09h, AL = service, DX = gate, ES:DI -> request block: the block's return code
//            (byte 0) is also returned in CL.
// Session identifiers are 0100h + the session's letter, so that the low byte that a
// key request carries names the session too.
#include <algorithm>
#include <cstring>

#include "platform/emulator/emulator.h"

namespace vpc {

namespace {

constexpr uint16_t kSessionManager = Emulator::kSessionManagerGate, kKeyboard = Emulator::kKeyboardGate,
                   kCopy = Emulator::kCopyGate, kOia = Emulator::kOiaGate;

struct Gate {
    const char* name;
    uint16_t number;
};
constexpr Gate kGates[] = {{"SESSMGR", kSessionManager}, {"KEYBOARD", kKeyboard}, {"COPY", kCopy}, {"OIAM", kOia}};

constexpr uint8_t kOk = 0x00, kBadGate = 0x01, kBadSession = 0x02, kNotReady = 0x05, kKeyboardClosed = 0x06,
                  kBadKey = 0x07, kCopyFailed = 0xFF;
constexpr uint8_t kDisplayType = 0x02;  // a 3270 display session
constexpr uint8_t kPcBuffer = 0x05;     // copy source or target type: a buffer in PC memory

// The emulator's key codes.
struct KeyCode {
    uint16_t code;
    HostKey key;
};
constexpr KeyCode kKeys[] = {
    {0x000D, HostKey::Tab},
    {0x0064, HostKey::BackTab},
    {0x0462, HostKey::Home},
    {0x0061, HostKey::Left},
    {0x006A, HostKey::Right},
    {0x0063, HostKey::Up},
    {0x0060, HostKey::Down},
    {0x005A, HostKey::NewLine},
    {0x000B, HostKey::EraseEof},
    {0x0058, HostKey::Enter},
    {0x0006, HostKey::Clear},
    {0x0011, HostKey::Reset},
    {0x0067, HostKey::Pa},
    {0x006E, HostKey::Pa},
    // PF1 to PF24
    {0x0007, HostKey::Pf},
    {0x000F, HostKey::Pf},
    {0x0017, HostKey::Pf},
    {0x001F, HostKey::Pf},
    {0x0027, HostKey::Pf},
    {0x002F, HostKey::Pf},
    {0x0037, HostKey::Pf},
    {0x003F, HostKey::Pf},
    {0x0047, HostKey::Pf},
    {0x004F, HostKey::Pf},
    {0x0056, HostKey::Pf},
    {0x005E, HostKey::Pf},
    {0x0008, HostKey::Pf},
    {0x0010, HostKey::Pf},
    {0x0018, HostKey::Pf},
    {0x0020, HostKey::Pf},
    {0x0028, HostKey::Pf},
    {0x0030, HostKey::Pf},
    {0x0038, HostKey::Pf},
    {0x0040, HostKey::Pf},
    {0x0048, HostKey::Pf},
    {0x0050, HostKey::Pf},
    {0x0057, HostKey::Pf},
    {0x005F, HostKey::Pf},
};

}  // namespace

void Emulator::native_call(Regs& r) {
    Memory& mem = m_.memory;
    const uint32_t block = linear(r.es, r.di);
    if (r.ah == 0x81) {
        std::string name = read_text(block, 8);
        name.erase(std::find_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\0'; }), name.end());
        log(native_calls, NativeCall{r.ah, r.al, 0, name});
        const bool withdrawn =
            std::find(config_.missing_gates.begin(), config_.missing_gates.end(), name) != config_.missing_gates.end();
        r.cx = 0x1201;
        for (const Gate& g : kGates)
            if (name == g.name && !withdrawn) {
                r.cx = 0x1200;
                r.dx = g.number;
                native_calls.back().gate = g.number;
            }
        return;
    }
    if (r.ah != 0x09) return;
    log(native_calls, NativeCall{r.ah, r.al, r.dx, {}});
    const uint8_t rc = native_request(r.al, r.dx, block);
    mem.write8(block, rc);
    r.cx = rc;
}

uint8_t Emulator::native_request(uint8_t service, uint16_t gate, uint32_t block) {
    Memory& mem = m_.memory;
    auto session_by_id = [&](uint16_t id) -> HostSession* {
        if ((id & 0xFF00) != 0x0100) return nullptr;
        HostSession* s = session(char(id & 0xFF));
        return s && s->letter() == char(id & 0xFF) ? s : nullptr;
    };
    auto keyboard_state = [&](HostSession& s) -> uint8_t& { return keyboard_[std::size_t(&s - sessions_.data())]; };
    enum : uint8_t { kConnected = 1, kStarted = 2 };

    switch (gate) {
    case kSessionManager: {
        if (service == 0x01) {  // find a session by its short name
            HostSession* s = session_by_id(uint16_t(0x0100 | mem.read8(block + 3)));
            if (!s || s->status(now()) == SessionStatus::NotConnected) return kBadSession;
            const uint32_t reply = linear(mem.read16(block + 6), mem.read16(block + 4));
            write_byte(reply + 4, uint8_t(s->letter()));
            write_byte(reply + 5, 0x01);
            return kOk;
        }
        HostSession* s = session_by_id(mem.read16(block + 2));
        if (!s) return kBadSession;
        if (service == 0x02) {  // query the session: type, flags, rows, columns
            mem.write8(block + 4, kDisplayType);
            mem.write8(block + 5, 0);
            mem.write8(block + 6, uint8_t(s->rows()));
            mem.write8(block + 7, uint8_t(s->cols()));
            return kOk;
        }
        if (service == 0x0B) {  // cursor row and column
            mem.write8(block + 4, uint8_t(s->cursor() / s->cols()));
            mem.write8(block + 5, uint8_t(s->cursor() % s->cols()));
            return kOk;
        }
        return kBadGate;
    }
    case kOia: {
        HostSession* s = session_by_id(mem.read16(block + 2));
        if (service != 0x02) return kBadGate;
        if (!s) return kBadSession;
        const uint32_t reply = linear(mem.read16(block + 6), mem.read16(block + 4));
        const auto b = s->oia(now());
        const int length = std::min<int>(mem.read16(block + 8), 8);
        for (int i = 0; i < length; ++i) write_byte(reply + uint32_t(i), i < 5 ? b[std::size_t(i)] : 0);
        return kOk;
    }
    case kCopy: {
        if (service != 0x01) return kCopyFailed;
        const bool from_buffer = mem.read8(block + 9) == kPcBuffer;
        HostSession* s = session_by_id(mem.read16(block + (from_buffer ? 14 : 2)));
        if (!s) return kCopyFailed;
        const int start = mem.read16(block + 10), end = mem.read16(block + 12);
        if (start > end) return kCopyFailed;
        if (from_buffer) {
            const uint32_t buffer = linear(mem.read16(block + 6), mem.read16(block + 4));
            const int at = mem.read16(block + 22);
            if (at + (end - start) >= s->size()) return kCopyFailed;
            for (int i = 0; i <= end - start; ++i) s->put(at + i, read_text(buffer + uint32_t(2 * (start + i)), 1)[0]);
            return kOk;
        }
        if (end >= s->size()) return kCopyFailed;
        const uint32_t buffer = linear(mem.read16(block + 18), mem.read16(block + 16));
        const bool attributes = (mem.read8(block + 24) & 0x40) != 0;
        for (int pos = start; pos <= end; ++pos) {
            const uint32_t at = buffer + uint32_t(2 * (pos - start));
            write_byte(at, s->cell(pos, attributes, now()));
            write_byte(at + 1, attributes && s->is_field_attribute(pos) ? HostSession::kFieldAttribute : 0);
        }
        return kOk;
    }
    case kKeyboard: {
        if (service == 0x04) {  // one key
            HostSession* s = session_by_id(uint16_t(0x0100 | mem.read8(block + 2)));
            if (!s) return kBadSession;
            if (keyboard_state(*s) != (kConnected | kStarted)) return kKeyboardClosed;
            if (s->status(now()) != SessionStatus::Ready) return kNotReady;
            const uint16_t code = mem.read16(block + 8);
            for (const KeyCode& k : kKeys)
                if (k.code == code) {
                    s->press(k.key);
                    return kOk;
                }
            return kBadKey;
        }
        HostSession* s = session_by_id(mem.read16(block + 2));
        if (!s) return kBadSession;
        uint8_t& state = keyboard_state(*s);
        switch (service) {
        case 0x01: state = kConnected; return kOk;
        case 0x02: state = 0; return kOk;
        case 0x05:
            if (!(state & kConnected)) return kKeyboardClosed;
            state |= kStarted;
            return kOk;
        case 0x06: state &= uint8_t(~kStarted); return kOk;
        default: return kBadGate;
        }
    }
    default: return kBadGate;
    }
}

}  // namespace vpc
