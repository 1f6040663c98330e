// Windows: Kelvane.asi is loaded from the tool's own folder with LoadLibrary, as the
// game's loader does; the loader calls its DllMain, which registers with the stand-in
// ScriptHookV.dll beside it. The stand-in is loaded only by the commands that start the
// plug-in (config, ride, run), so that lint and curves run anywhere, even without it; the
// host API functions that the tool calls are defined here, each calling the stand-in's.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "config/settings.h"
#include "config/value_format.h"
#include "host_api/kelvane_sim_host.h"
#include "plugin_module.h"

namespace kelvane_sim {

namespace {

constexpr const char* PluginName = "Kelvane.asi";
constexpr const char* StandInName = "ScriptHookV.dll";
// An export that only the stand-in has: the game's script hook has none of its host API.
constexpr const char* StandInMark = "KsimReset";

HMODULE plugin = nullptr;
HMODULE standIn = nullptr;

std::filesystem::path ToolFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw std::runtime_error("cannot find the tool's own folder");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

// Whether the DLL is the stand-in, looked at without running any of its code (the game's
// own script hook must not start outside the game): the stand-in's export table names its
// host API, which the game's hook has none of.
bool IsTheStandIn(const std::filesystem::path& dll) {
    std::ifstream in(dll, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.find(std::string(StandInMark) + '\0') != std::string::npos;
}

}  // namespace

template <typename Function>
Function StandInFunction(const char* name) {
    const FARPROC found = standIn == nullptr ? nullptr : GetProcAddress(standIn, name);
    if (found == nullptr) throw std::runtime_error(std::string("the stand-in ScriptHookV.dll gives no ") + name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

void NeedStandIn(const std::string& command) {
    if (standIn != nullptr) return;
    const std::filesystem::path folder = ToolFolder();
    const std::string without = "; lint and curves run without it";
    std::error_code error;
    if (!std::filesystem::exists(folder / PluginName, error)) {
        throw std::runtime_error(command + " starts the plug-in, Kelvane.asi, which is not beside kelvane-sim.exe" +
                                 without);
    }
    const std::string needs = command + " starts the plug-in on the stand-in ScriptHookV.dll of kelvane-sim's own build";
    const std::filesystem::path dll = folder / StandInName;
    if (!std::filesystem::exists(dll, error)) {
        throw std::runtime_error(needs + ", which is not beside kelvane-sim.exe" + without);
    }
    if (!IsTheStandIn(dll)) {
        throw std::runtime_error(needs + ", and the ScriptHookV.dll beside kelvane-sim.exe is another one (the game's "
                                         "script hook?)" + without);
    }
    standIn = LoadLibraryW(dll.c_str());
    if (standIn == nullptr) {
        throw std::runtime_error(needs + ", which cannot be loaded (error " + std::to_string(GetLastError()) + ")" +
                                 without);
    }
}

void LoadPlugin() {
    if (plugin != nullptr) return;
    const std::filesystem::path path = ToolFolder() / PluginName;
    plugin = LoadLibraryW(path.c_str());
    if (plugin == nullptr) {
        throw std::runtime_error("cannot load " + path.string() + " (error " + std::to_string(GetLastError()) + ")");
    }
}

void UnloadPlugin() {
    if (plugin == nullptr) return;
    FreeLibrary(plugin);
    plugin = nullptr;
}

// The DLL's settings live in the DLL's own copy of the configuration code, out of
// reach. The tool runs the same start-up steps with the same code in the same folder,
// after the DLL's start-up ran, from the same all-zero record. That gives exactly the
// DLL's settings in every case: a file the DLL just wrote is read in full; a file that
// existed is read from zero, as the DLL read it; in a folder that cannot be written,
// or with a file that cannot be read, both apply the defaults and read nothing.
std::vector<std::pair<std::string, std::string>> EffectiveSettings() {
    kelvane::Settings settings;
    kelvane::WriteDefaultConfig(settings);
    kelvane::LoadSettings(settings);
    return kelvane::SettingsAsText(settings);
}

}  // namespace kelvane_sim

// The host API as the tool calls it, handed on to the stand-in that NeedStandIn loaded.
using kelvane_sim::StandInFunction;

void KsimReset(void) { StandInFunction<decltype(&KsimReset)>("KsimReset")(); }

void KsimRunFrames(int count, float frameTime) {
    StandInFunction<decltype(&KsimRunFrames)>("KsimRunFrames")(count, frameTime);
}

int KsimLoadScenarioFile(const char* path, KsimLineSink errors, void* context) {
    return StandInFunction<decltype(&KsimLoadScenarioFile)>("KsimLoadScenarioFile")(path, errors, context);
}

int KsimLoadScenarioText(const char* text, const char* origin, KsimLineSink errors, void* context) {
    return StandInFunction<decltype(&KsimLoadScenarioText)>("KsimLoadScenarioText")(text, origin, errors, context);
}

int KsimPlayScenario(const KsimPlayOutputs* outputs) {
    return StandInFunction<decltype(&KsimPlayScenario)>("KsimPlayScenario")(outputs);
}
