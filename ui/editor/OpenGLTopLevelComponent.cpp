/*
 * Holds the editor's controls in a render list and coordinates the menu, tooltip and help-mode
 * explanation overlays. Controls added through addComponent become children and receive the UI
 * scaling and the master clock. A repaint first has each control publish its render state and
 * renders the explanation text into a cached picture, then asks JUCE to repaint. Tooltips show
 * only with help mode off, explanations only with it on, and neither while the menu is open.
 */
#include "ui/editor/OpenGLTopLevelComponent.h"

#include "processor/presets/PresetManager.h"
#include "processor/settings/UIConfigProvider.h"
#include "ui/framework/text/TextComponent.h"

OpenGLTopLevelComponent::~OpenGLTopLevelComponent()
{
    // The Solo and Mute callbacks must not run while the panels they recolour go.
    muteSoloAttachments.clear();
    // Children are removed before the list is cleared. The list holds plain pointers, so the
    // controls themselves are not destroyed here.
    for (auto* control : renderList)
        removeChildComponent(control);
    renderList.clear();
}

std::unique_ptr<TextComponent> OpenGLTopLevelComponent::createTextRenderer(UIContext& context)
{
    return std::make_unique<TextComponent>(context, BaseComponent::VertexFunction{});
}

void OpenGLTopLevelComponent::addComponent(BaseComponent& component, const std::string& name, Color colour)
{
    component.setName(name);
    component.componentColor = colour;
    addComponent(component);
}

void OpenGLTopLevelComponent::addComponent(BaseComponent& component)
{
    // Joining the render list is what lets publishRenderStates reach this control.
    renderList.push_back(&component);
    component.customUiScaling = uiConfig->customUiScalingFactor;
    component.setVisible(true);
    // Index -1 puts the control last in z-order, above those added before it.
    addChildComponent(component, -1);
    // This runs once the control is a child, so the hook can already reach its parent.
    component.onAddedToTopLevel();
    component.setMasterClock(masterClock);
}

void OpenGLTopLevelComponent::relayout()
{
    resized();
}

void OpenGLTopLevelComponent::repaint()
{
    // States are published before the repaint so that the next frame draws them.
    publishRenderStates();
    juce::Component::repaint();
}

void OpenGLTopLevelComponent::publishRenderStates()
{
    for (auto* control : renderList)
        control->publishRenderState();
    publishExplanationText();
}

void OpenGLTopLevelComponent::publishExplanationText()
{
    const auto area = explanation.backgroundPanel.getBounds();
    // With nothing to show, the key is reset as well, so the next text is rendered afresh.
    if (!isHelpModeOn() || explanation.info == nullptr || explanation.info->text.empty() || area.isEmpty())
    {
        explanationTextKey = {};
        explanationText.clear();
        return;
    }
    const auto& c = explanation.textColour;
    // The elapsed time is capped at delay plus duration. With delay 0 and duration 0.2 s, any
    // later time gives the same key, so the picture stops being rebuilt once the animation ends.
    ExplanationTextKey key{ explanation.info->text,
                            area,
                            juce::Colour::fromFloatRGBA(c.red, c.green, c.blue, c.alpha).getARGB(),
                            std::min(explanation.elapsed, explanation.delay + explanation.duration),
                            getTopLevelWidth(),
                            std::max(1.0f, getApproximateScaleFactorForComponent(this)) };
    // An unchanged key means an unchanged picture, so the text render is skipped.
    if (key == explanationTextKey)
        return;
    // The picture is the area's size times the scale: a 200 by 50 area at scale 1.5 gives 300 by
    // 75 pixels.
    juce::Image picture(juce::Image::ARGB, juce::roundToInt(static_cast<float>(area.getWidth()) * key.scale),
                        juce::roundToInt(static_cast<float>(area.getHeight()) * key.scale), true);
    {
        juce::Graphics g(picture);
        // Moving the area's corner to the origin and then scaling lets paintText draw in this
        // component's coordinates and still land inside the picture.
        g.addTransform(
            juce::AffineTransform::translation(static_cast<float>(-area.getX()), static_cast<float>(-area.getY()))
                .scaled(key.scale));
        explanation.paintText(g);
    }
    explanationText.set(picture, area, { getWidth(), getHeight() });
    explanationTextKey = std::move(key);
}

void OpenGLTopLevelComponent::toggleMenu()
{
    menu.isOpen = !menu.isOpen.load();
    relayout();
    repaint();
    if (menu.isOpen)
    {
        // Preset groups and themes are refreshed only on opening, so the open menu shows the
        // current lists.
        menu.rebuildPresetGroups();
        uiConfigProvider.rescanThemes();
    }
    menu.updateButtonColours();
    hideTooltip();
    resized();
}

void OpenGLTopLevelComponent::closeMenu()
{
    if (!menu.isOpen)
        return;
    menu.isOpen = false;
    relayout();
    repaint();
    menu.updateButtonColours();
}

int OpenGLTopLevelComponent::getTopLevelWidth()
{
    // This is the width of the topmost parent, or of this component when it has none.
    return getTopLevelComponent()->getWidth();
}

juce::LookAndFeel& OpenGLTopLevelComponent::getLookAndFeel()
{
    return juce::Component::getLookAndFeel();
}

bool OpenGLTopLevelComponent::isHelpModeOn()
{
    return footer.getHelpButton().currentValue.load() >= 0.5f;
}

void OpenGLTopLevelComponent::showTooltip(std::unique_ptr<TooltipInfo> info, bool immediate)
{
    if (isMenuOpen() || isHelpModeOn())
        return;
    tooltip.show(std::move(info), immediate);
}

void OpenGLTopLevelComponent::hideTooltip()
{
    tooltip.hide();
    repaint();
}

void OpenGLTopLevelComponent::showExplanation(std::unique_ptr<ExplanationInfo> info)
{
    if (isMenuOpen() || !isHelpModeOn())
        return;
    explanation.show(std::move(info));
    repaint();
}

void OpenGLTopLevelComponent::hideExplanation()
{
    explanation.hide();
    repaint();
}

void OpenGLTopLevelComponent::applyOverlayConfig(const UIConfig& config)
{
    const auto& t = config.tooltip;
    tooltip.border.componentColor = t.tooltipBorder;
    tooltip.background.componentColor = t.tooltipBackground;
    tooltip.labelColor = t.tooltipText;
    tooltip.actionColor = t.tooltipTextSecondary;
    // The configuration holds milliseconds, so 250 becomes 0.25 s.
    tooltip.delay = static_cast<float>(t.tooltipDelay) / 1000.0f;
    tooltip.tweenTime = static_cast<float>(t.tooltipTweenDuration) / 1000.0f;

    explanation.backgroundColour = t.tooltipBackground;
    explanation.borderColour = t.tooltipBorder;
    explanation.textColour = t.tooltipText;
    explanation.delay = 0.0f;
    explanation.duration = static_cast<float>(t.tooltipTweenDuration) / 1000.0f;
}
