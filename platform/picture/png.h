// PNG files of the screen's pictures, through libpng: four bits a pixel into the VGA
// palette, one file for a picture and an animated PNG (APNG) for a recording.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/text_picture.h"

namespace vpc {

// The whole PNG file of an image; empty when libpng fails.
std::vector<uint8_t> encode_png(const IndexedImage& image);
// The same for cells of a screen, drawn line by line as libpng takes them.
std::vector<uint8_t> encode_png(const TextScreen& s, int top, int left, int rows, int cols);

// The pixels of a PNG file in the VGA palette (four bits or eight a pixel, as written
// here); none (width 0) when it is no such file.
IndexedImage decode_png(const std::vector<uint8_t>& file);

// One PNG chunk as read back from an encoded file.
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};
// The chunks of an encoded PNG file in their order; empty when it is none.
std::vector<PngChunk> png_chunks(const std::vector<uint8_t>& file);
// Appends a chunk (length, type, data, CRC) to `out`.
void append_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data);

[[nodiscard]] bool write_file(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
// The screen as a PNG file; false when it cannot be written.
[[nodiscard]] bool write_screen_png(const std::filesystem::path& file, const Machine& m);
// The screen as the next numbered picture in `folder` (screenshot-001.png, ...), the
// folder made when missing; the file written, or none.
std::filesystem::path save_screenshot(const std::filesystem::path& folder, const Machine& m);

}  // namespace vpc
