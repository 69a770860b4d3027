/*
 * Walks the bytes of a MIDI file once, without changing or copying them, and answers whether its
 * structure holds. The header gives the number of tracks; the chunks after it are then visited in
 * turn, and each track chunk is checked event by event through a cursor limited to that chunk. The
 * first length that overruns its bounds or the first misplaced byte ends the walk with a refusal.
 */
#include "core/music/SmfCheck.h"

#include <cstdint>
#include <optional>

namespace {

// A read position over borrowed bytes, which must outlive it. The position never passes the end,
// so Left can't wrap around.
class Cursor {
 public:
  explicit Cursor(std::span<const unsigned char> bytes) : m_bytes(bytes) {}

  std::size_t Left() const { return m_bytes.size() - m_pos; }
  bool Skip(std::size_t n) {
    // Comparing with what is left, instead of adding to the position first, keeps a huge length
    // from overflowing.
    if (n > Left()) return false;
    m_pos += n;
    return true;
  }
  std::optional<unsigned> Byte() {
    if (Left() == 0) return std::nullopt;
    return m_bytes[m_pos++];
  }
  std::optional<std::uint32_t> Big(int n) {
    if (Left() < static_cast<std::size_t>(n)) return std::nullopt;
    std::uint32_t v = 0;
    // Most significant byte first: 0x01 0xE0 gives 480.
    for (int i = 0; i < n; ++i) v = (v << 8) | m_bytes[m_pos++];
    return v;
  }
  // A variable-length quantity of at most four bytes.
  std::optional<std::uint32_t> VarLen() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      std::optional<unsigned> b = Byte();
      if (!b) return std::nullopt;
      // Seven bits come from each byte, and a clear top bit ends the number: 0x81 0x48 gives 1 *
      // 128 + 72 = 200. A fourth byte with its top bit still set is refused.
      v = (v << 7) | (*b & 0x7F);
      if ((*b & 0x80) == 0) return v;
    }
    return std::nullopt;
  }
  bool Tag(const char (&tag)[5]) const {
    if (Left() < 4) return false;
    for (int i = 0; i < 4; ++i) {
      if (m_bytes[m_pos + i] != static_cast<unsigned char>(tag[i])) return false;
    }
    return true;
  }
  bool AsciiTag() const {
    if (Left() < 4) return false;
    for (int i = 0; i < 4; ++i) {
      if (m_bytes[m_pos + i] >= 0x80) return false;
    }
    return true;
  }
  // The caller must have checked that n bytes are left; subspan doesn't check it.
  Cursor Sub(std::size_t n) const { return Cursor(m_bytes.subspan(m_pos, n)); }

 private:
  std::span<const unsigned char> m_bytes;
  std::size_t m_pos = 0;
};

// Expects a channel status, 0x80 to 0xEF; the low four bits, the channel, don't matter.
int DataBytes(unsigned status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    default:
      return 2;
  }
}

// The events of one track chunk, up to its end-of-track or the chunk's end.
bool TrackIsWellFormed(Cursor track) {
  unsigned running = 0;
  while (track.Left() > 0) {
    if (!track.VarLen()) return false;
    std::optional<unsigned> status = track.Byte();
    if (!status) return false;
    if (*status < 0x80) {
      if (running == 0) return false;  // data without a status to run on
      // The byte just read was already the first data byte. Running on 0x90 leaves one more to
      // skip, running on 0xC0 none.
      if (!track.Skip(DataBytes(running) - 1)) return false;
    } else if (*status < 0xF0) {
      running = *status;
      if (!track.Skip(DataBytes(running))) return false;
    } else if (*status == 0xFF) {
      std::optional<unsigned> type = track.Byte();
      std::optional<std::uint32_t> length = track.VarLen();
      if (!type || !length || !track.Skip(*length)) return false;
      // Whatever follows the end-of-track event inside the chunk isn't examined.
      if (*type == 0x2F) return true;
    } else if (*status == 0xF0 || *status == 0xF7) {
      std::optional<std::uint32_t> length = track.VarLen();
      if (!length || !track.Skip(*length)) return false;
    } else {
      return false;  // system common and real-time messages have no place in a file
    }
  }
  return true;
}

}  // namespace

bool IsStandardMidiFile(std::span<const unsigned char> bytes) {
  Cursor file(bytes);
  // Tag only looks; Skip then moves past the four bytes.
  if (!file.Tag("MThd") || !file.Skip(4)) return false;
  std::optional<std::uint32_t> headerLength = file.Big(4);
  std::optional<std::uint32_t> format = file.Big(2);
  std::optional<std::uint32_t> tracks = file.Big(2);
  std::optional<std::uint32_t> division = file.Big(2);
  if (!headerLength || !format || !tracks || !division) return false;
  if (*headerLength != 6 || *format > 2 || *tracks == 0) return false;
  if ((*division & 0x8000) != 0 || *division == 0) return false;  // time-code division is not played

  // Only track chunks count towards the announced number; other chunks are stepped over. Each
  // round consumes at least eight bytes or returns, so a large count in a short file ends at the
  // missing tag. Bytes after the last announced track aren't looked at.
  for (std::uint32_t found = 0; found < *tracks;) {
    if (!file.AsciiTag()) return false;
    bool isTrack = file.Tag("MTrk");
    file.Skip(4);
    std::optional<std::uint32_t> length = file.Big(4);
    if (!length || *length > file.Left()) return false;
    if (isTrack) {
      if (!TrackIsWellFormed(file.Sub(*length))) return false;
      ++found;
    }
    // Sub worked on a copy, so this cursor still stands at the start of the chunk's data. The
    // length was checked above, so the skip can't fail.
    file.Skip(*length);
  }
  return true;
}
