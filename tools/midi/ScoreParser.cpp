/*
 * Turns the text of a song into a Score in two passes. The first walks the lines and stores the
 * header, tracks, patterns and play lists; the second renders the played patterns and lays them
 * end to end on a tick clock per track. A pattern is written as macro language or as a drum grid,
 * and both yield notes and controls timed from the pattern's own start, so it can be repeated and
 * moved. Tempo changes go to the conductor track, whichever track wrote them. Mistakes it detects
 * in the text are thrown as ScoreError with a source line.
 */
#include "tools/midi/ScoreParser.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace midiscore {

namespace {

constexpr int kWhole = 4 * kDivision;

struct SourceLine {
  int number;
  std::string text;
};

struct Pattern {
  std::string name;
  int line = 0;
  std::vector<SourceLine> body;
};

struct PlayItem {
  std::string pattern;
  int transpose = 0;
  int times = 1;
  int line = 0;
};

struct TrackDef {
  std::string name;
  int line = 0;
  int channel = 1;
  int program = 0;
  int bank = -1;
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int chorus = 0;
  int swing = 50;  // percent of a beat taken by its first eighth; 50 is straight
  int human = 0;   // largest velocity deviation, deterministic
  std::map<std::string, Pattern> patterns;
  std::vector<PlayItem> play;
};

struct Header {
  std::string title;
  double tempo = 120;
  int meterNum = 4;
  int meterDen = 4;
  // Exact for the meters Parse accepts: both 3/4 and 6/8 give 1440 ticks.
  int BarTicks() const { return meterNum * kWhole / meterDen; }
};

// What one pattern produces, with times relative to its start.
struct Note {
  std::uint32_t start;
  std::uint32_t length;
  int key;
  int velocity;
};
// The kind picks the fields in use: a is the program, or a and b are controller and value, or bpm
// alone counts.
struct Control {
  std::uint32_t tick;
  int kind;  // 0 program, 1 controller, 2 tempo
  int a;
  int b;
  double bpm;
};
struct Rendered {
  std::uint32_t length = 0;
  std::vector<Note> notes;
  std::vector<Control> controls;
};

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word must be a number: for 12x stoi stops after two characters, and the word is
// refused. Overflow and words without digits throw inside stoi and end in the same ScoreError. A
// leading plus is accepted, which the transpositions of play items rely on.
int ToInt(const std::string& s, int line, const char* what) {
  try {
    std::size_t used = 0;
    int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw ScoreError(line, std::string("not a number for ") + what + ": " + s);
}

int InRange(int v, int lo, int hi, int line, const char* what) {
  if (v < lo || v > hi)
    throw ScoreError(line, std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

const std::map<std::string, int>& DrumNames() {
  static const std::map<std::string, int> names = {
      {"kick", 36},    {"kick2", 35}, {"rim", 37},     {"snare", 38},    {"clap", 39},         {"snare2", 40},
      {"tom4", 41},    {"hat", 42},   {"tom3", 43},    {"pedal", 44},    {"tom2", 45},         {"open", 46},
      {"tom1", 47},    {"tom0", 48},  {"crash", 49},   {"tomhi", 50},    {"ride", 51},         {"china", 52},
      {"bell", 53},    {"tamb", 54},  {"splash", 55},  {"cowbell", 56},  {"crash2", 57},       {"ride2", 59},
      {"bongohi", 60}, {"bongo", 61}, {"conga", 63},   {"congahi", 62},  {"shaker", 70},       {"guiro", 74},
      {"clave", 75},   {"block", 76}, {"blocklo", 77}, {"triangle", 81}, {"trianglemute", 80},
  };
  return names;
}

// The music macro language of one pattern.
class MmlReader {
 public:
  // Joins the lines into one text, with m_lines holding the source line of each character for
  // error messages. The space added after a line keeps a number at its end from running into
  // digits on the next.
  MmlReader(const Pattern& p, int transpose, const Header& header)
      : m_transpose(transpose), m_barTicks(header.BarTicks()) {
    for (const SourceLine& l : p.body) {
      for (char c : l.text) {
        m_text += c;
        m_lines.push_back(l.number);
      }
      m_text += ' ';
      m_lines.push_back(l.number);
    }
    m_fallbackLine = p.line;
  }

  // Meant for one call per reader, as position, time and notes are not reset. Octave, length,
  // velocity and gate start at their defaults, so a pattern inherits nothing from the one played
  // before it. Trailing rests count in the length.
  Rendered Run() {
    Sequence(0);
    if (m_pos < m_text.size()) Fail("unmatched ')'");
    m_out.length = m_now;
    return m_out;
  }

 private:
  // Reports the line at m_pos, so a caller that has already passed the bad character steps back
  // first. At the end of the text the last character's line is used.
  [[noreturn]] void Fail(const std::string& message) const {
    int line = m_lines.empty() ? m_fallbackLine : m_lines[std::min(m_pos, m_lines.size() - 1)];
    throw ScoreError(line, message);
  }

  bool AtEnd() const { return m_pos >= m_text.size(); }
  char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

  std::optional<int> Number() {
    std::size_t start = m_pos;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    if (start == m_pos) return std::nullopt;
    return std::stoi(m_text.substr(start, m_pos - start));
  }

  int RequiredNumber(const char* what) {
    std::optional<int> n = Number();
    if (!n) Fail(std::string("a number must follow ") + what);
    return *n;
  }

  int SignedNumber(const char* what) {
    int sign = 1;
    if (Peek() == '-') {
      sign = -1;
      ++m_pos;
    } else if (Peek() == '+') {
      ++m_pos;
    }
    return sign * RequiredNumber(what);
  }

  // A length: a note value (4 = quarter, 12 = eighth triplet...), dots, and
  // further values tied on with '^'. Without a value, the default length.
  std::uint32_t Length(std::uint32_t fallback) {
    // Dots belong to the value before them: 4.^8 is 720 + 240 = 960 ticks.
    std::uint32_t total = OneLength(fallback);
    while (Peek() == '^') {
      ++m_pos;
      std::optional<int> n = Number();
      if (!n) Fail("a note value must follow '^'");
      total += Dotted(Value(*n));
    }
    return total;
  }

  std::uint32_t OneLength(std::uint32_t fallback) {
    std::optional<int> n = Number();
    if (!n) return Peek() == '.' ? Dotted(fallback) : fallback;
    return Dotted(Value(*n));
  }

  // Accepts the divisors of 1920, so lengths are exact: 12 gives 160 ticks, while 7 is refused.
  std::uint32_t Value(int n) {
    if (n <= 0 || kWhole % n != 0) Fail("note value " + std::to_string(n) + " does not divide a whole note");
    return static_cast<std::uint32_t>(kWhole / n);
  }

  // Each dot adds half of what was added before it: 480 with two dots is 480 + 240 + 120 = 840.
  // Halves round down, so 15 ticks with a dot become 22.
  std::uint32_t Dotted(std::uint32_t base) {
    std::uint32_t total = base, add = base;
    while (Peek() == '.') {
      ++m_pos;
      add /= 2;
      total += add;
    }
    return total;
  }

  // Accidentals add up, so c++ is two semitones higher. Octave 4 puts c at 12 * 5 + 0 = 60 and a
  // at 69. The transposition is applied before the range check, so a pattern may fit in one play
  // item and fail in another.
  int Pitch(char letter) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    int key = base[letter - 'a'];
    while (Peek() == '+' || Peek() == '#' || Peek() == '-') key += (m_text[m_pos++] == '-') ? -1 : 1;
    key += 12 * (m_octave + 1) + m_transpose;
    if (key < 0 || key > 127) Fail("note outside the MIDI range");
    return key;
  }

  void AddNote(std::uint32_t start, std::uint32_t sounding, int key) {
    m_out.notes.push_back({start, std::max<std::uint32_t>(sounding, 1), key, m_velocity});
  }

  // The part of a length that sounds: 480 ticks at gate 90 give 432. The product is taken in 64
  // bits, as a long note times the gate could pass 32.
  std::uint32_t Gated(std::uint32_t length) const {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::uint64_t(length) * m_gate / 100));
  }

  // Starts behind '[', collects the keys and reads the length after ']'. Octave shifts inside end
  // with the bracket. A strum delays key i by i * m_strum ticks, at most half the chord, and
  // shortens it by as much where the gate leaves room, so the keys end together: a quarter at gate
  // 90 with s20 starts its third key at 40 and sounds it for 392 ticks, up to 432.
  void Chord() {
    std::vector<int> keys;
    int savedOctave = m_octave;
    while (!AtEnd() && Peek() != ']') {
      char c = m_text[m_pos++];
      if (c >= 'a' && c <= 'g') {
        keys.push_back(Pitch(c));
      } else if (c == '<') {
        --m_octave;
      } else if (c == '>') {
        ++m_octave;
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        --m_pos;
        Fail(std::string("unexpected '") + c + "' in a chord");
      }
    }
    if (AtEnd()) Fail("chord without ']'");
    ++m_pos;
    m_octave = savedOctave;
    if (keys.empty()) Fail("empty chord");
    std::uint32_t len = Length(m_length);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      std::uint32_t delay = std::min<std::uint32_t>(static_cast<std::uint32_t>(i * m_strum), len / 2);
      AddNote(m_now + delay, Gated(len) > delay ? Gated(len) - delay : 1, keys[i]);
    }
    m_now += len;
  }

