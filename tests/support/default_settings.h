#pragma once
// The settings record as ApplyDefaults makes it.

#include "config/settings.h"

namespace kelvane_test {

inline kelvane::Settings DefaultSettings() {
    kelvane::Settings defaults;
    kelvane::ApplyDefaults(defaults);
    return defaults;
}

}  // namespace kelvane_test
