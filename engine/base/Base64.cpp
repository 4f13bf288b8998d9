/*
 * Converts between bytes and base64 text through one shared alphabet. Decoding shifts 6-bit digits
 * into an accumulator and takes bytes off its top; encoding cuts groups of three bytes into four
 * symbols.
 */
#include "base/Base64.h"

#include <array>

namespace kiln {

namespace {
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

// Line breaks and indentation are allowed anywhere; the final padding may be left out.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  static const std::array<int, 256> kDigit = [] {
    std::array<int, 256> digit;
    digit.fill(-1);
    for (int i = 0; i < 64; ++i) digit[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
    return digit;
  }();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int bitCount = 0;
  std::size_t symbols = 0, padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int digit = kDigit[static_cast<unsigned char>(c)];
    if (digit < 0 || padding > 0) return std::nullopt;
    ++symbols;
    // For "TW" the digits 19 and 22 give 1238 in 12 bits: the top 8 are the byte 77, and the low 4
    // (value 6) wait for the next symbol.
    bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
      bits &= (1u << bitCount) - 1;
    }
  }
  // A lone last symbol holds 6 bits, too few for a byte. Padding, if present, must complete the
  // group: "TQ" and "TQ==" pass, "TQ=" does not.
  if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0)) {
    return std::nullopt;
  }
  return bytes;
}

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    text += kBase64Alphabet[group >> 18];
    text += kBase64Alphabet[(group >> 12) & 63];
    // One leftover byte ends in "==", two end in "=".
    text += i + 1 < bytes.size() ? kBase64Alphabet[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kBase64Alphabet[group & 63] : '=';
  }
  return text;
}

}  // namespace kiln
