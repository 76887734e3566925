#pragma once
// A JSON number that a float can hold: finite and within the float's range (a
// larger double would not convert safely).
#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

namespace platform {

inline bool isFloat(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

}  // namespace platform
