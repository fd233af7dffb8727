// Ctrl+Break through the command processor's own INT 23h handler: the programs it starts
// inherit it, and it ends the command processor's own long commands.
#include <string>

#include "fixture.h"
#include "platform/bios/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/seam/pc.h"

namespace shell_test {
namespace {

class BreakHandler : public ShellTest {
protected:
    // C:\BIG.TXT: 2000 numbered lines, far more than TYPE shows before the break.
    void put_big_file() {
        std::string big;
        for (int i = 1; i <= 2000; ++i) big += "Zeile " + std::to_string(i) + "\r\n";
        put("BIG.TXT", big);
    }
    // Ctrl+Break is pressed during the third write of a block (256 bytes or more) to
    // standard output: a hook in front of DOS's INT 21h presses it.
    void press_break_while_writing() {
        before_start_ = [this](vpc::Machine& m) {
            const FarPtr dos = m.vector(0x21);
            m.install_handler(0x21, [this, &m, dos](Regs& r) {
                if (r.ah == 0x40 && r.bx == 1 && r.cx >= 256 && ++writes_ == 3)
                    m.find<vpc::Keyboard>()->type(vpc::KeyStroke{0x0000, vpc::kCtrl});
                m.run_handler_at(vpc::linear(dos.seg, dos.off), r);
            });
        };
    }
    int writes_ = 0;
};

TEST_F(BreakHandler, AProgramInheritsTheCommandProcessorsHandlerNotDosDefault) {
    FarPtr dos_default{}, seen{}, in_psp{};
    before_start_ = [&](vpc::Machine& m) { dos_default = m.vector(0x23); };
    programs_["VEKTOR.EXE"] = [&](int, char**) {
        Regs r{};
        r.ax = 0x3523;
        int86(0x21, r);
        seen = {r.es, r.bx};
        r.ah = 0x62;
        int86(0x21, r);
        in_psp = {peek_word(r.bx, 0x10), peek_word(r.bx, 0x0E)};
        return 0;
    };
    put("VEKTOR.EXE", "MZ");
    run("VEKTOR");
    EXPECT_FALSE(seen.seg == dos_default.seg && seen.off == dos_default.off);
    EXPECT_TRUE(seen.seg == in_psp.seg && seen.off == in_psp.off) << std::hex << in_psp.seg << ":" << in_psp.off;
}

TEST_F(BreakHandler, CtrlBreakEndsALongTypeAndTheCommandProcessorGoesOn) {
    put_big_file();
    press_break_while_writing();
    // OFFEN: the lowest free handle as its exit code; TYPE's file handle is closed again.
    programs_["OFFEN.EXE"] = [](int, char**) {
        Regs r{};
        r.ah = 0x62;
        int86(0x21, r);
        const uint16_t psp = r.bx;
        const char name[] = "BIG.TXT";
        for (unsigned i = 0; i < sizeof name; ++i) poke_byte(psp, uint16_t(0x80 + i), uint8_t(name[i]));
        r.ax = 0x3D00;
        r.ds = psp;
        r.dx = 0x80;
        int86(0x21, r);
        return r.carry ? 99 : r.ax;
    };
    put("OFFEN.EXE", "MZ");
    struct Case {
        const char* name;
        bool prompt;
        const char* keys;
        const char* line;
        bool asked;
        bool goes_on;
    } cases[] = {
        {"at the prompt", true,
         "TYPE BIG.TXT{Enter}OFFEN{Enter}IF ERRORLEVEL 6 ECHO undicht{Enter}ECHO weiter{Enter}EXIT{Enter}", "", false,
         true},
        {"batch, stop", false, "J", "T", true, false},
        {"batch, go on", false, "N", "T", true, true},
    };
    put("T.BAT", "@ECHO OFF\r\nTYPE BIG.TXT\r\nECHO weiter\r\n");
    for (const auto& c : cases) {
        writes_ = 0;
        auto o = run(c.line, c.keys, c.prompt);
        EXPECT_TRUE(shows(o, "^C\n")) << c.name << "\n" << text(o);
        EXPECT_FALSE(shows(o, "Zeile 2000")) << c.name << "\n" << text(o);
        EXPECT_EQ(shows(o, "Batch-Vorgang abbrechen (J/N)? "), c.asked) << c.name << "\n" << text(o);
        EXPECT_EQ(shows(o, "\nweiter\n"), c.goes_on) << c.name << "\n" << text(o);
        EXPECT_FALSE(shows(o, "\nundicht")) << c.name << "\n" << text(o);
    }
}

}  // namespace
}  // namespace shell_test
