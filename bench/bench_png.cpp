// The library's PNG decoder against libpng's simplified API, libpng's
// sequential reader and libspng, on the same files into the same buffer.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/png_peers.h"
#include "image/image_decoder.h"

namespace {

using File = std::vector<unsigned char>;

// Decodes one file over and over into the same buffer of four bytes per pixel. The file must be
// side by side pixels, because the buffer is sized from side and not from the file's header.
void ours(benchmark::State& state, const File& file, std::uint32_t side) {
    // The cast comes first so that the whole product is computed as size_t. For side 4096 it is
    // 67,108,864 bytes.
    std::vector<unsigned char> pixels(std::size_t(side) * side * 4);
    for (auto _ : state) {
        // The copy stands for the bytes the image element hands over by move.
        state.PauseTiming();
        ImageSource source(file.data(), file.size());
        // From here on creating the decoder, decoding and destroying the decoder at the end of the
        // iteration all count. A decoder is made anew each time because it takes over its source.
        state.ResumeTiming();
        std::unique_ptr<ImageDecoder> decoder =
            createImageDecoder(std::move(source), static_cast<std::int32_t>(side), static_cast<std::int32_t>(side));
        decoder->decode(pixels.data());
        zobench::keep(decoder->status);
        zobench::keep(pixels.data());
    }
}

// The decoder is a template argument, so each peer gets a loop of its own that calls it directly.
// Peers read the file's bytes in place, which is why the copy in ours is kept out of its time.
template <bool (*decode)(const unsigned char*, std::size_t, unsigned char*)>
void peer(benchmark::State& state, const File& file, std::uint32_t side) {
    std::vector<unsigned char> pixels(std::size_t(side) * side * 4);
    for (auto _ : state) {
        bool ok = decode(file.data(), file.size(), pixels.data());
        zobench::keep(ok);
        zobench::keep(pixels.data());
    }
}

// Files are written on first use: the large ones take a while.
const File& fileOf(zobench::PngKind kind, std::uint32_t side) {
    // References into a std::map stay valid when more files are added, so callers may hold the
    // returned one. The file is made while the benchmark's arguments are evaluated, before its
    // timing loop starts.
    static std::map<std::pair<int, std::uint32_t>, File> files;
    const auto key = std::make_pair(static_cast<int>(kind), side);
    auto found = files.find(key);
    if (found == files.end()) found = files.emplace(key, zobench::benchPng(kind, side)).first;
    return found->second;
}

void registerAll() {
    using zobench::Figure;
    using zobench::PngKind;
    const std::vector<std::uint32_t> sides =
        zobench::options().smoke ? std::vector<std::uint32_t>{64} : std::vector<std::uint32_t>{1024, 4096};
    for (std::uint32_t side : sides) {
        for (PngKind kind : {PngKind::Rgba, PngKind::Rgb, PngKind::Palette, PngKind::InterlacedRgba}) {
            const std::string suffix = std::string(zobench::nameOf(kind)) + "/" + std::to_string(side);
            const std::string oursName = "png_ours/" + suffix;
            const std::string simplifiedName = "png_libpng_simplified/" + suffix;
            const std::string sequentialName = "png_libpng_sequential/" + suffix;
            // kind and side are captured by value, since the loop variables no longer exist when
            // the benchmark runs.
            zobench::add(oursName, [kind, side](benchmark::State& s) { ours(s, fileOf(kind, side), side); });
            zobench::add(simplifiedName,
                         [kind, side](benchmark::State& s) { peer<zobench::libpngSimplified>(s, fileOf(kind, side), side); });
            zobench::add(sequentialName,
                         [kind, side](benchmark::State& s) { peer<zobench::libpngSequential>(s, fileOf(kind, side), side); });
            // Here the target is an upper bound: at most 1.05 times the time of whichever libpng
            // mode is quicker.
            zobench::addRatio("PNG decode / fastest libpng mode, " + suffix, Figure::Fastest, oursName,
                               {simplifiedName, sequentialName}, 1.05, false);
#if defined(ZODRAW_BENCH_HAVE_SPNG)
            const std::string spngName = "png_spng/" + suffix;
            zobench::add(spngName, [kind, side](benchmark::State& s) { peer<zobench::spngDecode>(s, fileOf(kind, side), side); });
            zobench::addRatio("PNG decode / libspng, " + suffix, Figure::Time, oursName, {spngName}, 1.0, false);
#endif
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return zobench::run(argc, argv, registerAll); }
