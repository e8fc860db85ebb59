#include "inspect/check/png_rows.h"

#include <png.h>

#include <csetjmp>

namespace zodraw {

namespace {

// The largest side and the most memory a chunk may take, as the library's
// decoder sets them.
constexpr png_uint_32 kMaxSide = 0x7fffffff;
constexpr png_alloc_size_t kChunkMallocMax = 8000000;

struct Progress {
    PngDecoding result;
    std::uint32_t lastPassRows = 0;
};

extern "C" {

void PNGCBAPI onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PNGCBAPI onWarning(png_structp, png_const_charp) {}

void PNGCBAPI onHeader(png_structp png, png_infop info) {
    Progress& p = *static_cast<Progress*>(png_get_progressive_ptr(png));
    p.result.header = true;
    p.result.width = png_get_image_width(png, info);
    p.result.height = png_get_image_height(png, info);
    p.result.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (p.result.interlaced) png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

void PNGCBAPI onRow(png_structp png, png_bytep, png_uint_32 rowNumber, int) {
    Progress& p = *static_cast<Progress*>(png_get_progressive_ptr(png));
    if (!p.result.interlaced && rowNumber + 1 > p.result.rows) p.result.rows = rowNumber + 1;
}

void PNGCBAPI onEnd(png_structp png, png_infop) {
    Progress& p = *static_cast<Progress*>(png_get_progressive_ptr(png));
    p.result.whole = true;
    p.result.rows = p.result.height;
}
}

// Plain data only between setjmp and the long jump: nothing here has a
// destructor that the jump would skip.
void feed(png_structp png, png_infop info, const unsigned char* data, std::size_t size) {
    if (setjmp(png_jmpbuf(png))) return;
    png_process_data(png, info, const_cast<png_bytep>(data), size);
}

}  // namespace

PngDecoding decodePngRows(const unsigned char* data, std::size_t size) {
    Progress progress;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr) return progress.result;
    png_infop info = png_create_info_struct(png);
    if (info != nullptr) {
        png_set_user_limits(png, kMaxSide, kMaxSide);
        png_set_chunk_malloc_max(png, kChunkMallocMax);
#ifdef PNG_BENIGN_ERRORS_SUPPORTED
        png_set_benign_errors(png, 1);
#endif
        png_set_progressive_read_fn(png, &progress, onHeader, onRow, onEnd);
        feed(png, info, data, size);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    // Every row is what the drawing needs; the chunks after them change nothing.
    PngDecoding& r = progress.result;
    if (r.header && !r.interlaced && r.rows == r.height) r.whole = true;
    return r;
}

}  // namespace zodraw
