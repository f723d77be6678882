#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

// The one reading of a whole number that every option and header field goes through, so the
// command line and the window accept the same spellings: plain decimal digits and nothing else.
// A sign ("+16", "-1"), spaces, a radix prefix or trailing text are not a number, and neither is
// a value too large for 64 bits, so an overflowing field is refused instead of wrapping.
namespace numbers {

inline std::optional<std::uint64_t> parseDecimal(std::string_view text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// parseDecimal within [min, max]; nullopt outside it.
template <typename T>
std::optional<T> parseInRange(std::string_view text, T min, T max)
{
    const std::optional<std::uint64_t> value = parseDecimal(text);
    if (!value || *value < std::uint64_t(min) || *value > std::uint64_t(max))
        return std::nullopt;
    return T(*value);
}

// The value of a hex digit (either case), or -1 for any other character.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace numbers
