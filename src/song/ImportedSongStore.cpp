/*
 * Keeps the player's imported MIDI songs on disk as one JSON list plus a MIDI file and a chart for
 * each song. The class holds no state in memory: import, reconvert and remove each load the list,
 * change it and write it back whole through save, so calls that change it must run one after
 * another. The first two share convertInto, which writes the song's files before the list is
 * saved, while remove saves the list before it deletes files. In both orders the list is not saved
 * with a song whose files were not written.
 */
#include "song/ImportedSongStore.h"

#include "app/DataCodec.h"

#include "stagekit/platform/FileUtils.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace {

using stagekit::FileUtils;

std::string folderPath() {
    return FileUtils::getInstance()->getWritablePath() + ImportedSongStore::kFolder;
}

std::string midiPath(int32_t id) {
    return folderPath() + std::to_string(id) + ".mid";
}

// Replaces the whole list file, so a song missing from `entries` disappears from it. That includes
// entries load() left out, which go for good at the next save. Returns false when the file cannot
// be written.
bool save(const std::vector<ImportedSongStore::Entry>& entries, int32_t nextID) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("next_id");
    writer.Int(nextID);
    writer.Key("songs");
    writer.StartArray();
    for (const ImportedSongStore::Entry& entry : entries) {
        writer.StartObject();
        writer.Key("id");
        writer.Int(entry.id);
        writer.Key("title");
        writer.String(entry.title.c_str(), static_cast<rapidjson::SizeType>(entry.title.size()));
        writer.Key("voice");
        writer.Int(entry.voice);
        writer.Key("difficulty");
        // Stored by name, so a saved list does not depend on the numeric values of the enum.
        // load() turns the name back with parseDifficulty.
        writer.String(MidiSongConverter::difficultyName(entry.difficulty));
        writer.Key("tiles");
        writer.Int(entry.tiles);
        writer.Key("max_score");
        writer.Int(entry.fullScore);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    FileUtils* files = FileUtils::getInstance();
    return files->writeStringToFile(buffer.GetString(),
                                    files->getWritablePath() + ImportedSongStore::kListFile);
}

// Converts and writes the chart of `entry` (its voice and difficulty); the MIDI file is kept.
ImportedSongStore::Result convertInto(const std::string& bytes, ImportedSongStore::Entry entry,
                                      const MidiSongConverter::Options& options) {
    ImportedSongStore::Result result;
    MidiSongConverter converter;
    std::string chart = converter.convert(bytes, options);
    // Copied before the chart is checked, so a refused file still tells the caller why.
    result.report = converter.report();
    result.error = converter.error();
    // An empty chart means the converter refused the bytes. Returning before any write keeps the
    // previous chart and MIDI file of a song being reconverted.
    if (chart.empty()) {
        result.outcome = ImportedSongStore::Outcome::NotASong;
        return result;
    }
    entry.voice = options.voice;
    entry.difficulty = options.difficulty;
    entry.tiles = result.report.tiles;
    entry.fullScore = result.report.fullScore;
    // Set before the writes, so an Unwritable result also carries the new figures.
    result.entry = entry;
    FileUtils* files = FileUtils::getInstance();
    // The chain stops at the first failure. The folder has to exist before the files, and the MIDI
    // file goes before the chart, so a chart is not written for a song whose source could not be
    // kept. For a reconverted song the same bytes go back over its MIDI file.
    bool written = files->createDirectory(folderPath()) &&
                   files->writeStringToFile(bytes, midiPath(entry.id)) &&
                   files->writeStringToFile(
                       vexaSaveData(chart),
                       ImportedSongStore::chartPath(ImportedSongStore::chartName(entry.id)));
    result.outcome =
        written ? ImportedSongStore::Outcome::Imported : ImportedSongStore::Outcome::Unwritable;
    return result;
}

} // namespace

std::string ImportedSongStore::chartPath(const std::string& chartName) {
    return folderPath() + chartName;
}

std::string ImportedSongStore::titleOf(const std::string& fileName) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept. Both kinds of slash count, whatever the platform.
    std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
    // Only the last extension goes: "my_song.v2.mid" becomes "my song.v2". A dot at index 0 does
    // not count as an extension, so ".mid" keeps its name instead of becoming empty.
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    std::replace(name.begin(), name.end(), '_', ' ');
    // Titles stay short enough for a song row; a cut never splits a UTF-8 character.
    constexpr size_t kMaxTitleBytes = 60;
    if (name.size() > kMaxTitleBytes) {
        size_t cut = kMaxTitleBytes;
        // name[cut] is the first byte to be dropped. If it is a UTF-8 continuation byte
        // (10xxxxxx), the character began earlier, so the cut moves back to its lead byte. With a
        // two-byte character at bytes 59 and 60, the cut goes from 60 to 59 and the whole
        // character is left out.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name = name.substr(0, cut);
    }
    // A name that ends in a slash, such as "songs/", leaves nothing, and the song still needs a
    // title.
    return name.empty() ? std::string("MIDI") : name;
}

std::vector<ImportedSongStore::Entry> ImportedSongStore::load() {
    int32_t nextID = kFirstID;
    return load(nextID);
}

