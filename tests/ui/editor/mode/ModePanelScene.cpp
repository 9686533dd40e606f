/*
 * Counts parameter gestures for tests and builds a scene of the display and the three mode panels
 * over one processor, plus helpers that send mouse events through a window's peer. GestureCounter
 * listens to every parameter from construction to destruction and keeps one record per parameter
 * ID, guarded by a mutex because the callbacks can arrive on any thread. setFromHost raises
 * hostChange around its write, so host writes outside a gesture are not counted as stray changes.
 * ModePanelScene wires every panel, their bandpass components and the display to one shared
 * mute/solo table. It creates GL textures only once the window reports it exists, and tears down
 * in an order that keeps the processor and table alive while listeners and components still refer
 * to them.
 */
#include "ModePanelScene.h"

#include "support/MessagePump.h"

GestureCounter::GestureCounter(juce::AudioProcessor& p) : processor(p)
{
    // The destructor walks the same list to remove this listener; a parameter left holding it
    // would call into a destroyed object.
    for (auto* parameter : processor.getParameters())
        parameter->addListener(this);
}

GestureCounter::~GestureCounter()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener(this);
}

std::string GestureCounter::idOf(int index) const
{
    // A parameter that is not a RangedAudioParameter maps to the empty string, so all such
    // parameters share one record.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[index]);
    return parameter != nullptr ? parameter->getParameterID().toStdString() : std::string();
}

void GestureCounter::parameterValueChanged(int index, float)
{
    const std::lock_guard<std::mutex> guard(lock);
    // operator[] creates a zeroed record on the first callback for an ID.
    auto& g = gestures[idOf(index)];
    ++g.changes;
    // A change counts as outside only when no gesture is open for that parameter and no host write
    // is in progress.
    if (!g.open && !hostChange)
        ++g.changesOutside;
}

