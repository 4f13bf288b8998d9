/*
 * Checks MD5 against known digests and against the md5sum program, with the text given whole, byte
 * by byte and in pieces of random size. The one-argument constructor yields a finished digest,
 * while a default-constructed object takes any number of update calls and gives its hex text only
 * after finalize. hexOf and hexInPieces wrap these two routes, so the tests can compare both on
 * the same bytes.
 */
#include "recommend/MD5.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string hexOf(const std::string& text) {
  return MD5(text).hexdigest();
}

// The digest of `data` fed in pieces of random sizes (some empty), which crosses the block
// boundaries at every possible offset over many runs.
std::string hexInPieces(const std::string& data, std::mt19937& random) {
  MD5 digest;
  std::size_t at = 0;
  while (at < data.size()) {
    // The range reaches past two 64-byte blocks, so one piece may stay inside a block, complete
    // one or span several. With 100 bytes left and a drawn size of 140, the piece is cut to 100.
    std::size_t piece = std::uniform_int_distribution<std::size_t>(0, 150)(random);
    piece = std::min(piece, data.size() - at);
    digest.update(data.data() + at, piece);
    at += piece;
  }
  return digest.finalize().hexdigest();
}

TEST(MD5, Rfc1321TestSuite) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(hexOf(text), expected);
    MD5 byteByByte;
    for (char c : text) byteByByte.update(&c, 1);
    EXPECT_EQ(byteByByte.finalize().hexdigest(), expected);
  }
}

TEST(MD5, OperationsAroundFinalisation) {
  MD5 digest;
  EXPECT_EQ(digest.hexdigest(), "") << "not finalised yet";
  EXPECT_EQ(digest.md5(), "");
  std::ostringstream before;
  before << digest;
  EXPECT_EQ(before.str(), "");

  digest.update("ab", 2);
  digest.update(reinterpret_cast<const unsigned char*>("c"), 1);
  EXPECT_EQ(digest.finalize().hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
  // Once finalised, the digest is fixed.
  digest.update("more", 4);
  // A second finalize must leave the result alone as well: padding the state again would turn it
  // into the digest of another text.
  digest.finalize();
  EXPECT_EQ(digest.md5(), "900150983cd24fb0d6963f7d28e17f72");
  std::ostringstream after;
  after << digest;
  EXPECT_EQ(after.str(), "900150983cd24fb0d6963f7d28e17f72");

  // A text is digested byte for byte, zero bytes and high bytes included.
  EXPECT_EQ(hexOf(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
  // The explicit length 3 keeps the zero byte and the b; a plain C string would end after the a.
  EXPECT_NE(hexOf(std::string("a\0b", 3)), hexOf("a"));
  EXPECT_EQ(hexOf("\xe6\x96\xb0"), "5a631c6c294ea7a0c08d79ad34cb74e3");
}

// Random inputs of every length around the padding boundaries (0..300 bytes) and a few long
// ones, checked against the system's md5sum program, whole and in random pieces.
TEST(MD5, AgreesWithMd5sumOnRandomInputs) {
  char folderTemplate[] = "/tmp/fw-md5-XXXXXX";
  ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
  const std::filesystem::path folder = folderTemplate;

  // A fixed seed repeats the same inputs on every run; the generator goes on to choose the piece
  // sizes further down.
  std::mt19937 random(20250101);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (std::size_t n : {511u, 512u, 513u, 1000u, 4095u, 4096u, 65537u, (1u << 20) + 13u})
    lengths.push_back(n);

  std::map<std::string, std::string> inputs;  // file name -> bytes
  for (std::size_t n : lengths) {
    std::string data(n, '\0');
    for (char& c : data) c = static_cast<char>(random() & 0xff);
    std::string name = "in" + std::to_string(n);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // md5sum opens it.
    std::ofstream(folder / name, std::ios::binary) << data;
    inputs.emplace(name, std::move(data));
  }

  std::string command = "cd '" + folder.string() + "' && md5sum in*";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::map<std::string, std::string> reference;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string hex, name;
    fields >> hex >> name;
    reference[name] = hex;
  }
  ASSERT_EQ(::pclose(pipe), 0) << "md5sum failed";
  std::filesystem::remove_all(folder);
  ASSERT_EQ(reference.size(), inputs.size());

  for (const auto& [name, data] : inputs) {
    SCOPED_TRACE(name);
    // operator[] adds an empty string for a name that md5sum did not print, which this length
    // check catches.
    ASSERT_EQ(reference[name].size(), 32u);
    EXPECT_EQ(hexOf(data), reference[name]);
    EXPECT_EQ(hexInPieces(data, random), reference[name]);
  }
}

}  // namespace
