#pragma once

#include "language/CSingleton.h"
#include "stagekit/base/Ref.h"

// Paces the rating dialog: at most three showings in all, at most one a day, none after
// the player has rated ("rate_times", "rate_date" in the store).
class RateDataMgr : public stagekit::Ref {
public:
    static constexpr int kMaxShowTimes = 3;

    // Held by CSingleton like every manager, but reached under the name the game spells.
    static RateDataMgr* getIntance() { return &CSingleton<RateDataMgr>::getInstance(); }
    // Drops the instance so that the next getIntance() loads afresh (a restart in tests).
    static void destroyInstance() { CSingleton<RateDataMgr>::releaseInstance(); }

    // True when the dialog may be offered now.
    bool shouldShow() const;
    // Records one showing today.
    void show();
    // The player has rated: never offered again.
    void rate();

    virtual int getShowTimes() const { return _showTimes; }
    virtual void setShowTimes(int times) { _showTimes = times; }
    int getShowYear() const { return _showYear; }
    int getShowDayOfYear() const { return _showDayOfYear; }

private:
    friend CSingleton<RateDataMgr>;
    RateDataMgr();

    int _showTimes = 0;
    int _showYear = 0;
    int _showDayOfYear = 0;
};
