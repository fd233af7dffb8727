// The terminal emulator's resident program: the session call interface (interrupt
// 7Fh, or 44h with the signature "PCIRES" behind its entry), the native interface
// (interrupt 7Ah with its gates), the simulated host's sessions and the state of the
// file-transfer programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/emulator/simulated_host.h"
#include "platform/pc/machine.h"

namespace vpc {

class Emulator : public Component {
public:
    // The numbers of the native interface's gates.
    static constexpr uint16_t kSessionManagerGate = 0x2001, kKeyboardGate = 0x2002, kCopyGate = 0x2003,
                              kOiaGate = 0x2004;

    Emulator(Machine& m, const EmulatorConfig& config);

    const EmulatorConfig& config() const { return config_; }
    std::vector<HostSession>& sessions() { return sessions_; }
    // The session with short name `letter` (either case), or none.
    HostSession* session(char letter);
    // PC time in hundredths of a second since boot.
    uint64_t now() const;

    // Session call interface, entered through interrupt `vector` (7Fh or 44h).
    void session_call(uint8_t vector, Regs& r);
    // Native interface, interrupt 7Ah.
    void native_call(Regs& r);

    // The result of the next file transfer of this run.
    TransferResult next_transfer();

    // What the programs asked, for those who watch the emulator (tests); the oldest
    // half is dropped when a log reaches kLogLimit entries.
    static constexpr std::size_t kLogLimit = 100000;
    struct SessionCall {
        uint8_t vector;
        uint8_t function;
        std::string data;  // the data string as passed (length bytes)
    };
    std::vector<SessionCall> session_calls;
    struct NativeCall {
        uint8_t ah, al;
        uint16_t gate;     // DX of a request; the gate's number after a resolution
        std::string name;  // the name of a resolution
    };
    std::vector<NativeCall> native_calls;

private:
    int session_function(uint8_t vector, uint8_t function, uint32_t data, uint16_t length, uint16_t& out_length);
    int type_keystrokes(HostSession& s, const std::string& keys);
    // PC memory, kept within its bounds whatever address a program passes.
    std::string read_text(uint32_t addr, std::size_t length) const;
    template <class T>
    static void log(std::vector<T>& calls, T call) {
        if (calls.size() >= kLogLimit) calls.erase(calls.begin(), calls.begin() + kLogLimit / 2);
        calls.push_back(std::move(call));
    }
    void write_byte(uint32_t addr, uint8_t value);
    uint8_t native_request(uint8_t service, uint16_t gate, uint32_t block);

    Machine& m_;
    EmulatorConfig config_;
    std::vector<HostSession> sessions_;
    int transfers_ = 0;
    // Session call interface.
    HostSession* connected_ = nullptr;
    bool attributes_ = false;
    uint8_t escape_ = '@';
    // Native interface: per session, keyboard connected (1) and started (2).
    std::vector<uint8_t> keyboard_;
};

// Installs the emulator `config` describes and, when it has sessions, the file-transfer
// programs RECEIVE, T41COPY and KOJACOPY.
void install_emulator(Machine& m, const EmulatorConfig& config);

}  // namespace vpc
