#include "host/internal/native.h"

#include <cstring>

#include "dos/text.h"
#include "host/host_session.h"

namespace {

constexpr uint16_t kScreenPositions = 1920;
constexpr uint8_t kKeyRight = 0x6A;  // after each plain character: the cursor one position on

// One gate identifier cache per request kind.
enum GateKind { GATE_FIND, GATE_QUERY, GATE_CURSOR, GATE_STATUS, GATE_COPY, GATE_SEND_KEY, GATE_KEYBOARD, GATE_KINDS };
const char* const kGateNames[GATE_KINDS] = {"SESSMGR", "SESSMGR", "SESSMGR", "OIAM", "COPY", "KEYBOARD", "KEYBOARD"};

struct KeyMnemonic {
    char letter;
    uint8_t zero;
    uint16_t code;
};
const KeyMnemonic key_mnemonics[] = {
    {'1', 0, 0x0007}, {'2', 0, 0x000F}, {'3', 0, 0x0017}, {'4', 0, 0x001F}, {'5', 0, 0x0027}, {'6', 0, 0x002F},
    {'7', 0, 0x0037}, {'8', 0, 0x003F}, {'9', 0, 0x0047}, {'a', 0, 0x004F}, {'b', 0, 0x0056}, {'c', 0, 0x005E},
    {'d', 0, 0x0008}, {'e', 0, 0x0010}, {'f', 0, 0x0018}, {'g', 0, 0x0020}, {'h', 0, 0x0028}, {'i', 0, 0x0030},
    {'j', 0, 0x0038}, {'k', 0, 0x0040}, {'l', 0, 0x0048}, {'m', 0, 0x0050}, {'n', 0, 0x0057}, {'o', 0, 0x005F},
    {'x', 0, 0x0067}, {'y', 0, 0x006E}, {'0', 0, 0x0462}, {'U', 0, 0x0063}, {'V', 0, 0x0060}, {'L', 0, 0x0061},
    {'Z', 0, 0x006A}, {'R', 0, 0x0011}, {'E', 0, 0x0058}, {'N', 0, 0x005A}, {'T', 0, 0x000D}, {'B', 0, 0x0064},
    {'C', 0, 0x0006}, {'F', 0, 0x000B}, {0, 0, 0},
};

struct NativeState {
    uint16_t emu_session;
    uint16_t gate[GATE_KINDS];
    uint8_t emu_copy_buffer[2 * kScreenPositions];
    // Request blocks and the areas they point to.
    uint8_t gate_name[8];
    uint8_t find_block[16];
    uint8_t find_reply[14];
    uint8_t query_block[8];
    uint8_t cursor_block[6];
    uint8_t status_block[10];
    uint8_t status_reply[8];
    uint8_t copy_block[26];
    uint8_t key_block[10];
    uint8_t keyboard_block[4];
    char typed_char[2];
};
DosData<NativeState> st;

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The gate of a request kind, resolved on first use. A failed resolution is kept as
// FFFFh: the first use then fails, later requests carry FFFFh.
bool gate_for(GateKind kind, uint16_t& gate) {
    uint16_t& cached = st->gate[kind];
    if (cached == 0) {
        const int16_t resolved = emu_resolve(kGateNames[kind]);
        cached = uint16_t(resolved);
        if (resolved == -1) return false;
    }
    gate = cached;
    return true;
}

// One request; false when its gate cannot be resolved. `r` holds the registers after it.
bool request(GateKind kind, uint8_t service, uint16_t cx, uint8_t* block, Regs& r) {
    uint16_t gate;
    if (!gate_for(kind, gate)) return false;
    block[0] = 0;
    const FarPtr b = far_address(block);
    r = Regs{};
    r.ah = 0x09;
    r.al = service;
    r.bx = 0x8020;
    r.cx = cx;
    r.dx = gate;
    r.es = b.seg;
    r.di = b.off;
    int86(0x7A, r);
    return true;
}

void point_at(uint8_t* field, const void* target) {
    const FarPtr p = far_address(target);
    put16(field, p.off);
    put16(field + 2, p.seg);
}

int16_t keyboard_request(uint8_t service, uint16_t session) {
    uint8_t* b = st->keyboard_block;
    std::memset(b, 0, 4);
    put16(b + 2, session);
    Regs r;
    if (!request(GATE_KEYBOARD, service, 0, b, r)) return -1;
    return int8_t(b[0]);
}

int16_t type_text(uint16_t session, const char* text) {
    int16_t g = emu_cursor(session);
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '@') {
            const char letter = text[++i];
            if (letter == '\0') break;
            for (const KeyMnemonic* k = key_mnemonics; k->letter != 0; ++k)
                if (k->letter == letter) {
                    if (emu_send_key(session, k->code) != 0) return 1;
                    break;
                }
        } else {
            st->typed_char[0] = text[i];
            st->typed_char[1] = '\0';
            if (emu_write_text(session, far_address(st->typed_char), uint16_t(g), 1) != 0) return 1;
            if (emu_send_key(session, kKeyRight) != 0) return 1;
        }
        g = emu_cursor(session);
    }
    return 0;
}

}  // namespace

