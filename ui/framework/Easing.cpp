/*
 * Two easing curves, each written as a polynomial in d = x − 1, the distance left to the end.
 */
#include "ui/framework/Easing.h"

float easeOutBack(float x)
{
    const float d = x - 1.0f;
    return 1.0f + d * d * (2.70158f * d + 1.70158f);
}

float easeOutQuart(float x)
{
    const float d = x - 1.0f;
    const float squared = d * d;
    return 1.0f - squared * squared;
}
