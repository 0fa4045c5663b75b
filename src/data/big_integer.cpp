/*
 * Does signed arithmetic in two layers: the Magnitude helpers work on bare limb vectors and ignore
 * signs, while the operators choose the helper and the sign of the result. Subtraction and
 * multiplication can leave zero limbs at the top, so Parse, addition and multiplication finish
 * with Trim, which restores the single form each value has. Comparison depends on that form, since
 * it takes the longer vector for the larger number.
 */
#include "data/big_integer.h"

#include <algorithm>

BigInteger::BigInteger(long long value) {
    negative_ = value < 0;
    // Through unsigned arithmetic so that the most negative value has a magnitude too.
    unsigned long long magnitude = negative_ ? 0ull - static_cast<unsigned long long>(value) : value;
    while (magnitude) {
        limbs_.push_back(uint32_t(magnitude % kBase));
        magnitude /= kBase;
    }
}

std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    BigInteger result;
    // Cuts nine digits at a time from the right, so only the top limb may come from fewer:
    // "1234567890" gives 234567890, then 1. Nine digits stay below kBase, so no limb overflows.
    for (size_t end = text.size(); end > 0;) {
        size_t start = end >= 9 ? end - 9 : 0;
        uint32_t limb = 0;
        for (size_t i = start; i < end; ++i) limb = limb * 10 + uint32_t(text[i] - '0');
        result.limbs_.push_back(limb);
        end = start;
    }
    result.negative_ = negative;
    // Drops limbs made of leading zeros and turns "-0" into plain zero.
    result.Trim();
    return result;
}

std::string BigInteger::ToString() const {
    if (limbs_.empty()) return "0";
    std::string out = negative_ ? "-" : "";
    out += std::to_string(limbs_.back());
    for (size_t i = limbs_.size() - 1; i-- > 0;) {
        std::string part = std::to_string(limbs_[i]);
        // Lower limbs need their leading zeros back: {5, 1} is 1000000005, not 15.
        out += std::string(9 - part.size(), '0') + part;
    }
    return out;
}

void BigInteger::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    if (limbs_.empty()) negative_ = false;
}

int BigInteger::CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

std::vector<uint32_t> BigInteger::AddMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<uint32_t> out;
    uint32_t carry = 0;
    // A carry left after the longer operand adds one more limb: 999999999 + 1 gives {0, 1}.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        uint64_t sum = uint64_t(carry) + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
        out.push_back(uint32_t(sum % kBase));
        carry = uint32_t(sum / kBase);
    }
    return out;
}

std::vector<uint32_t> BigInteger::SubtractMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<uint32_t> out;
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // A negative digit takes kBase from the next limb: {0, 1} - {1} gives {999999999, 0},
        // whose top zero is left to Trim.
        int64_t d = int64_t(a[i]) - borrow - (i < b.size() ? b[i] : 0);
        borrow = d < 0;
        out.push_back(uint32_t(d < 0 ? d + kBase : d));
    }
    return out;
}

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
    if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    int c = BigInteger::CompareMagnitude(a.limbs_, b.limbs_);
    // Among negatives the larger magnitude is the smaller number.
    if (a.negative_) c = -c;
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

BigInteger BigInteger::operator-() const {
    BigInteger r = *this;
    // Zero keeps its sign flag clear, or it would differ from plain zero under the
    // member-by-member ==.
    if (!r.limbs_.empty()) r.negative_ = !r.negative_;
    return r;
}

BigInteger operator+(const BigInteger& a, const BigInteger& b) {
    BigInteger r;
    if (a.negative_ == b.negative_) {
        r.limbs_ = BigInteger::AddMagnitude(a.limbs_, b.limbs_);
        r.negative_ = a.negative_;
    } else if (BigInteger::CompareMagnitude(a.limbs_, b.limbs_) >= 0) {
        r.limbs_ = BigInteger::SubtractMagnitude(a.limbs_, b.limbs_);
        r.negative_ = a.negative_;
    } else {
        // Takes the sign of the larger magnitude: 5 + (-8) computes 8 - 5 and gives -3.
        r.limbs_ = BigInteger::SubtractMagnitude(b.limbs_, a.limbs_);
        r.negative_ = b.negative_;
    }
    r.Trim();
    return r;
}

BigInteger operator-(const BigInteger& a, const BigInteger& b) { return a + (-b); }

BigInteger operator*(const BigInteger& a, const BigInteger& b) {
    if (a.IsZero() || b.IsZero()) return {};
    std::vector<uint64_t> acc(a.limbs_.size() + b.limbs_.size() + 1, 0);
    for (size_t i = 0; i < a.limbs_.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.limbs_.size() || carry; ++j) {
            // Cannot overflow: the product is at most (10^9 - 1)^2, and the stored limb and the
            // carry are each below 10^9, so the sum stays under 10^18.
            uint64_t cur = acc[i + j] + carry + (j < b.limbs_.size() ? uint64_t(a.limbs_[i]) * b.limbs_[j] : 0);
            acc[i + j] = cur % BigInteger::kBase;
            carry = cur / BigInteger::kBase;
        }
    }
    BigInteger r;
    for (uint64_t v : acc) r.limbs_.push_back(uint32_t(v));
    r.negative_ = a.negative_ != b.negative_;
    r.Trim();
    return r;
}
