// DOS on the virtual PC: drives over host folders, the current drive and directories,
// files and their sharing, find first and next, the console, and the INT 21h
// dispatcher over them. Each service returns 0 or a DOS error code; only the
// dispatcher writes AX and the carry flag.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/attributes.h"
#include "platform/kernel/description.h"
#include "platform/kernel/hostdir.h"
#include "platform/kernel/names.h"
#include "platform/pc/machine.h"

namespace vpc {

// DOS error codes.
namespace dos_error {
constexpr uint16_t kInvalidFunction = 0x01;
constexpr uint16_t kFileNotFound = 0x02;
constexpr uint16_t kPathNotFound = 0x03;
constexpr uint16_t kTooManyFiles = 0x04;
constexpr uint16_t kAccessDenied = 0x05;
constexpr uint16_t kInvalidHandle = 0x06;
constexpr uint16_t kArenaDestroyed = 0x07;
constexpr uint16_t kInsufficientMemory = 0x08;
constexpr uint16_t kInvalidBlock = 0x09;
constexpr uint16_t kBadEnvironment = 0x0A;
constexpr uint16_t kBadFormat = 0x0B;
constexpr uint16_t kInvalidAccess = 0x0C;
constexpr uint16_t kInvalidDrive = 0x0F;
constexpr uint16_t kCurrentDirectory = 0x10;
constexpr uint16_t kNotSameDevice = 0x11;
constexpr uint16_t kNoMoreFiles = 0x12;
constexpr uint16_t kWriteProtected = 0x13;
constexpr uint16_t kNotReady = 0x15;
constexpr uint16_t kGeneralFailure = 0x1F;
constexpr uint16_t kSharingViolation = 0x20;
constexpr uint16_t kLockViolation = 0x21;
constexpr uint16_t kFileExists = 0x50;
}  // namespace dos_error

// The largest file DOS's 32-bit sizes and positions can hold. A host file larger than
// this is listed with this size and refused when opened (05h); reads and writes stop
// at this position.
constexpr uint32_t kMaxFileSize = 0xFFFFFFFF;

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// The machine's program that a DOS path names by its file name ("C:\EMU\RECEIVE.EXE"
// names RECEIVE.EXE), or none.
ProgramMain program_for_path(const Machine& m, const std::string& dos_path);

// A host time as DOS packs it (local time; years before 1980 as 1980), and back.
void dos_stamp(time_t t, uint16_t& time, uint16_t& date);
time_t host_time(uint16_t time, uint16_t date);

// A match of find first / find next, as the transfer area holds it.
struct FoundEntry {
    std::string name;
    uint8_t attributes = 0;
    uint16_t time = 0, date = 0;
    uint32_t size = 0;
};

struct CpuStart;
struct ExeHeader;

class Dos : public Component {
public:
    // DOS as `config` describes it, on the drive of the start program `start`.
    Dos(Machine& m, const DosConfig& config, const std::string& start);
    ~Dos() override;

    const DosConfig& config() const { return config_; }

