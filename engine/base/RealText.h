#pragma once

#include <system_error>

namespace kiln {

// Text to double and back, with std::from_chars / std::to_chars semantics: the "C" locale's
// plain decimal form, no leading '+' or space, and the shortest text that reads back as the
// same double. The standard library's versions are used where it has them; the browser's
// C++ library has none for floating point, and the portable versions below stand in.
struct RealParseResult {
  const char* end;
  std::errc error;
};

RealParseResult realFromChars(const char* first, const char* last, double& value);
// Writes the shortest round-trip text; returns the end, or null when it does not fit.
char* realToChars(char* first, char* last, double value);

// The portable versions (strtod and printf underneath), kept callable on every host so that
// they are tested where the standard ones are there to compare with.
RealParseResult portableRealFromChars(const char* first, const char* last, double& value);
char* portableRealToChars(char* first, char* last, double value);

}  // namespace kiln
