#pragma once
// Writes a score as a Standard MIDI File, format 1: the conductor track first,
// then one track per part, each closed by an end-of-track at the score's end.
#include <cstdint>
#include <vector>

#include "tools/midi/Score.h"

namespace midiscore {

std::vector<std::uint8_t> WriteSmf(const Score& score);

}  // namespace midiscore
