#pragma once
// How the tool gets the plug-in into the stand-in hook: the one place where the Linux
// tool (plug-in and stand-in linked in) and the Windows tool (Kelvane.asi and the
// stand-in ScriptHookV.dll loaded) differ.

#include <string>
#include <utility>
#include <vector>

namespace kelvane_sim {

// Makes sure that the plug-in and the stand-in hook are there to start it on, before a
// command that starts the plug-in does anything; throws, saying in one line what is
// missing, when they are not (the Windows tool needs ScriptHookV.dll and Kelvane.asi
// beside it).
void NeedStandIn(const std::string& command);

// Starts the plug-in as the game's loader would: afterwards its script is registered.
void LoadPlugin();
// Undoes LoadPlugin: the plug-in's script is unregistered.
void UnloadPlugin();

// The 25 settings, as "Key" and value text in file order, that the plug-in holds after
// its start-up in the current folder.
std::vector<std::pair<std::string, std::string>> EffectiveSettings();

}  // namespace kelvane_sim
