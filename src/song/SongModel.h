/*
 * Holds one song's list data (file name, author, unlock rule, score, speed) together with the
 * chapters of its chart and a cursor into them. Most values are independent fields that the caller
 * fills in, and setting one does not update another. The exceptions are the chapters and their
 * length, which change together through addChapter, and the language object, which the song keeps
 * a reference to and from which the title is read.
 */
#pragma once

#include "song/SongChapterModel.h"

#include "stagekit/base/Macros.h"
#include "stagekit/base/Vector.h"

#include <cstdint>
#include <string>

// A forward declaration is enough because only a pointer is stored here; the source file includes
// the full type.
class MultiLanguageName;

// How a song becomes playable; the song list stores the numbers.
enum SONG_UNLOCK_TYPE : int32_t {
    // The values are written out because they must match the numbers in the song list; renumbering
    // them would change how existing entries unlock.
    SONG_UNLOCK_FREE = 0,
    SONG_UNLOCK_DIAMOND = 1, // unlock value: price in diamonds
    SONG_UNLOCK_LEVEL = 2,   // unlock value: player level
    SONG_UNLOCK_VIDEO = 3,
};

// One song of the catalogue, and its chart once loaded.
class SongModel : public stagekit::Ref {
public:
    // addChapter refuses a sixth chapter and leaves the stored ones as they are.
    static constexpr int32_t kMaxChapters = 5;

    STAGEKIT_CREATE_FUNC(SongModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }
    // Needed because _songLanguage is a raw pointer whose reference has to be given back by hand.
    ~SongModel() override;

    // Appends a chapter; a full song ignores it and answers false.
    bool addChapter(SongChapterModel* chapter);
    // Null outside the chapters stored.
    SongChapterModel* getChapter(int32_t index) const;

    // The title in the current language, "" when the song has none.
    std::string getTitle() const;

    int32_t getIndex() const { return _index; }
    void setIndex(int32_t value) { _index = value; }
    int32_t getID() const { return _id; }
    void setID(int32_t value) { _id = value; }
    // Returns a reference into the song, so copy the string if it must outlive the song or a later
    // setFileName.
    const std::string& getFileName() const { return _fileName; }
    void setFileName(const std::string& value) { _fileName = value; }
    const std::string& getAuthor() const { return _author; }
    void setAuthor(const std::string& value) { _author = value; }
    int32_t getChapterLength() const { return _chapterLength; }
    // Kept within the chapters stored.
    void setChapterLength(int32_t value);
    int32_t getCurChapterIndex() const { return _curChapterIndex; }
    // Stored unchecked, unlike the chapter length; an index outside the stored chapters makes
    // getChapter answer null.
    void setCurChapterIndex(int32_t value) { _curChapterIndex = value; }
    const std::string& getIcon() const { return _icon; }
    void setIcon(const std::string& value) { _icon = value; }
    MultiLanguageName* getSongLanguage() const { return _songLanguage; }
    // Retained.
    void setSongLanguage(MultiLanguageName* value);
    SONG_UNLOCK_TYPE getUnlockType() const { return _unlockType; }
    void setUnlockType(SONG_UNLOCK_TYPE value) { _unlockType = value; }
    // Read it together with the unlock type: 20 is a price for SONG_UNLOCK_DIAMOND but a player
    // level for SONG_UNLOCK_LEVEL.
    int32_t getUnlockVal() const { return _unlockVal; }
    void setUnlockVal(int32_t value) { _unlockVal = value; }
    int32_t getFullScore() const { return _fullScore; }
    void setFullScore(int32_t value) { _fullScore = value; }
    int32_t getTilesNum() const { return _tilesNum; }
    void setTilesNum(int32_t value) { _tilesNum = value; }
    float getDifficult() const { return _difficult; }
    void setDifficult(float value) { _difficult = value; }
    bool getIsSongLoaded() const { return _isSongLoaded; }
    // A plain flag: adding chapters does not set it, so whoever loads the chart has to.
    void setIsSongLoaded(bool value) { _isSongLoaded = value; }
    float getBlockSpeed() const { return _blockSpeed; }
    void setBlockSpeed(float value) { _blockSpeed = value; }
    float getPlayTime() const { return _playTime; }
    void setPlayTime(float value) { _playTime = value; }
    bool getIsBattleRewarded() const { return _isBattleRewarded; }
    void setIsBattleRewarded(bool value) { _isBattleRewarded = value; }
    bool getIsSignInRewarded() const { return _isSignInRewarded; }
    void setIsSignInRewarded(bool value) { _isSignInRewarded = value; }
    bool getIsNew() const { return _isNew; }
    void setIsNew(bool value) { _isNew = value; }
    bool getisHot() const { return _isHot; }
    void setisHot(bool value) { _isHot = value; }

private:
    // Private, so other code cannot put a song on the stack or construct one directly and has to
    // go through the create function.
    SongModel() = default;

    int32_t _index = 0;
    int32_t _id = 0;
    std::string _fileName;
    std::string _author;
    // At most _chapters.size(), since both places that write it keep it there.
    int32_t _chapterLength = 0;
    int32_t _curChapterIndex = 0;
    stagekit::Vector<SongChapterModel*> _chapters;
    std::string _icon;
    MultiLanguageName* _songLanguage = nullptr;
    // A song whose unlock type is never set counts as free.
    SONG_UNLOCK_TYPE _unlockType = SONG_UNLOCK_FREE;
    int32_t _unlockVal = 0;
    int32_t _fullScore = 0;
    int32_t _tilesNum = 0;
    float _difficult = 0.0f;
    bool _isSongLoaded = false;
    float _blockSpeed = 0.0f;
    float _playTime = 0.0f;
    bool _isBattleRewarded = false;
    bool _isSignInRewarded = false;
    bool _isNew = false;
    bool _isHot = false;
};
