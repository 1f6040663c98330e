/*
 * Runs the plug-in: it seeds rand from TickCount, writes the default configuration and loads
 * settings. It then loops UpdateFrame and scriptWait(0) forever, keeping one CabState across
 * frames.
 */
#include "host/script_main.h"

#include <cstdlib>

#include "cab/cab_state.h"
#include "cab/frame_update.h"
#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "script_hook.h"
#include "host/tick_count.h"

namespace kelvane {

void scriptMain() {
    std::srand(TickCount());
    WriteDefaultConfig(settings);
    LoadSettings(settings);
    CabState state;
    for (;;) {
        UpdateFrame(state);
        scriptWait(0);
    }
}

}  // namespace kelvane
