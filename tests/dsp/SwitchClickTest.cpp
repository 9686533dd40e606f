/*
 * Runs a 150 Hz sine through a VoiceRunner voice for 2 s, changes one setting at a block boundary,
 * and plays on for 1 s more. It then checks that the 3 kHz high-passed energy just after the
 * change stays near the steady level on both sides of it. Each SwitchCase holds two setters: one
 * applied to the starting ModeParameters, the other applied from the runner's block callback at
 * switchAt. The cases step through the characters, the delay types, the slopes and tube drive
 * changes.
 */
#include "support/CharacterTestSupport.h"
#include "support/VoiceRunner.h"

#include <gtest/gtest.h>

using namespace charactertest;

namespace
{
// Shared by the runner and the high-passes; the window arithmetic below uses it, e.g. 48000 / 64 =
// 750 windows per second.
constexpr double rate = 48000.0;

struct SwitchCase
{
    const char* name;
    std::function<void(ModeParameters&)> before;
    std::function<void(ModeParameters&)> after;
};

// Each helper captures its value by copy, so the returned setter stays valid after the helper
// returns and can be stored in switchCases' vector.
std::function<void(ModeParameters&)> character(uint8_t c)
{
    return [c](ModeParameters& p) { p.character = c; };
}

std::function<void(ModeParameters&)> delayType(uint8_t t)
{
    return [t](ModeParameters& p) { p.delayType = t; };
}

std::function<void(ModeParameters&)> slope(uint8_t s)
{
    return [s](ModeParameters& p) { p.slope = s; };
}

// Also sets the character to tube, so a drive change is always heard through the tube; per the
// tube tests, drive 0 gives order 10 and drive 1 gives order 1.
std::function<void(ModeParameters&)> tubeDrive(float drive)
{
    return [drive](ModeParameters& p)
    {
        p.character = CharacterType::tube;
        p.characterValues.tubeDrive = drive;
    };
}

std::vector<SwitchCase> switchCases()
{
    using C = CharacterType;
    return {
        { "tubeToBbd", character(C::tube), character(C::bbd) },
        { "bbdToSaturation", character(C::bbd), character(C::saturation) },
        { "saturationToFrequencyShift", character(C::saturation), character(C::frequencyShift) },
        { "frequencyShiftToBitcrusher", character(C::frequencyShift), character(C::bitcrusher) },
        { "bitcrusherToDisperser", character(C::bitcrusher), character(C::disperser) },
        { "disperserToFlanger", character(C::disperser), character(C::flanger) },
        { "flangerToChorus", character(C::flanger), character(C::chorus) },
        { "chorusToFlutter", character(C::chorus), character(C::flutter) },
        { "flutterToTube", character(C::flutter), character(C::tube) },
        { "tubeToFlutter", character(C::tube), character(C::flutter) },
        { "flutterToDisperser", character(C::flutter), character(C::disperser) },
        { "frequencyShiftToChorus", character(C::frequencyShift), character(C::chorus) },
        { "simpleToPingPong", delayType(DelayType::simple), delayType(DelayType::pingPong) },
        { "pingPongToNone", delayType(DelayType::pingPong), delayType(DelayType::none) },
        { "noneToSimple", delayType(DelayType::none), delayType(DelayType::simple) },
        { "wideTo24dB", slope(SlopeType::wide), slope(SlopeType::db24) },
        { "6dBTo12dB", slope(SlopeType::db6), slope(SlopeType::db12) },
        { "24dBToWide", slope(SlopeType::db24), slope(SlopeType::wide) },
        { "tubeOrder10To1", tubeDrive(0.0f), tubeDrive(1.0f) },
        { "tubeOrder2To8", tubeDrive(0.9f), tubeDrive(0.25f) },
    };
}

// The energy of the high-passed output (two cascaded 12 dB/oct high-passes at 3 kHz) in short windows.
std::vector<double> highPassedWindowEnergy(const Signal& x, size_t window)
{
    // Both filters share one coefficient set but keep their own state, so the second filters the
    // first's output.
    auto coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass(rate, 3000.0);
    juce::dsp::IIR::Filter<float> first(coefficients), second(coefficients);
    std::vector<double> energies;
    double sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto y = static_cast<double>(second.processSample(first.processSample(x[i])));
        sum += y * y;
        // A trailing partial window would be dropped; 144000 samples make exactly 2250 windows of
        // 64, so none is lost here.
        if ((i + 1) % window == 0)
        {
            energies.push_back(sum);
            sum = 0.0;
        }
    }
    return energies;
}

// Starts at 0 and stops at the end of values, so a span past the end or an empty span gives 0.
double largest(const std::vector<double>& values, size_t from, size_t to)
{
    double result = 0.0;
    for (size_t i = from; i < to && i < values.size(); ++i)
        result = std::max(result, values[i]);
    return result;
}
} // namespace

TEST(SwitchClicks, SwitchingWhileASineRunsThroughTheLoopMakesNoClick)
{
    constexpr size_t window = 64;
    constexpr size_t switchAt = 96000; // 2 s: the loop has reached its steady state
    // 96000 + 48000 = 144000 samples: 2 s before the switch and 1 s after it.
    const auto length = switchAt + static_cast<size_t>(rate);
    // The sine's mean square is 0.25² / 2 = 0.03125, so a 64-sample window holds about 2, and
    // clickFloor below is 2e-6.
    const auto input = sine(150.0, rate, length, 0.25);
    // Below 60 dB under the input's own energy in a window, a transient counts as inaudible.
    const auto clickFloor = 1e-6 * static_cast<double>(window) * 0.25 * 0.25 / 2.0;

    for (const auto& c : switchCases())
    {
        SCOPED_TRACE(c.name);
        // 256-sample blocks divide 96000 into 375, so one callback sees start == switchAt exactly.
        VoiceRunner runner(rate, 256);
        // p is a reference into the runner, so both the setup here and the callback's edit reach
        // the voice.
        auto& p = runner.parameters;
        p = VoiceRunner::plainParameters(CharacterType::tube, 0.08f, 0.5f);
        p.frequency = 300.0f;
        p.characterValues.chorusDepth = 2.0f;
        p.characterValues.flutterDepth = 0.004f;
        p.characterValues.bitcrusherAmount = 0.6f;
        // Applied after the shared settings so the case's own value wins.
        c.before(p);

        Signal left, right;
        runner.run(input, input, left, right,
                   [&](size_t start)
                   {
                       if (start == switchAt)
                           c.after(p);
                   });

        for (const auto* channel : { &left, &right })
        {
            const auto energies = highPassedWindowEnergy(*channel, window);
            const auto at = switchAt / window;
            // With 750 windows per second and at = 1500, the steady spans are windows 1275 to 1499
            // and 1800 to 2024, and the transition span is windows 1500 to 1544.
            const auto perSecond = static_cast<size_t>(rate) / window;
            // Steady before (the last 0.3 s) and after (0.4 s to 0.7 s after the switch, once the loop has taken the
            // new setting in), against the 60 ms from the switch on.
            const auto steady = std::max(largest(energies, at - perSecond * 3 / 10, at),
                                         largest(energies, at + perSecond * 4 / 10, at + perSecond * 7 / 10));
            const auto transition = largest(energies, at, at + perSecond * 6 / 100);
            // The floor keeps a case whose steady energy is near zero from failing on tiny
            // differences.
            EXPECT_LT(transition, 1.5 * steady + clickFloor) << "transition " << transition << " steady " << steady;
        }
    }
}