    // --- drives (0 = A)
    bool drive_exists(int drive) const;
    int current_drive() const { return current_drive_; }
    void select_drive(int drive);
    // LASTDRIVE: the number of drive letters (at least 5).
    int last_drive() const;
    // The current directory of a drive, without drive and leading "\".
    [[nodiscard]] uint16_t current_dir(int drive, std::string& dir) const;
    [[nodiscard]] uint16_t change_dir(const std::string& path);
    [[nodiscard]] uint16_t make_dir(const std::string& path);
    [[nodiscard]] uint16_t remove_dir(const std::string& path);
    [[nodiscard]] uint16_t remove_file(const std::string& path);
    [[nodiscard]] uint16_t rename(const std::string& from, const std::string& to);
    // 60h: the canonical name of a path as DOS's own parsing makes it, "C:\DIR\NAME.EXT":
    // names cut to 8.3 and upper-cased, '/' as '\', "." and ".." resolved against the
    // drive's current directory, '*' filled with '?'; a further letter of a diskette
    // drive (B: of a single drive) as the drive's first letter, a network drive as
    // "\\SERVER\G\...", a device named without a directory as "C:/CON". The path need
    // not exist. 0, or 03h for a path that is no DOS path or a drive that does not exist.
    [[nodiscard]] uint16_t truename(const std::string& path, std::string& canonical) const;
    // The host path of an existing file or directory, for work that must be done without
    // the DOS (removing a program's temporary file when a signal ends the process, naming
    // a program directory's folder to the user).
    [[nodiscard]] uint16_t host_path(const std::string& path, std::string& host);
    // The volume label of a drive's medium (up to 11 characters; empty: none). Programs set
    // and remove it through an extended FCB of attribute 08h (16h, 13h) and find it with
    // find first's attribute 08h. The drive's folder keeps it (extended attribute
    // user.dos.label), so it lasts beyond the run; for the run only where the folder's file
    // system has no extended attributes.
    uint16_t volume_label(int drive, std::string& label) const;
    uint16_t set_volume_label(int drive, const std::string& label);
    // IOCTL 4408h: removable (diskette) or not; 4409h: the device attribute word.
    [[nodiscard]] uint16_t drive_removable(int drive, bool& removable) const;
    [[nodiscard]] uint16_t drive_attributes(int drive, uint16_t& attributes) const;
    // 5F02h: the redirection list entry `index` (local name "G:", network name, valid).
    [[nodiscard]] bool redirection(int index, std::string& local, std::string& network, bool& valid) const;
    // 36h: the room on a drive in 16-bit cluster counts (a drive named full has none).
    struct DiskSpace {
        uint16_t sectors_per_cluster = 0, free_clusters = 0, bytes_per_sector = 0, total_clusters = 0;
    };
    [[nodiscard]] uint16_t disk_space(int drive, DiskSpace& space) const;

    // --- diskettes: physical units (INT 13h numbers) and their inserted diskette
    int diskette_units() const { return int(units_.size()); }
    std::optional<DisketteState> unit_state(int unit) const;
    // The host folder of the diskette in the drive with this letter; empty for a drive
    // that takes no diskettes.
    std::string inserted_diskette(char letter) const;
    // True when a program reached the diskette drive with this letter (or another letter
    // of its physical drive), or its diskette was changed.
    bool diskette_used(char letter) const;
    // Inserts the next diskette of the drive with this letter (after the last, the first).
    [[nodiscard]] bool swap_diskette(char letter);
    // Ctrl+F4: the same for the first drive that has several diskettes.
    [[nodiscard]] bool swap_first_diskette();

    // --- files and handles (the running program's handle table)
    [[nodiscard]] uint16_t create(const std::string& path, uint8_t attributes, uint16_t& handle);
    [[nodiscard]] uint16_t open(const std::string& path, uint8_t mode, uint16_t& handle);
    uint16_t close(uint16_t handle);
    [[nodiscard]] uint16_t read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done);
    [[nodiscard]] uint16_t write(uint16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& done);
    [[nodiscard]] uint16_t seek(uint16_t handle, int32_t offset, uint8_t method, uint32_t& position);
    [[nodiscard]] uint16_t duplicate(uint16_t handle, uint16_t& copy);
    [[nodiscard]] uint16_t force_duplicate(uint16_t handle, uint16_t target);
    // 4400h: the device information word of a handle.
    [[nodiscard]] uint16_t handle_info(uint16_t handle, uint16_t& info);
    // 4401h: sets it; of the console only bit 5, raw (on) or cooked (off).
    uint16_t set_handle_info(uint16_t handle, uint16_t info);
    // 4406h / 4407h: FFh ready, 00h not (a file at its end, the keyboard without a key).
    uint16_t input_status(uint16_t handle, uint8_t& status);
    uint16_t output_status(uint16_t handle, uint8_t& status);
    // 440Ah: 8000h for a file on a network drive, else 0000h.
    uint16_t handle_remote(uint16_t handle, uint16_t& attributes);
    // 440Eh: 0 for a drive no other letter shares, else the letter (1 = A) last used of its unit.
    uint16_t logical_drive(int drive, uint8_t& letter) const;
    // 5Ah: a new file of a made-up name in the directory `dir`, the name appended to it.
    uint16_t create_temporary(std::string& dir, uint8_t attributes, uint16_t& handle);
    // 5Bh: creates a file that must not exist yet (50h when it does).
    uint16_t create_new(const std::string& path, uint8_t attributes, uint16_t& handle);
    // 5Ch: locks (or unlocks) a region of an open file against the other open files of it;
    // 21h where it overlaps a lock (or, unlocking, is no lock of this file).
    uint16_t lock_region(uint16_t handle, uint32_t start, uint32_t length, bool lock);
    // 4300h / 4301h: the attributes of a file or directory (read-only, hidden, system,
    // archive; 10h for a directory), as the host keeps them (platform/kernel/attributes.h).
    [[nodiscard]] uint16_t attributes(const std::string& path, uint8_t& attributes);
    [[nodiscard]] uint16_t set_attributes(const std::string& path, uint16_t attributes);
    // 5700h / 5701h: the date and time of an open file, in the form find first reports.
    [[nodiscard]] uint16_t file_time(uint16_t handle, uint16_t& time, uint16_t& date);
    [[nodiscard]] uint16_t set_file_time(uint16_t handle, uint16_t time, uint16_t date);