std::vector<ImportedSongStore::Entry> ImportedSongStore::load(int32_t& nextID) {
    std::vector<Entry> entries;
    // Set before anything is read, so the early returns below hand back a usable ID along with an
    // empty or partial result.
    nextID = kFirstID;
    FileUtils* files = FileUtils::getInstance();
    std::string text = files->getStringFromFile(files->getWritablePath() + kListFile);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return entries;
    auto next = document.FindMember("next_id");
    // A number below kFirstID is ignored, since it would lead into the package's range of IDs.
    if (next != document.MemberEnd() && next->value.IsInt() && isImported(next->value.GetInt()))
        nextID = next->value.GetInt();
    auto songs = document.FindMember("songs");
    if (songs == document.MemberEnd() || !songs->value.IsArray())
        return entries;
    std::unordered_set<int32_t> listed;
    for (const rapidjson::Value& item : songs->value.GetArray()) {
        if (!item.IsObject() || entries.size() >= static_cast<size_t>(kMaxSongs))
            continue;
        auto member = [&item](const char* name) -> const rapidjson::Value* {
            auto it = item.FindMember(name);
            return it == item.MemberEnd() ? nullptr : &it->value;
        };
        const rapidjson::Value* id = member("id");
        const rapidjson::Value* title = member("title");
        // The ID and the title are required. The other fields are optional and keep the defaults
        // of Entry when they are missing or have the wrong type.
        if (!id || !id->IsInt() || !isImported(id->GetInt()) || !title || !title->IsString())
            continue;
        Entry entry;
        entry.id = id->GetInt();
        entry.title = title->GetString();
        if (const rapidjson::Value* voice = member("voice"); voice && voice->IsInt())
            entry.voice = voice->GetInt();
        if (const rapidjson::Value* d = member("difficulty"); d && d->IsString())
            MidiSongConverter::parseDifficulty(d->GetString(), entry.difficulty);
        if (const rapidjson::Value* tiles = member("tiles"); tiles && tiles->IsInt())
            entry.tiles = tiles->GetInt();
        if (const rapidjson::Value* score = member("max_score"); score && score->IsInt())
            entry.fullScore = score->GetInt();
        // The first of two entries with the same ID wins. An entry left out here still raises
        // nextID below: a listed song 1000004 whose chart is gone makes the next ID at least
        // 1000005.
        if (!listed.count(entry.id) && files->isFileExist(chartPath(chartName(entry.id)))) {
            entries.push_back(entry);
            listed.insert(entry.id);
        }
        // A damaged "next_id" never hands out an ID that is in use.
        if (entry.id >= nextID && entry.id < INT32_MAX)
            nextID = entry.id + 1;
    }
    return entries;
}

ImportedSongStore::Result ImportedSongStore::import(const std::string& bytes,
                                                    const std::string& fileName,
                                                    const MidiSongConverter::Options& options) {
    int32_t nextID = kFirstID;
    std::vector<Entry> entries = load(nextID);
    // Checked before converting, so a full list costs no work and writes no files.
    if (entries.size() >= static_cast<size_t>(kMaxSongs) || nextID == INT32_MAX) {
        Result full;
        full.outcome = Outcome::Full;
        return full;
    }
    Entry entry;
    entry.id = nextID;
    // Files a damaged list no longer names still belong to an ID; it is not given again.
    FileUtils* files = FileUtils::getInstance();
    while (entry.id < INT32_MAX && (files->isFileExist(chartPath(chartName(entry.id))) ||
                                    files->isFileExist(midiPath(entry.id))))
        ++entry.id;
    entry.title = titleOf(fileName);
    Result result = convertInto(bytes, entry, options);
    // After a refusal or a failed write the list on disk stays as it was, and the new ID is not
    // recorded.
    if (result.outcome != Outcome::Imported)
        return result;
    entries.push_back(result.entry);
    // Saves the ID after the one really used, not the one load() gave. If load() gives 1000003 but
    // a leftover 1000003.mid exists, the song becomes 1000004 and the list stores 1000005.
    if (!save(entries, entry.id + 1))
        result.outcome = Outcome::Unwritable;
    return result;
}

ImportedSongStore::Result ImportedSongStore::reconvert(int32_t id,
                                                       const MidiSongConverter::Options& options) {
    int32_t nextID = kFirstID;
    std::vector<Entry> entries = load(nextID);
    auto it =
        std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    // A default Result has the outcome Unknown.
    if (it == entries.end())
        return Result();
    // The copy of *it brings the ID and title along, while convertInto replaces the voice,
    // difficulty, tiles and full score. The song keeps its place in the list and nextID does not
    // change.
    Result result =
        convertInto(FileUtils::getInstance()->getStringFromFile(midiPath(id)), *it, options);
    if (result.outcome != Outcome::Imported)
        return result;
    *it = result.entry;
    if (!save(entries, nextID))
        result.outcome = Outcome::Unwritable;
    return result;
}

bool ImportedSongStore::remove(int32_t id) {
    int32_t nextID = kFirstID;
    std::vector<Entry> entries = load(nextID);
    auto it =
        std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    // False has two causes: no such song here, or a list that could not be saved below. In both
    // cases no file has been deleted.
    if (it == entries.end())
        return false;
    entries.erase(it);
    // The list goes first. If saving fails, the song is still listed and its files are still
    // there. If a file outlives its deletion, the song is gone from the list all the same, and
    // import passes over that ID because it checks for existing files.
    if (!save(entries, nextID))
        return false;
    FileUtils* files = FileUtils::getInstance();
    files->removeFile(chartPath(chartName(id)));
    files->removeFile(midiPath(id));
    return true;
}
