// The INT 21h dispatcher: decodes the registers, calls the service, and writes AX and
// the carry flag; a call that fails on a drive's medium raises INT 24h.
#include <cstring>

#include "platform/bios/keyboard.h"
#include "platform/bios/timer.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/internal/crt_state.h"
#include "platform/kernel/internal/fcb_name.h"

namespace vpc {

using namespace dos_error;

namespace {
std::string asciz(Machine& m, uint16_t seg, uint16_t off) {
    std::string s;
    for (uint16_t i = 0; i < 128; ++i) {
        const uint8_t c = m.memory.read8(linear(seg, uint16_t(off + i)));
        if (!c) break;
        s += char(c);
    }
    return s;
}

// 59h: the class, suggested action and locus of an error code.
struct ErrorInfo {
    uint16_t code;
    uint8_t error_class, action, locus;
};
constexpr ErrorInfo kErrorInfo[] = {
    {kInvalidFunction, 0x07, 0x04, 0x01}, {kFileNotFound, 0x08, 0x03, 0x02},       {kPathNotFound, 0x08, 0x03, 0x02},
    {kTooManyFiles, 0x01, 0x04, 0x01},    {kAccessDenied, 0x03, 0x03, 0x02},       {kInvalidHandle, 0x07, 0x04, 0x01},
    {kArenaDestroyed, 0x07, 0x05, 0x05},  {kInsufficientMemory, 0x01, 0x04, 0x05}, {kInvalidBlock, 0x07, 0x04, 0x05},
    {kBadEnvironment, 0x07, 0x04, 0x05},  {kBadFormat, 0x09, 0x03, 0x01},          {kInvalidAccess, 0x07, 0x04, 0x01},
    {kInvalidDrive, 0x08, 0x03, 0x02},    {kCurrentDirectory, 0x03, 0x03, 0x02},   {kNotSameDevice, 0x0D, 0x03, 0x02},
    {kNoMoreFiles, 0x08, 0x03, 0x02},     {kWriteProtected, 0x0B, 0x07, 0x02},     {kNotReady, 0x0B, 0x07, 0x02},
    {kGeneralFailure, 0x0D, 0x04, 0x01},  {kSharingViolation, 0x0A, 0x02, 0x02},   {kLockViolation, 0x0A, 0x02, 0x02},
    {kFileExists, 0x0C, 0x03, 0x02},
};

void put_asciz(Machine& m, uint16_t seg, uint16_t off, const std::string& s, std::size_t room) {
    const std::size_t n = std::min(s.size(), room - 1);
    for (std::size_t i = 0; i < n; ++i) m.memory.write8(linear(seg, uint16_t(off + i)), uint8_t(s[i]));
    m.memory.write8(linear(seg, uint16_t(off + n)), 0);
}

// One call of the dispatcher, for the listings: a folder is looked at once in it.
class CallScope {
public:
    explicit CallScope(ListingCache& c) : c_(c) { c_.call_started(); }
    ~CallScope() { c_.call_ended(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    ListingCache& c_;
};

// Whether a call failed with this error: carry and the error in AX; AL FFh for the FCB
// calls, AX FFFFh for 36h.
bool failed_with(uint8_t function, const Regs& r, uint16_t error) {
    if ((function >= 0x0F && function <= 0x17) || (function >= 0x21 && function <= 0x24) || function == 0x27 ||
        function == 0x28)
        return r.al == 0xFF;
    if (function == 0x36) return r.ax == 0xFFFF;
    return r.carry && r.ax == error;
}
}  // namespace

void Dos::interrupt(Regs& r) {
    const Regs call = r;
    // DOS's InDOS count: the timer's interrupt waits while the running program is inside DOS.
    struct InDos {
        int& calls;
        explicit InDos(int& c) : calls(c) { ++calls; }
        ~InDos() { --calls; }
        InDos(const InDos&) = delete;
        InDos& operator=(const InDos&) = delete;
    } in_dos(m_.dos_calls);
    for (;;) {
        const std::optional<CriticalError> outer = std::exchange(critical_, std::nullopt);
        {
            const CallScope scope(listings_);
            dispatch(r);
        }
        const std::optional<CriticalError> met = std::exchange(critical_, outer);
        if (!met || !failed_with(call.ah, r, met->error) || !retry_after(*met)) return;
        r = call;
    }
}

bool Dos::retry_after(const CriticalError& e) {
    // DOS 3 fails a critical error met inside the handler itself, without asking.
    if (in_critical_handler_) return false;
    Regs r{};
    // The medium is read before anything on it: the error lies in DOS's area of the disk
    // (a write, in its directory area).
    r.ah = uint8_t(kCriticalFailAllowed | kCriticalRetryAllowed | (e.write ? 0x04 | kCriticalWrite : 0x00));
    r.al = uint8_t(e.drive);
    r.di = uint16_t(e.error - kWriteProtected);  // 00h, 02h, 0Ch: the driver's codes from 13h on
    r.bp = critical_device_.seg;
    r.si = critical_device_.off;
    struct InHandler {
        bool& flag;
        explicit InHandler(bool& f) : flag(f) { flag = true; }
        ~InHandler() { flag = false; }
    } in_handler(in_critical_handler_);
    m_.interrupt(0x24, r);
    if (r.al == kCriticalRetry) return true;
    if (r.al == kCriticalAbort && m_.current_program()) {
        ended_by_critical_ = true;
        throw ProgramExit{0};
    }
    return false;  // fail, and ignore, which is not allowed here
}

void Dos::dispatch(Regs& r) {
    auto result = [&](uint16_t error, uint16_t ax) {
        if (error) last_error_ = error;
        r.carry = error != 0;
        r.ax = error ? error : ax;
    };
    auto path = [&](uint16_t seg, uint16_t off) { return asciz(m_, seg, off); };
    auto buffer = [&](uint16_t seg, uint16_t off) { return m_.memory.at(linear(seg, off)); };
    auto timer = [&]() -> Timer& { return *m_.find<Timer>(); };
    // With BREAK ON DOS looks for Ctrl+C on every call but those about the check itself.
    if (break_checking_ && r.ah > 0x0C && r.ah != 0x33 && r.ah != 0x25 && r.ah != 0x35) check_break();
    switch (r.ah) {
    case 0x01:
        r.al = input_char(true);
        output_char(r.al);
        return;
    case 0x02:
        check_break();
        output_char(r.dl);
        r.al = r.dl;
        return;
    case 0x06:
        if (r.dl != 0xFF) {
            output_char(r.dl);
            r.al = r.dl;
            return;
        }
        r.zero = !input_waiting();
        r.al = r.zero ? 0x00 : input_char(false);
        return;
    case 0x07: r.al = input_char(false); return;
    case 0x08: r.al = input_char(true); return;
    case 0x0A: {
        // The buffer: its size, then the count DOS reads, then the line and its CR.
        uint8_t* b = buffer(r.ds, r.dx);
        if (b[0] == 0) return;
        std::vector<uint8_t> line;
        edit_line(line, b[0] - 1u, false);
        console_char('\r');
        std::copy(line.begin(), line.end(), b + 2);
        b[2 + line.size()] = '\r';
        b[1] = uint8_t(line.size());
        return;
    }
    case 0x09: {
        check_break();
        for (uint16_t i = 0; i < 0xFFFF; ++i) {
            const uint8_t c = m_.memory.read8(linear(r.ds, uint16_t(r.dx + i)));
            if (c == '$') break;
            output_char(c);
        }
        r.al = '$';
        return;
    }
    case 0x0B:
        // As INT 16h 01h sees the buffer: a loop on this test gets the script's keys too.
        check_break();
        r.al = input_waiting() ? 0xFF : 0x00;
        return;
    case 0x0C: {
        // Empties the keyboard buffer, then reads as function AL does.
        if (Keyboard* k = m_.find<Keyboard>()) k->clear();
        pending_scan_ = 0;
        const uint8_t f = r.al;
        if (f != 0x01 && f != 0x06 && f != 0x07 && f != 0x08 && f != 0x0A) {
            r.al = 0x00;
            return;
        }
        r.ah = f;
        dispatch(r);
        r.ah = 0x0C;
        return;
    }
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x27:
    case 0x28: fcb_function(r); return;
    case 0x29: {
        // DS:SI the text (DOS reads it up to a terminator), ES:DI the FCB; SI moves past the name.
        uint8_t* text = buffer(r.ds, r.si);
        const std::size_t n = std::min<std::size_t>(128, 0x10000 - r.si);
        const FcbParse p = parse_fcb_name(text, n, r.al, buffer(r.es, r.di), [this](int d) { return drive_exists(d); });
        r.al = p.al;
        r.si = uint16_t(r.si + p.used);
        return;
    }
    case 0x0E:
        select_drive(r.dl);
        r.al = uint8_t(last_drive());
        return;
    case 0x19: r.al = uint8_t(current_drive_); return;
    case 0x1A: dta_ = FarPtr{r.ds, r.dx}; return;
    case 0x2A: {
        const CalendarDate c = timer().date();
        r.cx = uint16_t(c.year);
        r.dh = uint8_t(c.month);
        r.dl = uint8_t(c.day);
        r.al = uint8_t(c.weekday);
        return;
    }
    case 0x2B: r.al = timer().set_date(r.cx, r.dh, r.dl) ? 0x00 : 0xFF; return;
    case 0x2C: {
        m_.clock.poll();
        const uint32_t t = m_.clock.time_of_day_hundredths();
        r.ch = uint8_t(t / 360000);
        r.cl = uint8_t(t / 6000 % 60);
        r.dh = uint8_t(t / 100 % 60);
        r.dl = uint8_t(t % 100);
        return;
    }
    case 0x2D: {
        const bool valid = r.ch < 24 && r.cl < 60 && r.dh < 60 && r.dl < 100;
        if (valid)
            timer().set_time_of_day_us(((uint64_t(r.ch) * 60 + r.cl) * 60 + r.dh) * 1000000 + uint64_t(r.dl) * 10000);
        r.al = valid ? 0x00 : 0xFF;
        return;
    }
    case 0x25: m_.set_vector(r.al, FarPtr{r.ds, r.dx}); return;
    case 0x2F:
        r.es = dta_.seg;
        r.bx = dta_.off;
        return;
    case 0x2E:  // the verify flag: DOS keeps it; the host's writes need no reading back
        verifying_ = r.al & 1;
        return;
    case 0x30:
        r.al = uint8_t(config_.dos_major);
        r.ah = uint8_t(config_.dos_minor);
        r.bx = 0;
        r.cx = 0;
        return;
    case 0x33:
        switch (r.al) {
        case 0x00: r.dl = break_checking_ ? 1 : 0; return;
        case 0x01: break_checking_ = r.dl & 1; return;
        case 0x02: {
            const bool was = break_checking_;
            break_checking_ = r.dl & 1;
            r.dl = was ? 1 : 0;
            return;
        }
        default: r.al = 0xFF; return;
        }
    case 0x35: {
        const FarPtr v = m_.vector(r.al);
        r.es = v.seg;
        r.bx = v.off;
        return;
    }
    case 0x36: {
        DiskSpace space;
        if (disk_space(r.dl == 0 ? current_drive_ : r.dl - 1, space)) {
            r.ax = 0xFFFF;  // no such drive (or no medium to measure)
            return;
        }
        r.ax = space.sectors_per_cluster;
        r.bx = space.free_clusters;
        r.cx = space.bytes_per_sector;
        r.dx = space.total_clusters;
        return;
    }
    case 0x38:
    case 0x65: country_function(r); return;
    case 0x39: result(make_dir(path(r.ds, r.dx)), r.ax); return;
    case 0x3A: result(remove_dir(path(r.ds, r.dx)), r.ax); return;
    case 0x3B: result(change_dir(path(r.ds, r.dx)), r.ax); return;
    case 0x3C: {
        uint16_t h = 0;
        const uint16_t e = create(path(r.ds, r.dx), uint8_t(r.cx), h);
        result(e, h);
        return;
    }
    case 0x3D: {
        uint16_t h = 0;
        const uint16_t e = open(path(r.ds, r.dx), r.al, h);
        result(e, h);
        return;
    }
    case 0x3E: result(close(r.bx), r.ax); return;
    case 0x3F: {
        uint16_t done = 0;
        const uint16_t e = read(r.bx, buffer(r.ds, r.dx), r.cx, done);
        result(e, done);
        return;
    }
    case 0x40: {
        uint16_t done = 0;
        const uint16_t e = write(r.bx, buffer(r.ds, r.dx), r.cx, done);
        result(e, done);
        return;
    }
    case 0x41: result(remove_file(path(r.ds, r.dx)), r.ax); return;
    case 0x42: {
        uint32_t pos = 0;
        const uint16_t e = seek(r.bx, int32_t(uint32_t(r.cx) << 16 | r.dx), r.al, pos);
        result(e, uint16_t(pos));
        if (!e) r.dx = uint16_t(pos >> 16);
        return;
    }
    case 0x43: {
        if (r.al > 1) break;
        const bool get = r.al == 0;
        uint8_t attributes = 0;
        const uint16_t e =
            get ? this->attributes(path(r.ds, r.dx), attributes) : set_attributes(path(r.ds, r.dx), r.cx);
        result(e, get ? attributes : r.ax);
        if (!e && get) r.cx = attributes;
        return;
    }
    case 0x44: {
        if (r.al == 0x00) {
            uint16_t info = 0;
            const uint16_t e = handle_info(r.bx, info);
            result(e, r.ax);
            if (!e) r.dx = info;
            return;
        }
        if (r.al == 0x01) {
            result(set_handle_info(r.bx, r.dx), r.ax);
            return;
        }
        if (r.al == 0x06 || r.al == 0x07) {
            uint8_t status = 0;
            const uint16_t e = r.al == 0x06 ? input_status(r.bx, status) : output_status(r.bx, status);
            result(e, uint16_t(0x4400 | status));
            return;
        }
        if (r.al == 0x0A) {
            uint16_t attributes = 0;
            const uint16_t e = handle_remote(r.bx, attributes);
            result(e, r.ax);
            if (!e) r.dx = attributes;
            return;
        }
        const int drive = r.bl == 0 ? current_drive_ : r.bl - 1;
        if (r.al == 0x0E) {
            uint8_t letter = 0;
            const uint16_t e = logical_drive(drive, letter);
            result(e, letter);
            return;
        }
        if (r.al == 0x08) {
            bool removable = false;
            const uint16_t e = drive_removable(drive, removable);
            result(e, removable ? 0 : 1);
            return;
        }
        if (r.al == 0x09) {
            uint16_t attributes = 0;
            const uint16_t e = drive_attributes(drive, attributes);
            result(e, r.ax);
            if (!e) r.dx = attributes;
            return;
        }
        break;
    }
    case 0x45: {
        uint16_t h = 0;
        const uint16_t e = duplicate(r.bx, h);
        result(e, h);
        return;
    }
    case 0x46: result(force_duplicate(r.bx, r.cx), r.ax); return;
    case 0x47: {
        std::string dir;
        const uint16_t e = current_dir(r.dl == 0 ? current_drive_ : r.dl - 1, dir);
        if (!e) put_asciz(m_, r.ds, r.si, dir, 64);
        result(e, 0x0100);
        return;
    }
    case 0x48: {
        uint16_t segment = 0, largest = 0;
        const uint16_t e = allocate_memory(r.bx, segment, largest);
        result(e, segment);
        if (e) r.bx = largest;
        return;
    }
    case 0x49: result(free_memory(r.es), r.ax); return;
    case 0x4A: {
        uint16_t largest = 0;
        const uint16_t e = resize_memory(r.es, r.bx, largest);
        result(e, r.ax);
        if (e == kInsufficientMemory) r.bx = largest;
        return;
    }
    case 0x4B: {
        if (r.al == 0x03) {
            // The parameter block: the segment to load at, the relocation factor.
            const uint16_t segment = m_.memory.read16(linear(r.es, r.bx));
            const uint16_t relocation = m_.memory.read16(linear(r.es, uint16_t(r.bx + 2)));
            result(load_overlay(path(r.ds, r.dx), segment, relocation), r.ax);
            return;
        }
        if (r.al > 0x01) break;
        // The parameter block at ES:BX: the environment's segment, then the command tail
        // (a count, the text).
        ProgramStart start;
        if (r.al == 0x01) start.load_only = FarPtr{r.es, r.bx};
        start.environment = m_.memory.read16(linear(r.es, r.bx));
        const uint16_t off = m_.memory.read16(linear(r.es, uint16_t(r.bx + 2)));
        const uint16_t seg = m_.memory.read16(linear(r.es, uint16_t(r.bx + 4)));
        const uint8_t n = std::min<uint8_t>(m_.memory.read8(linear(seg, off)), 126);
        std::string tail;
        for (uint8_t i = 0; i < n; ++i) tail += char(m_.memory.read8(linear(seg, uint16_t(off + 1 + i))));
        start.tail = tail;
        // +6 and +0Ah: the FCBs for the child's PSP (none given: made from the tail).
        const uint16_t f1_off = m_.memory.read16(linear(r.es, uint16_t(r.bx + 6)));
        const uint16_t f1_seg = m_.memory.read16(linear(r.es, uint16_t(r.bx + 8)));
        const uint16_t f2_off = m_.memory.read16(linear(r.es, uint16_t(r.bx + 10)));
        const uint16_t f2_seg = m_.memory.read16(linear(r.es, uint16_t(r.bx + 12)));
        if (f1_seg || f1_off) {
            std::array<std::array<uint8_t, 16>, 2> fcbs{};
            for (uint16_t i = 0; i < 16; ++i) {
                fcbs[0][i] = m_.memory.read8(linear(f1_seg, uint16_t(f1_off + i)));
                fcbs[1][i] = m_.memory.read8(linear(f2_seg, uint16_t(f2_off + i)));
            }
            start.fcbs = fcbs;
        }
        int status = 0;
        result(exec(path(r.ds, r.dx), std::move(start), status), r.ax);
        return;
    }
    case 0x00: throw ProgramExit{0};
    case 0x31: end_resident(r.dx, r.al);
    case 0x4C: throw ProgramExit{r.al};
    case 0x4D:
        // The last program's exit code and how it ended (01h: Ctrl+C), told once.
        r.ax = std::exchange(last_exit_, uint16_t(0));
        return;
    case 0x4E: {
        const uint16_t e = find_first(path(r.ds, r.dx), uint8_t(r.cx), buffer(dta_.seg, dta_.off));
        result(e, 0);
        return;
    }
    case 0x4F: result(find_next(buffer(dta_.seg, dta_.off)), 0); return;
    case 0x52:
        r.es = uint16_t(kListOfLists >> 4);
        r.bx = kListOfLists & 0xF;
        return;
    case 0x50: set_current_psp(r.bx); return;
    case 0x51:
    case 0x62: r.bx = current_psp(); return;
    case 0x58:
        // The allocation strategy: first, best or last fit; DOS 3.3 knows no other.
        if (r.al == 0x00) {
            result(0, uint16_t(m_.arena.fit()));
            return;
        }
        if (r.al == 0x01 && r.bx <= uint16_t(Fit::last)) {
            m_.arena.set_fit(Fit(r.bx));
            result(0, r.ax);
            return;
        }
        result(kInvalidFunction, r.ax);
        return;
    case 0x54: r.al = verifying_ ? 1 : 0; return;
    case 0x59: {
        if (r.bx != 0) break;
        const ErrorInfo* info = nullptr;
        for (const ErrorInfo& i : kErrorInfo)
            if (i.code == last_error_) info = &i;
        r.ax = last_error_;
        r.bh = info ? info->error_class : 0x0D;
        r.bl = info ? info->action : 0x04;
        r.ch = info ? info->locus : 0x01;
        r.carry = false;
        return;
    }
    case 0x56: result(rename(path(r.ds, r.dx), path(r.es, r.di)), r.ax); return;
    case 0x57: {
        if (r.al > 1) break;
        uint16_t time = r.cx, date = r.dx;
        const uint16_t e = r.al == 0 ? file_time(r.bx, time, date) : set_file_time(r.bx, time, date);
        result(e, r.ax);
        if (!e) r.cx = time, r.dx = date;
        return;
    }
    case 0x5A: {
        // DS:DX the directory, with room after it for the name DOS appends.
        std::string dir = path(r.ds, r.dx);
        uint16_t h = 0;
        const uint16_t e = create_temporary(dir, uint8_t(r.cx), h);
        if (!e) put_asciz(m_, r.ds, r.dx, dir, dir.size() + 1);
        result(e, h);
        return;
    }
    case 0x5B: {
        uint16_t h = 0;
        const uint16_t e = create_new(path(r.ds, r.dx), uint8_t(r.cx), h);
        result(e, h);
        return;
    }
    case 0x5C:
        if (r.al > 1) break;
        result(lock_region(r.bx, uint32_t(r.cx) << 16 | r.dx, uint32_t(r.si) << 16 | r.di, r.al == 0), r.ax);
        return;
    case 0x5F:
        if (r.al == 0x02) {
            std::string local, network;
            bool valid = true;
            if (!redirection(r.bx, local, network, valid)) {
                result(kNoMoreFiles, 0);
                return;
            }
            put_asciz(m_, r.ds, r.si, local, 16);
            put_asciz(m_, r.es, r.di, network, 128);
            r.bh = valid ? 0x00 : 0x01;
            r.bl = 0x04;  // a disk drive
            r.cx = 0;
            r.carry = false;
            return;
        }
        break;
    case 0x60: {
        std::string canonical;
        const uint16_t e = truename(path(r.ds, r.si), canonical);
        if (!e) put_asciz(m_, r.es, r.di, canonical, 128);
        result(e, 0);
        return;
    }
    default: break;
    }
    m_.report_unimplemented(0x21, r, true);
    result(kInvalidFunction, 0);
}

Dos& install_dos(Machine& m, const DosConfig& config, const std::string& start) {
    Dos& dos = m.add<Dos>(m, config, start);
    m.install_handler(0x21, [&dos](Regs& r) { dos.interrupt(r); });
    m.install_handler(0x13, [&dos](Regs& r) { dos.interrupt_13(r); });
    // The old ways to end a program: INT 20h, and INT 27h that keeps DX bytes of it.
    m.install_handler(0x20, [](Regs&) { throw ProgramExit{0}; });
    m.install_handler(0x27, [&dos](Regs& r) { dos.end_resident(uint16_t((uint32_t(r.dx) + 15) / 16), 0); });
    // Ctrl+C's interrupt: DOS's own handler asks DOS to end the program.
    m.install_handler(0x23, [](Regs& r) { r.carry = true; });
    // The critical error's: DOS's own handler fails the call.
    m.install_handler(0x24, [](Regs& r) { r.al = Dos::kCriticalFail; });
    // {Swap:A} in a key script inserts drive A's next diskette; without a letter (the
    // terminal's Ctrl+F4) the first drive that has several changes.
    m.script_actions["Swap"] = [&dos, &m](const std::string& argument) {
        const bool done = argument.empty() ? dos.swap_first_diskette() : dos.swap_diskette(argument[0]);
        if (!done) m.report_once("Swap:" + argument + ": no diskette drive to change");
    };
    // The C runtime after DOS: it flushes its streams before DOS closes the handles.
    install_crt(m);
    return dos;
}

}  // namespace vpc
