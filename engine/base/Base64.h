#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

// Standard base64 (RFC 4648 alphabet). Decoding allows line breaks and indentation anywhere
// and a missing final padding; anything else malformed gives nothing.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);
std::string encodeBase64(const std::vector<std::uint8_t>& bytes);

}  // namespace kiln
