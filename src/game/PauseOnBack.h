#pragma once

// Turns the Back key (Escape or Backspace on a desktop or in a browser) into "pause" while the
// game scene runs, through the pause leaving the window takes (AppDelegate::pauseRun). The scene
// itself ignores the key and hides its back button once the run starts: without this a keyboard
// player's only way out of a run would be to fail it. Listens ahead of the scenes, for the life of
// the director, and lets the key go on to them.
void pauseRunsOnBackKey();
