#pragma once

// Multicast events. A handler is identified by an object and an operation:
// adding the same pair twice makes it run twice, removing a pair that is not
// attached does nothing. Each change builds a new handler list and swaps it
// in, so a raise always walks the list as it was when the raise began.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace furnish {

// What identifies a handler: the object it belongs to and the operation.
struct HandlerKey {
    const void* object = nullptr;
    std::uintptr_t operation[2] = {0, 0};
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

template <typename... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    // Adds a member operation of an object.
    template <typename T>
    void Add(T* object, void (T::*operation)(Args...)) {
        Add(MemberKey(object, operation),
            [object, operation](Args... args) { (object->*operation)(args...); });
    }
    // Adds a free function.
    void Add(void (*function)(Args...)) {
        Add(FunctionKey(function), [function](Args... args) { function(args...); });
    }
    // Adds a callable under an explicit identity.
    void Add(HandlerKey key, Function function) {
        auto next = std::make_shared<List>(*Current());
        next->push_back({key, std::move(function)});
        _handlers = std::move(next);
    }

    template <typename T>
    void Remove(T* object, void (T::*operation)(Args...)) {
        Remove(MemberKey(object, operation));
    }
    void Remove(void (*function)(Args...)) { Remove(FunctionKey(function)); }
    // Removes the most recently added handler with this identity, if any.
    void Remove(HandlerKey key) {
        const auto& list = *Current();
        for (auto index = list.size(); index-- > 0;) {
            if (list[index].key == key) {
                auto next = std::make_shared<List>(list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(index));
                _handlers = std::move(next);
                return;
            }
        }
    }
    // Removes every handler.
    void Clear() { _handlers.reset(); }

    // Runs every handler in subscription order on the list as it is now.
    void Raise(Args... args) const {
        if (!_handlers) {
            return;
        }
        const std::shared_ptr<const List> snapshot = _handlers;
        for (const auto& handler : *snapshot) {
            handler.function(args...);
        }
    }

    bool HasHandlers() const { return _handlers && !_handlers->empty(); }
    std::size_t HandlerCount() const { return _handlers ? _handlers->size() : 0; }

    template <typename T>
    static HandlerKey MemberKey(const T* object, void (T::*operation)(Args...)) {
        static_assert(sizeof(operation) <= sizeof(HandlerKey::operation));
        HandlerKey key;
        key.object = object;
        std::memcpy(key.operation, &operation, sizeof(operation));
        return key;
    }
    static HandlerKey FunctionKey(void (*function)(Args...)) {
        HandlerKey key;
        key.operation[0] = reinterpret_cast<std::uintptr_t>(function);
        return key;
    }

private:
    struct Handler {
        HandlerKey key;
        Function function;
    };
    using List = std::vector<Handler>;

    const List* Current() const {
        static const List empty;
        return _handlers ? _handlers.get() : &empty;
    }

    std::shared_ptr<const List> _handlers;
};

} // namespace furnish
