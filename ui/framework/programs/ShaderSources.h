#pragma once

#include "ui/framework/programs/ShaderProgramSource.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The vertex stage of every widget program: attribute 0 `position` (vec2) holds a quad corner already in
// normalised device coordinates.
extern const std::string_view sharedVertexShader;

// The start of every widget fragment program: "#version 410 core", the eleven standard uniforms that
// BaseComponent sets before each draw, and the outputs `color` (location 0) and `bloomColor` (location 1).
extern const std::string_view fragmentShaderPreamble;

// The shared GLSL functions that program bodies are written against. Each text starts with a line break and a
// comment naming it and ends with a line break.
enum class ShaderSnippet
{
    tween,                 // getTweenValue
    greyscale,             // to_greyscale, to_greyscale_if_bypassed (the only writer of bloomColor)
    line,                  // dashed_segment, line, line_smooth, lineDashed, segment
    transform,             // getTransform, getTransformWithRatio
    rectangleSdf,          // RectangleSDF, RectangleOutlineSDF
    ringSdf,               // ring
    spline,                // dot2, cro, sdBezier
    blend,                 // blendNormal
    distanceToLineSegment, // distanceToLineSegment
};

std::string_view snippetSource(ShaderSnippet snippet);

// The preamble, then the snippets in the given order, then the body, joined with nothing between them.
// A snippet listed twice is a programming error: std::invalid_argument.
std::string assembleFragmentSource(std::initializer_list<ShaderSnippet> snippets, std::string_view body);

// A widget program: the shared vertex shader and an assembled fragment source.
ShaderProgramSource makeWidgetProgram(std::string name, std::initializer_list<ShaderSnippet> snippets,
                                      std::string_view body);
