#pragma once

// The base of single-instance services. When an instance is initialised it
// puts the first component of type T on its own object into the type's one
// slot, replacing whatever was there. The slot is a handle, so a destroyed
// instance reads as absent; nothing else ever clears it.

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

template <typename T>
class SingletonComponent : public Component {
public:
    // The last initialised instance, or null when there is none or it was destroyed.
    static T* Instance() { return _instance.Get(); }

protected:
    void BeforeInitialise() override { _instance = Ref<T>(Owner().template GetComponent<T>()); }

private:
    static inline Ref<T> _instance;
};

} // namespace furnish
