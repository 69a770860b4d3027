#pragma once
// A piece of music as the MIDI file writer sees it: tracks of timed MIDI events.
// Times are in ticks of kDivision per quarter note.
#include <cstdint>
#include <string>
#include <vector>

namespace midiscore {

inline constexpr int kDivision = 480;

// Order of events that share a tick: meta and set-up first, then note-offs (so a
// repeated pitch is released before it sounds again), controllers, note-ons.
enum class EventOrder : int { Meta = 0, NoteOff = 1, Control = 2, NoteOn = 3 };

struct MidiEvent {
  std::uint32_t tick = 0;
  EventOrder order = EventOrder::Control;
  std::vector<std::uint8_t> bytes;  // a channel message, or FF <type> <len> <data> for meta
};

struct MidiTrack {
  std::string name;
  std::vector<MidiEvent> events;
};

struct Score {
  std::string title;
  std::vector<MidiTrack> tracks;  // tracks[0] is the conductor (tempo, meter)
  std::uint32_t endTick = 0;      // where every track ends
};

// Builders of the events the writer needs.
MidiEvent NoteOn(std::uint32_t tick, int channel, int key, int velocity);
MidiEvent NoteOff(std::uint32_t tick, int channel, int key);
MidiEvent ControlChange(std::uint32_t tick, int channel, int controller, int value);
MidiEvent ProgramChange(std::uint32_t tick, int channel, int program);
MidiEvent TempoEvent(std::uint32_t tick, double bpm);
MidiEvent MeterEvent(std::uint32_t tick, int numerator, int denominator);
MidiEvent TextMeta(std::uint32_t tick, int type, const std::string& text);  // 3 = track name

// Seconds from the start to the given tick under the conductor's tempo changes
// (120 bpm until the first).
double SecondsAt(const Score& score, std::uint32_t tick);

}  // namespace midiscore
