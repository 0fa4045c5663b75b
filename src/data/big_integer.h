#pragma once
// A signed integer of any size, kept as decimal-friendly limbs (base 10^9, least significant
// first). Enough arithmetic for counters that may outgrow 64 bits: comparison, addition,
// subtraction and multiplication, and conversion to and from decimal text.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BigInteger {
public:
    BigInteger() = default;
    BigInteger(long long value);  // NOLINT: implicit, as an integer literal would be

    /// Decimal text with an optional sign ("-12", "+7", "0"); nothing for anything else.
    static std::optional<BigInteger> Parse(std::string_view text);
    std::string ToString() const;

    bool IsZero() const { return limbs_.empty(); }
    bool IsNegative() const { return negative_; }

    friend bool operator==(const BigInteger&, const BigInteger&) = default;
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b);
    BigInteger operator-() const;
    BigInteger& operator+=(const BigInteger& o) { return *this = *this + o; }
    BigInteger& operator-=(const BigInteger& o) { return *this = *this - o; }

private:
    static constexpr uint32_t kBase = 1000000000;
    static int CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
    static std::vector<uint32_t> AddMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
    // a - b for |a| >= |b|.
    static std::vector<uint32_t> SubtractMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
    void Trim();

    bool negative_ = false;          // never true for zero
    std::vector<uint32_t> limbs_;    // empty for zero
};
