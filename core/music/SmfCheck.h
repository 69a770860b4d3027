#pragma once
// Whether bytes are a Standard MIDI File that the synthesizer's file player can
// play: a complete header of format 0, 1 or 2 with a metrical time division, and
// every announced track complete with well-formed events. Anything else is
// refused before it reaches the player, which would otherwise try to parse it
// again on every repeat.
#include <span>

bool IsStandardMidiFile(std::span<const unsigned char> bytes);
