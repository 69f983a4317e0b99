#pragma once

#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>

// Base64 text (standard alphabet, "=" padding, no line breaks) of the package's data files and
// of the whole numbers kept in the key-value store.

// The Base64 text of `size` bytes at `data`.
std::string vexaSaveData(const unsigned char* data, uint32_t size);
std::string vexaSaveData(const std::string& bytes);

// The bytes of Base64 text. Decoding stops at the first "=" or character outside the alphabet
// and never fails: the bytes decoded up to there are the result.
std::string vexaParseData(const std::string& text);
std::string vexaParseData(const char* text, size_t length);

// A package file parsed as JSON into `document`; false when the file is missing or holds no
// JSON. readEncodedJson is for the ".data" files: their Base64 text is decoded first.
bool readJsonFile(const std::string& file, rapidjson::Document& document);
bool readEncodedJson(const std::string& file, rapidjson::Document& document);
