/*
 * Checks an event that calls its subscribers with a value: their order, what identifies a
 * subscription, and what happens when the list changes in the middle of a raise. The handlers
 * append to one shared list of strings, so a single comparison shows who ran, how often and in
 * which order.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace furnish;

namespace {
struct Recorder {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int value) { calls->push_back(name + ":" + std::to_string(value)); }
    void OnOther(int value) { calls->push_back(name + " other:" + std::to_string(value)); }
};
// A plain function has no object to carry the list, so it is reached through this global. A test
// must point it at its own list before raising an event with FreeHandler attached.
std::vector<std::string>* freeCalls = nullptr;
void FreeHandler(int value) {
    freeCalls->push_back("free:" + std::to_string(value));
}
} // namespace

TEST(Event, RunsHandlersInSubscriptionOrderAndTwiceWhenAddedTwice) {
    std::vector<std::string> calls;
    freeCalls = &calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    Event<int> event;
    event.Raise(0); // no handlers: nothing happens
    // b goes in before a, so an order by name would not pass for the order of subscription.
    event.Add(&b, &Recorder::OnValue);
    event.Add(&FreeHandler);
    event.Add(&a, &Recorder::OnValue);
    event.Add(&b, &Recorder::OnValue);
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:1", "free:1", "a:1", "b:1"}));
}

TEST(Event, IdentityIsObjectAndOperation) {
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    Event<int> event;
    event.Add(&a, &Recorder::OnValue);
    event.Add(&a, &Recorder::OnOther);
    event.Remove(&b, &Recorder::OnValue); // not attached: harmless
    event.Remove(&a, &Recorder::OnValue);
    event.Remove(&a, &Recorder::OnValue); // already gone: harmless
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a other:2"}));
}

TEST(Event, RemovingOneOfTwoCopiesKeepsTheOther) {
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Event<int> event;
    event.Add(&a, &Recorder::OnValue);
    event.Add(&a, &Recorder::OnValue);
    event.Remove(&a, &Recorder::OnValue);
    event.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3"}));
}

TEST(Event, ChangesDuringARaiseApplyFromTheNextRaise) {
    std::vector<std::string> calls;
    Event<int> event;
    Recorder late{&calls, "late"};
    // Lambdas cannot be compared, so explicit keys make them removable. All three share the same
    // object pointer and differ only in the second part.
    HandlerKey adder{&calls, {1, 0}};
    HandlerKey remover{&calls, {2, 0}};
    HandlerKey victim{&calls, {3, 0}};
    event.Add(adder, [&](int value) {
        calls.push_back("adder:" + std::to_string(value));
        event.Add(&late, &Recorder::OnValue);
    });
    event.Add(remover, [&](int value) {
        calls.push_back("remover:" + std::to_string(value));
        event.Remove(victim);
        event.Remove(adder);
    });
    event.Add(victim, [&](int value) { calls.push_back("victim:" + std::to_string(value)); });
    event.Raise(1);
    // The victim still runs although it was removed before its turn, and the late handler waits
    // although it was already added.
    EXPECT_EQ(calls, (std::vector<std::string>{"adder:1", "remover:1", "victim:1"}));
    calls.clear();
    event.Raise(2);
    // Late appears once because the adder ran only in the first raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"remover:2", "late:2"}));
}
