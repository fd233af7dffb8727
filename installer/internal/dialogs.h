// The installer's dialogs after the information window: the main panel, the check
// of its values, the wait window, the session prompt, the readiness confirmations
// and the question for a missing directory.
#pragma once

#include "installer/internal/settings.h"

// 0; 1 when the option array cannot be allocated.
int build_main_panel(const char* name, InstallSettings& s);
// 0 accepted (drive or session selected), else the number (2 or 3) of the field to correct.
int validate_main_panel(InstallSettings& s, char& drive, char& session);
// mode 1 shows "MOMENT" with up to two lines, 0 removes it.
void moment_window(int mode, const char* line1, const char* line2);
// The letter entered, or 0 when the prompt was left without Enter.
char ask_session(char& session);
// 1 when confirmed with Enter.
int confirm_session(char session);
int confirm_drive(char drive);
// 0 created, 1 another directory wanted, 2 creation failed.
int ask_create_directory(const char* path);
