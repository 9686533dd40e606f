#include "dsp/DelayEngine.h"

#include "dsp/SampleChecks.h"

#include <algorithm>
#include <cmath>

namespace
{
// The framework's gain stage keeps one gain per sample on the stack; short pieces keep that small.
constexpr size_t gainPieceSamples = 256;

void applyGain(juce::dsp::Gain<float>& stage, juce::dsp::AudioBlock<float> block)
{
    if (!stage.isSmoothing())
    {
        // At rest the stage multiplies every sample by its target, which a gain of 1 leaves as it is.
        const float gain = stage.getGainLinear();
        if (gain != 1.0f)
            block.multiplyBy(gain);
        return;
    }
    for (size_t start = 0; start < block.getNumSamples(); start += gainPieceSamples)
    {
        auto piece = block.getSubBlock(start, std::min(gainPieceSamples, block.getNumSamples() - start));
        stage.process(juce::dsp::ProcessContextReplacing<float>(piece));
    }
}

bool sameRate(float a, float b)
{
    return a == b && !std::isnan(a) && !std::isnan(b);
}

constexpr double gainRampSeconds = 0.01;
} // namespace

DelayEngine::DelayEngine() = default;

DelayEngine::~DelayEngine()
{
    if (builder != nullptr)
        builder->remove(exchange);
}

void DelayEngine::prepare(double newSampleRate, int newMaxBlockSamples, int newNumChannels)
{
    newMaxBlockSamples = std::max(1, newMaxBlockSamples);
    newNumChannels = std::max(1, newNumChannels);
    for (auto* copy : { &dryCopy, &inputCopy, &modeInput })
        if (copy->getNumSamples() != newMaxBlockSamples || copy->getNumChannels() != newNumChannels)
            copy->setSize(newNumChannels, newMaxBlockSamples);

    sampleRate = newSampleRate;
    maxBlockSamples = newMaxBlockSamples;
    numChannels = newNumChannels;

    prepareStages(sampleRate);
    prepareMixGains(sampleRate);

    // Whatever the builder was making or had made for an earlier rate is dropped.
    if (builder == nullptr)
        builder = StorageBuilder::acquire();
    else
        builder->remove(exchange);
    exchange.restart(maxBlockSamples, numChannels);

    // The voices' storage for this rate is made here; what they held before goes with it.
    auto storage = std::make_unique<EngineStorage>();
    storage->prepare(sampleRate, maxBlockSamples, numChannels);
    for (size_t i = 0; i < modes.size(); ++i)
        modes[i].adopt(storage->voices[i]);
    storage.reset();
    voicesRate = wantedRate = sampleRate;
    askedRate = 0.0;
    builder->add(exchange);

    // The rate the voices are prepared for: the first parameters at this rate find nothing to prepare again.
    parameters.sampleRate = static_cast<float>(sampleRate);
}

void DelayEngine::prepareStages(double rate)
{
    const juce::dsp::ProcessSpec spec{ rate, static_cast<juce::uint32>(std::max(1, maxBlockSamples)),
                                       static_cast<juce::uint32>(std::max(1, numChannels)) };
    for (auto* stage : { &inputGain, &outputGain, &prePhaseGain, &postPhaseGain })
        stage->prepare(spec);
}

void DelayEngine::prepareMixGains(double rate)
{
    const juce::dsp::ProcessSpec spec{ rate, static_cast<juce::uint32>(std::max(1, maxBlockSamples)),
                                       static_cast<juce::uint32>(std::max(1, numChannels)) };
    for (auto* stage : { &wetGain, &dryGain })
    {
        stage->prepare(spec);
        stage->setRampDurationSeconds(gainRampSeconds);
    }
}

bool DelayEngine::updateStorage() noexcept
{
    const bool ready = voicesReady();
    const double wanted = ready ? 0.0 : wantedRate;
    if (askedRate != wanted)
    {
        exchange.ask(wanted);
        askedRate = wanted;
    }

    EngineStorage* arrived = exchange.delivery();
    if (arrived == nullptr || !exchange.canGiveBack())
        return ready;
    if (!ready && arrived->sampleRate == wantedRate)
    {
        // No longer asked for before it is taken: what the builder makes meanwhile is not delivered.
        exchange.ask(0.0);
        askedRate = 0.0;
        exchange.takeDelivery();
        for (size_t i = 0; i < modes.size(); ++i)
            modes[i].adopt(arrived->voices[i]);
        voicesRate = wantedRate;
    }
    else
    {
        // Made for a rate that is no longer the engine's.
        exchange.takeDelivery();
    }
    // What the voices held before, or the storage that is not wanted, goes back to be freed.
    exchange.giveBack(arrived);
    return voicesReady();
}

