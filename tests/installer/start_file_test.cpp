// The start file from the template: placeholders, passes, long lines, values with a
// placeholder name in them, and the failures.
#include "installer/start_file.h"

#include "installer_pc.h"
#include "panel/core/panel.h"

namespace {

using namespace installer_test;

struct Values {
    const char* pgm;
    const char* data;
    const char* nick;
};
Values values;  // handed to the program below, which runs on the PC

int generate(int, char**) {
    pm_start(0xFF, nullptr, nullptr);
    const int result = write_start_file(values.pgm, values.data, values.nick);
    pm_shutdown();
    return result;
}

class StartFile : public InstallerPc {
protected:
    vpc::HeadlessOutcome generate_with(const Values& v, const std::string& keys = "") {
        values = v;
        vpc::HeadlessRun r;
        r.config = config;
        r.start = "C:\\ZBUPDATE.EXE";
        r.keys = keys;
        return vpc::run_headless(r, generate);
    }
};

TEST_F(StartFile, TemplateLinesBecomeTheStartFile) {
    const struct {
        const char* name;
        std::string tmpl;
        Values v;
        std::string want;
    } cases[] = {
        {"all four",
         "SET P=%PGMDIR\r\n%DRIVE\r\nCD %DATADIR\r\nX %NICK\r\n",
         {"C:\\ZEB", "C:\\ZEB\\DATEN", "ABR"},
         "SET P=C:\\ZEB\r\nC:\r\nCD C:\\ZEB\\DATEN\r\nX ABR\r\n\r\n"},
        {"root of a drive", "%PGMDIR\r\n%PGMDIR\\X\r\n", {"C:", "A:\\", "ABR"}, "C:\\\r\nC:\\\\X\r\n\r\n"},
        {"trailing backslash kept", "%DATADIR", {"C:\\ZEB", "D:\\DATEN\\", "ABR"}, "D:\\DATEN\\\r\n"},
        {"repeated placeholder", "%NICK%NICK and %nick", {"C:\\ZEB", "A:\\", "XY"}, "XYXY and %nick\r\n"},
        {"long line cut at 79",
         std::string(100, 'x') + "\r\n",
         {"C:\\ZEB", "A:\\", "ABR"},
         std::string(79, 'x') + "\r\n\r\n"},
        {"empty template", "", {"C:\\ZEB", "A:\\", "ABR"}, "\r\n"},
        {"value with a placeholder name ends", "%NICK|%DATADIR", {"C:\\ZEB", "%NICK", "%NICK"}, "%NICK|%NICK\r\n"},
        {"substituted line longer than the buffer is cut",
         "%DATADIR%DATADIR%DATADIR%DATADIR%DATADIR%DATADIR%DATADIR%DATADIR%DATADIR",
         {"C:\\ZEB", "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH", "ABR"},
         [] {
             std::string s;
             for (int i = 0; i < 9; ++i) s += "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH";
             return s.substr(0, 255) + "\r\n";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = std::string(c.v.pgm) == "C:" ? "c/" : "c/ZEB/";
        put(dir + "ZEBSTART.BAT", c.tmpl);
        put(dir + "ZEBP.BAT", "zebp");
        fs::remove(host("c/ZEB.BAT"));
        const auto o = generate_with(c.v);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(get("c/ZEB.BAT"), c.want);
    }
}

TEST_F(StartFile, MissingTemplateOrUnwritableStartFileIsReported) {
    put("c/ZEB/ZEBP.BAT", "zebp");
    auto o = generate_with({"C:\\ZEB", "A:\\", "ABR"}, "{Enter}");
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.leftover_keys.empty());  // the message was acknowledged
    EXPECT_FALSE(exists("c/ZEB.BAT"));
    EXPECT_EQ(get("c/ZEBP.BAT"), "zebp");  // copied before the template is opened

    put("c/ZEB/ZEBSTART.BAT", "x\r\n");
    config.faults.full = {'C'};
    o = generate_with({"C:\\ZEB", "A:\\", "ABR"}, "{Enter}");
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.leftover_keys.empty());
    EXPECT_FALSE(exists("c/ZEB.BAT"));
}

}  // namespace
