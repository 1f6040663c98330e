/*
 * Maps loader notifications to the hook: process attach registers scriptMain, process detach
 * unregisters it, and thread notifications are ignored.
 */
#include "plugin/plugin_entry.h"

#include "hook_interface/script_hook.h"
#include "plugin/script_main.h"

namespace kelvane {

int HandleModuleEvent(void* module, std::uint32_t reason) {
    if (reason == ProcessAttach) {
        scriptRegister(module, scriptMain);
    } else if (reason == ProcessDetach) {
        scriptUnregister(module);
    }
    return 1;
}

}  // namespace kelvane
