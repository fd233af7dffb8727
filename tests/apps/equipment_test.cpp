#include "platform/bios/equipment.h"

#include <gtest/gtest.h>

#include "platform/machine/boot.h"

namespace {

vpc::DriveConfig drive(char letter, vpc::DriveType type, std::optional<char> same_as = std::nullopt) {
    vpc::DriveConfig d;
    d.letter = letter;
    d.type = type;
    d.same_as = same_as;
    return d;
}

TEST(Equipment, WordCountsPhysicalDiskettesAndTheAdapter) {
    using vpc::DriveType;
    struct Case {
        const char* name;
        vpc::VideoAdapter video;
        std::vector<vpc::DriveConfig> drives;
        uint16_t word;
    } cases[] = {
        {"no drives, colour", vpc::VideoAdapter::Colour, {}, 0x0020},
        {"no drives, mono", vpc::VideoAdapter::Mono, {}, 0x0030},
        {"fixed only", vpc::VideoAdapter::Colour, {drive('C', DriveType::Fixed)}, 0x0020},
        {"one diskette", vpc::VideoAdapter::Colour, {drive('A', DriveType::Diskette)}, 0x0021},
        {"A and B as one drive",
         vpc::VideoAdapter::Colour,
         {drive('A', DriveType::Diskette), drive('B', DriveType::Diskette, 'A')},
         0x0021},
        {"two diskettes",
         vpc::VideoAdapter::Mono,
         {drive('A', DriveType::Diskette), drive('B', DriveType::Diskette)},
         0x0071},
    };
    for (const auto& c : cases) {
        vpc::MachineConfig config;
        config.video = c.video;
        config.drives = c.drives;
        auto m = vpc::boot(config, true);
        Regs r{};
        m->interrupt(0x11, r);
        EXPECT_EQ(r.ax, c.word) << c.name;
        EXPECT_EQ(m->memory.read16(0x410), c.word) << c.name;
    }
}

TEST(Equipment, SystemConfigurationAnswersForAnEnhancedKeyboardOnly) {
    for (auto kind : {vpc::KeyboardKind::Enhanced, vpc::KeyboardKind::Standard}) {
        vpc::MachineConfig config;
        config.keyboard = kind;
        config.model = 0xF8;
        auto m = vpc::boot(config, true);
        Regs r{};
        r.ah = 0xC0;
        m->interrupt(0x15, r);
        const bool enhanced = kind == vpc::KeyboardKind::Enhanced;
        EXPECT_EQ(r.carry, !enhanced);
        EXPECT_EQ(r.ah, enhanced ? 0x00 : 0x86);
        EXPECT_EQ(m->memory.read8(0x496), enhanced ? 0x10 : 0x00);
        EXPECT_EQ(m->memory.read8(vpc::linear(0xF000, 0xFFFE)), 0xF8);
        if (enhanced) {
            EXPECT_EQ(m->memory.read16(vpc::linear(r.es, r.bx)), 8);
            EXPECT_EQ(m->memory.read8(vpc::linear(r.es, r.bx) + 2), 0xF8);
        }
    }
}

}  // namespace
