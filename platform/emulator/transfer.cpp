#include "platform/emulator/internal/transfer.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/emulator/emulator.h"
#include "platform/seam/cp437.h"
#include "platform/seam/crt.h"

namespace vpc {

namespace {

constexpr std::size_t kBlock = 4096;

struct Request {
    explicit Request(const char* p) : program(p) {}
    const char* program;
    bool has_letter = false;
    char letter = 0;
    std::string name, type, mode;  // the host file
    std::string pc_path;
};

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(uint8_t(c)));
    return s;
}

std::vector<std::string> words(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += std::string(argv[i]) + ' ';
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// "x:name" or "name" of RECEIVE.
void host_name(Request& rq, const std::string& word) {
    if (word.size() > 2 && word[1] == ':' && std::isalpha(uint8_t(word[0]))) {
        rq.has_letter = true;
        rq.letter = char(std::toupper(uint8_t(word[0])));
        rq.name = upper(word.substr(2));
    } else {
        rq.name = upper(word);
    }
}

bool parse_receive(const std::vector<std::string>& w, Request& rq) {
    if (w.size() < 3) return false;
    rq.pc_path = w[0];
    host_name(rq, w[1]);
    rq.type = upper(w[2]);
    if (w.size() > 3 && w[3][0] != '(') rq.mode = w[3];
    return !rq.name.empty();
}

// "h:name" or "hx:name", then type, an optional mode and the PC path.
bool parse_h_form(const std::vector<std::string>& w, Request& rq) {
    std::vector<std::string> plain;
    for (const auto& word : w)
        if (word[0] != '/') plain.push_back(word);
    if (plain.size() < 3) return false;
    const std::string& source = plain[0];
    if (std::toupper(uint8_t(source[0])) != 'H') return false;
    const std::size_t colon = source.find(':');
    if (colon == 2) {
        rq.has_letter = true;
        rq.letter = char(std::toupper(uint8_t(source[1])));
    } else if (colon != 1) {
        return false;
    }
    rq.name = upper(source.substr(colon + 1));
    rq.type = upper(plain[1]);
    if (plain.size() > 3) rq.mode = plain[2];
    rq.pc_path = plain.back();
    return !rq.name.empty();
}

int fail(const Request& rq, const std::string& why) {
    rt_printf("%s: %s\n", rq.program, why.c_str());
    rt_printf("%s\n", "Die Datei wurde nicht übertragen."_cp);
    rt_remove(rq.pc_path.c_str());
    return 1;
}

int transfer(Request& rq) {
    Machine& m = current_machine();
    Emulator* e = m.find<Emulator>();
    if (!e || e->sessions().empty()) return fail(rq, "Kein Terminalemulator aktiv.");
    HostSession* s = rq.has_letter ? e->session(rq.letter) : &e->sessions().front();
    if (!s) return fail(rq, std::string("Host-Session ") + rq.letter + " ist nicht vorhanden.");
    const std::string session_name = std::string(1, s->letter());
    if (s->status(e->now()) != SessionStatus::Ready)
        return fail(rq, "Host-Session " + session_name + " ist nicht bereit.");

    const std::string host_file = rq.name + ' ' + rq.type;
    std::vector<char> content;
    bool found = false;
    for (const auto& [key, path] : e->config().files)
        if (upper(key) == host_file) {
            std::ifstream in(path, std::ios::binary);
            if (in) {
                content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                found = true;
            }
        }
    rt_printf("%s: %s %s%s%s -> %s (Session %s)\n", rq.program, rq.name.c_str(), rq.type.c_str(),
              rq.mode.empty() ? "" : " ", rq.mode.c_str(), rq.pc_path.c_str(), session_name.c_str());
    if (!found) return fail(rq, "Host-Datei " + host_file + " nicht gefunden.");

    const TransferResult result = e->next_transfer();
    if (result == TransferResult::Fails) return fail(rq, "Die Übertragung wurde vom Host abgebrochen."_cp);

    DosFile* out = rt_fopen(rq.pc_path.c_str(), "wb");
    if (!out) return fail(rq, "Die PC-Datei " + rq.pc_path + " kann nicht angelegt werden.");
    const std::size_t total = result == TransferResult::Partial ? content.size() / 2 : content.size();
    std::size_t done = 0;
    while (done < total) {
        const std::size_t n = std::min(kBlock, total - done);
        if (rt_fwrite(content.data() + done, 1, n, out) != n) {
            rt_fclose(out);
            return fail(rq, "Fehler beim Schreiben der PC-Datei " + rq.pc_path + ".");
        }
        done += n;
        m.clock.pass_ms(10);
        rt_printf("\r%lu Bytes übertragen"_cp, static_cast<unsigned long>(done));
    }
    rt_fclose(out);
    rt_printf("\n");
    if (result == TransferResult::Partial) {
        rt_printf("%s: %s\n", rq.program, "Die Verbindung zum Host wurde unterbrochen."_cp);
        return 1;
    }
    rt_printf("%s: %s\n", rq.program, "Dateiübertragung beendet."_cp);
    return 0;
}

int usage(const char* program, const char* form) {
    rt_printf("Aufruf: %s %s\n", program, form);
    return 1;
}

}  // namespace

int receive_main(int argc, char** argv) {
    Request rq("RECEIVE");
    if (!parse_receive(words(argc, argv), rq)) return usage(rq.program, "pcdatei [x:]name typ [modus]");
    return transfer(rq);
}

int t41copy_main(int argc, char** argv) {
    Request rq("T41COPY");
    if (!parse_h_form(words(argc, argv), rq)) return usage(rq.program, "h[x]:name typ [modus] pcdatei [/b]");
    return transfer(rq);
}

int kojacopy_main(int argc, char** argv) {
    Request rq("KOJACOPY");
    if (!parse_h_form(words(argc, argv), rq)) return usage(rq.program, "h[x]:name typ [modus] pcdatei [/B] [/ST]");
    return transfer(rq);
}

void install_transfer_programs(Machine& m) {
    for (const char* ext : {".EXE", ".COM"}) {
        m.programs[std::string("RECEIVE") + ext] = receive_main;
        m.programs[std::string("T41COPY") + ext] = t41copy_main;
        m.programs[std::string("KOJACOPY") + ext] = kojacopy_main;
    }
}

}  // namespace vpc
