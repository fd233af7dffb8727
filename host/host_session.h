// Host session access: one call with nine sub-operations over the terminal
// emulator's programming interface (the session call interface on interrupt 7Fh or
// 44h, or the native emulator interface on 7Ah), the timed search for a text on the
// host screen, the screen text fetch and the list of session letters.
//
// The host screen is taken as 24 rows of 80 columns, 1920 characters; a linear
// cursor position p (from 1) is row (p - 1) / 80 and column (p - 1) mod 80.
#pragma once

#include <cstdint>

#include "platform/seam/pc.h"

// Sub-operations of host_session_call.
enum HostOp : uint16_t {
    HOST_PROBE = 0,       // host_backend + 1: 0 none, 1 native, 2 session call on 44h, 3 on 7Fh
    HOST_CONNECT = 1,     // data: one session letter, NUL-terminated; 0 connected, 1 not
    HOST_DISCONNECT = 2,  // 0 done, 1 failed
    HOST_COPY_TEXT = 3,   // data: buffer of at least 1921 bytes; 0 copied, 1 failed
    HOST_COPY_ATTRIBUTES = 4,
    HOST_TYPE = 5,        // data: NUL-terminated text with "@" mnemonics; 0 typed, 1 failed
    HOST_STATUS = 6,      // 0 ready, 1 not connected, 2 input inhibited, 3 busy, 4 other error
    HOST_CURSOR_ROW = 7,  // 0..23, or -1 when no position is reported
    HOST_CURSOR_COL = 8,  // 0..79, or -1
};

// Every op but HOST_PROBE gives -1 when no interface was found; an unknown op -3.
// `data` lies in PC memory.
int16_t host_session_call(uint16_t op, FarPtr data);

// Waits until `text` shows within the `len` characters from (`row`, `col`) (1-based,
// 0 counts as 1) or `limit` hundredths of a second have passed: 0 found, 2 time out.
// `len` 0: the length of `text`, or the rest of the screen; `row` + `col` = 0: the
// whole screen.
int host_find_text(int row, int col, int len, const char* text, uint32_t limit);

// The session's screen from (`row`, `col`), cut after `len` characters (0: to the
// end); empty when the copy fails. Valid until the next call.
char* host_screen_text(int row, int col, int len);

// The letters of the sessions that connect: "E", or the longest prefix of "ABCD".
// Valid until the next call.
const char* host_session_letters();
int host_session_count();
