#include "dsp/DelayEngine.h"

void DelayEngine::prepare(double, int, int) {}
void DelayEngine::setParameters(const DelayEngineParameters&) {}
void DelayEngine::process(juce::dsp::AudioBlock<float>&) {}
void DelayEngine::reset() {}
