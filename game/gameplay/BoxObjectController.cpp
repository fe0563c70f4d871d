#include "game/gameplay/BoxObjectController.h"

#include "engine/animation/Animator.h"
#include "engine/content/ComponentType.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/AnimationEventsReciever.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameFeedback.h"
#include "game/interiors/InteriorObjectController.h"

namespace furnish {

InteriorObjectController* BoxObjectController::ActiveObject() const {
    return _activeObject.Get();
}

void BoxObjectController::Initialize(InteriorInfo interiorInfo) {
    _info = std::move(interiorInfo);
}

void BoxObjectController::OnPointerClick(const PointerEventData& eventData) {
    if (_activeObject) {
        return; // tapped before: no second item, no hand update
    }
    TraceLine("box_opened").Field("box", Owner().Path()).Field("item", _info._prefab.Name());
    PlayGameSound(GameSound::BOX_OPEN);
    UnpackItem();
    GameEvents::OnHandUpdate.Raise(Vec3(eventData.position.x, eventData.position.y, 0.0f));
}

void BoxObjectController::UnpackItem() {
    StartTask(Unpack());
}

Task BoxObjectController::Unpack() {
    if (Animator* animator = Owner().GetComponent<Animator>()) {
        animator->SetTrigger("Open");
    }
    if (!_info._prefab) {
        Log::Error("box '{}' holds no item template", Owner().Path());
        co_return;
    }
    SceneObject* item = _info._prefab->Instantiate(nullptr);
    _activeObject = item->GetComponent<InteriorObjectController>();
    if (!_activeObject) {
        Log::Error("box '{}': item template '{}' has no InteriorObjectController on its root", Owner().Path(),
                   _info._prefab.Name());
        // Nothing could ever move or remove the copy, and every further tap would make another.
        Destroy(item);
        co_return;
    }
    _activeObject->Initialize();
    item->SetParent(_objectParentTransform.Get(), KeepWorldPose::Yes);
    item->SetRotation(glm::angleAxis(glm::radians(_info._angle), Vec3(0.0f, 1.0f, 0.0f)));
    item->SetPosition(Owner().Position());
    _activeObject->Recalculate();
    _activeObject->OnPlaced.Add(this, &BoxObjectController::ControllerOnOnPlaced);

    _isSpawned = false;
    if (_eventsReciever) {
        // Every event overwrites the flag: any other name clears it again.
        _eventsReciever->OnEventFired.Add(HandlerKey{this, {1, 0}},
                                          [this](std::string eventName) { _isSpawned = eventName == "end"; });
    }
    // The item waits unseen while the carton opens: most items are larger than the box, and
    // shown at once they would stand around it with the flaps swinging through them. Its
    // collider stays, so a press still takes it out early, and then it shows at once.
    const Ref<SceneObject> model = item->ChildCount() > 1 ? item->Child(1) : nullptr;
    if (model) {
        model->SetActive(false);
    }
    while (!_isSpawned && _activeObject && !_activeObject->IsActivated()) {
        co_await NextFrame();
    }
    if (model) {
        model->SetActive(true);
    }
    while (!_isSpawned) {
        co_await NextFrame();
    }
    // A box removed by a restart lives on until the end of the frame, and the "end" it has
    // already seen must not hand its item into the room of the level built in its place.
    if (IsDestroyQueued()) {
        co_return;
    }
    // Hiding the box stops this task (its owner becomes inactive), but the step under way
    // runs on to its end, so the item is still activated.
    Owner().SetActive(false);
    if (_activeObject) {
        _activeObject->Activate();
    }
}

void BoxObjectController::ControllerOnOnPlaced() {
    if (_activeObject) {
        _activeObject->OnPlaced.Remove(this, &BoxObjectController::ControllerOnOnPlaced);
    }
    OnItemPlaced.Raise();
    Destroy(&Owner());
}

void BoxObjectController::Describe(ComponentType<BoxObjectController>& type) {
    type.Field("_objectParentTransform", &BoxObjectController::_objectParentTransform)
        .Field("_eventsReciever", &BoxObjectController::_eventsReciever);
}

} // namespace furnish