  // Reads commands until the text ends or a ')' closes the group, and leaves that ')' for the
  // caller. Notes, chords and rests move m_now; commands such as o, l and v change the state for
  // what follows.
  void Sequence(int depth) {
    while (!AtEnd()) {
      char c = m_text[m_pos];
      if (c == ')') {
        if (depth == 0) Fail("unmatched ')'");
        return;
      }
      ++m_pos;
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      if (c >= 'a' && c <= 'g') {
        int key = Pitch(c);
        std::uint32_t len = Length(m_length);
        AddNote(m_now, Gated(len), key);
        m_now += len;
      } else if (c == 'r') {
        m_now += Length(m_length);
      } else if (c == 'o') {
        m_octave = RequiredNumber("'o'");
        if (m_octave < -1 || m_octave > 9) Fail("octave must be -1..9");
      } else if (c == '<') {
        --m_octave;
      } else if (c == '>') {
        ++m_octave;
      } else if (c == 'l') {
        // Takes dots but no ties, so l4. is valid and l4^8 is not.
        m_length = Dotted(Value(RequiredNumber("'l'")));
      } else if (c == 'v') {
        // Looked up before SignedNumber consumes the sign. From 96, v+10 gives 106 and v10 gives
        // 10; results beyond 1..127 are clamped, not refused.
        bool relative = Peek() == '+' || Peek() == '-';
        int v = SignedNumber("'v'");
        m_velocity = std::clamp(relative ? m_velocity + v : v, 1, 127);
      } else if (c == 'q') {
        m_gate = RequiredNumber("'q'");
        if (m_gate < 1 || m_gate > 100) Fail("gate must be 1..100");
      } else if (c == 's') {
        m_strum = RequiredNumber("'s'");
      } else if (c == 't') {
        int bpm = RequiredNumber("'t'");
        if (bpm < 10 || bpm > 400) Fail("tempo must be 10..400");
        m_out.controls.push_back({m_now, 2, 0, 0, double(bpm)});
      } else if (c == '@') {
        m_out.controls.push_back({m_now, 0, std::clamp(RequiredNumber("'@'"), 0, 127), 0, 0});
      } else if (c == 'y') {
        int cc = RequiredNumber("'y'");
        if (Peek() != ',') Fail("'y' takes <controller>,<value>");
        ++m_pos;
        int value = RequiredNumber("','");
        if (cc > 127 || value > 127) Fail("controller and value must be 0..127");
        m_out.controls.push_back({m_now, 1, cc, value, 0});
      } else if (c == '[') {
        Chord();
      } else if (c == '(') {
        // The body is read again for each further pass, with the state carried over: (c>)3 at
        // octave 4 plays keys 60, 72 and 84. The count stands behind the group, so the first pass
        // runs before it is known; without a count there are two passes.
        std::size_t bodyStart = m_pos;
        Sequence(depth + 1);
        if (AtEnd()) Fail("'(' without ')'");
        ++m_pos;  // ')'
        std::optional<int> times = Number();
        std::size_t after = m_pos;
        for (int i = 1; i < times.value_or(2); ++i) {
          m_pos = bodyStart;
          Sequence(depth + 1);
        }
        m_pos = after;
      } else if (c == '|') {
        // Adds nothing to the output; it checks the time counted from the pattern's start. In 4/4
        // a bar line after three quarters is refused as 1440 ticks after a bar's start.
        if (m_now % m_barTicks != 0)
          Fail("bar line " + std::to_string(m_now % m_barTicks) + " ticks after a bar's start");
      } else {
        --m_pos;
        Fail(std::string("unexpected '") + c + "'");
      }
    }
  }

