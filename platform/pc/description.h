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

// The diskette formats a drive may take, as DOS lays them out: 512-byte sectors, the
// sectors of a cluster and the clusters of the data area.
struct DisketteFormat {
    uint16_t kib;  // the capacity (360 KB ... 1.44 MB)
    uint8_t sectors_per_cluster;
    uint16_t clusters;
};
constexpr DisketteFormat kDisketteFormats[] = {{360, 2, 354}, {720, 2, 713}, {1200, 1, 2371}, {1440, 1, 2847}};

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
    uint16_t capacity_kib = 1440;                // diskette drives: the medium's capacity (kDisketteFormats)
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
