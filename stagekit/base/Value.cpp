/*
 * Stores one value of a changing type as a tag plus a union, and converts it on request. Numbers
 * and booleans sit in the union itself, while text, arrays and dictionaries are heap objects owned
 * through a pointer. The tag decides which member may be read or deleted, so copying, moving and
 * resetting always change both together. Conversions switch on the same tag and fall back to zero,
 * false or empty.
 */
#include "stagekit/base/Value.h"

#include "stagekit/base/NumberCast.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace stagekit {

const Value Value::kNull;

Value::Value() {
    _u.i = 0;
}
Value::Value(int v) : _type(Type::INTEGER) {
    _u.i = v;
}
Value::Value(float v) : _type(Type::FLOAT) {
    _u.f = v;
}
Value::Value(double v) : _type(Type::DOUBLE) {
    _u.d = v;
}
Value::Value(bool v) : _type(Type::BOOLEAN) {
    _u.b = v;
}
Value::Value(const char* v) : _type(Type::STRING) {
    // A null pointer becomes empty text, since constructing a std::string from null is undefined.
    _u.s = new std::string(v ? v : "");
}
Value::Value(const std::string& v) : _type(Type::STRING) {
    _u.s = new std::string(v);
}
Value::Value(const ValueVector& v) : _type(Type::VECTOR) {
    _u.vec = new ValueVector(v);
}
Value::Value(ValueVector&& v) : _type(Type::VECTOR) {
    _u.vec = new ValueVector(std::move(v));
}
Value::Value(const ValueMap& v) : _type(Type::MAP) {
    _u.map = new ValueMap(v);
}
Value::Value(ValueMap&& v) : _type(Type::MAP) {
    _u.map = new ValueMap(std::move(v));
}
Value::Value(const Value& other) {
    copyFrom(other);
}
Value::Value(Value&& other) noexcept {
    moveFrom(other);
}
Value::~Value() {
    reset();
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is made before the old content goes, because `other` may live inside this
        // value's own container, as in assigning a vector's first element to the vector value
        // itself. It also leaves this value untouched if an allocation throws.
        Value copy(other);
        reset();
        moveFrom(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        reset();
        moveFrom(other);
    }
    return *this;
}

void Value::reset() {
    switch (_type) {
    case Type::STRING:
        delete _u.s;
        break;
    case Type::VECTOR:
        delete _u.vec;
        break;
    case Type::MAP:
        delete _u.map;
        break;
    default:
        break;
    }
    // Back to NONE, so that a second reset, or the destructor after it, finds nothing to delete.
    _type = Type::NONE;
    _u.i = 0;
}

void Value::copyFrom(const Value& other) {
    _type = other._type;
    switch (_type) {
    case Type::STRING:
        _u.s = new std::string(*other._u.s);
        break;
    case Type::VECTOR:
        _u.vec = new ValueVector(*other._u.vec);
        break;
    case Type::MAP:
        _u.map = new ValueMap(*other._u.map);
        break;
    default:
        // Nothing on the heap here, so copying the union copies the whole value.
        _u = other._u;
        break;
    }
}

void Value::moveFrom(Value& other) {
    _type = other._type;
    _u = other._u;
    // The source forgets the pointer, which leaves exactly one owner to delete it.
    other._type = Type::NONE;
    other._u.i = 0;
}

bool Value::operator==(const Value& other) const {
    // No conversion between types: integer 1 and double 1.0 are unequal.
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::INTEGER:
        return _u.i == other._u.i;
    case Type::FLOAT:
        return _u.f == other._u.f;
    case Type::DOUBLE:
        return _u.d == other._u.d;
    case Type::BOOLEAN:
        return _u.b == other._u.b;
    case Type::STRING:
        return *_u.s == *other._u.s;
    case Type::VECTOR:
        return *_u.vec == *other._u.vec;
    case Type::MAP:
        return *_u.map == *other._u.map;
    }
    return false;
}

int Value::asInt() const {
    switch (_type) {
    case Type::INTEGER:
        return _u.i;
    case Type::FLOAT:
        return clampToInt(_u.f);
    case Type::DOUBLE:
        return clampToInt(_u.d);
    case Type::BOOLEAN:
        return _u.b ? 1 : 0;
    case Type::STRING:
        // Reading stops at the first character that is not part of a whole number: "12abc" gives
        // 12, "3.9" gives 3 and "abc" gives 0. "3000000000" fits a long long and is then clamped
        // to 2147483647.
        return clampToInt(static_cast<double>(std::strtoll(_u.s->c_str(), nullptr, 10)));
    default:
        return 0;
    }
}

double Value::asDouble() const {
    switch (_type) {
    case Type::INTEGER:
        return _u.i;
    case Type::FLOAT:
        return _u.f;
    case Type::DOUBLE:
        return _u.d;
    case Type::BOOLEAN:
        return _u.b ? 1.0 : 0.0;
    case Type::STRING:
        return std::strtod(_u.s->c_str(), nullptr);
    default:
        return 0.0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (_type) {
    case Type::INTEGER:
        return _u.i != 0;
    case Type::FLOAT:
        return _u.f != 0.0f;
    case Type::DOUBLE:
        return _u.d != 0.0;
    case Type::BOOLEAN:
        return _u.b;
    case Type::STRING:
        // Only these three texts are false; "0.0" and "no" are true.
        return !(*_u.s == "0" || *_u.s == "false" || _u.s->empty());
    default:
        return false;
    }
}

std::string Value::asString() const {
    // The stream keeps its default precision of six significant digits, so the double 1234567.0
    // becomes "1.23457e+06" and does not read back to the same value.
    std::ostringstream out;
    switch (_type) {
    case Type::STRING:
        return *_u.s;
    case Type::INTEGER:
        out << _u.i;
        break;
    case Type::FLOAT:
        out << _u.f;
        break;
    case Type::DOUBLE:
        out << _u.d;
        break;
    case Type::BOOLEAN:
        return _u.b ? "true" : "false";
    default:
        return "";
    }
    return out.str();
}

namespace {
ValueVector& emptyVector() {
    static ValueVector empty;
    // Emptied on every call, because the non-const accessor lets callers write into this shared
    // object. Such writes reach no Value and are gone at the next call.
    empty.clear();
    return empty;
}
ValueMap& emptyMap() {
    static ValueMap empty;
    empty.clear();
    return empty;
}
} // namespace

const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_u.vec : emptyVector();
}
ValueVector& Value::asValueVector() {
    return _type == Type::VECTOR ? *_u.vec : emptyVector();
}
const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_u.map : emptyMap();
}
ValueMap& Value::asValueMap() {
    return _type == Type::MAP ? *_u.map : emptyMap();
}

} // namespace stagekit
