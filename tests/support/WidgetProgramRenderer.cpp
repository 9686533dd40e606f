/*
 * Renders one editor shader program into an offscreen pair of textures and reads the control's
 * pixels back for tests to probe. start opens a small test window, points the program cache at the
 * editor's programs and attaches the context. draw then works on the render thread: it builds a
 * framebuffer with two colour attachments, sets the standard uniforms and any caller-set ones,
 * draws the control's quad, and copies both attachments into a ProgramPicture. ProgramPicture::at
 * turns a pixel position into normalised RGBA, and the texel helpers build rows for the curve
 * texture a draw may bind.
 */
#include "support/WidgetProgramRenderer.h"

#include "ui/editor/EditorPrograms.h"
#include "ui/framework/programs/ShaderSources.h"

#include <algorithm>
#include <stdexcept>

using namespace juce::gl;

// Pixels are tightly packed RGBA rows in the order glReadPixels gives them, so y 0 is the
// control's bottom row; x 3, y 2 in a 10-wide picture starts at byte (2*10+3)*4 = 92.
Rgba ProgramPicture::at(const std::vector<std::uint8_t>& pixels, int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("probe outside the control");
    const auto i = static_cast<size_t>((y * width + x) * 4);
    return { pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f };
}

WidgetProgramRenderer::WidgetProgramRenderer() = default;

// Detaching only when start has made a window lets a renderer that was never started be destroyed.
WidgetProgramRenderer::~WidgetProgramRenderer()
{
    if (window != nullptr)
        window->detach();
}

bool WidgetProgramRenderer::start()
{
    // The window is kept small because drawing goes to the framebuffer made in draw, whose size
    // comes from each request.
    window = std::make_unique<GLTestWindow>(64, 64);
    // Programs built in the context are dropped from the cache when the window closes.
    window->onClosing = [this] { cache.clear(); };
    cache.setLibrary(editorPrograms());
    // Returns whether attaching succeeded; draw and programNamed dereference the window, so start
    // must come first.
    return window->attach();
}

std::shared_ptr<juce::OpenGLShaderProgram> WidgetProgramRenderer::programNamed(const std::string& name)
{
    // A null result from the cache for this name becomes an exception here rather than a null
    // program handed to draw.
    auto built = cache.acquire(window->context, name);
    if (built == nullptr)
        throw std::invalid_argument("no program named " + name);
    return built;
}

