#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <memory>
#include <mutex>

// A picture painted with JUCE's 2D graphics on the message thread and drawn as a texture over the frame on the
// render thread. The render thread never waits for the message thread (and the other way round) for longer than it
// takes to hand over an image reference: painting stays on the message thread, the texture upload and the draw on
// the render thread.
class ImageLayer
{
public:
    explicit ImageLayer(juce::OpenGLContext& context);
    ~ImageLayer();

    // Hands over a picture (ARGB, premultiplied) to be drawn into `area` of a top level of size `topLevelSize`
    // (both in the top level's logical coordinates); the image's pixels may be finer than the area. The image must
    // not be changed afterwards. Message thread.
    void set(juce::Image image, juce::Rectangle<int> area, juce::Point<int> topLevelSize);
    // Draws nothing from the next frame on. Message thread.
    void clear();
    // Whether a picture is handed over. Any thread.
    bool hasPicture() const;

    // Uploads the picture handed over last (when it is new) and draws it, blended over what the bound framebuffer
    // holds, into the current viewport of the given size. Render thread, context current.
    void render(int viewportWidth, int viewportHeight);
    // Deletes the texture and the program. Render thread, at context closing.
    void release();

private:
    struct Picture
    {
        juce::Image image;
        juce::Rectangle<int> area;
        juce::Point<int> topLevelSize;
        std::uint64_t version = 0;
    };

    bool buildProgram();
    void upload(const juce::Image& image);

    juce::OpenGLContext& context;
    mutable std::mutex lock;
    Picture pending; // guarded by lock

    // Render thread.
    Picture shown;
    std::uint64_t uploadedVersion = 0;
    GLuint texture = 0;
    std::unique_ptr<juce::OpenGLShaderProgram> program;
    bool programFailed = false;
};
