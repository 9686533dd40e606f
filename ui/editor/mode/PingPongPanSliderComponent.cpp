/*
 * Binds two parameters, ping pan and pong pan, to one strip and keeps their normalised positions
 * in atomics that setUniforms passes to the shader. Changes to either parameter arrive through
 * that parameter's attachment callback, which snaps the value, normalises it and repaints. A left
 * press picks the nearer handle with handleAt, opens a gesture on that handle's attachment and
 * moves the handle. Drags keep moving it, and mouse-up ends the gesture and clears activeHandle.
 * Until connectToApvtsParameters has run, a press finds no attachment and returns early.
 */
#include "ui/editor/mode/PingPongPanSliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/editor/mode/BalanceSliderComponent.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

PingPongPanSliderComponent::PingPongPanSliderComponent(UIContext& c) : BaseComponent(c, {})
{
    setShaderName("pingPongPanSliderShader");
    useHandCursor = true;
    setTooltipPlacement(0, 1.0f, 1.0f, 0.0f, 0.2f);
    // The hover tooltip names the control and also carries the right-button action text.
    setHoverTooltipFunction(
        [this]
        {
            auto info = fixedTooltip("Ping / Pong Pan");
            info->rmbAction = L"Toggle delay type";
            return info;
        });
}

PingPongPanSliderComponent::~PingPongPanSliderComponent()
{
    // The attachments own callbacks that capture `this`, so they are released first.
    pingAttachment.reset();
    pongAttachment.reset();
    rightClickAction = nullptr;
}

void PingPongPanSliderComponent::connectToApvtsParameters(const APVTSInterface& apvts, const std::string& pingId,
                                                          const std::string& pongId)
{
    // Both parameters are looked up before either is stored, so a failed bind throws with the
    // earlier pointers and attachments untouched.
    auto* ping = apvts.getParameter(pingId);
    auto* pong = apvts.getParameter(pongId);
    if (ping == nullptr || pong == nullptr)
        throw std::invalid_argument("cannot bind ping/pong pan slider to '" + pingId + "' / '" + pongId + "'");
    pingParameter = ping;
    pongParameter = pong;
    pingAttachment = std::make_unique<EditorParameterAttachment>(
        *ping, [this](float v) { onPingParameterChanged(v); }, apvts.getUndoManager());
    pongAttachment = std::make_unique<EditorParameterAttachment>(
        *pong, [this](float v) { onPongParameterChanged(v); }, apvts.getUndoManager());
    // getValue() is already normalised 0..1, so unlike the callbacks this needs no conversion.
    pingPosition = ping->getValue();
    pongPosition = pong->getValue();
    repaint();
}

void PingPongPanSliderComponent::onPingParameterChanged(float value)
{
    // For a linear -1..1 range, a value of 0.5 is snapped to a legal value and then normalised to
    // 0.75.
    const auto& range = pingParameter->getNormalisableRange();
    pingPosition = range.convertTo0to1(range.snapToLegalValue(value));
    repaint();
}

void PingPongPanSliderComponent::onPongParameterChanged(float value)
{
    const auto& range = pongParameter->getNormalisableRange();
    pongPosition = range.convertTo0to1(range.snapToLegalValue(value));
    repaint();
}

int PingPongPanSliderComponent::nearerHandle(float n, float ping, float pong)
{
    // A tie goes to ping because the comparison is >=. For example, n 0.5 with ping 0.25 and pong
    // 0.75 gives equal distances of 0.25, so the result is 1.
    return std::abs(n - pong) >= std::abs(n - ping) ? 1 : 2;
}

int PingPongPanSliderComponent::handleAt(int x) const
{
    // With a width of 200, x 50 gives 0.25. Clamping keeps positions past either edge at 0 or 1,
    // and a zero width maps every x to 0.
    const float n =
        getWidth() > 0 ? std::clamp(static_cast<float>(x) / static_cast<float>(getWidth()), 0.0f, 1.0f) : 0.0f;
    return nearerHandle(n, pingPosition, pongPosition);
}

void PingPongPanSliderComponent::onMouseMove(const MouseEventInfo& event)
{
    const int handle = handleAt(event.x);
    // exchange stores the new handle and returns the old one, so a repaint happens only when the
    // hovered handle changes.
    if (handle != hoveredHandle.exchange(handle))
        repaint();
}

