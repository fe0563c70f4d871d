/*
 * Keeps the queue in the browser's local storage, with one item per event and an index item that
 * lists the ids that count. Local storage has no transactions, so the index serves as the commit
 * point: event items are written before it and deleted after it. Loading trusts the index, skips
 * listed events it cannot decode and sweeps away items under the prefix that the index does not
 * name. The member _ids mirrors the ids of the stored index in rising order, and later writes are
 * worked out against it.
 */
#include "services/analytics/LocalStorageEventQueueStorage.h"

#include "engine/core/Log.h"
#include "engine/storage/LocalStorage.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace furnish::analytics {

namespace {
// Names the format, so an item of another program or of a later layout is not misread.
constexpr std::string_view INDEX_HEADER = "furnish-queue 1";
constexpr std::string_view INDEX_NAME = "index";

std::string IndexItem() {
    return std::string(LocalStorageEventQueueStorage::PREFIX) + std::string(INDEX_NAME);
}

std::string EventItem(std::int64_t id) {
    // Event 42 is named by the prefix followed by e42; the letter e keeps event names apart from
    // the index item.
    return fmt::format("{}e{}", LocalStorageEventQueueStorage::PREFIX, id);
}
} // namespace

std::unique_ptr<LocalStorageEventQueueStorage> LocalStorageEventQueueStorage::Open() {
    if (std::optional<std::string> refusal = LocalStorage::Refusal()) {
        Log::Warning("analytics queue: no local storage ({}); this visit's events are kept in memory only",
                     *refusal);
        // EventQueue accepts a null storage and then works in memory.
        return nullptr;
    }
    return std::unique_ptr<LocalStorageEventQueueStorage>(new LocalStorageEventQueueStorage());
}

std::string LocalStorageEventQueueStorage::Describe() const {
    return fmt::format("localStorage {}", PREFIX);
}

std::string LocalStorageEventQueueStorage::EncodeIndex(const std::vector<std::int64_t>& ids) {
    std::string text(INDEX_HEADER);
    for (std::int64_t id : ids) {
        fmt::format_to(std::back_inserter(text), " {}", id);
    }
    return text;
}

std::optional<std::vector<std::int64_t>> LocalStorageEventQueueStorage::DecodeIndex(std::string_view text) {
    // A text shorter than the header fails here too, since substr just returns what there is.
    if (text.substr(0, INDEX_HEADER.size()) != INDEX_HEADER) {
        return std::nullopt;
    }
    std::vector<std::int64_t> ids;
    const char* at = text.data() + INDEX_HEADER.size();
    const char* end = text.data() + text.size();
    while (at != end) {
        // Every id needs a space before it, which also catches a longer number in the header:
        // "furnish-queue 12" matches the prefix but leaves a 2 where a space must be. The header
        // alone is a valid empty index.
        if (*at++ != ' ') {
            return std::nullopt;
        }
        std::int64_t id = 0;
        const auto [next, error] = std::from_chars(at, end, id);
        // Ids are positive and the queue lists them in the order they were recorded.
        if (error != std::errc{} || id <= 0 || (!ids.empty() && id <= ids.back())) {
            return std::nullopt;
        }
        ids.push_back(id);
        at = next;
    }
    return ids;
}

std::string LocalStorageEventQueueStorage::EncodeEvent(const QueuedEvent& event) {
    // The first newline is the separator, so a payload may contain newlines but a service name
    // must not.
    return event.service + "\n" + event.payload;
}

std::optional<QueuedEvent> LocalStorageEventQueueStorage::DecodeEvent(std::int64_t id,
                                                                      std::string_view text) {
    const std::size_t newline = text.find('\n');
    // A payload is one event of a wire format: a JSON object.
    if (newline == 0 || newline == std::string_view::npos || text.substr(newline + 1, 1) != "{") {
        return std::nullopt;
    }
    return QueuedEvent{id, std::string(text.substr(0, newline)), std::string(text.substr(newline + 1))};
}

