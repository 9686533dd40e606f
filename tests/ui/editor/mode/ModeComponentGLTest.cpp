#include "ModePanelScene.h"

#include "support/ControlScene.h"
#include "support/MessagePump.h"

#include "ui/framework/text/TextComponent.h"

#include <gtest/gtest.h>

namespace
{
class ModePanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        s = std::make_unique<ModePanelScene>();
    }

    void TearDown() override
    {
        if (s == nullptr)
            return;
        s->scene->window.detach();
        EXPECT_EQ(s->scene->window.takeGLErrors(), std::vector<std::string>{});
        juce::ModifierKeys::currentModifiers = {};
        s.reset();
    }

    // Every parameter the editor touched got balanced gestures that carried every change.
    void expectBalancedGestures() { EXPECT_EQ(s->gestures->unbalanced(), ""); }

    juce::Point<int> centre(const juce::Component& c) const { return c.getLocalBounds().getCentre(); }

    std::unique_ptr<ModePanelScene> s;
};

std::string boundId(BaseComponent* control)
{
    if (auto* slider = dynamic_cast<SliderComponent*>(control))
        return slider->parameter != nullptr ? slider->parameter->getParameterID().toStdString() : "";
    if (auto* pad = dynamic_cast<CharacterPadBase*>(control))
        return pad->xParameter->getParameterID().toStdString() + " / "
               + pad->yParameter->getParameterID().toStdString();
    if (auto* pan = dynamic_cast<PingPongPanSliderComponent*>(control))
        return pan->pingParameter->getParameterID().toStdString() + " / "
               + pan->pongParameter->getParameterID().toStdString();
    if (auto* bandpass = dynamic_cast<ModeBandpassComponent*>(control))
        return bandpass->frequencyParameter->getParameterID().toStdString() + " / "
               + bandpass->qParameter->getParameterID().toStdString() + " / "
               + bandpass->slopeParameter->getParameterID().toStdString() + " / "
               + bandpass->gainParameter->getParameterID().toStdString();
    return "";
}
} // namespace

TEST_F(ModePanels, EachPanelRegistersItsFortyThreeControlsInOrderBoundToItsOwnParameters)
{
    // name suffix, bound parameter suffixes ("" for none; "X" stands for the letter)
    struct Row
    {
        const char* name;
        const char* parameters;
    };
    const Row rows[] = {
        { "backgroundBandpass", "" },
        { "backgroundBandpass", "" },
        { "m_backgroundDelayType", "" },
        { "m_backgroundDelayCharacter", "" },
        { "m_backgroundCharacterParameters", "" },
        { "Character 0 XY", "Mode X Tube Drive / Mode X Tube Input" },
        { "Character 1 XY", "Mode X BBD Tone / Mode X BBD Noise" },
        { "Character 2 XY", "Mode X Saturation / Mode X Saturation Bias" },
        { "Character 3 XY", "Mode X Pitch Shift Formant / Mode X Pitch Shift Semitones" },
        { "Character 4 XY", "Mode X Frequency Shift Spread / Mode X Frequency Shift" },
        { "Character 5 XY", "Mode X Bitcrusher Amount / Mode X Bitcrusher Skew" },
        { "Character 6 XY", "Mode X Disperser Frequency / Mode X Disperser Amount" },
        { "Character 7 XY", "Mode X Flanger Rate / Mode X Flanger Depth" },
        { "Character 8 XY", "Mode X Chorus Rate / Mode X Chorus Depth" },
        { "Character 9 XY", "Mode X Flutter Rate / Mode X Flutter Depth" },
        { "Tube Mix", "Mode X Tube Mix" },
        { "BBD Mix", "Mode X BBD Mix" },
        { "Saturation Mix", "Mode X Saturation Mix" },
        { "Pitch Shift Mix", "Mode X Pitch Shift Mix" },
        { "Frequency Shift Mix", "Mode X Frequency Shift Mix" },
        { "Bitcrusher Mix", "Mode X Bitcrusher Mix" },
        { "Disperser Mix", "Mode X Disperser Mix" },
        { "Flanger Mix", "Mode X Flanger Mix" },
        { "Chorus Mix", "Mode X Chorus Mix" },
        { "Flutter Mix", "Mode X Flutter Mix" },
        { "Bandpass", "Mode X Freq / Mode X Q / Mode X Slope / Mode X Gain" },
        { "Solo Button", "" },
        { "Mute Button", "" },
        { "Channel", "" },
        { "Gain", "Mode X Gain" },
        { "backgroundTimeSelection", "" },
        { "Free Time", "" },
        { "Straight", "" },
        { "Dotted", "" },
        { "Triplet", "" },
        { "Feedback", "Mode X Feedback" },
        { "Balance", "Mode X Balance" },
        { "Ping Pong Pan", "Mode X Ping Pan / Mode X Pong Pan" },
        { "No Delay", "" },
        { "Free Time", "Mode X Free Time" },
        { "Synced Time", "Mode X Note Value" },
        { "Slope", "" },
        { "Character", "" },
    };
    static_assert(std::size(rows) == 43);
    const auto& registered = s->scene->registered();
    ASSERT_EQ(registered.size(), 2u + 3u * 43u); // the text renderer and the display first
    const char* letters[] = { "A", "B", "C" };
    for (int k = 0; k < 3; ++k)
    {
        const std::string letter = letters[k];
        const auto order = s->panel(k).controlsInRegistrationOrder();
        for (size_t i = 0; i < 43; ++i)
        {
            auto* control = registered[2 + static_cast<size_t>(k) * 43 + i];
            EXPECT_EQ(control, order[i]) << letter << " row " << i + 1;
            EXPECT_EQ(control->getName().toStdString(), letter + " " + rows[i].name) << "row " << i + 1;
            auto expected = juce::String(rows[i].parameters).replace("Mode X", "Mode " + letter).toStdString();
            EXPECT_EQ(boundId(control), expected) << letter << " row " << i + 1;
        }
        // Solo, Mute and the three boxes follow their parameters.
        auto& p = s->panel(k);
        s->setFromHost("Mode " + letter + " Solo", 1.0f);
        s->setFromHost("Mode " + letter + " Mute", 1.0f);
        s->setFromHost("Mode " + letter + " Channel", 3.0f / 9.0f);
        s->setFromHost("Mode " + letter + " Slope", 1.0f);
        s->setFromHost("Mode " + letter + " Character", 4.0f / 9.0f);
        EXPECT_GE(p.soloButton.currentValue, 0.5f);
        EXPECT_GE(p.muteButton.currentValue, 0.5f);
        EXPECT_EQ(p.channelComboBox.getSelectedIndex(), 3);
        EXPECT_EQ(p.slopeComboBox.getSelectedIndex(), 3);
        EXPECT_EQ(p.characterComboBox.getSelectedIndex(), 4);
        EXPECT_FALSE(p.characterComboBox.isListOpen());
    }
    EXPECT_EQ(s->panel(1).characterComboBox.getItems().at(3), "PITCH SHIFT");
    EXPECT_EQ(s->panel(2).slopeComboBox.getItems(), (std::vector<std::string>{ "WIDE", "6dB", "12dB", "24dB" }));
    EXPECT_EQ(s->panel(0).channelComboBox.getItems().front(), "OFF");
}

