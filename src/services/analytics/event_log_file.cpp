/*
 * Builds usage records as JSON objects and appends them to a size-limited file. LocalEventStore
 * creates one shared EventLogFile at the first Keep and passes it each line; the file itself is
 * opened only by the first Append.
 */
#include "services/analytics/event_log_file.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "infra/date_time.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"

namespace {
// The bridge hands over JSON text; embed it as JSON, or as a text if it is not.
OrderedJson Embedded(const std::string& json) {
    auto parsed = ParseJson(json);
    return parsed ? std::move(*parsed) : OrderedJson(json);
}

std::unique_ptr<EventLogFile>& Store() {
    static std::unique_ptr<EventLogFile> store;
    return store;
}
}  // namespace

OrderedJson EventLines::Event(const std::string& name, const std::string& json) {
    return {{"time", DateTime::Now().ToString()}, {"kind", "event"}, {"name", name}, {"properties", Embedded(json)}};
}

OrderedJson EventLines::UserInfo(const std::string& json) {
    return {{"time", DateTime::Now().ToString()}, {"kind", "user_info"}, {"properties", Embedded(json)}};
}

OrderedJson EventLines::UserProperty(const std::string& key, const std::string& value) {
    return {{"time", DateTime::Now().ToString()}, {"kind", "user_property"}, {"key", key}, {"value", value}};
}

void EventLogFile::Append(const OrderedJson& json) {
    // After a failed first open this object drops further lines without trying again; for the
    // shared store, Reset gives a fresh start.
    if (failed_) return;
    std::string line = WriteJson(json);
    if (!out_.is_open()) {
        std::error_code ec;
        // Bytes left by earlier runs count towards the limit, since the file is opened for
        // appending.
        written_ = std::filesystem::exists(path_, ec) ? size_t(std::filesystem::file_size(path_, ec)) : 0;
        out_.open(path_, std::ios::app | std::ios::binary);
        if (!out_) {
            failed_ = true;
            Debug::LogError("analytics event log " + path_ + " cannot be written");
            return;
        }
    }
    if (written_ + line.size() > rotateBytes_) {
        // Windows does not normally rename a file that is still open, so the stream is closed
        // first.
        out_.close();
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        // Truncating keeps the size bounded even if the rename failed, at the cost of the old
        // lines.
        out_.open(path_, std::ios::trunc | std::ios::binary);
        written_ = 0;
    }
    out_ << line << '\n';
    // Flushed line by line, so a crash of the game does not lose lines still in the stream's
    // buffer.
    out_.flush();
    written_ += line.size() + 1;
}

void LocalEventStore::Keep(const OrderedJson& line) {
    auto& store = Store();
    if (!store) store = std::make_unique<EventLogFile>(Paths::UserDataFolder() + "/" + kFileName, kRotateBytes);
    store->Append(line);
}

std::string LocalEventStore::Path() { return Store() ? Store()->path() : std::string(); }

void LocalEventStore::Reset() { Store().reset(); }
