/*
 * Implements a drop-down selector drawn with OpenGL and bound to an integer parameter whose range
 * starts at 0. Message-thread handlers change the selection, hover and open state, then call
 * publishSnapshot, which copies that state under a mutex. renderOpenGL copies the snapshot and
 * draws the selected text; while the list is open it also draws an animated panel with the item
 * texts. Opening grows the component's own bounds over the list, registers a global mouse listener
 * that closes it on outside clicks, and takes keyboard focus for Escape; closeList undoes each of
 * these. Vertical drags and the mouse wheel step through the items, reporting to the parameter
 * attachment as gestures.
 */
#include "ui/editor/mode/ComboBoxComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/MasterClockInterface.h"
#include "ui/framework/basics/Easing.h"
#include "ui/framework/gl/OpenGLContextInterface.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/text/TextComponent.h"
#include "ui/framework/text/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace juce::gl;

//==============================================================================
// Pure geometry

ComboBoxComponent::ListGeometry ComboBoxComponent::listGeometry(juce::Rectangle<int> closed, int count, bool downwards)
{
    // Example: a closed box (10, 100, 80, 20) with 3 items gives length 60. Downwards the list is
    // (10, 120, 80, 60), upwards (10, 40, 80, 60), and firstItemY is the list's top in both cases.
    const int length = closed.getHeight() * count;
    const int y = downwards ? closed.getBottom() : closed.getY() - length;
    return { { closed.getX(), y, closed.getWidth(), length }, y };
}

juce::Rectangle<int> ComboBoxComponent::panelAt(juce::Rectangle<int> closed, int count, bool downwards, float elapsed)
{
    // The opening animation lasts 0.2 of the clock's time; l runs from 0 to 1 over it and then
    // stays at 1.
    const float l = std::clamp(elapsed / 0.2f, 0.0f, 1.0f);
    const int length = closed.getHeight() * count;
    const int shown = static_cast<int>(static_cast<float>(length) * easeOutBack(l));
    // Upwards the panel grows from the box's top edge, so its y moves up as it lengthens;
    // downwards it grows from the bottom edge.
    const int y = downwards ? closed.getBottom() : closed.getY() - shown;
    return { closed.getX(), y, closed.getWidth(), shown };
}

float ComboBoxComponent::fadeAt(float elapsed)
{
    const float l = std::clamp(elapsed / 0.2f, 0.0f, 1.0f);
    // Text stays invisible for the first half of the animation, then fades in linearly: elapsed
    // 0.15 gives l 0.75 and fade 0.5.
    return std::clamp((l - 0.5f) * 2.0f, 0.0f, 1.0f);
}

//==============================================================================
// List panel

ComboBoxComponent::ListPanel::ListPanel(UIContext& c) : BackgroundComponent(c)
{
    setShaderName("tooltip_flat_color");
    // The panel counts as visible at all times; the owner draws it only while the list is open, by
    // calling drawAt.
    visibilityPredicate = [] { return true; };
}

void ComboBoxComponent::ListPanel::drawAt(juce::Rectangle<int> area, Color colour)
{
    takeDrawState();
    const auto target = drawState().targetBounds;
    // Returns when no target or area is set, or when the vertex buffer does not exist yet.
    if (target.isEmpty() || area.isEmpty() || vbo == 0)
        return;
    // Kept for setUniforms, which sends this area and colour to the shader.
    drawArea = area;
    drawColour = colour;
    useProgram("tooltip_flat_color");
    // The quad's corners change each frame while the panel animates, so they are uploaded on every
    // call.
    const auto corners = defaultVertexFunction(target, area);
    context.glInterface.bindBuffer(GL_ARRAY_BUFFER, vbo);
    context.glInterface.bufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_DYNAMIC_DRAW);
    context.glInterface.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    context.glInterface.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    context.glInterface.enableVertexAttribArray(0);
    // Six indices draw the quad as two triangles.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

