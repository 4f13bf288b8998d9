#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "base/Object.h"
#include "render/Texture.h"

namespace kiln {

// Textures by resource name, shared by every sprite, batch node and atlas that shows the same
// picture. Names are told apart by the file they stand for (under the resource root at the
// time), so a new resource root never serves an old root's picture. The cache holds one
// reference to each texture; a texture that nobody else holds stays until
// `removeUnusedTextures()` or a removal by name.
class TextureCache {
 public:
  // The running engine's cache (the runtime makes it).
  static TextureCache& instance();
  TextureCache() = default;

  // The cached texture, or the picture read and checked now (decoded at its first read) and
  // cached; null with one log line naming the file when it cannot be loaded.
  Texture* addImage(const std::string& name);
  // Caches a texture made elsewhere under `name` (replacing what was there).
  void addTexture(const std::string& name, Texture* texture);
  // The cached texture or null; never loads.
  Texture* find(const std::string& name) const;
  bool contains(const std::string& name) const { return find(name) != nullptr; }

  // Drops every texture that only the cache holds. Returns how many were dropped.
  std::size_t removeUnusedTextures();
  // By the name it was added by (the file it stands for under the resource root now).
  void removeTexture(const std::string& name);
  // Drops the cache's references to every texture (those still shown stay alive).
  void removeAll();
  std::size_t size() const { return textures_.size(); }

  // After a lost rendering context: starts a new context generation, so the GL back end
  // uploads every texture again before it is drawn (from the pixels a texture keeps once
  // decoded; one never read is decoded at that upload, as it would have been at the first).
  void reloadAll();

 private:
  std::unordered_map<std::string, Retained<Texture>> textures_;
};

}  // namespace kiln
