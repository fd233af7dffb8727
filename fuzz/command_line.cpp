// The command processor's line parser on every line of the input, then the input as
// a batch file. The batch file's lines come from a reader that gives out a bounded
// number of lines, so that a GOTO loop, which DOS runs for ever too, ends.
#include <memory>

#include "fuzz/pc.h"
#include "platform/shell/parse.h"
#include "platform/shell/shell.h"

namespace {

class BoundedReader : public vpc::shell::LineReader {
public:
    explicit BoundedReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool next(std::string& line) override {
        if (budget_ == 0 || pos_ >= lines_.size()) return false;
        --budget_;
        line = lines_[pos_++];
        return true;
    }
    void rewind() override { pos_ = 0; }

private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    int budget_ = 300;
};

// The lines of a batch file as DOS reads them: up to LF, without the CR, up to Ctrl+Z.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text.substr(0, text.find('\x1A'))) {
        if (c == '\n') {
            lines.push_back(vpc::shell::cut_line(line));
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(vpc::shell::cut_line(line));
    return lines;
}

std::vector<std::string>& batch() {
    static std::vector<std::string> lines;
    return lines;
}

int batch_main(int, char**) {
    vpc::shell::Shell sh(vpc::current_machine());
    sh.run_batch(std::make_unique<BoundedReader>(batch()), {"TEST", "A.TXT", "ZEB"}, false);
    return sh.errorlevel;
}

void parse_line(const std::string& raw) {
    using namespace vpc::shell;
    for (std::string line : split_pipes(cut_line(raw))) {
        Redirections r;
        // The parsers after it take whatever is left, refused redirections too.
        static_cast<void>(take_redirections(line, r));
        const CommandWord w = split_command(line);
        split_words(w.tail);
        split_params(w.tail);
        std::string switches;
        command_arguments(w.tail, &switches);
        parse_if(trim(w.tail));
        if (const auto f = parse_for(trim(w.tail)))
            for (const auto& value : f->set) for_command(*f, value);
        apply_pattern(w.word, trim(w.tail));
    }
    const auto env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "PATH") return std::string("C:\\;C:\\ZEB");
        return std::nullopt;
    };
    expand_batch_line(raw, {"TEST", "%1", "%%"}, env);
    label_of(raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    batch() = lines_of(text);
    for (const auto& line : batch()) parse_line(line);
    fuzz::fresh_drives();
    fuzz::put("A.TXT", "eins\r\nzwei\r\n");
    fuzz::put("ZEB/B.DAT", "drei");
    fuzz::run("C:\\TEST.BAT", "JxN{Enter}J", batch_main);
    return 0;
}
