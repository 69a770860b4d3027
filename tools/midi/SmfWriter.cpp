/*
 * Serialises a score into one byte vector, with multi-byte numbers most significant byte first.
 * Each track passes through TrackChunk, which sorts a copy of its events, turns absolute ticks
 * into deltas and measures the finished body before writing its length in front. The score itself
 * is left unchanged.
 */
#include "tools/midi/SmfWriter.h"

#include <algorithm>

namespace midiscore {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Variable-length quantity: 7 bits a byte, most significant first, high bit on
// every byte but the last.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Five groups of 7 bits are enough for 32 bits. 200 splits into 0x48 and 0x01 and is written as
  // 81 48; zero still gives one byte.
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

std::vector<std::uint8_t> TrackChunk(const MidiTrack& track, std::uint32_t endTick) {
  std::vector<MidiEvent> events = track.events;
  // Deltas are unsigned, so an event out of tick order would wrap the subtraction below. Events
  // equal in tick and order keep the sequence they were added in.
  std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<std::uint8_t> body;
  std::uint32_t now = 0;
  for (const MidiEvent& e : events) {
    PutVarLen(body, e.tick - now);
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  // An event later than endTick moves the end of track out to itself, giving delta 0 rather than a
  // wrapped one.
  PutVarLen(body, std::max(endTick, now) - now);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
  Put32(chunk, static_cast<std::uint32_t>(body.size()));
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

}  // namespace

std::vector<std::uint8_t> WriteSmf(const Score& score) {
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
  Put32(out, 6);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(score.tracks.size()));
  Put16(out, kDivision);
  for (const MidiTrack& track : score.tracks) {
    std::vector<std::uint8_t> chunk = TrackChunk(track, score.endTick);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace midiscore
