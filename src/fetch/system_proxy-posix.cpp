#include "fetch/system_proxy.h"

// Linux has no proxy setting of its own beyond the variables.
std::optional<ProxySetting> userProxySetting() { return std::nullopt; }
