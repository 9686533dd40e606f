#pragma once

#include "dsp/EngineChoices.h"
#include "dsp/EngineParameters.h"
#include "dsp/characters/BBDCharacter.h"
#include "dsp/characters/BitcrusherCharacter.h"
#include "dsp/characters/ChorusCharacter.h"
#include "dsp/characters/DisperserCharacter.h"
#include "dsp/characters/FlangerCharacter.h"
#include "dsp/characters/FlutterCharacter.h"
#include "dsp/characters/SaturatedCharacter.h"
#include "dsp/characters/StereoFrequencyShifter.h"
#include "dsp/characters/TubeCharacter.h"
#include "dsp/pitch/PitchShifter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The ten character units of one mode voice behind one frame API: the voice names a character (CharacterType) and
// these pass the call to its unit. This is the one place where a character plugs into the voice.
class CharacterUnits
{
public:
    CharacterUnits();
    ~CharacterUnits();

    CharacterUnits(const CharacterUnits&) = delete;
    CharacterUnits& operator=(const CharacterUnits&) = delete;

    // Every unit; allocates only when the rate or block size is above every earlier one.
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    // Every unit, state and storage, trades places with the other's; allocates nothing.
    void swap(CharacterUnits& other) noexcept;
    // Every unit starts clean.
    void reset();
    // Every unit takes its values from the mode's parameters (the chorus also hears whether it is selected).
    void setParameters(const ModeParameters& parameters);

    // How many samples late the character's output is; the voice reads its line that much earlier.
    int latency(uint8_t character) const noexcept
    {
        switch (character)
        {
        case CharacterType::pitchShift:
            return pitchShifter->getLatency(); // its input plus output latency
        case CharacterType::flutter:
            return flutter.getLatencySamples();
        default:
            return 0;
        }
    }

    // Whether the character's unit, once its ramps and crossfades have ended and it has heard and given only zeros for
    // 0.1 s, may be skipped while the voice rests: it runs no oscillator, noise or history line of its own, and its
    // state is the last input it heard (tube), nothing (saturation, bitcrusher) or filters whose output has been
    // exactly zero all that time (disperser). A character without a unit passes zeros on. The units with oscillators,
    // noise or history lines (BBD, pitch shift, frequency shift, flanger, chorus, flutter) are always worked.
    static bool restsInSilence(uint8_t character) noexcept
    {
        switch (character)
        {
        case CharacterType::bbd:
        case CharacterType::pitchShift:
        case CharacterType::frequencyShift:
        case CharacterType::flanger:
        case CharacterType::chorus:
        case CharacterType::flutter:
            return false;
        default:
            return true;
        }
    }

    // On being selected: a unit that keeps its own history of its input (flanger, chorus, flutter, pitch shift) takes
    // up what it would have heard while another character played (frameAt(k, frame) gives the stereo frame of k
    // frames ago at the character's own read position); every other unit starts clean.
    template <typename FrameAt>
    void refill(uint8_t character, FrameAt frameAt) noexcept
    {
        switch (character)
        {
        case CharacterType::flanger:
            flanger.refill(frameAt);
            break;
        case CharacterType::chorus:
            chorus.refill(frameAt);
            break;
        case CharacterType::flutter:
            flutter.refill(frameAt);
            break;
        case CharacterType::pitchShift:
            pitchShifter->refill(frameAt);
            break;
        default:
            resetUnit(character);
            break;
        }
    }

    // Frames given as two channel arrays, in place, one after the other. A character without a unit passes them.
    void processFrames(uint8_t character, float* left, float* right, size_t numFrames);
    // One stereo frame in place.
    void processFrame(uint8_t character, float frame[2]);

private:
    void resetUnit(uint8_t character);

    TubeCharacter tube;
    SaturatedCharacter saturation;
    BBDCharacter bbd;
    std::unique_ptr<PitchShifter> pitchShifter;
    std::unique_ptr<StereoFrequencyShifter> frequencyShifter;
    BitcrusherCharacter bitcrusher;
    DisperserCharacter disperser;
    FlangerCharacter flanger;
    ChorusCharacter chorus;
    FlutterCharacter flutter;
};