int emu_present() {
    Regs r{};
    r.ax = 0x357A;
    int86(0x21, r);
    if (r.es == 0 && r.bx == 0) return 0;
    std::memcpy(st->gate_name, "SESSMGR", 8);
    const FarPtr name = far_address(st->gate_name);
    r = Regs{};
    r.ah = 0x81;
    r.es = name.seg;
    r.di = name.off;
    int86(0x7A, r);
    return r.ch == 0x12 ? 1 : 0;
}

int16_t emu_resolve(const char* name) {
    std::memset(st->gate_name, ' ', 8);
    for (int i = 0; i < 8 && name[i] != '\0'; ++i) st->gate_name[i] = uint8_t(name[i]);
    const FarPtr p = far_address(st->gate_name);
    Regs r{};
    r.ah = 0x81;
    r.es = p.seg;
    r.di = p.off;
    int86(0x7A, r);
    return r.cl == 0 ? int16_t(r.dx) : int16_t(-1);
}

int16_t emu_find_session(char letter) {
    uint8_t* b = st->find_block;
    std::memset(b, 0, 16);
    std::memset(st->find_reply, 0, 14);
    put16(st->find_reply, 14);
    b[2] = 0x01;
    b[3] = uint8_t(letter);
    point_at(b + 4, st->find_reply);
    Regs r;
    if (!request(GATE_FIND, 0x01, 0, b, r)) return -1;
    if (b[0] != 0) return -1;
    return int16_t(get16(st->find_reply + 4));
}

int16_t emu_query(uint16_t session, int what) {
    uint8_t* b = st->query_block;
    std::memset(b, 0, 8);
    put16(b + 2, session);
    Regs r;
    if (!request(GATE_QUERY, 0x02, 0, b, r) || b[0] != 0) return -1;
    return what == 0 ? b[4] : what == 1 ? b[6] : b[7];
}

int16_t emu_cursor(uint16_t session) {
    uint8_t* b = st->cursor_block;
    std::memset(b, 0, 6);
    put16(b + 2, session);
    Regs r;
    if (!request(GATE_CURSOR, 0x0B, 0x00FF, b, r) || r.cl != 0) return -1;
    const int row = int8_t(b[4]), col = int8_t(b[5]);
    const int16_t cols = emu_query(session, 2);
    if (cols == -1) return -1;
    return int16_t(row * cols + col);
}

int16_t emu_status(uint16_t session) {
    uint8_t* b = st->status_block;
    std::memset(b, 0, 10);
    std::memset(st->status_reply, 0, 8);
    put16(b + 2, session);
    point_at(b + 4, st->status_reply);
    put16(b + 8, 8);
    Regs r;
    if (!request(GATE_STATUS, 0x02, 0x00FF, b, r) || r.cl != 0) return -1;
    const uint8_t* s = st->status_reply;
    if (s[0] & 0x04) return 2;
    if (s[0] & 0x08) return 3;
    if (s[0] & 0x10) return 4;
    if (s[4] & 0x02) return 5;
    if ((s[0] & 0xE0) || s[1] || (s[2] & 0x1F) || (s[3] & 0x1F) || (s[4] & 0x01)) return 1;
    return 0;
}

int16_t emu_copy(int direction, uint16_t session, uint8_t flags, FarPtr buffer, uint16_t start, uint16_t position,
                 uint16_t count) {
    uint16_t gate;
    if (!gate_for(GATE_COPY, gate)) return -1;
    const uint8_t type = uint8_t(emu_query(session, 0));
    uint8_t* b = st->copy_block;
    std::memset(b, 0, 26);
    const uint16_t end = uint16_t(start + count - 1);
    put16(b + 10, start);
    put16(b + 12, end);
    if (direction == 0) {
        put16(b + 2, session);
        b[9] = type;
        put16(b + 16, buffer.off);
        put16(b + 18, buffer.seg);
        b[21] = 5;
        b[24] = flags;
    } else {
        put16(b + 4, buffer.off);
        put16(b + 6, buffer.seg);
        b[9] = 5;
        put16(b + 14, session);
        b[21] = type;
        put16(b + 22, position);
    }
    Regs r;
    request(GATE_COPY, 0x01, 0x00FF, b, r);
    return int8_t(b[0]);
}

