#pragma once
// Reads the text form of our pieces into a score. The format is described in
// resources/main/midi/README.md: a header (title, tempo, meter), then tracks,
// each with patterns written in a music macro language (or as drum grids) and
// play lines that string the patterns together.
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/midi/Score.h"

namespace midiscore {

class ScoreError : public std::runtime_error {
 public:
  ScoreError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), m_line(line) {}
  int Line() const { return m_line; }

 private:
  int m_line;
};

// Throws ScoreError for anything it cannot read, with the line it stopped at.
Score ParseScore(std::string_view text);

}  // namespace midiscore
