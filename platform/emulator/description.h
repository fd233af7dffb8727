// The terminal emulator's part of a machine description: its interface, the host
// sessions it offers, the host's files and how transfers end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vpc {

enum class EmulatorInterface { None, Session7F, Session44, Native, Session7FNative };
enum class SessionStatus { Ready, Busy, Inhibited, NotConnected };
enum class TransferResult { Ok, Fails, Partial };

struct HostSessionConfig {
    char letter = 'A';
    std::vector<std::string> screen;  // rows from the top, code page 437
    int rows = 24;
    int cols = 80;
    int cursor_row = 1;
    int cursor_col = 0;
    struct Field {
        int row, col, length;
    };
    std::vector<Field> fields;
    SessionStatus status = SessionStatus::Ready;
    std::optional<std::vector<uint8_t>> oia;  // native status bytes b0..b4
    uint32_t ready_after = 0;                 // hundredths of a second after boot
};

struct EmulatorConfig {
    EmulatorInterface interface = EmulatorInterface::Session7F;
    bool answers = true;
    std::vector<HostSessionConfig> sessions;
    std::map<std::string, std::filesystem::path> files;  // "NAME TYPE" -> host file
    std::vector<TransferResult> transfer{TransferResult::Ok};
    std::vector<std::string> missing_gates;  // native gates whose names do not resolve ("OIAM")
};

}  // namespace vpc
