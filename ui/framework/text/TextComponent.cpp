/*
 * Draws one line of text as textured glyph quads built from a locked set of settings. Every setter
 * and getter takes settingsLock around a single field, and the render thread works from a whole
 * copy taken by copySettings, so a setter on another thread cannot change a draw half way through.
 * findFont looks the font name up in the shared FontCache and reports each missing name once.
 * renderOpenGL then passes the text through drawableText, places it with layoutText and uploads
 * each glyph's six vertices into vbo before its draw call. The cap height is cached per font name.
 */
#include "ui/framework/text/TextComponent.h"

#include "ui/framework/text/FontCache.h"
#include "ui/framework/gl/OpenGLContextInterface.h"
#include "ui/framework/text/TextEncoding.h"

#include <iostream>

using namespace juce::gl;

// fonts is a reference to the context's FontCache, so that cache must outlive the component.
TextComponent::TextComponent(UIContext& c, VertexFunction function)
    : BaseComponent(c, std::move(function)), fonts(c.fonts)
{
    setShaderName("freetype");
    // A text only draws: clicks go to whatever lies under it.
    setInterceptsMouseClicks(false, false);
}

// Returns a full copy under the lock, so callers read one consistent set of fields even while
// another thread is calling setters.
TextComponent::Settings TextComponent::copySettings() const
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    return settings;
}

void TextComponent::setText(std::wstring text)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.layout.text = std::move(text);
}

void TextComponent::setTextUtf8(const std::string& utf8)
{
    setText(utf8ToWideReplacing(utf8));
}

void TextComponent::setFontName(std::string name)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.fontName = std::move(name);
}

void TextComponent::setHorizontalAlignment(int alignment)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.layout.horizontalAlignment = alignment;
}

void TextComponent::setVerticalAlignment(int alignment)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.layout.verticalAlignment = alignment;
}

void TextComponent::setFitMode(int mode)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.layout.fitMode = mode;
}

void TextComponent::setScale(float scale)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.layout.scale = scale;
}

void TextComponent::setColor(Color colour)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.color = colour;
}

void TextComponent::setDimWhenBypassed(bool dim)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.dimWhenBypassed = dim;
}

void TextComponent::setDrawBounds(juce::Rectangle<int> bounds)
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    settings.drawBounds = bounds;
}

std::wstring TextComponent::getText() const
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    return settings.layout.text;
}

std::string TextComponent::getFontName() const
{
    const std::lock_guard<std::mutex> lock(settingsLock);
    return settings.fontName;
}

// contains is checked first because getFont throws for unknown names; insert reports false for a
// name already in reportedFonts, so each missing name is logged once for the component's life.
const GlyphMap* TextComponent::findFont(const std::string& name)
{
    if (fonts.contains(name))
        return &fonts.getFont(name);
    if (reportedFonts.insert(name).second)
        std::cerr << "no font with name " << name << "\n";
    return nullptr;
}

float TextComponent::getTextWidth()
{
    const auto s = copySettings();
    const auto* glyphs = findFont(s.fontName);
    // Unscaled sum of whole-pixel advances, e.g. advances 1280 and 1344 give 20 + 21 = 41.
    return glyphs != nullptr ? textWidthInGlyphPixels(s.layout.text, *glyphs) : 0.0f;
}

float TextComponent::measureText(const std::wstring& text, float extraPixels)
{
    const auto s = copySettings();
    const auto* glyphs = findFont(s.fontName);
    const auto state = copyRenderState();
    // The same factor layoutText uses, e.g. parent width 1030 at scale 1 gives 0.5, so 40 glyph
    // pixels plus 4 extra measure 22 pixels.
    const float size = textSizeFactor(state.parentBounds.getWidth(), s.layout.scale);
    return size * ((glyphs != nullptr ? textWidthInGlyphPixels(text, *glyphs) : 0.0f) + extraPixels);
}

void TextComponent::renderAndPark()
{
    renderOpenGL();
    // After parking, a later user of the shared renderer that sets no draw bounds of its own
    // places its glyphs far outside the parent instead of over the last control's spot.
    setDrawBounds(parkedBounds());
}

void TextComponent::renderOpenGL()
{
    takeDrawState();
    auto s = copySettings();
    const auto& state = drawState();

    // GL_TEXTURE_2D is not a valid enable in a core profile, so it is only enabled on
    // compatibility contexts.
    if (!context.glInterface.isCoreProfile())
        glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    auto& glyphProgram = useProgram("freetype");
    glyphProgram.setUniform("u_color", s.color.red, s.color.green, s.color.blue, s.color.alpha);
    // Only the non-dimming case writes this uniform; otherwise it keeps whatever value the program
    // already holds.
    if (!s.dimWhenBypassed)
        glyphProgram.setUniform("u_isBypassed", 0.0f);

    context.glInterface.bindBuffer(GL_ARRAY_BUFFER, vbo);
    // Allocates room for one quad with no data; the loop below overwrites it for each glyph.
    // Attribute 0 reads four floats per vertex: x and y in NDC, then u and v.
    context.glInterface.bufferData(GL_ARRAY_BUFFER, sizeof(GlyphVertex) * 6, nullptr, GL_DYNAMIC_DRAW);
    context.glInterface.vertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(GlyphVertex), nullptr);
    context.glInterface.enableVertexAttribArray(0);
    context.glInterface.bindBuffer(GL_ARRAY_BUFFER, 0);

    const auto* glyphs = findFont(s.fontName);
    if (glyphs == nullptr)
        return;
    // The cap height depends only on the glyph map, so it is recomputed only when the font name
    // differs from the cached one.
    if (cachedCapHeightFont != s.fontName)
    {
        cachedCapHeight = capHeightInGlyphPixels(*glyphs);
        cachedCapHeightFont = s.fontName;
    }

    // Set draw bounds win over the draw state's bounds, because render-thread users never move the
    // component itself.
    const auto bounds = s.drawBounds.value_or(state.bounds);
    if (bounds.getWidth() <= 0)
        return; // a text laid out to no width (a hidden group's) draws nothing
    // Units the font lacks are replaced before layout, so measuring, eliding and drawing all see
    // the same string.
    s.layout.text = drawableText(s.layout.text, *glyphs);
    const auto placed = layoutText(s.layout, *glyphs, bounds, state.parentBounds, cachedCapHeight);

    glActiveTexture(GL_TEXTURE0);
    for (const auto& glyph : placed)
    {
        // Every placed code was found in this map by layoutText, so at() finds it; one draw per
        // glyph because each glyph has its own texture.
        glBindTexture(GL_TEXTURE_2D, glyphs->at(glyph.code).textureId);
        context.glInterface.bindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(glyph.vertices), glyph.vertices.data());
        context.glInterface.bindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}
