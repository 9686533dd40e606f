/*
 * Renders a bloom glow over the frame in stages that share one full-screen quad. resize builds an
 * off-screen scene framebuffer holding a visible colour texture and a glow texture, plus four blur
 * targets, each level half the size of the one before. beginScene directs drawing into both colour
 * textures, and presentScene blits the visible texture to the target and then calls render. render
 * bright-passes the glow texture into level 1, blurs it down to level 3 and back up to level 0
 * with programs taken from the shader cache, then screen-blends level 0 over the target.
 */
#include "ui/framework/gl/BloomPass.h"

#include "ui/framework/gl/ShaderCache.h"
#include "ui/framework/UIContext.h"

#include <algorithm>

using namespace juce::gl;

namespace
{
// Keys under which the shader cache's library must offer the four bloom programs; render draws
// nothing when any of them is missing.
constexpr const char* downProgramName = "bloom_kawase_down";
constexpr const char* brightpassProgramName = "bloom_kawase_down_brightpass";
constexpr const char* upProgramName = "bloom_kawase_up";
constexpr const char* compositeProgramName = "bloom_composite";

// Allocates an uninitialised RGBA8 texture of the given size and attaches it to whichever
// framebuffer is bound, so resize must bind the scene framebuffer first; edge clamping keeps the
// blur from pulling in texels from the opposite border.
GLuint makeSceneTexture(GLenum attachment, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    return texture;
}
} // namespace

BloomPass::BloomPass(juce::OpenGLContext& c, ShaderCache& cache) : context(c), shaderCache(cache)
{
    // Only the level objects are made here; their GL storage comes from resize, once a context is
    // current.
    for (auto& level : mipLevels)
        level = std::make_unique<juce::OpenGLFrameBuffer>();
}

BloomPass::BloomPass(UIContext& services) : BloomPass(services.openGLContext, services.shaderCache) {}

BloomPass::~BloomPass() = default;