    // --- find first / next: the state lives in the transfer area's reserved bytes
    [[nodiscard]] uint16_t find_first(const std::string& pattern, uint8_t attributes, uint8_t* dta);
    [[nodiscard]] uint16_t find_next(uint8_t* dta);

    // --- the console (handles 0 to 2)
    void console_write(const uint8_t* text, std::size_t n);
    void console_char(uint8_t c);
    // Sees every character the console shows (tabs as their spaces) and the handle it
    // was written to (2, else 1): a run without a screen passes the text on to the host.
    std::function<void(int handle, uint8_t c)> console_copy;
    // A character of the character functions (01h's echo, 02h, 06h, 09h) to standard
    // output: the console, or the file or device it is redirected to.
    void output_char(uint8_t c);
    // A line from the keyboard with echo, ended by CR LF.
    std::size_t console_read(uint8_t* buffer, std::size_t n);
    // Ctrl+C at the head of the keyboard buffer or Ctrl+Break in it: "^C" and INT 23h,
    // whose handler ends the program when it returns with carry set (DOS's own does).
    // DOS looks on console input, in its character functions, and with BREAK ON (33h)
    // on every call.
    void check_break();
    // A call that meets a drive whose medium DOS cannot read or write (no diskette,
    // write-protected, unreadable) raises INT 24h, as DOS 3.3 does: AH bits 3 and 4 (fail
    // and retry allowed; ignore is not, the error lies in DOS's own reading of the disk),
    // bit 0 for a write, AL the drive, DI the driver's error code (00h write-protected,
    // 02h not ready, 0Ch general failure), BP:SI a block device's header. The handler's AL:
    // 01h retry the call, 02h abort (the program ends, 4Dh tells AH 02h), 03h fail (the call
    // fails with its error: 13h, 15h or 1Fh); 00h ignore, not allowed, fails. DOS's own
    // handler, there until a command processor sets its own, fails.
    static constexpr uint8_t kCriticalIgnore = 0, kCriticalRetry = 1, kCriticalAbort = 2, kCriticalFail = 3;
    static constexpr uint8_t kCriticalWrite = 0x01, kCriticalFailAllowed = 0x08, kCriticalRetryAllowed = 0x10,
                             kCriticalIgnoreAllowed = 0x20;
    // The running program's open handles (bit n: handle n).
    uint32_t open_handles();

    // The DOS environment, from the machine description (the command processor's SET
    // changes it), in DOS's order: a variable set anew goes to the end.
    std::vector<std::pair<std::string, std::string>> environment;
    // The value of a variable (its name upper case), or none.
    const std::string* variable(const std::string& name) const;
    // Sets a variable anew; an empty value removes it.
    void set_variable(const std::string& name, const std::string& value);

    FarPtr dta() const { return dta_; }
    void set_dta(FarPtr p) { dta_ = p; }

    // 48h, 49h, 4Ah: memory blocks (segment and size in paragraphs) on the chain of memory
    // control blocks, the running program's heap; `largest`: what a failed request could
    // have had (4Ah's block has it then).
    [[nodiscard]] uint16_t allocate_memory(uint16_t paragraphs, uint16_t& segment, uint16_t& largest);
    [[nodiscard]] uint16_t free_memory(uint16_t segment);
    [[nodiscard]] uint16_t resize_memory(uint16_t segment, uint16_t paragraphs, uint16_t& largest);
    // 50h, 51h and 62h: the current PSP, the running program's own unless 50h set another
    // (which then owns what 48h allocates and is a started program's parent); 0 when no
    // program runs.
    uint16_t current_psp() const;
    void set_current_psp(uint16_t psp);

