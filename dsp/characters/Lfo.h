#pragma once

#include <cstdint>

// Low-frequency oscillator shared by the modulated characters. The phase runs 0..1 in cycles; every shape runs -1..1.
class Lfo
{
public:
    static constexpr int32_t sine = 0;
    static constexpr int32_t triangle = 1;
    static constexpr int32_t saw = 2;

    void prepare(double newSampleRate);
    void reset();

    void setRate(float newRate) { rate = newRate; }
    void setShape(int32_t newShape) { shape = newShape; }
    void setPhase(float newPhase) { phase = newPhase; }

    float getRate() const { return rate; }
    int32_t getShape() const { return shape; }
    float getPhase() const { return phase; }

    // The shape's value at a phase in cycles.
    float getValue(float atPhase) const;

    // Moves the phase on by one sample at the current rate, wrapping it into 0..1.
    void advance();

private:
    double sampleRate = 44100.0;
    float phase = 0.0f;
    float rate = 1.0f;
    int32_t shape = sine;
};
