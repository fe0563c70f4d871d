// node (before 21) has no navigator, which the game's vibration asks whether the device can
// vibrate; an empty one answers that it cannot, as a desktop browser would.
if (typeof navigator === "undefined") globalThis.navigator = {};
