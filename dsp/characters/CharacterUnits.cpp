/*
 * Owns one instance of every character unit and drives them together. prepare, reset and
 * setParameters reach all of them, while processFrames and resetUnit act only on the unit chosen
 * by a CharacterType value. Units take frames in one of three forms: as a two-channel block, one
 * frame at a time, or as the two arrays directly. Whatever the form, non-finite output resets that
 * unit. swap exchanges every unit with another set without allocating or throwing.
 */
#include "dsp/characters/CharacterUnits.h"

#include "dsp/SampleChecks.h"

#include <type_traits>
#include <utility>

namespace
{
// A unit whose block call does per sample all it does, given the frames as one block.
template <typename Unit>
void processAsBlock(Unit& unit, float* left, float* right, size_t numFrames)
{
    // The block wraps the caller's arrays, so the unit writes its output straight into left and
    // right.
    float* channels[] = { left, right };
    juce::dsp::AudioBlock<float> block(channels, 2, numFrames);
    unit.process(juce::dsp::ProcessContextReplacing<float>(block));
}

// A unit that works on stereo frames, given them from two channel arrays.
template <typename ProcessFrame>
void forEachFrame(float* left, float* right, size_t numFrames, ProcessFrame processFrame)
{
    for (size_t j = 0; j < numFrames; ++j)
    {
        // Copied into a two-float frame because processFrame takes both channels as adjacent
        // floats; the results are copied back.
        float frame[2] = { left[j], right[j] };
        processFrame(frame);
        left[j] = frame[0];
        right[j] = frame[1];
    }
}
} // namespace

// These two are held by pointer, so swap exchanges only the pointers, whatever their types allow.
CharacterUnits::CharacterUnits()
    : pitchShifter(std::make_unique<PitchShifter>()), frequencyShifter(std::make_unique<StereoFrequencyShifter>())
{
}

CharacterUnits::~CharacterUnits() = default;

// Every unit is prepared for the same rate and channel count, and all but the pitch shifter for
// the same block size.
void CharacterUnits::prepare(double rate, int maxBlockSamples, int numChannels)
{
    tube.prepare(rate, maxBlockSamples, numChannels);
    saturation.prepare(rate, maxBlockSamples, numChannels);
    bbd.prepare(rate, maxBlockSamples, numChannels);
    pitchShifter->prepare(rate, numChannels);
    frequencyShifter->prepare(rate, maxBlockSamples, numChannels);
    bitcrusher.prepare(rate, maxBlockSamples, numChannels);
    disperser.prepare(rate, maxBlockSamples, numChannels);
    flanger.prepare(rate, maxBlockSamples, numChannels);
    flutter.prepare(rate, maxBlockSamples, numChannels);
    chorus.prepare(rate, maxBlockSamples, numChannels);
}

void CharacterUnits::swap(CharacterUnits& other) noexcept
{
    // Moves of these units hand over their storage instead of copying it.
    static_assert(
        std::is_nothrow_move_constructible_v<TubeCharacter> && std::is_nothrow_move_assignable_v<TubeCharacter>);
    static_assert(std::is_nothrow_move_constructible_v<
                      SaturatedCharacter> && std::is_nothrow_move_assignable_v<SaturatedCharacter>);
    static_assert(
        std::is_nothrow_move_constructible_v<BBDCharacter> && std::is_nothrow_move_assignable_v<BBDCharacter>);
    static_assert(std::is_nothrow_move_constructible_v<
                      BitcrusherCharacter> && std::is_nothrow_move_assignable_v<BitcrusherCharacter>);
    static_assert(std::is_nothrow_move_constructible_v<
                      DisperserCharacter> && std::is_nothrow_move_assignable_v<DisperserCharacter>);
    static_assert(
        std::is_nothrow_move_constructible_v<FlangerCharacter> && std::is_nothrow_move_assignable_v<FlangerCharacter>);
    static_assert(
        std::is_nothrow_move_constructible_v<ChorusCharacter> && std::is_nothrow_move_assignable_v<ChorusCharacter>);
    static_assert(
        std::is_nothrow_move_constructible_v<FlutterCharacter> && std::is_nothrow_move_assignable_v<FlutterCharacter>);
    // The checks above let this function be noexcept. Each std::swap only moves, and a unit with a
    // throwing move fails to compile here instead of leaving a swap half done.
    std::swap(tube, other.tube);
    std::swap(saturation, other.saturation);
    std::swap(bbd, other.bbd);
    // A pointer swap: the shifters themselves stay where they are in memory.
    std::swap(pitchShifter, other.pitchShifter);
    std::swap(frequencyShifter, other.frequencyShifter);
    std::swap(bitcrusher, other.bitcrusher);
    std::swap(disperser, other.disperser);
    std::swap(flanger, other.flanger);
    std::swap(chorus, other.chorus);
    std::swap(flutter, other.flutter);
}

