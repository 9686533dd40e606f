/*
 * Draws a note-modifier button as a single glyph instead of a text label. After the base drawing,
 * the glyph is chosen from whether this is the free-time button and from its noteModifier. The
 * glyph is then coloured by the button's on/off state, dimmed for bypass and brightened for hover
 * or press.
 */
#include "ui/editor/mode/NoteModifierButtonComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/text/TextComponent.h"

#include <iostream>

NoteModifierButtonComponent::NoteModifierButtonComponent(UIContext& c) : ButtonComponent(c) {}

NoteModifierButtonComponent::~NoteModifierButtonComponent() = default;

std::wstring NoteModifierButtonComponent::glyphFor(bool free, std::uint8_t modifier)
{
    // The free button ignores the modifier; modifiers 0 and 2 get their own glyphs, and every
    // other value, including 1, shares the last glyph.
    if (free)
        return std::wstring(1, static_cast<wchar_t>(0x0709));
    if (modifier == 0)
        return std::wstring(1, static_cast<wchar_t>(0x070A));
    if (modifier == 2)
        return std::wstring(1, static_cast<wchar_t>(0x070D));
    return std::wstring(1, static_cast<wchar_t>(0x070E));
}

float NoteModifierButtonComponent::glyphSizeFactor(bool free)
{
    // The free glyph is drawn at 1.5 times the label scale and the others at 1.25 times.
    return free ? 1.5f : 1.25f;
}

void NoteModifierButtonComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto text = label.get();
    // A non-empty label is reported on stderr, and then no glyph is drawn.
    if (!text.empty())
    {
        std::cerr << "warning: Label on NoteModifierButton contains value: '" << text << "'\n";
        return;
    }
    // Non-interactive buttons draw only the base.
    if (!interactive)
        return;

    const auto& state = drawState();
    // The button counts as on when currentValue is at least 0.5.
    Color colour = currentValue >= 0.5f ? labelColorOn.get() : labelColorOff.get();
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));

    const bool free = isFreeButton;
    auto& renderer = *context.textRenderer;
    renderer.setFontName("OpenSansRegularCustom");
    renderer.setDimWhenBypassed(state.dimWhenBypassed);
    renderer.setScale(getHoverScale() * labelScale * glyphSizeFactor(free));
    renderer.setHorizontalAlignment(1);
    renderer.setVerticalAlignment(1);
    renderer.setDrawBounds(state.bounds);
    renderer.setText(glyphFor(free, noteModifier));
    renderer.setColor(colour);
    renderer.renderAndPark();
}
