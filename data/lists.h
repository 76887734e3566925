/*
 * Turns lists into text, compares, searches, sorts and shuffles them, all through static templates
 * without shared state. Both text forms end in the ranged Join, which calls textOf for each item,
 * so a change to textOf shows in ToString and Join alike. Items of unusual types still get a text,
 * their type's name.
 */
#pragma once
// Lists: text forms, joining, comparison and shuffling of lists.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/number_text.h"
#include "data/type_of.h"
#include "platform/core/random.h"

class Lists {
public:
    // The text form of one item; an absent item gives "".
    template <class T>
    static std::string textOf(const T& v) {
        // The order of the tests matters: bool is also an integral type, so testing integers first
        // would write 1 and 0 instead of true and false.
        if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, float>) return numtext::ofFloat(v);
        else if constexpr (std::is_same_v<T, double>) return numtext::ofDouble(v);
        else if constexpr (std::is_integral_v<T>) return std::to_string(v);
        else if constexpr (std::is_enum_v<T>) return refl::enumText(typeOf<T>(), static_cast<int64_t>(v));
        else if constexpr (refl::IsOptional<T>::value) return v ? textOf(*v) : std::string();
        else if constexpr (refl::IsSharedPtr<T>::value) {
            // A record is shown by the name of its runtime class, not by its contents; other
            // pointees are written as their own values.
            if (!v) return {};
            if constexpr (refl::RecordClass<typename T::element_type>) return v->typeInfo().fullName;
            else return textOf(*v);
        } else return typeOf<T>().fullName;
    }

    // The list's type text, then "{ ", the items joined with ",", and " }".
    template <class T>
    static std::string ToString(const std::vector<T>& list) {
        return typeOf<std::vector<T>>().fullName + "{ " + Join(list, ",") + " }";
    }
    template <class T>
    static std::string Join(const std::vector<T>& list, std::string_view c) {
        return Join(list, c, 0, static_cast<int32_t>(list.size()));
    }
    // `count` items from `start`; "" when count is 0 or less.
    template <class T>
    static std::string Join(const std::vector<T>& list, std::string_view c, int32_t start, int32_t count) {
        if (count <= 0) return {};
        // Widening both numbers before adding keeps a large start plus count from overflowing
        // int32. A count of 0 or less has already returned, so start is not checked in that case.
        if (start < 0 || static_cast<size_t>(start) + static_cast<size_t>(count) > list.size())
            throw std::out_of_range("Join 的范围超出了列表：start=" + std::to_string(start) +
                                    " count=" + std::to_string(count) + " size=" + std::to_string(list.size()));
        std::string s;
        for (int32_t i = 0; i < count; ++i) {
            // The separator depends on the position alone, so absent items leave a gap: 1, absent,
            // 3 joined with a comma gives 1,,3.
            if (i) s += c;
            s += textOf(list[static_cast<size_t>(start + i)]);
        }
        return s;
    }

    // Both absent, or the same items in the same order.
    template <class T>
    static bool IsSame(const std::vector<T>* list1, const std::vector<T>* list2) {
        // An absent list differs from an empty one.
        if (!list1 || !list2) return !list1 && !list2;
        return *list1 == *list2;
    }
    template <class T>
    static bool IsSame(const std::optional<std::vector<T>>& list1, const std::optional<std::vector<T>>& list2) {
        return IsSame(list1 ? &*list1 : nullptr, list2 ? &*list2 : nullptr);
    }

    // Shuffles in place: each position in turn swaps with a uniformly drawn one.
    template <class T>
    static void Disorder(std::vector<T>& list) {
        const int32_t n = static_cast<int32_t>(list.size());
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = platform::Random::range(0, n);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }
    // Returns the numbers 0 to count - 1, each once, in shuffled order; a count of 0 or less gives
    // an empty list.
    static std::vector<int32_t> GetRandomNumArr(int32_t count) {
        std::vector<int32_t> a;
        for (int32_t i = 0; i < count; ++i) a.push_back(i);
        Disorder(a);
        return a;
    }

    template <class T>
    static int32_t ArrayIndexOf(const std::vector<T>& arr, const T& element) {
        // Returns the first match when the element occurs more than once.
        for (size_t i = 0; i < arr.size(); ++i)
            if (arr[i] == element) return static_cast<int32_t>(i);
        return -1;
    }
    template <class T>
    static void ArraySort(std::vector<T>& arr) {
        // Sorts ascending by operator<; items that compare equal may change their relative order.
        std::sort(arr.begin(), arr.end());
    }
};
