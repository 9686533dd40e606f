/*
 * Provides a test harness for UI controls with two parts that work together. SceneParameters puts
 * a small real parameter tree inside a silent processor and listens to every one of its
 * parameters. Under one mutex, and keyed by parameter ID, it counts gesture begins and ends and
 * the value changes that arrive outside a gesture. ControlScene owns a GL test window, the
 * services a UIContext refers to, and the overlays. It registers controls in drawing order, sets
 * up their GL resources when the window's context is created, and copies each rendered frame for
 * readback. Tests call attach, then render, then pixel or brightest; the mouse functions send
 * synthetic JUCE events straight to a component.
 */
#include "support/ControlScene.h"

#include "ui/framework/text/EmbeddedFonts.h"
#include "ui/editor/EditorPrograms.h"

#include <stdexcept>

using namespace juce::gl;

namespace
{
// Five parameters, each with version hint 1; their ID strings are what idOf returns, so they are
// also the keys of the gesture counters.
juce::AudioProcessorValueTreeState::ParameterLayout sceneLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{ "Level", 1 }, "Level",
                                                           juce::NormalisableRange<float>(0.0f, 10.0f, 0.1f), 5.0f));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{ "Enabled", 1 }, "Enabled", false));
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{ "Shape", 1 }, "Shape",
                                                            juce::StringArray{ "Sine", "Saw", "Square" }, 0));
    layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID{ "Offset", 1 }, "Offset", 1, 4, 1));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{ "Bypass", 1 }, "Bypass", false));
    return layout;
}
} // namespace

// Every parameter of the processor gets this object as its listener, so every value change and
// gesture reaches the two callbacks below.
SceneParameters::SceneParameters() : SilentProcessor("Scene"), tree(*this, nullptr, "Parameters", sceneLayout())
{
    for (auto* parameter : getParameters())
        parameter->addListener(this);
}

// Removes the same listeners, so no parameter calls back into this object once it has been
// destroyed.
SceneParameters::~SceneParameters()
{
    for (auto* parameter : getParameters())
        parameter->removeListener(this);
}

// Maps a listener's index to the parameter's ID through the processor's parameter list; a
// parameter that is not a RangedAudioParameter yields an empty string.
std::string SceneParameters::idOf(int index) const
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(getParameters()[index]);
    return parameter != nullptr ? parameter->getParameterID().toStdString() : std::string();
}

// A change counts as outside only when no gesture is open for that ID and setFromHost is not under
// way. For example, a control calling setValueNotifyingHost without beginChangeGesture adds 1 to
// changesOutside.
void SceneParameters::parameterValueChanged(int index, float)
{
    const std::lock_guard<std::mutex> lock(gestureLock);
    // operator[] creates a zeroed entry the first time an ID is seen.
    auto& g = gestures[idOf(index)];
    if (!g.open && !hostChange)
        ++g.changesOutside;
}

// unpaired is sticky: once set, only resetGestures clears it. Example: begin, begin, end gives
// begun 2, ended 1, open false and unpaired true.
void SceneParameters::parameterGestureChanged(int index, bool starting)
{
    const std::lock_guard<std::mutex> lock(gestureLock);
    auto& g = gestures[idOf(index)];
    if (starting)
    {
        ++g.begun;
        g.unpaired = g.unpaired || g.open;
        g.open = true;
    }
    else
    {
        ++g.ended;
        g.unpaired = g.unpaired || !g.open;
        g.open = false;
    }
}

// Returns a copy. find is used so that querying an unknown ID returns all-zero counters without
// inserting an entry.
SceneParameters::Gestures SceneParameters::gesturesOf(const std::string& id) const
{
    const std::lock_guard<std::mutex> lock(gestureLock);
    const auto found = gestures.find(id);
    return found != gestures.end() ? found->second : Gestures{};
}

void SceneParameters::resetGestures()
{
    const std::lock_guard<std::mutex> lock(gestureLock);
    gestures.clear();
}

// The flag is set and cleared under the lock, but the lock is not held during the call.
// setValueNotifyingHost runs parameterValueChanged synchronously on this thread, and that function
// takes the same non-recursive mutex.
void SceneParameters::setFromHost(const std::string& id, float normalised)
{
    {
        const std::lock_guard<std::mutex> lock(gestureLock);
        hostChange = true;
    }
    tree.getParameter(id)->setValueNotifyingHost(normalised);
    const std::lock_guard<std::mutex> lock(gestureLock);
    hostChange = false;
}

