/*
 * Turns setting values into the text the configuration file shows. Each value type has its own
 * formatter, FormatSettingValue picks one by the type that the field's value holds, and
 * SettingsAsText walks SettingFields in order to pair each key with that text.
 */
#include "config/value_format.h"

#include <cmath>
#include <cstdio>

namespace kelvane {

namespace {
constexpr std::size_t CommentColumn = 45;
}  // namespace

std::string PadToColumn(std::string text) {
    if (text.size() < CommentColumn) text.resize(CommentColumn, ' ');
    return text;
}

std::string FormatFlag(bool value) { return value ? "1" : "0"; }

std::string FormatInt(std::int32_t value) { return std::to_string(value); }

std::string FormatFloat(float value) {
    const double wide = value;
    char text[32];
    std::snprintf(text, sizeof text, "%g", wide);
    std::string result = text;
    // Compared in double: 3.0f prints as "3" and becomes "3.0", while 0.1f prints as "0.1" (six
    // significant digits) and gets no suffix. NaN never equals itself, so it gets no suffix
    // either.
    if (wide == std::trunc(wide)) result += ".0";
    return result;
}

std::string FormatSettingValue(const SettingField& field, const Settings& settings) {
    struct Formatter {
        std::string operator()(bool value) const { return FormatFlag(value); }
        std::string operator()(int value) const { return FormatInt(value); }
        std::string operator()(float value) const { return FormatFloat(value); }
    };
    return std::visit(Formatter{}, field.ValueIn(settings));
}

std::vector<std::pair<std::string, std::string>> SettingsAsText(const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> result;
    result.reserve(SettingFields.size());
    for (const SettingField& field : SettingFields) {
        result.emplace_back(std::string(field.key), FormatSettingValue(field, settings));
    }
    return result;
}

}  // namespace kelvane
