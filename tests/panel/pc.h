// A virtual PC for panel manager tests: runs a test body as a DOS program, with a
// key script, and reads the screen back cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/core/panel.h"
#include "platform/bios/video_bios.h"
#include "platform/headless/key_script.h"
#include "platform/headless/script_input.h"
#include "platform/machine/boot.h"
#include "support/virtual_pc.h"

namespace paneltest {

struct Cell {
    uint8_t ch;
    uint8_t attr;
    bool operator==(const Cell&) const = default;
};

class Pc : public test_pc::VirtualPc {
public:
    explicit Pc(vpc::MachineConfig description = {}) : VirtualPc("zb_panel") {
        config = std::move(description);
        boot_pc();
    }

    // Runs body as a program; keys are typed as the program waits for them. `at_wait`
    // runs at each wait for a key.
    int run(std::function<void()> body, const std::string& keys = "", std::function<void()> at_wait = nullptr) {
        std::string error;
        vpc::KeyScript script(keys, "test", [](const std::string&) { return false; });
        EXPECT_TRUE(script.check(error)) << error;
        input = std::make_unique<vpc::ScriptInput>(std::move(script), [at_wait](vpc::Machine&, std::size_t) {
            if (at_wait) at_wait();
        });
        m->input = input.get();
        return m->run_program(
            [&body](int, char**) {
                body();
                return 0;
            },
            "A:\\TEST.EXE", {});
    }

    uint16_t segment() const { return vpc::screen_view(*m).segment; }
    int rows() const { return vpc::screen_view(*m).rows; }

    // Rows and columns from 1.
    Cell cell(int row, int col) const { return cell_at(segment(), row, col); }
    Cell cell_at(uint16_t seg, int row, int col) const {
        const uint32_t a = vpc::linear(seg, uint16_t(((row - 1) * 80 + (col - 1)) * 2));
        return Cell{m->memory.read8(a), m->memory.read8(a + 1)};
    }
    std::string text(int row, int col, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += char(cell(row, col + i).ch);
        return s;
    }
    std::vector<uint8_t> screen() const {
        const uint8_t* p = m->memory.bytes.data() + vpc::linear(segment(), 0);
        return std::vector<uint8_t>(p, p + rows() * 160);
    }
    // Fills the screen with a pattern of characters and attributes.
    void paint_pattern() {
        uint8_t* p = m->memory.bytes.data() + vpc::linear(segment(), 0);
        for (int i = 0; i < rows() * 80; ++i) {
            p[i * 2] = uint8_t('A' + i % 26);
            p[i * 2 + 1] = uint8_t(1 + i % 7);
        }
    }

    std::unique_ptr<vpc::ScriptInput> input;

protected:
    // For a PC whose description needs its folder: boot_pc() once it is described.
    struct Undescribed {};
    explicit Pc(Undescribed) : VirtualPc("zb_panel") {}
    void boot_pc() { m = vpc::boot(config, true); }
};

// Exit status of a fatal end with a message number.
constexpr int status_of(int number) { return number & 0xFF; }

// Runs body after pm_start; a fatal end is acknowledged, and the first `param_width`
// characters of the message parameter it showed in the "ERROR" window come back in `param`.
inline int run_started(Pc& pc, std::function<void()> body, std::string* param = nullptr, int param_width = 12) {
    return pc.run(
        [body] {
            pm_start(0xFF, nullptr, nullptr);
            body();
        },
        "{Enter}{Enter}",
        [&pc, param, param_width] {
            if (param) *param = pc.text(10, 9, param_width);
        });
}

}  // namespace paneltest
