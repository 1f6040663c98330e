// Linux: the plug-in and the stand-in are linked into the tool, so the plug-in's settings
// are read directly: the global record that its start-up filled.

#include "config/settings.h"
#include "config/value_format.h"
#include "plugin/linux_entry.h"
#include "plugin_module.h"

namespace kelvane_sim {

// Both are linked in.
void NeedStandIn(const std::string&) {}

void LoadPlugin() { kelvane::AttachPlugin(); }
void UnloadPlugin() { kelvane::DetachPlugin(); }

std::vector<std::pair<std::string, std::string>> EffectiveSettings() {
    return kelvane::SettingsAsText(kelvane::settings);
}

}  // namespace kelvane_sim
