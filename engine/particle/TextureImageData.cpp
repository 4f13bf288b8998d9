/*
 * Turns the embedded picture value into the bytes of a picture file. Data values are copied and
 * strings are decoded from base64; an empty result is refused. The first two bytes then decide
 * whether the bytes go through zlib or are returned unchanged. The picture format itself is not
 * checked here.
 */
#include "particle/TextureImageData.h"

#include "base/Base64.h"

#include <zlib.h>

#include <array>
#include <string_view>

namespace kiln {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A hostile stream could inflate to gigabytes; no particle picture comes near this.
constexpr std::size_t kMaxInflatedSize = 64u << 20;

bool isGzip(const Bytes& b) {
  return b.size() >= 2 && b[0] == 0x1f && b[1] == 0x8b;
}

bool isZlib(const Bytes& b) {
  // Deflate method, a window of at most 32 KB, and a header divisible by 31: 0x78 0x9c gives 120 *
  // 256 + 156 = 30876 = 31 * 996. PNG (0x89) and JPEG (0xff) files fail the method test, so they
  // are not inflated.
  return b.size() >= 2 && (b[0] & 0x0f) == 8 && (b[0] >> 4) <= 7 && (b[0] * 256 + b[1]) % 31 == 0;
}

// Either wrapper: zlib tells them apart by their headers.
std::optional<Bytes> inflateStream(const Bytes& in, std::string* error) {
  z_stream stream{};
  // 15 allows the largest window; adding 32 turns on the header detection.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) {
    if (error) *error = "zlib cannot start";
    return std::nullopt;
  }
  Bytes out;
  std::array<std::uint8_t, 64 * 1024> chunk;
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    // The call that returns Z_STREAM_END can also deliver bytes, so they are appended before the
    // loop ends.
    out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    if (out.size() > kMaxInflatedSize) {
      status = Z_MEM_ERROR;
      break;
    }
    // No progress with input left means the stream is cut short.
    if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
      // A full chunk goes round again instead, as zlib may still hold output.
      status = Z_BUF_ERROR;
      break;
    }
  }
  // Every way out of the loop passes here, freeing zlib's state.
  inflateEnd(&stream);
  if (status != Z_STREAM_END) {
    if (error) {
      *error = status == Z_MEM_ERROR ? "the compressed picture is too large"
                                     : "the compressed picture is damaged";
    }
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> unpackTextureImageData(const Value& data,
                                                                std::string* error) {
  Bytes packed;
  if (data.type() == Value::Type::Data) {
    packed = data.asData();
  } else if (data.isString()) {
    std::optional<Bytes> decoded = decodeBase64(data.asString());
    if (!decoded) {
      if (error) *error = "textureImageData is not base64";
      return std::nullopt;
    }
    packed = std::move(*decoded);
  } else {
    if (error) *error = "textureImageData is neither text nor data";
    return std::nullopt;
  }
  if (packed.empty()) {
    if (error) *error = "textureImageData is empty";
    return std::nullopt;
  }
  if (isGzip(packed) || isZlib(packed)) return inflateStream(packed, error);
  return packed;
}

}  // namespace kiln
