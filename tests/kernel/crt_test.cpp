#include "platform/seam/crt.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/dos_machine.h"
#include "platform/bios/keyboard.h"
#include "platform/headless/headless.h"

namespace {

using dos_test::DosMachine;

class Crt : public ::testing::Test {
protected:
    Crt() { pc.fixed('C', "c"); }
    DosMachine pc;
};

TEST_F(Crt, TextModeWritesCrLfForEachLineFeedAndBinaryPassesBytes) {
    pc.run([] {
        DosFile* t = rt_fopen("C:\\T.TXT", "w");
        rt_fputs("a\nb", t);
        rt_fprintf(t, "%d\n", 42);
        rt_fclose(t);
        DosFile* b = rt_fopen("C:\\B.BIN", "wb");
        rt_fputs("a\nb\n", b);
        rt_fclose(b);
        return 0;
    });
    EXPECT_EQ(pc.get("c/T.TXT"), "a\r\nb42\r\n");
    EXPECT_EQ(pc.get("c/B.BIN"), "a\nb\n");
}

TEST_F(Crt, TextModeReadsCrLfAsLineFeedAndStopsAtCtrlZ) {
    // A CR LF pair across the stream's 512-byte buffer still reads as one line feed.
    std::string big(511, 'x');
    big += "\r\nend\x1Atail";
    pc.put("c/t.txt",
           "a\r\nb\rc\n\x1A"
           "after");
    pc.put("c/big.txt", big);
    pc.run([] {
        DosFile* f = rt_fopen("C:\\T.TXT", "r");
        std::string got;
        for (int c; (c = rt_fgetc(f)) != RT_EOF;) got += char(c);
        EXPECT_EQ(got, "a\nb\rc\n");
        EXPECT_TRUE(rt_feof(f));
        EXPECT_EQ(rt_fgetc(f), RT_EOF);
        rt_fclose(f);

        DosFile* b = rt_fopen("C:\\T.TXT", "rb");
        char buf[32] = {};
        EXPECT_EQ(rt_fread(buf, 1, sizeof buf, b), 13u);
        EXPECT_EQ(std::string(buf, 13),
                  "a\r\nb\rc\n\x1A"
                  "after");
        rt_fclose(b);

        DosFile* g = rt_fopen("C:\\BIG.TXT", "rt");
        char line[600];
        EXPECT_TRUE(rt_fgets(line, sizeof line, g));
        EXPECT_EQ(std::strlen(line), 512u);
        EXPECT_EQ(line[511], '\n');
        EXPECT_STREQ(rt_fgets(line, sizeof line, g), "end");
        EXPECT_EQ(rt_fgets(line, sizeof line, g), nullptr);
        rt_fclose(g);
        return 0;
    });
}

TEST_F(Crt, SeekTellAppendAndUpdateModes) {
    pc.put("c/log.txt", "one\r\n");
    pc.run([] {
        DosFile* a = rt_fopen("C:\\LOG.TXT", "a");
        rt_fputs("two\n", a);
        rt_fclose(a);

        DosFile* f = rt_fopen("C:\\LOG.TXT", "r+b");
        EXPECT_EQ(rt_fgetc(f), 'o');
        EXPECT_EQ(rt_ftell(f), 1);
        EXPECT_EQ(rt_fseek(f, 0, RT_SEEK_CUR), 0);
        rt_fputc('N', f);
        EXPECT_EQ(rt_ftell(f), 2);
        rt_fseek(f, -2, RT_SEEK_END);
        EXPECT_EQ(rt_fgetc(f), '\r');
        rt_rewind(f);
        EXPECT_EQ(rt_fgetc(f), 'o');
        rt_fclose(f);

        DosFile* missing = rt_fopen("C:\\NEW.TXT", "a");
        EXPECT_NE(missing, nullptr);  // append creates the file
        rt_fclose(missing);
        EXPECT_EQ(rt_fopen("C:\\NONE.TXT", "r"), nullptr);
        EXPECT_EQ(rt_fopen("C:\\NODIR\\X.TXT", "w"), nullptr);
        return 0;
    });
    EXPECT_EQ(pc.get("c/log.txt"), "oNe\r\ntwo\r\n");
}

TEST_F(Crt, StreamsOnHandlesAndClosingThemAll) {
    pc.put("c/x.txt", "hello");
    const int status = pc.run([]() -> int {
        Regs r{};
        DosLocal<char[16]> name;
        std::strcpy(*name, "C:\\X.TXT");
        r.ah = 0x3D;
        r.al = 0x40;
        r.ds = name.far().seg;
        r.dx = name.far().off;
        int86(0x21, r);
        EXPECT_FALSE(r.carry);
        DosFile* f = rt_fdopen(r.ax, "rb");
        char buf[8] = {};
        EXPECT_EQ(rt_fread(buf, 1, 5, f), 5u);
        EXPECT_STREQ(buf, "hello");
        DosFile* w1 = rt_fopen("C:\\W1.TXT", "w");
        DosFile* w2 = rt_fopen("C:\\W2.TXT", "w");
        rt_fputs("1", w1);
        rt_fputs("2", w2);
        EXPECT_EQ(rt_fcloseall(), 3);
        DosFile* w3 = rt_fopen("C:\\W3.TXT", "w");
        rt_fputs("unclosed\n", w3);
        rt_exit(7);  // flushes and closes
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(pc.get("c/W1.TXT"), "1");
    EXPECT_EQ(pc.get("c/W2.TXT"), "2");
    EXPECT_EQ(pc.get("c/W3.TXT"), "unclosed\r\n");
    // A program that ends without closing its streams has them written out too.
    pc.run([] {
        rt_fputs("end", rt_fopen("C:\\W4.TXT", "w"));
        return 0;
    });
    EXPECT_EQ(pc.get("c/W4.TXT"), "end");
}

TEST_F(Crt, FilesDirectoriesAndTheEnvironment) {
    pc.config.environment["ZEBDIR"] = "C:\\ZEB";
    pc.run([] {
        EXPECT_EQ(rt_mkdir("C:\\ZEB"), 0);
        EXPECT_EQ(rt_mkdir("C:\\ZEB"), -1);
        EXPECT_EQ(rt_chdir("C:\\ZEB"), 0);
        rt_fclose(rt_fopen("X.DAT", "w"));
        EXPECT_EQ(rt_remove("C:\\ZEB\\X.DAT"), 0);
        EXPECT_EQ(rt_remove("C:\\ZEB\\X.DAT"), -1);
        EXPECT_EQ(rt_chdir("C:\\NONE"), -1);
        EXPECT_STREQ(rt_getenv("COMSPEC"), "C:\\COMMAND.COM");
        EXPECT_STREQ(rt_getenv("zebdir"), "C:\\ZEB");
        EXPECT_EQ(rt_getenv("NONE"), nullptr);
        return 0;
    });
    EXPECT_TRUE(std::filesystem::is_directory(pc.host("c/ZEB")));
}

TEST_F(Crt, TheHeapRunsOutAsTheFaultsSay) {
    pc.config.faults.memory_kib = 1;
    pc.config.faults.fail_alloc = {3};
    const std::size_t free_before = pc.machine().arena.free_bytes();
    pc.run([] {
        void* a = rt_malloc(1000);  // 1008 bytes counted
        EXPECT_NE(a, nullptr);
        EXPECT_NE(rt_malloc(1), nullptr);  // 16: the limit is reached exactly
        EXPECT_EQ(rt_malloc(1), nullptr);  // the third allocation fails anyway
        rt_free(a);
        void* c = rt_calloc(10, 100);
        EXPECT_NE(c, nullptr);
        if (c) {
            EXPECT_EQ(static_cast<char*>(c)[999], 0);
        }
        EXPECT_EQ(rt_malloc(100), nullptr);  // 1008 + 16 + 112 > 1024
        EXPECT_EQ(rt_calloc(std::size_t(-1) / 2, 4), nullptr);
        return 0;  // the blocks still held go with the program
    });
    EXPECT_EQ(pc.machine().arena.free_bytes(), free_before);
}

TEST_F(Crt, StandardOutputAndTheKeyboardTest) {
    pc.run([&] {
        EXPECT_EQ(rt_kbhit(), 0);
        pc.machine().find<vpc::Keyboard>()->type(vpc::KeyStroke{0x1E61});
        EXPECT_NE(rt_kbhit(), 0);
        rt_printf("Zeile %d\n", 1);
        rt_puts("zwei");
        return 0;
    });
    auto cell = [&](int row, int col) { return char(pc.machine().memory.read8(0xB8000 + (row * 80 + col) * 2)); };
    EXPECT_EQ(std::string({cell(0, 0), cell(0, 1), cell(0, 6)}), "Ze1");
    EXPECT_EQ(std::string({cell(1, 0), cell(1, 3)}), "zi");
}

// A program that waits for a key by polling the keyboard test gets the script's key.
int poll_for_key(int, char**) {
    while (!rt_kbhit()) {
    }
    Regs r{};
    int86(0x16, r);
    return r.al;
}

TEST(KeyboardTest, APollingLoopReceivesTheScriptsKey) {
    vpc::HeadlessRun run;
    run.keys = "x";
    run.timeout_s = 5;
    const vpc::HeadlessOutcome out = vpc::run_headless(run, poll_for_key);
    EXPECT_EQ(out.status, 'x');
}

}  // namespace

namespace {

// The command processor is the program COMSPEC names; a COMSPEC that names none gives -1.
TEST(CrtSystem, RunsTheCommandProcessorComspecNames) {
    const struct {
        const char* comspec;  // nullptr: not set
        int probe, run;       // rt_system(NULL), rt_system("REM")
    } cases[] = {
        {"C:\\COMMAND.COM", 1, 0}, {"c:\\command.com", 1, 0}, {"C:\\NOSUCH.COM", 0, -1}, {"C:\\", 0, -1}, {"", 0, -1},
        {nullptr, 0, -1},
    };
    for (const auto& c : cases) {
        DosMachine pc;
        pc.fixed('C', "c");
        if (c.comspec)
            pc.config.environment["COMSPEC"] = c.comspec;
        else
            pc.config.environment.erase("COMSPEC");
        pc.run([&] {
            EXPECT_EQ(rt_system(nullptr), c.probe) << (c.comspec ? c.comspec : "(none)");
            EXPECT_EQ(rt_system("REM"), c.run) << (c.comspec ? c.comspec : "(none)");
            return 0;
        });
    }
}

}  // namespace
