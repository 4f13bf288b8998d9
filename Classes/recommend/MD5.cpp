/*
 * Digests bytes as they arrive, holding back only an unfinished block. update() counts the bytes,
 * tops up buffer_, hands whole blocks to transform() and keeps the rest; transform() folds each
 * block into state_. finalize() sends the padding through that same update() and then writes
 * state_ out as digest_, which hexdigest() prints. The place in buffer_ is never stored but
 * derived from byteCount_, so the two must always change together.
 */
#include "recommend/MD5.h"

#include <bit>
#include <cstring>
#include <ostream>

namespace {

// The four auxiliary functions of RFC 1321 in forms with fewer operations: F and G pick
// bits, so their two halves can be added instead of or-ed, which lets the half that does not
// depend on the previous step start early.
inline std::uint32_t fPick(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  // Where x has a 1 the result takes y's bit, elsewhere z's. With x = 1100, y = 1010 and z = 0110,
  // y ^ z is 1100, masked by x it stays 1100, and ^ z gives 1010.
  return z ^ (x & (y ^ z));
}
inline std::uint32_t hParity(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return x ^ y ^ z;
}
inline std::uint32_t iMix(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return y ^ (x | ~z);
}

template <int S>
inline void ff(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t t) {
  // The sums are meant to wrap at 32 bits, which unsigned arithmetic guarantees. b is added after
  // the rotation; adding it before would give another digest.
  a += fPick(b, c, d) + x + t;
  a = std::rotl(a, S) + b;
}
template <int S>
inline void gg(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t t) {
  // d chooses between b (1) and c (0). The two masked halves never share a 1 bit, so adding them
  // carries nothing: b = 1100, c = 1010, d = 0110 give 1000 + 0100 = 1100.
  a += (c & ~d) + x + t;
  a += b & d;
  a = std::rotl(a, S) + b;
}
template <int S>
inline void hh(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t t) {
  a += hParity(b, c, d) + x + t;
  a = std::rotl(a, S) + b;
}
template <int S>
inline void ii(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t t) {
  a += iMix(b, c, d) + x + t;
  a = std::rotl(a, S) + b;
}

inline std::uint32_t loadLittleEndian(const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t word;
    // Copied instead of read through a cast pointer, because blocks are digested inside the
    // caller's input, which may be unaligned.
    std::memcpy(&word, p, sizeof word);
    return word;
  } else {
    // The bytes 78 56 34 12 become 0x12345678 whatever the machine's byte order.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
  }
}

