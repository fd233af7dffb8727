#include "host/host_session.h"

#include <cstring>

#include "dos/timing.h"
#include "host/internal/native.h"

namespace {

constexpr int kScreenChars = 1920;
constexpr int kScreenCols = 80;
constexpr uint32_t kHundredthsPerDay = 8640000;
// The largest presentation space an emulator offers (62 x 160): the session call
// interface copies all of it, so it goes into a buffer of that size first.
constexpr int kLargestScreen = 62 * 160;

enum Backend : int16_t { BACKEND_NONE = -1, BACKEND_NATIVE = 0, BACKEND_SESSION_44 = 1, BACKEND_SESSION_7F = 2 };

struct HostState {
    int16_t host_backend = BACKEND_NONE;
    uint8_t session_call_int = 0;
    // Parameter block: 0 "PCB", 3 function, 4 data segment, 6 data offset, 8 length,
    // 10 reserved, 11 return code.
    uint8_t session_call_block[13] = {'P', 'C', 'B'};
    char host_screen[kScreenChars + 1];
    char host_letters[5];
    char letter[2];
    char empty[1];
    char connect_params[44] = "NOATTRB,CONLOG,ESC=@,STRLEN,AUTORESET,NWAIT";
    char disconnect_params[6] = "TWAIT";
    char text_params[8] = "NOATTRB";
    char attribute_params[6] = "ATTRB";
    char tab_key[3] = "@T";
    uint8_t copy_buffer[kLargestScreen];
};
DosData<HostState> st;

// --- the session call interface

void find_session_call_int();

// One function of the session call interface: its return code, 255 without an
// interface, 254 when it did not answer.
int session_call(uint8_t function, FarPtr data, uint16_t length) {
    if (st->session_call_int == 0) return 255;
    uint8_t* b = st->session_call_block;
    b[3] = function;
    b[4] = uint8_t(data.seg);
    b[5] = uint8_t(data.seg >> 8);
    b[6] = uint8_t(data.off);
    b[7] = uint8_t(data.off >> 8);
    b[8] = uint8_t(length);
    b[9] = uint8_t(length >> 8);
    b[11] = 254;
    b[12] = 0;
    const FarPtr block = far_address(b);
    Regs r{};
    r.ax = 0x0104;
    r.bx = 0;
    r.ds = block.seg;
    r.si = block.off;
    int86(st->session_call_int, r);
    if (r.ax == 0x0104) return 254;
    const int rc = b[11] | b[12] << 8;
    if (function == 7 && st->session_call_int == 0x7F) return rc == 0 ? (b[8] | b[9] << 8) : 0;
    return rc;
}

FarPtr vector_of(uint8_t n) {
    Regs r{};
    r.ah = 0x35;
    r.al = n;
    int86(0x21, r);
    return FarPtr{r.es, r.bx};
}

void find_session_call_int() {
    const FarPtr v7f = vector_of(0x7F);
    if (v7f.seg != 0 || v7f.off != 0) {
        st->session_call_int = 0x7F;
        const int rc = session_call(2, far_address(st->empty), 0);
        if (rc != 0 && rc != 1) st->session_call_int = 0;
        return;
    }
    const FarPtr v44 = vector_of(0x44);
    if (std::memcmp(far_ptr(FarPtr{v44.seg, uint16_t(v44.off + 3)}), "PCIRES", 6) == 0) st->session_call_int = 0x44;
}

// The query form: 1 for 44h, 2 for 7Fh, 0 for none.
int session_call_query() {
    if (st->session_call_int == 0) find_session_call_int();
    return st->session_call_int == 0x44 ? 1 : st->session_call_int == 0x7F ? 2 : 0;
}

int set_parameters(char* params) { return session_call(9, far_address(params), uint16_t(std::strlen(params))); }

int send_keys(const char* text, std::size_t length) {
    const int rc = session_call(3, far_address(text), uint16_t(length));
    return rc == 0 || rc == 3 ? 0 : 1;
}

int16_t session_cursor(uint16_t op) {
    const int p = session_call(7, far_address(st->empty), 0);
    if (p == 0) return -1;
    return int16_t(op == HOST_CURSOR_ROW ? (p - 1) / kScreenCols : (p - 1) % kScreenCols);
}

int16_t session_type(const char* text) {
    const char* home = std::strstr(text, "@0");
    if (!home) return int16_t(send_keys(text, std::strlen(text)));
    if (home > text) send_keys(text, std::size_t(home - text));
    // To the first input field: tab while the cursor moves forward; it stops when the
    // cursor wraps round to the first field (no tab at all from the top-left corner).
    int previous = 0;
    int q = session_cursor(HOST_CURSOR_ROW) * kScreenCols + session_cursor(HOST_CURSOR_COL);
    while (previous < q) {
        send_keys(st->tab_key, 2);
        wait_ms(100);
        previous = q;
        q = session_cursor(HOST_CURSOR_ROW) * kScreenCols + session_cursor(HOST_CURSOR_COL);
    }
    const char* rest = home + 2;
    if (*rest == '\0') return 0;
    return int16_t(send_keys(rest, std::strlen(rest)));
}

int16_t session_copy(uint16_t op, FarPtr data) {
    set_parameters(op == HOST_COPY_TEXT ? st->text_params : st->attribute_params);
    // Return code 1 (no session) copied nothing either.
    const int rc = session_call(5, far_address(st->copy_buffer), 0);
    if (rc > 3 || rc == 1) return 1;
    char* out = reinterpret_cast<char*>(far_ptr(data));
    for (int i = 0; i < kScreenChars; ++i) {
        const char c = char(st->copy_buffer[i]);
        out[i] = c == '\0' ? ' ' : c;
    }
    out[kScreenChars] = '\0';
    return 0;
}

int16_t session_op(uint16_t op, FarPtr data) {
    switch (op) {
    case HOST_CONNECT: {
        set_parameters(st->connect_params);
        const int rc = session_call(1, data, 1);
        return rc == 1 || rc == 5 || rc == 9 ? 1 : 0;
    }
    case HOST_DISCONNECT:
        set_parameters(st->disconnect_params);
        return session_call(2, far_address(st->empty), 0) == 9 ? 1 : 0;
    case HOST_COPY_TEXT:
    case HOST_COPY_ATTRIBUTES: return session_copy(op, data);
    case HOST_TYPE: return session_type(reinterpret_cast<const char*>(far_ptr(data)));
    case HOST_STATUS:
        switch (session_call(4, far_address(st->empty), 0)) {
        case 0: return 0;
        case 1: return 1;
        case 4: return 3;
        case 5: return 2;
        default: return 4;
        }
    case HOST_CURSOR_ROW:
    case HOST_CURSOR_COL: return session_cursor(op);
    default: return -3;
    }
}

void choose_backend() {
    switch (session_call_query()) {
    case 1: st->host_backend = BACKEND_SESSION_44; return;
    case 2: st->host_backend = BACKEND_SESSION_7F; return;
    default: break;
    }
    if (emu_present() && emu_resolve("COPY") != -1) st->host_backend = BACKEND_NATIVE;
}

int connect_letter(char letter) {
    st->letter[0] = letter;
    st->letter[1] = '\0';
    return host_session_call(HOST_CONNECT, far_address(st->letter));
}

}  // namespace

