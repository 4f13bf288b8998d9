/*
 * Keeps one loaded texture per file, so that repeated requests for a picture get the same object.
 * Lookups, insertions and removals by name go through keyOf, so names that give the same full path
 * share an entry.
 */
#include "render/TextureCache.h"

#include "base/Service.h"
#include "resource/FileSystem.h"

namespace kiln {

TextureCache& TextureCache::instance() {
  return Service<TextureCache>::get("TextureCache");
}

namespace {
std::string keyOf(const std::string& name) {
  return FileSystem::instance().fullPath(name);
}
}  // namespace

Texture* TextureCache::addImage(const std::string& name) {
  if (Texture* cached = find(name)) return cached;
  Texture* texture = Texture::createFromFile(name);
  // A failed load is not stored, so the next request for the name tries the file again.
  if (texture) textures_[keyOf(name)] = texture;
  return texture;
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
  if (texture) textures_[keyOf(name)] = texture;
}

Texture* TextureCache::find(const std::string& name) const {
  auto it = textures_.find(keyOf(name));
  return it == textures_.end() ? nullptr : it->second.get();
}

std::size_t TextureCache::removeUnusedTextures() {
  std::size_t removed = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own reference; erase releases it and returns the next valid
    // iterator.
    if (it->second->referenceCount() == 1) {
      it = textures_.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

void TextureCache::removeTexture(const std::string& name) {
  textures_.erase(keyOf(name));
}

void TextureCache::removeAll() {
  textures_.clear();
}

void TextureCache::reloadAll() {
  beginRenderContextGeneration();
}

}  // namespace kiln
