// Retrieval of the package from one or two diskettes or from the host, its
// extraction into the program directory and what follows it.
#pragma once

#include <cstdint>

constexpr int kRetrieved = 0;
constexpr int kRetrievalFailed = 20;

// drive 0: from the host with the transfer program. The three slots are rewritten in
// place (blanks and a final "\" removed, "ABR" for an empty nickname). 0 or 20.
int retrieve_package(char drive, char session, const char* transfer_path, uint16_t transfer_kind, char* program_dir,
                     char* data_dir, char* nickname);
// 0 when the program directory holds no "ZBZIP.EXE"; otherwise it is run, 1.
int extract_package(const char* program_dir);
// Deletes the package and the template; 1.
int remove_package(const char* program_dir);
// Marks every "*.nam" at and below the data directory as downloaded (" 2" at byte 134).
void patch_name_files(const char* data_dir);