TEST_F(ModePanels, ViewsFollowTheHostsTimeModeDelayTypeAndCharacter)
{
    for (int k = 0; k < 3; ++k)
    {
        auto& p = s->panel(k);
        const std::string m = std::string("Mode ") + char('A' + k) + " ";
        const auto lit = [&]
        {
            std::string text;
            for (auto* b : { &p.freeTimeButton, &p.straightButton, &p.dottedButton, &p.tripletButton })
                text += b->currentValue >= 0.5f ? "1" : "0";
            return text;
        };

        s->setFromHost(m + "TimeMode", 1.0f);
        EXPECT_EQ(lit(), "1000");
        const auto timeSliderArea = p.freeTimeSlider.getBounds();
        EXPECT_FALSE(timeSliderArea.isEmpty());
        EXPECT_TRUE(p.syncedTimeSlider.getBounds().isEmpty());
        s->setFromHost(m + "TimeMode", 0.0f);
        s->setFromHost(m + "Note Modifier", 1.0f);
        EXPECT_EQ(lit(), "0010"); // dotted
        EXPECT_EQ(p.syncedTimeSlider.noteModifier.load(), 2);
        EXPECT_TRUE(p.freeTimeSlider.getBounds().isEmpty());
        EXPECT_EQ(p.syncedTimeSlider.getBounds(), timeSliderArea);
        s->setFromHost(m + "Note Modifier", 0.5f);
        EXPECT_EQ(lit(), "0001"); // triplet

        const juce::Component* strips[] = { &p.balanceSlider, &p.pingPongPanSlider, &p.noneDelay };
        for (int t = 0; t < 3; ++t)
        {
            s->setFromHost(m + "Delay Type", 0.5f * float(t));
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(strips[j]->getBounds().isEmpty(), j != t) << k << " type " << t << " strip " << j;
        }

        for (int c = 0; c < 10; ++c)
        {
            s->setFromHost(m + "Character", float(c) / 9.0f);
            for (int j = 0; j < 10; ++j)
            {
                EXPECT_EQ(p.pad(j).getBounds().isEmpty(), j != c) << "character " << c << " pad " << j;
                EXPECT_EQ(p.mixSliders[size_t(j)]->getBounds().isEmpty(), j != c);
            }
            EXPECT_EQ(p.freeTimeSlider.pitchShiftTimeLimit.load(), c == 3);
            EXPECT_EQ(p.syncedTimeSlider.pitchShiftTimeLimit.load(), c == 3);
        }
    }
    // A new layout keeps the views.
    s->setFromHost("Mode B Character", 3.0f / 9.0f);
    s->setFromHost("Mode B Delay Type", 0.5f);
    for (int k = 0; k < 3; ++k)
        s->panel(k).setBoundsFromConfig(s->panelArea(k).withSizeKeepingCentre(380, 400));
    EXPECT_FALSE(s->panel(1).pad(3).getBounds().isEmpty());
    EXPECT_FALSE(s->panel(1).pingPongPanSlider.getBounds().isEmpty());
    EXPECT_TRUE(s->panel(1).balanceSlider.getBounds().isEmpty());
}

