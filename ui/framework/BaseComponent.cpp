/*
 * This is the base of every GL-drawn control. On the message thread, publishRenderState gathers
 * visibility, bounds, quad corners, colour, hover, press and clock into a RenderState and
 * publishes it under stateLock. It marks the vertices dirty when the corners moved. Each frame the
 * render thread copies that snapshot into `drawing`, uploads the corners only when dirty, resolves
 * its program from the shader cache, and sets the standard uniforms before the subclass ones. JUCE
 * mouse callbacks become MouseEventInfo for the on... hooks, and enter and exit also drive
 * tooltips, explanations and the hover time. newOpenGLContextCreated must run before drawing,
 * since it makes the buffers renderOpenGL binds.
 */
#include "ui/framework/BaseComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/basics/Easing.h"
#include "ui/framework/MasterClockNone.h"
#include "ui/framework/gl/OpenGLContextInterface.h"
#include "ui/framework/gl/QuadRect.h"
#include "ui/framework/gl/ShaderCache.h"

#include <algorithm>
#include <stdexcept>

using namespace juce::gl;

// An empty vertex function falls back to the default mapping. The bypass parameter may be null, in
// which case the control never counts as bypassed. The constructor publishes at once, so
// copyRenderState returns a filled snapshot even before layout.
BaseComponent::BaseComponent(UIContext& c, VertexFunction function)
    : context(c), masterClock(std::make_shared<MasterClockNone>()),
      vertexFunction(function ? std::move(function) : VertexFunction(defaultVertexFunction)),
      bypassParameter(c.apvts.getParameter(parameterId(GlobalParameterId::bypass)))
{
    publishRenderState();
}

BaseComponent::~BaseComponent() = default;

// Converts the control's pixel rectangle into coordinates relative to the target and flips y. It
// lists the corners as (left, bottom), (right, bottom), (right, top), (left, top), which the
// indices 0,1,2 and 0,2,3 split into two triangles.
std::array<Vertex, 4> BaseComponent::defaultVertexFunction(const juce::Rectangle<int>& target,
                                                           const juce::Rectangle<int>& bounds)
{
    const QuadRect rect{ static_cast<float>(bounds.getX()), static_cast<float>(bounds.getY()),
                         static_cast<float>(bounds.getRight()), static_cast<float>(bounds.getBottom()) };
    const QuadRect targetRect{ static_cast<float>(target.getX()), static_cast<float>(target.getY()),
                               static_cast<float>(target.getRight()), static_cast<float>(target.getBottom()) };
    const auto ndc = flipY(rectToNdc(rect, targetRect));
    return { Vertex{ ndc.left, ndc.getBottom() }, Vertex{ ndc.right, ndc.getBottom() },
             Vertex{ ndc.right, ndc.getTop() }, Vertex{ ndc.left, ndc.getTop() } };
}

//==============================================================================
// Message thread: the snapshot

namespace
{
// juce::Component::isShowing without its question whether the window is minimised, which on Linux is a round trip
// to the X server for every control each time the snapshots are published; a minimised window draws no frames.
bool isShownInWindow(const juce::Component& component)
{
    // Any hidden ancestor hides the control. The topmost component must itself be visible and have
    // a peer, meaning it sits in a window.
    const juce::Component* c = &component;
    for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return c->isVisible() && c->getPeer() != nullptr;
}
} // namespace

