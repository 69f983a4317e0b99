#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace stagekit {
class LayerColor;
class Touch;
} // namespace stagekit

// One octave of a piano, c1 to c2: eight white keys and five black ones drawn as coloured
// rectangles. A key goes down under a finger, and a finger sliding onto another key plays
// that one too; several fingers play at once. The A S D F G H J K keys of the keyboard play
// the white keys.
class PianoKeyboard : public stagekit::Node {
public:
    using KeyCallback = std::function<void(const std::string& name)>;

    static PianoKeyboard* create(const stagekit::Size& size);
    bool initWithSize(const stagekit::Size& size);

    // Called with the key's pitch name ("c1", "#c1", ...) each time a key goes down.
    void setKeyCallback(KeyCallback callback) { _callback = std::move(callback); }

    // The key drawn for a pitch name, null when the octave has none.
    stagekit::LayerColor* getKey(const std::string& name) const;
    // The key under a point in world space, "" for none.
    std::string keyAt(const stagekit::Vec2& worldPoint) const;
    bool isKeyDown(const std::string& name) const;
    const std::vector<std::string>& getKeyNames() const { return _names; }

protected:
    PianoKeyboard() = default;

private:
    struct Key {
        std::string name;
        bool black = false;
        stagekit::LayerColor* node = nullptr;
        int presses = 0; // fingers or keys holding it down
    };
    Key* find(const std::string& name);
    const Key* find(const std::string& name) const;
    void press(const std::string& name);
    void release(const std::string& name);
    void paint(Key& key);

    std::vector<Key> _keys; // black keys last: they are drawn over the white ones
    std::vector<std::string> _names;
    std::vector<std::pair<int, std::string>> _fingers; // touch id -> key under it
    KeyCallback _callback;
};
