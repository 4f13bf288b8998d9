#pragma once

#include <string>

namespace kiln {
class Node;
class Scene;
}  // namespace kiln

// Builds the game's screens by role, so screens can name each other without including each
// other.
namespace GameScenes {

kiln::Scene* mainMenu(bool returning);
kiln::Scene* unitChooser();
// The word quiz, opened by the main menu's star.
kiln::Scene* wordQuiz();
// The quiz-level loader: 1 Christmas tree, 2 wuffles, 3 drinks, 4 word quiz.
kiln::Scene* loadLevel(int level);
// The main menu's more-apps board, or null (with a log line) while it is not available.
kiln::Node* moreAppsBoard();

}  // namespace GameScenes
