#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

namespace kiln {

// The picture file a particle file embeds under "textureImageData": base64 text of a gzip
// or zlib stream of a PNG (or JPEG) file. A file that is not compressed is taken as it is,
// and so are bytes the property list already holds as data. Nothing on failure, and
// `error` (when given) says why in a few words; nothing is logged.
std::optional<std::vector<std::uint8_t>> unpackTextureImageData(const Value& data,
                                                                std::string* error = nullptr);

}  // namespace kiln
