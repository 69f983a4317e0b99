#pragma once

#include "stagekit/base/Color.h"

#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>

// Fields of the data files' JSON objects (song, task, theme and topic lists, charts), read by
// one rule: a number becomes a whole number as stagekit::clampToInt has it (3.0 reads 3, 2.9
// reads 2, past the int range the nearer end of it, NaN 0); a field that is missing, or of
// another type, reads the fallback. Nothing here fails: a data file with a wrong field still
// loads.

// The member `name` of `object`; null when `object` is no object or has no such member.
const rapidjson::Value* findField(const rapidjson::Value& object, const char* name);

// A number as a whole number; `fallback` for anything else.
int32_t readInt(const rapidjson::Value& value, int32_t fallback = 0);
// A number with no fraction (3 or 3.0) inside the int range, into `out`: what a list of IDs
// holds, where 3.5 names nothing. False, `out` untouched, otherwise.
bool readWholeNumber(const rapidjson::Value& value, int32_t& out);

int32_t intField(const rapidjson::Value& object, const char* name, int32_t fallback = 0);
// Any number as it is; `fallback` otherwise.
double doubleField(const rapidjson::Value& object, const char* name, double fallback = 0.0);
std::string stringField(const rapidjson::Value& object, const char* name);
// Only JSON true is true ("true" and 1 are not).
bool trueField(const rapidjson::Value& object, const char* name);

// An array of at least three numbers as red, green and blue, each cut into 0..255; a channel
// that is no number is 255. `fallback` when the field is no such array.
stagekit::Color3B colorField(const rapidjson::Value& object, const char* name,
                             const stagekit::Color3B& fallback);