void BaseComponent::publishRenderState()
{
    RenderState next;
    // A visibility predicate, when set, replaces the window test.
    next.visible = visibilityPredicate ? visibilityPredicate() : isShownInWindow(*this);
    next.shaderName = shaderName;
    next.bounds = getBounds();
    next.parentBounds = getParentComponent() != nullptr ? getParentComponent()->getBounds() : getBounds();
    // If the target lookup fails, the target bounds are left empty and vertexFunction is not
    // called, so renderOpenGL skips drawing.
    try
    {
        next.targetBounds = context.glInterface.getTargetBounds();
    }
    catch (const std::invalid_argument&)
    {
        next.targetBounds = {};
    }
    if (!next.targetBounds.isEmpty())
        next.vertices = vertexFunction(next.targetBounds, next.bounds);
    next.color = componentColor;
    next.mouseOver = mouseOver;
    next.mouseDown = mouseIsDown;
    next.hoverChangeTime = hoverChangeTime;
    next.hoverEffects = hoverEffects;
    next.dimWhenBypassed = dimWhenBypassed;
    next.bloomFactor = bloomFactor;
    next.customUiScaling = customUiScaling;
    next.clock = masterClock;

    // The comparison is made under the lock against the last published corners. The dirty flag is
    // only ever ORed in here, so a move not yet uploaded stays pending even if the next publish
    // has the same corners.
    const std::lock_guard<std::mutex> lock(stateLock);
    const auto& old = published.vertices;
    const bool cornersMoved = !std::equal(old.begin(), old.end(), next.vertices.begin(),
                                          [](Vertex a, Vertex b) { return a.x == b.x && a.y == b.y; });
    verticesDirty = verticesDirty || cornersMoved;
    published = std::move(next);
}

// The corners come from the full snapshot, so a vertex update is simply a republish.
void BaseComponent::updateVertices()
{
    publishRenderState();
}

// Callers on either thread get a copy taken under the lock, never a half-written snapshot.
BaseComponent::RenderState BaseComponent::copyRenderState() const
{
    const std::lock_guard<std::mutex> lock(stateLock);
    return published;
}

// A resize changes the bounds and therefore the corners.
void BaseComponent::resized()
{
    updateVertices();
}

// A move changes the corners even when the size stays the same.
void BaseComponent::moved()
{
    updateVertices();
}

// Visibility is part of the snapshot, so it is republished.
void BaseComponent::visibilityChanged()
{
    publishRenderState();
}

// A new parent can change visibility, parent bounds and the window test.
void BaseComponent::parentHierarchyChanged()
{
    publishRenderState();
}

//==============================================================================
// Message thread: setters and layout

void BaseComponent::setRelativeBounds(juce::Rectangle<float> f, juce::Rectangle<int> reference)
{
    // The fractions scale the reference's size only, and its position is ignored. Insets add to x
    // and y and subtract from width and height. A 400×200 reference with f (0.25, 0.5, 0.5, 0.25)
    // and zero insets gives (100, 100, 200, 50).
    const auto w = static_cast<float>(reference.getWidth());
    const auto h = static_cast<float>(reference.getHeight());
    setBounds(static_cast<int>(w * f.getX()) + insets[0], static_cast<int>(h * f.getY()) + insets[1],
              static_cast<int>(w * f.getWidth()) - insets[2], static_cast<int>(h * f.getHeight()) - insets[3]);
}

void BaseComponent::setRelativeBoundsInParent(juce::Rectangle<float> f, juce::Rectangle<int> reference)
{
    // This is the same as above plus the reference's origin, so a reference at (10, 20) moves that
    // example to (110, 120). Each value is truncated by the int cast.
    const auto w = static_cast<float>(reference.getWidth());
    const auto h = static_cast<float>(reference.getHeight());
    setBounds(static_cast<int>(w * f.getX() + static_cast<float>(reference.getX())) + insets[0],
              static_cast<int>(h * f.getY() + static_cast<float>(reference.getY())) + insets[1],
              static_cast<int>(w * f.getWidth()) - insets[2], static_cast<int>(h * f.getHeight()) - insets[3]);
}

void BaseComponent::setTooltipPlacement(int facing, float widthFactor, float heightFactor, float xOffsetFactor,
                                        float yOffsetFactor)
{
    // The placement is only stored; it applies to tooltips built by fixedTooltip afterwards.
    tooltipFacing = facing;
    tooltipWidthFactor = widthFactor;
    tooltipHeightFactor = heightFactor;
    tooltipXOffsetFactor = xOffsetFactor;
    tooltipYOffsetFactor = yOffsetFactor;
}

