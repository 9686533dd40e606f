#include "support/ControlScene.h"
#include "support/GLFrameProbe.h"
#include "support/MessagePump.h"
#include "support/XPointer.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The display and the three mode panels of the real editor at twice its built-in size, with a theme without glow
// (colours exact) and every control on a clock long past any hover change.
class BandpassCurvePixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
        if (xinput::available())
            xinput::moveTo({ 3000, 3000 });
        auto document = builtInConfigDocument();
        document["bloom"]["intensity"] = 0.0;
        harness.editor->getUIConfigProvider().loadTheme(writeTheme("curves-bloom0.json", document));
        harness.editor->setSize(1024, 912);
        const auto clock = std::make_shared<ManualClock>();
        clock->time = 100.0f;
        for (auto* control : harness.view().renderList())
            control->setMasterClock(clock);
        const char* letters[] = { "A", "B", "C" };
        for (int k = 0; k < 3; ++k)
        {
            const std::string m = std::string("Mode ") + letters[k] + " ";
            setFromHost(m + "Freq", harness.parameter(m + "Freq").convertTo0to1(frequencies[k]));
            setFromHost(m + "Slope", 1.0f);
        }
    }

    void TearDown() override
    {
        harness.close();
        if (harness.probe != nullptr)
        {
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removeEditorSettings();
    }

    // Sets a parameter as a host would and lets the attachments deliver it.
    void setFromHost(const std::string& id, float normalised)
    {
        harness.parameter(id).setValueNotifyingHost(normalised);
        deliverPostedMessages();
    }

    // Runs the engine on a few blocks, so that its band-pass responses and mode gains follow the parameters.
    void runAudio()
    {
        auto& processor = harness.processor;
        processor.setPlayConfigDetails(2, 2, 48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 40; ++i)
        {
            buffer.clear();
            processor.processBlock(buffer, midi);
        }
    }

    void render() { frame = harness.render(); }
    ModeComponent& panel(int k) { return harness.view().mode(static_cast<size_t>(k)); }
    juce::Rectangle<int> displayArea() { return harness.view().display().getBounds(); }
    const UIConfig& config() { return harness.editor->getUIConfigProvider().config; }

    static bool near(std::array<int, 3> pixel, Color c)
    {
        const int expected[] = { int(std::lround(c.red * 255.0f)), int(std::lround(c.green * 255.0f)),
                                 int(std::lround(c.blue * 255.0f)) };
        for (int i = 0; i < 3; ++i)
            if (std::abs(pixel[size_t(i)] - expected[i]) > 3)
                return false;
        return true;
    }

    // The column (window x) where the curve drawn in `colour` reaches highest inside `area`, or -1 when no pixel
    // of that colour is there. The middle of a flat top.
    int peakColumn(juce::Rectangle<int> area, Color colour) const
    {
        const auto inner = area.reduced(area.getWidth() / 50 + 2, 2);
        int best = std::numeric_limits<int>::max();
        std::vector<int> columns;
        for (int x = inner.getX(); x < inner.getRight(); ++x)
            for (int y = inner.getY(); y < inner.getBottom(); ++y)
                if (near(frame.rgb(x, y), colour))
                {
                    if (y < best)
                    {
                        best = y;
                        columns.clear();
                    }
                    if (y == best)
                        columns.push_back(x);
                    break;
                }
        return columns.empty() ? -1 : columns[columns.size() / 2];
    }

    static int expectedColumn(juce::Rectangle<int> area, float hz)
    {
        return area.getX() + int(std::lround(float(area.getWidth()) * std::log10(hz / 20.0f) / 3.0f));
    }

    const float frequencies[3] = { 200.0f, 1200.0f, 7000.0f };
    EditorHarness harness;
    ReadBackFrame frame;
};
} // namespace

TEST_F(BandpassCurvePixels, EachCurvePeaksAtItsFrequencyInItsModeColour)
{
    runAudio();
    render();
    if (const char* path = std::getenv("TESSEL_MODE_PANELS_PNG"))
    {
        EXPECT_TRUE(writeFramePng(frame, juce::File(path)));
    }
    // The hidden time slider of each panel draws no text: nothing in a mode's colour at the origin of its empty
    // bounds, where the header shows its grey.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const auto p = frame.rgb(x, y);
            EXPECT_LT(*std::max_element(p.begin(), p.end()) - *std::min_element(p.begin(), p.end()), 40)
                << x << ", " << y;
        }
    const Color displayColours[] = { config().displayColors.modeA, config().displayColors.modeB,
                                     config().displayColors.modeC };
    for (int k = 0; k < 3; ++k)
    {
        const auto editor = panel(k).bandpass.getBounds();
        const int tolerance = editor.getWidth() / 40 + 2;
        EXPECT_NEAR(peakColumn(editor, modeColour(std::string(1, char('A' + k)))),
                    expectedColumn(editor, frequencies[k]), tolerance)
            << "band-pass editor " << k;
        const auto display = displayArea();
        EXPECT_NEAR(peakColumn(display, displayColours[k]), expectedColumn(display, frequencies[k]),
                    display.getWidth() / 40 + 2)
            << "display " << k;
    }
}

TEST_F(BandpassCurvePixels, SilencedModesTurnToTheSilencedColour)
{
    setFromHost("Mode B Mute", 1.0f);
    setFromHost("Mode C Solo", 1.0f);
    setFromHost("Mode A Solo", 1.0f);
    runAudio();
    render();
    // A and C are soloed; B is muted, so its editor draws its curve in the silenced colour and the display in its
    // own silenced colour.
    const auto editorB = panel(1).bandpass.getBounds();
    EXPECT_EQ(peakColumn(editorB, modeColour("B")), -1);
    EXPECT_NEAR(peakColumn(editorB, config().mode.silencedColor), expectedColumn(editorB, frequencies[1]),
                editorB.getWidth() / 40 + 2);
    EXPECT_NE(peakColumn(panel(0).bandpass.getBounds(), modeColour("A")), -1);
    EXPECT_EQ(peakColumn(displayArea(), config().displayColors.modeB), -1);

    // Solo on B alone silences A and C instead.
    setFromHost("Mode B Mute", 0.0f);
    setFromHost("Mode A Solo", 0.0f);
    setFromHost("Mode C Solo", 0.0f);
    setFromHost("Mode B Solo", 1.0f);
    render();
    EXPECT_EQ(peakColumn(panel(0).bandpass.getBounds(), modeColour("A")), -1);
    EXPECT_EQ(peakColumn(panel(2).bandpass.getBounds(), modeColour("C")), -1);
    EXPECT_NEAR(peakColumn(editorB, modeColour("B")), expectedColumn(editorB, frequencies[1]),
                editorB.getWidth() / 40 + 2);
    EXPECT_EQ(peakColumn(displayArea(), config().displayColors.modeA), -1);
    EXPECT_EQ(peakColumn(displayArea(), config().displayColors.modeC), -1);
}