    // 4B00h: starts the program `path` names with this command tail and environment (0:
    // a copy of the running program's); `status` is its exit status. 0, 02h (none there),
    // 0Ah (an environment without its end) or 0Bh (a file that is no program of this PC).
    [[nodiscard]] uint16_t exec(const std::string& path, ProgramStart start, int& status);

    // The variables of the command processor's environment ("NAME=value").
    std::vector<std::string> variables() const;
    // The environment block of the running program (PSP:2Ch); 0 when none is running.
    uint16_t program_environment() const;
    // 4B00h for a program file on a drive: a real .EXE (by its MZ header) or .COM (by its
    // name) loaded as DOS loads it and run on the processor; with the start's `load_only`
    // (4B01h) loaded for the calling machine code to run. 0, 01h (4B01h from no machine
    // code), 08h (too little memory) or 0Bh (neither, a broken header, or a PC without a
    // processor for it).
    uint16_t exec_file(const DosPath& p, const std::vector<std::string>& args, ProgramStart start, int& status);
    // 4B03h: the overlay file `path` loaded at `segment`, an .EXE's load module with its
    // relocations by `relocation`, any other file as it is; no PSP, no memory block.
    [[nodiscard]] uint16_t load_overlay(const std::string& path, uint16_t segment, uint16_t relocation);
    // 31h and INT 27h: the running program ends and keeps this much of its memory block.
    [[noreturn]] void end_resident(uint16_t paragraphs, uint8_t code);

    // The INT 21h dispatcher.
    void interrupt(Regs& r);

    // The listings kept of the host's folders.
    ListingCache& listings() { return listings_; }
    // The FCB calls (0Fh to 17h, 21h to 24h, 27h, 28h) on the FCB at DS:DX: AL (and CX).
    void fcb_function(Regs& r);
    // INT 13h for the diskette units: what the inserted diskette's state allows.
    void interrupt_13(Regs& r);

private:
    struct Disk {
        SharedFd root;
        DisketteState state = DisketteState::Ready;
        std::string dir;
        dev_t device = 0;   // the file system of its folder
        std::string label;  // the volume label set in this run (empty: none)
    };
    struct Unit {
        std::vector<Disk> disks;
        std::size_t inserted = 0;
        DisketteFormat format = kDisketteFormats[3];
        mutable bool used = false;     // reached by a program, or its diskette changed
        mutable int last_letter = -1;  // the drive (0 = A) by which it was last reached
    };
    struct Drive {
        DriveType type = DriveType::Fixed;
        int unit = -1;  // diskette drives: the physical unit
        Disk fixed;     // fixed and network drives
        bool valid = true;
        std::vector<std::string> cwd;  // the current directory
    };
    struct OpenFile;
    using Handles = std::array<std::shared_ptr<OpenFile>, 20>;
    struct Search {
        std::vector<FoundEntry> found;
        std::size_t next = 0;
        ListingHold folder;  // the listing of its folder stays until the search ends
    };

