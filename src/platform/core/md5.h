#pragma once
// MD5 (RFC 1321) computed by the game itself, for builds without a crypto library (the
// browser). Desktop builds take the digest from OpenSSL (infra/md5_utils.cpp); the tests hold
// the two to the same answers.
#include <array>
#include <cstdint>
#include <string_view>

/// The 16 digest bytes of `input`.
std::array<std::uint8_t, 16> Md5Digest(std::string_view input);
