// Function 60h: the canonical name of a path, from DOS's own name parsing.
#include "platform/kernel/dos.h"

namespace vpc {

namespace {
// A name of the padded form without its padding: "????????TXT" gives "????????.TXT".
std::string unpadded(const FcbName& f) {
    auto field = [&](std::size_t at, std::size_t width) {
        std::string s(f.data() + at, width);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    const std::string base = field(0, 8), ext = field(8, 3);
    return ext.empty() ? base : base + "." + ext;
}
}  // namespace

uint16_t Dos::truename(const std::string& path, std::string& canonical) const {
    DosPath p;
    if (const uint16_t e = parse(path, p)) return e;
    if (p.wildcards) p.name = unpadded(fcb_form(p.name));
    // A letter that shares a physical diskette drive with others names the first of them.
    const Drive& d = *drives_[p.drive];
    if (d.unit >= 0)
        for (int n = 0; n < p.drive; ++n)
            if (drives_[n] && drives_[n]->unit == d.unit) {
                p.drive = n;
                break;
            }
    // A device named without a directory of its own: "C:/CON", as DOS 3.3 to 5.0 give it.
    if (is_device_name(p.name) && path.find_first_of("\\/") == std::string::npos) {
        canonical = std::string{char('A' + p.drive), ':', '/'} + p.name;
        return 0;
    }
    canonical = p.text();
    // A network drive by its network name.
    if (drives_[p.drive]->type == DriveType::Network) canonical = network_name(p.drive) + canonical.substr(2);
    return 0;
}

}  // namespace vpc
