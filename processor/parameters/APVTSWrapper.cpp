/*
 * Forwards each APVTSInterface call to the wrapped AudioProcessorValueTreeState, converting
 * std::string identifiers to juce::String as UTF-8.
 */
#include "processor/parameters/APVTSWrapper.h"

namespace
{
juce::String toJuce(const std::string& id)
{
    // Uses the string's size rather than scanning for a terminator.
    return juce::String::fromUTF8(id.c_str(), static_cast<int>(id.size()));
}
} // namespace

juce::RangedAudioParameter* APVTSWrapper::getParameter(const std::string& id) const
{
    return apvts->getParameter(toJuce(id));
}

float APVTSWrapper::getParameterValue(const std::string& id) const
{
    auto* raw = apvts->getRawParameterValue(toJuce(id));
    // An unknown identifier reads as 0, instead of dereferencing a null pointer.
    return raw != nullptr ? raw->load(std::memory_order_relaxed) : 0.0f;
}

std::atomic<float>* APVTSWrapper::getRawParameterValue(const std::string& id) const
{
    return apvts->getRawParameterValue(toJuce(id));
}

juce::UndoManager* APVTSWrapper::getUndoManager() const
{
    // The undo manager the tree was built with; it may be null.
    return apvts->undoManager;
}

void APVTSWrapper::addStateListener(juce::ValueTree::Listener* listener)
{
    // A null listener is ignored.
    if (listener != nullptr)
        apvts->state.addListener(listener);
}

void APVTSWrapper::addParameterListener(const std::string& id, juce::AudioProcessorValueTreeState::Listener* listener)
{
    // A listener for an unknown identifier is neither added nor removed.
    if (apvts->getParameter(toJuce(id)) != nullptr)
        apvts->addParameterListener(toJuce(id), listener);
}

void APVTSWrapper::removeParameterListener(const std::string& id,
                                           juce::AudioProcessorValueTreeState::Listener* listener)
{
    if (apvts->getParameter(toJuce(id)) != nullptr)
        apvts->removeParameterListener(toJuce(id), listener);
}

void APVTSWrapper::removeStateListener(juce::ValueTree::Listener* listener)
{
    // Passes the pointer straight to the tree, without the null check that addStateListener makes.
    apvts->state.removeListener(listener);
}