void PingPongPanSliderComponent::onMouseDown(const MouseEventInfo& event)
{
    // A right press starts no gesture and leaves activeHandle as it was.
    if (event.rightButton)
    {
        if (rightClickAction)
            rightClickAction();
        return;
    }
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    const int handle = handleAt(event.x);
    auto* attachment = handle == 1 ? pingAttachment.get() : pongAttachment.get();
    if (attachment == nullptr)
        return;
    // activeHandle is set before moveActiveHandle runs, because that method reads it to choose
    // which parameter to write.
    activeHandle = handle;
    attachment->beginGesture();
    moveActiveHandle(event.x);
}

void PingPongPanSliderComponent::onMouseDrag(const MouseEventInfo& event)
{
    // activeHandle 0 means the press began no gesture (unbound or right button), so the drag is
    // ignored.
    if (event.leftButton && activeHandle != 0)
        moveActiveHandle(event.x);
}

void PingPongPanSliderComponent::onMouseUp(const MouseEventInfo&)
{
    // exchange reads and clears the handle in one step, so a second release finds 0 and ends no
    // gesture.
    const int handle = activeHandle.exchange(0);
    auto* attachment = handle == 1 ? pingAttachment.get() : handle == 2 ? pongAttachment.get() : nullptr;
    if (attachment != nullptr)
    {
        attachment->endGesture();
    }
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void PingPongPanSliderComponent::onMouseDoubleClick(const MouseEventInfo& event)
{
    // Both attachments are required. The reset moves ping to its range start and pong to its range
    // end, which for -1..1 gives -1 and 1.
    if (!event.leftButton || pingAttachment == nullptr || pongAttachment == nullptr)
        return;
    // The double-click arrives after the second release, whose gesture is over: the reset is a gesture of its own.
    if (handleAt(event.x) == 1)
        pingAttachment->setValueAsCompleteGesture(pingParameter->getNormalisableRange().start);
    else
        pongAttachment->setValueAsCompleteGesture(pongParameter->getNormalisableRange().end);
}

void PingPongPanSliderComponent::moveActiveHandle(int x)
{
    // The mapping is the same as in handleAt: x over width, clamped to 0..1, and 0 when the width
    // is zero.
    const float n =
        getWidth() > 0 ? std::clamp(static_cast<float>(x) / static_cast<float>(getWidth()), 0.0f, 1.0f) : 0.0f;
    const int handle = activeHandle;
    // The stored positions are not written here; they change only when the parameter callbacks
    // arrive.
    if (handle == 1 && pingAttachment != nullptr)
        pingAttachment->setValueAsPartOfGesture(pingParameter->convertFrom0to1(n));
    else if (handle == 2 && pongAttachment != nullptr)
        pongAttachment->setValueAsPartOfGesture(pongParameter->convertFrom0to1(n));
    if (pingParameter == nullptr || pongParameter == nullptr)
        return;
    // The moved handle uses n directly rather than its stored position, which the callback may not
    // yet have updated.
    const float ping = pingParameter->convertFrom0to1(handle == 1 ? n : pingPosition.load());
    const float pong = pongParameter->convertFrom0to1(handle == 2 ? n : pongPosition.load());
    auto info = fixedTooltip("Ping " + formatPanValue(ping) + "  Pong " + formatPanValue(pong));
    context.tooltipDisplay.showTooltip(std::move(info), true);
}

void PingPongPanSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    // Each guarded colour is read once into a local, so its four channels come from one read.
    const Color b = backgroundColor;
    const Color r = railColor;
    const Color t = tickColor;
    shader.setUniform("u_pingValue", pingPosition.load());
    shader.setUniform("u_pongValue", pongPosition.load());
    // The handle codes are 0 for none, 1 for ping and 2 for pong.
    shader.setUniform("u_activeHandle", static_cast<GLint>(activeHandle.load()));
    shader.setUniform("u_hoveredHandle", static_cast<GLint>(hoveredHandle.load()));
    shader.setUniform("u_colorBackground", b.red, b.green, b.blue, b.alpha);
    shader.setUniform("u_railColor", r.red, r.green, r.blue, r.alpha);
    shader.setUniform("u_tickColor", t.red, t.green, t.blue, t.alpha);
}
