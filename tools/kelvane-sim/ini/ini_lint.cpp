#include "ini/ini_lint.h"

#include "config/config_reader.h"
#include "config/config_text.h"
#include "config/settings.h"
#include "config/value_format.h"
#include "ini/config_file_state.h"

namespace kelvane_sim {

std::optional<LintReport> LintConfigFile(const std::filesystem::path& file) {
    if (InspectConfigFile(file).kind != ConfigFileKind::Readable) return std::nullopt;
    const std::optional<kelvane::ConfigText> text = kelvane::ReadConfigText(file);
    if (!text) return std::nullopt;
    // The record starts all zero, and no default applies because the file exists.
    kelvane::Settings settings;
    kelvane::LoadSettingsFromText(text->text, settings);
    return LintReport{kelvane::ReportOnConfigText(*text), kelvane::SettingsAsText(settings)};
}

}  // namespace kelvane_sim
