/*
 * Builds the table of delay characters that the editor works from. Each row pairs a pad factory
 * and shader program source with the character's x, y and mix parameters, axis labels, explanation
 * member, the short-delay flag, and a function that copies ranges from the mode configuration onto
 * the pad. The table is a function-local static, built on the first call and shared after that.
 * The configure functions downcast the pad, so each must sit in the row whose factory makes a pad
 * of the matching type.
 */
#include "ui/editor/mode/CharacterTable.h"

#include "ui/editor/mode/pads/BBDPadComponent.h"
#include "ui/editor/mode/pads/BitcrusherPadComponent.h"
#include "ui/editor/mode/pads/ChorusPadComponent.h"
#include "ui/editor/mode/pads/DisperserPadComponent.h"
#include "ui/editor/mode/pads/FlangerPadComponent.h"
#include "ui/editor/mode/pads/FlutterPadComponent.h"
#include "ui/editor/mode/pads/FrequencyShiftPadComponent.h"
#include "ui/editor/mode/pads/PitchShiftPadComponent.h"
#include "ui/editor/mode/pads/SaturatedPadComponent.h"
#include "ui/editor/mode/pads/TubePadComponent.h"
#include "ui/framework/programs/CharacterPadPrograms.h"

namespace
{
// Gives every row a plain function pointer that makes its own pad type.
template <typename Pad>
std::unique_ptr<CharacterPadBase> make(UIContext& context)
{
    return std::make_unique<Pad>(context);
}

// Configure function for characters whose pad takes nothing from the configuration.
void nothing(CharacterPadBase&, const ModeConfig&) {}

void saturationRange(CharacterPadBase& pad, const ModeConfig& config)
{
    // The cast is valid only because this function sits in the row built by
    // make<SaturatedPadComponent>.
    auto& saturation = static_cast<SaturatedPadComponent&>(pad);
    saturation.driveMinimum = config.saturationConfig.min;
    saturation.driveMaximum = config.saturationConfig.max;
}

void rateRange(CharacterPadBase& pad, float minimum, float maximum)
{
    // Shared by the flanger, chorus and flutter rows; their pads must be PhasePadComponent types
    // for this cast to hold.
    auto& phase = static_cast<PhasePadComponent&>(pad);
    phase.rateMinimum = minimum;
    phase.rateMaximum = maximum;
}

void flangerRange(CharacterPadBase& pad, const ModeConfig& config)
{
    rateRange(pad, config.flangerRateConfig.min, config.flangerRateConfig.max);
}

void chorusRange(CharacterPadBase& pad, const ModeConfig&)
{
    // The chorus range is fixed at 0.1 to 2 rather than read from the configuration.
    rateRange(pad, 0.1f, 2.0f);
}

void flutterRange(CharacterPadBase& pad, const ModeConfig& config)
{
    rateRange(pad, config.flutterRateConfig.min, config.flutterRateConfig.max);
}
} // namespace

const std::array<CharacterEntry, numCharacters>& characterTable()
{
    using P = ModeParameterId;
    using E = ModeExplanationConfig;
    // The row order must match the character parameter's choices, so that a choice index selects
    // its row; only the pitch shift row sets greysShortDelays.
    static const std::array<CharacterEntry, numCharacters> table{ {
        { make<TubePadComponent>, tubePadProgram, P::tubeDrive, P::tubeInput, P::tubeMix, "Drive", "Input", &E::tube,
          false, nothing },
        { make<BBDPadComponent>, bbdPadProgram, P::bbdTone, P::bbdNoise, P::bbdMix, "Tone", "Noise", &E::bbd, false,
          nothing },
        { make<SaturatedPadComponent>, saturationPadProgram, P::saturation, P::saturationBias, P::saturationMix,
          "Saturation", "Bias", &E::saturated, false, saturationRange },
        { make<PitchShiftPadComponent>, pitchShiftPadProgram, P::pitchShiftFormant, P::pitchShiftSemitones,
          P::pitchShiftMix, "Formant", "Pitch", &E::pitchShift, true, nothing },
        { make<FrequencyShiftPadComponent>, frequencyShiftPadProgram, P::frequencyShiftSpread, P::frequencyShift,
          P::frequencyShiftMix, "Spread", "Shift", &E::frequencyShift, false, nothing },
        { make<BitcrusherPadComponent>, bitcrusherPadProgram, P::bitcrusherAmount, P::bitcrusherSkew, P::bitcrusherMix,
          "Amount", "Skew", &E::bitcrusher, false, nothing },
        { make<DisperserPadComponent>, disperserPadProgram, P::disperserFrequency, P::disperserAmount, P::disperserMix,
          "Freq", "Amount", &E::disperser, false, nothing },
        { make<FlangerPadComponent>, flangerPadProgram, P::flangerRate, P::flangerDepth, P::flangerMix, "Rate", "Depth",
          &E::flanger, false, flangerRange },
        { make<ChorusPadComponent>, chorusPadProgram, P::chorusRate, P::chorusDepth, P::chorusMix, "Rate", "Depth",
          &E::chorus, false, chorusRange },
        { make<FlutterPadComponent>, flutterPadProgram, P::flutterRate, P::flutterDepth, P::flutterMix, "Rate", "Depth",
          &E::flutter, false, flutterRange },
    } };
    return table;
}
