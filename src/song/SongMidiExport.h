#pragma once

#include <string>

class SongModel;

// A loaded chart as a MIDI file of two tracks, "Melody" (the main notes) and "Accompaniment"
// (the second notes), one quarter note a tile, with each chapter's tempo where it starts.
// "" when the song has no chart loaded.
std::string songAsMidi(const SongModel& song);
