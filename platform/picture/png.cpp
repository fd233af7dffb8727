#include "platform/picture/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vpc {

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flush(png_structp) {}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Where the rows of pixels come from: an image, or cells drawn as they are needed.
struct Rows {
    int width, height;
    const IndexedImage* image;
    CellPainter* painter;
    std::vector<uint8_t> pixels, packed;  // one row: a byte a pixel, and four bits a pixel

    const uint8_t* row(int y) {
        if (image) return &image->pixels[std::size_t(y) * std::size_t(width)];
        painter->line(y, pixels.data());
        return pixels.data();
    }
};

// Encodes into `out`; false on libpng's error, which returns here by longjmp (so
// nothing with a destructor lives in this frame).
bool encode(Rows& rows, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = {kVgaPalette[i].r, kVgaPalette[i].g, kVgaPalette[i].b};
    png_set_PLTE(png, info, palette, 16);
    // A text screen's rows are runs of a few colours: unfiltered, run-length matching
    // compresses them nearly as well as the default and in a third of the time.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < rows.height; ++y) {
        const uint8_t* px = rows.row(y);
        uint8_t* packed = rows.packed.data();
        for (int i = 0; i < rows.width / 2; ++i) packed[i] = uint8_t(px[2 * i] << 4 | px[2 * i + 1]);
        if (rows.width & 1) packed[rows.width / 2] = uint8_t(px[rows.width - 1] << 4);
        png_write_row(png, rows.packed.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<uint8_t> encode_rows(Rows& rows) {
    std::vector<uint8_t> out;
    if (rows.width <= 0 || rows.height <= 0) return out;
    rows.packed.assign(std::size_t(rows.width + 1) / 2, 0);
    if (!encode(rows, out)) out.clear();
    return out;
}

struct Reader {
    const std::vector<uint8_t>* file;
    std::size_t at = 0;
};

void take(png_structp png, png_bytep data, png_size_t length) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > r->file->size() - r->at) png_error(png, "truncated");
    std::memcpy(data, r->file->data() + r->at, length);
    r->at += length;
}

// Decodes into `image`, longjmp-safe as encode is.
bool decode(Reader& reader, IndexedImage& image, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, take);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) < 4 ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_error(png, "not an indexed picture");
    png_set_packing(png);
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), 0);
    rows.resize(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[std::size_t(y)] = &image.pixels[std::size_t(y) * std::size_t(image.width)];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

IndexedImage decode_png(const std::vector<uint8_t>& file) {
    Reader reader{&file};
    IndexedImage image;
    std::vector<png_bytep> rows;
    if (!decode(reader, image, rows)) image = IndexedImage{};
    return image;
}

std::vector<uint8_t> encode_png(const IndexedImage& image) {
    Rows rows{image.width, image.height, &image, nullptr, {}, {}};
    return encode_rows(rows);
}

std::vector<uint8_t> encode_png(const TextScreen& s, int top, int left, int rows_of_cells, int cols) {
    CellPainter painter(s, top, left, rows_of_cells, cols);
    Rows rows{
        painter.width(), painter.height(), nullptr, &painter, std::vector<uint8_t>(std::size_t(painter.width())), {}};
    return encode_rows(rows);
}

std::vector<PngChunk> png_chunks(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<PngChunk> chunks;
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return chunks;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = be32(&file[at]);
        if (length > file.size() - at - 12) return {};
        PngChunk c;
        c.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        c.data.assign(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    return chunks;
}

void append_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    const std::size_t start = out.size();
    const uint32_t length = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(length >> shift));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, nullptr, 0), &out[start + 4], uInt(4 + data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(crc >> shift));
}

bool write_file(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    // A new file rather than an old one cut short: ext4 writes out a truncated file's
    // blocks at once, which costs milliseconds.
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec)) std::filesystem::remove(file, ec);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    return bool(out);
}

bool write_screen_png(const std::filesystem::path& file, const Machine& m) {
    const TextScreen s = read_text_screen(m);
    return write_file(file, encode_png(s, 0, 0, s.rows, kTextColumns));
}

std::filesystem::path save_screenshot(const std::filesystem::path& folder, const Machine& m) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // One past the highest number there, so that a removed picture's number is not reused.
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        int n = 0;
        char tail = 0;
        if (std::sscanf(name.c_str(), "screenshot-%d.pn%c", &n, &tail) == 2 && tail == 'g')
            highest = std::max(highest, n);
    }
    char name[32];
    std::snprintf(name, sizeof name, "screenshot-%03d.png", highest + 1);
    const std::filesystem::path file = folder / name;
    return write_screen_png(file, m) ? file : std::filesystem::path();
}

}  // namespace vpc
