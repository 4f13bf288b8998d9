#pragma once

#include <string>
#include <string_view>

#include <rapidjson/fwd.h>

namespace kiln {

// Arrays and objects nested deeper than this make a JSON text malformed. The parse itself
// never recurses; the limit keeps the tree small enough for code that walks it recursively.
inline constexpr int kMaxJsonDepth = 256;

// Parses UTF-8 JSON text into `document`, on a stack of constant depth whatever the input
// (a 1 MiB thread is plenty). On failure `document` is null and `error` (when given) says why
// in a few words, with the byte offset; nothing is logged, so the caller can write one line
// naming the input. Every JSON the engine and the game read goes through here.
bool parseJson(std::string_view text, rapidjson::Document& document, std::string* error = nullptr);

}  // namespace kiln
