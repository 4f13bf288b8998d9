#pragma once

#include <cstddef>
#include <string>

#include "scene/Node.h"

namespace kiln {

class Texture;

// A node that holds sprites of one picture or atlas sheet, so that they draw in one batch:
// the draw list joins consecutive quads of one texture, and the batch node keeps its
// children on its texture (a child showing another picture is accepted with a log line, and
// breaks the batch). The batch node draws nothing itself.
class BatchNode : public Node {
 public:
  // The picture through the texture cache; null with one log line naming it when missing.
  // `capacity` is a hint of how many sprites it will hold.
  static BatchNode* create(const std::string& file, std::size_t capacity = 29);
  static BatchNode* createWithTexture(Texture* texture, std::size_t capacity = 29);
  bool init(Texture* texture, std::size_t capacity);
  const char* className() const override { return "BatchNode"; }

  Texture* texture() const { return texture_.get(); }
  std::size_t capacity() const { return capacity_; }

 protected:
  void childAdded(Node* child) override;

 private:
  Retained<Texture> texture_;
  std::size_t capacity_ = 0;
};

}  // namespace kiln