    Disk* disk_of(int drive);
    const Disk* disk_of(int drive) const;
    // Checks that the drive's medium can be read (and written): 0 or the DOS error, which
    // is noted as the call's critical error.
    [[nodiscard]] uint16_t medium(int drive, bool write) const;
    struct CriticalError {
        int drive;
        uint16_t error;  // 13h, 15h or 1Fh
        bool write;
    };
    mutable std::optional<CriticalError> critical_;  // met by the INT 21h call that runs
    bool in_critical_handler_ = false;               // a critical error there fails at once
    bool ended_by_critical_ = false;
    FarPtr critical_device_{};  // the block device header INT 24h names
    // Raises INT 24h for the critical error a call met: true when the handler asks for the
    // call again; its abort ends the running program.
    bool retry_after(const CriticalError& e);
    // The INT 21h functions (interrupt() raises INT 24h around them).
    void dispatch(Regs& r);
    [[nodiscard]] uint16_t parse(const std::string& path, DosPath& out) const;
    // The host folder (beneath the drive's folder) of a path's directory, as a handle for
    // the *at calls that stays open while the caller holds it.
    [[nodiscard]] uint16_t host_dir(const DosPath& p, SharedFd& dir);
    // The handle of the folder of the first `depth` directories of `p`, reached from the
    // drive's folder by the names it has now (kept handles that still are those folders
    // are reused); none when there is none.
    SharedFd folder(const DosPath& p, std::size_t depth);
    std::string folder_key(const DosPath& p, std::size_t depth) const;
    // The entry `name` in the directory of `p`: its host name, or none.
    const HostEntry* lookup(const SharedFd& dir, const std::string& name);
    bool locked(const DosPath& p) const;
    // The network name of a network drive's root ("\\SERVER\G").
    static std::string network_name(int drive);
    bool full(int drive) const;
    // How many of `n` bytes written at `position` into a file of `size` bytes fit on the
    // drive's diskette (all of them on other drives).
    uint32_t diskette_fits(int drive, uint32_t size, uint32_t position, uint32_t n) const;
    Handles& handles();
    // The folder, host name and DOS path of the file or directory a path names (a
    // trailing "\" names the directory), to be read or changed (`write`).
    [[nodiscard]] uint16_t entry(const std::string& path, bool write, SharedFd& dir, std::string& host,
                                 std::string& dos_path);
    void init_standard_handles();
    [[nodiscard]] uint16_t install_handle(std::shared_ptr<OpenFile> f, uint16_t& handle);
    // Open, create, read and write of a file that no handle needs to name (an FCB's).
    uint16_t open_file(const std::string& path, uint8_t mode, std::shared_ptr<OpenFile>& opened);
    uint16_t create_file(const std::string& path, uint8_t attributes, std::shared_ptr<OpenFile>& created);
    uint16_t read_file(const std::shared_ptr<OpenFile>& f, uint8_t* buffer, uint16_t count, uint16_t& done);
    uint16_t write_file(const std::shared_ptr<OpenFile>& f, const uint8_t* buffer, uint16_t count, uint16_t& done);
    std::shared_ptr<OpenFile> file_of(uint16_t handle);
    [[nodiscard]] uint16_t sharing_allows(const std::string& dos_path, uint8_t access, uint8_t share);
    void program_started(Program& p);
    void program_ended(Program& p);
    // Gives a file or directory of the drive its attributes (see set_host_attributes); a
    // drive whose file system keeps only the mode bits says so once.
    [[nodiscard]] uint16_t store_attributes(int drive, int dir, const std::string& host, uint8_t attributes);
    // DOS changed the file `dos_path` of the folder (its size, time or mode): what find
    // first knows of it goes.
    void file_changed(FolderId folder, const std::string& dos_path);
    // Forgets what is kept of the host's folders (programs start and end, a diskette changes).
    void forget_folders();

