#pragma once

// What a run of the game adds to its runtime between the key-value store and
// the engine: the HTTP client and the clients of the outside services. The
// runtime holds it so that it outlives the engine (whose tasks may still hold
// its requests) and goes before the store (which its clients read and write).
// The content tool's runs have none.

#include "engine/core/Result.h"

namespace furnish {

class Engine;
class KeyValueStore;

class RuntimeServices {
public:
    virtual ~RuntimeServices() = default;

    // Makes the services and hooks them into the engine's phases. Runs before physics and input
    // are made, so within a phase the services' handlers run before theirs.
    virtual Result<void> Attach(Engine& engine, KeyValueStore& store) = 0;
    // The services' last work, once the scenes are gone and the store has made its last commit,
    // while the trace is still open.
    virtual void AtExit() {}
};

} // namespace furnish
