// How the game's two knobs, skill (-20..20) and thinking time (0..5000 ms), become the
// engine's own strength controls. The game turns its difficulty D (0..100) into
// skill = 0.4 D - 20 and time = 50 D, so D 0 is a gentle beginner and D 100 full strength.
//
//   engine "Skill Level" = round((skill + 20) / 2)      0 at skill -20, 10 at 0, 20 at 20
//   search depth limit   = Skill Level + 1 below level 20 (the engine settles its weakened
//                          choice at that depth, so searching deeper only wastes time); none at 20
//   move time            = time in ms, at least 1 (the engine never gets an open-ended search)
//   random move chance   = 5 % for every skill point below -10: 50 % at -20, 0 from -10 up;
//                          such a move is drawn evenly from all legal moves
#pragma once

namespace rb::sfl {

struct Strength {
  int skillLevel = 20;       // the engine's "Skill Level", 0..20
  int depthLimit = 0;        // 0 = no depth limit
  int moveTimeMs = 1;        // 1..5000
  double randomMoveChance = 0.0;
};

// Out-of-range values are clamped; a value that is not a number counts as the lowest.
Strength MapStrength(double skill, double timeMs);

}  // namespace rb::sfl