inline void storeLittleEndian(unsigned char* p, std::uint64_t value, int bytes) {
  // Lowest byte first: a length of 24 bits is stored as 18 00 00 00 00 00 00 00. At most 8 bytes
  // can be asked for, as a larger shift would exceed the value's width.
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

MD5::MD5() {
  init();
}

MD5::MD5(const std::string& text) {
  init();
  update(text.data(), text.size());
  finalize();
}

void MD5::init() {
  finalized_ = false;
  byteCount_ = 0;
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
  std::memset(buffer_, 0, sizeof buffer_);
  std::memset(digest_, 0, sizeof digest_);
}

void MD5::update(const char* input, size_type length) {
  update(reinterpret_cast<const unsigned char*>(input), length);
}

void MD5::update(const unsigned char* input, size_type length) {
  // An empty update returns before any copying, so a null pointer with length 0 does no harm.
  if (finalized_ || length == 0) return;
  // Taken before the count grows: after 70 bytes, 6 are waiting in buffer_.
  size_type held = static_cast<size_type>(byteCount_ % kBlockSize);
  byteCount_ += length;
  if (held != 0) {
    size_type room = kBlockSize - held;
    // With 6 bytes held there is room for 58: 57 more are only stored, while 58 complete the block
    // and leave the buffer logically empty.
    if (length < room) {
      std::memcpy(buffer_ + held, input, length);
      return;
    }
    std::memcpy(buffer_ + held, input, room);
    transform(buffer_, 1);
    input += room;
    length -= room;
  }
  // Whole blocks are digested where they lie, without a copy.
  size_type blocks = length / kBlockSize;
  if (blocks != 0) transform(input, blocks);
  // The rest always starts at the front of buffer_, which matches the next call's byteCount_ % 64.
  // From an empty buffer, 150 bytes give two blocks and 22 bytes kept.
  std::memcpy(buffer_, input + blocks * kBlockSize, length % kBlockSize);
}

MD5& MD5::finalize() {
  if (finalized_) return *this;
  // A single 1 bit, zeros up to 56 bytes into a block, then the message length in bits.
  unsigned char tail[2 * kBlockSize] = {0x80};
  // Saved before the padding is fed in, since update() counts those bytes too. A length beyond 64
  // bits wraps.
  const std::uint64_t bits = byteCount_ * 8;
  size_type held = static_cast<size_type>(byteCount_ % kBlockSize);
  // There is always at least one padding byte, for the leading 0x80. With 3 bytes held, 53 + 8
  // fill one block; with 56 held the length no longer fits, so 64 + 8 run to the end of a second
  // one. That is the longest tail, 72 of the 128 bytes.
  size_type padding = held < 56 ? 56 - held : 120 - held;
  storeLittleEndian(tail + padding, bits, 8);
  // finalized_ must still be false here, or update() would ignore the padding.
  update(tail, padding + 8);
  for (int i = 0; i < 4; ++i) storeLittleEndian(digest_ + 4 * i, state_[i], 4);
  std::memset(buffer_, 0, sizeof buffer_);
  finalized_ = true;
  return *this;
}

std::string MD5::hexdigest() const {
  if (!finalized_) return std::string();
  // Each byte as "%02x" would print it.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    // High half first: the byte 0x4f gives '4' and then 'f'.
    text[2 * i] = kDigits[digest_[i] >> 4];
    text[2 * i + 1] = kDigits[digest_[i] & 0xf];
  }
  return text;
}

std::ostream& operator<<(std::ostream& out, const MD5& digest) {
  return out << digest.hexdigest();
}

