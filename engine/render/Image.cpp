#include "render/Image.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// jpeglib.h needs FILE and size_t declared first, jerror.h comes with it.
#include <jpeglib.h>

#include <jerror.h>

#include "base/Log.h"
#include "render/FastPng.h"
#include "render/FastPngEncoder.h"
#include "resource/FileSystem.h"

namespace kiln {

namespace {

// Both libraries report errors by longjmp. Each decoder keeps everything it changes after
// setjmp in a state struct owned by its caller, so nothing local is left indeterminate and
// no C++ destructor is skipped by the jump.

bool hasPngSignature(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool hasJpegSignature(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// A progressive JPEG keeps every coefficient of the picture while it decodes: 96 MiB for
// 4096 x 4096 at full colour resolution. Past this libjpeg fails instead of allocating.
constexpr long kMaxJpegWorkingBytes = 128l << 20;
// Each scan of a progressive JPEG walks the whole picture again; ordinary files have about
// ten. A file of a few kilobytes with thousands would keep the decoder busy for minutes.
constexpr int kMaxJpegScans = 100;

std::string tooLarge(unsigned width, unsigned height) {
  return format("picture too large: %u x %u (at most %d x %d)", width, height, kMaxImageSide,
                kMaxImageSide);
}

bool fitsTexture(unsigned width, unsigned height) {
  return width <= static_cast<unsigned>(kMaxImageSide) &&
         height <= static_cast<unsigned>(kMaxImageSide);
}

// Sizes the picture's pixel buffer. False when memory runs out: a failure to report, not
// an exception to let through the C libraries' frames.
bool allocatePixels(Image& image, unsigned width, unsigned height) noexcept {
  try {
    image.pixels.resize(std::size_t{width} * height * 4);
  } catch (const std::bad_alloc&) {
    image.pixels = {};
    return false;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  return true;
}

template <class T>
bool allocate(std::vector<T>& buffer, std::size_t count) noexcept {
  try {
    buffer.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The PNG header chunk must come first: signature, length 13, "IHDR", width, height.
std::optional<ImageSize> pngHeaderSize(const std::vector<std::uint8_t>& bytes, std::string* error) {
  if (bytes.size() < 24 || bigEndian32(bytes.data() + 8) != 13 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    if (error) *error = "corrupt PNG file: no header";
    return std::nullopt;
  }
  std::uint32_t width = bigEndian32(bytes.data() + 16);
  std::uint32_t height = bigEndian32(bytes.data() + 20);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    if (error) *error = format("corrupt PNG file: bad size %u x %u", width, height);
    return std::nullopt;
  }
  return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// How many bytes the image data of a PNG inflates to: the rows of each pass, each with its
// filter byte. 0 when the header's fields are out of range (libpng refuses those).
std::uint64_t pngImageDataSize(const std::vector<std::uint8_t>& bytes) {
  const std::uint64_t width = bigEndian32(bytes.data() + 16);
  const std::uint64_t height = bigEndian32(bytes.data() + 20);
  const unsigned depth = bytes[24], colourType = bytes[25], interlace = bytes[28];
  unsigned channels = 0;
  bool depthValid = false;
  switch (colourType) {
    case 0:
      channels = 1, depthValid = depth <= 16 && (depth & (depth - 1)) == 0;
      break;
    case 2:
      channels = 3, depthValid = depth == 8 || depth == 16;
      break;
    case 3:
      channels = 1, depthValid = depth <= 8 && (depth & (depth - 1)) == 0;
      break;
    case 4:
      channels = 2, depthValid = depth == 8 || depth == 16;
      break;
    case 6:
      channels = 4, depthValid = depth == 8 || depth == 16;
      break;
    default:
      break;
  }
  if (!depthValid || depth == 0 || interlace > 1) return 0;
  auto passSize = [&](std::uint64_t start, std::uint64_t step, std::uint64_t rowStart,
                      std::uint64_t rowStep) -> std::uint64_t {
    if (width <= start || height <= rowStart) return 0;
    const std::uint64_t columns = (width - start + step - 1) / step;
    const std::uint64_t rows = (height - rowStart + rowStep - 1) / rowStep;
    return rows * (1 + (columns * channels * depth + 7) / 8);
  };
  if (interlace == 0) return passSize(0, 1, 0, 1);
  return passSize(0, 8, 0, 8) + passSize(4, 8, 0, 8) + passSize(0, 4, 4, 8) + passSize(2, 4, 0, 4) +
         passSize(0, 2, 2, 4) + passSize(1, 2, 0, 2) + passSize(0, 1, 1, 2);
}

// Image data may go on past the picture's rows; libpng reads those extra bytes to the end
// of the stream and then only warns. A few kilobytes of a file can inflate to gigabytes,
// which would keep it busy for minutes: past this much more than the picture, it is refused.
constexpr std::uint64_t kMaxExtraImageData = 1u << 20;

// Whether the image data (the first run of IDAT chunks, inflated as libpng inflates it)
// holds more than kMaxExtraImageData past the picture. Inflates at most that much more than
// the picture into a small buffer; a file cut short or corrupt is left to libpng to report.
bool isDecompressionBomb(const std::vector<std::uint8_t>& bytes) {
  // A header chunk cut short has no image data after it (pngHeaderSize looked only as far
  // as the size).
  if (bytes.size() < 33) return false;
  const std::uint64_t needed = pngImageDataSize(bytes);
  if (needed == 0) return false;
  const std::uint64_t limit = needed + kMaxExtraImageData;
  z_stream stream = {};
  // Window size 0: the one the stream declares, as libpng asks zlib for.
  if (inflateInit2(&stream, 0) != Z_OK) return false;
  std::uint8_t out[16384];
  std::uint64_t inflated = 0;
  bool bomb = false;
  bool inData = false;
  std::uint64_t at = 33;
  while (!bomb && at + 8 <= bytes.size()) {
    const std::uint32_t length = bigEndian32(bytes.data() + at);
    const bool idat = std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0;
    if (length > 0x7FFFFFFFu || (inData && !idat)) break;
    if (idat) {
      inData = true;
      stream.next_in = const_cast<Bytef*>(bytes.data() + at + 8);
      stream.avail_in = static_cast<uInt>(std::min<std::uint64_t>(length, bytes.size() - at - 8));
      int status = Z_OK;
      while (status == Z_OK && stream.avail_in > 0 && !bomb) {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        inflated += sizeof out - stream.avail_out;
        bomb = inflated > limit;
      }
      if (status != Z_OK && status != Z_BUF_ERROR) break;
    }
    at += std::uint64_t{length} + 12;
  }
  inflateEnd(&stream);
  return bomb;
}

// ---- PNG reading

struct PngReadState {
  const std::vector<std::uint8_t>* input = nullptr;
  std::size_t position = 0;
  std::string error;
  // Set when the file is refused for a reason of ours rather than libpng's.
  std::string refusal;
  Image image;
  std::vector<png_bytep> rows;
};

void pngError(png_structp png, png_const_charp message) {
  auto* errorText = static_cast<std::string*>(png_get_error_ptr(png));
  if (errorText) *errorText = message;
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (count > state->input->size() - state->position) png_error(png, "truncated file");
  std::memcpy(out, state->input->data() + state->position, count);
  state->position += count;
}

bool readPng(PngReadState* state) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &state->error, pngError, pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  // Text, colour profiles and other chunks we never use are skipped past these.
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(png, 64);
  png_set_read_fn(png, state, pngRead);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != width * 4) png_error(png, "unexpected pixel layout");
  if (!fitsTexture(width, height)) state->refusal = tooLarge(width, height);
  if (state->refusal.empty() &&
      (!allocatePixels(state->image, width, height) || !allocate(state->rows, height))) {
    state->refusal = "out of memory";
  }
  if (!state->refusal.empty()) png_error(png, state->refusal.c_str());
  for (png_uint_32 y = 0; y < height; ++y)
    state->rows[y] = state->image.pixels.data() + std::size_t{y} * width * 4;
  png_read_image(png, state->rows.data());
  // The chunks after the pixels (IEND, text) are not needed; a file cut short after its
  // pixel data still shows its whole picture.
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// ---- JPEG reading

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool truncated = false;
  bool tooManyScans = false;
};

struct JpegReadState {
  const std::vector<std::uint8_t>* input = nullptr;
  JpegErrorManager errors;
  jpeg_progress_mgr progress;
  jpeg_decompress_struct decoder;
  std::string error;
  // Set when the file is refused for a reason of ours rather than libjpeg's.
  std::string refusal;
  Image image;
  std::vector<std::uint8_t> row;
};

void jpegError(j_common_ptr decoder) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(decoder->err);
  std::longjmp(errors->jump, 1);
}

void jpegMessage(j_common_ptr decoder, int level) {
  // A file cut short is only a warning to libjpeg (it fills the rest with grey); to us it
  // is a corrupt picture.
  if (level < 0 && decoder->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JpegErrorManager*>(decoder->err)->truncated = true;
}

void jpegProgress(j_common_ptr common) {
  auto* decoder = reinterpret_cast<j_decompress_ptr>(common);
  auto* errors = reinterpret_cast<JpegErrorManager*>(common->err);
  if (decoder->input_scan_number > kMaxJpegScans) {
    errors->tooManyScans = true;
    std::longjmp(errors->jump, 1);
  }
}

// Everything up to the header: afterwards the decoder knows the declared size. Call
// straight after setjmp(state->errors.jump).
void startJpeg(JpegReadState* state) {
  jpeg_mem_src(&state->decoder, state->input->data(),
               static_cast<unsigned long>(state->input->size()));
  jpeg_read_header(&state->decoder, TRUE);
}

void createJpegDecoder(JpegReadState* state) {
  state->decoder.err = jpeg_std_error(&state->errors.base);
  state->errors.base.error_exit = jpegError;
  state->errors.base.emit_message = jpegMessage;
  jpeg_create_decompress(&state->decoder);
  state->decoder.mem->max_memory_to_use = kMaxJpegWorkingBytes;
  state->progress.progress_monitor = jpegProgress;
  state->decoder.progress = &state->progress;
}

// Why libjpeg jumped back: into `refusal` for our own limits, into `error` for the file.
void noteJpegFailure(JpegReadState* state) {
  const int code = state->errors.base.msg_code;
  if (state->errors.tooManyScans) {
    state->refusal = format("picture refused: more than %d scans", kMaxJpegScans);
  } else if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) {
    state->refusal = "out of memory";
  } else {
    char message[JMSG_LENGTH_MAX] = {};
    (*state->errors.base.format_message)(reinterpret_cast<j_common_ptr>(&state->decoder), message);
    state->error = message;
  }
}

bool readJpegSize(JpegReadState* state, ImageSize* size) {
  createJpegDecoder(state);
  if (setjmp(state->errors.jump)) {
    noteJpegFailure(state);
    jpeg_destroy_decompress(&state->decoder);
    return false;
  }
  startJpeg(state);
  *size = {static_cast<int>(state->decoder.image_width),
           static_cast<int>(state->decoder.image_height)};
  jpeg_destroy_decompress(&state->decoder);
  return true;
}

bool readJpeg(JpegReadState* state) {
  createJpegDecoder(state);
  if (setjmp(state->errors.jump)) {
    noteJpegFailure(state);
    jpeg_destroy_decompress(&state->decoder);
    return false;
  }
  startJpeg(state);
  state->decoder.out_color_space = JCS_RGB;
  if (!fitsTexture(state->decoder.image_width, state->decoder.image_height)) {
    state->refusal = tooLarge(state->decoder.image_width, state->decoder.image_height);
    jpeg_destroy_decompress(&state->decoder);
    return false;
  }
  jpeg_start_decompress(&state->decoder);
  const unsigned width = state->decoder.output_width;
  const unsigned height = state->decoder.output_height;
  if (state->decoder.output_components != 3) {
    state->error = "unsupported colour space";
    jpeg_destroy_decompress(&state->decoder);
    return false;
  }
  if (!allocatePixels(state->image, width, height) ||
      !allocate(state->row, std::size_t{width} * 3)) {
    state->refusal = "out of memory";
    jpeg_destroy_decompress(&state->decoder);
    return false;
  }
  while (state->decoder.output_scanline < height && !state->errors.truncated) {
    std::size_t y = state->decoder.output_scanline;
    JSAMPROW rowPointer = state->row.data();
    jpeg_read_scanlines(&state->decoder, &rowPointer, 1);
    std::uint8_t* out = state->image.pixels.data() + y * width * 4;
    for (unsigned x = 0; x < width; ++x) {
      out[x * 4 + 0] = state->row[x * 3 + 0];
      out[x * 4 + 1] = state->row[x * 3 + 1];
      out[x * 4 + 2] = state->row[x * 3 + 2];
      out[x * 4 + 3] = 0xFF;
    }
  }
  if (state->errors.truncated) {
    state->error = "truncated file";
    jpeg_destroy_decompress(&state->decoder);
    return false;
  }
  jpeg_finish_decompress(&state->decoder);
  jpeg_destroy_decompress(&state->decoder);
  return true;
}

// ---- PNG writing

struct PngWriteState {
  std::vector<std::uint8_t> output;
  std::vector<std::uint8_t> row;
  std::string error;
};

void pngWrite(png_structp png, png_bytep data, png_size_t count) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  state->output.insert(state->output.end(), data, data + count);
}

void pngFlush(png_structp) {}

// Small compression, through libpng.
bool writePngTo(PngWriteState* state, int width, int height, const std::uint8_t* rgba,
                AlphaKind input, RowOrder rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state->error, pngError, pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, state, pngWrite, pngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = std::size_t(width) * 4;
  state->row.resize(stride);
  for (int y = 0; y < height; ++y) {
    int sourceRow = rows == RowOrder::TopFirst ? y : height - 1 - y;
    const std::uint8_t* in = rgba + std::size_t(sourceRow) * stride;
    if (input == AlphaKind::Premultiplied) {
      unpremultiplyRow(in, state->row.data(), static_cast<std::size_t>(width));
    } else {
      std::memcpy(state->row.data(), in, stride);
    }
    png_write_row(png, state->row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void premultiplyPixels(std::vector<std::uint8_t>& rgba) {
  premultiplyRow(rgba.data(), rgba.size() / 4);
}

std::optional<ImageSize> readImageSize(const std::vector<std::uint8_t>& bytes, std::string* error) {
  if (hasPngSignature(bytes)) return pngHeaderSize(bytes, error);
  if (hasJpegSignature(bytes)) {
    auto state = std::make_unique<JpegReadState>();
    state->input = &bytes;
    ImageSize size;
    if (readJpegSize(state.get(), &size)) return size;
    if (error) {
      *error = !state->refusal.empty() ? state->refusal : "corrupt JPEG file: " + state->error;
    }
    return std::nullopt;
  }
  if (error) *error = bytes.empty() ? "empty file" : "not a PNG or JPEG file";
  return std::nullopt;
}

namespace {

std::optional<Image> decodePicture(const std::vector<std::uint8_t>& bytes, AlphaKind output,
                                   std::string* error, bool fastPng) {
  std::optional<Image> result;
  if (hasPngSignature(bytes)) {
    // libpng would refuse the size too, but only after reading the chunks before the pixels.
    std::optional<ImageSize> declared = pngHeaderSize(bytes, error);
    if (!declared) return std::nullopt;
    if (!fitsTexture(declared->width, declared->height)) {
      if (error) *error = tooLarge(declared->width, declared->height);
      return std::nullopt;
    }
    if (fastPng) {
      if (std::optional<Image> image = decodeFastPng(bytes, output)) return image;
    }
    if (isDecompressionBomb(bytes)) {
      if (error) *error = "picture refused: its image data inflates far past its size";
      return std::nullopt;
    }
    PngReadState state;
    state.input = &bytes;
    if (readPng(&state)) {
      result = std::move(state.image);
    } else if (error) {
      *error = !state.refusal.empty() ? state.refusal
               : state.error.empty()  ? "corrupt PNG file"
                                      : "corrupt PNG file: " + state.error;
    }
  } else if (hasJpegSignature(bytes)) {
    auto state = std::make_unique<JpegReadState>();
    state->input = &bytes;
    if (readJpeg(state.get())) {
      result = std::move(state->image);
    } else if (error) {
      *error = !state->refusal.empty() ? state->refusal : "corrupt JPEG file: " + state->error;
    }
  } else if (error) {
    *error = bytes.empty() ? "empty file" : "not a PNG or JPEG file";
  }
  if (result && output == AlphaKind::Premultiplied) premultiplyPixels(result->pixels);
  return result;
}

}  // namespace

std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes, AlphaKind output,
                                 std::string* error) {
  return decodePicture(bytes, output, error, true);
}

std::optional<Image> decodeImageThroughLibpng(const std::vector<std::uint8_t>& bytes,
                                              AlphaKind output, std::string* error) {
  return decodePicture(bytes, output, error, false);
}

std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgba,
                                    AlphaKind input, RowOrder rows, PngCompression compression) {
  if (width <= 0 || height <= 0 || !rgba) return {};
  if (compression == PngCompression::Fast) return encodeFastPng(width, height, rgba, input, rows);
  PngWriteState state;
  if (!writePngTo(&state, width, height, rgba, input, rows)) return {};
  return std::move(state.output);
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              AlphaKind input, RowOrder rows, PngCompression compression) {
  std::vector<std::uint8_t> data = encodePng(width, height, rgba, input, rows, compression);
  if (data.empty()) {
    log("kiln: cannot encode PNG \"%s\" (%d x %d)", path.c_str(), width, height);
    return false;
  }
  return FileSystem::writeFileAtomically(path, data);
}

// ---- checking a picture file without decoding it

namespace {

// The colour types and bit depths a PNG header may pair, and the methods it may name: the
// decoder refuses anything else before it reads a pixel.
bool validPngHeader(const std::uint8_t* header) {
  const int depth = header[8], colour = header[9];
  bool depthFits = false;
  switch (colour) {
    case 0:
      depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      break;
    case 3:
      depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      break;
    case 2:
    case 4:
    case 6:
      depthFits = depth == 8 || depth == 16;
      break;
    default:
      break;
  }
  return depthFits && header[10] == 0 && header[11] == 0 && header[12] <= 1;
}

// The decoder reads every chunk up to its first image data chunk, then the image data
// chunks until the compressed stream ends, and stops there. So each of those must be whole,
// and the critical ones (a capital first letter) must have a good CRC: the decoder only warns
// about a bad one in an ancillary chunk. Where the stream ends is known only by inflating
// it; every encoder ends it in the last image data chunk, so the whole run of them is
// checked. What follows the run is never read: a file cut short after its pixel data still
// shows its whole picture.
std::optional<ImageSize> checkPng(const std::vector<std::uint8_t>& bytes, std::string* error) {
  std::optional<ImageSize> size = pngHeaderSize(bytes, error);
  if (!size) return std::nullopt;
  if (!fitsTexture(size->width, size->height)) {
    if (error) *error = tooLarge(size->width, size->height);
    return std::nullopt;
  }
  auto refuse = [error](const std::string& why) -> std::optional<ImageSize> {
    if (error) *error = "corrupt PNG file: " + why;
    return std::nullopt;
  };
  const std::size_t end = bytes.size();
  if (end < 33) return refuse("truncated file");
  if (!validPngHeader(bytes.data() + 16)) return refuse("bad header");
  std::size_t position = 8;
  bool inImageData = false;
  for (;;) {
    if (end - position < 8) {
      if (inImageData) return size;
      return refuse("truncated file");
    }
    const std::uint8_t* chunk = bytes.data() + position;
    const std::uint32_t length = bigEndian32(chunk);
    const bool imageData = std::memcmp(chunk + 4, "IDAT", 4) == 0;
    if (inImageData && !imageData) return size;
    if (!inImageData && std::memcmp(chunk + 4, "IEND", 4) == 0) return refuse("no image data");
    if (length > 0x7FFFFFFFu) return refuse("bad chunk length");
    if (end - position - 8 < std::size_t{length} + 4) return refuse("truncated file");
    if ((chunk[4] & 0x20) == 0) {
      const auto crc =
          static_cast<std::uint32_t>(libdeflate_crc32(0, chunk + 4, std::size_t{length} + 4));
      if (crc != bigEndian32(chunk + 8 + length)) {
        return refuse(format("%.4s: CRC error", reinterpret_cast<const char*>(chunk + 4)));
      }
    }
    inImageData = imageData;
    position += std::size_t{length} + 12;
  }
}

bool isJpegFrameHeader(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Walks the markers from the start to the end marker. Between segments, and in the
// entropy-coded data after each scan header, 0xFF 0x00 is a stuffed byte and 0xFF 0xD0-D7 a
// restart marker; the decoder skips any other byte before a marker, so this walk does too.
std::optional<ImageSize> checkJpeg(const std::vector<std::uint8_t>& bytes, std::string* error) {
  // libjpeg reads the segments up to the first scan and says what is wrong with them.
  std::optional<ImageSize> size = readImageSize(bytes, error);
  if (!size) return std::nullopt;
  if (!fitsTexture(size->width, size->height)) {
    if (error) *error = tooLarge(size->width, size->height);
    return std::nullopt;
  }
  auto refuse = [error](const std::string& why) -> std::optional<ImageSize> {
    if (error) *error = why;
    return std::nullopt;
  };
  const std::uint8_t* data = bytes.data();
  const std::size_t end = bytes.size();
  std::size_t position = 2;
  bool sawFrame = false;
  int scans = 0;
  for (;;) {
    const void* mark = std::memchr(data + position, 0xFF, end - position);
    if (!mark) return refuse("corrupt JPEG file: truncated file");
    position = static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - data) + 1;
    while (position < end && data[position] == 0xFF) ++position;
    if (position == end) return refuse("corrupt JPEG file: truncated file");
    const std::uint8_t code = data[position++];
    if (code == 0x00 || (code >= 0xD0 && code <= 0xD7) || code == 0x01) continue;
    if (code == 0xD9) return size;
    if (code == 0xD8) return refuse("corrupt JPEG file: a second start of image");
    if (end - position < 2) return refuse("corrupt JPEG file: truncated file");
    // A length too short to count itself is skipped past like an empty segment, as the
    // decoder does for the segments it does not use.
    const std::size_t length =
        std::max<std::size_t>(std::size_t{data[position]} << 8 | data[position + 1], 2);
    if (end - position < length) return refuse("corrupt JPEG file: truncated file");
    if (isJpegFrameHeader(code) && !sawFrame && length >= 8) {
      sawFrame = true;
      const int components = data[position + 7];
      if (components != 1 && components != 3) {
        return refuse(format("unsupported JPEG colour space: %d components", components));
      }
    }
    if (code == 0xDA && ++scans > kMaxJpegScans) {
      return refuse(format("picture refused: more than %d scans", kMaxJpegScans));
    }
    position += length;
  }
}

}  // namespace

std::optional<ImageSize> checkImageFile(const std::vector<std::uint8_t>& bytes,
                                        std::string* error) {
  if (hasPngSignature(bytes)) return checkPng(bytes, error);
  if (hasJpegSignature(bytes)) return checkJpeg(bytes, error);
  if (error) *error = bytes.empty() ? "empty file" : "not a PNG or JPEG file";
  return std::nullopt;
}

}  // namespace kiln
