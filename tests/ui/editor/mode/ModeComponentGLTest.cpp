/*
 * Tests the three mode panels inside a full editor that EditorHarness opens on a real OpenGL 4.1
 * context. The ModePanels fixture starts and ends with no stored editor settings. It sets
 * parameters the way a host does and delivers the posted messages before each check. The tests
 * read registration order and parameter bindings, the views shown for each time mode, delay type
 * and character, the colours that follow solo, mute and delay type, and the rectangles of the
 * built-in layout. Teardown checks that no OpenGL error was recorded whenever the harness has a
 * probe.
 */
#include "support/ControlScene.h"
#include "support/MessagePump.h"
#include "tests/ui/editor/EditorHarness.h"

#include "ui/framework/text/TextComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The three mode panels as the real editor's top level builds, wires, lays out and recolours them.
class ModePanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // Stored editor settings are removed before opening and after closing, so the editor
        // always opens from its built-in state.
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
    }

    void TearDown() override
    {
        // The editor is closed before its errors are read, and probe may be null, so it is checked
        // first.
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

    // k is 0, 1 or 2, for modes A, B and C.
    ModeComponent& panel(int k) { return harness.view().mode(static_cast<size_t>(k)); }
    const UIConfig& config() { return harness.editor->getUIConfigProvider().config; }

    EditorHarness harness;
};

// Gives a control's bound parameter IDs: one for a slider, "x / y" for a character pad, "ping /
// pong" for the pan slider, and four joined IDs for the band-pass. Any other control, or a slider
// with no parameter, gives an empty string.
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
    // Rows follow registration order. "Free Time" appears twice, first as an unbound button and
    // later as the slider bound to the time parameter, and the band-pass background is registered
    // twice.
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
    // This ties the table to the 43 controls per panel that the index arithmetic below depends on.
    static_assert(std::size(rows) == 43);
    // The three panels one after the other, right after the keytracking group and before the header.
    auto view = harness.view();
    const auto& registered = view.renderList();
    // The panels' block is found by locating panel A's first control in the render list, and every
    // other check is an offset from there.
    const auto start =
        static_cast<size_t>(std::find(registered.begin(), registered.end(), panel(0).controlsInRegistrationOrder()[0])
                            - registered.begin());
    // Here 3 x 43 = 129 controls follow start, and the entry after them must exist, because it has
    // to be the header background.
    ASSERT_LT(start + 3u * 43u, registered.size());
    EXPECT_EQ(registered[start - 1], &view.keytracking().getPitchBendUp());
    EXPECT_EQ(registered[start + 3u * 43u], &view.header().background);
    const char* letters[] = { "A", "B", "C" };
    for (int k = 0; k < 3; ++k)
    {
        const std::string letter = letters[k];
        const auto order = panel(k).controlsInRegistrationOrder();
        for (size_t i = 0; i < 43; ++i)
        {
            auto* control = registered[start + static_cast<size_t>(k) * 43 + i];
            EXPECT_EQ(control, order[i]) << letter << " row " << i + 1;
            EXPECT_EQ(control->getName().toStdString(), letter + " " + rows[i].name) << "row " << i + 1;
            // For example, "Mode X Tube Drive" becomes "Mode B Tube Drive" for the second panel.
            auto expected = juce::String(rows[i].parameters).replace("Mode X", "Mode " + letter).toStdString();
            EXPECT_EQ(boundId(control), expected) << letter << " row " << i + 1;
        }
        // Solo, Mute and the three boxes follow their parameters.
        auto& p = panel(k);
        setFromHost("Mode " + letter + " Solo", 1.0f);
        setFromHost("Mode " + letter + " Mute", 1.0f);
        // Channel and Character take n / 9, so 3/9 selects channel index 3 and 4/9 selects
        // character 4. Slope at 1.0 selects the last of its four entries, index 3.
        setFromHost("Mode " + letter + " Channel", 3.0f / 9.0f);
        setFromHost("Mode " + letter + " Slope", 1.0f);
        setFromHost("Mode " + letter + " Character", 4.0f / 9.0f);
        EXPECT_GE(p.soloButton.currentValue, 0.5f);
        EXPECT_GE(p.muteButton.currentValue, 0.5f);
        EXPECT_EQ(p.channelComboBox.getSelectedIndex(), 3);
        EXPECT_EQ(p.slopeComboBox.getSelectedIndex(), 3);
        EXPECT_EQ(p.characterComboBox.getSelectedIndex(), 4);
        // A host change of the character moves the selection without opening the list.
        EXPECT_FALSE(p.characterComboBox.isListOpen());
    }
    EXPECT_EQ(panel(1).characterComboBox.getItems().at(3), "PITCH SHIFT");
    EXPECT_EQ(panel(2).slopeComboBox.getItems(), (std::vector<std::string>{ "WIDE", "6dB", "12dB", "24dB" }));
    EXPECT_EQ(panel(0).channelComboBox.getItems().front(), "OFF");
}