std::vector<QueuedEvent> LocalStorageEventQueueStorage::Load() {
    std::vector<QueuedEvent> events;
    // Starting from empty lets a repeated Load rebuild the list instead of adding to it.
    _ids.clear();
    const std::optional<std::string> index = LocalStorage::Get(IndexItem());
    std::vector<std::int64_t> listed;
    bool readable = true;
    if (index) {
        if (std::optional<std::vector<std::int64_t>> ids = DecodeIndex(*index)) {
            listed = std::move(*ids);
        } else {
            readable = false;
            Log::Warning("analytics queue {}: the item {} is not a queue index; starting a fresh queue",
                         Describe(), IndexItem());
        }
    }
    std::size_t unreadable = 0;
    for (std::int64_t id : listed) {
        const std::optional<std::string> text = LocalStorage::Get(EventItem(id));
        std::optional<QueuedEvent> event = text ? DecodeEvent(id, *text) : std::nullopt;
        if (!event) {
            ++unreadable;
            continue;
        }
        // Just the ids that decoded are kept, so the sweep below also deletes the items of
        // unreadable events.
        _ids.push_back(id);
        events.push_back(std::move(*event));
    }
    if (unreadable > 0) {
        Log::Warning("analytics queue {}: {} of the {} listed events are missing or unreadable; dropped them",
                     Describe(), unreadable, listed.size());
    }
    // What the index does not name is the rest of a write a closed page cut short, or unreadable.
    const std::set<std::string> kept = [this] {
        std::set<std::string> names{IndexItem()};
        for (std::int64_t id : _ids) {
            names.insert(EventItem(id));
        }
        return names;
    }();
    std::size_t leftovers = 0;
    for (const std::string& name : LocalStorage::NamesStartingWith(PREFIX)) {
        // The index item is among the kept names, so the sweep spares it. With no index, or an
        // unreadable one, all event items go.
        if (!kept.contains(name)) {
            leftovers += LocalStorage::Remove(name) ? 1 : 0;
        }
    }
    if (leftovers > 0) {
        Log::Debug("analytics queue {}: removed {} items no index names", Describe(), leftovers);
    }
    // An index that named what could not be kept is replaced by one of what was.
    if (index && (!readable || unreadable > 0)) {
        LocalStorage::Set(IndexItem(), EncodeIndex(_ids));
    }
    return events;
}

bool LocalStorageEventQueueStorage::Write(const std::vector<const QueuedEvent*>& added,
                                          const std::vector<std::int64_t>& removed) {
    std::vector<std::int64_t> ids;
    ids.reserve(_ids.size() + added.size());
    // The removed ids come in the order of their removal, which need not be sorted, so they go
    // into a set for lookup.
    const std::set<std::int64_t> gone(removed.begin(), removed.end());
    // Works on a copy, so _ids still matches the stored index if a later step fails. With stored
    // ids 1, 2 and 3, added 4 and 5, and removed 2, the new index lists 1, 3, 4 and 5.
    std::copy_if(_ids.begin(), _ids.end(), std::back_inserter(ids),
                 [&gone](std::int64_t id) { return !gone.contains(id); });
    std::vector<std::int64_t> written;
    // Items no index names yet are not in the queue, so a failure leaves it as it was.
    auto undo = [&written] {
        for (std::int64_t id : written) {
            LocalStorage::Remove(EventItem(id));
        }
        return false;
    };
    for (const QueuedEvent* event : added) {
        if (std::binary_search(_ids.begin(), _ids.end(), event->id)) {
            continue; // stored already
        }
        if (!LocalStorage::Set(EventItem(event->id), EncodeEvent(*event))) {
            return undo();
        }
        // Noted just after a successful write, so undo deletes items made by this call and leaves
        // those of earlier commits alone.
        written.push_back(event->id);
        ids.push_back(event->id);
    }
    // DecodeIndex refuses ids that do not rise, and the binary searches over _ids need the same
    // order.
    std::sort(ids.begin(), ids.end());
    // Until this succeeds the old index still stands and names the removed events, so their items
    // must not be deleted earlier. If the page closes before it, the new items are swept at the
    // next Load.
    if (!LocalStorage::Set(IndexItem(), EncodeIndex(ids))) {
        return undo();
    }
    // Committed; an item left behind here is removed at the next opening.
    for (std::int64_t id : removed) {
        if (std::binary_search(_ids.begin(), _ids.end(), id)) {
            LocalStorage::Remove(EventItem(id));
        }
    }
    // Replaced last, because the loop above still looks up ids in the old list.
    _ids = std::move(ids);
    return true;
}

} // namespace furnish::analytics
