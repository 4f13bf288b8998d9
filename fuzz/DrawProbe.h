#pragma once

namespace kiln {
class Node;
}

// Draws the node into a small off-screen target and reads pixels across it (the centre of
// the node's bounding box and a grid), the way the game's pixel tests do, so that whatever
// geometry an input gives the node goes through the whole drawing path.
void drawAndProbe(kiln::Node* node);
