/*
 * Implements the parts of a song record that need more than a plain getter or setter: bounded
 * chapter storage, the language object's lifetime and the title lookup. Adding a chapter also
 * resets the usable chapter length, which can afterwards only be lowered within what is stored.
 */
#include "song/SongModel.h"

#include "language/MultiLanguageName.h"

#include <algorithm>

SongModel::~SongModel() {
    stagekit::safeRelease(_songLanguage);
}

bool SongModel::addChapter(SongChapterModel* chapter) {
    if (!chapter || static_cast<int32_t>(_chapters.size()) >= kMaxChapters)
        return false;
    _chapters.pushBack(chapter);
    // Overwrites an earlier setChapterLength, so shorten the song only after its last chapter is
    // added.
    _chapterLength = static_cast<int32_t>(_chapters.size());
    return true;
}

SongChapterModel* SongModel::getChapter(int32_t index) const {
    // Bounded by the chapters stored, not by _chapterLength: a chapter cut off by setChapterLength
    // can still be fetched.
    if (index < 0 || index >= static_cast<int32_t>(_chapters.size()))
        return nullptr;
    return _chapters[static_cast<size_t>(index)];
}

void SongModel::setChapterLength(int32_t value) {
    // With 3 chapters stored, 9 becomes 3 and -1 becomes 0.
    _chapterLength = std::clamp(value, 0, static_cast<int32_t>(_chapters.size()));
}

void SongModel::setSongLanguage(MultiLanguageName* value) {
    stagekit::assignRetained(_songLanguage, value);
}

std::string SongModel::getTitle() const {
    return _songLanguage ? _songLanguage->getName() : std::string();
}
