/*
 * Writes the running scene to a file as one JSON document for the script's dump command.
 * dumpRunningScene builds the whole text in memory first, with writeNode calling itself for each
 * child, and opens the file only afterwards. With no scene running the document is a bare null and
 * still counts as a success.
 */
#include "runner/Dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "action/ActionManager.h"
#include "render/OpaquePoint.h"
#include "runner/Engine.h"
#include "runner/Json.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"

namespace {

void writeNode(JsonWriter& w, kiln::Node* node) {
  w.StartObject();
  w.Key("class");
  w.String(node->className());
  w.Key("tag");
  w.Int(node->getTag());
  w.Key("z");
  w.Int(node->getZOrder());
  w.Key("x");
  w.Double(node->getPositionX());
  w.Key("y");
  w.Double(node->getPositionY());
  w.Key("anchor");
  w.StartArray();
  w.Double(node->getAnchorPoint().x);
  w.Double(node->getAnchorPoint().y);
  w.EndArray();
  w.Key("scaleX");
  w.Double(node->getScaleX());
  w.Key("scaleY");
  w.Double(node->getScaleY());
  w.Key("rotation");
  w.Double(node->getRotation());
  w.Key("visible");
  w.Bool(node->isVisible());
  w.Key("opacity");
  w.Int(node->getOpacity());
  w.Key("color");
  w.StartArray();
  w.Int(node->getColor().r);
  w.Int(node->getColor().g);
  w.Int(node->getColor().b);
  w.EndArray();
  kiln::Size size = node->getContentSize();
  w.Key("size");
  w.StartArray();
  w.Double(size.width);
  w.Double(size.height);
  w.EndArray();
  // The box is the content rectangle, from the node's own origin, carried through its world
  // transform, so unlike x and y it doesn't depend on the parent's coordinates.
  kiln::Rect box = node->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
  w.Key("box");
  w.StartArray();
  w.Double(box.origin.x);
  w.Double(box.origin.y);
  w.Double(box.size.width);
  w.Double(box.size.height);
  w.EndArray();
  if (auto* sprite = dynamic_cast<kiln::Sprite*>(node)) {
    std::string frame = sprite->frameName();
    std::string file = sprite->fileName();
    // At most one of the two keys appears: a frame name wins over a file name, and a sprite with
    // neither gets no key.
    if (!frame.empty()) {
      w.Key("frame");
      writeString(w, frame);
    } else if (!file.empty()) {
      w.Key("file");
      writeString(w, file);
    }
  }
  if (std::string text = node->dumpText(); !text.empty()) {
    w.Key("text");
    writeString(w, text);
  }
  // This key is present for every node, so the branch without a point must write null: the writer
  // needs a value after each key.
  w.Key("hit");
  if (auto hit = kiln::findOpaquePoint(node)) {
    w.StartArray();
    w.Double(hit->x);
    w.Double(hit->y);
    w.EndArray();
  } else {
    w.Null();
  }
  w.Key("running");
  w.Uint64(node->numberOfRunningActions());
  w.Key("children");
  w.StartArray();
  for (kiln::Node* child : node->getChildren()) writeNode(w, child);
  w.EndArray();
  w.EndObject();
}

}  // namespace

bool dumpRunningScene(const std::string& path, std::string& error) {
  kiln::Scene* scene = kiln::Engine::instance().runningScene();
  rapidjson::StringBuffer buffer;
  JsonWriter w(buffer);
  if (scene)
    writeNode(w, scene);
  else
    w.Null();
  // Mode "w" empties an existing file, so an earlier dump at this path is replaced.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write the dump \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  std::fputs(buffer.GetString(), f);
  std::fputc('\n', f);
  // Closing flushes what is still buffered, so a full disk may only show up here.
  bool ok = std::fclose(f) == 0;
  if (!ok) error = "cannot write the dump \"" + path + "\"";
  return ok;
}
