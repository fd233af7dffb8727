// The sub-operations of host_session_call on the session call interface (7Fh, 44h)
// and on the native emulator interface.
#include <gtest/gtest.h>

#include "host_pc.h"

namespace {

using namespace host_test;

const EmulatorInterface kBackends[] = {EmulatorInterface::Session7F, EmulatorInterface::Session44,
                                       EmulatorInterface::Native};

const char* name_of(EmulatorInterface k) {
    switch (k) {
    case EmulatorInterface::Session7F: return "session-7F";
    case EmulatorInterface::Session44: return "session-44";
    case EmulatorInterface::Native: return "native";
    default: return "other";
    }
}

// A host screen with two input fields: row 1 from column 0 (20 long) and row 3 from
// column 10 (8 long); the cursor in the first.
vpc::HostSessionConfig logon(char letter = 'A') {
    auto s = session(letter, {"Ready;", "", "", "Command:"});
    s.fields = {{1, 0, 20}, {3, 10, 8}};
    s.cursor_row = 1;
    s.cursor_col = 0;
    return s;
}

// The same screen of session A with the cursor at `row`, `col`.
vpc::HostSessionConfig logon_with_cursor(int row, int col) {
    auto s = logon();
    s.cursor_row = row;
    s.cursor_col = col;
    return s;
}

TEST(HostSessionOps, ConnectAndDisconnect) {
    auto off = session('C');
    off.status = vpc::SessionStatus::NotConnected;
    for (auto kind : kBackends) {
        SCOPED_TRACE(name_of(kind));
        auto m = pc_test::boot(machine(kind, {logon('A'), off}));
        pc_test::run(*m, [&] {
            EXPECT_EQ(call(HOST_CONNECT, "A"), 0);
            EXPECT_EQ(call(HOST_DISCONNECT), 0);
            EXPECT_EQ(call(HOST_CONNECT, "B"), 1);  // no such session
            EXPECT_EQ(call(HOST_CONNECT, "C"), 1);  // not connected to the host
            EXPECT_EQ(call(HOST_DISCONNECT), 0);
        });
    }
}

TEST(HostSessionOps, SessionCallConnectSendsTheSessionParametersFirst) {
    auto m = pc_test::boot(machine(EmulatorInterface::Session7F, {logon()}));
    pc_test::run(*m, [&] {
        call(HOST_CONNECT, "A");
        call(HOST_DISCONNECT);
    });
    std::vector<std::pair<int, std::string>> seen;
    for (const auto& c : emulator(*m).session_calls) seen.emplace_back(c.function, c.data);
    const std::vector<std::pair<int, std::string>> expected = {
        {2, ""},  // the trial disconnect that finds the interface
        {9, "NOATTRB,CONLOG,ESC=@,STRLEN,AUTORESET,NWAIT"},
        {1, "A"},
        {9, "TWAIT"},
        {2, ""},
    };
    EXPECT_EQ(seen, expected);
}

TEST(HostSessionOps, NativeConnectUpperCasesTheCallersLetter) {
    auto m = pc_test::boot(machine(EmulatorInterface::Native, {logon('B')}));
    pc_test::run(*m, [&] {
        DosLocal<char[2]> letter;
        (*letter)[0] = 'b';
        EXPECT_EQ(host_session_call(HOST_CONNECT, letter.far()), 0);
        EXPECT_EQ((*letter)[0], 'B');
    });
}

TEST(HostSessionOps, NativeDisconnectIssuesNoRequestAndEndsTheSession) {
    auto m = pc_test::boot(machine(EmulatorInterface::Native, {logon()}));
    pc_test::run(*m, [&] {
        call(HOST_CONNECT, "A");
        const std::size_t before = emulator(*m).native_calls.size();
        EXPECT_EQ(call(HOST_DISCONNECT), 0);
        EXPECT_EQ(emulator(*m).native_calls.size(), before);
        EXPECT_EQ(copy_screen(HOST_COPY_TEXT).result, 1);
    });
}

TEST(HostSessionOps, CopyGivesTheScreenWithBlanksForNulls) {
    for (auto kind : kBackends) {
        SCOPED_TRACE(name_of(kind));
        auto m = pc_test::boot(machine(kind, {logon()}));
        pc_test::run(*m, [&] {
            call(HOST_CONNECT, "A");
            for (uint16_t op : {HOST_COPY_TEXT, HOST_COPY_ATTRIBUTES}) {
                const Copy c = copy_screen(op);
                EXPECT_EQ(c.result, 0);
                EXPECT_TRUE(c.terminated);
                EXPECT_TRUE(c.guard_intact);
                EXPECT_EQ(c.text.find('\0'), std::string::npos);
                EXPECT_EQ(c.text.substr(0, 8), "Ready;  ");
                EXPECT_EQ(c.text.substr(80, 20), std::string(20, ' '));  // the empty input field
                EXPECT_EQ(c.text.substr(240, 8), "Command:");
                // The field attribute in front of the second field shows only with attributes.
                EXPECT_EQ(uint8_t(c.text[249]), op == HOST_COPY_TEXT ? ' ' : vpc::HostSession::kFieldAttribute);
            }
        });
    }
}

TEST(HostSessionOps, CopyOfALargerPresentationSpaceStaysInTheBuffer) {
    auto big = session('A', {"Ready;"});
    big.rows = 43;
    big.cols = 132;
    for (auto kind : kBackends) {
        SCOPED_TRACE(name_of(kind));
        auto m = pc_test::boot(machine(kind, {big}));
        pc_test::run(*m, [&] {
            call(HOST_CONNECT, "A");
            const Copy c = copy_screen(HOST_COPY_TEXT);
            EXPECT_EQ(c.result, 0);
            EXPECT_TRUE(c.terminated);
            EXPECT_TRUE(c.guard_intact);
            EXPECT_EQ(c.text.substr(0, 6), "Ready;");
            EXPECT_EQ(host_find_text(0, 0, 0, "Ready;", 10), 0);
        });
    }
}

struct TypingCase {
    const char* name;
    int cursor_row, cursor_col;
    const char* text;
    int16_t result;
    // Per interface where they differ: the host's rows 0, 1 and 3, and the cursor after.
    const char* row0;
    const char* row1;
    const char* row3;
    int end_row, end_col;
};

void check_typing(EmulatorInterface kind, const TypingCase& c) {
    SCOPED_TRACE(std::string(name_of(kind)) + ": " + c.name);
    auto m = pc_test::boot(machine(kind, {logon_with_cursor(c.cursor_row, c.cursor_col)}));
    pc_test::run(*m, [&] {
        call(HOST_CONNECT, "A");
        EXPECT_EQ(call(HOST_TYPE, c.text), c.result);
        EXPECT_EQ(call(HOST_CURSOR_ROW), c.end_row);
        EXPECT_EQ(call(HOST_CURSOR_COL), c.end_col);
    });
    EXPECT_EQ(host_row(*m, 'A', 0).substr(0, 20), c.row0);
    EXPECT_EQ(host_row(*m, 'A', 1).substr(0, 20), c.row1);
    EXPECT_EQ(host_row(*m, 'A', 3).substr(0, 20), c.row3);
}

const char* const kRow0 = "Ready;              ";
const char* const kRow1 = "....................";
const char* const kRow3 = "Command:  ........  ";

TEST(HostSessionOps, TypingOnEveryInterface) {
    const TypingCase common[] = {
        {"plain text at the cursor", 1, 0, "abc", 0, kRow0, "abc.................", kRow3, 1, 3},
        {"tab to the next field", 1, 0, "x@Ty", 0, kRow0, "x...................", "Command:  y.......  ", 3, 11},
        {"tab wraps to the first field", 3, 12, "@Tq", 0, kRow0, "q...................", kRow3, 1, 1},
        {"trailing @ is dropped", 1, 0, "ab@", 0, kRow0, "ab..................", kRow3, 1, 2},
        {"@0 from elsewhere tabs to the first field", 1, 5, "@0zz", 0, kRow0, "zz..................", kRow3, 1, 2},
        {"text before @0 is typed first", 1, 5, "pre@0zz", 0, kRow0, "zz...pre............", kRow3, 1, 2},
        {"@0 alone", 3, 12, "@0", 0, kRow0, kRow1, kRow3, 1, 0},
    };
    for (auto kind : kBackends)
        for (const auto& c : common) check_typing(kind, c);
}

TEST(HostSessionOps, TypingWhereTheInterfacesDiffer) {
    // The session call interface types "@@" as "@"; the native table has no "@".
    const TypingCase session_call[] = {
        {"@@", 1, 0, "@@", 0, kRow0, "@...................", kRow3, 1, 1},
        // From the top-left corner no tab is typed: the rest goes there.
        {"@0 at the top-left corner", 0, 0, "@0zz", 0, "zzady;              ", kRow1, kRow3, 0, 2},
    };
    const TypingCase native[] = {
        {"@@", 1, 0, "@@", 0, kRow0, kRow1, kRow3, 1, 0},
        // The native interface sends @0 as the home key, which goes to the first field.
        {"@0 at the top-left corner", 0, 0, "@0zz", 0, kRow0, "zz..................", kRow3, 1, 2},
    };
    for (auto kind : {EmulatorInterface::Session7F, EmulatorInterface::Session44})
        for (const auto& c : session_call) check_typing(kind, c);
    for (const auto& c : native) check_typing(EmulatorInterface::Native, c);
}

TEST(HostSessionOps, NativeTypingWritesEachCharacterAndMovesRight) {
    auto m = pc_test::boot(machine(EmulatorInterface::Native, {logon()}));
    pc_test::run(*m, [&] {
        call(HOST_CONNECT, "A");
        emulator(*m).native_calls.clear();
        EXPECT_EQ(call(HOST_TYPE, "AB@T"), 0);
    });
    // Keyboard requests by service: 01h connect, 05h start, 04h a key, 06h stop, 02h disconnect;
    // the copy gate's 01h writes a character.
    std::string services;
    for (const auto& c : emulator(*m).native_calls) {
        if (c.ah != 0x09) continue;
        if (c.gate == vpc::Emulator::kKeyboardGate) services += char('0' + c.al);
        if (c.gate == vpc::Emulator::kCopyGate) services += 'W';
    }
    EXPECT_EQ(services, "15W4W4462");
}

TEST(HostSessionOps, TypingIntoABusySessionFails) {
    auto busy = logon();
    busy.status = vpc::SessionStatus::Busy;
    for (auto kind : kBackends) {
        SCOPED_TRACE(name_of(kind));
        auto m = pc_test::boot(machine(kind, {busy}));
        pc_test::run(*m, [&] {
            call(HOST_CONNECT, "A");
            emulator(*m).native_calls.clear();
            EXPECT_EQ(call(HOST_TYPE, "abc"), 1);
        });
        EXPECT_EQ(host_row(*m, 'A', 1).substr(0, 3), "...");
        for (const auto& c : emulator(*m).native_calls)
            EXPECT_NE(c.gate, vpc::Emulator::kKeyboardGate) << "a keyboard request";
    }
}

// What HOST_STATUS gives right after connecting to session A, shown as `s`.
int16_t status_after_connect(EmulatorInterface kind, const vpc::HostSessionConfig& s) {
    auto m = pc_test::boot(machine(kind, {s}));
    int16_t status = -1;
    pc_test::run(*m, [&] {
        call(HOST_CONNECT, "A");
        status = call(HOST_STATUS);
    });
    return status;
}

// The session's own state and the status it gives on every interface.
const struct {
    vpc::SessionStatus status;
    int16_t expected;
} kSessionStates[] = {
    {vpc::SessionStatus::Ready, 0},
    {vpc::SessionStatus::Busy, 3},
    {vpc::SessionStatus::Inhibited, 2},
};

TEST(HostSessionOps, StatusOfTheSessionCallInterface) {
    for (auto kind : {EmulatorInterface::Session7F, EmulatorInterface::Session44})
        for (const auto& c : kSessionStates) {
            auto s = logon();
            s.status = c.status;
            EXPECT_EQ(status_after_connect(kind, s), c.expected);
        }
}

TEST(HostSessionOps, StatusBitsOfTheNativeInterface) {
    struct {
        std::vector<uint8_t> oia;
        int16_t expected;
    } cases[] = {
        {{0, 0, 0, 0, 0}, 0},
        {{0x04, 0, 0, 0, 0x02}, 3},  // the first rule that holds: 2
        {{0x08, 0, 0, 0, 0}, 3},
        {{0x10, 0, 0, 0, 0}, 4},
        {{0, 0, 0, 0, 0x02}, 3},
        {{0x20, 0, 0, 0, 0}, 2},
        {{0, 0x01, 0, 0, 0}, 2},
        {{0, 0, 0x10, 0, 0}, 2},
        {{0, 0, 0x20, 0, 0}, 0},  // bits 5-7 of b2 and b3 do not
                                  // count
        {{0, 0, 0, 0x80, 0}, 0},
        {{0, 0, 0, 0, 0x01}, 2},
    };
    for (const auto& c : cases) {
        auto s = logon();
        s.oia = c.oia;
        EXPECT_EQ(status_after_connect(EmulatorInterface::Native, s), c.expected)
            << int(c.oia[0]) << ' ' << int(c.oia[4]);
    }
}

TEST(HostSessionOps, NativeStatusFromTheSessionsState) {
    for (const auto& c : kSessionStates) {
        auto s = logon();
        s.status = c.status;
        EXPECT_EQ(status_after_connect(EmulatorInterface::Native, s), c.expected);
    }
}

TEST(HostSessionOps, CursorRowAndColumn) {
    struct {
        int row, col;
    } cases[] = {{1, 0}, {0, 0}, {23, 79}, {12, 34}};
    for (auto kind : kBackends)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name_of(kind)) + " " + std::to_string(c.row) + "," + std::to_string(c.col));
            auto m = pc_test::boot(machine(kind, {logon_with_cursor(c.row, c.col)}));
            pc_test::run(*m, [&] {
                call(HOST_CONNECT, "A");
                EXPECT_EQ(call(HOST_CURSOR_ROW), c.row);
                EXPECT_EQ(call(HOST_CURSOR_COL), c.col);
            });
        }
}

