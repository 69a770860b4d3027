/*
 * Builds the raw bytes of MIDI events and turns ticks into seconds. The channel builders clamp
 * data bytes to 0..127, and the meta builders write FF, a type, a length and the data. SecondsAt
 * decodes the bytes that TempoEvent wrote, so the two must keep the same layout.
 */
#include "tools/midi/Score.h"

#include <algorithm>
#include <cmath>

namespace midiscore {

namespace {

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 127)); }
// Channels count from 1 here and from 0 in the byte: a note-on, 0x90, for channel 10 becomes 0x99.
std::uint8_t Status(int kind, int channel) { return static_cast<std::uint8_t>(kind | ((channel - 1) & 0x0F)); }

}  // namespace

// A note-on of velocity 0 means note-off in MIDI, so at least 1 is sent.
MidiEvent NoteOn(std::uint32_t tick, int channel, int key, int velocity) {
  return {tick, EventOrder::NoteOn, {Status(0x90, channel), Byte(key), Byte(std::max(velocity, 1))}};
}

MidiEvent NoteOff(std::uint32_t tick, int channel, int key) {
  return {tick, EventOrder::NoteOff, {Status(0x80, channel), Byte(key), 0}};
}

MidiEvent ControlChange(std::uint32_t tick, int channel, int controller, int value) {
  return {tick, EventOrder::Control, {Status(0xB0, channel), Byte(controller), Byte(value)}};
}

MidiEvent ProgramChange(std::uint32_t tick, int channel, int program) {
  return {tick, EventOrder::Control, {Status(0xC0, channel), Byte(program)}};
}

// Microseconds per quarter in three bytes, high byte first: 120 bpm is 500000, or 07 A1 20.
MidiEvent TempoEvent(std::uint32_t tick, double bpm) {
  auto us = static_cast<std::uint32_t>(std::lround(60000000.0 / bpm));
  return {tick,
          EventOrder::Meta,
          {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
           static_cast<std::uint8_t>(us)}};
}

MidiEvent MeterEvent(std::uint32_t tick, int numerator, int denominator) {
  std::uint8_t power = 0;
  while ((1 << power) < denominator) ++power;
  return {tick, EventOrder::Meta, {0xFF, 0x58, 0x04, static_cast<std::uint8_t>(numerator), power, 24, 8}};
}

// Cut to 127 bytes so that the length fits one byte of MIDI's variable-length form.
MidiEvent TextMeta(std::uint32_t tick, int type, const std::string& text) {
  std::string t = text.substr(0, 127);
  MidiEvent e{tick, EventOrder::Meta, {}};
  e.bytes.reserve(3 + t.size());
  e.bytes.push_back(0xFF);
  e.bytes.push_back(static_cast<std::uint8_t>(type));
  e.bytes.push_back(static_cast<std::uint8_t>(t.size()));
  for (char c : t) e.bytes.push_back(static_cast<std::uint8_t>(c));
  return e;
}

double SecondsAt(const Score& score, std::uint32_t tick) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;  // tick, microseconds per quarter
  if (!score.tracks.empty()) {
    for (const MidiEvent& e : score.tracks[0].events) {
      if (e.bytes.size() == 6 && e.bytes[0] == 0xFF && e.bytes[1] == 0x51)
        tempos.emplace_back(e.tick, (e.bytes[3] << 16) | (e.bytes[4] << 8) | e.bytes[5]);
    }
  }
  // The events need not come in time order; among equal ticks the one added last wins.
  std::stable_sort(tempos.begin(), tempos.end(), [](auto& a, auto& b) { return a.first < b.first; });
  double seconds = 0;
  std::uint32_t at = 0;
  std::uint32_t us = 500000;
  for (const auto& [t, value] : tempos) {
    // With 60 bpm from tick 960 on, tick 1440 comes to 1 s + 1 s = 2 s.
    if (t >= tick) break;
    seconds += double(t - at) * us / kDivision / 1e6;
    at = t;
    us = value;
  }
  return seconds + double(tick - at) * us / kDivision / 1e6;
}

}  // namespace midiscore
