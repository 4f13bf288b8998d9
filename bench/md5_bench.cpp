// Throughput of our MD5 against OpenSSL's on the same buffers, in the same run.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recommend/MD5.h"

namespace {

const std::vector<unsigned char>& randomBytes() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> b(1 << 20);
    std::mt19937 random(7);
    for (auto& c : b) c = static_cast<unsigned char>(random());
    return b;
  }();
  return bytes;
}

void BM_Md5Ours(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const unsigned char* data = randomBytes().data();
  for (auto _ : state) {
    MD5 digest;
    digest.update(data, length);
    digest.finalize();
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Through EVP, OpenSSL 3's supported interface, with the algorithm fetched once and one
// context reused, so that each iteration costs what a digest costs.
void BM_Md5OpenSsl(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const unsigned char* data = randomBytes().data();
  EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (!md5 || !context) {
    state.SkipWithError("OpenSSL has no MD5");
    return;
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int outLength = 0;
  for (auto _ : state) {
    EVP_DigestInit_ex(context, md5, nullptr);
    EVP_DigestUpdate(context, data, length);
    EVP_DigestFinal_ex(context, out, &outLength);
    benchmark::DoNotOptimize(out);
  }
  EVP_MD_CTX_free(context);
  EVP_MD_free(md5);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// What the icon cache does per address: digest a text and format the file name.
void BM_Md5IconName(benchmark::State& state) {
  const std::string address = "https://cdn.example.com/goods/icons/2017/01/18/app-icon-512.png";
  for (auto _ : state) {
    std::string name = MD5(address).hexdigest() + ".png";
    benchmark::DoNotOptimize(name);
  }
}

}  // namespace

BENCHMARK(BM_Md5Ours)->Arg(64)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Md5OpenSsl)->Arg(64)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Md5IconName);
