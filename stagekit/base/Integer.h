#pragma once

#include "stagekit/base/Ref.h"

#include <cstdint>

namespace stagekit {

// A reference-counted box around one signed 32-bit integer, carried by notifications.
class Integer : public Ref {
public:
    static Integer* create(int32_t value) {
        auto* box = new Integer(value);
        box->autorelease();
        return box;
    }
    int32_t getValue() const { return _value; }

private:
    explicit Integer(int32_t value) : _value(value) {}
    int32_t _value;
};

} // namespace stagekit
