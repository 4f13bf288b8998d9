#pragma once

// Numbers that several of the engine's modules share. Each has one home here, so that the
// modules cannot drift apart.

namespace kiln {

// Seconds. Comparisons of summed frame times with durations and due times allow this much:
// sixty float frames of 1/60 s sum to a little under or over 1, and a timer of 1 s must still
// fire, and an action of 1 s still end, on the sixtieth frame. Raising it lets things end up
// to that much early; a value near a frame's length would merge frames.
inline constexpr double kTimeEpsilon = 1e-5;

// A repeat count that never runs out (timers of the scheduler and of nodes).
inline constexpr unsigned kRepeatForever = 0xffffffffu;

// The tag of a node or an action that was given none; looking up this tag finds nothing.
inline constexpr int kNoTag = -1;

}  // namespace kiln