TEST_F(ModePanels, ViewsFollowTheHostsTimeModeDelayTypeAndCharacter)
{
    for (int k = 0; k < 3; ++k)
    {
        auto& p = panel(k);
        // m is "Mode A ", "Mode B " or "Mode C ", so each panel is driven through its own
        // parameters.
        const std::string m = std::string("Mode ") + char('A' + k) + " ";
        // lit() reads the free, straight, dotted and triplet buttons in that order, as 1 for on
        // and 0 for off.
        const auto lit = [&]
        {
            std::string text;
            for (auto* b : { &p.freeTimeButton, &p.straightButton, &p.dottedButton, &p.tripletButton })
                text += b->currentValue >= 0.5f ? "1" : "0";
            return text;
        };

        setFromHost(m + "TimeMode", 1.0f);
        EXPECT_EQ(lit(), "1000");
        const auto timeSliderArea = p.freeTimeSlider.getBounds();
        EXPECT_FALSE(timeSliderArea.isEmpty());
        EXPECT_TRUE(p.syncedTimeSlider.getBounds().isEmpty());
        setFromHost(m + "TimeMode", 0.0f);
        // With TimeMode 0, Note Modifier 1.0 lights dotted and sets the synced slider's modifier
        // to 2, and 0.5 lights triplet. The synced slider takes exactly the rectangle the free
        // slider had.
        setFromHost(m + "Note Modifier", 1.0f);
        EXPECT_EQ(lit(), "0010"); // dotted
        EXPECT_EQ(p.syncedTimeSlider.noteModifier.load(), 2);
        EXPECT_TRUE(p.freeTimeSlider.getBounds().isEmpty());
        EXPECT_EQ(p.syncedTimeSlider.getBounds(), timeSliderArea);
        setFromHost(m + "Note Modifier", 0.5f);
        EXPECT_EQ(lit(), "0001"); // triplet

        const juce::Component* strips[] = { &p.balanceSlider, &p.pingPongPanSlider, &p.noneDelay };
        for (int t = 0; t < 3; ++t)
        {
            // Delay Type 0, 0.5 and 1.0 show only the balance strip, only the ping-pong pan strip
            // and only the no-delay strip, in that order.
            setFromHost(m + "Delay Type", 0.5f * float(t));
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(strips[j]->getBounds().isEmpty(), j != t) << k << " type " << t << " strip " << j;
        }

        for (int c = 0; c < 10; ++c)
        {
            // Character c / 9 shows only pad c and mix slider c. Both time sliders limit the
            // pitch-shift time only for character 3, whose mix is Pitch Shift Mix.
            setFromHost(m + "Character", float(c) / 9.0f);
            for (int j = 0; j < 10; ++j)
            {
                EXPECT_EQ(p.pad(j).getBounds().isEmpty(), j != c) << "character " << c << " pad " << j;
                EXPECT_EQ(p.mixSliders[size_t(j)]->getBounds().isEmpty(), j != c);
            }
            EXPECT_EQ(p.freeTimeSlider.pitchShiftTimeLimit.load(), c == 3);
            EXPECT_EQ(p.syncedTimeSlider.pitchShiftTimeLimit.load(), c == 3);
        }
    }
    // A new layout (the window at twice its size) keeps the views.
    setFromHost("Mode B Character", 3.0f / 9.0f);
    setFromHost("Mode B Delay Type", 0.5f);
    // The assertion confirms that the resize reached the top component, so the visibility checks
    // after it test the new layout.
    harness.editor->setSize(1024, 912);
    ASSERT_EQ(harness.top().getWidth(), 1024);
    EXPECT_FALSE(panel(1).pad(3).getBounds().isEmpty());
    EXPECT_FALSE(panel(1).pingPongPanSlider.getBounds().isEmpty());
    EXPECT_TRUE(panel(1).balanceSlider.getBounds().isEmpty());
}