void GestureCounter::parameterGestureChanged(int index, bool starting)
{
    const std::lock_guard<std::mutex> guard(lock);
    auto& g = gestures[idOf(index)];
    if (starting)
    {
        ++g.begun;
        // A second begin while one is open marks the record unpaired, and it stays marked until
        // reset; for example begin, begin, end gives begun 2, ended 1, unpaired true.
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

GestureCounter::Gestures GestureCounter::of(const std::string& id) const
{
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = gestures.find(id);
    // An ID never seen returns an all-zero record, so begun reads 0 for untouched parameters.
    return found != gestures.end() ? found->second : Gestures{};
}

void GestureCounter::reset()
{
    const std::lock_guard<std::mutex> guard(lock);
    // Open state is cleared too, so an end arriving after reset finds no open gesture and marks
    // that record unpaired.
    gestures.clear();
}

std::string GestureCounter::unbalanced() const
{
    const std::lock_guard<std::mutex> guard(lock);
    std::string result;
    for (const auto& [id, g] : gestures)
        if (g.begun != g.ended || g.open || g.unpaired || g.changesOutside != 0)
            result += id + " (begun " + std::to_string(g.begun) + ", ended " + std::to_string(g.ended) + ", outside "
                      + std::to_string(g.changesOutside) + ") ";
    return result;
}

//==============================================================================

ModePanelScene::ModePanelScene()
    : processor(std::make_unique<AudioPluginAudioProcessor>()), config(getDefaultUIConfig()),
      explanations(loadExplanationConfig())
{
    scene = std::make_unique<ControlScene>(processor->getApvtsInterface(), width, height);
    // With both timers stopped, the tooltip and explanation cannot change on a timer between test
    // steps.
    scene->tooltip.stopTimer();
    scene->explanation.stopTimer();
    scene->bloom.intensity = 0.0f;
    auto& apvts = processor->getApvtsInterface();
    table = findModeMuteSoloParameters(apvts);

    display = std::make_unique<DisplayComponent>(scene->context);
    scene->addComponent(*display, "Display Component", display->componentColor);

    const char* letters[] = { "A", "B", "C" };
    for (size_t k = 0; k < 3; ++k)
    {
        auto& voice = processor->getDelayEngine().getMode(k);
        panels[k] = std::make_unique<ModeComponent>(*scene, config.mode, processor->getPluginConfig().mode,
                                                    explanations, voice);
        panels[k]->setModeName(letters[k]);
        panels[k]->addComponents();
        // Panels, bandpass components and display all point at the table member, so it must
        // outlive them; the destructor releases them first.
        panels[k]->muteSoloTable = &table;
        panels[k]->modeIndex = k;
        panels[k]->getBandpassComponent().muteSoloTable = &table;
        panels[k]->getBandpassComponent().modeIndex = k;
        // The lambda holds a raw processor pointer, valid while the scene owns the processor.
        panels[k]->setTempoSource([p = processor.get()] { return p->getHostBpm(); });
    }
    display->setSources(panels[0]->displaySource(), panels[1]->displaySource(), panels[2]->displaySource());
    display->muteSoloTable = &table;
    display->setBandpassComponents(panels[0]->getBandpassComponent(), panels[1]->getBandpassComponent(),
                                   panels[2]->getBandpassComponent());
    const auto& colours = config.displayColors;
    display->backgroundColor = colours.background;
    display->gridLineColor = colours.gridLines;
    display->modeColors[0] = colours.modeA;
    display->modeColors[1] = colours.modeB;
    display->modeColors[2] = colours.modeC;
    display->silencedColor = colours.silenced;
    for (auto& panel : panels)
        panel->applyColours(config.mode);
    layout();

    auto created = scene->window.onCreated;
    // The previous handler runs first; the textures need the GL context that exists only after
    // window creation.
    scene->window.onCreated = [this, created]
    {
        created();
        for (auto& panel : panels)
            panel->createResponseTexture();
        display->createTexture();
    };
    gestures = std::make_unique<GestureCounter>(*processor);
}

ModePanelScene::~ModePanelScene()
{
    // The counter unregisters while the processor still lives, and the window detaches before the
    // panels and display it draws are destroyed.
    gestures.reset();
    scene->window.detach();
    panels = {};
    display.reset();
    scene.reset();
}

void ModePanelScene::layout()
{
    display->setBounds(10, 10, width - 20, 180);
    for (int k = 0; k < 3; ++k)
        panel(k).setBoundsFromConfig(panelArea(k));
}

bool ModePanelScene::attach()
{
    return scene->attach();
}

void ModePanelScene::setFromHost(const std::string& id, float normalised)
{
    gestures->hostChange = true;
    processor->getApvtsInterface().getParameter(id)->setValueNotifyingHost(normalised);
    gestures->hostChange = false;
    deliverPostedMessages();
}

float ModePanelScene::valueOf(const std::string& id) const
{
    auto* p = processor->getApvtsInterface().getParameter(id);
    // Converts the stored normalised value through the parameter's range, giving the plain value
    // such as Hz.
    return p->convertFrom0to1(p->getValue());
}

float ModePanelScene::normalisedOf(const std::string& id) const
{
    return processor->getApvtsInterface().getParameter(id)->getValue();
}

void ModePanelScene::runAudio()
{
    // 40 blocks of 512 silent stereo samples at 48 kHz run about 0.43 s of audio through the
    // processor.
    processor->setPlayConfigDetails(2, 2, 48000.0, 512);
    processor->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 40; ++i)
    {
        buffer.clear();
        processor->processBlock(buffer, midi);
    }
}

void ModePanelScene::saveFrame(const std::string& path) const
{
    juce::Image image(juce::Image::RGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = scene->pixel(x, y);
            image.setPixelAt(x, y, juce::Colour::fromRGB(juce::uint8(p[0]), juce::uint8(p[1]), juce::uint8(p[2])));
        }
    juce::File file(path);
    // The file is deleted first because juce::FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

//==============================================================================

namespace peerMouse
{
namespace
{
void send(juce::Component& window, juce::Point<int> at, juce::ModifierKeys mods)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    // Set before dispatch so code that queries the current modifiers sees the same buttons as the
    // event.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}
} // namespace

void move(juce::Component& window, juce::Point<int> at)
{
    send(window, at, {});
}

void press(juce::Component& window, juce::Point<int> at, juce::ModifierKeys mods)
{
    send(window, at, mods);
}

// Empty modifiers tell the peer that every button is up, whichever one was pressed.
void release(juce::Component& window, juce::Point<int> at)
{
    send(window, at, {});
}

void click(juce::Component& window, juce::Point<int> at, bool right)
{
    move(window, at);
    // Only the pressed button's flag is sent; the following release with no flags ends the click.
    press(window, at,
          juce::ModifierKeys(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
    release(window, at);
}
} // namespace peerMouse