TEST(HostSessionOps, ResultsWithoutASession) {
    for (auto kind : kBackends) {
        SCOPED_TRACE(name_of(kind));
        auto m = pc_test::boot(machine(kind, {logon()}));
        pc_test::run(*m, [&] {
            EXPECT_EQ(copy_screen(HOST_COPY_TEXT).result, 1);
            EXPECT_EQ(copy_screen(HOST_COPY_ATTRIBUTES).result, 1);
            EXPECT_EQ(call(HOST_TYPE, "abc"), 1);
            EXPECT_EQ(call(HOST_STATUS), 1);
            EXPECT_EQ(call(HOST_CURSOR_ROW), -1);
            EXPECT_EQ(call(HOST_CURSOR_COL), -1);
        });
        EXPECT_EQ(host_row(*m, 'A', 1).substr(0, 3), "...");
    }
}

TEST(HostSessionOps, AGateThatDoesNotResolveIsNotAskedForAgain) {
    auto config = machine(EmulatorInterface::Native, {logon()});
    config.emulator->missing_gates = {"OIAM"};
    auto m = pc_test::boot(config);
    pc_test::run(*m, [&] {
        EXPECT_EQ(call(HOST_CONNECT, "A"), 0);
        EXPECT_EQ(call(HOST_STATUS), 4);
        EXPECT_EQ(call(HOST_STATUS), 4);
        EXPECT_EQ(call(HOST_TYPE, "x"), 1);
    });
    int resolutions = 0, requests_without_gate = 0;
    for (const auto& c : emulator(*m).native_calls) {
        if (c.ah == 0x81 && c.name == "OIAM") ++resolutions;
        if (c.ah == 0x09 && c.gate == 0xFFFF) ++requests_without_gate;
    }
    EXPECT_EQ(resolutions, 1);
    EXPECT_EQ(requests_without_gate, 2);  // the second status and the one before typing
}

}  // namespace
