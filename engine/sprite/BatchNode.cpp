/*
 * Ties a node to one texture, found through the texture cache or handed in, and reports sprites
 * that do not match it. The capacity is only stored and handed back.
 */
#include "sprite/BatchNode.h"

#include "base/Log.h"
#include "render/TextureCache.h"
#include "sprite/Sprite.h"

namespace kiln {

BatchNode* BatchNode::create(const std::string& file, std::size_t capacity) {
  Texture* texture = TextureCache::instance().addImage(file);
  if (!texture) return nullptr;  // the texture has logged the file's name
  return createWithTexture(texture, capacity);
}

BatchNode* BatchNode::createWithTexture(Texture* texture, std::size_t capacity) {
  return createAutoreleased<BatchNode>(texture, capacity);
}

bool BatchNode::init(Texture* texture, std::size_t capacity) {
  if (!texture) {
    log("kiln: batch node refused: null texture");
    return false;
  }
  texture_ = texture;
  capacity_ = capacity;
  return true;
}

// Only logs: the child stays. Nodes that are not sprites, and sprites that have no picture yet,
// pass without a message.
void BatchNode::childAdded(Node* child) {
  auto* sprite = dynamic_cast<Sprite*>(child);
  if (sprite && sprite->texture() && sprite->texture() != texture_.get()) {
    log("kiln: batch node of \"%s\" holds a sprite of \"%s\"", texture_->name().c_str(),
        sprite->texture()->name().c_str());
  }
}

}  // namespace kiln
