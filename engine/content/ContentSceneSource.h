#pragma once

// Lets the SceneManager load scenes from content files: a scene name stands
// for <root>/scenes/<Name>.json. The file is read and checked when the load
// completes; a broken file logs its one message and the load fails, leaving
// the loaded scenes as they were.

#include "engine/scene/SceneManager.h"

namespace furnish {

class Resources;

// A scene source reading from the content database, which must outlive it.
SceneSource MakeContentSceneSource(Resources& resources);

} // namespace furnish
