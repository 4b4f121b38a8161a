#pragma once

// Names of the cases of parameterised tests. Without them gtest names a case by its index and
// prints it as its bytes, which hold addresses that change from run to run: a failing case could
// not be found and run again. A case type gets a PrintTo that prints its name, and the suite
// ::testing::PrintToStringParamName() as its name generator.
#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

// `text` with every character other than a letter or a digit made '_', as gtest's names must be.
inline std::string identifier(std::string_view text)
{
    std::string name;
    for (const char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// A screen's shape as a name: "Height568System70".
inline std::string screenName(int height, std::string_view systemVersion)
{
    std::string version;
    for (const char c : systemVersion)
        if (c != '.')
            version += c;
    return "Height" + std::to_string(height) + "System" + identifier(version);
}

} // namespace testsupport
