/*
 * Parses JSON into a rapidjson document and refuses text that nests too deep. parseJson gives
 * Populate a generator that runs the reader over the text; the reader's events pass through
 * DepthLimitedBuilder, which counts open containers and forwards the events to the document.
 * Captured variables carry the outcome out of the generator, and the error text is built from
 * them.
 */
#include "resource/Json.h"

#include <cstddef>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "base/Log.h"

namespace kiln {

namespace {

// Hands every event on to the document that is being built, and stops the parse as soon as
// a container opens deeper than the limit.
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(rapidjson::Document& document) : document_(document) {}

  bool tooDeep() const { return tooDeep_; }

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned i) { return document_.Uint(i); }
  bool Int64(std::int64_t i) { return document_.Int64(i); }
  bool Uint64(std::uint64_t i) { return document_.Uint64(i); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.RawNumber(text, length, copy);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.Key(text, length, copy);
  }
  bool StartObject() { return open() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return document_.EndObject(members);
  }
  bool StartArray() { return open() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return document_.EndArray(elements);
  }

 private:
  bool open() {
    // With 256 containers open, the 257th is refused before the document hears of it. The false
    // return makes the reader stop with a termination error.
    if (depth_ == kMaxJsonDepth) {
      tooDeep_ = true;
      return false;
    }
    ++depth_;
    return true;
  }

  rapidjson::Document& document_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

bool parseJson(std::string_view text, rapidjson::Document& document, std::string* error) {
  rapidjson::ParseResult result;
  bool tooDeep = false;
  auto generator = [&](rapidjson::Document& target) {
    DepthLimitedBuilder builder(target);
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::Reader reader;
    // The iterative flag keeps the parse state on an explicit stack; the default parser would
    // recurse once for each nested container.
    result = reader.Parse<rapidjson::kParseIterativeFlag>(bytes, builder);
    tooDeep = builder.tooDeep();
    return !result.IsError();
  };
  document.SetNull();
  // Populate takes over the built tree only when the generator returns true.
  document.Populate(generator);
  if (!result.IsError()) return true;
  document.SetNull();
  // A stop for depth reaches the result as a general handler termination, so tooDeep picks the
  // message that names the limit.
  if (error) {
    std::size_t offset = result.Offset();
    *error = tooDeep
                 ? format("nested deeper than %d at offset %zu", kMaxJsonDepth, offset)
                 : format("%s at offset %zu", rapidjson::GetParseError_En(result.Code()), offset);
  }
  return false;
}

}  // namespace kiln
