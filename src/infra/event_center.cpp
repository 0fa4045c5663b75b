/*
 * Holds the parts of the event table that do not depend on a listener's signature: lookup,
 * insertion, removal and the error messages. The templates in the header call these and handle the
 * typed listener lists themselves.
 */
#include "infra/event_center.h"

#include "platform/core/log.h"
#include "platform/core/string_format.h"

// Built on first use, so static initialisers elsewhere can already register listeners.
std::unordered_map<EventCenter::EventKey, EventCenter::Entry, EventCenter::EventKeyHash>& EventCenter::m_EventTable() {
    static std::unordered_map<EventKey, Entry, EventKeyHash> table;
    return table;
}

// The pointer survives later insertions, but not the erasure of its own entry.
EventCenter::Entry* EventCenter::Find(const EventKey& key) {
    auto& table = m_EventTable();
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// A new entry has a null signature, which AddListener then fills in.
EventCenter::Entry& EventCenter::FindOrAdd(const EventKey& key) { return m_EventTable()[key]; }

void EventCenter::Erase(const EventKey& key) { m_EventTable().erase(key); }

// A running broadcast shares ownership of its list and still finishes.
void EventCenter::Clear() { m_EventTable().clear(); }

void EventCenter::ThrowAddMismatch(const std::string& event, const Entry& entry, const std::string& given) {
    throw EventCenterException(FormatIndexed(
        "尝试为事件{0}添加不同类型的委托，当前事件所对应委托是{1}，要添加的委托类型为{2}", event,
        entry.signatureName, given));
}

void EventCenter::ThrowRemoveMismatch(const std::string& event, const Entry& entry, const std::string& given) {
    throw EventCenterException(FormatIndexed(
        "移除监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{2}", event,
        entry.signatureName, given));
}

void EventCenter::ThrowBroadcastMismatch(const std::string& event) {
    throw EventCenterException(FormatIndexed("广播事件错误：事件{0}对应的委托有不同类型", event));
}

void EventCenter::LogNoEvent(const std::string& event) {
    Debug::Log(FormatIndexed("移除监听错误：没有事件码{0}", event));
}

void EventCenter::LogNoCallback(const std::string& event) {
    Debug::Log(FormatIndexed("移除监听错误：事件{0}没有对应的委托", event));
}