void ComboBoxComponent::ListPanel::setUniforms(juce::OpenGLShaderProgram& shader)
{
    shader.setUniform("u_component_bounds", static_cast<float>(drawArea.getX()), static_cast<float>(drawArea.getY()),
                      static_cast<float>(drawArea.getRight()), static_cast<float>(drawArea.getBottom()));
    shader.setUniform("u_color", drawColour.red, drawColour.green, drawColour.blue, drawColour.alpha);
}

//==============================================================================
// Message thread

ComboBoxComponent::ComboBoxComponent(UIContext& c) : BaseComponent(c, {}), listPanel(c)
{
    useHandCursor = true;
    // Publishes once so that the render thread has a snapshot to copy before anything is set.
    publishSnapshot();
}

ComboBoxComponent::~ComboBoxComponent()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(&globalListener);
    // The attachment's callback captures this, so it is dropped explicitly in the destructor body.
    attachment.reset();
}

float ComboBoxComponent::now() const
{
    // Gives 0 while no master clock is set.
    return masterClock != nullptr ? masterClock->getTime() : 0.0f;
}

void ComboBoxComponent::publishSnapshot()
{
    // The snapshot is built outside the lock so that the lock covers only the move; hover is
    // published only while the list is open.
    Snapshot next;
    next.items = items;
    next.selected = selectedIndex;
    next.open = listOpen;
    next.openTime = openTime;
    next.closedBounds = closedBounds;
    next.hovered = listOpen ? hoveredIndex : -1;
    next.downwards = opensDownwards;
    next.highlightText = highlightTextColour;
    next.itemText = itemTextColour;
    next.listPanel = listPanelColour;
    const std::lock_guard<std::mutex> lock(snapshotLock);
    published = std::move(next);
    listPanel.customUiScaling = customUiScaling;
    listPanel.setMasterClock(masterClock);
}

void ComboBoxComponent::connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId)
{
    auto* parameter = apvts.getParameter(parameterId);
    if (parameter == nullptr)
        throw std::invalid_argument("cannot bind combo box to parameter with name '" + parameterId + "'");
    const auto& range = parameter->getNormalisableRange();
    // Indices are used directly as plain parameter values, so the range must start at 0.
    if (static_cast<int>(range.start) != 0)
        throw std::invalid_argument("combo box parameters must start at value 0");
    attachment = std::make_unique<EditorParameterAttachment>(
        *parameter, [this](float value) { onAttachedParameterChanged(value); }, apvts.getUndoManager());
    // The parameter reports a normalised value, and convertFrom0to1 turns it back into the index:
    // 0.6667 on a 0..3 range gives 2.
    selectedIndex = static_cast<int>(std::round(range.convertFrom0to1(parameter->getValue())));
    publishSnapshot();
    repaint();
}

void ComboBoxComponent::onAttachedParameterChanged(float value)
{
    // Here the value is already plain. It is not clamped, so renderOpenGL clamps it before
    // drawing.
    selectedIndex = static_cast<int>(std::round(value));
    publishSnapshot();
    repaint();
}

void ComboBoxComponent::setItems(std::vector<std::string> newItems)
{
    items = std::move(newItems);
    // Keeps the selection inside the new list; an empty list resets it to 0.
    selectedIndex = items.empty() ? 0 : std::clamp(selectedIndex, 0, static_cast<int>(items.size()) - 1);
    publishSnapshot();
}

void ComboBoxComponent::setSelectedIndex(int index)
{
    selectedIndex = items.empty() ? 0 : std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    if (attachment != nullptr)
    {
        // Sent as one complete gesture, so a wheel step or a list choice reaches the parameter as
        // a single whole change.
        attachment->setValueAsCompleteGesture(static_cast<float>(selectedIndex));
    }
    publishSnapshot();
    repaint();
}

