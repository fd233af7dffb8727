#include "platform/picture/recording.h"

#include <algorithm>

#include "platform/picture/png.h"

namespace vpc {

namespace {

constexpr uint64_t kLookEveryUs = 1000;
constexpr uint64_t kLongestFrameMs = 2000;
// Browsers show a frame of 10 ms or less for 100 ms, so a screen that stood shorter
// becomes part of the next frame instead of a flash that puts the timing out.
constexpr uint64_t kShortestFrameMs = 11;

uint16_t frame_ms(uint64_t us) { return uint16_t(std::min<uint64_t>((us + 500) / 1000, kLongestFrameMs)); }

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// What the screen's picture depends on, as bytes: the mode, columns, rows, cursor and
// the cells of video memory.
void snapshot(const Machine& m, std::vector<uint8_t>& out) {
    const ScreenView v = screen_view(m);
    out.clear();
    for (uint32_t a : {0x49u, 0x4Au, 0x50u, 0x51u, 0x60u, 0x61u, 0x84u}) out.push_back(m.memory.read8(kBiosData + a));
    if (!v.shows_text()) return;
    const uint32_t start = v.cell_address(0, 0), end = start + uint32_t(v.rows * kTextColumns * 2);
    if (end <= m.memory.bytes.size()) out.insert(out.end(), m.memory.bytes.begin() + start, m.memory.bytes.begin() + end);
}

}  // namespace

void ScreenRecorder::start(Machine& m) {
    shown_on_ = m.display;
    m.display = this;
    snapshot(m, raw_);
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
    snapshot(m, scratch_);
    if (scratch_ == raw_) return;
    raw_.swap(scratch_);
    TextScreen screen = read_text_screen(m);
    if (screen == pending_) return;
    if (const uint16_t ms = frame_ms(now - pending_since_us_); ms >= kShortestFrameMs) {
        commit(ms);
        pending_since_us_ = now;
    }
    pending_ = std::move(screen);
}

std::vector<uint8_t> ScreenRecorder::encoded(const IndexedImage& image) {
    std::vector<uint8_t> data;
    for (PngChunk& c : png_chunks(encode_png(image))) {
        if (c.type == "IDAT") data.insert(data.end(), c.data.begin(), c.data.end());
        else if (c.type == "IHDR" && header_.empty()) header_ = std::move(c.data);
        else if (c.type == "PLTE" && palette_.empty()) palette_ = std::move(c.data);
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
                if (pending_.cells[i] == base_.cells[i] &&
                    (pending_.cursor_in(r, c) == base_.cursor_in(r, c)) &&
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
    IndexedImage image = draw_cells(pending_, top, left, bottom - top + 1, right - left + 1);
    Frame f{left * kCellWidth, top * h, image.width, image.height, delay_ms, {}};
    if (frames_.empty()) {
        canvas_width_ = image.width;
        canvas_height_ = image.height;
    } else if (f.y + f.height > canvas_height_) {  // more rows than the first frame had: cut at the canvas
        f.height = image.height = std::max(0, canvas_height_ - f.y);
        image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    }
    if (f.height == 0) return;
    f.data = encoded(image);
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
            put32(fd, sequence++);
            fd.insert(fd.end(), f.data.begin(), f.data.end());
            append_chunk(out, "fdAT", fd);
        }
    }
    append_chunk(out, "IEND", {});
    return write_file(file, out);
}

}  // namespace vpc
