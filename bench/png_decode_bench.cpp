// Decoding the largest atlas of the content (pubImages.png, 2048 x 2048, every filter type)
// as a texture is decoded: through decodeImage's own decoder and through libpng, and the
// steps of the former alone.

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchResources.h"
#include "render/FastPng.h"
#include "render/Image.h"

using namespace kiln;

namespace {

// Read at the first call and then shared, so disk time stays out of the loops. A missing file
// gives an empty vector, which the callers' trial runs catch.
const std::vector<std::uint8_t>& atlas() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(benchResourceFolder() + "/pubImages.png", std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// The decoder is a template argument, so both are timed by the same body and must share this
// signature.
template <std::optional<Image> (*decode)(const std::vector<std::uint8_t>&, AlphaKind, std::string*)>
void BM_DecodeAtlas(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = atlas();
  std::string error;
  // An untimed trial: the loop below dereferences its result unchecked, relying on these same
  // bytes having decoded here.
  if (!decode(bytes, AlphaKind::Premultiplied, &error)) {
    state.SkipWithError(("pubImages.png: " + (error.empty() ? "no file" : error)).c_str());
    return;
  }
  for (auto _ : state) {
    std::optional<Image> image = decode(bytes, AlphaKind::Premultiplied, nullptr);
    benchmark::DoNotOptimize(image->pixels.data());
  }
  // Megapixels per second: one atlas is about 4.19 Mpx, so 100 decodes in a second would show
  // about 419.
  state.counters["Mpx/s"] = benchmark::Counter(
      2048.0 * 2048.0 * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAtlas<decodeImage>)
    ->Name("BM_DecodeAtlas/decodeImage")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAtlas<decodeImageThroughLibpng>)
    ->Name("BM_DecodeAtlas/libpng")
    ->Unit(benchmark::kMillisecond);

// The inflate alone, for the share of it in the fast decoder's time: the atlas's image data
// joined as the decoder joins it.
void BM_InflateAtlas(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = atlas();
  std::vector<std::uint8_t> stream;
  // Starts after the 8-byte PNG signature. A chunk is 4 length bytes, 4 type bytes, the data and a
  // 4-byte checksum, hence the step of 12 + length.
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    // The length is big-endian: bytes 0, 0, 32, 0 give 8192.
    const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                               std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    // A chunk running past the end stops the walk, which keeps the copy below inside the file.
    if (at + 12 + length > bytes.size()) break;
    if (std::string(bytes.begin() + at + 4, bytes.begin() + at + 8) == "IDAT")
      stream.insert(stream.end(), bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
    at += 12 + length;
  }
  // Each row is a filter byte and 2048 x 4 colour bytes, 8193 in all, so 2048 rows take 16,779,264
  // bytes. With no pointer for the actual size, libdeflate also fails when the data does not fill
  // this buffer exactly.
  std::vector<std::uint8_t> out(std::size_t{2048} * (2048 * 4 + 1));
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  if (stream.empty() || libdeflate_zlib_decompress(decompressor, stream.data(), stream.size(),
                                                   out.data(), out.size(), nullptr) != 0) {
    state.SkipWithError("pubImages.png: no 2048 x 2048 RGBA image data");
  }
  // The decompressor and the output buffer are reused, so no allocation for them is timed.
  for (auto _ : state) {
    libdeflate_zlib_decompress(decompressor, stream.data(), stream.size(), out.data(), out.size(),
                               nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_decompressor(decompressor);
}
BENCHMARK(BM_InflateAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
