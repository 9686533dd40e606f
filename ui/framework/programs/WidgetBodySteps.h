#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// GLSL pieces that several widget program bodies are built from. Each starts with a line break and a comment
// naming it; a body is the concatenation of the pieces it needs and its own text, in that order.

// componentSize, roundedBackground (background colour over the quad with corners rounded by 0.5 % of the editor's
// width) and clipMask (0 inside the quad). Needs the rectangle SDF and blend snippets.
extern const std::string_view localFrameSteps;

// hoverWidthScale (1.0 to 1.2 over the given tween time after the pointer enters, back after it leaves) and
// hoverColorScale (1.1 while pressed, else the same tween). Needs the tween snippet.
extern const std::string_view hoverScaleSteps;

// quadSize, quadCoords (0..1 over the quad), squareCoords (one unit = the quad's height, centred) and pixelCoords
// (logical pixels from the quad's lower-left corner). Needs the transform snippet.
extern const std::string_view widgetFrameSteps;

// Tween(duration, atRest, hovered) on the standard hover uniforms and Press(pressed, hovered). Needs the tween
// snippet.
extern const std::string_view widgetHoverSteps;

// Box(p, centre, size, radius): 0 inside a rounded rectangle in pixels, 1 from 0.2 pixel outside its edge. Needs
// the rectangle SDF snippet.
extern const std::string_view widgetBoxSteps;

// The pieces joined with nothing between them.
std::string joinBodyPieces(std::initializer_list<std::string_view> pieces);
