// The command processor's state and its interpreter: one command line, batch files
// read through a line reader, and the interactive prompt.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/shell/break_handler.h"
#include "platform/shell/critical_handler.h"
#include "platform/shell/inherited_handler.h"
#include "platform/shell/parse.h"

namespace vpc::shell {

// Where the lines of a batch file come from.
class LineReader {
public:
    virtual ~LineReader() = default;
    virtual bool next(std::string& line) = 0;
    virtual void rewind() = 0;  // back to the first line (GOTO)
    // The lines ended because their file is gone ("Batchdatei fehlt" shown).
    virtual bool lost() const { return false; }
};

class LinesReader : public LineReader {
public:
    explicit LinesReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool next(std::string& line) override;
    void rewind() override { pos_ = 0; }

private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
};

// A batch file read as DOS reads it: opened for every line and read from the position
// where the last line ended, so an edit counts from the next line on, and a file that
// was deleted or renamed ends the batch with "Batchdatei fehlt". Lines end with CR LF
// or LF and are cut to the DOS line length; Ctrl+Z ends the file.
class BatchFileReader : public LineReader {
public:
    explicit BatchFileReader(std::string path) : path_(std::move(path)) {}
    bool next(std::string& line) override;
    void rewind() override { position_ = 0; }
    bool lost() const override { return lost_; }

private:
    std::string path_;
    uint32_t position_ = 0;
    bool lost_ = false;
};

class Shell {
public:
    explicit Shell(Machine& m);

    // One command line, as typed at the prompt or given to /C.
    void execute(const std::string& line);
    // Runs a batch file; from inside a batch file without CALL it replaces the running one.
    void run_batch(std::unique_ptr<LineReader> reader, std::vector<std::string> params, bool call);
    // The prompt until EXIT.
    void prompt_loop();

    Machine& machine() { return m_; }
    // The exit code of the last program run (ERRORLEVEL).
    int errorlevel = 0;
    // The last command line failed without a program's exit code: no such command, or
    // a copy that did not complete. COMMAND /C ends non-zero then.
    bool failed = false;
    bool echo = true;
    bool exit_requested = false;
    bool in_batch() const { return !batch_.empty(); }

    // The DOS environment (names upper case); an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment() const;
    std::optional<std::string> getenv(const std::string& name) const;
    void setenv(const std::string& name, const std::string& value);

    // The prompt as "$P$G" shows it ("C:\ZEB>").
    std::string prompt_text() const;
    // The canonical form of a DOS path as DOS's TRUENAME gives it ("zeb\\x.dat" ->
    // "C:\ZEB\X.DAT", names cut to 8.3, wildcards as "?"), through the drive letter also on
    // a network drive; 0 or the DOS error (invalid drive, malformed path).
    [[nodiscard]] int full_path(const std::string& path, std::string& full) const;

    // Batch commands.
    void goto_label(const std::string& label);
    void shift();
    // Asks the DOS question after Ctrl+C ("^C" first, unless DOS has shown it); true when
    // the batch files were stopped.
    bool ask_stop_batch(bool show_break = true);

    // EXIT: ends the command processor and every batch file.
    void stop();

    // A command as an echoing batch file shows it: after a blank line, behind the prompt.
    void show_command(const std::string& text);
    // Inside FOR, which cannot be nested.
    bool in_for = false;

    // A command without redirections (IF and CALL run theirs through it).
    void run_simple(const std::string& line, bool call = false);
    // The line starts a batch file (its word names no internal command).
    bool starts_batch_file(const std::string& line) const;
    // Runs `word` + `tail` as a program or batch file; false when none was found.
    bool run_external(const std::string& word, const std::string& tail, bool call);

private:
    struct BatchContext {
        std::unique_ptr<LineReader> reader;
        std::vector<std::string> params;  // %0 .. (SHIFT drops the first)
    };
    void dispatch(const std::string& line, bool call = false);
    // "a | b | c": the commands one after the other, through temporary files.
    void run_pipe(const std::vector<std::string>& stages);
    // The directory of the pipe's files: the one TEMP names, else the current drive's root.
    std::string pipe_directory() const;
    // One command of a line with its redirections; `pipe_in` and `pipe_out` are the pipe's
    // files (or empty) where the command names none of its own.
    void run_stage(const std::string& text, const std::string& pipe_in, const std::string& pipe_out, bool call);
    void run_batch_line(const std::string& raw);
    // Runs `step`; when Ctrl+C or Ctrl+Break ends it, closes the files it left open and,
    // in a batch file, asks whether to stop the batch job.
    template <class Step>
    void run_breakable(Step step);

    Machine& m_;
    InheritedHandler break_handler_{m_, 0x23, 0x0E, on_break};
    InheritedHandler critical_handler_{m_, 0x24, 0x12, on_critical_error};
    std::vector<BatchContext> batch_;
    std::string previous_line_;
};

}  // namespace vpc::shell
