#pragma once

#include "ui/framework/MasterClockInterface.h"

// The clock of a control before the top level hands it the shared one: always 0, ignores registrations.
class MasterClockNone : public MasterClockInterface
{
public:
    float getTime() const override { return 0.0f; }
    void addPeriodicCallback(const PeriodicCallback&) override {}
};
