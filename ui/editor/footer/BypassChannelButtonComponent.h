#pragma once

#include "ui/framework/ButtonComponent.h"
#include "ui/framework/GuardedValue.h"

#include <array>
#include <memory>
#include <string>

// The bypass button of one channel ("Bypass ChA" or "Bypass ChB"). It draws one letter, which depends on the
// processing mode: the channel's name under left/right processing or under mid/side processing.
class BypassChannelButtonComponent : public ButtonComponent
{
public:
    explicit BypassChannelButtonComponent(UIContext& context);

    // The letter under the current processing mode: [1] under mid/side, else [0]. Any thread.
    std::string channelName() const;
    std::unique_ptr<TooltipInfo> hoverTooltip();
    void renderOpenGL() override;

    // [0] under left/right processing, [1] under mid/side processing.
    GuardedValue<std::array<std::string, 2>> channelNames;

private:
    const juce::RangedAudioParameter* const processingMode; // looked up once, when the button is made
};
