#pragma once
// Animated show and hide of a window. Kinds: 0 opens (2000 ms, growing from the
// centre), 1 closes (2000 ms, shrinking), 2 shows (1000 ms, fading in), 3 shows
// (500 ms, fading in); any other kind does nothing. The call returns when the
// animation is over, holding the thread for its duration, as the windows that use
// it expect. Where the platform cannot animate, the window is just shown or hidden
// (the time still passes, so the program behaves the same).
#include "platform/WinTypes.h"

class CWnd;

BOOL AnimateWnd(CWnd* wnd, int kind);
BOOL IsWin2000OrLater();  // always true here: fades are available

// Durations are multiplied by this (tests use 0). Also read once from
// LUMIVERA_ANIMATION_SCALE.
void SetAnimationTimeScale(double scale);
double AnimationTimeScale();
