#pragma once

#include "ui/framework/ButtonComponent.h"

#include <atomic>
#include <cstdint>
#include <string>

// One of a mode panel's four time buttons (Free, Straight, Dotted, Triplet): a button that draws an icon glyph of
// "OpenSansRegularCustom" instead of a label. It binds no parameter; the panel gives it its click action and lights
// it from the mode's time mode and note modifier.
class NoteModifierButtonComponent : public ButtonComponent
{
public:
    explicit NoteModifierButtonComponent(UIContext& context);
    ~NoteModifierButtonComponent() override;

    void renderOpenGL() override;

    // The glyph and its size factor for a button: U+0709 at 1.5 for free time, U+070A (straight), U+070D (dotted)
    // and U+070E (triplet, and any unknown modifier) at 1.25.
    static std::wstring glyphFor(bool isFreeButton, std::uint8_t noteModifier);
    static float glyphSizeFactor(bool isFreeButton);

    std::atomic<std::uint8_t> noteModifier{ 0 }; // 0 straight, 1 triplet, 2 dotted
    std::atomic<bool> isFreeButton{ false };
};
