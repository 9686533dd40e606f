#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>

class ShaderCache;
struct UIContext;

// The glow post-process of every frame. The controls draw into an off-screen scene with two colour targets (the
// visible frame and a glow image); the glow image is bright-passed and blurred with a four-level dual-Kawase
// filter (down to half, quarter and eighth size and back up) and screen-blended over the frame.
//
// All GL work runs on the render thread: the top level creates the full-screen quad when the context is created,
// calls resize and render every frame, and releases the targets and the quad when the context closes. The three
// settings are written on the message thread and read every frame.
class BloomPass
{
public:
    static constexpr int levelCount = 4;

    BloomPass(juce::OpenGLContext& context, ShaderCache& shaderCache);
    // Takes the editor's context and shader cache from the shared services.
    explicit BloomPass(UIContext& services);
    ~BloomPass();

    // The full-screen quad that every pass draws: corners (-1, -1), (1, -1), (1, 1), (-1, 1), indices
    // 0, 1, 2, 0, 2, 3. Render thread, at context creation.
    void createFullscreenQuad();
    // Deletes the quad's buffers when they exist. Render thread, at context closing.
    void releaseFullscreenQuad();
    void drawFullscreenQuad();

    // Rebuilds the scene targets and the blur levels when the size changed (or they were released); sizes below
    // 1 change nothing. Render thread, every frame, with the viewport's size.
    void resize(int width, int height);

    // Binds the scene framebuffer with both colour targets as draw buffers, sets the viewport to the scene and
    // clears it to transparent black. False (and nothing bound) when there is no scene framebuffer.
    bool beginScene();
    // Copies the scene's visible frame to `target`, then renders the bloom over it (render()).
    void presentScene(GLuint target, int width, int height);

    // Blurs the glow image and screen-blends it into `target` over a viewport of the given size; the cache builds
    // the four bloom programs at the first render. Draws nothing when the targets are missing or a bloom program
    // cannot be had from the cache. Leaves blending on with source alpha.
    void render(GLuint target, int width, int height);

    // Releases the GL objects of the blur levels; the level objects stay for reuse. Render thread.
    void releaseMipBuffers();
    // Deletes the glow texture, the scene colour texture and the scene framebuffer. Render thread.
    void releaseSceneTargets();

    GLuint getSceneFramebuffer() const { return sceneFramebuffer; }
    GLuint getSceneColourTexture() const { return sceneColourTexture; }
    GLuint getGlowTexture() const { return glowTexture; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getLevelWidth(int level) const { return mipWidths.at(static_cast<size_t>(level)); }
    int getLevelHeight(int level) const { return mipHeights.at(static_cast<size_t>(level)); }
    bool isLevelValid(int level) const { return mipLevels.at(static_cast<size_t>(level))->isValid(); }
    bool hasFullscreenQuad() const { return quadCreated; }

    // The bright pass's settings (u_bloomThreshold, u_bloomKnee, u_bloomIntensity). Any thread.
    std::atomic<float> threshold{ 0.5f };
    std::atomic<float> knee{ 0.15f };
    std::atomic<float> intensity{ 1.0f };

private:
    void drawLevel(juce::OpenGLShaderProgram& program, int targetLevel, GLuint sourceTexture, int sourceWidth,
                   int sourceHeight);

    juce::OpenGLContext& context;
    ShaderCache& shaderCache;
    int width = 0;
    int height = 0;
    std::array<std::unique_ptr<juce::OpenGLFrameBuffer>, levelCount> mipLevels;
    std::array<int, levelCount> mipWidths{};
    std::array<int, levelCount> mipHeights{};
    GLuint sceneFramebuffer = 0;
    GLuint sceneColourTexture = 0;
    GLuint glowTexture = 0;
    GLuint quadVertexBuffer = 0;
    GLuint quadIndexBuffer = 0;
    bool quadCreated = false;
};
