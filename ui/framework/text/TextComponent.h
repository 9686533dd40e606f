#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/text/TextLayout.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>

class FontCache;

// Draws one line of text glyph by glyph with the program "freetype" and the glyph textures of the FontCache.
//
// The settings are set through the setters from either thread: owned instances (a tooltip's lines) are set on
// the message thread, the one shared label renderer of UIContext is re-targeted on the render thread by each
// control while it draws (font, alignment, scale, colour, draw bounds, text; then renderAndPark()). A setting a
// user does not set keeps the previous user's value. The render thread never moves the component: the shared
// renderer draws into its own render-thread rectangle (setDrawBounds), and parking moves only that rectangle.
// A text never takes mouse clicks.
class TextComponent : public BaseComponent
{
public:
    TextComponent(UIContext& context, VertexFunction vertexFunction);

    void setText(std::wstring text);
    // UTF-8 text; a malformed byte is drawn as '?'.
    void setTextUtf8(const std::string& utf8);
    void setFontName(std::string name);
    void setHorizontalAlignment(int alignment); // 0 left, 1 centre, 2 right
    void setVerticalAlignment(int alignment);   // 0 top, 1 centre, 2 bottom
    void setFitMode(int mode);                  // 0 none, 1 elide with "...", 2 shrink to fit
    void setScale(float scale);
    void setColor(Color colour);
    void setDimWhenBypassed(bool dim);
    // The rectangle (in the parent) that the next draws use instead of the component's bounds. Render thread.
    void setDrawBounds(juce::Rectangle<int> bounds);

    std::wstring getText() const;
    std::string getFontName() const;

    // Draws the current text; unlike the base it draws whenever it is called. Render thread.
    void renderOpenGL() override;
    // Draws once, then parks the draw rectangle at (-5000, -5000, 10, 10). Render thread.
    void renderAndPark();

    // Σ (advance >> 6) of the current text in the current font, unscaled. Render thread.
    float getTextWidth();
    // The width in pixels of `text` at the current font and size, plus `extraPixels` scaled alike. Render thread.
    float measureText(const std::wstring& text, float extraPixels);

    // The parked draw rectangle.
    static juce::Rectangle<int> parkedBounds() { return { -5000, -5000, 10, 10 }; }

private:
    struct Settings
    {
        TextLayoutSettings layout;
        std::string fontName = "OpenSansRegular";
        Color color{ 0.0f, 0.0f, 0.0f, 1.0f };
        bool dimWhenBypassed = true;
        std::optional<juce::Rectangle<int>> drawBounds;
    };

    Settings copySettings() const;
    // The glyph map of the font, or none (logged once per name) when it is not loaded. Render thread.
    const GlyphMap* findFont(const std::string& name);

    FontCache& fonts;
    mutable std::mutex settingsLock;
    Settings settings;

    // Render thread only.
    float cachedCapHeight = 0.0f;
    std::string cachedCapHeightFont;
    std::set<std::string> reportedFonts;
};
