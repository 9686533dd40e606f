#include "ui/editor/mode/ModePanelScene.h"

#include "support/ControlScene.h"

#include <gtest/gtest.h>

namespace
{
class BandpassCurvePixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        s = std::make_unique<ModePanelScene>();
        auto& apvts = s->processor->getApvtsInterface();
        const char* letters[] = { "A", "B", "C" };
        for (int k = 0; k < 3; ++k)
        {
            const std::string m = std::string("Mode ") + letters[k] + " ";
            s->setFromHost(m + "Freq", apvts.getParameter(m + "Freq")->convertTo0to1(frequencies[k]));
            s->setFromHost(m + "Slope", 1.0f);
        }
        // Rest long after any hover change, so that no tween is under way.
        s->scene->manualClock->time = 100.0f;
    }

    void TearDown() override
    {
        if (s == nullptr)
            return;
        s->scene->window.detach();
        EXPECT_EQ(s->scene->window.takeGLErrors(), std::vector<std::string>{});
        s.reset();
    }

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
                if (near(s->scene->pixel(x, y), colour))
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
    std::unique_ptr<ModePanelScene> s;
};
} // namespace

TEST_F(BandpassCurvePixels, EachCurvePeaksAtItsFrequencyInItsModeColour)
{
    s->runAudio();
    ASSERT_TRUE(s->attach());
    s->render();
    if (const char* path = std::getenv("TESSEL_MODE_PANELS_PNG"))
        s->saveFrame(path);
    // The hidden time slider of each panel draws no text (none at the origin of its empty bounds).
    EXPECT_EQ(s->scene->brightest({ 0, 0, 10, 10 }), 0);
    const Color displayColours[] = { s->config.displayColors.modeA, s->config.displayColors.modeB,
                                     s->config.displayColors.modeC };
    for (int k = 0; k < 3; ++k)
    {
        const auto editor = s->panel(k).bandpass.getBounds();
        const int tolerance = editor.getWidth() / 40 + 2;
        EXPECT_NEAR(peakColumn(editor, modeColour(std::string(1, char('A' + k)))),
                    expectedColumn(editor, frequencies[k]), tolerance)
            << "band-pass editor " << k;
        const auto display = s->display->getBounds();
        EXPECT_NEAR(peakColumn(display, displayColours[k]), expectedColumn(display, frequencies[k]),
                    display.getWidth() / 40 + 2)
            << "display " << k;
    }
}

TEST_F(BandpassCurvePixels, SilencedModesTurnToTheSilencedColour)
{
    s->setFromHost("Mode B Mute", 1.0f);
    s->setFromHost("Mode C Solo", 1.0f);
    s->setFromHost("Mode A Solo", 1.0f);
    s->runAudio();
    for (int k = 0; k < 3; ++k)
        s->panel(k).applyColours(s->config.mode);
    ASSERT_TRUE(s->attach());
    s->render();
    // A and C are soloed; B is muted, so its editor draws its curve in the silenced colour and the display in its
    // own silenced colour.
    const auto editorB = s->panel(1).bandpass.getBounds();
    EXPECT_EQ(peakColumn(editorB, modeColour("B")), -1);
    EXPECT_NEAR(peakColumn(editorB, s->config.mode.silencedColor), expectedColumn(editorB, frequencies[1]),
                editorB.getWidth() / 40 + 2);
    EXPECT_NE(peakColumn(s->panel(0).bandpass.getBounds(), modeColour("A")), -1);
    EXPECT_EQ(peakColumn(s->display->getBounds(), s->config.displayColors.modeB), -1);

    // Solo on B alone silences A and C instead.
    s->setFromHost("Mode B Mute", 0.0f);
    s->setFromHost("Mode A Solo", 0.0f);
    s->setFromHost("Mode C Solo", 0.0f);
    s->setFromHost("Mode B Solo", 1.0f);
    for (int k = 0; k < 3; ++k)
        s->panel(k).applyColours(s->config.mode);
    s->render();
    EXPECT_EQ(peakColumn(s->panel(0).bandpass.getBounds(), modeColour("A")), -1);
    EXPECT_EQ(peakColumn(s->panel(2).bandpass.getBounds(), modeColour("C")), -1);
    EXPECT_NEAR(peakColumn(editorB, modeColour("B")), expectedColumn(editorB, frequencies[1]),
                editorB.getWidth() / 40 + 2);
    EXPECT_EQ(peakColumn(s->display->getBounds(), s->config.displayColors.modeA), -1);
    EXPECT_EQ(peakColumn(s->display->getBounds(), s->config.displayColors.modeC), -1);
}
