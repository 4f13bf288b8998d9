// Loading the pictures a start-up shows (the shared atlas, the menu's, the mascot's): what a
// file's texture costs when it is made, and when its pixels are first read. The cost of a
// texture made from a file and never read is reading the file and checking its structure;
// decoding waits for the first read.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchResources.h"
#include "base/AutoreleasePool.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "resource/FileSystem.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

// The pictures a bare start-up run of the game loads, largest first.
const char* const kStartupPictures[] = {
    "pubImages.png",
    "colorfulUnitImg.png",
    "wuffles/PeiLanQuTo0.png",
    "moreapp/more_board.png",
    "moreapp/more_icon_default.png",
    "usercenter/image/anniu_tv.png",
    "usercenter/image/jiazhang.png",
    "usercenter/image/star_game.png",
};

class StartupPictures {
 public:
  StartupPictures() { FileSystem::instance().setResourceRoot(benchResourceFolder()); }
  // False (with the reason in the benchmark's state) when the resources are not there.
  bool ready(benchmark::State& state) {
    for (const char* name : kStartupPictures) {
      if (!FileSystem::instance().exists(name)) {
        state.SkipWithError(
            (std::string("no ") + name + " under " + benchResourceFolder()).c_str());
        return false;
      }
    }
    return true;
  }

 private:
  Harness harness_;
};

// The textures made, and with `range(0)` set each one's pixels read once (the first draw).
void BM_StartupTextures(benchmark::State& state) {
  StartupPictures pictures;
  if (!pictures.ready(state)) return;
  const bool read = state.range(0) != 0;
  std::size_t held = 0;
  for (auto _ : state) {
    held = 0;
    for (const char* name : kStartupPictures) {
      Texture* texture = Texture::createFromFile(name);
      if (read) benchmark::DoNotOptimize(texture->pixelAt(0, 0));
      held += texture->heldBytes();
    }
    AutoreleasePool::current().drain();
  }
  state.counters["held_MiB"] = static_cast<double>(held) / (1 << 20);
}
BENCHMARK(BM_StartupTextures)->ArgName("read")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each file read and decoded whole: what making the textures cost before they waited for
// their first read.
void BM_StartupPicturesDecodedAtOnce(benchmark::State& state) {
  StartupPictures pictures;
  if (!pictures.ready(state)) return;
  std::vector<std::optional<Image>> images;
  for (auto _ : state) {
    // Kept until all are loaded, as the textures were.
    for (const char* name : kStartupPictures) {
      std::optional<std::vector<std::uint8_t>> bytes = FileSystem::instance().tryReadFile(name);
      images.push_back(decodeImage(*bytes, AlphaKind::Premultiplied));
      benchmark::DoNotOptimize(images.back());
    }
    images.clear();
  }
}
BENCHMARK(BM_StartupPicturesDecodedAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace
