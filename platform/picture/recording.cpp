#include "platform/picture/recording.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/picture/png.h"

namespace vpc {

namespace {

constexpr uint64_t kLongestFrameMs = 2000;
// Browsers show a frame of 10 ms or less for 100 ms, so a screen that stood shorter
// becomes part of the next frame instead of a flash that puts the timing out; looking
// more often than that would find nothing that shows.
constexpr uint64_t kShortestFrameMs = 11;
constexpr uint64_t kLookEveryUs = 10000;

uint16_t frame_ms(uint64_t us) { return uint16_t(std::min<uint64_t>((us + 500) / 1000, kLongestFrameMs)); }

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

constexpr uint32_t kScreenState[] = {0x49, 0x4A, 0x50, 0x51, 0x60, 0x61, 0x84};  // mode, columns, cursor, rows
constexpr std::size_t kStateBytes = std::size(kScreenState);

// The bytes of video memory that the screen shows: none outside 80-column text.
std::pair<const uint8_t*, std::size_t> shown_cells(const Machine& m) {
    const ScreenView v = screen_view(m);
    const uint32_t start = v.cell_address(0, 0), length = uint32_t(v.rows * kTextColumns * 2);
    if (!v.shows_text() || start + length > m.memory.bytes.size()) return {nullptr, 0};
    return {m.memory.bytes.data() + start, length};
}

}  // namespace

// What the picture depends on (the BIOS's screen state, then the shown cells) compared
// with the last look in place, and kept when it differs.
bool ScreenRecorder::screen_moved(const Machine& m) {
    const auto [cells, length] = shown_cells(m);
    bool same = raw_.size() == kStateBytes + length;
    for (std::size_t i = 0; same && i < kStateBytes; ++i) same = raw_[i] == m.memory.read8(kBiosData + kScreenState[i]);
    if (same && (length == 0 || std::memcmp(raw_.data() + kStateBytes, cells, length) == 0)) return false;
    raw_.resize(kStateBytes + length);
    for (std::size_t i = 0; i < kStateBytes; ++i) raw_[i] = m.memory.read8(kBiosData + kScreenState[i]);
    if (length) std::memcpy(raw_.data() + kStateBytes, cells, length);
    return true;
}

void ScreenRecorder::start(Machine& m) {
    shown_on_ = m.display;
    m.display = this;
    screen_moved(m);
    pending_ = read_text_screen(m);
    pending_since_us_ = last_look_us_ = m.clock.elapsed_us();
}

void ScreenRecorder::refresh(Machine& m, bool now) {
    if (shown_on_) shown_on_->refresh(m, now);
    if (!now && m.clock.elapsed_us() - last_look_us_ < kLookEveryUs) return;
    look(m);
}

void ScreenRecorder::bell() {
    if (shown_on_) shown_on_->bell();
}

void ScreenRecorder::look(Machine& m) {
    const uint64_t now = m.clock.elapsed_us();
    last_look_us_ = now;
    if (!screen_moved(m)) return;
    TextScreen screen = read_text_screen(m);
    if (screen == pending_) return;
    if (const uint16_t ms = frame_ms(now - pending_since_us_); ms >= kShortestFrameMs) {
        commit(ms);
        pending_since_us_ = now;
    }
    pending_ = std::move(screen);
}

std::vector<uint8_t> ScreenRecorder::encoded(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> data;
    for (PngChunk& c : png_chunks(png)) {
        if (c.type == "IDAT")
            data.insert(data.end(), c.data.begin(), c.data.end());
        else if (c.type == "IHDR" && header_.empty())
            header_ = std::move(c.data);
        else if (c.type == "PLTE" && palette_.empty())
            palette_ = std::move(c.data);
    }
    return data;
}

void ScreenRecorder::commit(uint16_t delay_ms) {
    const int h = pending_.cell_height();
    int top = 0, left = 0, bottom = pending_.rows - 1, right = kTextColumns - 1;
    if (!frames_.empty() && pending_.rows == base_.rows && pending_.mono == base_.mono) {
        // The rectangle of the cells that look different, the cursor's old and new cells included.
        top = pending_.rows, left = kTextColumns, bottom = -1, right = -1;
        for (int r = 0; r < pending_.rows; ++r)
            for (int c = 0; c < kTextColumns; ++c) {
                const std::size_t i = std::size_t(r * kTextColumns + c);
                if (pending_.cells[i] == base_.cells[i] && (pending_.cursor_in(r, c) == base_.cursor_in(r, c)) &&
                    (!pending_.cursor_in(r, c) || pending_.cursor == base_.cursor))
                    continue;
                top = std::min(top, r), bottom = std::max(bottom, r);
                left = std::min(left, c), right = std::max(right, c);
            }
        if (bottom < 0) {  // the same picture: the last frame stays longer
            frames_.back().delay_ms = uint16_t(std::min<uint64_t>(frames_.back().delay_ms + delay_ms, kLongestFrameMs));
            return;
        }
    }
    int rows = bottom - top + 1;
    if (frames_.empty()) {
        canvas_width_ = (right - left + 1) * kCellWidth;
        canvas_height_ = rows * h;
    } else {
        rows = std::min(rows, (canvas_height_ - top * h) / h);  // more rows than the first frame had: cut at the canvas
    }
    if (rows <= 0) return;
    Frame f{left * kCellWidth, top * h, (right - left + 1) * kCellWidth, rows * h, delay_ms, {}};
    f.data = encoded(encode_png(pending_, top, left, rows, right - left + 1));
    if (f.data.empty()) return;
    frames_.push_back(std::move(f));
    base_ = pending_;
}

bool ScreenRecorder::finish(Machine& m, const std::filesystem::path& file) {
    look(m);
    commit(uint16_t(kLongestFrameMs));
    if (m.display == this) m.display = shown_on_;
    if (frames_.empty() || header_.empty()) return false;

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    append_chunk(out, "IHDR", header_);
    std::vector<uint8_t> control;
    put32(control, uint32_t(frames_.size()));
    put32(control, 0);  // played in a loop
    append_chunk(out, "acTL", control);
    append_chunk(out, "PLTE", palette_);
    uint32_t sequence = 0;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        std::vector<uint8_t> fc;
        put32(fc, sequence++);
        put32(fc, uint32_t(f.width));
        put32(fc, uint32_t(f.height));
        put32(fc, uint32_t(f.x));
        put32(fc, uint32_t(f.y));
        put16(fc, f.delay_ms);
        put16(fc, 1000);
        fc.push_back(0);  // dispose: none, the next frame draws over this one
        fc.push_back(0);  // blend: source, the frame's pixels replace the canvas's
        append_chunk(out, "fcTL", fc);
        if (i == 0) {
            append_chunk(out, "IDAT", f.data);
        } else {
            std::vector<uint8_t> fd;
            fd.reserve(4 + f.data.size());
            put32(fd, sequence++);
            fd.insert(fd.end(), f.data.begin(), f.data.end());
            append_chunk(out, "fdAT", fd);
        }
    }
    append_chunk(out, "IEND", {});
    return write_file(file, out);
}

}  // namespace vpc
