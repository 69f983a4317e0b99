/*
 * Converts the notes of a parsed MIDI file into chart JSON. Notes are grouped into voices by track
 * and channel, the voices are scored, and the chosen one becomes onsets, then steps on a grid of
 * half tiles, then periods and chapters. Tile length and chapter speeds depend on each other, so
 * they are settled in a loop that doubles the tile until the taps fit the cap, or thins the taps
 * at the longest tile. The JSON is written last, with the other pitched voices folded in by time.
 * The stages share the voice notes and the report, and run in the order findVoices, scoreVoices,
 * chart.
 */
#include "song/MidiSongConverter.h"

#include "song/SongChapterModel.h"
#include "song/SongModel.h"
#include "song/SongPeriodModel.h"

#include "bridge/PianoKeyNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>

namespace {

constexpr int32_t kLowestKey = 21;   // A0, the piano's lowest key
constexpr int32_t kHighestKey = 108; // C8, its highest
// Beat units of two tiles, as in every chart we ship; a half tile is a quarter of it.
constexpr int32_t kBaseBeats = 32;
// That makes 8 units for a half tile, 16 for a tile and 64 for the longest step that steps()
// produces.
constexpr int32_t kUnitsPerHalf = kBaseBeats / 4;
// The first chapters of the curated songs run from 50 to 120 (one tile lasts 30 / bpm s).
constexpr int32_t kMinFirstBpm = 50;
// These bound the first chapter only: one that starts at 120 plans 144 and 168 for the next two.
constexpr int32_t kMaxFirstBpm = 120;
// Each later chapter is a fifth faster than the first, as the curated songs rise; when the
// taps cap holds a chapter back, the one before it still stays a tenth slower.
constexpr double kChapterRise = 0.2;
constexpr double kCappedRise = 1.1;
// A long tile has at most four rows; a rest longer than four tiles is only waiting.
constexpr int32_t kMaxHeldHalves = 8;
// Both limits count half tiles, so 8 is four tiles.
constexpr int32_t kMaxRestHalves = 8;
// The melody sounds at most this many keys at once, the accompaniment a bass and two tones.
constexpr size_t kMaxMelodyKeys = 3;
constexpr size_t kMaxChordTones = 2;
// Periods of four bars, or eight when four would give more than the chart holds.
constexpr int32_t kBarsPerPeriod = 4;
// Three chapters when the song has periods enough for them.
constexpr int32_t kWantedChapters = 3;
// A voice with fewer notes than this is a fill, not a tune.
constexpr int32_t kFewNotes = 8;

// One onset of a voice, in file ticks. It is never built without a pitch, so front() on the
// pitches is valid and gives the top note.
struct Event {
    int64_t tick = 0;
    int64_t end = 0;
    std::vector<int32_t> pitches; // highest first
};

// One stretch of the tune on the half-tile grid. Chart positions are summed from halves, while
// periods and accompaniment go by tick; the two drift apart once a long rest is shortened, so one
// cannot be worked out from the other.
struct Step {
    int32_t halves = 0;
    std::vector<int32_t> pitches; // highest first; empty for a rest
    int64_t tick = 0;             // where it starts in the file
    double endTick = 0.0;
};

struct Group { // what the chart cursor hands out as one tile: a step or a half pair
    size_t first = 0;
    size_t count = 1;
};

struct Period {
    std::vector<Step> steps;
};

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

std::string lower(std::string text) {
    // tolower is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes above 127, hence the detour through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// How a track's name speaks for or against it being the tune.
double nameHint(const std::string& name) {
    std::string text = lower(name);
    for (const char* word : {"melody", "lead", "right", "vocal", "voice", "sing", "tune", "solo",
                             "theme", "soprano", "rh"})
        if (contains(text, word))
            return 3.0;
    for (const char* word :
         {"bass", "drum", "perc", "pad", "left", "accomp", "chord", "rhythm", "harmony", "lh"})
        if (contains(text, word))
            return -3.0;
    return 0.0;
}

// General MIDI families that carry a tune rarely.
double programHint(int32_t program) {
    // Program numbers count from 0 here, so 32 is the instrument that printed General MIDI lists
    // call 33.
    if (program >= 32 && program <= 39)
        return -3.0; // basses
    if (program >= 88 && program <= 95)
        return -2.0; // pads
    if (program >= 112)
        return -4.0; // percussive and sound effects
    return 0.0;
}

// Writes one chart note: a key name, a bracketed chord or a mute, then the length. Pitches index
// the name table directly, so they must already lie between kLowestKey and kHighestKey; steps and
// accompaniment both bring them there.
std::string noteText(const std::vector<int32_t>& pitches, int32_t halves) {
    std::string text;
    if (pitches.empty()) {
        text = "mute";
    } else if (pitches.size() == 1) {
        text = std::string(piano::kKeyNames[static_cast<size_t>(pitches[0] - kLowestKey)]);
    } else {
        text = "(";
        for (size_t i = 0; i < pitches.size(); ++i) {
            if (i)
                text += "&";
            text += piano::kKeyNames[static_cast<size_t>(pitches[i] - kLowestKey)];
        }
        text += ")";
    }
    int32_t units = halves * kUnitsPerHalf;
    text += "[";
    // The length is spelled as a sum of powers of two, from G for 256 down to O for 1. One half is
    // 8 units and gives L, two give K, and three are 24 units and give KL. Nine letters reach 511
    // units, which is 63 halves.
    static const char kLetters[] = "GHIJKLMNO";
    for (int32_t i = 0; i < 9; ++i)
        if (units & (256 >> i))
            text += kLetters[i];
    text += "]";
    return text;
}

// Most taps in any second of a chapter played at `bpm`, with its taps at `positions` (half
// tiles from the chapter's start, ascending).
int32_t peakTaps(const std::vector<int32_t>& positions, double bpm) {
    // A tile lasts 30 / bpm seconds and a half tile 15 / bpm, so at 60 bpm one second holds 4
    // halves.
    double halvesPerSecond = bpm / 15.0;
    int32_t peak = 0;
    size_t from = 0;
    for (size_t to = 0; to < positions.size(); ++to) {
        // Taps exactly a second apart do not share a window: at 60 bpm, taps at 0, 1, 2, 3 and 4
        // peak at 4, not 5. The loop stops at `to` only if the window is wider than zero, so bpm
        // must be above 0.
        while (positions[to] - positions[from] >= halvesPerSecond)
            ++from;
        peak = std::max(peak, static_cast<int32_t>(to - from + 1));
    }
    return peak;
}

// The fastest whole bpm up to `limit` at which the chapter stays within `cap` taps a second.
int32_t fastestWithin(const std::vector<int32_t>& positions, int32_t limit, int32_t cap) {
    // A faster bpm only widens the window, so the peak never falls as bpm rises and a binary
    // search finds the limit. At 1 bpm the window is shorter than a half tile and holds a single
    // tap, so the result is at least 1 for any positive limit.
    int32_t low = 0;
    int32_t high = limit;
    while (low < high) {
        // Rounding up matters twice: with low 59 and high 60, rounding down would try 59 forever,
        // and mid can never be 0, which peakTaps cannot take.
        int32_t mid = (low + high + 1) / 2;
        if (peakTaps(positions, mid) <= cap)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The working state of one conversion. It keeps references to the caller's file and report, and
// pointers to the file's notes, so both must outlive it and the notes must stay where they are.
// chart() adds to _others without clearing it, so use one object for one chart.
class Conversion {
public:
    Conversion(const MidiFile& file, MidiSongConverter::Report& report,
               MidiSongConverter::Difficulty difficulty)
        : _file(file), _report(report), _cap(MidiSongConverter::tapsPerSecondCap(difficulty)) {}

    MidiSongConverter::Error findVoices();
    void scoreVoices();
    std::string chart(int32_t voice);

private:
    std::vector<Event> rawEvents(int32_t voice) const;
    double commonGapBeats(const std::vector<Event>& events) const;
    std::vector<Step> steps(const std::vector<Event>& events, double unitTicks) const;
    std::vector<Period> periods(const std::vector<Step>& steps, double unitTicks) const;
    std::vector<std::vector<int32_t>>
    tapPositions(const std::vector<std::vector<Period>>& chapters) const;
    bool chooseBpms(const std::vector<std::vector<int32_t>>& taps, double firstBpm,
                    std::vector<int32_t>& bpms) const;
    void thin(std::vector<Period>& chapter, int32_t bpm) const;
    std::vector<int32_t> accompaniment(const Step& step, double endTick, size_t& cursor) const;
    std::string write(const std::vector<std::vector<Period>>& chapters,
                      const std::vector<int32_t>& bpms, double unitTicks);

    const MidiFile& _file;
    MidiSongConverter::Report& _report;
    int32_t _cap;
    // Runs parallel to _report.voices: the same index means the same voice. Every list holds at
    // least one note, in the order the file gives them.
    std::vector<std::vector<const MidiFile::Note*>> _voiceNotes;
    std::vector<const MidiFile::Note*> _others; // accompaniment of the chosen voice
};

MidiSongConverter::Error Conversion::findVoices() {
    std::map<std::pair<int32_t, int32_t>, size_t> index;
    // Keys are collected first and numbered afterwards, because only the finished map gives the
    // order by track and then channel. Those numbers are the voice indices that a caller can pass
    // back in Options.
    for (const MidiFile::Note& note : _file.getNotes())
        index.emplace(std::make_pair(note.track, note.channel), 0);
    size_t next = 0;
    for (auto& [key, at] : index) {
        at = next++;
        MidiSongConverter::Voice voice;
        voice.track = key.first;
        voice.channel = key.second;
        const auto& names = _file.getTrackNames();
        if (key.first < static_cast<int32_t>(names.size()))
            voice.name = names[static_cast<size_t>(key.first)];
        voice.isDrums = key.second == MidiFile::kDrumChannel;
        _report.voices.push_back(voice);
    }
    _voiceNotes.resize(_report.voices.size());
    for (const MidiFile::Note& note : _file.getNotes()) {
        size_t at = index[{note.track, note.channel}];
        _voiceNotes[at].push_back(&note);
        ++_report.voices[at].notes;
    }
    for (size_t i = 0; i < _report.voices.size(); ++i) {
        // front() is valid because a voice exists only if some note had its track and channel.
        const MidiFile::Note* first = _voiceNotes[i].front();
        _report.voices[i].program = _file.programAt(first->track, first->channel, first->start);
    }
    if (_report.voices.empty())
        return MidiSongConverter::Error::NoNotes;
    // The voices are already in the report here, so a caller can still list them when the answer
    // is DrumsOnly, though their scores are not yet set.
    bool tuned = std::any_of(_report.voices.begin(), _report.voices.end(),
                             [](const MidiSongConverter::Voice& v) { return !v.isDrums; });
    return tuned ? MidiSongConverter::Error::None : MidiSongConverter::Error::DrumsOnly;
}

void Conversion::scoreVoices() {
    int64_t songStart = INT64_MAX;
    int64_t songEnd = 0;
    for (size_t i = 0; i < _voiceNotes.size(); ++i) {
        // Drums do not count towards the span, so a long drum intro does not lower the coverage of
        // the other voices.
        if (_report.voices[i].isDrums)
            continue;
        for (const MidiFile::Note* note : _voiceNotes[i]) {
            songStart = std::min(songStart, note->start);
            songEnd = std::max(songEnd, note->end);
        }
    }
    // At least 1, because the coverage below divides by it.
    double songSpan = std::max<int64_t>(1, songEnd - songStart);
    std::vector<bool> trackHasLyrics(static_cast<size_t>(_file.getTrackCount()), false);
    for (const MidiFile::Lyric& lyric : _file.getLyrics())
        if (lyric.track < _file.getTrackCount())
            trackHasLyrics[static_cast<size_t>(lyric.track)] = true;

    for (size_t i = 0; i < _voiceNotes.size(); ++i) {
        MidiSongConverter::Voice& voice = _report.voices[i];
        if (voice.isDrums) {
            // Far below anything the terms below can add up to for MIDI pitches, so a drum voice
            // loses to every pitched one when the best score is picked.
            voice.score = -1000.0;
            continue;
        }
        std::vector<Event> events = rawEvents(static_cast<int32_t>(i));
        double pitchSum = 0.0;
        int32_t single = 0;
        int32_t steps = 0;
        for (size_t e = 0; e < events.size(); ++e) {
            // The top note of each onset stands for the line, both for the average height and for
            // the small steps of at most two semitones that mark a singable tune.
            pitchSum += events[e].pitches.front();
            single += events[e].pitches.size() == 1 ? 1 : 0;
            if (e > 0 && std::abs(events[e].pitches.front() - events[e - 1].pitches.front()) <= 2)
                ++steps;
        }
        double count = static_cast<double>(events.size());
        int64_t end = 0;
        for (const MidiFile::Note* note : _voiceNotes[i])
            end = std::max(end, note->end);
        // Takes the first note in the list as the earliest, which relies on the file's notes being
        // in order of their start.
        double coverage = static_cast<double>(end - _voiceNotes[i].front()->start) / songSpan;
        double score = nameHint(voice.name) + programHint(voice.program);
        // A format 0 file has a single track, so its lyrics say nothing about which channel
        // carries the tune.
        if (voice.track < static_cast<int32_t>(trackHasLyrics.size()) &&
            trackHasLyrics[static_cast<size_t>(voice.track)] && _file.getFormat() != 0)
            score += 2.0;
        // An average top note of 60 adds nothing and 72 adds 2. Single notes, coverage and small
        // steps add up to 2 each, so a track named "Lead" that averages 72 and is perfect in all
        // three scores 3 + 2 + 2 + 2 + 2 = 11.
        score += (pitchSum / count - 60.0) / 6.0;
        score += 2.0 * single / count;
        score += 2.0 * std::min(1.0, coverage);
        score += 2.0 * (count > 1 ? steps / (count - 1) : 0.0);
        if (voice.notes < kFewNotes)
            score -= 3.0;
        voice.score = score;
    }
}

// The voice's notes as onsets: notes that start together (within a 64th) are one chord.
std::vector<Event> Conversion::rawEvents(int32_t voice) const {
    std::vector<Event> events;
    int64_t together = std::max(1, _file.getTicksPerQuarter() / 16);
    for (const MidiFile::Note* note : _voiceNotes[static_cast<size_t>(voice)]) {
        // The distance is taken from the chord's first note, not its latest, so a slow roll cannot
        // stretch one chord without end. With 480 ticks a quarter the limit is 30: notes at 0 and
        // 29 join, one at 30 starts a new onset. Only the last onset is compared, so the notes
        // must come in order of start.
        if (!events.empty() && note->start - events.back().tick < together) {
            events.back().pitches.push_back(note->pitch);
            events.back().end = std::max(events.back().end, note->end);
        } else {
            events.push_back({note->start, note->end, {note->pitch}});
        }
    }
    // Sorting through reverse iterators puts the highest pitch first, as the users of front() and
    // back() expect.
    for (Event& event : events)
        std::sort(event.pitches.rbegin(), event.pitches.rend());
    return events;
}

// Finds the commonest distance between onsets, in quarter notes. Rounding to sixteenths lets
// loosely played gaps count together: with 480 ticks a quarter, 230 and 250 both become 2
// sixteenths, or half a beat.
double Conversion::commonGapBeats(const std::vector<Event>& events) const {
    std::map<int64_t, int32_t> counts; // gaps in sixteenths
    double quarter = _file.getTicksPerQuarter();
    for (size_t i = 1; i < events.size(); ++i) {
        int64_t sixteenths = std::llround((events[i].tick - events[i - 1].tick) * 4.0 / quarter);
        if (sixteenths > 0)
            ++counts[sixteenths];
    }
    // One beat is the answer when there are no gaps to count, as with a single onset.
    int64_t best = 4;
    int32_t bestCount = 0;
    // The map runs from short to long and only a strictly higher count replaces the best, so the
    // shorter gap wins a tie.
    for (auto [gap, count] : counts)
        if (count > bestCount) {
            best = gap;
            bestCount = count;
        }
    return best / 4.0;
}

// Turns onsets into notes and rests that follow each other without holes, each at least one half
// long. Needs at least one onset, in ascending order, since the grid starts at the first.
std::vector<Step> Conversion::steps(const std::vector<Event>& raw, double unitTicks) const {
    // Onsets on the half-tile grid; two that land on one half become one chord.
    std::vector<Event> events;
    std::vector<int64_t> halves;
    int64_t origin = raw.front().tick;
    for (const Event& event : raw) {
        // With 240 ticks a half, an onset 119 ticks after the origin lands on half 0 and one at
        // 130 on half 1.
        int64_t at = std::llround((event.tick - origin) / unitTicks);
        if (!halves.empty() && halves.back() == at) {
            Event& last = events.back();
            last.pitches.insert(last.pitches.end(), event.pitches.begin(), event.pitches.end());
            std::sort(last.pitches.rbegin(), last.pitches.rend());
            // unique removes only neighbours, so the merged chord has to be sorted first. Without
            // this step a key struck twice within a half would take two of the chord's places.
            last.pitches.erase(std::unique(last.pitches.begin(), last.pitches.end()),
                               last.pitches.end());
            last.end = std::max(last.end, event.end);
            continue;
        }
        events.push_back(event);
        halves.push_back(at);
    }
    // The whole tune moves by octaves into the piano's keys.
    int32_t highest = 0;
    int32_t lowest = 127;
    // Only the top notes decide the shift. Lower chord tones may still fall off the keyboard and
    // are dropped further down.
    for (const Event& event : events) {
        highest = std::max(highest, event.pitches.front());
        lowest = std::min(lowest, event.pitches.front());
    }
    int32_t shift = 0;
    // Fitting the top comes first, and the second loop climbs only while the top still fits, so it
    // cannot undo this one. A top of 110 moves down to 98 and stays there, as 98 + 12 would be
    // past 108.
    while (highest + shift > kHighestKey)
        shift -= 12;
    while (lowest + shift < kLowestKey && highest + shift + 12 <= kHighestKey)
        shift += 12;

    std::vector<Step> result;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& event = events[i];
        // Even the shortest note sounds for one half, so no step has zero length and tap positions
        // strictly ascend.
        int32_t sounding = std::max<int32_t>(
            1, static_cast<int32_t>(std::llround((event.end - event.tick) / unitTicks)));
        // The last onset has no successor to measure against, so its own length serves, between
        // one tile and four.
        int32_t gap = i + 1 < events.size() ? static_cast<int32_t>(halves[i + 1] - halves[i])
                                            : std::clamp(sounding, 2, kMaxHeldHalves);
        // A note that rings into the next one ends where that one starts.
        sounding = std::min(sounding, gap);
        int32_t note = gap;
        // With a gap of 6 halves, a note sounding 5 is stretched to fill all 6, while one sounding
        // 3 stays at 3 and leaves a rest of 3.
        int32_t rest = 0;
        // Silence of a tile or more is a rest; shorter silence belongs to the note.
        if (gap - sounding >= 2) {
            note = sounding;
            rest = gap - sounding;
        }
        // What a long tile cannot hold turns into rest, so the time is kept: a note of 12 halves
        // becomes 8 and a rest of 4.
        if (note > kMaxHeldHalves) {
            rest += note - kMaxHeldHalves;
            note = kMaxHeldHalves;
        }
        Step step;
        step.halves = note;
        step.tick = origin + static_cast<int64_t>(std::llround(halves[i] * unitTicks));
        step.endTick = step.tick + note * unitTicks;
        for (int32_t pitch : event.pitches) {
            pitch += shift;
            // Pitches come highest first, so the chord keeps its three highest playable keys.
            if (pitch >= kLowestKey && pitch <= kHighestKey && step.pitches.size() < kMaxMelodyKeys)
                step.pitches.push_back(pitch);
        }
        // An empty list would mean a rest, so an onset with no playable key keeps its top note at
        // the nearest end of the keyboard: a 15 that could not be shifted becomes 21.
        if (step.pitches.empty())
            step.pitches.push_back(
                std::clamp(event.pitches.front() + shift, kLowestKey, kHighestKey));
        result.push_back(step);
        if (rest > 0) {
            Step silence;
            // The chart's rest is cut to four tiles, but its end in ticks keeps the full gap, so
            // later steps still match their place in the file.
            silence.halves = std::min(rest, kMaxRestHalves);
            silence.tick = static_cast<int64_t>(step.endTick);
            silence.endTick = step.tick + gap * unitTicks;
            result.push_back(silence);
        }
    }
    return result;
}

std::vector<Period> Conversion::periods(const std::vector<Step>& steps, double unitTicks) const {
    const MidiFile::TimeSignature& signature = _file.getTimeSignatures().front();
    // A denominator of 4 makes the beat a quarter: with 480 ticks a quarter, 4/4 gives 1920 ticks
    // a bar and 6/8 gives 1440. The first time signature is used for the whole song.
    double barTicks =
        signature.numerator * 4.0 * _file.getTicksPerQuarter() / signature.denominator;
    int64_t totalHalves = 0;
    for (const Step& step : steps)
        totalHalves += step.halves;
    double bars = totalHalves * unitTicks / std::max(1.0, barTicks);
    int32_t barsPerPeriod = kBarsPerPeriod;
    if (bars / barsPerPeriod > SongModel::kMaxChapters * SongChapterModel::kMaxPeriods)
        barsPerPeriod *= 2;
    double periodTicks = std::max(1.0, barTicks * barsPerPeriod);

    std::vector<Period> result(1);
    // Bounds are multiples of the period length from tick 0, not from the first note, so periods
    // follow the file's bars. With 7680 ticks a period, a step at 8000 opens one that ends at
    // 15360.
    double periodEnd = (std::floor(steps.front().tick / periodTicks) + 1) * periodTicks;
    for (const Step& step : steps) {
        bool full = static_cast<int32_t>(result.back().steps.size()) >= SongPeriodModel::kMaxNotes;
        // The bound is worked out afresh from the step, so a silence longer than a period leaves
        // no empty period behind. A period that is full of notes also ends here, before its bound.
        if (!result.back().steps.empty() && (step.tick >= periodEnd || full)) {
            result.emplace_back();
            periodEnd = (std::floor(step.tick / periodTicks) + 1) * periodTicks;
        }
        result.back().steps.push_back(step);
    }
    return result;
}

std::vector<std::vector<int32_t>>
Conversion::tapPositions(const std::vector<std::vector<Period>>& chapters) const {
    std::vector<std::vector<int32_t>> taps;
    for (const auto& chapter : chapters) {
        taps.emplace_back();
        int32_t position = 0;
        for (const Period& period : chapter)
            for (const Step& step : period.steps) {
                // A chord counts as one tap. A rest adds none but still moves the position on.
                if (!step.pitches.empty())
                    taps.back().push_back(position);
                position += step.halves;
            }
    }
    return taps;
}

// Later chapters faster; every chapter within the cap. False when the first chapter would fall
// below the curated range to stay within it.
bool Conversion::chooseBpms(const std::vector<std::vector<int32_t>>& taps, double firstBpm,
                            std::vector<int32_t>& bpms) const {
    // There must be at least one chapter, since count - 1 below is unsigned and would wrap at 0.
    size_t count = taps.size();
    bpms.assign(count, 0);
    for (size_t k = 0; k < count; ++k) {
        int32_t planned = static_cast<int32_t>(std::lround(firstBpm * (1.0 + kChapterRise * k)));
        bpms[k] = fastestWithin(taps[k], planned, _cap);
    }
    // Runs from the last chapter back, as lowering one may force the one before it down too. Three
    // chapters of nothing but half tiles at a cap of 4 all reach 60, then become 49, 54 and 60,
    // and 49 is below the floor. Speeds only go down here, so each chapter stays within the cap.
    for (size_t k = count - 1; k > 0; --k)
        bpms[k - 1] = std::min(bpms[k - 1], static_cast<int32_t>(bpms[k] / kCappedRise));
    // The first chapter is now the slowest, so checking it covers them all.
    return bpms[0] >= kMinFirstBpm;
}

// Drops the taps that would go over the cap at `bpm`: each lends its time to the step before.
void Conversion::thin(std::vector<Period>& chapter, int32_t bpm) const {
    double halvesPerSecond = bpm / 15.0;
    // Carries over from period to period, so taps on both sides of a period's edge count within
    // the same second.
    std::deque<int32_t> recent;
    int32_t position = 0;
    for (Period& period : chapter) {
        std::vector<Step> kept;
        for (Step& step : period.steps) {
            while (!recent.empty() && position - recent.front() >= halvesPerSecond)
                recent.pop_front();
            bool tap = !step.pitches.empty();
            // A period's first step is always kept, as there is no earlier step in that period to
            // take its time. A dropped tap does not enter `recent`, and its length moves to its
            // neighbour, so later positions and the chapter's length stay as they were.
            if (tap && static_cast<int32_t>(recent.size()) >= _cap && !kept.empty()) {
                kept.back().halves += step.halves;
                kept.back().endTick = step.endTick;
            } else {
                if (tap)
                    recent.push_back(position);
                kept.push_back(step);
            }
            position += step.halves;
        }
        period.steps = kept;
    }
}

// The bass and at most two chord tones of the other voices that start within the tile, below
// the tune.
std::vector<int32_t> Conversion::accompaniment(const Step& step, double endTick,
                                               size_t& cursor) const {
    std::vector<int32_t> heard;
    double from = step.tick;
    // The cursor only moves forward through the whole song, so calls must come in order of time.
    // It stops at the window's start and the scan below uses its own index, leaving the notes of
    // this window unconsumed.
    while (cursor < _others.size() && _others[cursor]->start < from)
        ++cursor;
    int32_t below = step.pitches.empty() ? kHighestKey + 1 : step.pitches.back();
    for (size_t i = cursor; i < _others.size() && _others[i]->start < endTick; ++i) {
        int32_t pitch = _others[i]->pitch;
        while (pitch < kLowestKey)
            pitch += 12;
        while (pitch > kHighestKey)
            pitch -= 12;
        // Only keys strictly below the tune are taken, after folding by octaves, so the
        // accompaniment never doubles or covers a melody key.
        if (pitch < below)
            heard.push_back(pitch);
    }
    std::sort(heard.begin(), heard.end());
    heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
    // Has to come before the loop, where size() - 1 would wrap on an empty list.
    if (heard.empty())
        return heard;
    std::vector<int32_t> keys;
    // Takes the highest tones and stops before index 0, which is kept for the bass: from 40, 52,
    // 55 and 59 come 59, 55 and 40. A single tone is the bass alone.
    for (size_t i = heard.size() - 1; i > 0 && keys.size() < kMaxChordTones; --i)
        keys.push_back(heard[i]);
    keys.push_back(heard.front());
    return keys; // highest first, the bass last
}

std::string Conversion::write(const std::vector<std::vector<Period>>& chapters,
                              const std::vector<int32_t>& bpms, double unitTicks) {
    std::string json = "{\"chapters\":[";
    size_t cursor = 0;
    _report.notesKept = 0;
    _report.tiles = 0;
    _report.fullScore = 0;
    _report.lengthSeconds = 0.0;
    for (size_t k = 0; k < chapters.size(); ++k) {
        if (k)
            json += ",";
        json += "{\"bpm\":" + std::to_string(bpms[k]) +
                ",\"baseBeats\":" + std::to_string(kBaseBeats) + ",\"periods\":[";
        for (size_t p = 0; p < chapters[k].size(); ++p) {
            const std::vector<Step>& steps = chapters[k][p].steps;
            std::string main;
            std::string second;
            // One accompaniment note for each tile the cursor hands out: a half pair is one.
            for (size_t i = 0; i < steps.size();) {
                // Two neighbouring steps of one half each go out as one tile, so the second track
                // gets one note as long as both.
                size_t count =
                    steps[i].halves < 2 && i + 1 < steps.size() && steps[i + 1].halves < 2 ? 2 : 1;
                int32_t halves = 0;
                for (size_t j = i; j < i + count; ++j) {
                    if (!main.empty())
                        main += ",";
                    main += noteText(steps[j].pitches, steps[j].halves);
                    halves += steps[j].halves;
                    if (!steps[j].pitches.empty()) {
                        ++_report.notesKept;
                        ++_report.tiles;
                    }
                }
                // A long tile scores its rows and one more; a pair scores two.
                if (count == 2)
                    _report.fullScore += 2;
                else if (!steps[i].pitches.empty())
                    _report.fullScore += steps[i].halves > 2 ? (steps[i].halves + 1) / 2 + 1 : 1;
                std::vector<int32_t> keys;
                if (!steps[i].pitches.empty()) {
                    Step window = steps[i];
                    // The window lies half a grid unit early at both ends, so accompaniment played
                    // slightly ahead of the beat still joins its tile, and back-to-back tiles
                    // neither overlap nor leave a gap. With 240 ticks a half, a two-half tile at
                    // 960 collects from 840 up to 1320.
                    double end =
                        window.tick + std::max<double>(halves, 1) * unitTicks - unitTicks / 2;
                    window.tick = static_cast<int64_t>(window.tick - unitTicks / 2);
                    // In a pair the accompaniment must stay under both taps, so the lower of their
                    // bottom keys becomes the limit. accompaniment reads only back(), so the other
                    // pitches need no change.
                    for (size_t j = i; j < i + count; ++j)
                        if (!steps[j].pitches.empty() &&
                            steps[j].pitches.back() < window.pitches.back())
                            window.pitches.back() = steps[j].pitches.back();
                    keys = accompaniment(window, end, cursor);
                }
                if (!second.empty())
                    second += ",";
                second += noteText(keys, halves);
                _report.lengthSeconds += halves * 15.0 / bpms[k];
                i += count;
            }
            if (p)
                json += ",";
            json += "{\"main\":\"" + main + "\",\"second\":\"" + second + "\"}";
        }
        json += "]}";
    }
    json += "]}";
    return json;
}

std::string Conversion::chart(int32_t voice) {
    _report.chosenVoice = voice;
    _report.melodyNotes = _report.voices[static_cast<size_t>(voice)].notes;
    for (size_t i = 0; i < _voiceNotes.size(); ++i)
        if (static_cast<int32_t>(i) != voice && !_report.voices[i].isDrums)
            _others.insert(_others.end(), _voiceNotes[i].begin(), _voiceNotes[i].end());
    // accompaniment stops at the first note past its window, which works only if the merged voices
    // are in order of start.
    std::stable_sort(
        _others.begin(), _others.end(),
        [](const MidiFile::Note* a, const MidiFile::Note* b) { return a->start < b->start; });

    std::vector<Event> raw = rawEvents(voice);
    double gap = commonGapBeats(raw);
    // Half, one or two beats a tile, whichever is nearest the commonest gap.
    double tileBeats = 1.0;
    // Distance is measured in octaves of time, so twice as long and half as long are equally far
    // off. A gap of 1.5 beats is 0.58 from one beat and 0.42 from two, and picks two.
    for (double candidate : {0.5, 2.0})
        if (std::abs(std::log2(gap / candidate)) < std::abs(std::log2(gap / tileBeats)))
            tileBeats = candidate;

    // A tile so long that the tune's quick notes would fall within one half of it loses them:
    // then a shorter tile, as long as no more than one gap in fifty is lost.
    auto lostAt = [&](double beats) {
        size_t lost = 0;
        // Onsets closer than three quarters of a half tile count as lost. For one beat a tile at
        // 480 ticks a quarter that is below 180 ticks, so sixteenths of 120 are lost and eighths
        // of 240 are not. With 200 onsets, 4 losses pass and 5 do not.
        for (size_t i = 1; i < raw.size(); ++i)
            if ((raw[i].tick - raw[i - 1].tick) < beats / 2 * _file.getTicksPerQuarter() * 0.75)
                ++lost;
        return lost * 50 > raw.size();
    };
    while (tileBeats > 0.5 && lostAt(tileBeats))
        tileBeats /= 2;

    int64_t firstTick = raw.front().tick;
    // 120 quarter notes a minute, the MIDI default, holds until a tempo event at or before the
    // first melody note replaces it.
    int32_t micros = 500000;
    for (const MidiFile::Tempo& tempo : _file.getTempos())
        if (tempo.tick <= firstTick)
            micros = tempo.microsPerQuarter;
    double musicBpm = 60e6 / micros;

    std::vector<std::vector<Period>> chapters;
    std::vector<int32_t> bpms;
    double unitTicks = 0.0;
    // Both exits leave the loop before tileBeats doubles again, so it and unitTicks still match
    // the chapters that write() receives.
    for (;; tileBeats *= 2) {
        unitTicks = tileBeats * _file.getTicksPerQuarter() / 2.0;
        std::vector<Period> all = periods(steps(raw, unitTicks), unitTicks);
        size_t limit = static_cast<size_t>(SongModel::kMaxChapters) * SongChapterModel::kMaxPeriods;
        if (all.size() > limit)
            all.resize(limit); // the rest of a very long file does not fit a chart
        // Aims for three chapters of at least two periods each, but never for fewer than the
        // periods need at kMaxPeriods a chapter. 5 periods give 2 chapters, 250 give 3 and 450 ask
        // for 5.
        size_t count = std::max<size_t>(std::min<size_t>(kWantedChapters, all.size() / 2),
                                        (all.size() + SongChapterModel::kMaxPeriods - 1) /
                                            SongChapterModel::kMaxPeriods);
        count = std::clamp<size_t>(count, 1, SongModel::kMaxChapters);
        chapters.assign(count, {});
        // Spreads the periods evenly and in order, leaving no chapter empty: 5 periods in 2
        // chapters go 3 and 2.
        for (size_t p = 0; p < all.size(); ++p)
            chapters[p * count / all.size()].push_back(all[p]);
        // A tile lasts tileBeats * 60 / musicBpm seconds in the file and 30 / bpm in the chart,
        // which gives this quotient. Music at 120 with one beat a tile starts at 60. Where the
        // clamp applies, the chart plays faster or slower than the file.
        double firstBpm =
            std::clamp(musicBpm / (2.0 * tileBeats), double(kMinFirstBpm), double(kMaxFirstBpm));
        if (chooseBpms(tapPositions(chapters), firstBpm, bpms))
            break;
        if (tileBeats * 2 > 2.0) {
            // Even two beats a tile at the slowest speed is too busy: drop taps.
            for (size_t k = 0; k < chapters.size(); ++k) {
                bpms[k] =
                    static_cast<int32_t>(std::lround(kMinFirstBpm * (1.0 + kChapterRise * k)));
                thin(chapters[k], bpms[k]);
            }
            break;
        }
    }
    _report.tileBeats = tileBeats;
    _report.chapterBpms = bpms;
    std::string json = write(chapters, bpms, unitTicks);
    // Counted again from the final chapters, because thinning may have removed taps since the
    // speeds were chosen.
    auto taps = tapPositions(chapters);
    _report.peakTapsPerSecond = 0.0;
    for (size_t k = 0; k < taps.size(); ++k)
        _report.peakTapsPerSecond =
            std::max<double>(_report.peakTapsPerSecond, peakTaps(taps[k], bpms[k]));
    return json;
}

} // namespace

// For an unbroken run of half tiles these caps allow up to 60, 90 and 120 bpm for easy, normal and
// hard.
int32_t MidiSongConverter::tapsPerSecondCap(Difficulty difficulty) {
    switch (difficulty) {
    case Difficulty::Easy:
        return 4;
    case Difficulty::Hard:
        return 8;
    default:
        return 6;
    }
}

bool MidiSongConverter::parseDifficulty(const std::string& text, Difficulty& difficulty) {
    // Compares with the names from difficultyName, so both directions share one spelling. Case
    // matters, and `difficulty` stays untouched when nothing matches.
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
        if (text == difficultyName(d)) {
            difficulty = d;
            return true;
        }
    return false;
}

const char* MidiSongConverter::difficultyName(Difficulty difficulty) {
    switch (difficulty) {
    case Difficulty::Easy:
        return "easy";
    case Difficulty::Hard:
        return "hard";
    default:
        return "normal";
    }
}

std::string MidiSongConverter::convert(const std::string& bytes, const Options& options) {
    MidiFile file;
    if (!file.read(bytes)) {
        // Clears what an earlier conversion left, so a refused file does not show the voices of
        // the one before.
        _report = Report();
        _report.detail = file.errorMessage();
        switch (file.errorKind()) {
        case MidiFile::Error::NotMidi:
            _error = Error::NotMidi;
            break;
        case MidiFile::Error::Smpte:
            _error = Error::Smpte;
            break;
        default:
            _error = Error::Damaged;
        }
        return std::string();
    }
    return convert(file, options);
}

std::string MidiSongConverter::convert(const MidiFile& file, const Options& options) {
    // Has to come before findVoices, which appends its voices to the report.
    _report = Report();
    Conversion conversion(file, _report, options.difficulty);
    _error = conversion.findVoices();
    if (_error != Error::None)
        return std::string();
    conversion.scoreVoices();
    int32_t voice = options.voice;
    // An index that is out of range or names a drum voice is not an error; it falls back to the
    // best score, just like -1. On equal scores the earlier voice wins.
    if (voice < 0 || voice >= static_cast<int32_t>(_report.voices.size()) ||
        _report.voices[static_cast<size_t>(voice)].isDrums) {
        voice = 0;
        for (size_t i = 0; i < _report.voices.size(); ++i)
            if (_report.voices[i].score > _report.voices[static_cast<size_t>(voice)].score)
                voice = static_cast<int32_t>(i);
    }
    std::string json = conversion.chart(voice);
    if (_report.notesKept == 0) {
        _error = Error::NoNotes;
        return std::string();
    }
    return json;
}