int16_t host_session_call(uint16_t op, FarPtr data) {
    if (st->host_backend == BACKEND_NONE) choose_backend();
    if (op == HOST_PROBE) return int16_t(st->host_backend + 1);
    if (st->host_backend == BACKEND_NONE) return -1;
    if (st->host_backend == BACKEND_NATIVE) return emu_session_call(op, data);
    return session_op(op, data);
}

char* host_screen_text(int row, int col, int len) {
    char* screen = st->host_screen;
    screen[kScreenChars] = '\0';
    if (row == 0) row = 1;
    if (col == 0) col = 1;
    int start = (row - 1) * kScreenCols + (col - 1);
    if (start < 0) start = 0;
    if (start > kScreenChars) start = kScreenChars;
    if (len <= 0 || len > kScreenChars - start) len = kScreenChars - start;
    if (host_session_call(HOST_COPY_TEXT, far_address(screen)) != 0) len = 0;
    screen[start + len] = '\0';
    return screen + start;
}

int host_find_text(int row, int col, int len, const char* text, uint32_t limit) {
    if (text[0] == '\0') return 0;
    if (row + col == 0) {
        row = col = 1;
        len = kScreenChars;
    } else if (len == 0) {
        len = int(std::strlen(text));
    }
    // The time of day restarts at midnight: count the time elapsed modulo a day.
    const uint32_t t0 = time_hundredths();
    for (;;) {
        const uint32_t elapsed = (time_hundredths() + kHundredthsPerDay - t0) % kHundredthsPerDay;
        if (elapsed >= limit) return 2;
        if (host_session_call(HOST_STATUS, far_address(st->empty)) != 0) continue;
        if (std::strstr(host_screen_text(row, col, len), text)) return 0;
    }
}

const char* host_session_letters() {
    char* letters = st->host_letters;
    if (connect_letter('E') == 0) {
        std::strcpy(letters, "E");
    } else {
        std::strcpy(letters, "ABCD");
        for (int i = 0; letters[i] != '\0'; ++i)
            if (connect_letter(letters[i]) != 0) {
                letters[i] = '\0';
                break;
            }
    }
    host_session_call(HOST_DISCONNECT, far_address(st->empty));
    return letters;
}

int host_session_count() { return int(std::strlen(host_session_letters())); }
