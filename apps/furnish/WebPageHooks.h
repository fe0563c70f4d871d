#pragma once

// What the page's tests may ask the running game: where to put a finger.
// The page calls furnish_web_aim(what) (Module.ccall, wrapped as
// window.furnish.aim in web/shell.html) and gets JSON back: {"x": X, "y": Y}
// in CSS pixels from the canvas's top-left corner, the point a touch must go
// to, or {"error": "why not"}. `what` is one of
//
//   start | ready | continue   the level's buttons in the game scene, as the level bot finds them
//   widget:PATH | object:PATH  any widget or scene object, as a script aims
//   box                        the current box, once the camera rests
//   item                       the item out of its box, once the camera rests
//   spot                       the best valid spot for the item held by the finger, checked
//                              at the whole CSS pixel a touch can reach; for a wall item also
//                              "approach", a point one pixel off where the finger rests for a
//                              frame first so the wall contacts settle
//
// Nothing here moves the game on: taps and drags still come from real touch
// events, so the hooks only save a test from knowing the content's layout.
// The spot search does evaluate the held item at candidate spots, as a finger
// passing over them would, and leaves it at the spot it answers.

namespace furnish {

class GameSetup;
class WebCanvas;

class WebPageHooks {
public:
    // Makes the hooks answer for this run; the setup and the canvas must outlive it.
    static void Install(GameSetup& setup, WebCanvas& canvas);
    // Notes whether the game camera moved in the frame that just ran.
    static void AfterFrame();
};

} // namespace furnish