// Reads the atomic unnormalised value. For example, Level set from the host to 0.5 normalised
// reads 5.0 on its 0..10 range.
float SceneParameters::valueOf(const std::string& id) const
{
    return tree.getRawParameterValue(id)->load();
}

//==============================================================================

ControlScene::ControlScene(int width, int height) : ControlScene(parameters.apvts, width, height) {}

ControlScene::ControlScene(APVTSInterface& parameterAccess, int width, int height)
    : window(width, height), context{ window.context, shaderCache, parameterAccess, *this, *this,
                                      typefaces,      fonts,       glInterface,     clock, {} },
      tooltip(*this), explanation(*this), bloom(context)
{
    // The tooltip's animation reads the test's clock: ticks driven by a test step 1/120 s each unless the test
    // moves the clock on.
    tooltip.clock = [clock = manualClock] { return static_cast<double>(clock->time.load()); };
    // The typefaces are registered and the text renderer is added before any other control, so it
    // is first in controls and draws first.
    registerEmbeddedTypefaces(typefaces, window.getLookAndFeel());
    context.textRenderer = std::make_unique<TextComponent>(context, BaseComponent::VertexFunction{});
    context.textRenderer->setFontName("OpenSansRegular");
    addComponent(*context.textRenderer, "text_renderer", context.textRenderer->componentColor);

    // Runs when attach creates the context. It replaces the "not built" placeholder with the names
    // of the programs that failed, and replaces -1 with the font loader's result. After that, each
    // registered control sets up its GL resources under its own name, and the bloom quad is
    // created last.
    window.onCreated = [this]
    {
        // Every program of the library at once, so that a scene's test sees a broken one at the start.
        shaderCache.setLibrary(editorPrograms());
        failedPrograms = shaderCache.buildAll(window.context);
        failedFonts = loadEmbeddedFonts(fonts);
        for (auto* control : controls)
            errors.run(control->getName().toStdString(), [control] { control->newOpenGLContextCreated(); });
        bloom.createFullscreenQuad();
    };
    // Clears the default framebuffer to opaque black and sets alpha blending, then sizes the bloom
    // targets to the window. When beginScene succeeds, the controls draw into the bloom scene and
    // presentScene composites it onto framebuffer 0; otherwise they draw straight into the
    // framebuffer bound here.
    window.onRender = [this]
    {
        const int w = window.getWidth(), h = window.getHeight();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        bloom.resize(w, h);
        const bool scene = bloom.beginScene();
        for (auto* control : controls)
            errors.run(control->getName().toStdString(), [control] { control->renderOpenGL(); });
        if (scene)
            bloom.presentScene(0, w, h);
        // The viewport is restored to the whole window before the readback, after the bloom pass.
        glViewport(0, 0, w, h);
        // Pixels are read outside the lock and only moved in under frameLock, so pixel() on the
        // test thread never sees a half-written frame.
        auto pixels = GLTestWindow::readPixels(w, h);
        const std::lock_guard<std::mutex> lock(frameLock);
        frame = std::move(pixels);
    };
    // Releases everything in roughly the reverse order of onCreated: bloom resources, each
    // control's GL state, the shader programs, then the fonts.
    window.onClosing = [this]
    {
        bloom.releaseMipBuffers();
        bloom.releaseSceneTargets();
        bloom.releaseFullscreenQuad();
        for (auto* control : controls)
            control->openGLContextClosing();
        shaderCache.clear();
        fonts.clear();
    };
}

ControlScene::~ControlScene()
{
    // The context goes first: the render thread must not see a control that is being destroyed.
    window.detach();
    // owned is declared after window, so the owned controls are destroyed before the window;
    // removing them here keeps the window from holding controls that no longer exist.
    for (auto* control : controls)
        window.removeChildComponent(control);
}

PresetManager& ControlScene::getPresetManager()
{
    // Always throws, so a control that asks this scene for presets fails its test.
    throw std::logic_error("this scene has no preset manager");
}

void ControlScene::addComponent(BaseComponent& component, const std::string& name, Color colour)
{
    component.setName(name);
    component.componentColor = colour;
    addComponent(component);
}

// Registration order is drawing order. Each control is shown in the window, told it sits at the
// top level, and given the scene's clock, which is the manual clock.
void ControlScene::addComponent(BaseComponent& component)
{
    controls.push_back(&component);
    window.addAndMakeVisible(component);
    component.onAddedToTopLevel();
    component.setMasterClock(clock);
}

