#pragma once

#include "guilib/Classes/gui/CSceneEx.h"

#include "stagekit/ui/TableView.h"

namespace stagekit {
class LayerColor;
}

class LanguageListItem;
class MySprite;

// The full-screen list of interface languages, pushed from the settings page. A tap on a row
// changes the language at once; the player stays on the list and leaves it with the back
// button (the Back key does nothing here). The view is built when the scene first enters.
class LanguageSetScene : public CSceneEx, public stagekit::TableViewDataSource {
public:
    static constexpr const char* kRowName = "content";
    static constexpr float kRowHeight = 80.0f;
    // The share of the window's height the list fills below the header strip.
    static constexpr float kListOfWindow = 0.916f;

    static LanguageSetScene* create();
    ~LanguageSetScene() override;

    void onEnter() override;
    void initView();

    // Fills a recycled cell (its "content" row shows entry `index`) or, for null, a new one.
    stagekit::TableViewCell* onCellProcess(stagekit::TableViewCell* cell, ssize_t index);

    stagekit::Size cellSizeForTable(stagekit::TableView* table) override;
    stagekit::TableViewCell* tableCellAtIndex(stagekit::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(stagekit::TableView* table) override;

    stagekit::TableView* getList() const { return _list; }
    stagekit::LayerColor* getHeader() const { return _header; }
    MySprite* getBackButton() const { return _backButton; }
    // The shown row of entry `index`, or null when it is not in view.
    LanguageListItem* getRow(ssize_t index) const;

protected:
    LanguageSetScene() = default;

private:
    void onBackClick(stagekit::Ref* sender);

    bool _isViewBuilt = false;
    stagekit::TableView* _list = nullptr; // a child
    stagekit::LayerColor* _header = nullptr;
    MySprite* _backButton = nullptr;
};
