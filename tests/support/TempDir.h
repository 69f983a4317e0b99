/*
 * Gives a test its own folder for the lifetime of one object, with helpers to fill it and to read
 * files back as raw bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stagekit-XXXXXX").string();
        // mkdtemp edits its argument in place, so it gets a writable copy that ends in a null.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()))
            _path = std::string(buffer.data()) + "/";
    }
    ~TempDir() {
        std::error_code ec;
        // The path stays empty when no folder could be made, and then there is nothing to remove.
        if (!_path.empty())
            std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Always ends with '/'.
    const std::string& path() const { return _path; }

    // Writes `content` to `relative` (folders created), returning the full path.
    std::string write(const std::string& relative, const std::string& content) const {
        // `relative` must not start with '/': joining an absolute path would discard the temporary
        // folder.
        std::filesystem::path full = std::filesystem::path(_path) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full.string();
    }

    // A file that cannot be opened reads as an empty string.
    static std::string read(const std::string& fullPath) {
        std::ifstream in(fullPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string _path;
};
