// The native emulator interface: interrupt 7Ah with the named gates "SESSMGR",
// "KEYBOARD", "COPY" and "OIAM". Results are 16-bit signed, -1 meaning failure.
#pragma once

#include <cstdint>

#include "platform/seam/pc.h"

// 1 when the interface answers on interrupt 7Ah, else 0.
int emu_present();
// The gate's identifier, or -1.
int16_t emu_resolve(const char* name);

int16_t emu_find_session(char letter);
// what 0: the session's type code, 1: rows, 2: columns.
int16_t emu_query(uint16_t session, int what);
// Cursor as row x columns + column, 0-based.
int16_t emu_cursor(uint16_t session);
// 0 accepts input, 1 to 5 the first status condition that holds.
int16_t emu_status(uint16_t session);
// direction 0: `count` positions of the screen from `start` into `buffer` (two bytes a
// position); 1: positions start .. start + count - 1 of `buffer` onto the screen at `position`.
int16_t emu_copy(int direction, uint16_t session, uint8_t flags, FarPtr buffer, uint16_t start, uint16_t position,
                 uint16_t count);
int16_t emu_read_screen(uint16_t session, FarPtr buffer, uint8_t flags);
int16_t emu_write_text(uint16_t session, FarPtr text, uint16_t position, uint16_t count);
int16_t emu_send_key(uint16_t session, uint16_t code);
int16_t emu_kbd_connect(uint16_t session);
int16_t emu_kbd_disconnect(uint16_t session);
int16_t emu_kbd_start(uint16_t session);
int16_t emu_kbd_stop(uint16_t session);

// A sub-operation of host_session_call (ops 1 to 8) on this interface.
int16_t emu_session_call(uint16_t op, FarPtr data);