void CharacterUnits::reset()
{
    tube.reset();
    saturation.reset();
    bbd.reset();
    pitchShifter->reset();
    frequencyShifter->reset();
    bitcrusher.reset();
    disperser.reset();
    flanger.reset();
    flutter.reset();
    chorus.reset();
}

void CharacterUnits::setParameters(const ModeParameters& p)
{
    const auto& v = p.characterValues;
    tube.setParameters(v.tubeInput, v.tubeDrive, v.tubeMix);
    // Every unit gets its values on each call, selected or not, so a unit chosen later already
    // holds the current settings.
    bbd.setParameters(v.bbdTone, v.bbdNoise, v.bbdMix);
    saturation.setParameters(v.saturation, v.saturationBias, v.saturationMix);
    pitchShifter->setParameters(v.pitchShiftSemitones, v.pitchShiftFormant, v.pitchShiftMix);
    frequencyShifter->setParameters(v.frequencyShift, v.frequencyShiftSpread, v.frequencyShiftMix);
    bitcrusher.setParameters(v.bitcrusherAmount, v.bitcrusherSkew, v.bitcrusherMix);
    disperser.setParameters(v.disperserFrequency, v.disperserQ, v.disperserAmount, v.disperserMix);
    flanger.setParameters(v.flangerRate, v.flangerDepth, v.flangerMix);
    // Deselected, the chorus fades its own wet part out.
    chorus.setParameters(v.chorusRate, v.chorusDepth, p.character == CharacterType::chorus ? v.chorusMix : 0.0f);
    flutter.setParameters(v.flutterRate, v.flutterDepth, v.flutterMix);
}

void CharacterUnits::resetUnit(uint8_t character)
{
    // A value outside these cases resets nothing.
    switch (character)
    {
    case CharacterType::tube:
        tube.reset();
        break;
    case CharacterType::bbd:
        bbd.reset();
        break;
    case CharacterType::saturation:
        saturation.reset();
        break;
    case CharacterType::pitchShift:
        pitchShifter->reset();
        break;
    case CharacterType::frequencyShift:
        frequencyShifter->reset();
        break;
    case CharacterType::bitcrusher:
        bitcrusher.reset();
        break;
    case CharacterType::disperser:
        disperser.reset();
        break;
    case CharacterType::flanger:
        flanger.reset();
        break;
    case CharacterType::chorus:
        chorus.reset();
        break;
    case CharacterType::flutter:
        flutter.reset();
        break;
    default:
        break;
    }
}

void CharacterUnits::processFrames(uint8_t character, float* left, float* right, size_t numFrames)
{
    switch (character)
    {
    case CharacterType::tube:
        tube.processFrames(left, right, numFrames);
        break;
    case CharacterType::bbd:
        bbd.processFrames(left, right, numFrames);
        break;
    case CharacterType::saturation:
        saturation.processFrames(left, right, numFrames);
        break;
    case CharacterType::pitchShift:
        forEachFrame(left, right, numFrames, [this](float* frame) { pitchShifter->processFrame(frame, 2); });
        break;
    case CharacterType::frequencyShift:
        frequencyShifter->processFrames(left, right, numFrames);
        break;
    case CharacterType::bitcrusher:
        forEachFrame(left, right, numFrames, [this](float* frame) { bitcrusher.processFrame(frame); });
        break;
    case CharacterType::disperser:
        disperser.processFrames(left, right, numFrames);
        break;
    case CharacterType::flanger:
        processAsBlock(flanger, left, right, numFrames);
        break;
    case CharacterType::chorus:
        forEachFrame(left, right, numFrames, [this](float* frame) { chorus.processFrame(frame); });
        break;
    case CharacterType::flutter:
        processAsBlock(flutter, left, right, numFrames);
        break;
    // An unknown character leaves the samples as they were; the check below still runs on them.
    default:
        break;
    }

    // A unit whose output stopped being a number would keep it in its state: it starts clean instead, and what it
    // gave is dropped, so that the mode goes on sounding.
    if (!allFiniteSamples(left, numFrames) || !allFiniteSamples(right, numFrames))
    {
        // The unit is reset first, so the next call starts it from a clean state; then every
        // sample of both arrays goes through finiteOrZero.
        resetUnit(character);
        for (size_t j = 0; j < numFrames; ++j)
        {
            left[j] = finiteOrZero(left[j]);
            right[j] = finiteOrZero(right[j]);
        }
    }
}

void CharacterUnits::processFrame(uint8_t character, float frame[2])
{
    // Left and right point at frame[0] and frame[1], each an array of one, so the frame is
    // processed in place, finite check included.
    processFrames(character, frame, frame + 1, 1);
}
