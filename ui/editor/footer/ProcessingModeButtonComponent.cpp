/*
 * Implements the L|R / M|S toggle. onModeChanged is installed as the state hook: it relabels the
 * two letters and decides whether to switch both channel bypasses off. That decision uses three
 * kinds of state: the clicked flag raised around mouseUp, the last known mode, and a restore count
 * and under-way flag compared with their values at the previous notification.
 * setStateRestoreSource has to run before the notifications it should classify. renderOpenGL draws
 * the guarded letters and a bar in three cells.
 */
#include "ui/editor/footer/ProcessingModeButtonComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "processor/parameters/EditorChangeScope.h"
#include "ui/editor/footer/BypassChannelButtonComponent.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/TopLevelComponentInterface.h"

ProcessingModeButtonComponent::ProcessingModeButtonComponent(TopLevelComponentInterface& top)
    : ButtonComponent(top.getUIContext()), topLevel(&top)
{
    onStateChange = [this] { onModeChanged(); };
    setTooltipPlacement(0, 3.0f, 1.0f, 0.0f, 0.0f);
    setHoverTooltipFunction([this] { return hoverTooltip(); });
    setName("button_processing_mode");
    insets = { 0, 0, 0, 0 };
}

void ProcessingModeButtonComponent::setStateRestoreSource(std::function<std::uint64_t()> count,
                                                          std::function<bool()> underWay)
{
    restoreCount = std::move(count);
    restoreUnderWay = std::move(underWay);
    // Snapshotting the current values here means restores that finished before the source was set
    // are not taken for new ones at the next notification.
    seenRestoreCount = restoreCount ? restoreCount() : 0;
    restoreWasUnderWay = restoreUnderWay && restoreUnderWay();
}

bool ProcessingModeButtonComponent::changeComesFromRestore()
{
    const bool underWay = restoreUnderWay && restoreUnderWay();
    const std::uint64_t count = restoreCount ? restoreCount() : 0;
    bool fromRestore = underWay;
    if (count != seenRestoreCount)
    {
        // A restore finished since the last notification. Its change has already been seen (and ignored) when
        // that notification arrived while it was under way and it is the only one since.
        const bool alreadySeen = restoreWasUnderWay && count == seenRestoreCount + 1;
        // Example: at the last notification the seen count was 4 and a restore was under way; now
        // the count is 5 and nothing is under way, so alreadySeen holds and fromRestore stays
        // false. Had the count jumped to 6, a restore finished unseen and this change counts as a
        // restore.
        fromRestore = fromRestore || !alreadySeen;
    }
    // Both values are stored on every call, so each notification is compared only with the one
    // before it.
    seenRestoreCount = count;
    restoreWasUnderWay = underWay;
    return fromRestore;
}

void ProcessingModeButtonComponent::onModeChanged()
{
    // The value is read as a boolean split at 0.5: 1.0 means M|S and 0.0 means L|R.
    const bool nowMidSide = currentValue >= 0.5f;
    leftText = std::string(nowMidSide ? "M" : "L");
    rightText = std::string(nowMidSide ? "S" : "R");
    // The first notification always counts as a change, because no earlier mode is known.
    const bool changed = !modeKnown || nowMidSide != midSide;
    modeKnown = true;
    midSide = nowMidSide;
    // This runs before the null check below, so the restore bookkeeping advances even while the
    // bypass buttons are not wired yet.
    const bool fromRestore = changeComesFromRestore();

    if (bypassLeftButton == nullptr || bypassRightButton == nullptr)
        return;
    if (clicked || (changed && !fromRestore))
    {
        // Both toggles are switched off inside one EditorChangeScope that is held for the whole
        // loop.
        const EditorChangeScope editorChange;
        for (auto* channel : { bypassLeftButton, bypassRightButton })
            channel->setToggleState(false);
    }
    topLevel->repaint();
}

void ProcessingModeButtonComponent::mouseUp(const juce::MouseEvent& event)
{
    // The flag is raised only while the base mouseUp runs, so any onModeChanged reached from
    // inside it resets the bypasses even when the mode did not change.
    clicked = true;
    ButtonComponent::mouseUp(event);
    clicked = false;
}

std::unique_ptr<TooltipInfo> ProcessingModeButtonComponent::hoverTooltip()
{
    // A non-interactive button shows no tooltip.
    if (!interactive)
        return nullptr;
    return fixedTooltip(parameterId(GlobalParameterId::processingMode));
}

std::array<juce::Rectangle<int>, 3> ProcessingModeButtonComponent::cells(juce::Rectangle<int> b)
{
    // The width is split 42.5 % / 15 % / 42.5 %. A 100-pixel button gives cells 42, 15 and 42
    // pixels wide, and the truncation leaves one pixel unused on the right.
    const int a = static_cast<int>(static_cast<float>(b.getWidth()) * 0.425f);
    const int bar = static_cast<int>(static_cast<float>(b.getWidth()) * 0.15f);
    return { juce::Rectangle<int>(b.getX(), b.getY(), a, b.getHeight()),
             juce::Rectangle<int>(b.getX() + a, b.getY(), bar, b.getHeight()),
             juce::Rectangle<int>(b.getX() + a + bar, b.getY(), a, b.getHeight()) };
}

void ProcessingModeButtonComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    if (!interactive || !state.visible)
        return;

    // The on or off label colour is chosen by the same 0.5 split, then greyed when bypassed and
    // brightened for press or hover.
    Color colour = currentValue >= 0.5f ? labelColorOn.get() : labelColorOff.get();
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    const float scale = 0.9f * getHoverScale();
    const auto boxes = cells(state.bounds);
    const std::array<std::string, 3> texts{ leftText.get(), "|", rightText.get() };
    for (size_t i = 0; i < boxes.size(); ++i)
        drawControlText(context, boxes[i], texts[i], colour, scale, state.dimWhenBypassed);
}