std::unique_ptr<TooltipInfo> BaseComponent::fixedTooltip(const std::string& text) const
{
    return makeFixedTooltip(*this, text, tooltipFacing, tooltipWidthFactor, tooltipHeightFactor, tooltipXOffsetFactor,
                            tooltipYOffsetFactor);
}

void BaseComponent::setShaderName(std::string name)
{
    // Republishing lets the render thread pick up the new program name with the next snapshot.
    shaderName = std::move(name);
    publishRenderState();
}

void BaseComponent::setHoverTooltipFunction(std::function<std::unique_ptr<TooltipInfo>()> function)
{
    hoverTooltipFunction = std::move(function);
}

void BaseComponent::setValueTooltipFunction(std::function<std::unique_ptr<TooltipInfo>(float)> function)
{
    valueTooltipFunction = std::move(function);
}

void BaseComponent::setExplanation(std::string text)
{
    // The text moves into the lambda, and each call builds a fresh ExplanationInfo from it.
    explanationFunction = [text = std::move(text)]
    { return std::make_unique<ExplanationInfo>(ExplanationInfo{ text }); };
}

void BaseComponent::setMasterClock(std::shared_ptr<MasterClockInterface> clock)
{
    // The clock reaches the render thread through the snapshot, so it is republished.
    masterClock = std::move(clock);
    publishRenderState();
}

float BaseComponent::clockTime() const
{
    return masterClock != nullptr ? masterClock->getTime() : 0.0f;
}

float BaseComponent::getHoverScale() const
{
    // When not hovered the scale is 1 at once, so leaving has no animation. When hovered, t goes
    // from 0 to 1 over 0.2 s after the hover change. The result blends 1 and 1.05 by the eased
    // value e: e 0 gives 1 and e 1 gives 1.05.
    const auto state = copyRenderState();
    if (!state.mouseOver)
        return 1.0f;
    const float now = state.clock != nullptr ? state.clock->getTime() : 0.0f;
    const float t = std::clamp((now - state.hoverChangeTime) / 0.2f, 0.0f, 1.0f);
    const float e = easeOutBack(t);
    return 1.05f * e + (1.0f - e);
}

//==============================================================================
// Message thread: mouse

MouseEventInfo BaseComponent::makeMouseEventInfo(const juce::MouseEvent& event, float wheelDeltaY) const
{
    MouseEventInfo info;
    info.x = event.getPosition().x;
    info.y = event.getPosition().y;
    const auto& mods = event.mods;
    // Any one of Shift, Ctrl or Alt counts as the fine modifier.
    info.fineModifier = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
    info.leftButton = mods.isLeftButtonDown();
    info.rightButton = mods.isRightButtonDown();
    // Only mouseWheelMove passes a non-zero delta.
    info.wheelDeltaY = wheelDeltaY;
    return info;
}

void BaseComponent::mouseMove(const juce::MouseEvent& event)
{
    onMouseMove(makeMouseEventInfo(event, 0.0f));
}

void BaseComponent::mouseEnter(const juce::MouseEvent&)
{
    // With hover effects off, entering does nothing at all, including setting mouseOver. Leaving
    // still clears everything.
    if (!hoverEffects)
        return;
    if (hoverTooltipFunction)
        context.tooltipDisplay.showTooltip(hoverTooltipFunction(), false);
    if (explanationFunction)
        context.explanationDisplay.showExplanation(explanationFunction());
    mouseOver = true;
    // The hover change time drives getHoverScale and u_timeSinceMouseOverChanged.
    hoverChangeTime = clockTime();
    if (useHandCursor)
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
    publishRenderState();
}

void BaseComponent::mouseExit(const juce::MouseEvent&)
{
    context.tooltipDisplay.hideTooltip();
    context.explanationDisplay.hideExplanation();
    mouseOver = false;
    hoverChangeTime = clockTime();
    // The cursor is reset only if it is still the hand, so a cursor a handler set during a drag is
    // kept.
    if (useHandCursor && getMouseCursor() == juce::MouseCursor(juce::MouseCursor::PointingHandCursor))
        setMouseCursor(juce::MouseCursor::NormalCursor);
    publishRenderState();
}

