#pragma once

// A rectangle given by its edges: left, top, right, bottom.
struct QuadRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float getTop() const { return top; }
    float getBottom() const { return bottom; }
};

// Maps a rectangle given relative to the target's origin into normalised device coordinates, y still downwards:
// only the target's size is used, not its position.
QuadRect rectToNdc(const QuadRect& rect, const QuadRect& target);

// The same rectangle with top and bottom negated (y upwards, as OpenGL has it).
QuadRect flipY(const QuadRect& rect);
