// The names of a property node's values, in order, for tests that check what a writer wrote.
#pragma once

#include "kernel/ClassProperty.h"

#include <string>
#include <vector>

namespace TestSupport {

inline std::vector<std::string> ValueNames(const Platform::IClassProperty& node) {
    std::vector<std::string> names;
    for (int i = 0; i < node.GetValueCount(); ++i)
        names.push_back(node.GetValueName(i).ToUtf8());
    return names;
}

} // namespace TestSupport
