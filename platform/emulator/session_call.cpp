// The session call interface: AX = 0104h, DS:SI -> parameter block
//   0 "PCB", 3 function, 4 data segment, 6 data offset, 8 length (in/out),
//   10 reserved, 11 return code (out).
// Return codes: 0 done, 1 not connected (or no such session), 2 parameter error,
// 4 connected but the host is busy, 5 connected but input is inhibited,
// 301 unknown function.
#include <cstring>
#include <sstream>

#include "platform/emulator/emulator.h"

namespace vpc {

namespace {

constexpr int kDone = 0, kNotConnected = 1, kParameterError = 2, kBusy = 4, kInhibited = 5;
constexpr int kUnknownFunction = 301;

int status_code(SessionStatus s) {
    switch (s) {
    case SessionStatus::Ready: return kDone;
    case SessionStatus::Busy: return kBusy;
    case SessionStatus::Inhibited: return kInhibited;
    case SessionStatus::NotConnected: return kNotConnected;
    }
    return kNotConnected;
}

// The keys behind the "@" mnemonics.
bool mnemonic_key(uint8_t letter, HostKey& key) {
    if ((letter >= '1' && letter <= '9') || (letter >= 'a' && letter <= 'o')) {
        key = HostKey::Pf;
        return true;
    }
    switch (letter) {
    case 'x':
    case 'y': key = HostKey::Pa; return true;
    case 'T': key = HostKey::Tab; return true;
    case 'B': key = HostKey::BackTab; return true;
    case '0': key = HostKey::Home; return true;
    case 'L': key = HostKey::Left; return true;
    case 'Z': key = HostKey::Right; return true;
    case 'U': key = HostKey::Up; return true;
    case 'V': key = HostKey::Down; return true;
    case 'N': key = HostKey::NewLine; return true;
    case 'F': key = HostKey::EraseEof; return true;
    case 'E': key = HostKey::Enter; return true;
    case 'C': key = HostKey::Clear; return true;
    case 'R': key = HostKey::Reset; return true;
    default: return false;
    }
}

}  // namespace

void Emulator::session_call(uint8_t vector, Regs& r) {
    if (!config_.answers || r.ax != 0x0104) return;
    Memory& mem = m_.memory;
    const uint32_t block = linear(r.ds, r.si);
    const uint8_t function = mem.read8(block + 3);
    const uint32_t data = linear(mem.read16(block + 4), mem.read16(block + 6));
    uint16_t length = mem.read16(block + 8);
    log(session_calls, SessionCall{vector, function, read_text(data, length)});
    int rc = kParameterError;
    if (std::memcmp(mem.at(block), "PCB", 3) == 0) rc = session_function(vector, function, data, length, length);
    mem.write16(block + 8, length);
    mem.write16(block + 11, uint16_t(rc));
    r.ax = 0;
}

int Emulator::session_function(uint8_t vector, uint8_t function, uint32_t data, uint16_t length, uint16_t& out_length) {
    Memory& mem = m_.memory;
    switch (function) {
    case 1: {  // connect to the session named by one letter
        HostSession* s = nullptr;
        if (length >= 1)
            for (auto& candidate : sessions_)
                if (candidate.letter() == char(mem.read8(data))) s = &candidate;
        if (!s || s->status(now()) == SessionStatus::NotConnected) return kNotConnected;
        connected_ = s;
        return status_code(s->status(now()));
    }
    case 2:  // disconnect
        if (!connected_) return kNotConnected;
        connected_ = nullptr;
        return kDone;
    case 3: {  // send keystrokes
        if (!connected_) return kNotConnected;
        const SessionStatus st = connected_->status(now());
        if (st != SessionStatus::Ready) return status_code(st);
        return type_keystrokes(*connected_, read_text(data, length));
    }
    case 4:  // wait for the host: its status now
        if (!connected_) return kNotConnected;
        return status_code(connected_->status(now()));
    case 5: {  // copy the presentation space into the caller's buffer
        if (!connected_) return kNotConnected;
        for (int pos = 0; pos < connected_->size(); ++pos)
            write_byte(data + uint32_t(pos), connected_->cell(pos, attributes_, now()));
        return status_code(connected_->status(now()));
    }
    case 7: {  // cursor position, 1-based linear
        const uint16_t p = connected_ ? uint16_t(connected_->cursor() + 1) : 0;
        if (vector == 0x44) return p;
        if (!connected_) return kNotConnected;
        out_length = p;
        return kDone;
    }
    case 9: {  // session parameters, comma-separated
        std::istringstream words(read_text(data, length));
        std::string word;
        int rc = kDone;
        while (std::getline(words, word, ',')) {
            if (word == "ATTRB")
                attributes_ = true;
            else if (word == "NOATTRB")
                attributes_ = false;
            else if (word.size() == 5 && word.compare(0, 4, "ESC=") == 0)
                escape_ = uint8_t(word[4]);
            else if (word != "CONLOG" && word != "CONPHYS" && word != "STRLEN" && word != "STREOT" &&
                     word != "AUTORESET" && word != "NORESET" && word != "NWAIT" && word != "TWAIT" && word != "LWAIT")
                rc = kParameterError;
        }
        return rc;
    }
    default: return kUnknownFunction;
    }
}

int Emulator::type_keystrokes(HostSession& s, const std::string& keys) {
    const auto* text = reinterpret_cast<const uint8_t*>(keys.data());
    const std::size_t length = keys.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != escape_) {
            s.type(text[i]);
            continue;
        }
        if (++i == length) break;  // a lone escape character at the end: nothing
        if (text[i] == escape_) {
            s.type(escape_);
            continue;
        }
        HostKey key;
        if (!mnemonic_key(text[i], key)) return kParameterError;
        s.press(key);
    }
    return kDone;
}

}  // namespace vpc
