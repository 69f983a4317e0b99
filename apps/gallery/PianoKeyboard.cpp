/*
 * Builds an octave of piano keys as coloured rectangles and turns touches and computer keys into
 * note callbacks. initWithSize creates the key nodes and registers two listeners, whose handlers
 * go through press and release. Those two look the key up by pitch name, change its count of
 * holders and repaint it; press also runs the callback. The touch handlers find the key with keyAt
 * and remember it per touch id in _fingers, so a later move or lift releases the key that finger
 * was holding.
 */
#include "apps/gallery/PianoKeyboard.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventKeyboard.h"
#include "stagekit/events/EventListenerKeyboard.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/LayerColor.h"

#include <algorithm>

using namespace stagekit;

namespace {

const char* const kWhite[] = {"c1", "d1", "e1", "f1", "g1", "a1", "b1", "c2"};
// Each black key sits after the white key of this index.
const std::pair<const char*, int> kBlack[] = {
    {"#c1", 0}, {"#d1", 1}, {"#f1", 3}, {"#g1", 4}, {"#a1", 5}};
// Runs parallel to kWhite: KEY_A plays c1 and KEY_K plays c2. The loops over both count to a fixed
// 8, so the two arrays must keep that length.
const KeyCode kKeyboard[] = {KeyCode::KEY_A, KeyCode::KEY_S, KeyCode::KEY_D, KeyCode::KEY_F,
                             KeyCode::KEY_G, KeyCode::KEY_H, KeyCode::KEY_J, KeyCode::KEY_K};

const Color3B kWhiteUp(250, 250, 246);
const Color3B kWhiteDown(255, 200, 90);
const Color3B kBlackUp(28, 28, 34);
const Color3B kBlackDown(230, 140, 40);

} // namespace

PianoKeyboard* PianoKeyboard::create(const Size& size) {
    auto* keyboard = new PianoKeyboard();
    if (keyboard->initWithSize(size)) {
        keyboard->autorelease();
        return keyboard;
    }
    delete keyboard;
    return nullptr;
}

bool PianoKeyboard::initWithSize(const Size& size) {
    if (!Node::init())
        return false;
    setContentSize(size);
    const float whiteWidth = size.width / 8.0f;
    const float gap = 3.0f;
    for (int i = 0; i < 8; ++i) {
        Key key;
        key.name = kWhite[i];
        key.node = LayerColor::create(Color4B(kWhiteUp, 255), whiteWidth - gap, size.height);
        key.node->setPosition(i * whiteWidth + gap / 2, 0);
        addChild(key.node, 0);
        _keys.push_back(key);
    }
    const float blackWidth = whiteWidth * 0.6f, blackHeight = size.height * 0.6f;
    for (const auto& black : kBlack) {
        Key key;
        key.name = black.first;
        key.black = true;
        key.node = LayerColor::create(Color4B(kBlackUp, 255), blackWidth, blackHeight);
        // Puts the black key astride the boundary after its white key. With a total width of 400,
        // whiteWidth is 50 and blackWidth 30, so #f1 (index 3) starts at 4 * 50 - 15 = 185 and
        // ends at 215, around 200.
        key.node->setPosition((black.second + 1) * whiteWidth - blackWidth / 2,
                              size.height - blackHeight);
        addChild(key.node, 1);
        _keys.push_back(key);
    }
    for (const Key& key : _keys)
        _names.push_back(key.name);

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* touch, Event*) {
        const std::string name = keyAt(touch->getLocation());
        // A touch that starts off the keys is neither claimed nor recorded, so sliding it onto a
        // key later plays nothing.
        if (name.empty())
            return false;
        _fingers.emplace_back(touch->getId(), name);
        press(name);
        return true;
    };
    touches->onTouchMoved = [this](Touch* touch, Event*) {
        for (auto& finger : _fingers) {
            if (finger.first != touch->getId())
                continue;
            const std::string name = keyAt(touch->getLocation());
            if (name == finger.second)
                return;
            release(finger.second);
            // The entry stays, with an empty name, when the finger slides off the keys, so sliding
            // back on plays a key again.
            finger.second = name;
            if (!name.empty())
                press(name);
            return;
        }
    };
    auto lift = [this](Touch* touch, Event*) {
        for (auto it = _fingers.begin(); it != _fingers.end(); ++it)
            if (it->first == touch->getId()) {
                if (!it->second.empty())
                    release(it->second);
                _fingers.erase(it);
                return;
            }
    };
    touches->onTouchEnded = lift;
    touches->onTouchCancelled = lift;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode code, Event*) {
        for (int i = 0; i < 8; ++i)
            if (kKeyboard[i] == code)
                press(kWhite[i]);
    };
    keys->onKeyReleased = [this](KeyCode code, Event*) {
        for (int i = 0; i < 8; ++i)
            if (kKeyboard[i] == code)
                release(kWhite[i]);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

PianoKeyboard::Key* PianoKeyboard::find(const std::string& name) {
    for (Key& key : _keys)
        if (key.name == name)
            return &key;
    return nullptr;
}

const PianoKeyboard::Key* PianoKeyboard::find(const std::string& name) const {
    return const_cast<PianoKeyboard*>(this)->find(name);
}

LayerColor* PianoKeyboard::getKey(const std::string& name) const {
    const Key* key = find(name);
    return key ? key->node : nullptr;
}

bool PianoKeyboard::isKeyDown(const std::string& name) const {
    const Key* key = find(name);
    return key && key->presses > 0;
}

std::string PianoKeyboard::keyAt(const Vec2& worldPoint) const {
    // Black keys first: they lie over the white ones.
    for (auto it = _keys.rbegin(); it != _keys.rend(); ++it) {
        const Vec2 local = it->node->convertToNodeSpace(worldPoint);
        const Size& size = it->node->getContentSize();
        // The right and top edges are excluded. A point in the gap between two white keys, where
        // no black key covers it, matches nothing.
        if (local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height)
            return it->name;
    }
    return "";
}

void PianoKeyboard::press(const std::string& name) {
    Key* key = find(name);
    if (!key)
        return;
    // Counts holders instead of keeping a flag: two fingers on c1 make 2, and lifting one leaves
    // 1, so the key stays coloured. The callback below runs for each press, even when the key is
    // already down.
    ++key->presses;
    paint(*key);
    if (_callback) {
        // Calls a copy, so a callback that replaces _callback through setKeyCallback does not
        // destroy the function that is still running.
        KeyCallback call = _callback;
        call(name);
    }
}

void PianoKeyboard::release(const std::string& name) {
    // A release with no matching press is ignored, which keeps the count from going below zero.
    Key* key = find(name);
    if (!key || key->presses == 0)
        return;
    --key->presses;
    paint(*key);
}

void PianoKeyboard::paint(Key& key) {
    const bool down = key.presses > 0;
    key.node->setColor(key.black ? (down ? kBlackDown : kBlackUp) : (down ? kWhiteDown : kWhiteUp));
}
