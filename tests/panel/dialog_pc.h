// A PC for dialog tests: drive C: over a fresh folder that holds the message file,
// the panel manager started on it, and what the user heard.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "panel/core/state.h"
#include "panel/pc.h"
#include "platform/bios/speaker.h"

namespace paneltest {

inline constexpr const char* kMessageFile = "C:\\ZBUPDATE.MSG";

class DialogPc : public Pc {
public:
    // `messages`: the message file's bytes; none leaves drive C: without one.
    explicit DialogPc(const std::string* messages = nullptr) : Pc(Undescribed{}) {
        fixed('C', "");
        boot_pc();
        if (messages) put("ZBUPDATE.MSG", *messages);
    }

    // The installer's own message file, as the build made it.
    static std::string installer_messages() {
        std::ifstream in(ZB_MESSAGE_FILE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs body between a panel-manager start (as the installer starts it) and the end.
    int run_panel(std::function<void()> body, const std::string& keys, std::function<void()> at_wait = nullptr,
                  int enter_advances = 0) {
        return run(
            [body, enter_advances] {
                pm_set_msg_file_name(kMessageFile);
                pm_set_enter_advances(enter_advances);
                pm_set_message_origin(14, 35);
                pm_start(0xFF, nullptr, nullptr);
                body();
            },
            keys, at_wait);
    }

    // The folder of drive C:.
    const std::filesystem::path& folder_path() const { return root(); }

    // Tones of the panel manager's refusal beep (1000 Hz).
    int beeps() const {
        int n = 0;
        for (const auto& t : m->find<vpc::Speaker>()->tones()) n += t.divisor == 1331000u / 1000;
        return n;
    }
    int tones() const { return int(m->find<vpc::Speaker>()->tones().size()); }

    // Text of an inner row of a framed window whose outer rectangle starts at (top, left).
    std::string inner_text(int top, int left, int row, int col, int count) const {
        return text(top + row, left + col, count);
    }
};

// A message file from lines (LF ends each).
inline std::string message_file(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace paneltest
