#include "infra/md5_utils.h"

#include <array>
#include <memory>

#include "platform/core/log.h"

#ifdef __EMSCRIPTEN__
#include "platform/core/md5.h"
#else
#include <openssl/evp.h>
#endif

namespace {
std::string Hex(const unsigned char* digest, unsigned length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}
}  // namespace

std::string MD5Utils::GetMD5Hash(std::string_view input) {
#ifdef __EMSCRIPTEN__
    // The page has no crypto library: the game's own digest.
    std::array<std::uint8_t, 16> digest = Md5Digest(input);
    return Hex(digest.data(), unsigned(digest.size()));
#else
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        // Only a broken crypto library gets here; an empty text never matches a real digest.
        Debug::LogError("MD5Utils: the MD5 digest is not available from OpenSSL");
        return {};
    }
    return Hex(digest, length);
#endif
}
