#include "ini/ini_lint.h"

#include "config/config_text.h"
#include "ini/config_file_state.h"

namespace kelvane_sim {

std::optional<kelvane::ConfigReport> LintConfigFile(const std::filesystem::path& file) {
    if (InspectConfigFile(file).kind != ConfigFileKind::Readable) return std::nullopt;
    const std::optional<kelvane::ConfigText> text = kelvane::ReadConfigText(file);
    if (!text) return std::nullopt;
    return kelvane::ReportOnConfigText(*text);
}

}  // namespace kelvane_sim
