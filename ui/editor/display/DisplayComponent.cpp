/*
 * Draws the three modes' band-pass curves and lets the mouse edit whichever mode lies nearest the
 * pointer. On each frame, setUniforms samples the three sources for every bin into a float RGBA
 * texture, one channel per mode, and uploads it for the shader. Mouse handlers map the pointer's x
 * to a log-frequency position, pick an enabled, unsilenced mode, and edit its
 * ModeBandpassComponent through activeEditor, which is set on press and cleared on release. The
 * sources are replaced under sourceLock and read under that same lock while drawing. createTexture
 * must run before setUniforms binds the texture.
 */
#include "ui/editor/display/DisplayComponent.h"

#include "dsp/ModeDelayProcessor.h"
#include "ui/editor/MuteSoloTable.h"
#include "ui/editor/mode/ModeBandpassComponent.h"
#include "ui/framework/MasterClockInterface.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <cmath>

using namespace juce::gl;

float modeDisplayValue(const ModeDelayProcessor& mode, std::uint64_t bin)
{
    // Example: a gain of 16 scales the response by 2, a gain of 1 leaves it unchanged, and a gain
    // of 0 gives 0.
    return mode.getBandpassResponseValue(static_cast<size_t>(bin)) * std::pow(mode.getGain(), 0.25f);
}

// Each bin takes four floats (RGBA), starting at zero so the first upload is blank.
DisplayComponent::DisplayComponent(UIContext& c) : BaseComponent(c, {}), textureData(numBins * 4, 0.0f)
{
    setShaderName("tesselDisplay");
    useHandCursor = true;
    setTooltipPlacement(0, 0.45f, 1.0f, 0.0f, 0.125f);
    // The default sources return 0, so setUniforms can sample them before setSources is called.
    for (auto& source : sources)
        source = [](std::uint64_t) { return 0.0f; };
}

DisplayComponent::~DisplayComponent()
{
    onInteraction = nullptr;
}

float DisplayComponent::now() const
{
    return masterClock != nullptr ? masterClock->getTime() : 0.0f;
}

void DisplayComponent::setSources(Source modeA, Source modeB, Source modeC)
{
    const std::lock_guard<std::mutex> lock(sourceLock);
    // setUniforms reads the sources under this same lock.
    sources = { std::move(modeA), std::move(modeB), std::move(modeC) };
}

void DisplayComponent::setBandpassComponents(ModeBandpassComponent& a, ModeBandpassComponent& b,
                                             ModeBandpassComponent& c)
{
    bandpassEditors = { &a, &b, &c };
}

float DisplayComponent::frequencyPosition(float hz)
{
    // Maps 20 Hz to 0, 200 Hz to 1/3, 2 kHz to 2/3 and 20 kHz to 1, because log10(1000) = 3 spans
    // the three decades.
    return std::log10(hz / 20.0f) / std::log10(1000.0f);
}