void DelayEngine::reset()
{
    for (auto& mode : modes)
        mode.reset();
}

void DelayEngine::setParameters(const DelayEngineParameters& p)
{
    if (!sameRate(p.sampleRate, parameters.sampleRate))
    {
        // A new engine rate (oversampling switch, or the first block at another rate).
        const double rate = std::isfinite(p.sampleRate) && p.sampleRate > 0.0f ? p.sampleRate : sampleRate;
        prepareStages(rate);
        prepareMixGains(rate);
        // The voices start again: they wait, silent, for storage for this rate, which restarts them when it comes;
        // or they hold it still (the rate came back before other storage came), and start clean with it.
        wantedRate = rate;
        if (voicesReady())
            for (auto& mode : modes)
                mode.reset();
    }
    const bool voicesSound = updateStorage();

    parameters = p;

    for (auto* stage : { &inputGain, &outputGain, &prePhaseGain, &postPhaseGain })
        stage->setRampDurationSeconds(gainRampSeconds);
    inputGain.setGainLinear(finiteOrZero(p.inputGain));
    outputGain.setGainLinear(finiteOrZero(p.outputGain));
    prePhaseGain.setGainLinear(p.phase == PhaseMode::pre ? -1.0f : 1.0f);
    postPhaseGain.setGainLinear(p.phase == PhaseMode::post ? -1.0f : 1.0f);

    const bool anySolo = p.modes[0].solo || p.modes[1].solo || p.modes[2].solo;
    for (auto& mode : parameters.modes)
    {
        if (mode.mute || (anySolo && !mode.solo))
        {
            mode.gain = 0.0f;
            mode.characterValues.chorusMix = 0.0f;
        }
    }

    if (voicesSound)
        for (size_t i = 0; i < modes.size(); ++i)
            modes[i].setParameters(parameters.modes[i]);
}

void DelayEngine::process(juce::dsp::AudioBlock<float>& block)
{
    if (block.getNumChannels() == 0 || maxBlockSamples <= 0)
        return;
    // The copies keep their prepared size; a longer block is worked through in pieces.
    const auto capacity = static_cast<size_t>(maxBlockSamples);
    for (size_t start = 0; start < block.getNumSamples(); start += capacity)
    {
        auto piece = block.getSubBlock(start, std::min(capacity, block.getNumSamples() - start));
        processPiece(piece);
    }
}

void DelayEngine::processPiece(juce::dsp::AudioBlock<float>& block)
{
    const size_t n = block.getNumSamples();
    const size_t channels = std::min(block.getNumChannels(), static_cast<size_t>(numChannels));
    auto view = [n, channels](juce::AudioBuffer<float>& buffer)
    { return juce::dsp::AudioBlock<float>(buffer).getSubBlock(0, n).getSubsetChannelBlock(0, channels); };
    auto io = block.getSubsetChannelBlock(0, channels);
    auto input = view(inputCopy);
    auto dry = view(dryCopy);
    auto toModes = view(modeInput);

    input.copyFrom(io);
    dry.copyFrom(io);
    applyGain(inputGain, dry);
    toModes.copyFrom(dry);
    applyGain(prePhaseGain, toModes);

    block.clear();
    if (voicesReady())
        for (auto& mode : modes)
            mode.process(toModes, io);

    applyGain(outputGain, io);

    wetGain.setGainLinear(parameters.mix);
    dryGain.setGainLinear(1.0f - parameters.mix);

    if (parameters.bypass)
    {
        io.copyFrom(input);
    }
    else
    {
        if (parameters.diff)
        {
            io.multiplyBy(-1.0f);
            io.add(dry);
        }
        applyGain(dryGain, dry);
        applyGain(wetGain, io);
        io.add(dry);
        applyGain(postPhaseGain, io);
    }

    if (parameters.bypassChannelA && channels > 0 && n > 0)
        io.getSingleChannelBlock(0).copyFrom(input.getSingleChannelBlock(0));
    if (parameters.bypassChannelB && channels > 1 && n > 0)
        io.getSingleChannelBlock(1).copyFrom(input.getSingleChannelBlock(1));

    // Nothing non-finite leaves the engine, whatever the modes made of the input.
    for (size_t channel = 0; channel < channels; ++channel)
    {
        float* samples = io.getChannelPointer(channel);
        for (size_t i = 0; i < n; ++i)
            samples[i] = finiteOrZero(samples[i]);
    }
}