  std::string m_text;
  std::vector<int> m_lines;
  int m_fallbackLine = 0;
  std::size_t m_pos = 0;
  int m_transpose;
  std::uint32_t m_barTicks;

  std::uint32_t m_now = 0;
  int m_octave = 4;
  std::uint32_t m_length = kDivision;
  int m_velocity = 96;
  int m_gate = 90;
  int m_strum = 0;
  Rendered m_out;
};

// A drum grid: "grid <steps per whole note>", then lines "<key or name> <cells>",
// one cell a step: X accent, x normal, o soft, g ghost, '.' or '-' nothing; '|' and
// blanks only guide the eye.
Rendered RunGrid(const Pattern& p) {
  std::vector<std::string> first = Words(p.body.front().text);
  if (first.size() != 2) throw ScoreError(p.body.front().number, "grid takes the steps per whole note");
  int steps = ToInt(first[1], p.body.front().number, "grid");
  if (steps <= 0 || kWhole % steps != 0) throw ScoreError(p.body.front().number, "grid must divide a whole note");
  const std::uint32_t step = kWhole / steps;
  Rendered out;
  std::optional<std::size_t> cellCount;
  for (std::size_t i = 1; i < p.body.size(); ++i) {
    const SourceLine& line = p.body[i];
    std::vector<std::string> words = Words(line.text);
    if (words.empty()) continue;
    int key;
    auto named = DrumNames().find(words[0]);
    if (named != DrumNames().end()) {
      key = named->second;
    } else {
      key = InRange(ToInt(words[0], line.number, "drum key"), 0, 127, line.number, "drum key");
    }
    // The words are joined, so blanks may stand anywhere between cells: x... | x... has eight.
    std::string cells;
    for (std::size_t w = 1; w < words.size(); ++w) {
      for (char c : words[w]) {
        if (c != '|') cells += c;
      }
    }
    if (cellCount && *cellCount != cells.size())
      throw ScoreError(line.number, "grid line of " + std::to_string(cells.size()) + " steps, the first had " +
                                        std::to_string(*cellCount));
    cellCount = cells.size();
    for (std::size_t s = 0; s < cells.size(); ++s) {
      int velocity;
      switch (cells[s]) {
        case 'X':
          velocity = 118;
          break;
        case 'x':
          velocity = 96;
          break;
        case 'o':
          velocity = 72;
          break;
        case 'g':
          velocity = 46;
          break;
        case '.':
        case '-':
          continue;
        default:
          throw ScoreError(line.number, std::string("unknown grid cell '") + cells[s] + "'");
      }
      // A hit lasts one step but at most a sixteenth, 120 ticks: with grid 8 a cell is 240 ticks
      // and its note stops halfway.
      out.notes.push_back(
          {static_cast<std::uint32_t>(s * step), std::min<std::uint32_t>(step, kDivision / 4), key, velocity});
    }
  }
  if (!cellCount) throw ScoreError(p.line, "grid without lines");
  // Counted from the cells, so silent ones at the end keep their time: 16 cells of 120 ticks make
  // 1920.
  out.length = static_cast<std::uint32_t>(*cellCount * step);
  return out;
}

