/*
 * Shows the supported-language list as a scrolling table under an invisible header strip, with a
 * back button on top. The view is built on the first onEnter(); from then on the table asks this
 * scene for the count, the size and the content of its cells. onCellProcess() fills both new and
 * recycled cells from the language manager's entries, and finds a cell's row again by its name.
 * The choice itself is handled by the rows, so leaving the scene has nothing to apply.
 */
#include "language/LanguageSetScene.h"

#include "app/GameConfig.h"
#include "guilib/Classes/gui/MySprite.h"
#include "language/LanguageListItem.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/Sprite.h"

#include <new>

using stagekit::Vec2;

namespace {

const char* const kBackground = "img/bg_home.png";
const char* const kBackgroundParticle = "particle/home_bg_1.plist";
const char* const kHeartParticle = "particle/heart.plist";
const char* const kBackFrame = "btn_back.png";
constexpr float kBackInset = 75.0f;

void addParticle(stagekit::Node* parent, const char* file, const Vec2& position, int zOrder) {
    // A particle file that cannot be loaded just leaves the effect out.
    if (stagekit::ParticleSystemQuad* particle = stagekit::ParticleSystemQuad::create(file)) {
        particle->setPosition(position);
        parent->addChild(particle, zOrder);
    }
}

} // namespace

LanguageSetScene* LanguageSetScene::create() {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) LanguageSetScene(),
        [](LanguageSetScene* scene) { return scene->init(); });
}

LanguageSetScene::~LanguageSetScene() {
    // The list is a child and could outlive the scene if something else holds it.
    if (_list)
        _list->setDataSource(nullptr);
}

void LanguageSetScene::onEnter() {
    CSceneEx::onEnter();
    // A scene enters again when one pushed over it is popped; without the flag a second set of
    // children would be added on top of the first.
    if (!_isViewBuilt) {
        _isViewBuilt = true;
        initView();
    }
}

void LanguageSetScene::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    if (stagekit::Sprite* background = stagekit::Sprite::create(kBackground)) {
        GameConfig::coverWindow(background);
        background->setPosition(w / 2, h / 2);
        addChild(background, -1);
    }
    addParticle(this, kBackgroundParticle, Vec2(0.5f * w, 0.5f * h), 0);
    // Behind the list's rows, as on the home scene.
    addParticle(this, kHeartParticle, Vec2(0.5f * w, 0.1f * h), 0);

    // The list hangs from the header strip: its middle-top at (0.5 W, 0.916 H) puts its
    // bottom-left corner at the window's.
    const float listHeight = kListOfWindow * h;
    // For a window 1000 high the list covers 0 to 916 and the header strip the remaining 84. The
    // scene passes itself as data source, so the table calls back into the methods below.
    _list = stagekit::TableView::create(this, stagekit::Size(w, listHeight));
    _list->setDirection(stagekit::ScrollView::Direction::VERTICAL);
    _list->setVerticalFillOrder(stagekit::TableView::VerticalFillOrder::TOP_DOWN);
    _list->setPosition(0, 0);
    // Added after the particles at the same z order, which is what draws the rows over them.
    addChild(_list);
    _list->reloadData();
    // Comes after reloadData(), so that the offset is worked out for the rows now in the list.
    _list->setContentOffset(_list->offsetShowingTop(), false);

    const float headerHeight = h - listHeight;
    // Alpha 0 makes the strip invisible; it is there to carry the touch guard below.
    _header = stagekit::LayerColor::create(stagekit::Color4B(255, 255, 255, 0), w, headerHeight);
    _header->setPosition(0, listHeight);
    addChild(_header, 1);
    auto* guard = stagekit::EventListenerTouchOneByOne::create();
    // A row tests a touch only against its own rectangle, not against the list's visible part, so
    // a row scrolled up under the strip would still answer. The strip lies in front at z order 1
    // and swallows such touches first.
    guard->setSwallowTouches(true);
    // The lambda takes the strip's pointer rather than `this`; the listener is tied to that same
    // node.
    stagekit::LayerColor* header = _header;
    guard->onTouchBegan = [header](stagekit::Touch* touch, stagekit::Event*) {
        const stagekit::Size& size = header->getContentSize();
        return stagekit::Rect(0, 0, size.width, size.height)
            .containsPoint(header->convertToNodeSpace(touch->getLocation()));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(guard, _header);

    _backButton = MySprite::createWithSpriteFrameName(
        kBackFrame, [this](stagekit::Ref* sender) { onBackClick(sender); }, CLICK_EFFECT_SHRINK);
    if (_backButton) {
        _backButton->setTouchAreaSizeScale(3.0f);
        _backButton->setPosition(kBackInset, h - kBackInset);
        // Shares z order 1 with the strip but is added later, so it lies in front of the strip and
        // its guard.
        addChild(_backButton, 1);
    }
}

stagekit::TableViewCell* LanguageSetScene::onCellProcess(stagekit::TableViewCell* cell,
                                                         ssize_t index) {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    // An index out of range hands the cell back untouched, which means null when none was passed
    // in.
    if (index < 0 || index >= languages->getSupportLanguageCount())
        return cell;
    const LanguageEntry entry = languages->getDisplayNameList()[static_cast<size_t>(index)];

    if (cell) {
        if (auto* row = dynamic_cast<LanguageListItem*>(cell->getChildByName(kRowName))) {
            // Reuses the existing row: only its language, text and tick change, and no second row
            // is stacked in the cell.
            row->updateView(entry.type, entry.name);
            return cell;
        }
    } else {
        cell = stagekit::TableViewCell::create();
        // Must be set before the row is placed, since the row is centred by the cell's size.
        // cellSizeForTable() ignores its argument, so the value of _list does not matter here.
        cell->setContentSize(cellSizeForTable(_list));
    }
    // A new cell, or a recycled one whose row could not be made before.
    if (LanguageListItem* row = LanguageListItem::create(entry.type, entry.name)) {
        const stagekit::Size& size = cell->getContentSize();
        row->setTag(0);
        row->setAnchorPoint(Vec2::kAnchorMiddle);
        row->setPosition(size.width / 2, size.height / 2);
        // Both the recycling branch above and getRow() look the row up by this name; without it a
        // reused cell would gain another row each time.
        row->setName(kRowName);
        cell->addChild(row);
    }
    return cell;
}

stagekit::Size LanguageSetScene::cellSizeForTable(stagekit::TableView*) {
    return stagekit::Size(stagekit::Director::getInstance()->getWinSize().width, kRowHeight);
}

stagekit::TableViewCell* LanguageSetScene::tableCellAtIndex(stagekit::TableView* table,
                                                            ssize_t idx) {
    // dequeueCell() gives null while there is no cell to reuse, and onCellProcess() then makes
    // one.
    return onCellProcess(table->dequeueCell(), idx);
}

ssize_t LanguageSetScene::numberOfCellsInTableView(stagekit::TableView*) {
    // Every entry of the list, offered or not.
    return MultiLanguageManager::getInstance()->getSupportLanguageCount();
}

LanguageListItem* LanguageSetScene::getRow(ssize_t index) const {
    // Null also before the view is built, and for a cell whose row could not be made.
    stagekit::TableViewCell* cell = _list ? _list->cellAtIndex(index) : nullptr;
    return cell ? dynamic_cast<LanguageListItem*>(cell->getChildByName(kRowName)) : nullptr;
}

void LanguageSetScene::onBackClick(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    stagekit::Director::getInstance()->popScene();
}
