#include "dialogue/pause.h"

#include "texts/texts.h"

namespace vaptab {

void pause(console& con, platform& p) {
  con.out().end_line(false);
  con.out().write_raw(texts::pause_text);
  std::string line = con.read_pause_line();
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  // An empty line, one character or the end-of-file mark only lets the run go on.
  if (line.size() <= 1) return;
  con.give_back_read_ahead();
  p.run_command(line);  // leading blanks are part of the command line
}

}  // namespace vaptab