    DosConfig config_;
    Machine& m_;
    std::array<std::optional<Drive>, 26> drives_;
    std::vector<Unit> units_;
    int current_drive_ = 0;
    FarPtr dta_{0, 0};
    ListingCache listings_;
    // The host file of the last file closed that DOS only read, kept open for the next
    // open of the same name while its folder's listing stays the same (a batch file is
    // opened anew for each of its lines).
    struct ClosedFile {
        FolderId folder{};
        uint64_t version = 0;
        std::string host;
        Fd fd;
    };
    ClosedFile last_closed_;
    RunAttributes run_attributes_;
    FolderHandles folders_;
    Handles base_handles_;
    struct Running {
        Program* program;
        Handles handles;
        FarPtr saved_dta;                     // the parent's transfer area
        std::array<FarPtr, 3> saved_vectors;  // INT 22h to 24h as the parent had them
        uint16_t psp = 0;                     // its program segment prefix
        uint16_t environment = 0;             // its environment block
        uint16_t current = 0;                 // the PSP 50h made current (0: its own)
    };
    // Builds the environment block and the PSP of a program that starts.
    void build_program_blocks(Program& p, Running& r, uint16_t parent);
    std::vector<Running> program_handles_;
    // 52h's variables: the chain's first control block before them, the sector size, the
    // drives and LASTDRIVE, the NUL device; the lists DOS keeps in C++ are FFFF:FFFF.
    void write_list_of_lists();
    [[nodiscard]] uint16_t read_program_file(const std::string& path, std::vector<uint8_t>& file);
    // Paragraphs a program file needs at least and takes at most, its PSP included.
    struct ProgramSize {
        uint32_t need = 0, want = 0;
    };
    // Loads a program file into the largest block, its PSP (the one DOS built) at the
    // block's start, and gives the registers it starts with; false when it does not fit.
    bool load_program(const std::vector<uint8_t>& file, const std::optional<ExeHeader>& exe, ProgramSize size,
                      CpuStart& s);
    // The FCB calls: an FCB (its start after an extended FCB's header) and its attribute.
    struct FcbRef {
        uint8_t* fcb;
        uint8_t attributes;
        bool extended;
    };
    FcbRef fcb_at(FarPtr p);
    // "C:NAME.EXT" of an FCB's drive and name; 0Fh for a drive that does not exist.
    uint16_t fcb_path(const uint8_t* fcb, std::string& path) const;
    std::shared_ptr<OpenFile> fcb_file(const uint8_t* fcb);
    void fcb_opened(uint8_t* fcb, std::shared_ptr<OpenFile> f);
    uint8_t fcb_open(FcbRef r);
    uint8_t fcb_create(FcbRef r);
    uint8_t fcb_close(FcbRef r);
    // Reads or writes `count` records from `record` on between the file and the transfer area.
    uint8_t fcb_transfer(FcbRef r, uint32_t record, uint32_t count, bool write, uint32_t& records);
    uint8_t fcb_sequential(FcbRef r, bool write);
    uint8_t fcb_random(FcbRef r, bool write);
    uint8_t fcb_random_block(FcbRef r, bool write, uint16_t& cx);
    uint8_t fcb_size(FcbRef r);
    uint8_t fcb_find(FcbRef r, bool first);
    std::vector<std::string> fcb_matches(FcbRef r, std::string& dir);
    uint8_t fcb_delete(FcbRef r);
    uint8_t fcb_rename(FcbRef r);
    std::map<uint32_t, std::shared_ptr<OpenFile>> fcb_files_;  // by the number in the FCB
    struct Lock {
        const OpenFile* owner;
        std::string dos_path;
        uint32_t start, length;
    };
    std::vector<Lock> locks_;
    // Whether `count` bytes from the file's position touch a region another open file locked.
    bool region_locked(const OpenFile& f, uint32_t count) const;
    // Reads as many characters from the keyboard as asked, without echo or editing.
    std::size_t console_read_raw(uint8_t* buffer, std::size_t n);
    uint32_t next_temporary_ = 0;
    uint32_t next_fcb_ = 1;
    std::map<uint32_t, Search> searches_;
    uint32_t next_search_ = 1;
    std::vector<uint8_t> console_pending_;
    // The console's character functions.
    void raise_break();
    // A key's character from the keyboard without echo (00h, then the scan code, for a
    // key without one); `check`: Ctrl+C and Ctrl+Break raise INT 23h.
    uint8_t key_char(bool check);
    // The next character of standard input: the keyboard's, or a redirected file's.
    uint8_t input_char(bool check);
    bool input_is_console();
    bool input_waiting();
    // Reads a line with echo and editing into `line` (at most `max` characters, the
    // closing CR not stored), from the keyboard or standard input.
    void edit_line(std::vector<uint8_t>& line, std::size_t max, bool keyboard);
    int console_handle_ = 1;    // the handle the console's present output was written to
    uint8_t pending_scan_ = 0;  // the scan code that the next character call returns
    // Console output looks for Ctrl+C in the keyboard at every write and reads the host's
    // input (a system call on a terminal) once a millisecond of the PC's time at most.
    void check_break_on_output();
    uint64_t output_read_input_us_ = 0;  // when console output last read the host's input
    bool break_checking_ = false;        // BREAK ON
    bool verifying_ = false;             // VERIFY ON
    bool ended_by_break_ = false;
    uint16_t last_exit_ = 0;
    uint16_t last_error_ = 0;  // 59h: the last call's error  // 4Dh: how the last program ended (AH) and its code (AL)
    uint8_t disk_status_ = 0;  // INT 13h's last status
    uint16_t country_;         // the country code of 38h and 65h
    // 38h and 65h: the country information and the case tables.
    void country_function(Regs& r);
};

Dos& install_dos(Machine& m, const DosConfig& config, const std::string& start);

}  // namespace vpc
