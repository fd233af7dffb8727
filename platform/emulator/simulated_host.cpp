#include "platform/emulator/simulated_host.h"

#include <algorithm>

namespace vpc {

HostSession::HostSession(const HostSessionConfig& c)
    : letter_(c.letter),
      rows_(std::clamp(c.rows, 1, kMaxRows)),
      cols_(std::clamp(c.cols, 1, kMaxCols)),
      cells_(std::size_t(rows_ * cols_), ' '),
      status_(c.status),
      oia_(c.oia.value_or(std::vector<uint8_t>{})),
      ready_after_(c.ready_after) {
    for (const auto& f : c.fields) {
        if (f.row < 0 || f.row >= rows_ || f.col < 0 || f.col >= cols_ || f.length <= 0) continue;
        const int start = f.row * cols_ + f.col;
        fields_.push_back({f.row, f.col, std::min(f.length, size() - start)});
    }
    std::sort(fields_.begin(), fields_.end(),
              [](const auto& a, const auto& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    // Input fields the host has not written into hold nulls, as on a 3270 screen.
    for (const auto& f : fields_) std::fill_n(cells_.begin() + f.row * cols_ + f.col, f.length, uint8_t(0));
    for (int r = 0; r < rows_ && r < int(c.screen.size()); ++r) {
        const std::string& line = c.screen[std::size_t(r)];
        for (int col = 0; col < cols_ && col < int(line.size()); ++col)
            cells_[std::size_t(r * cols_ + col)] = uint8_t(line[std::size_t(col)]);
    }
    set_cursor(std::clamp(c.cursor_row, 0, rows_ - 1) * cols_ + std::clamp(c.cursor_col, 0, cols_ - 1));
}

SessionStatus HostSession::status(uint64_t now) const {
    if (status_ == SessionStatus::NotConnected) return status_;
    if (now < ready_after_) return SessionStatus::Busy;
    return status_;
}

std::array<uint8_t, 5> HostSession::oia(uint64_t now) const {
    std::array<uint8_t, 5> b{};
    if (!oia_.empty()) {
        std::copy_n(oia_.begin(), std::min<std::size_t>(oia_.size(), 5), b.begin());
        return b;
    }
    switch (status(now)) {
    case SessionStatus::Ready: break;
    case SessionStatus::Busy: b[0] = 0x08; break;          // system wait
    case SessionStatus::Inhibited: b[1] = 0x01; break;     // input inhibited
    case SessionStatus::NotConnected: b[0] = 0x10; break;  // no host
    }
    return b;
}

bool HostSession::is_field_attribute(int pos) const {
    for (const auto& f : fields_)
        if ((f.row * cols_ + f.col + size() - 1) % size() == pos) return true;
    return false;
}

uint8_t HostSession::cell(int pos, bool attributes, uint64_t now) const {
    if (pos < 0 || pos >= size()) return 0;
    if (now < ready_after_) return ' ';
    if (attributes && is_field_attribute(pos)) return kFieldAttribute;
    return cells_[std::size_t(pos)];
}

void HostSession::set_cursor(int pos) { cursor_ = ((pos % size()) + size()) % size(); }

void HostSession::put(int pos, uint8_t ch) {
    if (pos >= 0 && pos < size()) cells_[std::size_t(pos)] = ch;
}

void HostSession::type(uint8_t ch) {
    put(cursor_, ch);
    set_cursor(cursor_ + 1);
}

int HostSession::next_field_start(int from) const {
    if (fields_.empty()) return 0;
    for (const auto& f : fields_) {
        const int start = f.row * cols_ + f.col;
        if (start > from) return start;
    }
    return fields_.front().row * cols_ + fields_.front().col;
}

int HostSession::field_at(int pos) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const int start = fields_[i].row * cols_ + fields_[i].col;
        if (pos >= start && pos < start + fields_[i].length) return int(i);
    }
    return -1;
}

void HostSession::press(HostKey key) {
    switch (key) {
    case HostKey::Tab: set_cursor(next_field_start(cursor_)); break;
    case HostKey::BackTab: {
        if (fields_.empty()) {
            set_cursor(0);
            break;
        }
        int target = fields_.back().row * cols_ + fields_.back().col;
        for (const auto& f : fields_) {
            const int start = f.row * cols_ + f.col;
            if (start < cursor_) target = start;
        }
        set_cursor(target);
        break;
    }
    case HostKey::Home: set_cursor(fields_.empty() ? 0 : next_field_start(-1)); break;
    case HostKey::Left: set_cursor(cursor_ - 1); break;
    case HostKey::Right: set_cursor(cursor_ + 1); break;
    case HostKey::Up: set_cursor(cursor_ - cols_); break;
    case HostKey::Down: set_cursor(cursor_ + cols_); break;
    case HostKey::NewLine: set_cursor(next_field_start((cursor_ / cols_ + 1) * cols_ - 1)); break;
    case HostKey::EraseEof: {
        const int f = field_at(cursor_);
        if (f < 0) break;
        const int end =
            fields_[std::size_t(f)].row * cols_ + fields_[std::size_t(f)].col + fields_[std::size_t(f)].length;
        std::fill(cells_.begin() + cursor_, cells_.begin() + end, uint8_t(0));
        break;
    }
    case HostKey::Clear:
        std::fill(cells_.begin(), cells_.end(), uint8_t(' '));
        set_cursor(0);
        break;
    case HostKey::Reset:
    case HostKey::Enter:
    case HostKey::Pf:
    case HostKey::Pa: break;
    }
}

}  // namespace vpc