// Swing moves the middle of every beat: the first half of a beat is stretched to
// swing percent of it and the second half squeezed into the rest.
std::uint32_t Swung(std::uint32_t tick, int swing) {
  if (swing == 50) return tick;
  const std::uint32_t beat = kDivision, half = kDivision / 2;
  // Beats are quarters whatever the meter, and their starts stay fixed. At swing 66 the split is
  // 316: tick 240 moves to 316 and tick 360 to 316 + 120 * 164 / 240 = 398. The order of ticks is
  // kept, though two close ones may fall together.
  const std::uint32_t split = beat * static_cast<std::uint32_t>(swing) / 100;
  std::uint32_t base = tick - tick % beat, in = tick % beat;
  std::uint32_t moved = in <= half ? in * split / half : split + (in - half) * (beat - split) / half;
  return base + moved;
}

// A small deterministic scatter of velocities, so repeated notes do not all hit
// exactly alike.
int Humanised(int velocity, int amount, std::uint32_t tick, int key) {
  if (amount <= 0) return velocity;
  // The hash takes in only the tick and the key, so a score gets the same velocities each time;
  // unsigned overflow wraps by definition.
  std::uint32_t h = tick * 2654435761u ^ static_cast<std::uint32_t>(key) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // With amount 10 the remainder is 0..20 and the offset -10..10. The clamp keeps a quiet note
  // from reaching 0.
  int offset = static_cast<int>(h % static_cast<std::uint32_t>(2 * amount + 1)) - amount;
  return std::clamp(velocity + offset, 1, 127);
}

