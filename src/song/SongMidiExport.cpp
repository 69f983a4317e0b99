/*
 * Turns a loaded chart into the bytes of a MIDI file. One running position, in ticks, passes
 * through the chapters and their periods. Within a period both tracks start from that position,
 * and the main notes alone decide where the next period begins. Positions stay fractional and are
 * rounded only when handed to the writer, so rounding errors do not pile up over a long song.
 */
#include "song/SongMidiExport.h"

#include "song/MidiFileWriter.h"
#include "song/SongChapterModel.h"
#include "song/SongModel.h"
#include "song/SongNoteModel.h"
#include "song/SongPeriodModel.h"

#include "bridge/PianoKeyNames.h"

#include <cmath>

namespace {

constexpr int32_t kTicksPerQuarter = 480;
constexpr int32_t kLowestKey = 21; // the MIDI number of the piano's lowest key
constexpr int32_t kAcousticGrandPiano = 0;

// Writes one MIDI note per pitch name, so the notes of a chord share start and end. A rest or an
// unknown name writes nothing; the caller still moves on by the note's length.
void addNote(MidiFileWriter& writer, int32_t track, int32_t channel, const SongNoteModel& note,
             int64_t start, int64_t end, int32_t velocity) {
    if (note.getIsEmpty())
        return;
    for (const std::string& name : note.getNoteNames()) {
        int key = piano::keyOfName(name);
        if (key >= 0)
            writer.addNote(track, channel, key + kLowestKey, velocity, start, end);
    }
}

} // namespace

std::string songAsMidi(const SongModel& song) {
    if (!song.getIsSongLoaded() || song.getChapterLength() == 0)
        return std::string();
    MidiFileWriter writer(kTicksPerQuarter);
    int32_t melody = writer.addTrack("Melody");
    int32_t accompaniment = writer.addTrack("Accompaniment");
    writer.addTimeSignature(melody, 0, 4, 4);
    writer.addProgram(melody, 0, 0, kAcousticGrandPiano);
    writer.addProgram(accompaniment, 0, 1, kAcousticGrandPiano);
    double tick = 0.0;
    for (int32_t c = 0; c < song.getChapterLength(); ++c) {
        const SongChapterModel* chapter = song.getChapter(c);
        // A skipped chapter takes no time: the next one starts at the same tick. The check also
        // keeps zero out of the divisions below.
        if (!chapter || chapter->getBPM() <= 0 || chapter->getBaseBeats() <= 0)
            continue;
        // A tile (half the base beats) lasts 30 / bpm seconds and is written as a quarter note.
        double ticksPerUnit = kTicksPerQuarter / (chapter->getBaseBeats() / 2.0);
        // MIDI tempo is in microseconds per quarter note: at 120 bpm a tile lasts 0.25 s, giving
        // 250000.
        writer.addTempo(melody, std::llround(tick),
                        static_cast<int32_t>(std::lround(30e6 / chapter->getBPM())));
        for (int32_t p = 0; p < chapter->getPeriodLength(); ++p) {
            const SongPeriodModel* period = chapter->getPeriod(p);
            double start = tick;
            for (int32_t i = 0; i < period->getMainLength(); ++i) {
                const SongNoteModel* note = period->getMainNote(i);
                // With base beats of 16 a unit is 480 / 8 = 60 ticks, so an 8-unit note lasts 480.
                double end = start + note->getNoteBeats() * ticksPerUnit;
                addNote(writer, melody, 0, *note, std::llround(start), std::llround(end), 96);
                start = end;
            }
            double mainEnd = start;
            start = tick;
            for (int32_t i = 0; i < period->getSecondLength(); ++i) {
                const SongNoteModel* note = period->getSecondNote(i);
                double end = start + note->getNoteBeats() * ticksPerUnit;
                addNote(writer, accompaniment, 1, *note, std::llround(start), std::llround(end),
                        72);
                start = end;
            }
            // A longer accompaniment overlaps the next period and a shorter one leaves silence.
            tick = mainEnd;
        }
    }
    return writer.bytes();
}
