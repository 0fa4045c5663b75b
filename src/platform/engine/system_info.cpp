#include "platform/engine/system_info.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/utsname.h>
#include <unistd.h>
#endif

#include "platform/core/log.h"
#include "platform/engine/paths.h"

namespace {
bool IsIdentifier(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string MakeIdentifier() {
    std::random_device rd;
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 8; ++i) {
        unsigned v = rd();
        for (int j = 0; j < 4; ++j) {
            id += kHex[(v >> (j * 8)) & 0xf];
        }
    }
    return id;
}

std::string FirstLine(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}
}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    static std::mutex mutex;
    static std::string cached;
    std::lock_guard lock(mutex);
    if (!cached.empty()) return cached;
    namespace fs = std::filesystem;
    fs::path file = fs::path(Paths::UserDataFolder()) / "device-id";
    std::string stored = FirstLine(file);
    if (IsIdentifier(stored)) return cached = stored;
    cached = MakeIdentifier();
    // Written beside and renamed into place, so a crash never leaves half an identifier.
    std::error_code ec;
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << cached << '\n';
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Debug::LogWarning("SystemInfo: the installation identifier could not be stored in " + file.string() +
                          "; a new one is made next run");
    }
    return cached;
}

std::string SystemInfo::deviceModel() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::string product = FirstLine("/sys/class/dmi/id/product_name");
    if (!product.empty()) return product;
#endif
#if defined(__unix__) || defined(__APPLE__)
    utsname u{};
    if (uname(&u) == 0) return u.machine;
#endif
    return "";
}

std::string SystemInfo::operatingSystem() {
#if defined(__unix__) || defined(__APPLE__)
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
#endif
    return "";
}

int SystemInfo::systemMemorySize() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) return int((long long)pages * size / (1024 * 1024));
#endif
    return 0;
}

int SystemInfo::processorCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}
