#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace stagekit {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// A tagged value as read from property lists: numbers, booleans, text, arrays and dictionaries.
// The `as*` conversions never fail: text is parsed as a number where a number is asked for.
class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    static const Value kNull;

    Value();
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Reading a container of another type yields an empty one.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();

private:
    void reset();
    void copyFrom(const Value& other);
    void moveFrom(Value& other);

    Type _type = Type::NONE;
    union {
        int i;
        float f;
        double d;
        bool b;
        std::string* s;
        ValueVector* vec;
        ValueMap* map;
    } _u;
};

} // namespace stagekit
