#pragma once
// Sums of amounts that a save may hold at the very edge of their type (a
// crafted or damaged record): the result stops at the type's limit instead of
// wrapping round to the other end.
#include <limits>
#include <type_traits>

template <class T>
constexpr T addSaturated(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T>
constexpr T subtractSaturated(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
