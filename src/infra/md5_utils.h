#pragma once
// MD5 (RFC 1321) of a text, as 32 lower-case hex digits. A checksum for signing requests to the
// publisher's servers, not a protection of secrets.
#include <string>
#include <string_view>

class MD5Utils final {
public:
    /// The digest of `input`'s bytes (the game's texts are UTF-8), two hex digits per byte in
    /// digest order.
    static std::string GetMD5Hash(std::string_view input);
};
