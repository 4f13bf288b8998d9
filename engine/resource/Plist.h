#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace kiln {

// XML property lists (version 1.0): dict becomes a ValueMap in the file's key order, array a
// ValueVector; string, integer, real, true, false, data (base64) and date
// ("2017-01-18T08:55:12Z") become the Value of that type.

// Containers nested deeper than this make the file malformed, so hostile input cannot
// exhaust the stack.
inline constexpr int kMaxPlistDepth = 256;

// Reads a property list through FileSystem (a resource name, or an absolute path). A missing,
// unreadable or malformed file gives a null Value and one log line naming the file.
Value readPlist(const std::string& name);
// The same for text already in memory; nameForLog names it in the log line.
Value parsePlist(std::string_view xml, const std::string& nameForLog);

// Reads a property list that holds data for the engine or the game (atlases, particle files,
// layout lists): as readPlist, but a number that is not finite, or too large for a float,
// makes the file malformed (null Value, one log line naming the file and the key), so no NaN
// or infinity reaches a position, a size or a duration. Such a number is a <real> or a
// <string> that reads whole as one ("nan", "inf", "1e999").
Value readDataPlist(const std::string& name);
// Where the first such number sits in the value ("frames/a.png/originalWidth"), or nothing.
std::optional<std::string> findNonFiniteNumber(const Value& value);

// The value as an XML property list, UTF-8. Null values have no form in a property list: they
// are left out of maps and vectors, and a null value alone writes an empty list, which does
// not read back. Dates are written to the whole second.
std::string writePlist(const Value& value);

}  // namespace kiln