void MD5::transform(const unsigned char* blocks, size_type count) {
  // Works on local copies and writes the state back once, after the last block.
  std::uint32_t a0 = state_[0], b0 = state_[1], c0 = state_[2], d0 = state_[3];
  for (; count != 0; --count, blocks += kBlockSize) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = loadLittleEndian(blocks + 4 * i);
    std::uint32_t a = a0, b = b0, c = c0, d = d0;

    // Round 1: words in order.
    ff<7>(a, b, c, d, x[0], 0xd76aa478);
    // Each step overwrites its first argument and the next step builds on it, so the letters shift
    // by one place and are back in order after four steps. The steps cannot be reordered.
    ff<12>(d, a, b, c, x[1], 0xe8c7b756);
    ff<17>(c, d, a, b, x[2], 0x242070db);
    ff<22>(b, c, d, a, x[3], 0xc1bdceee);
    ff<7>(a, b, c, d, x[4], 0xf57c0faf);
    ff<12>(d, a, b, c, x[5], 0x4787c62a);
    ff<17>(c, d, a, b, x[6], 0xa8304613);
    ff<22>(b, c, d, a, x[7], 0xfd469501);
    ff<7>(a, b, c, d, x[8], 0x698098d8);
    ff<12>(d, a, b, c, x[9], 0x8b44f7af);
    ff<17>(c, d, a, b, x[10], 0xffff5bb1);
    ff<22>(b, c, d, a, x[11], 0x895cd7be);
    ff<7>(a, b, c, d, x[12], 0x6b901122);
    ff<12>(d, a, b, c, x[13], 0xfd987193);
    ff<17>(c, d, a, b, x[14], 0xa679438e);
    ff<22>(b, c, d, a, x[15], 0x49b40821);

    // Round 2: words 1 + 5i.
    gg<5>(a, b, c, d, x[1], 0xf61e2562);
    gg<9>(d, a, b, c, x[6], 0xc040b340);
    gg<14>(c, d, a, b, x[11], 0x265e5a51);
    // The word index wraps at 16: step 3 gives 1 + 15 = 16, hence word 0.
    gg<20>(b, c, d, a, x[0], 0xe9b6c7aa);
    gg<5>(a, b, c, d, x[5], 0xd62f105d);
    gg<9>(d, a, b, c, x[10], 0x02441453);
    gg<14>(c, d, a, b, x[15], 0xd8a1e681);
    gg<20>(b, c, d, a, x[4], 0xe7d3fbc8);
    gg<5>(a, b, c, d, x[9], 0x21e1cde6);
    gg<9>(d, a, b, c, x[14], 0xc33707d6);
    gg<14>(c, d, a, b, x[3], 0xf4d50d87);
    gg<20>(b, c, d, a, x[8], 0x455a14ed);
    gg<5>(a, b, c, d, x[13], 0xa9e3e905);
    gg<9>(d, a, b, c, x[2], 0xfcefa3f8);
    gg<14>(c, d, a, b, x[7], 0x676f02d9);
    gg<20>(b, c, d, a, x[12], 0x8d2a4c8a);

    // Round 3: words 5 + 3i.
    hh<4>(a, b, c, d, x[5], 0xfffa3942);
    hh<11>(d, a, b, c, x[8], 0x8771f681);
    hh<16>(c, d, a, b, x[11], 0x6d9d6122);
    hh<23>(b, c, d, a, x[14], 0xfde5380c);
    // Here too: 5 + 3 * 4 = 17 is word 1.
    hh<4>(a, b, c, d, x[1], 0xa4beea44);
    hh<11>(d, a, b, c, x[4], 0x4bdecfa9);
    hh<16>(c, d, a, b, x[7], 0xf6bb4b60);
    hh<23>(b, c, d, a, x[10], 0xbebfbc70);
    hh<4>(a, b, c, d, x[13], 0x289b7ec6);
    hh<11>(d, a, b, c, x[0], 0xeaa127fa);
    hh<16>(c, d, a, b, x[3], 0xd4ef3085);
    hh<23>(b, c, d, a, x[6], 0x04881d05);
    hh<4>(a, b, c, d, x[9], 0xd9d4d039);
    hh<11>(d, a, b, c, x[12], 0xe6db99e5);
    hh<16>(c, d, a, b, x[15], 0x1fa27cf8);
    hh<23>(b, c, d, a, x[2], 0xc4ac5665);

    // Round 4: words 7i.
    ii<6>(a, b, c, d, x[0], 0xf4292244);
    ii<10>(d, a, b, c, x[7], 0x432aff97);
    ii<15>(c, d, a, b, x[14], 0xab9423a7);
    // And 7 * 3 = 21 is word 5.
    ii<21>(b, c, d, a, x[5], 0xfc93a039);
    ii<6>(a, b, c, d, x[12], 0x655b59c3);
    ii<10>(d, a, b, c, x[3], 0x8f0ccc92);
    ii<15>(c, d, a, b, x[10], 0xffeff47d);
    ii<21>(b, c, d, a, x[1], 0x85845dd1);
    ii<6>(a, b, c, d, x[8], 0x6fa87e4f);
    ii<10>(d, a, b, c, x[15], 0xfe2ce6e0);
    ii<15>(c, d, a, b, x[6], 0xa3014314);
    ii<21>(b, c, d, a, x[13], 0x4e0811a1);
    ii<6>(a, b, c, d, x[4], 0xf7537e82);
    ii<10>(d, a, b, c, x[11], 0xbd3af235);
    ii<15>(c, d, a, b, x[2], 0x2ad7d2bb);
    ii<21>(b, c, d, a, x[9], 0xeb86d391);

    // The state from before the block is added back in, and the sums are the starting state of the
    // next block.
    a0 += a;
    b0 += b;
    c0 += c;
    d0 += d;
  }
  state_[0] = a0;
  state_[1] = b0;
  state_[2] = c0;
  state_[3] = d0;
}