ProgramPicture WidgetProgramRenderer::draw(const ProgramDraw& d)
{
    ProgramPicture picture;
    picture.width = d.width;
    picture.height = d.height;
    // The lambda fills picture by reference, so the call has to finish before picture is returned
    // below.
    window->runOnRenderThread(
        [&]
        {
            auto program = programNamed(d.program);

            // Both targets cover the full target size; attachment 0 receives the colour and
            // attachment 1 the glow, with nearest filtering so values are never blended on read.
            GLuint targets[2]{};
            glGenTextures(2, targets);
            for (auto texture : targets)
            {
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d.targetWidth, d.targetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            }
            GLuint framebuffer = 0;
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets[0], 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, targets[1], 0);
            const GLenum buffers[]{ GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1 };
            // Both outputs are enabled so a program writing two locations fills both targets.
            glDrawBuffers(2, buffers);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                throw std::runtime_error("incomplete framebuffer");
            glViewport(0, 0, d.targetWidth, d.targetHeight);
            // Blending and depth test are off and the clear is transparent, so each pixel read
            // back is exactly what the program wrote and untouched pixels read 0.
            glDisable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);

            GLuint curveTexture = 0;
            // The curve texture is made only when texels are given; its width is the float count
            // over 4, so the 4096 floats from uniformTexels give a 1024 by 1 texture on unit 0.
            if (!d.curveTexels.empty())
            {
                glGenTextures(1, &curveTexture);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, curveTexture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(d.curveTexels.size() / 4), 1, 0,
                             GL_RGBA, GL_FLOAT, d.curveTexels.data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            }

            // setUniforms runs after the standard uniforms, so it can add program-specific ones or
            // override these.
            program->use();
            const auto& s = d.standard;
            program->setUniform("u_component_bounds", float(d.x), float(d.y), float(d.x + d.width),
                                float(d.y + d.height));
            program->setUniform("u_resolution", float(d.targetWidth), float(d.targetHeight));
            program->setUniform("u_renderingScale", s.renderingScale);
            program->setUniform("u_custom_ui_scaling", s.customUiScaling);
            program->setUniform("u_color", s.color[0], s.color[1], s.color[2], s.color[3]);
            program->setUniform("u_time", s.time);
            program->setUniform("u_isMouseOver", GLint(s.isMouseOver));
            program->setUniform("u_timeSinceMouseOverChanged", s.timeSinceMouseOverChanged);
            program->setUniform("u_isMouseDown", GLint(s.isMouseDown));
            program->setUniform("u_isBypassed", s.isBypassed);
            program->setUniform("u_bloomFactor", s.bloomFactor);
            if (d.setUniforms)
                d.setUniforms(*program);

            // The quad as the default vertex function makes it: left bottom, right bottom, right top, left top.
            const float left = 2.0f * d.x / d.targetWidth - 1.0f;
            const float right = 2.0f * (d.x + d.width) / d.targetWidth - 1.0f;
            // Pixel y grows downward and clip space upward, hence the flip: on a 64-high target, y
            // 32 with height 32 gives top 0 and bottom -1.
            const float top = 1.0f - 2.0f * d.y / d.targetHeight;
            const float bottom = 1.0f - 2.0f * (d.y + d.height) / d.targetHeight;
            const float corners[]{ left, bottom, right, bottom, right, top, left, top };
            const GLuint indices[]{ 0, 1, 2, 0, 2, 3 };
            GLuint vertexArray = 0, buffers2[2]{};
            glGenVertexArrays(1, &vertexArray);
            glBindVertexArray(vertexArray);
            glGenBuffers(2, buffers2);
            glBindBuffer(GL_ARRAY_BUFFER, buffers2[0]);
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers2[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
            // Each corner is two floats at attribute 0 with an 8-byte stride, and the indices
            // split the quad into triangles 0,1,2 and 0,2,3.
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
            glEnableVertexAttribArray(0);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);

            // The control's rectangle, in framebuffer rows from the bottom.
            const int firstRow = d.targetHeight - d.y - d.height;
            // Only the control is read, four bytes per pixel; a 40 by 20 control takes 3200 bytes
            // in each picture.
            picture.colour.resize(static_cast<size_t>(d.width * d.height * 4));
            picture.glow.resize(picture.colour.size());
            // glFinish waits for the draw before reading, and pack alignment 1 leaves rows
            // unpadded, as ProgramPicture::at assumes.
            glFinish();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(d.x, firstRow, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.colour.data());
            glReadBuffer(GL_COLOR_ATTACHMENT1);
            glReadPixels(d.x, firstRow, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.glow.data());

            // Every object made for this draw is deleted and the bindings reset, so the next draw
            // in the shared context starts from default bindings.
            glBindVertexArray(0);
            glDeleteVertexArrays(1, &vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDeleteBuffers(2, buffers2);
            if (curveTexture != 0)
                glDeleteTextures(1, &curveTexture);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteTextures(2, targets);
            glUseProgram(0);
        });
    return picture;
}

// Maps decibels to a 0 to 1 texel value, 0 dB at the middle and 12 dB per unit: -6 dB gives 0, 0
// dB gives 0.5, +6 dB gives 1, and anything beyond is clamped.
float texelCodeOfDecibels(float decibels)
{
    return std::clamp(decibels / 12.0f + 0.5f, 0.0f, 1.0f);
}

// One row of 1024 texels of a single RGBA colour, laid out as 4096 floats in the order draw
// uploads for the curve texture.
std::vector<float> uniformTexels(float red, float green, float blue, float alpha)
{
    std::vector<float> texels;
    texels.reserve(4096);
    for (int i = 0; i < 1024; ++i)
        texels.insert(texels.end(), { red, green, blue, alpha });
    return texels;
}
