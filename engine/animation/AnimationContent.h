#pragma once

// What content needs from the animation library: the Animator component type
// and the controller assets, found by name in an AnimationLibrary.

namespace furnish {

class AnimationLibrary;
class AssetDatabase;
class ComponentRegistry;

// Registers the component types of the animation library ("Animator").
void RegisterAnimationComponents(ComponentRegistry& registry);
// Lets content name controllers of the library; the library must outlive the database's use.
// A controller that fails to read is logged with its message and counts as not found.
void RegisterAnimationAssets(AssetDatabase& assets, AnimationLibrary& library);

} // namespace furnish
