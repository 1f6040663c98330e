/*
 * Seeds rand from the tick count, reads the configuration once at start, then updates one CabState
 * per frame forever, yielding after each.
 */
#include "plugin/script_main.h"

#include <cstdlib>

#include "cab/cab_state.h"
#include "cab/frame_update.h"
#include "config/config_log.h"
#include "hook_interface/script_hook.h"
#include "plugin/tick_count.h"

namespace kelvane {

void scriptMain() {
    std::srand(TickCount());
    ReadConfigFile(settings, ConfigRead::AtStart);
    CabState state;
    for (;;) {
        UpdateFrame(state);
        scriptWait(0);
    }
}

}  // namespace kelvane
