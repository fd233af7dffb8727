// Key codes as key_read delivers them: a character key gives its character, a key
// without one its scan code x 256; keypad Enter is the "Eingabe" key.
#pragma once

#include <cstdint>

constexpr uint16_t key_backspace = 0x08;
constexpr uint16_t key_tab = 0x09;
constexpr uint16_t key_enter = 0x0D;
constexpr uint16_t key_esc = 0x1B;
constexpr uint16_t key_space = 0x20;
constexpr uint16_t key_eingabe = 0xE00D;
constexpr uint16_t key_shift_tab = 0x0F00;
constexpr uint16_t key_f1 = 0x3B00;
constexpr uint16_t key_f2 = 0x3C00;
constexpr uint16_t key_f3 = 0x3D00;
constexpr uint16_t key_f4 = 0x3E00;
constexpr uint16_t key_f5 = 0x3F00;
constexpr uint16_t key_f6 = 0x4000;
constexpr uint16_t key_f7 = 0x4100;
constexpr uint16_t key_f8 = 0x4200;
constexpr uint16_t key_f9 = 0x4300;
constexpr uint16_t key_f10 = 0x4400;
constexpr uint16_t key_f11 = 0x8500;
constexpr uint16_t key_f12 = 0x8600;
constexpr uint16_t key_shift_f1 = 0x5400;
constexpr uint16_t key_shift_f2 = 0x5500;
constexpr uint16_t key_home = 0x4700;
constexpr uint16_t key_up = 0x4800;
constexpr uint16_t key_page_up = 0x4900;
constexpr uint16_t key_left = 0x4B00;
constexpr uint16_t key_right = 0x4D00;
constexpr uint16_t key_end = 0x4F00;
constexpr uint16_t key_down = 0x5000;
constexpr uint16_t key_page_down = 0x5100;
constexpr uint16_t key_insert = 0x5200;
constexpr uint16_t key_delete = 0x5300;
constexpr uint16_t key_ctrl_end = 0x7500;
constexpr uint16_t key_ctrl_home = 0x7700;
