#pragma once

// What the game's content adds to a scene presenter before it draws: the
// footprint patterns of the footprint templates and the pictures of the
// content's pictures folder (<content>/pictures/NAME.png). The window and
// headless screenshots share it, so both draw the same picture.

namespace furnish {

class GameSetup;
class ScenePresenter;

// Prepares the presenter for the setup's content.
void PrepareScenePresenter(ScenePresenter& presenter, GameSetup& setup);

} // namespace furnish
