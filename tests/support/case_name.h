#pragma once
// Names each case of a parameterised test by its parameter's `name` field, so that a
// failing case can be named and rerun: Suite/Case instead of a dump of its bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kelvane_test {

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

// The same for a `name` written as free text: its letters and digits, each word begun with
// a capital ("a frame time of zero" names AFrameTimeOfZero).
struct CaseNameFromText {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name;
        bool upper = true;
        for (char c : std::string(info.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    }
};

}  // namespace kelvane_test
