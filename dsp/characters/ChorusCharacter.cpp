/*
 * Runs the chorus one stereo frame at a time: each frame is written into its channel's delay line
 * and read back at the 8 ms centre plus or minus the smoothed depth times a triangle value, then
 * blended with the dry frame by the smoothed mix. The right channel reads the triangle half a
 * cycle later and subtracts it, so the two channels sweep apart. prepare must run before
 * processFrame, because it sizes the lines and the smoother ramps; setParameters only moves the
 * targets.
 */
#include "dsp/characters/ChorusCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <cmath>

void ChorusCharacter::prepare(double newSampleRate, int, int)
{
    // Each line holds 25 ms of history, which is 1200 samples at 48 kHz.
    lines.prepare(2, static_cast<int>(0.025 * newSampleRate));
    lfo.prepare(newSampleRate);
    // The mix glides over 10 ms (441 steps at 44.1 kHz) and the depth over 20 ms.
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * newSampleRate)));
    mixSmoother.setCurrentAndTargetValue(mix);
    depthSmoother.reset(static_cast<int>(std::floor(0.02 * newSampleRate)));
    depthSmoother.setCurrentAndTargetValue(depth);
    // The first setParameters after prepare then passes true to jumpOrGlide, and every later call
    // passes false.
    smoothersInitialised = false;
    sampleRate = static_cast<float>(newSampleRate);
    reset();
}

void ChorusCharacter::reset()
{
    lines.reset();
    lfo.reset();
    // Landing each smoother on its target means no glide from before the reset carries on after
    // it.
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
    depthSmoother.setCurrentAndTargetValue(depthSmoother.getTargetValue());
}

void ChorusCharacter::setParameters(float newRate, float newDepth, float newMix)
{
    mix = newMix;
    depth = newDepth;
    rate = newRate;
    centreDelay = centreDelayMs;
    lfo.setRate(rate);
    lfo.setShape(Lfo::triangle);
    jumpOrGlide(mixSmoother, mix, !smoothersInitialised);
    jumpOrGlide(depthSmoother, depth, !smoothersInitialised);
    smoothersInitialised = true;
}

void ChorusCharacter::processFrame(float* frame)
{
    // The LFO advances before its phase is read, so each frame uses a fresh phase.
    lfo.advance();
    const auto phase = lfo.getPhase();

    lines.write(0, frame[0]);
    lines.write(1, frame[1]);

    const auto d = depthSmoother.getNextValue();
    const auto a = lfo.getValue(phase);
    const auto shifted = phase + 0.5f;
    const auto b = lfo.getValue(shifted - std::floor(shifted));

    // Delay in samples: at 48 kHz with depth 4 and a = 1, (8 + 4) ms gives 576 samples, and the
    // right channel's opposite sign moves it the other way.
    const auto left = lines.read(0, sampleRate * (centreDelay + d * a) * 0.001f);
    const auto right = lines.read(1, 0.001f * (centreDelay - d * b) * sampleRate);
    // The line advances only after both channels have been read, so the two reads see the same
    // write position.
    lines.advance();

    const auto m = mixSmoother.getNextValue();
    frame[0] = left * m + (1.0f - m) * frame[0];
    frame[1] = right * m + (1.0f - m) * frame[1];
}
