#pragma once
// Plane geometry in 32-bit floats over the world x and y axes; heights are ignored.
// Pure arithmetic: nothing here reads the game.

namespace kelvane {

// Angle between two plane vectors, 0 to pi; 0 when either vector has no length.
float AngleBetween2D(float ax, float ay, float bx, float by);

// Distance from P to the infinite line through A and B; 0 when A and B coincide.
float DistanceToLine2D(float px, float py, float ax, float ay, float bx, float by);

// Distance from P to the segment from A to B.
float DistanceToSegment2D(float px, float py, float ax, float ay, float bx, float by);

}  // namespace kelvane
