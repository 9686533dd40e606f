/*
 * Converts pixel rectangles to clip-space edges; for example, (50, 25, 150, 75) in a 200 x 100
 * target gives (-0.5, -0.5, 0.5, 0.5).
 */
#include "ui/framework/gl/QuadRect.h"

QuadRect rectToNdc(const QuadRect& rect, const QuadRect& target)
{
    const float width = target.right - target.left;
    const float height = target.bottom - target.top;
    return { rect.left / width * 2.0f - 1.0f, rect.top / height * 2.0f - 1.0f,
             (rect.left + (rect.right - rect.left)) / width * 2.0f - 1.0f,
             (rect.top + (rect.bottom - rect.top)) / height * 2.0f - 1.0f };
}

QuadRect flipY(const QuadRect& rect)
{
    return { rect.left, -rect.top, rect.right, -rect.bottom };
}