void BaseComponent::mouseDown(const juce::MouseEvent& event)
{
    // The press is stored and published before the hook runs, so handlers that check mouseIsDown,
    // such as the pad's value tooltip, see it.
    mouseIsDown = true;
    publishRenderState();
    onMouseDown(makeMouseEventInfo(event, 0.0f));
}

void BaseComponent::mouseDrag(const juce::MouseEvent& event)
{
    onMouseDrag(makeMouseEventInfo(event, 0.0f));
}

void BaseComponent::mouseUp(const juce::MouseEvent& event)
{
    // The press is cleared before onMouseUp, so the release handler already sees the mouse up.
    mouseIsDown = false;
    publishRenderState();
    onMouseUp(makeMouseEventInfo(event, 0.0f));
}

void BaseComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    onMouseDoubleClick(makeMouseEventInfo(event, 0.0f));
}

void BaseComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    onMouseWheel(makeMouseEventInfo(event, wheel.deltaY));
}

//==============================================================================
// Render thread

void BaseComponent::newOpenGLContextCreated()
{
    // A program of an earlier context is gone with it; resolve again at the next draw.
    program.reset();
    // A new context gets fresh buffer ids, and the indices split the quad into two triangles.
    context.glInterface.genBuffers(1, &vbo);
    context.glInterface.genBuffers(1, &ebo);
    indices = { 0, 1, 2, 0, 2, 3 };

    // The corners are copied and the dirty flag cleared under the lock, since they are uploaded
    // right here.
    std::array<Vertex, 4> corners;
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        corners = published.vertices;
        verticesDirty = false;
    }
    context.glInterface.bindBuffer(GL_ARRAY_BUFFER, vbo);
    context.glInterface.bufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
    context.glInterface.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    context.glInterface.bufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices.data(), GL_STATIC_DRAW);
    context.glInterface.bindBuffer(GL_ARRAY_BUFFER, 0);
}

void BaseComponent::openGLContextClosing()
{
    // Buffers are deleted only if they were made, and zeroing the ids makes a second close do
    // nothing.
    program.reset();
    if (vbo != 0)
        glDeleteBuffers(1, &vbo);
    if (ebo != 0)
        glDeleteBuffers(1, &ebo);
    vbo = ebo = 0;
}

void BaseComponent::takeDrawState()
{
    const std::lock_guard<std::mutex> lock(stateLock);
    // One copy is taken per frame, so geometry, standard uniforms and subclass uniforms all read
    // the same snapshot.
    drawing = published;
}

void BaseComponent::uploadVerticesIfChanged()
{
    std::array<Vertex, 4> corners;
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        // A clean flag means no upload. When there is one, it writes to the buffer bound to
        // GL_ARRAY_BUFFER, which renderOpenGL binds to vbo first.
        if (!verticesDirty)
            return;
        corners = published.vertices;
        verticesDirty = false;
    }
    context.glInterface.bufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
}

juce::OpenGLShaderProgram& BaseComponent::useProgram(const std::string& name)
{
    // A null result throws. The message tells a failed build apart from an unknown name.
    auto found = context.shaderCache.acquire(context.openGLContext, name);
    if (found == nullptr)
        throw std::invalid_argument(
            "shader '" + name + "' "
            + (context.shaderCache.hasFailed(name) ? "could not be built" : "not found in ShaderCache"));
    renderingScale = context.glInterface.getRenderingScale();
    if (program != found)
        program = std::move(found);
    program->use();
    // Standard uniforms are set before the subclass ones, so a subclass can overwrite a standard
    // uniform of the same name.
    setStandardUniforms(*program);
    setUniforms(*program);
    return *program;
}

