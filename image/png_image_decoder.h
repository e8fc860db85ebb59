// PNG decoding with libpng's progressive reader, fed the whole source at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_decoder.h"

// libpng's own structures, kept out of this header.
struct png_struct_def;
struct png_info_def;

// What libpng's rows hold, which the decoder turns into the output's blue,
// green, red, alpha: those already (grey images), red, green, blue with or
// without alpha (colour images), or palette indexes of a byte each.
enum class PngRowLayout { Bgra, Rgba, Rgb, Indexes };

class PNGImageDecoder : public ImageDecoder {
public:
    PNGImageDecoder(ImageSource&& source, std::int32_t expectedWidth, std::int32_t expectedHeight)
        : ImageDecoder(std::move(source), expectedWidth, expectedHeight) {}
    ~PNGImageDecoder() override;

    void decode(unsigned char* output) override;
    bool setSize(std::uint32_t newWidth, std::uint32_t newHeight) override;
    // Does not mark the decoder failed while the header is being checked.
    bool fail() override;

private:
    friend struct PngCallbacks;  // libpng's callbacks, in the source file

    struct PngState {
        png_struct_def* read = nullptr;
        png_info_def* info = nullptr;
    };

    bool createPngState();
    // Holds libpng's error return point; false when libpng raised an error.
    bool processSource();
    void readHeader();
    void readRow(const unsigned char* row, std::uint32_t rowNumber, int pass);

    PngState pngState;
    std::size_t bytesConsumed = 0;  // source bytes handed to libpng
    bool imageEnded = false;
    bool inHeader = false;    // setSize is running inside the header check
    PngRowLayout rowLayout = PngRowLayout::Bgra;
    unsigned char paletteColors[256][4] = {};  // blue, green, red, alpha per index
};

// Whether a libpng warning text ends decoding as an error would.
bool isFatalPngWarning(const char* message);
