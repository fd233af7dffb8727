// A recording of the screen while a program runs, as an animated PNG (APNG): one frame
// for each change of the screen, each shown for the PC time until the next change (at
// most 2 s; the last frame 2 s; a screen that stood for less than 11 ms is not shown on
// its own, its time goes to the next frame). A frame after the first holds only the rectangle of
// cells that changed. Debian's libpng has no APNG support, so libpng compresses each
// frame as a PNG of its own and the recording puts its image data into the APNG chunks
// (acTL, fcTL, fdAT).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/picture/text_picture.h"

namespace vpc {

class ScreenRecorder : public Display {
public:
    // Records `m` from now on, as its display; the display it had (a terminal) goes on
    // showing the screen.
    void start(Machine& m);
    // Takes the last look, gives the machine its display back and writes the recording;
    // false when it cannot be written.
    [[nodiscard]] bool finish(Machine& m, const std::filesystem::path& file);

    void refresh(Machine& m, bool now) override;
    void bell() override;

    std::size_t frames() const { return frames_.size(); }

private:
    struct Frame {
        int x, y, width, height;  // pixels
        uint16_t delay_ms;
        std::vector<uint8_t> data;  // the compressed image data
    };
    bool screen_moved(const Machine& m);
    void look(Machine& m);
    void commit(uint16_t delay_ms);
    // The image data of an encoded frame; the first also gives the header and palette.
    std::vector<uint8_t> encoded(const std::vector<uint8_t>& png);

    Display* shown_on_ = nullptr;
    std::vector<uint8_t> raw_;  // the BIOS's screen state and the shown cells at the last look
    uint64_t last_look_us_ = 0;
    TextScreen base_;     // the screen as the frames so far leave it
    TextScreen pending_;  // the screen since `pending_since_us_`, not yet a frame
    uint64_t pending_since_us_ = 0;
    int canvas_width_ = 0, canvas_height_ = 0;
    std::vector<uint8_t> header_, palette_;  // IHDR and PLTE of the first frame
    std::vector<Frame> frames_;
};

}  // namespace vpc