void BaseComponent::renderOpenGL()
{
    takeDrawState();
    // A control without area (the mode panels park the pads and mix sliders of the characters they do not show at
    // zero size) would draw no pixel: it does not even need its program.
    if (!drawing.visible || drawing.shaderName.empty() || drawing.targetBounds.isEmpty() || drawing.bounds.isEmpty())
        return;

    // A missing program throws out of renderOpenGL before any buffer is bound.
    useProgram(drawing.shaderName);

    context.glInterface.bindBuffer(GL_ARRAY_BUFFER, vbo);
    uploadVerticesIfChanged();
    context.glInterface.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    // Attribute 0 takes two floats per Vertex from the start of vbo.
    context.glInterface.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    context.glInterface.enableVertexAttribArray(0);
    // The six indices come from the bound ebo and form the two triangles of the quad.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

StandardUniformValues BaseComponent::getStandardUniformValues() const
{
    const auto& s = drawing;
    StandardUniformValues v;
    v.componentBounds = { static_cast<float>(s.bounds.getX()), static_cast<float>(s.bounds.getY()),
                          static_cast<float>(s.bounds.getRight()), static_cast<float>(s.bounds.getBottom()) };
    v.resolution = { static_cast<float>(s.targetBounds.getWidth()), static_cast<float>(s.targetBounds.getHeight()) };
    v.renderingScale = renderingScale;
    v.customUiScaling = s.customUiScaling;
    v.time = s.clock != nullptr ? s.clock->getTime() : 0.0f;
    v.color = s.color;
    // With hover effects off, the shader sees a control that is always hovered, long settled (1000
    // s) and never pressed.
    v.isMouseOver = s.hoverEffects ? (s.mouseOver ? 1 : 0) : 1;
    v.timeSinceMouseOverChanged = s.hoverEffects ? v.time - s.hoverChangeTime : 1000.0f;
    v.isMouseDown = s.hoverEffects && s.mouseDown ? 1 : 0;
    // The raw normalised bypass value goes to the shader only when the control dims under bypass;
    // otherwise it gets 0.
    v.isBypassed = s.dimWhenBypassed && bypassParameter != nullptr ? bypassParameter->getValue() : 0.0f;
    v.bloomFactor = s.bloomFactor;
    return v;
}

bool BaseComponent::isBypassed() const
{
    // Any normalised bypass value above 0.5 counts as bypassed.
    return bypassParameter != nullptr && bypassParameter->getValue() > 0.5f;
}

Color BaseComponent::greyedWhenBypassed(Color colour, const RenderState& state) const
{
    return state.dimWhenBypassed && isBypassed() ? colour.toGreyscale() : colour;
}

void BaseComponent::setStandardUniforms(juce::OpenGLShaderProgram& p)
{
    const auto v = getStandardUniformValues();
    p.setUniform("u_component_bounds", v.componentBounds[0], v.componentBounds[1], v.componentBounds[2],
                 v.componentBounds[3]);
    p.setUniform("u_resolution", v.resolution[0], v.resolution[1]);
    p.setUniform("u_renderingScale", v.renderingScale);
    p.setUniform("u_custom_ui_scaling", v.customUiScaling);
    p.setUniform("u_color", v.color.red, v.color.green, v.color.blue, v.color.alpha);
    p.setUniform("u_time", v.time);
    p.setUniform("u_isMouseOver", static_cast<GLint>(v.isMouseOver));
    p.setUniform("u_timeSinceMouseOverChanged", v.timeSinceMouseOverChanged);
    p.setUniform("u_isMouseDown", static_cast<GLint>(v.isMouseDown));
    p.setUniform("u_isBypassed", v.isBypassed);
    p.setUniform("u_bloomFactor", v.bloomFactor);
}

juce::Point<float> getMousePositionRelativeTo(const juce::Component& component)
{
    // The screen position is divided by the global scale factor when that is not 1. The result is
    // in the coordinates of the component's outermost ancestor, not of the component itself.
    auto position = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (scale != 1.0f)
        position /= scale;
    const juce::Component* outermost = &component;
    while (outermost->getParentComponent() != nullptr)
        outermost = outermost->getParentComponent();
    return outermost->getLocalPoint(nullptr, position);
}