TEST_F(ModePanels, ColoursFollowModeSoloMuteAndDelayTypeNone)
{
    // Grey is the fixed colour of the no-delay strip, and of feedback and time when there is no
    // delay line; silenced comes from the theme.
    const Color grey = Color::fromHexString("62656a");
    const Color silenced = config().mode.silencedColor;
    const Color own[] = { modeColour("A"), modeColour("B"), modeColour("C") };
    // activeColour is expected on the band-pass, gain, mix, pad and balance controls. Feedback,
    // free time and the time buttons take timeColour, which differs from it only when the delay
    // type is none. The Solo and Mute labels keep the mode's own colour in every case checked.
    const auto expectActive = [&](int k, Color c, Color timeColour)
    {
        auto& p = panel(k);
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

    setFromHost("Mode A Mute", 1.0f);
    expectActive(0, silenced, silenced);
    expectActive(1, own[1], own[1]);
    expectActive(2, own[2], own[2]);
    setFromHost("Mode A Mute", 0.0f);

    // A solo silences every panel that is not soloed. Adding C's solo brings C back, while A stays
    // silenced by the solos alone, because its mute was cleared before.
    setFromHost("Mode B Solo", 1.0f);
    expectActive(0, silenced, silenced);
    expectActive(1, own[1], own[1]);
    expectActive(2, silenced, silenced);
    setFromHost("Mode C Solo", 1.0f);
    expectActive(0, silenced, silenced);
    expectActive(2, own[2], own[2]);

    // Without a delay line feedback and time are grey, on a silenced mode too; Simple brings the colour back.
    setFromHost("Mode A Delay Type", 1.0f);
    expectActive(0, silenced, grey);
    setFromHost("Mode C Delay Type", 1.0f);
    expectActive(2, own[2], grey);
    setFromHost("Mode C Delay Type", 0.0f);
    expectActive(2, own[2], own[2]);
}

TEST_F(ModePanels, LayoutPlacesEachControlInItsParentsRectangle)
{
    // The built-in layout in a 400 x 460 panel at (0, 200): the band-pass row in the top third, the delay row
    // from 17/48, the character row from 31/48.
    auto& p = panel(0);
    // TimeMode 1, delay type 0 and character 0 choose what is laid out: the free-time slider, the
    // balance strip, and pad 0 with its mix slider.
    setFromHost("Mode A TimeMode", 1.0f);
    setFromHost("Mode A Delay Type", 0.0f);
    setFromHost("Mode A Character", 0.0f);
    // Worked from 460 px: the band-pass background is 153 high (460 / 3, rounded down). The delay
    // row starts at 200 + 162 = 362, since 17/48 of 460 is 162.9. The character row starts at 200
    // + 297 = 497, since 31/48 of 460 is 297.1.
    p.setBoundsFromConfig({ 0, 200, 400, 460 });
    struct Case
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };
    // The gain and mix sliders sit in the right-hand 60 px, 10 px past the 330 px band-pass and
    // pad. The character combo box covers the same rectangle as its background at y 604.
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
