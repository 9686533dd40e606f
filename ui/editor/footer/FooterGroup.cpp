#include "ui/editor/footer/FooterGroup.h"

#include "processor/settings/UIConfig.h"
#include "ui/framework/TopLevelComponentInterface.h"

namespace
{
juce::Rectangle<float> fractions(const ComponentBounds& b)
{
    return {b.offsetXFactor, b.offsetYFactor, b.widthFactor, b.heightFactor};
}
} // namespace

FooterGroup::FooterGroup(TopLevelComponentInterface& owner, const FooterConfig& config, const ExplanationConfig&,
                         const std::string&)
    : topLevel(owner), footerConfig(config), background(owner.getUIContext()), helpButton(owner.getUIContext()),
      processingModeButton(owner),
      versionButton(owner.getUIContext()), mixSlider(owner.getUIContext()),
      oversamplingSlider(owner.getUIContext()), bypassButton(owner.getUIContext())
{
}

void FooterGroup::addComponents(const std::string& version, const std::string&)
{
    auto& apvts = topLevel.getUIContext().apvts;
    topLevel.addComponent(background, "background_footer", background.componentColor);
    helpButton.setName("button_question");
    helpButton.setLabel("?");
    topLevel.addComponent(helpButton);
    versionButton.setLabel(version);
    topLevel.addComponent(versionButton);
    oversamplingSlider.setName("footer_slider_oversampling");
    oversamplingSlider.connectToApvtsParameter(apvts, "Oversampling");
    topLevel.addComponent(oversamplingSlider);
    mixSlider.setName("slider_mix");
    mixSlider.connectToApvtsParameter(apvts, "Mix");
    topLevel.addComponent(mixSlider);
    bypassButton.connectToApvtsParameter(apvts, "Bypass");
    topLevel.addComponent(bypassButton);
}

void FooterGroup::resized(juce::Rectangle<int> window)
{
    background.setRelativeBounds(fractions(footerConfig.background), window);
    const auto area = background.getBounds();
    helpButton.setRelativeBoundsInParent(fractions(footerConfig.question), area);
    versionButton.setRelativeBoundsInParent(fractions(footerConfig.version), area);
    oversamplingSlider.setRelativeBoundsInParent(fractions(footerConfig.oversampling), area);
    mixSlider.setRelativeBoundsInParent(fractions(footerConfig.mix), area);
    bypassButton.setRelativeBoundsInParent(fractions(footerConfig.bypass), area);
}

void FooterGroup::applyColours(const FooterColors& colours)
{
    background.componentColor = colours.background;
    helpButton.labelColorOn = colours.buttonQuestion;
    helpButton.labelColorOff = colours.buttonDisabled;
    bypassButton.labelColorOn = colours.buttonBypass;
    bypassButton.labelColorOff = colours.buttonDisabled;
}