int16_t emu_read_screen(uint16_t session, FarPtr buffer, uint8_t flags) {
    const int16_t rows = emu_query(session, 1), cols = emu_query(session, 2);
    if (rows == -1 || cols == -1) return -1;
    // The buffer holds 1920 positions; of a larger screen only its first 1920 are copied.
    uint32_t count = uint32_t(rows) * uint32_t(cols);
    if (count > kScreenPositions) count = kScreenPositions;
    return emu_copy(0, session, flags, buffer, 0, 0, uint16_t(count));
}

int16_t emu_write_text(uint16_t session, FarPtr text, uint16_t position, uint16_t count) {
    return emu_copy(1, session, 0x00, text, 0, position, count);
}

int16_t emu_send_key(uint16_t session, uint16_t code) {
    uint8_t* b = st->key_block;
    std::memset(b, 0, 10);
    b[2] = uint8_t(session);
    put16(b + 6, 0x0020);
    put16(b + 8, code);
    Regs r;
    if (!request(GATE_SEND_KEY, 0x04, 0, b, r)) return -1;
    return (b[0] == 0 || b[0] == 0x12) ? 0 : int8_t(b[0]);
}

int16_t emu_kbd_connect(uint16_t session) { return keyboard_request(0x01, session); }
int16_t emu_kbd_disconnect(uint16_t session) { return keyboard_request(0x02, session); }
int16_t emu_kbd_start(uint16_t session) { return keyboard_request(0x05, session); }
int16_t emu_kbd_stop(uint16_t session) { return keyboard_request(0x06, session); }

int16_t emu_session_call(uint16_t op, FarPtr data) {
    const uint16_t session = st->emu_session;
    switch (op) {
    case HOST_CONNECT: {
        char* letter = reinterpret_cast<char*>(far_ptr(data));
        *letter = char_upper(*letter);
        const int16_t id = emu_find_session(*letter);
        if (id == -1) return 1;
        st->emu_session = uint16_t(id);
        return 0;
    }
    case HOST_DISCONNECT: st->emu_session = 0; return 0;
    case HOST_COPY_TEXT:
    case HOST_COPY_ATTRIBUTES: {
        if (session == 0) return 1;
        const int16_t status = emu_status(session);
        if (status != 0 && status != 1) return 1;
        // Positions a smaller screen does not fill read as blanks.
        std::memset(st->emu_copy_buffer, 0, sizeof st->emu_copy_buffer);
        emu_kbd_connect(session);
        emu_kbd_start(session);
        const int16_t copied =
            emu_read_screen(session, far_address(st->emu_copy_buffer), op == HOST_COPY_TEXT ? 0x00 : 0x40);
        emu_kbd_stop(session);
        emu_kbd_disconnect(session);
        if (copied == -1) return 1;
        char* out = reinterpret_cast<char*>(far_ptr(data));
        for (uint16_t i = 0; i < kScreenPositions; ++i) {
            const char c = char(st->emu_copy_buffer[2 * i]);
            out[i] = c == '\0' ? ' ' : c;
        }
        out[kScreenPositions] = '\0';
        return 0;
    }
    case HOST_TYPE: {
        if (session == 0) return 1;
        if (emu_status(session) != 0) return 1;
        if (emu_cursor(session) == -1) return 1;
        emu_kbd_connect(session);
        emu_kbd_start(session);
        const int16_t result = type_text(session, reinterpret_cast<const char*>(far_ptr(data)));
        emu_kbd_stop(session);
        emu_kbd_disconnect(session);
        return result;
    }
    case HOST_STATUS: {
        if (session == 0) return 1;
        switch (emu_status(session)) {
        case 0: return 0;
        case 1: return 2;
        case 2:
        case 3:
        case 5: return 3;
        default: return 4;
        }
    }
    case HOST_CURSOR_ROW:
    case HOST_CURSOR_COL: {
        const int p = emu_cursor(session) + 1;
        if (p == 0) return -1;
        return int16_t(op == HOST_CURSOR_ROW ? (p - 1) / 80 : (p - 1) % 80);
    }
    default: return -3;
    }
}
