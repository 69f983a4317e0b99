#pragma once

// The page's ways to add a song: the "Add a song" row opens the browser's file picker, and a
// file dropped anywhere on the page is imported too. Each import is copied to the browser's
// storage at once, as every other write of the game.
namespace midi_file_picker {

// Gives the game its file chooser and listens for files dropped on the page.
void install();

} // namespace midi_file_picker
