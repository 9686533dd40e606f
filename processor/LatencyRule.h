#pragma once

// The latency the processor reports moves only when the measured one drifts by more than one sample:
// `lastLatencySamples` takes the new value then, and the whole-sample value is reported when it differs from
// the reported one. Returns the latency to report, or -1 when the host is not to be told anything.
inline int applyLatencyRule(float& lastLatencySamples, float newLatencySamples, int reportedLatency)
{
    const float difference = lastLatencySamples - newLatencySamples;
    if (!(difference > 1.0f || difference < -1.0f))
        return -1;
    lastLatencySamples = newLatencySamples;
    const int whole = static_cast<int>(newLatencySamples);
    return whole != reportedLatency ? whole : -1;
}
