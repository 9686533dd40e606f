/*
 * Easing curves written in d = x − 1, plus a linear tween progress that is clamped to 0..1.
 */
#include "ui/framework/basics/Easing.h"

#include <algorithm>

float easeOutBack(float x)
{
    const float d = x - 1.0f;
    // At x = 0, d = −1, so 1 + 1·(−2.70158 + 1.70158) = 0; at x = 1, d = 0 gives 1.
    return 1.0f + d * d * (2.70158f * d + 1.70158f);
}

float easeOutQuart(float x)
{
    const float d = x - 1.0f;
    const float squared = d * d;
    return 1.0f - squared * squared;
}

float tweenProgress(float elapsed, float start, float duration)
{
    // Written as !(duration > 0) so that a NaN duration also takes this branch.
    if (!(duration > 0.0f))
        return elapsed >= start ? 1.0f : 0.0f;
    return std::clamp((elapsed - start) / duration, 0.0f, 1.0f);
}
