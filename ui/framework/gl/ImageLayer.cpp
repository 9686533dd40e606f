/*
 * Draws a picture handed over from the message thread as one textured quad. set and clear replace
 * a versioned pending picture under the mutex. render copies it to the render-thread copy when the
 * version changed, uploads the image only when that version has not been uploaded, and draws a
 * four-vertex strip placed by a uniform. The program is built on the first frame that has a
 * picture, and release drops the texture, the program and the shown copy so the next context
 * starts over.
 */
#include "ui/framework/gl/ImageLayer.h"

#include <iostream>
#include <utility>

using namespace juce::gl;

namespace
{
// The quad comes from the vertex index (a triangle strip of four), so no vertex buffer is needed; the area is in
// normalised device coordinates, the image's first row at the top.
const char* const vertexSource = R"(#version 410 core
uniform vec4 u_area; // left, bottom, right, top
out vec2 v_uv;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    v_uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(mix(u_area.xy, u_area.zw, corner), 0.0, 1.0);
}
)";

const char* const fragmentSource = R"(#version 410 core
uniform sampler2D u_image;
in vec2 v_uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(u_image, v_uv);
}
)";
} // namespace

ImageLayer::ImageLayer(juce::OpenGLContext& c) : context(c) {}

ImageLayer::~ImageLayer() = default;

void ImageLayer::set(juce::Image image, juce::Rectangle<int> area, juce::Point<int> topLevelSize)
{
    const std::scoped_lock guard(lock);
    // Each hand-over takes the next version, so render sees a change even when the same image is
    // handed over again, and uploads it again.
    pending = { std::move(image), area, topLevelSize, pending.version + 1 };
}

void ImageLayer::clear()
{
    const std::scoped_lock guard(lock);
    // Without a picture there is nothing to clear, and keeping the version spares render a copy.
    if (!pending.image.isValid())
        return;
    pending = { {}, {}, {}, pending.version + 1 };
}

bool ImageLayer::hasPicture() const
{
    const std::scoped_lock guard(lock);
    return pending.image.isValid();
}

bool ImageLayer::buildProgram()
{
    // A failed build is latched in programFailed, so a broken shader is compiled and logged once,
    // not every frame, until release resets it.
    if (program != nullptr || programFailed)
        return program != nullptr;
    auto built = std::make_unique<juce::OpenGLShaderProgram>(context);
    if (!built->addVertexShader(vertexSource) || !built->addFragmentShader(fragmentSource) || !built->link())
    {
        std::cerr << "image layer: the program failed: " << built->getLastError() << std::endl;
        programFailed = true;
        return false;
    }
    program = std::move(built);
    return true;
}

void ImageLayer::upload(const juce::Image& image)
{
    // The texture name is reused across uploads; glTexImage2D reallocates its storage for each
    // image.
    if (texture == 0)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    GLint unpackBuffer = 0;
    // A bound pixel unpack buffer would make glTexImage2D read pixels.data as an offset into that
    // buffer, so the binding is saved, cleared for the upload and restored afterwards.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length is counted in pixels: a line stride of 1024 bytes at 4 bytes per pixel gives 256,
    // so images with padded rows upload directly.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.lineStride / pixels.pixelStride);
    // JUCE keeps ARGB pixels as 32-bit words, which are B, G, R, A in memory on little-endian processors.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data);
    // Resets the row length so later uploads read tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
}

void ImageLayer::render(int viewportWidth, int viewportHeight)
{
    {
        const std::scoped_lock guard(lock);
        // Only the copy happens under the lock; the upload and the draw below run outside it, so
        // set never waits for the GPU.
        if (pending.version != shown.version)
            shown = pending;
    }
    // A missing picture, a top-level size of zero (a divisor below) or an empty viewport draws
    // nothing.
    if (!shown.image.isValid() || shown.topLevelSize.x <= 0 || shown.topLevelSize.y <= 0 || viewportWidth <= 0
        || viewportHeight <= 0 || !buildProgram())
        return;
    // Uploads when the shown version is new, or when there is no texture yet.
    if (uploadedVersion != shown.version || texture == 0)
    {
        upload(shown.image);
        uploadedVersion = shown.version;
    }

    // Maps top-level coordinates to normalised device coordinates and flips y: with an 800 x 600
    // top level, the area (200, 150, 400 x 300) becomes left -0.5, bottom -0.5, right 0.5, top
    // 0.5.
    const auto x = [&](int v)
    { return 2.0f * static_cast<float>(v) / static_cast<float>(shown.topLevelSize.x) - 1.0f; };
    const auto y = [&](int v)
    { return 1.0f - 2.0f * static_cast<float>(v) / static_cast<float>(shown.topLevelSize.y); };
    program->use();
    program->setUniform("u_area", x(shown.area.getX()), y(shown.area.getBottom()), x(shown.area.getRight()),
                        y(shown.area.getY()));
    program->setUniform("u_image", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the pixels are premultiplied
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Restores source-alpha blending; blending stays on.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
}

void ImageLayer::release()
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    texture = 0;
    // Resetting shown and uploadedVersion makes the next render copy and upload the pending
    // picture again, and clearing programFailed lets the next context retry the build.
    uploadedVersion = 0;
    shown = {};
    program.reset();
    programFailed = false;
}
