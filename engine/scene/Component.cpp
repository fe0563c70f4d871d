#include "engine/scene/Component.h"

#include "engine/scene/ComponentLifecycle.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

#include <typeinfo>

namespace furnish {

Component::~Component() {
    ComponentLifecycle::Forget(*this);
    // Normally deactivation has stopped them already; a component freed without it still
    // must not leave tasks behind that would resume for an owner that is gone.
    if (Engine::HasCurrent()) {
        Engine::Current().Tasks().StopOwned(Id(), TaskSelection::Everything);
    }
}

void Component::Update() {
    _wantsUpdate = false;
    ComponentLifecycle::Forget(*this);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    ComponentLifecycle::RefreshComponent(*this);
}

bool Component::IsDestroyQueued() const {
    return _destroyQueued || (_owner && _owner->IsDestroyQueued());
}

std::string Component::TypeName() const {
    return typeid(*this).name();
}

} // namespace furnish
