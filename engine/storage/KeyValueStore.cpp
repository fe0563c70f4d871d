#include "engine/storage/KeyValueStore.h"

#include "engine/storage/MemoryKeyValueStore.h"

namespace furnish {

namespace {
// The fallback lives as long as the process, so a store reached before the
// application installs its own (or after it uninstalls it) is always valid.
MemoryKeyValueStore& FallbackStore() {
    static MemoryKeyValueStore store;
    return store;
}
KeyValueStore*& InstalledStore() {
    static KeyValueStore* store = nullptr;
    return store;
}
} // namespace

KeyValueStore& KeyValueStore::Current() {
    KeyValueStore* installed = InstalledStore();
    return installed ? *installed : FallbackStore();
}

void KeyValueStore::Install(KeyValueStore* store) {
    InstalledStore() = store;
}

} // namespace furnish