// The constructor splits the text, Parse stores what the lines say, and Build turns that into the
// score. The line index m_i is a member because ReadPattern moves it over the lines it takes.
class Reader {
 public:
  explicit Reader(std::string_view text) {
    int number = 0;
    std::size_t start = 0;
    // Blank lines are kept and counted, so the numbers match the source. The test with <= also
    // takes what stands behind the last newline, so even an empty text gives one line.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string line(text.substr(start, end - start));
      ++number;
      if (std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      // Lines of CRLF files keep a carriage return, which Trimmed would leave in the title.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      m_lines.push_back({number, line});
      start = end + 1;
    }
  }

  // Patterns are looked up and rendered in Build, so a play line may name one defined further
  // down, and the last tempo and meter lines apply to the piece from its start.
  Score Parse() {
    for (m_i = 0; m_i < m_lines.size(); ++m_i) {
      const SourceLine& l = m_lines[m_i];
      std::vector<std::string> w = Words(l.text);
      if (w.empty()) continue;
      if (w[0] == "title") {
        m_header.title = Trimmed(l.text.substr(l.text.find("title") + 5));
      } else if (w[0] == "tempo" && w.size() == 2) {
        m_header.tempo = InRange(ToInt(w[1], l.number, "tempo"), 10, 400, l.number, "tempo");
      } else if (w[0] == "meter" && w.size() == 2) {
        std::size_t slash = w[1].find('/');
        if (slash == std::string::npos) throw ScoreError(l.number, "meter is <beats>/<note value>");
        m_header.meterNum = InRange(ToInt(w[1].substr(0, slash), l.number, "meter"), 1, 32, l.number, "meter");
        m_header.meterDen = ToInt(w[1].substr(slash + 1), l.number, "meter");
        if (m_header.meterDen != 2 && m_header.meterDen != 4 && m_header.meterDen != 8)
          throw ScoreError(l.number, "meter's note value must be 2, 4 or 8");
      } else if (w[0] == "track") {
        StartTrack(l, w);
      } else if (w[0] == "pattern") {
        ReadPattern(l, w);
      } else if (w[0] == "play") {
        if (m_tracks.empty()) throw ScoreError(l.number, "play outside a track");
        for (std::size_t k = 1; k < w.size(); ++k) m_tracks.back().play.push_back(PlayItemOf(w[k], l.number));
      } else {
        throw ScoreError(l.number, "unknown line: " + w[0]);
      }
    }
    return Build();
  }