void ComboBoxComponent::setColours(Color highlightText, Color itemText, Color listPanelColourIn)
{
    highlightTextColour = highlightText;
    itemTextColour = itemText;
    listPanelColour = listPanelColourIn;
    publishSnapshot();
}

void ComboBoxComponent::setTooltip(const std::string& text)
{
    tooltipText = text;
    setHoverTooltipFunction(
        [this]() -> std::unique_ptr<TooltipInfo>
        {
            // No hover tooltip is shown while the list is open, so it does not cover the items.
            if (listOpen)
                return nullptr;
            return fixedTooltip(tooltipText);
        });
}

int ComboBoxComponent::itemIndexAt(int x, int y) const
{
    const int h = closedBounds.getHeight();
    const int count = static_cast<int>(items.size());
    if (!listOpen || count == 0 || h <= 0 || x < 0 || x > getWidth() - 1)
        return -1;
    // Coordinates are local. Downwards, the component spans the box and then the list, so rows
    // start one box height down; upwards, the list sits above the box from y 0. With h 20 and 3
    // items, y 55 is item 1 downwards and item 2 upwards, and upwards y 65 falls in the box and
    // gives -1.
    const int row = opensDownwards ? y - h : y;
    if (row < 0 || row >= h * count)
        return -1;
    return row / h;
}

void ComboBoxComponent::onMouseMove(const MouseEventInfo& event)
{
    const int hovered = itemIndexAt(event.x, event.y);
    // Publishes only when the hovered row changes, not on every move.
    if (hovered != hoveredIndex)
    {
        hoveredIndex = hovered;
        publishSnapshot();
    }
}

void ComboBoxComponent::mouseExit(const juce::MouseEvent& event)
{
    BaseComponent::mouseExit(event);
    if (hoveredIndex != -1)
    {
        hoveredIndex = -1;
        publishSnapshot();
    }
}

void ComboBoxComponent::onMouseDown(const MouseEventInfo& event)
{
    // Only a left press on the closed box with items starts a possible drag; opening and closing
    // happen on release in mouseUp.
    if (listOpen || items.empty() || !event.leftButton)
        return;
    dragging = true;
    dragMoved = false;
    dragStartY = event.y;
    dragStartIndex = selectedIndex;
    if (attachment != nullptr)
    {
        // The gesture begins here and ends in mouseUp, whether or not the press turns into a drag.
        attachment->beginGesture();
    }
}

void ComboBoxComponent::onMouseDrag(const MouseEventInfo& event)
{
    if (!dragging || items.empty())
        return;
    // Heights below 2 count as 1, so the division below never divides by zero.
    const int h = closedBounds.getHeight() < 2 ? 1 : closedBounds.getHeight();
    // Each half box height of vertical travel is one step, truncated toward zero: with h 20, 25 px
    // down gives 2 steps and 9 px up gives 0.
    const int steps = (event.y - dragStartY) * 2 / h;
    if (steps != 0 && !dragMoved)
    {
        dragMoved = true;
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    }
    // Measured from where the drag began rather than accumulated, so moving back returns to the
    // starting item; the result is clamped to the list.
    const int index = std::clamp(dragStartIndex + steps, 0, static_cast<int>(items.size()) - 1);
    if (index != selectedIndex)
    {
        selectedIndex = index;
        if (attachment != nullptr)
        {
            attachment->setValueAsPartOfGesture(static_cast<float>(index));
        }
        publishSnapshot();
        repaint();
    }
}

