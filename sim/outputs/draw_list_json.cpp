/*
 * Converts drawn rectangles and texts to JSON and back. One template per shape builds the object
 * for both the ordered float form and plain nlohmann::json, so both carry the same keys in the
 * same order. Reading uses at() throughout, so a missing key or a list that is too short throws
 * instead of leaving a field at its default. A text's outline is written as a five-number list and
 * read back as a single flag.
 */
#include "outputs/draw_list_json.h"

#include <cstddef>

namespace sim {

namespace {

// Five zeros, the same length as the edge list that from_json reads.
constexpr int NoOutline[5] = {0, 0, 0, 0, 0};

template <typename Json, typename T, std::size_t N>
Json List(const T (&values)[N]) {
    Json list = Json::array();
    for (const T& value : values) list.push_back(value);
    return list;
}

template <typename T, std::size_t N>
void ReadList(const nlohmann::json& list, T (&values)[N]) {
    // Reads exactly N entries: a shorter list throws from at(), and extra entries are ignored.
    for (std::size_t i = 0; i < N; ++i) list.at(i).get_to(values[i]);
}

template <typename Json>
Json RectJson(const DrawnRect& rect) {
    return {{"x", rect.x}, {"y", rect.y}, {"w", rect.width}, {"h", rect.height}, {"colour", List<Json>(rect.colour)}};
}

template <typename Json>
Json TextJson(const DrawnText& text) {
    const TextStyle& style = text.style;
    return {{"text", text.text},
            {"x", text.x},
            {"y", text.y},
            {"font", style.font},
            {"scale", {style.scaleX, style.scaleY}},
            {"colour", List<Json>(style.colour)},
            {"centre", style.centre},
            {"wrap", {style.wrapStart, style.wrapEnd}},
            {"shadow", List<Json>(style.dropShadow)},
            {"edge", style.outline ? List<Json>(GameTextOutline) : List<Json>(NoOutline)}};
}

}  // namespace

void to_json(FloatJson& json, const DrawnRect& rect) { json = RectJson<FloatJson>(rect); }
void to_json(FloatJson& json, const DrawnText& text) { json = TextJson<FloatJson>(text); }
void to_json(nlohmann::json& json, const DrawnRect& rect) { json = RectJson<nlohmann::json>(rect); }
void to_json(nlohmann::json& json, const DrawnText& text) { json = TextJson<nlohmann::json>(text); }

void from_json(const nlohmann::json& json, DrawnRect& rect) {
    json.at("x").get_to(rect.x);
    json.at("y").get_to(rect.y);
    json.at("w").get_to(rect.width);
    json.at("h").get_to(rect.height);
    ReadList(json.at("colour"), rect.colour);
}

void from_json(const nlohmann::json& json, DrawnText& text) {
    TextStyle& style = text.style;
    json.at("text").get_to(text.text);
    json.at("x").get_to(text.x);
    json.at("y").get_to(text.y);
    json.at("font").get_to(style.font);
    json.at("scale").at(0).get_to(style.scaleX);
    json.at("scale").at(1).get_to(style.scaleY);
    ReadList(json.at("colour"), style.colour);
    json.at("centre").get_to(style.centre);
    json.at("wrap").at(0).get_to(style.wrapStart);
    json.at("wrap").at(1).get_to(style.wrapEnd);
    ReadList(json.at("shadow"), style.dropShadow);
    int edge[5] = {};
    ReadList(json.at("edge"), edge);
    // Reads true only when the first and fifth entries are above zero, so the NoOutline zeros read
    // back as false.
    style.outline = edge[0] > 0 && edge[4] > 0;
    style.text = text.text;  // what the style had gathered when the text was drawn
}

}  // namespace sim
