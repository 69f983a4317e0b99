#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target shares: a package folder and a writable folder of its own, made once
// per process (in /dev/shm when there is one, since each input writes a file or two), and the
// game's singletons dropped between inputs so that each one starts from its files.
namespace fuzz {

// Creates the folders on first use and points FileUtils at them.
void usePackage();
const std::string& packagePath();
const std::string& writablePath();

// Writes a package file, folders created.
void writePackageFile(const std::string& relativePath, const std::string& bytes);
// A song list of one song, ID 1, whose chart is "song/chart.json"; written once per process.
void useOneSongList();
// The input as text.
std::string text(const uint8_t* data, size_t size);

// Drops every manager, the key-value store connection, the string table and the caches.
void dropGameState();

} // namespace fuzz