 private:
  static std::string Trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
  }

  void StartTrack(const SourceLine& l, const std::vector<std::string>& w) {
    if (w.size() < 2 || w.size() % 2 != 0) throw ScoreError(l.number, "track <name> followed by <key> <value> pairs");
    TrackDef t;
    t.name = w[1];
    t.line = l.number;
    // Every setting is a whole number within its range.
    static const struct {
      const char* key;
      int TrackDef::*field;
      int lo, hi;
    } kSettings[] = {{"channel", &TrackDef::channel, 1, 16}, {"program", &TrackDef::program, 0, 127},
                     {"bank", &TrackDef::bank, 0, 127},      {"volume", &TrackDef::volume, 0, 127},
                     {"pan", &TrackDef::pan, 0, 127},        {"reverb", &TrackDef::reverb, 0, 127},
                     {"chorus", &TrackDef::chorus, 0, 127},  {"swing", &TrackDef::swing, 50, 75},
                     {"human", &TrackDef::human, 0, 30}};
    for (std::size_t k = 2; k + 1 < w.size(); k += 2) {
      int v = ToInt(w[k + 1], l.number, w[k].c_str());
      const std::string& key = w[k];
      const auto* setting =
          std::find_if(std::begin(kSettings), std::end(kSettings), [&key](const auto& s) { return key == s.key; });
      if (setting == std::end(kSettings)) throw ScoreError(l.number, "unknown track setting: " + key);
      t.*(setting->field) = InRange(v, setting->lo, setting->hi, l.number, setting->key);
    }
    for (const TrackDef& other : m_tracks) {
      if (other.name == t.name) throw ScoreError(l.number, "second track named " + t.name);
    }
    m_tracks.push_back(std::move(t));
  }

  // "pattern <name>" up to "end"; before the first track a pattern is shared by
  // every track.
  void ReadPattern(const SourceLine& l, const std::vector<std::string>& w) {
    if (w.size() != 2) throw ScoreError(l.number, "pattern <name>");
    Pattern p;
    p.name = w[1];
    p.line = l.number;
    // Stops on the end line, which the loop step in Parse then passes. Running out of lines leaves
    // m_i at m_lines.size(), the sign of a missing end.
    for (++m_i; m_i < m_lines.size(); ++m_i) {
      std::vector<std::string> words = Words(m_lines[m_i].text);
      if (words.size() == 1 && words[0] == "end") break;
      p.body.push_back(m_lines[m_i]);
    }
    if (m_i == m_lines.size()) throw ScoreError(l.number, "pattern " + p.name + " without end");
    // Names need to be unique within one map only; a track may reuse a shared name, and Find then
    // prefers the track's own.
    std::map<std::string, Pattern>& into = m_tracks.empty() ? m_shared : m_tracks.back().patterns;
    if (into.count(p.name)) throw ScoreError(l.number, "second pattern named " + p.name);
    into[p.name] = std::move(p);
  }

  // <name>[+n|-n][*times]
  static PlayItem PlayItemOf(const std::string& word, int line) {
    PlayItem item;
    item.line = line;
    std::string rest = word;
    // The repeat is cut off first, so that what follows the sign is a plain number: riff-12*4
    // gives 4 times, -12 and riff.
    if (std::size_t star = rest.find('*'); star != std::string::npos) {
      item.times = InRange(ToInt(rest.substr(star + 1), line, "repeat"), 1, 999, line, "repeat");
      rest.erase(star);
    }
    if (std::size_t sign = rest.find_first_of("+-"); sign != std::string::npos && sign > 0) {
      item.transpose = InRange(ToInt(rest.substr(sign), line, "transposition"), -48, 48, line, "transposition");
      rest.erase(sign);
    }
    if (rest.empty()) throw ScoreError(line, "play item without a pattern: " + word);
    item.pattern = rest;
    return item;
  }

  const Pattern& Find(const TrackDef& t, const PlayItem& item) const {
    if (auto it = t.patterns.find(item.pattern); it != t.patterns.end()) return it->second;
    if (auto it = m_shared.find(item.pattern); it != m_shared.end()) return it->second;
    throw ScoreError(item.line, "track " + t.name + " has no pattern " + item.pattern);
  }

  // A body whose first line starts with the word grid is a drum grid, anything else macro
  // language; the word cannot open valid macro text, since i is no command there. A grid key
  // transposed out of range is clamped, while the macro reader refuses such a note.
  Rendered Render(const Pattern& p, int transpose) const {
    if (p.body.empty()) throw ScoreError(p.line, "pattern " + p.name + " is empty");
    std::vector<std::string> first = Words(p.body.front().text);
    if (!first.empty() && first[0] == "grid") {
      Rendered r = RunGrid(p);
      for (Note& n : r.notes) n.key = std::clamp(n.key + transpose, 0, 127);
      return r;
    }
    return MmlReader(p, transpose, m_header).Run();
  }

  // Tracks are rendered in order while the conductor collects tempo changes from them, which is
  // why it joins the score last, at the front.
  Score Build() {
    if (m_tracks.empty()) throw ScoreError(static_cast<int>(m_lines.size()), "no tracks");
    Score score;
    score.title = m_header.title;
    MidiTrack conductor;
    conductor.name = m_header.title;
    conductor.events.push_back(TextMeta(0, 3, m_header.title));
    conductor.events.push_back(MeterEvent(0, m_header.meterNum, m_header.meterDen));
    conductor.events.push_back(TempoEvent(0, m_header.tempo));

    std::optional<std::uint32_t> length;
    std::string firstName;
    for (const TrackDef& t : m_tracks) {
      MidiTrack track;
      track.name = t.name;
      track.events.push_back(TextMeta(0, 3, t.name));
      // Bank before program, because a synthesizer applies the bank with the program change after
      // it.
      if (t.bank >= 0) track.events.push_back(ControlChange(0, t.channel, 0, t.bank));
      track.events.push_back(ProgramChange(0, t.channel, t.program));
      track.events.push_back(ControlChange(0, t.channel, 7, t.volume));
      track.events.push_back(ControlChange(0, t.channel, 10, t.pan));
      track.events.push_back(ControlChange(0, t.channel, 11, 127));
      track.events.push_back(ControlChange(0, t.channel, 91, t.reverb));
      track.events.push_back(ControlChange(0, t.channel, 93, t.chorus));

      std::uint32_t now = 0;
      for (const PlayItem& item : t.play) {
        const Pattern& p = Find(t, item);
        // Rendered once per play item; the repeats reuse the result at later times.
        Rendered r = Render(p, item.transpose);
        for (int rep = 0; rep < item.times; ++rep) {
          for (const Note& n : r.notes) {
            // Swing works on the place in the track, not in the pattern, and on both ends of a
            // note, so a note that ended where the next began still does.
            std::uint32_t on = Swung(now + n.start, t.swing), off = Swung(now + n.start + n.length, t.swing);
            track.events.push_back(NoteOn(on, t.channel, n.key, Humanised(n.velocity, t.human, on, n.key)));
            // Squeezing can put both ends on one tick: at swing 75, ticks 240 and 241 both become
            // 360. The note-off then moves one later.
            track.events.push_back(NoteOff(std::max(off, on + 1), t.channel, n.key));
          }
          for (const Control& c : r.controls) {
            std::uint32_t at = now + c.tick;
            if (c.kind == 0)
              track.events.push_back(ProgramChange(at, t.channel, c.a));
            else if (c.kind == 1)
              track.events.push_back(ControlChange(at, t.channel, c.a, c.b));
            else
              conductor.events.push_back(TempoEvent(at, c.bpm));
          }
          now += r.length;
        }
      }
      if (t.play.empty()) throw ScoreError(t.line, "track " + t.name + " plays nothing");
      // The first track sets the length in ticks, and the others must match it exactly.
      if (length && *length != now) {
        throw ScoreError(t.line, "track " + t.name + " lasts " + BarsText(now) + " bars, track " + firstName + " " +
                                     BarsText(*length));
      }
      if (!length) {
        length = now;
        firstName = t.name;
      }
      score.tracks.push_back(std::move(track));
    }
    score.tracks.insert(score.tracks.begin(), std::move(conductor));
    score.endTick = *length;
    for (const MidiTrack& track : score.tracks) {
      for (const MidiEvent& e : track.events) score.endTick = std::max(score.endTick, e.tick);
    }
    return score;
  }

  // Keeps the fraction, which shows a track ending inside a bar: 14400 ticks in 4/4 are 7.5.
  std::string BarsText(std::uint32_t ticks) const {
    std::ostringstream s;
    s << double(ticks) / m_header.BarTicks();
    return s.str();
  }

  std::vector<SourceLine> m_lines;
  std::size_t m_i = 0;
  Header m_header;
  std::vector<TrackDef> m_tracks;
  std::map<std::string, Pattern> m_shared;
};

}  // namespace

// The reader copies the lines, so the text needs to live only for this call.
Score ParseScore(std::string_view text) { return Reader(text).Parse(); }

}  // namespace midiscore