TEST_F(ModePanels, ColoursFollowModeSoloMuteAndDelayTypeNone)
{
    const Color grey = Color::fromHexString("62656a");
    const Color silenced = s->config.mode.silencedColor;
    const Color own[] = { modeColour("A"), modeColour("B"), modeColour("C") };
    const auto refresh = [&]
    {
        for (int k = 0; k < 3; ++k)
            s->panel(k).applyColours(s->config.mode);
    };
    const auto expectActive = [&](int k, Color c, Color timeColour)
    {
        auto& p = s->panel(k);
        EXPECT_EQ(p.activeColour, c) << k;
        EXPECT_EQ(p.bandpass.componentColor, c) << k;
        EXPECT_EQ(p.gainSlider.componentColor, c) << k;
        EXPECT_EQ(p.mixSliders[0]->componentColor, c) << k;
        EXPECT_EQ(p.pad(0).componentColor, c) << k;
        EXPECT_EQ(p.balanceSlider.componentColor, c) << k;
        EXPECT_EQ(p.feedbackSlider.componentColor, timeColour) << k;
        EXPECT_EQ(p.freeTimeSlider.componentColor, timeColour) << k;
        EXPECT_EQ(p.straightButton.labelColorOn.get(), timeColour) << k;
        EXPECT_EQ(p.soloButton.labelColorOn.get(), own[k]) << k;
        EXPECT_EQ(p.muteButton.labelColorOn.get(), own[k]) << k;
        EXPECT_EQ(p.noneDelay.componentColor, grey) << k;
    };
    for (int k = 0; k < 3; ++k)
        expectActive(k, own[k], own[k]);

    s->setFromHost("Mode A Mute", 1.0f);
    refresh();
    expectActive(0, silenced, silenced);
    expectActive(1, own[1], own[1]);
    expectActive(2, own[2], own[2]);
    s->setFromHost("Mode A Mute", 0.0f);

    s->setFromHost("Mode B Solo", 1.0f);
    refresh();
    expectActive(0, silenced, silenced);
    expectActive(1, own[1], own[1]);
    expectActive(2, silenced, silenced);
    s->setFromHost("Mode C Solo", 1.0f);
    refresh();
    expectActive(0, silenced, silenced);
    expectActive(2, own[2], own[2]);

    // Without a delay line feedback and time are grey, on a silenced mode too; Simple brings the colour back.
    s->setFromHost("Mode A Delay Type", 1.0f);
    expectActive(0, silenced, grey);
    s->setFromHost("Mode C Delay Type", 1.0f);
    expectActive(2, own[2], grey);
    s->setFromHost("Mode C Delay Type", 0.0f);
    expectActive(2, own[2], own[2]);
}

TEST_F(ModePanels, LayoutPlacesEachControlInItsParentsRectangle)
{
    // The built-in layout in a 400 x 460 panel at (0, 200): the band-pass row in the top third, the delay row
    // from 17/48, the character row from 31/48.
    auto& p = s->panel(0);
    s->setFromHost("Mode A TimeMode", 1.0f);
    s->setFromHost("Mode A Delay Type", 0.0f);
    s->setFromHost("Mode A Character", 0.0f);
    p.setBoundsFromConfig({ 0, 200, 400, 460 });
    struct Case
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };
    for (const auto& c :
         { Case{ &p.backgroundBandpass, { 0, 200, 400, 153 } }, Case{ &p.bandpass, { 0, 200, 330, 95 } },
           Case{ &p.gainSlider, { 340, 200, 60, 153 } }, Case{ &p.backgroundDelayType, { 0, 362, 400, 124 } },
           Case{ &p.feedbackSlider, { 310, 362, 90, 57 } }, Case{ &p.freeTimeSlider, { 275, 428, 126, 57 } },
           Case{ &p.balanceSlider, { 0, 362, 300, 57 } }, Case{ &p.backgroundDelayCharacter, { 0, 497, 400, 162 } },
           Case{ &p.pad(0), { 0, 497, 330, 107 } }, Case{ p.mixSliders[0].get(), { 340, 497, 60, 107 } },
           Case{ &p.backgroundCharacterParameters, { 0, 604, 400, 54 } },
           Case{ &p.characterComboBox, { 0, 604, 400, 54 } } })
        EXPECT_EQ(c.control->getBounds(), c.bounds) << c.control->getName();
}
