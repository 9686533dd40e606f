/*
 * Tracks, for each parameter ID, the edits a host would see. The constructor subscribes to every
 * parameter of the processor, and the destructor unsubscribes from the same list. The callbacks
 * update counters under the same mutex that of, reset and unbalanced take. unbalanced then reports
 * every parameter whose begins and ends failed to pair up, or that changed outside a gesture while
 * hostChange was false.
 */
#include "GestureCounter.h"

GestureCounter::GestureCounter(juce::AudioProcessor& p) : processor(p)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener(this);
}

GestureCounter::~GestureCounter()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener(this);
}

std::string GestureCounter::idOf(int index) const
{
    // Parameters that are not ranged get no ID here, so they all share one entry under an empty
    // ID.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[index]);
    return parameter != nullptr ? parameter->getParameterID().toStdString() : std::string();
}

void GestureCounter::parameterValueChanged(int index, float)
{
    const std::lock_guard<std::mutex> guard(lock);
    auto& g = gestures[idOf(index)];
    ++g.changes;
    // A change inside an open gesture, or one made while hostChange is set, is counted but not
    // reported.
    if (!g.open && !hostChange)
        ++g.changesOutside;
}

void GestureCounter::parameterGestureChanged(int index, bool starting)
{
    const std::lock_guard<std::mutex> guard(lock);
    auto& g = gestures[idOf(index)];
    if (starting)
    {
        ++g.begun;
        // unpaired stays set once raised: begin, begin, end leaves begun 2, ended 1, open false
        // and unpaired true.
        g.unpaired = g.unpaired || g.open;
        g.open = true;
    }
    else
    {
        ++g.ended;
        g.unpaired = g.unpaired || !g.open;
        g.open = false;
    }
}

GestureCounter::Gestures GestureCounter::of(const std::string& id) const
{
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = gestures.find(id);
    // An ID that was never touched reads as all zeros.
    return found != gestures.end() ? found->second : Gestures{};
}

void GestureCounter::reset()
{
    const std::lock_guard<std::mutex> guard(lock);
    gestures.clear();
}

std::string GestureCounter::unbalanced() const
{
    const std::lock_guard<std::mutex> guard(lock);
    std::string result;
    for (const auto& [id, g] : gestures)
        if (g.begun != g.ended || g.open || g.unpaired || g.changesOutside != 0)
            result += id + " (begun " + std::to_string(g.begun) + ", ended " + std::to_string(g.ended) + ", outside "
                      + std::to_string(g.changesOutside) + ") ";
    return result;
}
