// Names and printed values for the rows of table tests, so that a failing case can be named,
// filtered and rerun, and says what it was given. tests/CheckTestNames.cmake keeps every table
// case named.
#pragma once

#include "geometry/Vec3.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace weft {

// Text as part of a test's name: letters and digits stay, and each run of anything else between
// them becomes one '_' ("held: knock is unavailable" gives held_knock_is_unavailable).
inline std::string CaseName(std::string_view Text) {
    std::string Name;
    bool Gap = false;
    for (const char C : Text) {
        if (!std::isalnum(static_cast<unsigned char>(C))) {
            Gap = true;
            continue;
        }
        if (Gap && !Name.empty()) {
            Name += '_';
        }
        Gap = false;
        Name += C;
    }
    return Name;
}

// A whole number as part of a test's name, which may not hold a minus sign: "m5" for -5.
inline std::string NumberName(std::int64_t V) {
    std::string Name(V < 0 ? "m" : "");
    Name += std::to_string(V < 0 ? -static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V));
    return Name;
}

// Names each case of a table by the Name of its row.
struct TNameOfRow {
    template <typename TRow>
    std::string operator()(const testing::TestParamInfo<TRow>& Info) const {
        return CaseName(Info.param.Name);
    }
};

// A double as the shortest text that reads back as the same double: 220.000001, not 220.
inline std::string NumberText(double V) {
    char Text[32];
#if defined(__cpp_lib_to_chars)
    const auto End = std::to_chars(Text, Text + sizeof Text, V).ptr;
    return std::string(Text, End);
#else
    // Emscripten's C++ library cannot write a double: the fewest digits that read back.
    for (int Digits = 1;; ++Digits) {
        std::snprintf(Text, sizeof Text, "%.*g", Digits, V);
        if (Digits == 17 || std::strtod(Text, nullptr) == V) {
            return Text;
        }
    }
#endif
}

// A vector as "(x, y, z)", each part exact.
inline std::string VecText(TVec3 V) {
    std::string Text(1, '(');
    Text += NumberText(V.X);
    Text += ", ";
    Text += NumberText(V.Y);
    Text += ", ";
    Text += NumberText(V.Z);
    Text += ')';
    return Text;
}

} // namespace weft
