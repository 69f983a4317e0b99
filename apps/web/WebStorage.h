#pragma once

#include <functional>
#include <string>

// The writable folder of the page: the browser's IndexedDB mounted at a folder of the file
// system (IDBFS). What is written there lives in memory until it is copied out; `save` copies
// what changed at once, in a database transaction begun and committed in the same task, so a
// write survives the tab closed right after it. Copies also run when the page is
// hidden or left. Nothing is copied when the stored files could not be read.
namespace web_storage {

// Mounts `folder` and reads what the browser kept; `done` runs with whether that worked
// (false: the folder still works, in memory only).
void mount(const std::string& folder, std::function<void(bool)> done);
void save();

} // namespace web_storage
