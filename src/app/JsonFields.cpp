/*
 * Reads typed values out of parsed JSON without failing. The field readers look their member up
 * through findField, whose null covers both a non-object and a missing name, then check the type
 * before fetching, since RapidJSON asserts on a mismatched getter. Integer fields and colour
 * channels share readInt's conversion.
 */
#include "app/JsonFields.h"

#include "stagekit/base/NumberCast.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

uint8_t channel(const rapidjson::Value& value) {
    // Clamped before the narrowing cast, which would otherwise wrap: 300 gives 255, not 44.
    return static_cast<uint8_t>(std::clamp(readInt(value, 255), 0, 255));
}

} // namespace

const rapidjson::Value* findField(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

int32_t readInt(const rapidjson::Value& value, int32_t fallback) {
    if (value.IsInt())
        return value.GetInt();
    // Reached by 3.0 and by integers beyond int32 such as 3000000000, which IsInt rejects.
    return value.IsNumber() ? stagekit::clampToInt(value.GetDouble()) : fallback;
}

bool readWholeNumber(const rapidjson::Value& value, int32_t& out) {
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (!value.IsNumber())
        return false;
    const double d = value.GetDouble();
    // The range test must precede the cast, which is undefined for a double outside int32; 2.5
    // fails the trunc test.
    if (!std::isfinite(d) || d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX)
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

int32_t intField(const rapidjson::Value& object, const char* name, int32_t fallback) {
    const rapidjson::Value* value = findField(object, name);
    return value ? readInt(*value, fallback) : fallback;
}

double doubleField(const rapidjson::Value& object, const char* name, double fallback) {
    const rapidjson::Value* value = findField(object, name);
    return value && value->IsNumber() ? value->GetDouble() : fallback;
}

std::string stringField(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = findField(object, name);
    if (!value || !value->IsString())
        return std::string();
    return std::string(value->GetString(), value->GetStringLength());
}

bool trueField(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = findField(object, name);
    return value && value->IsTrue();
}

stagekit::Color3B colorField(const rapidjson::Value& object, const char* name,
                             const stagekit::Color3B& fallback) {
    const rapidjson::Value* value = findField(object, name);
    if (!value || !value->IsArray() || value->Size() < 3)
        return fallback;
    const rapidjson::Value& a = *value;
    return stagekit::Color3B(channel(a[0]), channel(a[1]), channel(a[2]));
}
