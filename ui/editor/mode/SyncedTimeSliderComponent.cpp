/*
 * Draws the note value only as text through the shared text renderer, with no program of its own.
 * The constructor sets drag, wheel and tooltip behaviour. It also wraps onValueChanged so that
 * shownValue follows currentValue before the earlier handler runs. renderOpenGL reads shownValue
 * on the render thread, greys the colour when bypassed or when the note is too short at the host
 * tempo, then brightens it for hover.
 */
#include "ui/editor/mode/SyncedTimeSliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "dsp/EngineParameters.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/text/TextComponent.h"

std::string noteValueName(std::uint8_t noteValue)
{
    static const char* names[] = { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    // The float value reaches this as an int cast, so 2.7 becomes 2 and shows "1/4". Indices 7 and
    // above give an empty string.
    return noteValue < 7 ? names[noteValue] : std::string();
}

SyncedTimeSliderComponent::SyncedTimeSliderComponent(UIContext& c) : SliderComponent(c)
{
    dragMode = 0;
    sensitivity = 0.5f;
    wheelMultiplier = 1.0f;
    setTooltipPlacement(0, 1.5f, 1.0f, 0.0f, 0.2f);
    setHoverTooltipFunction([this] { return fixedTooltip("Time"); });
    setValueTooltipFunction(
        [this](float value)
        { return fixedTooltip(noteValueName(static_cast<std::uint8_t>(static_cast<int>(value)))); });
    // The handler the base installed is kept as `show` and runs after shownValue is copied, so
    // each value change reaches the drawn text.
    onValueChanged = [this, show = onValueChanged]
    {
        shownValue = currentValue;
        show();
    };
}

SyncedTimeSliderComponent::~SyncedTimeSliderComponent()
{
    tempoSource = nullptr;
}

void SyncedTimeSliderComponent::setTempoSource(std::function<float()> source)
{
    tempoSource = std::move(source);
}

void SyncedTimeSliderComponent::renderOpenGL()
{
    const auto state = copyRenderState();
    // The hidden one of the two time sliders has empty bounds and shows nothing.
    if (!state.visible || state.bounds.isEmpty())
        return;
    Color colour = state.color;
    colour = greyedWhenBypassed(colour, state);
    const auto noteValue = static_cast<std::uint8_t>(static_cast<int>(shownValue.load()));
    // Greying happens only with the limit on and a tempo source installed. The source is copied
    // out of its guard before it is called on the render thread.
    if (pitchShiftTimeLimit)
    {
        const auto tempo = tempoSource.get();
        if (tempo && noteValueToSeconds(noteValue, noteModifier, tempo()) < 0.05f)
            colour = colour.toGreyscale();
    }
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    auto& renderer = *context.textRenderer;
    renderer.setFontName("OpenSansSemiBold");
    renderer.setDimWhenBypassed(state.dimWhenBypassed);
    renderer.setScale(getHoverScale() * textSizeFactor);
    renderer.setHorizontalAlignment(1);
    renderer.setVerticalAlignment(1);
    renderer.setDrawBounds(state.bounds);
    renderer.setTextUtf8(noteValueName(noteValue));
    renderer.setColor(colour);
    renderer.renderAndPark();
}
