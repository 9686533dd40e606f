#include "ui/editor/OpenGLTopLevelComponent.h"

#include "ui/editor/EditorPrograms.h"
#include "ui/framework/text/EmbeddedFonts.h"

#include <iostream>

using namespace juce::gl;

namespace
{
// How many controls are drawn between two flushes of the GL command queue.
constexpr size_t controlsPerFlush = 8;

// The key under which a control's failures are reported once.
std::string errorKey(const char* step, const BaseComponent& control, size_t index)
{
    return std::string(step) + " of control " + std::to_string(index) + " '" + control.getName().toStdString() + "'";
}
} // namespace

void OpenGLTopLevelComponent::newOpenGLContextCreated()
{
    // The window shows whatever its new GL surface holds (black, or what was behind it) until the first frame is
    // swapped, and that frame builds the programs it draws with, which takes a while on a software renderer: show
    // the theme's background first.
    renderErrors.run("showing the background",
                     [this]
                     {
                         const Color colour = clearColour;
                         glBindFramebuffer(GL_FRAMEBUFFER, 0);
                         glClearColor(colour.red, colour.green, colour.blue, 1.0f);
                         glClear(GL_COLOR_BUFFER_BIT);
                         context.swapBuffers();
                     });
    // Failing programs and fonts are logged and left out by the cache and the font loader themselves.
    renderErrors.run("offering the programs", [this] { shaderCache.setLibrary(editorPrograms()); });
    renderErrors.run("loading the fonts", [this] { loadEmbeddedFonts(fonts); });
    for (size_t i = 0; i < renderList.size(); ++i)
    {
        auto* control = renderList[i];
        renderErrors.run(errorKey("context creation", *control, i), [control] { control->newOpenGLContextCreated(); });
    }
    renderErrors.run("creating the display texture", [this] { display.createTexture(); });
    for (auto* panel : { &modeA, &modeB, &modeC })
        renderErrors.run("creating a band-pass texture", [panel] { panel->createResponseTexture(); });
    renderErrors.run("creating the full-screen quad", [this] { bloom.createFullscreenQuad(); });
}

void OpenGLTopLevelComponent::releaseDisplayTexture()
{
    if (display.texture == 0)
        return;
    glDeleteTextures(1, &display.texture);
    display.texture = 0;
}

void OpenGLTopLevelComponent::renderOpenGL()
{
    try
    {
        if (!glInterface.isCoreProfile())
            glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int width = viewport[2];
        const int height = viewport[3];

        renderErrors.run("resizing the bloom targets", [&] { bloom.resize(width, height); });
        const bool scene = bloom.beginScene();
        if (scene)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }

        for (size_t i = 0; i < renderList.size(); ++i)
        {
            auto* control = renderList[i];
            renderErrors.run(errorKey("drawing", *control, i), [control] { control->renderOpenGL(); });
            // Hand the queued draws to the driver from time to time, so that it rasterises them while the rest of
            // the frame is still being recorded (a software renderer otherwise starts only at the buffer swap).
            if ((i + 1) % controlsPerFlush == 0)
                glFlush();
        }

        if (scene)
            renderErrors.run("presenting the frame",
                             [&] { bloom.presentScene(static_cast<GLuint>(framebuffer), width, height); });
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        renderErrors.run("drawing the explanation text", [&] { explanationText.render(width, height); });
    }
    catch (const std::exception& e)
    {
        renderErrors.run("frame", [&e] { throw std::runtime_error(e.what()); });
    }
}

void OpenGLTopLevelComponent::openGLContextClosing()
{
    renderErrors.run("releasing the bloom targets",
                     [this]
                     {
                         bloom.releaseMipBuffers();
                         bloom.releaseSceneTargets();
                         bloom.releaseFullscreenQuad();
                     });
    for (size_t i = 0; i < renderList.size(); ++i)
    {
        auto* control = renderList[i];
        renderErrors.run(errorKey("context closing", *control, i), [control] { control->openGLContextClosing(); });
    }
    renderErrors.run("releasing the display texture", [this] { releaseDisplayTexture(); });
    renderErrors.run("releasing the explanation text", [this] { explanationText.release(); });
    // Programs and glyph textures belong to the closing context; the next context builds its own.
    renderErrors.run("releasing the programs and fonts",
                     [this]
                     {
                         shaderCache.clear();
                         fonts.clear();
                     });
}