void BloomPass::createFullscreenQuad()
{
    // Deleting first lets a second call replace the buffers instead of abandoning the earlier
    // ones.
    releaseFullscreenQuad();
    // The two triangles 0-1-2 and 0-2-3 cover clip space from (-1, -1) to (1, 1), so each pass
    // fills its entire viewport.
    static constexpr GLfloat corners[] = { -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f };
    static constexpr GLuint quadIndices[] = { 0, 1, 2, 0, 2, 3 };
    glGenBuffers(1, &quadVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glGenBuffers(1, &quadIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    quadCreated = true;
}

void BloomPass::releaseFullscreenQuad()
{
    // Nothing to delete before createFullscreenQuad or after an earlier release, so repeated calls
    // do nothing.
    if (!quadCreated)
        return;
    glDeleteBuffers(1, &quadVertexBuffer);
    glDeleteBuffers(1, &quadIndexBuffer);
    quadVertexBuffer = quadIndexBuffer = 0;
    quadCreated = false;
}

void BloomPass::drawFullscreenQuad()
{
    glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
    // Attribute 0 gets two tightly packed floats per vertex, read from offset 0 of the bound
    // vertex buffer.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(GLfloat), nullptr);
    glEnableVertexAttribArray(0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

void BloomPass::resize(int w, int h)
{
    // A size below 1 keeps whatever targets already exist, so render can still use the old ones.
    if (w < 1 || h < 1)
        return;
    // The rebuild is skipped only when the size is unchanged and both the scene framebuffer and
    // level 0 still exist; after releaseSceneTargets or releaseMipBuffers, the same size rebuilds
    // everything.
    if (w == width && h == height && sceneFramebuffer != 0 && mipLevels[0]->isValid())
        return;

    width = w;
    height = h;
    releaseMipBuffers();
    for (size_t k = 0; k < mipLevels.size(); ++k)
    {
        // Level k is the size shifted right by k, at least 1: 1000 x 601 gives 1000 x 601, 500 x
        // 300, 250 x 150 and 125 x 75, and a width of 3 gives 3, 1, 1, 1.
        mipWidths[k] = std::max(1, width >> k);
        mipHeights[k] = std::max(1, height >> k);
        mipLevels[k]->initialise(context, mipWidths[k], mipHeights[k]);
    }

    // The scene targets are recreated together with the levels, so both always follow the same
    // size.
    releaseSceneTargets();
    glGenFramebuffers(1, &sceneFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    // Attachment 0 receives the visible frame and attachment 1 the glow image that render blurs.
    sceneColourTexture = makeSceneTexture(GL_COLOR_ATTACHMENT0, width, height);
    glowTexture = makeSceneTexture(GL_COLOR_ATTACHMENT1, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool BloomPass::beginScene()
{
    // Before a resize with a valid size there is no scene framebuffer, and nothing is bound.
    if (sceneFramebuffer == 0)
        return false;
    static constexpr GLenum drawBuffers[] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1 };
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    // With both attachments enabled, one draw can write the visible colour and the glow colour,
    // and the clear below empties both.
    glDrawBuffers(2, drawBuffers);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

void BloomPass::presentScene(GLuint target, int w, int h)
{
    if (sceneFramebuffer == 0)
        return;
    // Only attachment 0 is copied; the glow attachment reaches the target solely through render's
    // blur.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // The scene, sized by the last resize, is stretched to w x h with nearest sampling when the
    // two sizes differ.
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    render(target, w, h);
}

void BloomPass::drawLevel(juce::OpenGLShaderProgram& program, int targetLevel, GLuint sourceTexture, int sourceWidth,
                          int sourceHeight)
{
    // The caller must have selected the program and set its sampler; the source is bound to
    // whichever texture unit is active, which render sets to unit 0.
    const auto k = static_cast<size_t>(targetLevel);
    mipLevels[k]->makeCurrentRenderingTarget();
    glViewport(0, 0, mipWidths[k], mipHeights[k]);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    // One over the source's size, for example 0.002 and about 0.0033 for a 500 x 300 source.
    program.setUniform("u_sourceTexelSize", 1.0f / static_cast<float>(sourceWidth),
                       1.0f / static_cast<float>(sourceHeight));
    drawFullscreenQuad();
}

void BloomPass::render(GLuint target, int w, int h)
{
    // Every level needs GL storage, which resize supplies and releaseMipBuffers removes; a zero
    // glow texture means no scene exists.
    const bool levelsValid =
        std::all_of(mipLevels.begin(), mipLevels.end(), [](const auto& level) { return level->isValid(); });
    if (glowTexture == 0 || !levelsValid || !quadCreated)
        return;
    // The cache builds each program on first request; one that failed is not retried until the
    // cache is cleared, so the bloom stays off meanwhile.
    auto brightpass = shaderCache.acquire(context, brightpassProgramName);
    auto down = shaderCache.acquire(context, downProgramName);
    auto up = shaderCache.acquire(context, upProgramName);
    auto composite = shaderCache.acquire(context, compositeProgramName);
    if (brightpass == nullptr || down == nullptr || up == nullptr || composite == nullptr)
        return;

    // With blending off, each blur level replaces its framebuffer's contents instead of mixing
    // with an earlier frame's.
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    brightpass->use();
    brightpass->setUniform("u_sourceTexture", 0);
    // The settings are read with relaxed loads once per frame, so a change from the message thread
    // shows from the next frame on.
    brightpass->setUniform("u_bloomThreshold", threshold.load(std::memory_order_relaxed));
    brightpass->setUniform("u_bloomKnee", knee.load(std::memory_order_relaxed));
    brightpass->setUniform("u_bloomIntensity", intensity.load(std::memory_order_relaxed));
    // The full-size glow texture is bright-passed into level 1 at half size; level 0 is not
    // written until the up pass.
    drawLevel(*brightpass, 1, glowTexture, width, height);

    down->use();
    down->setUniform("u_sourceTexture", 0);
    // Level 1 is blurred into level 2, then level 2 into level 3, each halving the size.
    for (int k = 2; k <= 3; ++k)
        drawLevel(*down, k, mipLevels[static_cast<size_t>(k - 1)]->getTextureID(), mipWidths[size_t(k - 1)],
                  mipHeights[size_t(k - 1)]);

    up->use();
    up->setUniform("u_sourceTexture", 0);
    // Level 3 goes into 2, 2 into 1 and 1 into 0; each overwrites its target's down-pass contents
    // and the chain ends at full size in level 0.
    for (int k = 2; k >= 0; --k)
        drawLevel(*up, k, mipLevels[static_cast<size_t>(k + 1)]->getTextureID(), mipWidths[size_t(k + 1)],
                  mipHeights[size_t(k + 1)]);

    // The composite uses the caller's viewport size, which may differ from the scene's.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    glEnable(GL_BLEND);
    // Screen blend: result = glow * (1 - frame) + frame, so dark pixels brighten most; a frame of
    // 0.5 and a glow of 0.4 give 0.7.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
    composite->use();
    composite->setUniform("u_sourceTexture", 0);
    glBindTexture(GL_TEXTURE_2D, mipLevels[0]->getTextureID());
    drawFullscreenQuad();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Restores the source-alpha blend function that beginScene sets; blending stays enabled.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void BloomPass::releaseMipBuffers()
{
    for (auto& level : mipLevels)
        level->release();
}

void BloomPass::releaseSceneTargets()
{
    if (glowTexture != 0)
        glDeleteTextures(1, &glowTexture);
    if (sceneColourTexture != 0)
        glDeleteTextures(1, &sceneColourTexture);
    if (sceneFramebuffer != 0)
        glDeleteFramebuffers(1, &sceneFramebuffer);
    // Zeroing all three lets the method run again without deleting twice, makes beginScene and
    // presentScene do nothing, and makes resize rebuild.
    glowTexture = sceneColourTexture = sceneFramebuffer = 0;
}