void ComboBoxComponent::mouseUp(const juce::MouseEvent& event)
{
    BaseComponent::mouseUp(event);
    if (dragging)
    {
        dragging = false;
        if (attachment != nullptr)
        {
            attachment->endGesture();
        }
        // A drag that moved at least one step restores the cursor and ends without opening the
        // list.
        if (dragMoved)
        {
            setMouseCursor(juce::MouseCursor::NormalCursor);
            return;
        }
    }
    const auto at = event.getPosition();
    if (listOpen)
    {
        // On an open list, a release over an item selects it; a release anywhere else, including
        // on the box itself, just closes the list.
        const int index = itemIndexAt(at.x, at.y);
        if (index >= 0)
            setSelectedIndex(index);
        closeList();
        return;
    }
    // A release outside the component's bounds does not open the list.
    if (at.x < 0 || at.y < 0 || at.x >= getWidth() || at.y >= getHeight())
        return;
    if (items.empty() || closedBounds.getWidth() < 1 || closedBounds.getHeight() < 1)
        return;
    openList();
}

void ComboBoxComponent::openList()
{
    context.tooltipDisplay.hideTooltip();
    // The current bounds are remembered so that closing can restore them and the list can be laid
    // out against them.
    closedBounds = getBounds();
    listOpen = true;
    openTime = now();
    hoveredIndex = -1;
    const auto list = listGeometry(closedBounds, static_cast<int>(items.size()), opensDownwards);
    // The component grows to cover the list, so its own mouse handlers receive clicks on the
    // items.
    setOwnBounds(closedBounds.getUnion(list.area));
    // The flag keeps the global listener from being added twice.
    if (!listenerRegistered)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(&globalListener);
        listenerRegistered = true;
    }
    // The open list takes the keyboard, so that Escape closes it; the editor takes none otherwise.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    publishSnapshot();
    repaint();
}

void ComboBoxComponent::releaseKeyboard()
{
    setWantsKeyboardFocus(false);
    if (hasKeyboardFocus(false))
        giveAwayKeyboardFocus();
}

bool ComboBoxComponent::keyPressed(const juce::KeyPress& key)
{
    // Other keys, and Escape while the list is closed, return false so they pass on to other
    // handlers.
    if (!listOpen || key != juce::KeyPress::escapeKey)
        return false;
    closeList();
    return true;
}

void ComboBoxComponent::closeList()
{
    // A second call while closed does nothing.
    if (!listOpen)
        return;
    juce::Desktop::getInstance().removeGlobalMouseListener(&globalListener);
    listenerRegistered = false;
    listOpen = false;
    hoveredIndex = -1;
    setOwnBounds(closedBounds);
    releaseKeyboard();
    publishSnapshot();
    repaint();
}

void ComboBoxComponent::setOwnBounds(juce::Rectangle<int> bounds)
{
    // Marks setBounds as internal, so the resized and moved callbacks it may trigger do not treat
    // the change as a layout move. Otherwise they would close the list at once and overwrite
    // closedBounds with the enlarged area.
    settingOwnBounds = true;
    setBounds(bounds);
    settingOwnBounds = false;
}

void ComboBoxComponent::boundsChangedFromOutside()
{
    if (settingOwnBounds)
        return;
    if (listOpen)
    {
        // A layout moved the box while its list was open: the list closes rather than stay at the old place.
        juce::Desktop::getInstance().removeGlobalMouseListener(&globalListener);
        listenerRegistered = false;
        listOpen = false;
        hoveredIndex = -1;
        releaseKeyboard();
    }
    // The new position becomes the closed box that the list is laid out against.
    closedBounds = getBounds();
    publishSnapshot();
}

void ComboBoxComponent::resized()
{
    BaseComponent::resized();
    boundsChangedFromOutside();
}

void ComboBoxComponent::moved()
{
    BaseComponent::moved();
    boundsChangedFromOutside();
}

void ComboBoxComponent::onMouseWheel(const MouseEventInfo& event)
{
    // Wheel input is ignored during a drag so that the two do not compete over the gesture.
    if (items.empty() || dragging || event.wheelDeltaY == 0.0f)
        return;
    // Wheel up moves to the previous item. With wrapping, 4 items at index 0 stepping -1 give (0 +
    // 4 - 1) % 4 = 3; without wrapping, setSelectedIndex clamps to 0.
    const int step = event.wheelDeltaY > 0.0f ? -1 : 1;
    const int count = static_cast<int>(items.size());
    if (wraps)
        setSelectedIndex((selectedIndex + count + step) % count);
    else
        setSelectedIndex(selectedIndex + step);
}

