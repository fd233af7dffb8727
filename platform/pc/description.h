// The description of a virtual PC: its equipment, drives, faults, environment and
// emulator. The defaults are the demo machine's; paths are absolute.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vpc {

enum class VideoAdapter { Colour, Mono };
enum class KeyboardKind { Enhanced, Standard };
enum class DriveType { Diskette, Fixed, Network };
enum class DisketteState { Ready, Empty, Protected, Unreadable };

struct Diskette {
    std::filesystem::path dir;
    DisketteState state = DisketteState::Ready;
};

struct DriveConfig {
    char letter = 'A';
    DriveType type = DriveType::Fixed;
    std::filesystem::path dir;                   // fixed and network drives
    std::vector<Diskette> disks;                 // diskette drives; the first is inserted
    DisketteState state = DisketteState::Ready;  // state of a diskette given without its own
    std::optional<char> same_as;                 // a diskette drive that is another letter of one physical drive
    bool valid = true;                           // network: the redirection list's valid flag
};

struct FaultsConfig {
    std::optional<uint32_t> memory_kib;  // heap the program may allocate
    std::vector<uint32_t> fail_alloc;    // 1-based numbers of allocations that fail
    std::vector<std::string> locked;     // DOS paths held open by another program
    std::vector<char> full;              // drives without room
};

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

struct MachineConfig {
    std::filesystem::path file;  // the description's own path (empty: built in)
    std::string start = "A:\\ZBUPDATE.EXE";
    int dos_major = 3;
    int dos_minor = 30;
    uint32_t clock_hundredths = 8 * 360000;  // time of day at boot
    VideoAdapter video = VideoAdapter::Colour;
    int rows = 25;
    KeyboardKind keyboard = KeyboardKind::Enhanced;
    uint8_t model = 0xFC;

    std::vector<DriveConfig> drives;
    FaultsConfig faults;
    std::map<std::string, std::string> environment{{"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", ""}};
    std::optional<EmulatorConfig> emulator;
};

}  // namespace vpc
