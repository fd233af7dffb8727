// The C runtime's state on a machine: each running program's streams, heap blocks and
// environment copies; installed with DOS, released when the program ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/seam/crt.h"

namespace vpc {

class Crt : public Component {
public:
    explicit Crt(Machine& m);
    ~Crt() override;

    struct Running {
        Program* program = nullptr;
        std::vector<DosFile*> streams;        // opened by the program
        std::map<uint32_t, uint32_t> blocks;  // heap blocks: address -> bytes
        uint32_t heap_bytes = 0;
        std::map<std::string, uint32_t> env;  // copies of environment values in PC memory
        DosFile* out = nullptr;               // standard output
    };
    Running& running();
    Machine& machine() { return m_; }
    // Allocations of the whole run, counted for the fail_alloc fault: whether this one fails.
    uint32_t allocations = 0;
    bool next_allocation_fails();
    // The heap the memory_kib fault leaves a program (its blocks from 48h included).
    uint64_t heap_limit() const;

    // Flushes and closes every stream of the running program (standard output included
    // when `all`); returns the number closed besides standard output.
    int close_streams(bool all);
    // Writes out what every stream of the running program holds.
    void flush_streams();

private:
    void program_ended(Program& p);
    Machine& m_;
    Running base_;
    std::vector<Running> running_;
};

Crt& install_crt(Machine& m);

}  // namespace vpc