void ComboBoxComponent::GlobalMouseDownListener::mouseDown(const juce::MouseEvent& event)
{
    if (!owner.listOpen)
        return;
    // The area is the component's current bounds in screen coordinates, which include the open
    // list; presses inside it are left to the component itself.
    const auto area = owner.localAreaToGlobal(owner.getLocalBounds());
    const auto point = event.getScreenPosition();
    if (area.contains(point))
        return;
    owner.closeList();
}

//==============================================================================
// Render thread

void ComboBoxComponent::newOpenGLContextCreated()
{
    BaseComponent::newOpenGLContextCreated();
    // The list panel's GL setup follows the component's own, and openGLContextClosing tears the
    // panel down before the component.
    listPanel.newOpenGLContextCreated();
}

void ComboBoxComponent::openGLContextClosing()
{
    listPanel.openGLContextClosing();
    BaseComponent::openGLContextClosing();
}

void ComboBoxComponent::drawItemText(juce::Rectangle<int> bounds, const std::string& text, Color colour, float scale)
{
    // Skips empty, fully transparent or zero-sized text, so the shared renderer is not touched for
    // it.
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0 || text.empty() || colour.alpha <= 0.0f)
        return;
    // The renderer is shared, so every setting is made on each call rather than assumed from the
    // last one.
    auto& renderer = *context.textRenderer;
    renderer.setFontName("OpenSansSemiBold");
    renderer.setDimWhenBypassed(drawState().dimWhenBypassed);
    renderer.setFitMode(1);
    renderer.setHorizontalAlignment(1);
    renderer.setVerticalAlignment(1);
    renderer.setDrawBounds(bounds);
    renderer.setTextUtf8(text);
    renderer.setColor(colour);
    renderer.setScale(scale);
    renderer.renderAndPark();
}

void ComboBoxComponent::renderOpenGL()
{
    takeDrawState();
    Snapshot s;
    // The lock stays held until the function returns, so publishSnapshot on the message thread
    // waits for the frame to finish.
    const std::lock_guard<std::mutex> lock(snapshotLock);
    s = published;
    const int count = static_cast<int>(s.items.size());
    if (count == 0 || !drawState().visible)
        return;
    // The selection can arrive unclamped from the parameter callback, so it is clamped before
    // indexing.
    const int d = std::clamp(s.selected, 0, count - 1);
    const auto& state = drawState();
    const float brightness = labelBrightness(state.mouseDown, state.mouseOver);
    drawItemText(s.closedBounds, s.items[static_cast<size_t>(d)], brightened(s.highlightText, brightness),
                 getHoverScale());
    if (!s.open)
        return;

    const float clock = state.clock != nullptr ? state.clock->getTime() : 0.0f;
    // Time since opening drives both the panel's size and the text fade.
    const float elapsed = clock - s.openTime;
    const float fade = fadeAt(elapsed);
    listPanel.drawAt(panelAt(s.closedBounds, count, s.downwards, elapsed), s.listPanel);

    const auto list = listGeometry(s.closedBounds, count, s.downwards);
    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<int> bounds{ s.closedBounds.getX(), list.firstItemY + i * s.closedBounds.getHeight(),
                                           s.closedBounds.getWidth(), s.closedBounds.getHeight() };
        // Hovered and selected rows use the highlight colour. Every row's alpha is scaled by the
        // fade, so the texts appear only after half the opening time.
        Color colour = (i == s.hovered || i == d) ? s.highlightText : s.itemText;
        colour.alpha *= fade;
        drawItemText(bounds, s.items[static_cast<size_t>(i)], colour, 1.0f);
    }
}
