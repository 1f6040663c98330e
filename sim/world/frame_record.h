#pragma once
// What the game shows and does in one frame, beyond the state of its entities.

#include <string>
#include <vector>

#include "world/geometry.h"

namespace sim {

struct TextStyle {
    int font = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int colour[4] = {255, 255, 255, 255};
    float wrapStart = 0.0f;
    float wrapEnd = 1.0f;
    bool centre = false;
    // What the game draws around the letters: a dark outline only after SET_TEXT_OUTLINE
    // (SET_TEXT_EDGE draws nothing in the game), and a shadow of distance (pixels), red,
    // green, blue and alpha, none while its alpha is 0.
    bool outline = false;
    int dropShadow[5] = {0, 0, 0, 0, 0};
    std::string entry;
    std::string text;  // the components added since the entry
};

// The outline the game draws after SET_TEXT_OUTLINE, as width (pixels), red, green, blue
// and alpha, and the shadow after SET_TEXT_DROP_SHADOW, as distance and colour.
inline constexpr int GameTextOutline[5] = {1, 0, 0, 0, 255};
inline constexpr int GameDropShadow[5] = {1, 0, 0, 0, 255};

struct DrawnText {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    TextStyle style;
};

struct DrawnRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    int colour[4] = {0, 0, 0, 0};
};

struct Explosion {
    Vec3 position;
    int type = 0;
    float damageScale = 0.0f;
    bool audible = false;
    bool invisible = false;
    float cameraShake = 0.0f;
    bool noDamage = false;  // seen and heard, but harms nothing
};

struct Horn {
    int vehicle = 0;
    int duration = 0;
    unsigned mode = 0;
    bool forever = false;
};

// A cruise speed that a script set in this frame.
struct CruiseCommand {
    int vehicle = 0;
    float speed = 0.0f;
};

struct CameraShake {
    bool active = false;
    std::string name;
    float amplitude = 0.0f;
};

struct FrameRecord {
    std::vector<DrawnText> texts;
    std::vector<DrawnRect> rects;
    std::vector<Explosion> explosions;
    std::vector<Horn> horns;
    std::vector<CruiseCommand> cruiseCommands;
    int trainsDeleted = 0;     // DELETE_ALL_TRAINS calls
    int vehiclesCreated = 0;   // CREATE_VEHICLE calls

    void Clear() {
        texts.clear();
        rects.clear();
        explosions.clear();
        horns.clear();
        cruiseCommands.clear();
        trainsDeleted = 0;
        vehiclesCreated = 0;
    }
};

}  // namespace sim
