#include "installer_pc.h"

#include "platform/bios/video_bios.h"
#include "platform/kernel/internal/crt_state.h"

namespace installer_test {

std::u32string u32(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k <= extra && i + std::size_t(k) < s.size(); ++k) c = (c << 6) | (s[i + std::size_t(k)] & 0x3F);
        out += c;
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::u32string Screen::at(int row, int col, int count) const {
    return u32(rows[std::size_t(row - 1)]).substr(std::size_t(col - 1), std::size_t(count));
}

void InstallerPc::package_diskette(const std::string& dir, const std::string& package) {
    put(dir + "/ZBUPDATE.EXE", demo("ZBUPDATE.EXE"));
    put(dir + "/ZBUPDATE.MSG", demo("ZBUPDATE.MSG"));
    put(dir + "/" + package, demo(package));
}

void InstallerPc::installer_on_c() {
    put("c/ZEB/ZBUPDATE.EXE", demo("ZBUPDATE.EXE"));
    put("c/ZEB/ZBUPDATE.MSG", demo("ZBUPDATE.MSG"));
}

void InstallerPc::emulator(vpc::EmulatorInterface kind) {
    vpc::EmulatorConfig e;
    e.interface = kind;
    vpc::HostSessionConfig a;
    a.letter = 'A';
    a.screen = {"Ready;"};
    vpc::HostSessionConfig b;
    b.letter = 'B';
    b.screen = {"", " VM/ESA ONLINE"};
    e.sessions = {a, b};
    put("host/ZBZIP.EXE", demo("ZBZIP.EXE"));
    e.files["ZBZIP EXEBIN"] = root() / "host" / "ZBZIP.EXE";
    config.emulator = e;
}

Outcome InstallerPc::run(const std::string& keys, std::vector<std::string> args, const std::string& start) {
    Outcome out;
    vpc::HeadlessRun r;
    r.config = config;
    r.keys = keys;
    r.args = std::move(args);
    r.start = start;
    r.timeout_s = 120;
    r.before_start = before_start_;
    r.at_key_wait = [&out](vpc::Machine& m, std::size_t) {
        const vpc::ScreenView v = vpc::screen_view(m);
        const vpc::Crt* crt = m.find<vpc::Crt>();
        out.waits.push_back(Screen{vpc::screen_lines(m), vpc::attribute_lines(m), v.cursor_row + 1, v.cursor_col + 1,
                                   crt ? crt->allocations : 0});
    };
    out.run = vpc::run_headless(r, zbupdate_main);
    return out;
}

std::string demo_start_file(const std::string& pgmdir, const std::string& datadir, const std::string& nick) {
    const std::string drive = pgmdir.substr(0, 2);
    return "@ECHO OFF\r\nREM Start der Zebulatur, erzeugt bei der Installation\r\n" + drive + "\r\nCD " + pgmdir +
           "\r\nSET ZEBDATEN=" + datadir + "\r\nSET ZEBNICK=" + nick + "\r\n" + pgmdir + "\\ZB.EXE " + datadir + " " +
           nick + "\r\nCD \\\r\n\r\n";
}

Profile read_profile_file(const std::string& b) {
    Profile p{};
    p.size = b.size();
    if (b.size() < 136) return p;
    auto text = [&](std::size_t at, std::size_t n) { return std::string(b.c_str() + at, strnlen(b.c_str() + at, n)); };
    p.program_dir = text(0, 31);
    p.data_dir = text(31, 31);
    p.nickname = text(62, 7);
    p.transfer_path = text(69, 65);
    p.kind = uint8_t(b[134]) | uint8_t(b[135]) << 8;
    return p;
}

}  // namespace installer_test
