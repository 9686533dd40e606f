/*
 * Holds the state the swept-delay characters share. prepare sizes the line and sets the glide
 * lengths, then setTargets and the modulation setters steer the smoothers that process reads once
 * per frame.
 */
#include "dsp/characters/SweptDelay.h"

#include "dsp/characters/SmootherTargets.h"

#include <cmath>

void SweptDelay::prepare(double sampleRate, int numChannels, int lineSamples)
{
    channelCount = std::max(numChannels, 1);
    lfo.prepare(sampleRate);
    lfo.setShape(Lfo::sine);
    line.prepare(channelCount, lineSamples);
    // Rate and depth glide over 50 ms and mix over 10 ms, for example 2205 and 441 steps at 44.1
    // kHz.
    const auto modulationSteps = static_cast<int>(std::floor(0.05 * sampleRate));
    rateSmoother.reset(modulationSteps);
    depthSmoother.reset(modulationSteps);
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    mixInitialised = false;
    clear();
}

void SweptDelay::clear()
{
    line.reset();
    lfo.reset();
    // Only the mix snaps here; rate and depth keep gliding.
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void SweptDelay::setTargets(float rate, float depth, float mix)
{
    rateSmoother.setTargetValue(rate);
    depthSmoother.setTargetValue(depth);
    jumpOrGlide(mixSmoother, mix, !mixInitialised);
    mixInitialised = true;
}

void SweptDelay::setModulationNow(float rate, float depth)
{
    rateSmoother.setCurrentAndTargetValue(rate);
    depthSmoother.setCurrentAndTargetValue(depth);
}

void SweptDelay::finishModulationGlides()
{
    rateSmoother.setCurrentAndTargetValue(rateSmoother.getTargetValue());
    depthSmoother.setCurrentAndTargetValue(depthSmoother.getTargetValue());
}
