// The PC's own part of a machine description: its clock, its equipment (video adapter,
// keyboard, model) and its drives. The defaults are the demo machine's; paths are
// absolute.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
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
    bool allow_system_folder = false;            // over a system folder or one not the user's own
};

struct PcConfig {
    uint32_t clock_hundredths = 8 * 360000;  // time of day at boot
    VideoAdapter video = VideoAdapter::Colour;
    int rows = 25;
    KeyboardKind keyboard = KeyboardKind::Enhanced;
    uint8_t model = 0xFC;
    std::vector<DriveConfig> drives;
};

}  // namespace vpc