// Returns -1 when no mode is a candidate. On a tie the lower index wins, since only a strictly
// smaller distance replaces the best. Example: for positions {0.2, 0.5, 0.8} and u = 0.6, the
// distances are 0.4, 0.1 and 0.2, so the result is 1.
int DisplayComponent::nearestMode(const std::array<float, 3>& positions, const std::array<bool, 3>& candidates, float u)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        if (!candidates[static_cast<size_t>(k)])
            continue;
        const float d = std::abs(positions[static_cast<size_t>(k)] - u);
        if (best < 0 || d < bestDistance)
        {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

int DisplayComponent::modeIndexAt(const MouseEventInfo& event) const
{
    // A zero width would divide by zero below.
    if (getWidth() <= 0)
        return -1;
    const float u = std::clamp(static_cast<float>(event.x) / static_cast<float>(getWidth()), 0.0f, 1.0f);
    std::array<float, 3> positions{};
    std::array<bool, 3> candidates{};
    for (size_t k = 0; k < 3; ++k)
    {
        const auto* editor = bandpassEditors[k];
        // A mode with slopeIndex 0, or one silenced by the mute/solo table, cannot be picked.
        if (editor == nullptr || editor->slopeIndex == 0)
            continue;
        if (muteSoloTable != nullptr && isModeSilenced(*muteSoloTable, k))
            continue;
        candidates[k] = true;
        // Clamping the frequency keeps the position within 0 to 1.
        positions[k] = frequencyPosition(std::clamp(editor->frequency, 20.0f, 20000.0f));
    }
    return nearestMode(positions, candidates, u);
}

void DisplayComponent::setHighlightedMode(int mode)
{
    // A mode's change time is recorded only when its highlight flips, so the shader's timer
    // restarts on transitions alone. Passing -1 clears every mode.
    const float t = now();
    for (int k = 0; k < 3; ++k)
    {
        const bool on = mode == k;
        if (highlighted[static_cast<size_t>(k)] != on)
        {
            highlighted[static_cast<size_t>(k)] = on;
            highlightChangeTimes[static_cast<size_t>(k)] = t;
        }
    }
}

void DisplayComponent::mouseExit(const juce::MouseEvent& event)
{
    BaseComponent::mouseExit(event);
    setHighlightedMode(-1);
}

void DisplayComponent::showModeValueTooltip()
{
    if (activeEditor == nullptr)
        return;
    auto info = fixedTooltip(activeEditor->valueText());
    context.tooltipDisplay.showTooltip(std::move(info), true);
}

void DisplayComponent::onMouseMove(const MouseEventInfo& event)
{
    setHighlightedMode(modeIndexAt(event));
}

void DisplayComponent::onMouseDown(const MouseEventInfo& event)
{
    // Other buttons leave activeEditor untouched.
    if (!event.leftButton && !event.rightButton)
        return;
    const int k = modeIndexAt(event);
    if (k < 0)
    {
        // A press away from every mode clears the editor, so the following drag does nothing.
        activeEditor = nullptr;
        return;
    }
    activeEditor = bandpassEditors[static_cast<size_t>(k)];
    // A right press only chooses the editor, and the slope cycles on release.
    if (event.leftButton && activeEditor != nullptr)
    {
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        activeEditor->beginGestures();
        lastMouseX = event.x;
        lastMouseY = event.y;
        showModeValueTooltip();
    }
}

void DisplayComponent::onMouseDrag(const MouseEventInfo& event)
{
    auto* e = activeEditor;
    if (!event.leftButton || e == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto mods = juce::ModifierKeys::currentModifiers;
    // Shift alone gives fine control. Ctrl together with Shift does not, because Ctrl switches the
    // drag to gain.
    const float fine = mods.isShiftDown() && !mods.isCtrlDown() ? fineFactor : 1.0f;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The y difference is negated so that upward motion is positive, measured as a fraction of the
    // height.
    const float dy = -static_cast<float>(event.y - lastMouseY) / height;
    // A drag across the full width multiplies the frequency by 10^3, the same three decades that
    // frequencyPosition spans. Example: half the width from 200 Hz gives 200 x 10^1.5, about 6325
    // Hz, before clamping to the editor's range.
    const float f =
        std::clamp(e->frequency * std::pow(10.0f, 3.0f * fine * static_cast<float>(event.x - lastMouseX) / width),
                   e->frequencyMin, e->frequencyMax);
    if (e->frequencyParameter != nullptr)
    {
        // The normalised value comes from the parameter's own range. Without a parameter it is
        // linear over min to max, and a zero span gives 0.
        e->frequencyNormalised = e->frequencyParameter->getNormalisableRange().convertTo0to1(f);
        e->setFrequencyInGesture(f);
    }
    else
    {
        e->frequency = f;
        const float span = e->frequencyMax - e->frequencyMin;
        e->frequencyNormalised = span > 0.0f ? (f - e->frequencyMin) / span : 0.0f;
    }
    const float delta = dy * fine * dragQFactor;
    if (mods.isCtrlDown())
        e->adjustGain(delta);
    else
        e->adjustQ(delta);
    if (onInteraction)
        onInteraction();
    showModeValueTooltip();
    // Updating after each event means every drag step applies only the motion since the previous
    // one.
    lastMouseX = event.x;
    lastMouseY = event.y;
}

void DisplayComponent::onMouseUp(const MouseEventInfo& event)
{
    if (activeEditor != nullptr)
    {
        // A left release ends the gestures that the press began. A right release cycles the slope
        // of the mode chosen on press.
        if (event.leftButton)
            activeEditor->endGestures();
        else if (event.rightButton)
            activeEditor->cycleSlope();
    }
    if (event.leftButton)
        setMouseCursor(juce::MouseCursor::NormalCursor);
    activeEditor = nullptr;
    context.tooltipDisplay.hideTooltip();
    // The highlight is recomputed at the release point, since the drag may have moved the curves.
    setHighlightedMode(modeIndexAt(event));
}

void DisplayComponent::onMouseDoubleClick(const MouseEventInfo& event)
{
    if (!event.leftButton)
        return;
    // The double-click arrives after the second release, which has already let go of the editor: it resets the
    // mode under the pointer.
    auto* editor = activeEditor;
    if (editor == nullptr)
    {
        const int k = modeIndexAt(event);
        editor = k >= 0 ? bandpassEditors[static_cast<size_t>(k)] : nullptr;
    }
    if (editor == nullptr)
        return;
    editor->resetToDefaults();
    if (onInteraction)
        onInteraction();
    // showModeValueTooltip reads activeEditor, so it is set only long enough to show the reset
    // values.
    activeEditor = editor;
    showModeValueTooltip();
    activeEditor = nullptr;
}

void DisplayComponent::onMouseWheel(const MouseEventInfo& event)
{
    const int k = modeIndexAt(event);
    auto* editor = k >= 0 ? bandpassEditors[static_cast<size_t>(k)] : nullptr;
    if (editor == nullptr)
        return;
    // Only the wheel's direction matters: its magnitude is ignored, and a delta of zero does
    // nothing.
    const float s = wheelSteps * (event.fineModifier ? fineFactor : 1.0f);
    if (event.wheelDeltaY > 0.0f)
        editor->nudgeFrequency(s);
    else if (event.wheelDeltaY < 0.0f)
        editor->nudgeFrequency(-s);
}

void DisplayComponent::createTexture()
{
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // One row of numBins texels. Linear filtering interpolates between neighbouring bins, and
    // clamping stops the edges from wrapping.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(numBins), 1, 0, GL_RGBA, GL_FLOAT,
                 textureData.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void DisplayComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const Color background = backgroundColor;
    const Color grid = gridLineColor;
    shader.setUniform("u_displayBackgroundColor", background.red, background.green, background.blue, background.alpha);
    shader.setUniform("u_gridLineColor", grid.red, grid.green, grid.blue, grid.alpha);
    const char* names[] = { "u_modeAColor", "u_modeBColor", "u_modeCColor" };
    for (size_t k = 0; k < 3; ++k)
    {
        // Silenced modes are drawn in silencedColor instead of their own colour.
        const Color c =
            muteSoloTable != nullptr && isModeSilenced(*muteSoloTable, k) ? silencedColor.get() : modeColors[k].get();
        shader.setUniform(names[k], c.red, c.green, c.blue, c.alpha);
    }
    shader.setUniform("u_modeHighlight", highlighted[0] ? 1.0f : 0.0f, highlighted[1] ? 1.0f : 0.0f,
                      highlighted[2] ? 1.0f : 0.0f);
    const auto& state = drawState();
    const float t = state.clock != nullptr ? state.clock->getTime() : 0.0f;
    // Each component is the draw clock's time minus that mode's last highlight change.
    shader.setUniform("u_timeSinceModeHighlightChanged", t - highlightChangeTimes[0], t - highlightChangeTimes[1],
                      t - highlightChangeTimes[2]);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    {
        const std::lock_guard<std::mutex> lock(sourceLock);
        // Every frame rebuilds all bins: red, green and blue hold modes A, B and C through
        // curveHeight, and alpha holds 0. The whole texture is re-uploaded after the lock is
        // released.
        for (size_t i = 0; i < numBins; ++i)
        {
            for (size_t k = 0; k < 3; ++k)
                textureData[i * 4 + k] = ModeBandpassComponent::curveHeight(sources[k](i));
            textureData[i * 4 + 3] = 0.0f;
        }
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(numBins), 1, 0, GL_RGBA, GL_FLOAT,
                 textureData.data());
    // The sampler reads texture unit 0, where the texture was just bound.
    shader.setUniform("magnitudeData", 0);
}
