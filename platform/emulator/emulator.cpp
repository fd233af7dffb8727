#include "platform/emulator/emulator.h"

#include <algorithm>
#include <cctype>

#include "platform/emulator/internal/transfer.h"

namespace vpc {

Emulator::Emulator(Machine& m, const EmulatorConfig& config) : m_(m), config_(config) {
    for (const auto& s : config_.sessions) {
        if (s.rows > HostSession::kMaxRows || s.cols > HostSession::kMaxCols)
            m_.report_once(std::string("emulator: session ") + s.letter +
                           ": the presentation space is cut to 62 x 160");
        sessions_.emplace_back(s);
    }
    keyboard_.assign(sessions_.size(), 0);
}

HostSession* Emulator::session(char letter) {
    for (auto& s : sessions_)
        if (std::toupper(uint8_t(s.letter())) == std::toupper(uint8_t(letter))) return &s;
    return nullptr;
}

uint64_t Emulator::now() const { return m_.clock.elapsed_us() / 10000; }

TransferResult Emulator::next_transfer() {
    if (config_.transfer.empty()) return TransferResult::Ok;
    const std::size_t n = std::min<std::size_t>(std::size_t(transfers_++), config_.transfer.size() - 1);
    return config_.transfer[n];
}

std::string Emulator::read_text(uint32_t addr, std::size_t length) const {
    if (addr >= kMemorySize) return std::string(length, '\0');
    std::string text(reinterpret_cast<const char*>(m_.memory.bytes.data() + addr),
                     std::min<std::size_t>(length, kMemorySize - addr));
    text.resize(length, '\0');
    return text;
}

void Emulator::write_byte(uint32_t addr, uint8_t value) {
    if (addr < kMemorySize) m_.memory.write8(addr, value);
}

void install_emulator(Machine& m, const EmulatorConfig& config) {
    Emulator& e = m.add<Emulator>(m, config);
    const EmulatorInterface kind = e.config().interface;
    if (kind == EmulatorInterface::Session7F || kind == EmulatorInterface::Session7FNative)
        m.install_handler(0x7F, [&e](Regs& r) { e.session_call(0x7F, r); });
    if (kind == EmulatorInterface::Session44) {
        // A short jump over the signature that programs look for 3 bytes behind the entry.
        m.install_handler(0x44, [&e](Regs& r) { e.session_call(0x44, r); },
                          {0xEB, 0x07, 0x90, 'P', 'C', 'I', 'R', 'E', 'S', 0xCF});
    }
    if (kind == EmulatorInterface::Native || kind == EmulatorInterface::Session7FNative)
        m.install_handler(0x7A, [&e](Regs& r) { e.native_call(r); });
    if (!e.sessions().empty()) install_transfer_programs(m);
}

}  // namespace vpc