void ControlScene::showTooltip(std::unique_ptr<TooltipInfo> info, bool immediate)
{
    if (helpMode)
        return;
    tooltip.show(std::move(info), immediate);
}

void ControlScene::hideTooltip()
{
    tooltip.hide();
    // Counted in repaints, which tests can check.
    repaint();
}

void ControlScene::showExplanation(std::unique_ptr<ExplanationInfo> info)
{
    if (!helpMode)
        return;
    explanation.show(std::move(info));
}

void ControlScene::hideExplanation()
{
    explanation.hide();
}

void ControlScene::render()
{
    // State is published on the caller's thread before the frame is rendered, the same order the
    // editor's frame timer follows.
    for (auto* control : controls)
        control->publishRenderState();
    window.renderFrame();
}

std::array<int, 3> ControlScene::pixel(int x, int yFromTop) const
{
    const std::lock_guard<std::mutex> lock(frameLock);
    const int w = window.getWidth(), h = window.getHeight();
    // Frame rows are stored bottom row first with 4 bytes per pixel, so the row is flipped.
    // Example: in a 1030 x 300 scene, (10, 0) is ((299 * 1030) + 10) * 4 = 1231920.
    const auto i = static_cast<size_t>(((h - 1 - yFromTop) * w + x) * 4);
    // An index past the frame, including any index before the first frame is read, gives {-1, -1,
    // -1}.
    if (i + 2 >= frame.size())
        return { -1, -1, -1 };
    return { frame[i], frame[i + 1], frame[i + 2] };
}

// Coordinates are measured from the top. m starts at 0, so the -1 values for missing pixels never
// win, and an empty rectangle gives 0.
int ControlScene::brightest(juce::Rectangle<int> area) const
{
    int m = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int v : pixel(x, y))
                m = std::max(m, v);
    return m;
}

//==============================================================================

namespace mouse
{
namespace
{
// The event's position and mouse-down position are both at, and both times are now. So each
// event's drag start is its own position, and c is both the event component and the originator.
juce::MouseEvent event(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods, int clicks,
                       bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at.toFloat(),
                            now, clicks, dragged);
}
} // namespace

// Combines the chosen button and shift flags; with all three false, no modifiers are set.
juce::ModifierKeys buttons(bool left, bool right, bool shift)
{
    int flags = 0;
    if (left)
        flags |= juce::ModifierKeys::leftButtonModifier;
    if (right)
        flags |= juce::ModifierKeys::rightButtonModifier;
    if (shift)
        flags |= juce::ModifierKeys::shiftModifier;
    return juce::ModifierKeys(flags);
}

// Enter and exit use the fixed point (1, 1) with no buttons and a click count of 0.
void enter(juce::Component& c)
{
    c.mouseEnter(event(c, { 1, 1 }, {}, 0));
}

void move(juce::Component& c, juce::Point<int> at)
{
    c.mouseMove(event(c, at, {}, 0));
}

void exit(juce::Component& c)
{
    c.mouseExit(event(c, { 1, 1 }, {}, 0));
}

void press(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
{
    c.mouseDown(event(c, at, mods, 1));
}

// Sends four events at quarter steps and does not send the start point. Example: from (0, 0) to
// (100, 40) gives (25, 10), (50, 20), (75, 30) and (100, 40).
void drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods)
{
    // Several events along the way, as a real drag delivers them.
    for (int i = 1; i <= 4; ++i)
        c.mouseDrag(event(c, from + (to - from) * i / 4, mods, 1, true));
}

void release(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
{
    c.mouseUp(event(c, at, mods, 1));
}

void click(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
{
    press(c, at, mods);
    release(c, at, mods);
}

// The first click carries a click count of 1; the second press and release, and the double-click
// that follows them, carry 2.
void doubleClick(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
{
    click(c, at, mods);
    c.mouseDown(event(c, at, mods, 2));
    c.mouseUp(event(c, at, mods, 2));
    c.mouseDoubleClick(event(c, at, mods, 2));
}

void wheel(juce::Component& c, juce::Point<int> at, float deltaY, juce::ModifierKeys mods)
{
    // Only deltaY is set; every other wheel field stays zero-initialised.
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    c.mouseWheelMove(event(c, at, mods, 0), details);
}
} // namespace mouse
