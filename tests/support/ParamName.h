// ParamName: names a parameterised test after how its parameter prints (its PrintTo), the words
// joined in CamelCase, so ctest lists `OnTheRing` or `From30MetresContinuous` rather than a dump
// of the parameter's bytes. Pass it as the last argument of INSTANTIATE_TEST_SUITE_P.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace quenzo::test {

struct ParamName {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& test) const {
        const std::string printed = testing::PrintToString(test.param);
        std::string name;
        bool wordStart = true;
        for (unsigned char c : printed) {
            if (!std::isalnum(c)) {
                wordStart = true;
                continue;
            }
            name += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
        }
        return name.empty() ? "Empty" : name;
    }
};

}  // namespace quenzo::test
