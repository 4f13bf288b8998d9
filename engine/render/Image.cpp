#include "render/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs FILE and size_t declared first, jerror.h comes with it.
#include <jpeglib.h>

#include <jerror.h>

#include "base/Log.h"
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

// ---- PNG reading

struct PngReadState {
  const std::vector<std::uint8_t>* input = nullptr;
  std::size_t position = 0;
  std::string error;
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

  state->image.width = static_cast<int>(width);
  state->image.height = static_cast<int>(height);
  state->image.pixels.resize(std::size_t{width} * height * 4);
  state->rows.resize(height);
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
};

struct JpegReadState {
  const std::vector<std::uint8_t>* input = nullptr;
  JpegErrorManager errors;
  jpeg_decompress_struct decoder;
  std::string error;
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

bool readJpeg(JpegReadState* state) {
  state->decoder.err = jpeg_std_error(&state->errors.base);
  state->errors.base.error_exit = jpegError;
  state->errors.base.emit_message = jpegMessage;
  jpeg_create_decompress(&state->decoder);
  if (setjmp(state->errors.jump)) {
    char message[JMSG_LENGTH_MAX] = {};
    (*state->errors.base.format_message)(reinterpret_cast<j_common_ptr>(&state->decoder), message);
    state->error = message;
    jpeg_destroy_decompress(&state->decoder);
    return false;
  }
  jpeg_mem_src(&state->decoder, state->input->data(),
               static_cast<unsigned long>(state->input->size()));
  jpeg_read_header(&state->decoder, TRUE);
  state->decoder.out_color_space = JCS_RGB;
  if (state->decoder.image_width > static_cast<unsigned>(kMaxImageSide) ||
      state->decoder.image_height > static_cast<unsigned>(kMaxImageSide)) {
    state->error = "picture too large";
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
  state->image.width = static_cast<int>(width);
  state->image.height = static_cast<int>(height);
  state->image.pixels.resize(std::size_t{width} * height * 4);
  state->row.resize(std::size_t{width} * 3);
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
    std::memcpy(state->row.data(), in, stride);
    if (input == AlphaKind::Premultiplied) {
      for (std::size_t i = 0; i < stride; i += 4) {
        unsigned a = state->row[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
          unsigned value = a == 0 ? 0 : (state->row[i + c] * 255u + a / 2) / a;
          state->row[i + c] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
        }
      }
    }
    png_write_row(png, state->row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void premultiplyPixels(std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    std::uint8_t a = rgba[i + 3];
    if (a == 255) continue;
    rgba[i + 0] = premultiply(rgba[i + 0], a);
    rgba[i + 1] = premultiply(rgba[i + 1], a);
    rgba[i + 2] = premultiply(rgba[i + 2], a);
  }
}

std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes, AlphaKind output,
                                 std::string* error) {
  std::optional<Image> result;
  if (hasPngSignature(bytes)) {
    PngReadState state;
    state.input = &bytes;
    if (readPng(&state)) {
      result = std::move(state.image);
    } else if (error) {
      *error = state.error.empty() ? "corrupt PNG file" : "corrupt PNG file: " + state.error;
    }
  } else if (hasJpegSignature(bytes)) {
    auto state = std::make_unique<JpegReadState>();
    state->input = &bytes;
    if (readJpeg(state.get())) {
      result = std::move(state->image);
    } else if (error) {
      *error = "corrupt JPEG file: " + state->error;
    }
  } else if (error) {
    *error = bytes.empty() ? "empty file" : "not a PNG or JPEG file";
  }
  if (result && output == AlphaKind::Premultiplied) premultiplyPixels(result->pixels);
  return result;
}

std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgba,
                                    AlphaKind input, RowOrder rows) {
  if (width <= 0 || height <= 0 || !rgba) return {};
  PngWriteState state;
  if (!writePngTo(&state, width, height, rgba, input, rows)) return {};
  return std::move(state.output);
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              AlphaKind input, RowOrder rows) {
  std::vector<std::uint8_t> data = encodePng(width, height, rgba, input, rows);
  if (data.empty()) {
    log("kiln: cannot encode PNG \"%s\" (%d x %d)", path.c_str(), width, height);
    return false;
  }
  return FileSystem::writeFileAtomically(path, data);
}

}  // namespace kiln
