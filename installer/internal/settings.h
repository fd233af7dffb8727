// Installation settings, the survey of the machine before the main panel, the
// profile of the last installation, and the readiness test of a host session.
#pragma once

#include <cstdint>

// The file-transfer program that downloads the package from the host.
enum TransferKind : uint16_t {
    TRANSFER_NONE = 0,
    TRANSFER_RECEIVE = 1,
    TRANSFER_T41COPY = 2,
    TRANSFER_KOJACOPY = 3,
    TRANSFER_NOT = 4,  // switch /NOT: no host download
};

// Offsets and sizes of the main panel's value block.
constexpr int kMarksEnd = 10;        // the marks lie in front of it, its byte is 0
constexpr int kProgramDirSlot = 11;  // 31 bytes
constexpr int kDataDirSlot = 42;     // 31 bytes
constexpr int kNicknameSlot = 73;    // 7 bytes
constexpr int kDirSlotSize = 31;
constexpr int kNicknameSize = 7;
constexpr int kValueBlockSize = 80;
constexpr int kTransferPathSize = 65;
constexpr int kProfileSize = 136;

struct InstallSettings {
    int16_t drive_count;
    char drive_letters[5];
    int16_t session_count;
    char session_letters[7];
    int16_t ask_session;  // 1: the one host option's letter is fixed or asked after Enter
    uint16_t transfer_kind;
    char transfer_path[kTransferPathSize];
    char values[kValueBlockSize];
    int16_t value_start;  // kMarksEnd - (session count + drive count)
    const char* hint;     // the main panel's hint line; empty when no profile gave a program directory
};

inline char* program_dir_slot(InstallSettings& s) { return s.values + kProgramDirSlot; }
inline char* data_dir_slot(InstallSettings& s) { return s.values + kDataDirSlot; }
inline char* nickname_slot(InstallSettings& s) { return s.values + kNicknameSlot; }

// The out-of-memory text that ends the installation.
extern const char* const no_memory_text;

// Fills the settings (transfer kind already 0 or 4); always 0.
int survey_environment(const char* profile_path, InstallSettings& s);
void read_profile(const char* profile_path, char* program_dir, char* data_dir, char* nickname, char* transfer_path);
// Written only when the profile lies on a fixed drive.
void write_profile(const char* profile_path, const char* program_dir, const char* data_dir, const char* nickname,
                   const char* transfer_path, uint16_t transfer_kind);
// 0 found (path and kind set), 1 not found.
int find_transfer_program(char drive, char* transfer_path, uint16_t& transfer_kind);
// Up to seven removable local drive letters (B: left out when it is A:'s second letter).
const char* diskette_drives();
// 1 when the session shows one of the host's ready prompts.
int host_ready(char session);
