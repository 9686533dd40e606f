#pragma once

// Easing curves for animations; neither clamps its input, callers keep x in 0..1.

// 0 at 0, 1 at 1, overshooting to about 1.1 near 0.6.
float easeOutBack(float x);

// 0 at 0, 1 at 1, no overshoot.
float easeOutQuart(float x);
