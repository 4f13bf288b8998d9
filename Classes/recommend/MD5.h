#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

// The MD5 message digest of RFC 1321.
//
// Made from a text, the object digests the whole text at once and is finalised. Made empty,
// it takes bytes through update() until finalize(); once finalised, further updates and
// finalizes change nothing. The cache of recommended-app icons names its files by this
// digest of the icon's address.
class MD5 {
 public:
  using size_type = std::size_t;

  MD5();
  explicit MD5(const std::string& text);

  void update(const unsigned char* input, size_type length);
  void update(const char* input, size_type length);
  MD5& finalize();

  // The 16 digest bytes as 32 lowercase hexadecimal digits; "" until finalised.
  std::string hexdigest() const;
  std::string md5() const { return hexdigest(); }
  bool isFinalized() const { return finalized_; }

 private:
  static constexpr size_type kBlockSize = 64;

  void init();
  // Runs the compression function over `blocks` whole blocks of 64 bytes.
  void transform(const unsigned char* blocks, size_type count);

  std::uint32_t state_[4];
  std::uint64_t byteCount_;
  unsigned char buffer_[kBlockSize];  // the bytes of an unfinished block
  unsigned char digest_[16];
  bool finalized_;
};

// Writes the hex digest ("" while not finalised).
std::ostream& operator<<(std::ostream& out, const MD5& digest);
