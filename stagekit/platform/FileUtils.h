#pragma once

#include "stagekit/base/Singleton.h"
#include "stagekit/base/Value.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace stagekit {

using Data = std::vector<unsigned char>;

// Finds and reads files. Relative names are looked up in the read-only package root under
// each search path in order; the writable path is where the game keeps what it writes.
// Package reads pass through the registered decode hook for the registered extensions.
class FileUtils {
public:
    // Decodes a buffer in place; may only lower *size.
    using DataDecodeFun = void (*)(const std::string& fileName, unsigned char* buffer,
                                   int32_t* size, int32_t key);

    static FileUtils* getInstance();
    static void destroyInstance();

    void setPackageRoot(const std::string& dir);
    const std::string& getPackageRoot() const { return _packageRoot; }
    // Names the application's own folder in the user's data home ($XDG_DATA_HOME, else
    // ~/.local/share), the default writable path; until set (or when set empty) the program's
    // name. A writable path set explicitly stays.
    void setApplicationName(const std::string& name);
    std::string getApplicationName() const;
    void setWritablePath(const std::string& dir);
    // Always ends with '/'. Created on first use when missing.
    std::string getWritablePath() const;

    // Search paths are relative to the package root, or absolute; "" is the root itself.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // Changes whenever the package root or the search paths change: a name resolved before may
    // resolve elsewhere now.
    unsigned getSearchGeneration() const { return _searchGeneration.load(); }

    bool isAbsolutePath(const std::string& path) const;
    // Full path of the first match, or "" when the file exists nowhere.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    std::string getStringFromFile(const std::string& filename) const;
    Data getDataFromFile(const std::string& filename) const;
    // An XML property list whose root is a dictionary (or an array, for the vector form).
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* data, size_t size) const;

    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    // Creates every missing folder on the way.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;

    void setDataDecodeFun(DataDecodeFun fun);
    void setEnableDataCrypto(std::string extension, int32_t key);
    void setDisableDataCrypto(const std::string& extension);

private:
    friend class Singleton<FileUtils>;
    FileUtils();
    // Full path of `filename`; `inPackage` tells whether a relative name was found inside
    // the package root (absolute names never count as package reads).
    std::string resolve(const std::string& filename, bool* inPackage) const;
    // Applies the decode hook when `filename` was resolved inside the package.
    void decodeIfRegistered(const std::string& filename, Data& data) const;

    std::string _packageRoot;
    std::string _applicationName;
    std::string _writablePath;
    bool _writablePathSet = false; // by setWritablePath, not the default
    mutable bool _writableCreated = false;
    std::vector<std::string> _searchPaths;
    std::atomic<unsigned> _searchGeneration{0};
    DataDecodeFun _decodeFun = nullptr;
    std::map<std::string, int32_t> _cryptoKeys;
    mutable std::mutex _mutex; // textures load on a worker thread
};

} // namespace stagekit
