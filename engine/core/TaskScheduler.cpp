#include "engine/core/TaskScheduler.h"

#include "engine/core/Time.h"

#include <cassert>

namespace furnish {

namespace {
// A time wait counts as reached within this many seconds of its target, so a frame step
// that divides the wait evenly does not lose a frame to the rounding of summed floats.
constexpr double TIME_TOLERANCE = 1e-6;
constexpr std::size_t INITIAL_CAPACITY = 256;
} // namespace

TaskScheduler::TaskScheduler() {
    _entries.reserve(INITIAL_CAPACITY);
    _slots.reserve(INITIAL_CAPACITY);
}

TaskScheduler::~TaskScheduler() {
    StopAll();
}

TaskHandle TaskScheduler::Start(Task task, ObjectId owner, TaskKind kind, const HandlerKey& key) {
    CoroutineHandle<TaskPromise> root = task.Release();
    if (!root) {
        return {};
    }
    if (root.done()) {
        root.destroy();
        return {};
    }
    TaskPromise& promise = root.promise();
    assert(!promise._scheduler && !promise._parent && "a task is started once, and only at the top");
    if (!_resuming) {
        CompactIfWorthwhile();
    }
    const std::uint32_t index = AllocateSlot();
    Slot& slot = _slots[index];
    slot.root = root;
    slot.owner = owner;
    slot.key = key;
    slot.kind = kind;
    LinkOwner(index);
    ++_runningCount;
    Entry entry;
    entry.wait = TaskWaitKind::Running;
    entry.slot = index;
    entry.stamp = _resuming ? _phaseFrame : Time::FrameCount();
    entry.root = &promise;
    _entries.push_back(entry);
    promise._scheduler = this;
    promise._waiting = root;
    promise._entry = static_cast<std::uint32_t>(_entries.size() - 1);
    const TaskHandle handle{index, slot.generation};
    RunStep(_entries.back());
    return handle;
}

bool TaskScheduler::IsLive(TaskHandle handle) const {
    return handle.slot < _slots.size() && _slots[handle.slot].generation == handle.generation &&
           _slots[handle.slot].root;
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    return IsLive(handle) && !_slots[handle.slot].root.promise()._ended;
}

ObjectId TaskScheduler::OwnerOf(TaskHandle handle) const {
    return IsRunning(handle) ? _slots[handle.slot].owner : ObjectId{};
}

void TaskScheduler::Stop(TaskHandle handle) {
    if (IsLive(handle)) {
        StopSlot(handle.slot);
    }
}

bool TaskScheduler::Selected(const Slot& slot, TaskSelection selection, const HandlerKey* key) {
    switch (selection) {
    case TaskSelection::Tasks:
        return slot.kind == TaskKind::Task;
    case TaskSelection::DelayedCalls:
        return slot.kind == TaskKind::DelayedCall && (!key || slot.key == *key);
    case TaskSelection::Everything:
        break;
    }
    return !key || slot.key == *key;
}

void TaskScheduler::StopOwned(ObjectId owner, TaskSelection selection, const HandlerKey* key) {
    if (owner.generation == 0 || owner.index >= _firstOfOwner.size()) {
        return;
    }
    // Destroying a frame runs arbitrary destructors that may start or stop tasks, so the
    // walk starts over after every destruction instead of trusting a saved next link.
    bool destroyedOne = true;
    while (destroyedOne) {
        destroyedOne = false;
        for (std::uint32_t index = _firstOfOwner[owner.index]; index != TaskHandle::NO_SLOT;
             index = _slots[index].nextOfOwner) {
            const Slot& slot = _slots[index];
            TaskPromise& promise = slot.root.promise();
            if (!(slot.owner == owner) || !Selected(slot, selection, key) || promise._ended) {
                continue;
            }
            const bool running = _entries[promise._entry].wait == TaskWaitKind::Running;
            StopSlot(index);
            if (!running) {
                destroyedOne = true;
                break;
            }
        }
    }
}

std::size_t TaskScheduler::CountOwned(ObjectId owner, TaskSelection selection, const HandlerKey* key) const {
    if (owner.generation == 0 || owner.index >= _firstOfOwner.size()) {
        return 0;
    }
    std::size_t count = 0;
    for (std::uint32_t index = _firstOfOwner[owner.index]; index != TaskHandle::NO_SLOT;
         index = _slots[index].nextOfOwner) {
        const Slot& slot = _slots[index];
        if (slot.owner == owner && Selected(slot, selection, key) && !slot.root.promise()._ended) {
            ++count;
        }
    }
    return count;
}

void TaskScheduler::StopAll() {
    // Passes repeat because destructors of stopped tasks may start new ones in freed slots.
    bool stoppedOne = true;
    while (stoppedOne) {
        stoppedOne = false;
        for (std::uint32_t index = 0; index < _slots.size(); ++index) {
            if (_slots[index].root && !_slots[index].root.promise()._ended) {
                StopSlot(index);
                stoppedOne = true;
            }
        }
    }
}

void TaskScheduler::ResumeFrameWaits() {
    assert(!_resuming && "the Tasks phase does not nest");
    BeginPhase();
    const std::uint64_t frame = _phaseFrame;
    const double gameTime = _phaseGameTime;
    const double realTime = _phaseRealTime;
    // Tasks started during the loop are appended; their waits began in this frame.
    const std::size_t count = _entries.size();
    for (std::size_t index = 0; index < count; ++index) {
        Entry& entry = _entries[index];
        // The common wait first, on its own, for the loop's sake.
        if (entry.wait == TaskWaitKind::NextFrame) {
            if (entry.stamp < frame) {
                Resume(entry);
            }
            continue;
        }
        bool due = false;
        switch (entry.wait) {
        case TaskWaitKind::GameSeconds:
            due = entry.stamp < frame && gameTime + TIME_TOLERANCE >= entry.target;
            break;
        case TaskWaitKind::RealSeconds:
            due = entry.stamp < frame && realTime + TIME_TOLERANCE >= entry.target;
            break;
        case TaskWaitKind::Condition:
            due = entry.stamp < frame && ConditionHolds(index);
            break;
        case TaskWaitKind::NextFrame:
        case TaskWaitKind::Empty:
        case TaskWaitKind::Running:
        case TaskWaitKind::EndOfFrame:
            break;
        }
        if (due) {
            // Looked up again: a predicate may have started tasks and so moved the list.
            Resume(_entries[index]);
        }
    }
    _resuming = false;
    CompactIfWorthwhile();
}

void TaskScheduler::ResumeEndOfFrameWaits() {
    assert(!_resuming && "the EndOfFrame phase does not nest");
    ++_endOfFramePhases;
    if (_endOfFrameWaiters == 0) {
        return;
    }
    BeginPhase();
    const std::size_t count = _entries.size();
    for (std::size_t index = 0; index < count; ++index) {
        Entry& entry = _entries[index];
        if (entry.wait == TaskWaitKind::EndOfFrame && entry.stamp < _endOfFramePhases) {
            --_endOfFrameWaiters;
            Resume(entry);
        }
    }
    _resuming = false;
    CompactIfWorthwhile();
}

void TaskScheduler::BeginPhase() {
    _resuming = true;
    _phaseFrame = Time::FrameCount();
    _phaseGameTime = Time::GameTime();
    _phaseRealTime = Time::RealtimeSinceStartup();
}

bool TaskScheduler::SuspendOtherwise(TaskPromise& root, CoroutineHandle<> waiting, const TaskWait& wait) {
    if (root._ended) {
        // Stay suspended for good; the scheduler destroys the frame once the step unwinds.
        return true;
    }
    assert(_entries[root._entry].wait == TaskWaitKind::Running && "only a running task can wait");
    assert(wait.kind >= TaskWaitKind::NextFrame && "not a wait an awaitable may ask for");
    if (wait.kind == TaskWaitKind::Condition && wait.condition->Holds()) {
        // The predicate may have stopped its own task.
        return root._ended;
    }
    Register(root, waiting, wait);
    return true;
}

void TaskScheduler::Register(TaskPromise& root, CoroutineHandle<> waiting, const TaskWait& wait) {
    Entry& entry = _entries[root._entry];
    // The clocks cannot move within a phase, so waits begun during one read its copies.
    const bool inPhase = _resuming;
    entry.wait = wait.kind;
    root._waiting = waiting;
    entry.stamp = inPhase ? _phaseFrame : Time::FrameCount();
    switch (wait.kind) {
    case TaskWaitKind::EndOfFrame:
        entry.stamp = _endOfFramePhases;
        ++_endOfFrameWaiters;
        break;
    case TaskWaitKind::GameSeconds:
        entry.target = (inPhase ? _phaseGameTime : Time::GameTime()) + static_cast<double>(wait.seconds);
        break;
    case TaskWaitKind::RealSeconds:
        entry.target =
            (inPhase ? _phaseRealTime : Time::RealtimeSinceStartup()) + static_cast<double>(wait.seconds);
        break;
    case TaskWaitKind::Condition:
        entry.condition = wait.condition;
        break;
    case TaskWaitKind::NextFrame:
    case TaskWaitKind::Empty:
    case TaskWaitKind::Running:
        break;
    }
}

void TaskScheduler::Resume(Entry& entry) {
    entry.wait = TaskWaitKind::Running;
    entry.stamp = _phaseFrame;
    RunStep(entry);
}

void TaskScheduler::RunStep(Entry& entry) {
    TaskPromise& root = *entry.root;
    // A step can start tasks, whose first steps run nested inside it; the list may grow (and
    // move) meanwhile, so the outer step's entry is looked up afresh when they return.
    TaskPromise* const outerRoot = _runningRoot;
    _runningRoot = &root;
    _runningEntry = &entry;
    root._waiting.resume();
    _runningRoot = outerRoot;
    _runningEntry = outerRoot ? &outerRoot->_scheduler->_entries[outerRoot->_entry] : nullptr;
    // A task that ended (stopped during the step, or finished) did not register a new wait.
    if (root._ended) {
        Release(_entries[root._entry].slot);
    }
}

bool TaskScheduler::ConditionHolds(std::size_t index) {
    // Marked as running while the predicate runs, so a predicate that stops its own
    // task cannot destroy the frame it lives in.
    _entries[index].wait = TaskWaitKind::Running;
    TaskPromise& root = *_entries[index].root;
    const bool holds = _entries[index].condition->Holds();
    if (root._ended) {
        Release(_entries[root._entry].slot);
        return false;
    }
    _entries[root._entry].wait = TaskWaitKind::Condition;
    return holds;
}

void TaskScheduler::StopSlot(std::uint32_t slot) {
    TaskPromise& promise = _slots[slot].root.promise();
    if (promise._ended) {
        return;
    }
    promise._ended = true;
    if (_entries[promise._entry].wait != TaskWaitKind::Running) {
        Release(slot);
    }
}

void TaskScheduler::Release(std::uint32_t index) {
    Slot& slot = _slots[index];
    CoroutineHandle<TaskPromise> root = slot.root;
    Entry& entry = _entries[root.promise()._entry];
    if (entry.wait == TaskWaitKind::EndOfFrame) {
        --_endOfFrameWaiters;
    }
    entry = Entry{};
    ++_holes;
    UnlinkOwner(index);
    slot.root = {};
    slot.owner = {};
    slot.key = {};
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    slot.nextFree = _freeSlots;
    _freeSlots = index;
    --_runningCount;
    // Last, with the books already balanced: the locals' destructors may start or stop tasks.
    root.destroy();
}

std::uint32_t TaskScheduler::AllocateSlot() {
    if (_freeSlots != TaskHandle::NO_SLOT) {
        const std::uint32_t index = _freeSlots;
        _freeSlots = _slots[index].nextFree;
        _slots[index].nextFree = TaskHandle::NO_SLOT;
        return index;
    }
    _slots.emplace_back();
    return static_cast<std::uint32_t>(_slots.size() - 1);
}

void TaskScheduler::LinkOwner(std::uint32_t index) {
    Slot& slot = _slots[index];
    if (slot.owner.generation == 0) {
        return;
    }
    if (slot.owner.index >= _firstOfOwner.size()) {
        _firstOfOwner.resize(slot.owner.index + 1, TaskHandle::NO_SLOT);
    }
    std::uint32_t& first = _firstOfOwner[slot.owner.index];
    slot.previousOfOwner = TaskHandle::NO_SLOT;
    slot.nextOfOwner = first;
    if (first != TaskHandle::NO_SLOT) {
        _slots[first].previousOfOwner = index;
    }
    first = index;
}

void TaskScheduler::UnlinkOwner(std::uint32_t index) {
    Slot& slot = _slots[index];
    if (slot.owner.generation == 0) {
        return;
    }
    if (slot.previousOfOwner != TaskHandle::NO_SLOT) {
        _slots[slot.previousOfOwner].nextOfOwner = slot.nextOfOwner;
    } else {
        _firstOfOwner[slot.owner.index] = slot.nextOfOwner;
    }
    if (slot.nextOfOwner != TaskHandle::NO_SLOT) {
        _slots[slot.nextOfOwner].previousOfOwner = slot.previousOfOwner;
    }
    slot.previousOfOwner = TaskHandle::NO_SLOT;
    slot.nextOfOwner = TaskHandle::NO_SLOT;
}

void TaskScheduler::CompactIfWorthwhile() {
    if (_holes == 0 || _holes * 4 < _entries.size()) {
        return;
    }
    std::size_t kept = 0;
    for (const Entry& entry : _entries) {
        if (entry.wait != TaskWaitKind::Empty) {
            entry.root->_entry = static_cast<std::uint32_t>(kept);
            _entries[kept++] = entry;
        }
    }
    _entries.resize(kept);
    _holes = 0;
}

} // namespace furnish
