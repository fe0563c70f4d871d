#pragma once

// The web build's event queue: the browser's localStorage, beside the
// player's values but under a prefix of its own, so wiping the player's
// saves leaves events already recorded to leave.
//
// Each event is one item, PREFIX + "e" + id, holding its service, a newline
// and its payload. The index item, PREFIX + "index", lists the ids of the
// queue in order and is the commit: a write stores the new events' items,
// then the index (one setItem, which the browser does whole or not at all),
// then removes the delivered events' items. A page closed half-way leaves
// either the old index, with new items no index names, or the new one, with
// old items it no longer names; the next opening removes such leftovers, so
// an event is never lost once committed and never listed twice.
//
// An index or an item that is not of this form (another program's, or
// damaged) is logged and dropped at opening; the queue goes on with what can
// be read.

#include "services/analytics/EventQueueStorage.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace furnish::analytics {

class LocalStorageEventQueueStorage final : public EventQueueStorage {
public:
    static constexpr std::string_view PREFIX = "furnish-analytics/";
    // localStorage gives a site about 5 million characters, shared with the player's values, so the
    // web queue keeps fewer payload bytes than the native one.
    static constexpr std::size_t MAX_QUEUE_BYTES = 1u << 20;

    // Null, after one warning, when the browser refuses storage: the queue then keeps to memory.
    static std::unique_ptr<LocalStorageEventQueueStorage> Open();

    std::vector<QueuedEvent> Load() override;
    bool Write(const std::vector<const QueuedEvent*>& added,
               const std::vector<std::int64_t>& removed) override;
    std::string Describe() const override;

    // The texts of the index and of an event's item, and back; the parses give none for a text
    // not of their form.
    static std::string EncodeIndex(const std::vector<std::int64_t>& ids);
    static std::optional<std::vector<std::int64_t>> DecodeIndex(std::string_view text);
    static std::string EncodeEvent(const QueuedEvent& event);
    static std::optional<QueuedEvent> DecodeEvent(std::int64_t id, std::string_view text);

private:
    LocalStorageEventQueueStorage() = default;

    // The ids the stored index lists, in order.
    std::vector<std::int64_t> _ids;
};

} // namespace furnish::analytics
