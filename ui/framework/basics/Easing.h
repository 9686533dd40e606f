#pragma once

// Easing curves for animations; neither clamps its input, callers keep x in 0..1.

// 0 at 0, 1 at 1, overshooting to about 1.1 near 0.6.
float easeOutBack(float x);

// 0 at 0, 1 at 1, no overshoot.
float easeOutQuart(float x);

// How far a tween that starts at `start` and lasts `duration` seconds has come at `elapsed`: 0 before the start,
// rising linearly to 1 at the end, 1 after it. A duration of 0 or less jumps from 0 to 1 at the start.
float tweenProgress(float elapsed, float start, float duration);
