#pragma once
// The process-wide publish/subscribe table. An event is a value of any enumeration; value 0 of
// two enumerations are two events. Each event carries one fixed signature of zero to five
// arguments, set by its first listener; a listener, a removal or a broadcast with another
// signature raises `EventCenterException` and leaves the table as it was.
//
// Broadcasting is synchronous, on the caller's thread, in the order listeners were added. The
// list called is the one that existed when the broadcast began: listeners added or removed by a
// listener take effect from the next broadcast. Main thread only, no locking.
//
// Names in messages: an enumeration's owner gives its values names by declaring, beside the
// enum, `std::string_view EnumName(MyEvent e)`; without one the number is written.
// Listener parameters are plain value types (int, std::string, an enum...), and a broadcast's
// argument types must be exactly those: `Broadcast(ev, 5)` sends an int, not a long.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "infra/delegate.h"

/// A listener of an event: the function called and its target object.
template <class... Args>
using Callback = Delegate<Args...>;

/// Raised on a signature mismatch; `what()` is the full message.
class EventCenterException final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class E>
concept EventEnum = std::is_enum_v<E>;

/// The enumerator's name when its owner declares `EnumName`, else its number.
template <EventEnum E>
std::string EventName(E e) {
    if constexpr (requires(E x) { EnumName(x); }) {
        return std::string(EnumName(e));
    } else {
        return std::to_string(static_cast<long long>(e));
    }
}

class EventCenter final {
public:
    template <EventEnum E, class... Args>
    static void AddListener(E eventType, Callback<Args...> callback);
    template <EventEnum E, class C, class M, class... Args>
        requires std::is_base_of_v<M, C>
    static void AddListener(E eventType, C* target, void (M::*method)(Args...)) {
        AddListener(eventType, Callback<Args...>::Bind(target, method));
    }

    template <EventEnum E, class... Args>
    static void AddListener(E eventType, void (*function)(Args...)) {
        AddListener(eventType, Callback<Args...>(function));
    }

    template <EventEnum E, class... Args>
    static void RemoveListener(E eventType, Callback<Args...> callback);
    template <EventEnum E, class C, class M, class... Args>
        requires std::is_base_of_v<M, C>
    static void RemoveListener(E eventType, C* target, void (M::*method)(Args...)) {
        RemoveListener(eventType, Callback<Args...>::Bind(target, method));
    }
    template <EventEnum E, class... Args>
    static void RemoveListener(E eventType, void (*function)(Args...)) {
        RemoveListener(eventType, Callback<Args...>(function));
    }

    template <EventEnum E, class... Args>
    static void Broadcast(E eventType, const Args&... args);

    /// Forgets every event (tests and shutdown).
    static void Clear();

private:
    struct EventKey {
        std::type_index type;
        int64_t value;
        bool operator==(const EventKey&) const = default;
    };
    struct EventKeyHash {
        size_t operator()(const EventKey& k) const noexcept {
            return k.type.hash_code() * 1000003u ^ std::hash<int64_t>()(k.value);
        }
    };
    // One event's callback: its signature and its invocation list. The list is never changed in
    // place; adding or removing builds a new one, so a running broadcast keeps its own.
    // `signature` null is the "holding none" state of an entry that has just been made.
    struct Entry {
        const std::type_info* signature = nullptr;
        std::string signatureName;
        std::shared_ptr<const void> listeners;
    };

    template <class... Args>
    using ListenerList = std::vector<Callback<Args...>>;

    template <EventEnum E>
    static EventKey KeyOf(E e) {
        return {std::type_index(typeid(E)), static_cast<int64_t>(e)};
    }
    template <class... Args>
    static const std::type_info& SignatureOf() {
        return typeid(Callback<Args...>);
    }
    template <class... Args>
    static std::string SignatureName() {
        if constexpr (sizeof...(Args) == 0) {
            return "Callback";
        } else {
            std::string s = "Callback<";
            bool first = true;
            ((s += (first ? "" : ", ") + DemangledTypeName(typeid(Args)), first = false), ...);
            return s + ">";
        }
    }

    static Entry* Find(const EventKey& key);
    static Entry& FindOrAdd(const EventKey& key);
    static void Erase(const EventKey& key);
    [[noreturn]] static void ThrowAddMismatch(const std::string& event, const Entry& entry, const std::string& given);
    [[noreturn]] static void ThrowRemoveMismatch(const std::string& event, const Entry& entry, const std::string& given);
    [[noreturn]] static void ThrowBroadcastMismatch(const std::string& event);
    static void LogNoEvent(const std::string& event);
    static void LogNoCallback(const std::string& event);

    static std::unordered_map<EventKey, Entry, EventKeyHash>& m_EventTable();
};

// ---- template definitions -------------------------------------------------------------

template <EventEnum E, class... Args>
void EventCenter::AddListener(E eventType, Callback<Args...> callback) {
    static_assert(sizeof...(Args) <= 5, "an event carries at most five arguments");
    static_assert((std::is_same_v<Args, std::decay_t<Args>> && ...),
                  "event listeners take their arguments by value");
    EventKey key = KeyOf(eventType);
    // Check before adding.
    Entry& entry = FindOrAdd(key);
    if (entry.signature && *entry.signature != SignatureOf<Args...>())
        ThrowAddMismatch(EventName(eventType), entry, SignatureName<Args...>());

    auto list = std::make_shared<ListenerList<Args...>>();
    if (entry.listeners) *list = *std::static_pointer_cast<const ListenerList<Args...>>(entry.listeners);
    list->push_back(std::move(callback));
    entry.signature = &SignatureOf<Args...>();
    entry.signatureName = SignatureName<Args...>();
    entry.listeners = std::move(list);
}

template <EventEnum E, class... Args>
void EventCenter::RemoveListener(E eventType, Callback<Args...> callback) {
    EventKey key = KeyOf(eventType);
    // Check before removing.
    Entry* entry = Find(key);
    if (!entry) {
        LogNoEvent(EventName(eventType));
        return;
    }
    if (!entry->signature) {
        LogNoCallback(EventName(eventType));
        Erase(key);
        return;
    }
    if (*entry->signature != SignatureOf<Args...>())
        ThrowRemoveMismatch(EventName(eventType), *entry, SignatureName<Args...>());

    // The last occurrence goes, as when a delegate is taken out of an invocation list.
    const auto& current = *std::static_pointer_cast<const ListenerList<Args...>>(entry->listeners);
    for (size_t i = current.size(); i-- > 0;) {
        if (!(current[i] == callback)) continue;
        auto list = std::make_shared<ListenerList<Args...>>(current);
        list->erase(list->begin() + std::ptrdiff_t(i));
        if (list->empty()) {
            Erase(key);
        } else {
            entry->listeners = std::move(list);
        }
        return;
    }
}

template <EventEnum E, class... Args>
void EventCenter::Broadcast(E eventType, const Args&... args) {
    EventKey key = KeyOf(eventType);
    Entry* entry = Find(key);
    if (!entry) return;
    if (!entry->signature || *entry->signature != SignatureOf<std::decay_t<Args>...>())
        ThrowBroadcastMismatch(EventName(eventType));
    // Hold the list as it is now: listeners may change the table.
    auto list = std::static_pointer_cast<const ListenerList<std::decay_t<Args>...>>(entry->listeners);
    for (const auto& listener : *list) listener(args...);
}
