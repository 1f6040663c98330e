#pragma once
// What the plug-in drew in a frame, as JSON: one form for the play page's frames and for
// the ride record that the tool's pictures read back.
//   rect: {"x", "y", "w", "h", "colour": [r, g, b, a]}
//   text: {"text", "x", "y", "font", "scale": [x, y], "colour": [r, g, b, a], "centre",
//          "wrap": [start, end], "shadow": [5], "edge": [5]}
// "shadow" is the drop shadow as the game draws it (distance, r, g, b, a; none while a is
// 0); "edge" is the outline the game draws, GameTextOutline when the text is outlined and
// zeros otherwise, whatever SET_TEXT_EDGE asked for. A text read back carries its style's
// text too; the style's text entry is not written.

#include <nlohmann/json.hpp>

#include "outputs/float_json.h"
#include "world/frame_record.h"

namespace sim {

void to_json(FloatJson& json, const DrawnRect& rect);
void to_json(FloatJson& json, const DrawnText& text);
void to_json(nlohmann::json& json, const DrawnRect& rect);
void to_json(nlohmann::json& json, const DrawnText& text);

void from_json(const nlohmann::json& json, DrawnRect& rect);
void from_json(const nlohmann::json& json, DrawnText& text);

}  // namespace sim
