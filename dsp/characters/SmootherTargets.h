#pragma once

// A character's first value after preparing is taken at once; later ones glide over the smoother's ramp.
template <typename Smoother>
void jumpOrGlide(Smoother& smoother, float value, bool jump)
{
    if (jump)
        smoother.setCurrentAndTargetValue(value);
    else
        smoother.setTargetValue(value);
}
