// Turns a piece in our score text into a Standard MIDI File.
//
//   midi_compile <score.txt> <out.mid> [--info]
//
// --info prints the piece's length and its tracks.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/midi/ScoreParser.h"
#include "tools/midi/SmfWriter.h"

// Exits with 2 on wrong usage and 1 when reading, parsing or writing fails.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: midi_compile <score.txt> <out.mid> [--info]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  midiscore::Score score;
  try {
    score = midiscore::ParseScore(text.str());
  } catch (const midiscore::ScoreError& e) {
    std::cerr << argv[1] << ":" << e.Line() << ": " << e.what() << "\n";
    return 1;
  }
  std::vector<std::uint8_t> bytes = midiscore::WriteSmf(score);
  // The bytes go to a temporary file beside the target, so a write that fails leaves an existing
  // output as it was.
  std::string tmp = std::string(argv[2]) + ".tmp";
  {
    // The enclosing block ends the stream's life before the rename, so the file is closed by then.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << tmp << ": cannot write\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  if (argc > 3 && std::string(argv[3]) == "--info") {
    // The conductor track comes first and is not counted: four tracks in the score are reported as
    // 3.
    std::printf("%s: %.1f s, %zu tracks\n", score.title.c_str(), midiscore::SecondsAt(score, score.endTick),
                score.tracks.size() - 1);
  }
  return 0;
}
