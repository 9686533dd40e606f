#pragma once

#include "ui/framework/ButtonComponent.h"
#include "ui/framework/GuardedValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BypassChannelButtonComponent;
class TopLevelComponentInterface;

// The toggle of the processing mode (L|R or M|S). It draws "L", "|", "R" or "M", "|", "S" side by side, and when
// the processing mode changes it switches both channel bypasses off, each as one complete gesture: always after a
// click on it, otherwise only when the mode really changed and the change does not come from a state restore or
// a preset load (those bring their own channel bypasses).
class ProcessingModeButtonComponent : public ButtonComponent
{
public:
    explicit ProcessingModeButtonComponent(TopLevelComponentInterface& topLevel);

    // The state hook: relabels, then resets the channel bypasses as described above. Message thread.
    void onModeChanged();
    std::unique_ptr<TooltipInfo> hoverTooltip();
    void mouseUp(const juce::MouseEvent& event) override;
    void renderOpenGL() override;

    // Tells restores apart from other changes: `count` gives the number of state restores and preset loads
    // finished so far (bumped before `underWay` turns false), `underWay` whether one is being applied now.
    // Without a source every change counts as the user's or the host's. Message thread.
    void setStateRestoreSource(std::function<std::uint64_t()> count, std::function<bool()> underWay);

    // The three cells of a button with these bounds: the left letter, the bar, the right letter.
    static std::array<juce::Rectangle<int>, 3> cells(juce::Rectangle<int> bounds);

    TopLevelComponentInterface* topLevel;
    BypassChannelButtonComponent* bypassLeftButton = nullptr;
    BypassChannelButtonComponent* bypassRightButton = nullptr;
    GuardedValue<std::string> leftText{ std::string("L") };
    GuardedValue<std::string> rightText{ std::string("R") };

private:
    // Whether the notification being handled comes from a restore; keeps the restore count up to date.
    bool changeComesFromRestore();

    std::function<std::uint64_t()> restoreCount;
    std::function<bool()> restoreUnderWay;
    std::uint64_t seenRestoreCount = 0;
    bool restoreWasUnderWay = false;
    bool modeKnown = false;
    bool midSide = false;
    bool clicked = false;
};
