#include "stagekit/platform/FileUtils.h"

#include <tinyxml2.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace stagekit {

namespace fs = std::filesystem;

namespace {

// Separate from the member _mutex, which cannot guard the creation and destruction of the object
// it lives in.
std::mutex s_instanceMutex;

std::string withTrailingSlash(std::string dir) {
    // Empty stays empty; adding a slash would turn it into the filesystem root.
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// An empty name means the current folder. If the system cannot make the path absolute, the text is
// kept as given, with its slash.
std::string absoluteDir(const std::string& dir) {
    std::error_code ec;
    fs::path path = dir.empty() ? fs::current_path(ec) : fs::absolute(dir, ec);
    if (ec)
        return withTrailingSlash(dir);
    // Folds "." and ".." by text alone, without following links: "/game/x/../res" becomes
    // "/game/res/".
    return withTrailingSlash(path.lexically_normal().string());
}

// The name a program has before it names itself: how it was started, without the folder.
std::string programName() {
#ifdef __GLIBC__
    if (program_invocation_short_name && program_invocation_short_name[0] != '\0')
        return program_invocation_short_name;
#endif
    return "stagekit";
}

// The application's own folder under the user's data home.
std::string defaultWritablePath(const std::string& applicationName) {
    const std::string folder = withTrailingSlash(applicationName);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over in favour of HOME. For an application "demo", "/data" here
    // gives "/data/demo/", while a HOME of "/home/u" gives "/home/u/.local/share/demo/".
    if (dataHome && dataHome[0] == '/')
        return withTrailingSlash(dataHome) + folder;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return withTrailingSlash(home) + ".local/share/" + folder;
    // With neither variable usable, the folder goes under the current one.
    return absoluteDir("") + folder;
}

// True for folders as well as files. Links are followed, so a link to nothing counts as missing.
bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readWholeFile(const std::string& path, Data& out) {
    out.clear();
    // Keeps out folders and also named pipes, where opening could block until a writer appears.
    if (!isRegularFile(path))
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char chunk[64 * 1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart, and a partly read
    // file is dropped rather than returned.
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        out.clear();
    return ok;
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        // One call may take fewer bytes than asked. Of 10000 bytes, a first call taking 4096
        // leaves 5904 for the next round.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes next to the target and renames over it, so readers see the old file or the whole
// new one, never a part.
bool writeFileAtomically(const unsigned char* data, size_t size, const std::string& fullPath) {
    if (fullPath.empty() || fullPath.back() == '/')
        return false;
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep writers in different processes and threads apart. The temporary
    // file sits in the target's own folder because rename does not work across filesystems.
    std::string temp = fullPath + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write and the descriptor is not
    // leaked.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), fullPath.c_str()) == 0;
    // The target still has its old content here, as just the temporary file was touched.
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(fullPath).parent_path().string();
    // A bare file name has no parent path, so the current folder is synced. The target is already
    // replaced at this point, so a failure here does not change the result.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// --- XML property lists -------------------------------------------------------------------

Value parsePlistValue(const tinyxml2::XMLElement* element);

// GetText returns null for an element without text; the empty string lets callers use the result
// directly as a C string.
const char* textOf(const tinyxml2::XMLElement* element) {
    const char* text = element->GetText();
    return text ? text : "";
}

Value parsePlistDict(const tinyxml2::XMLElement* element) {
    ValueMap map;
    const tinyxml2::XMLElement* child = element->FirstChildElement();
    while (child) {
        // Something other than a key where a pair should start is skipped, and reading resumes at
        // the next key.
        if (std::strcmp(child->Name(), "key") != 0) {
            child = child->NextSiblingElement();
            continue;
        }
        std::string key = textOf(child);
        const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
        // A last key without a value is dropped; the pairs read so far are kept.
        if (!valueElement)
            break;
        if (std::strcmp(valueElement->Name(), "key") == 0) {
            // A key without a value; the next key starts a new pair.
            child = valueElement;
            // Keys a and b followed by the integer 1 therefore give just b = 1.
            continue;
        }
        // When a key occurs twice, the later value replaces the earlier one.
        map[key] = parsePlistValue(valueElement);
        child = valueElement->NextSiblingElement();
    }
    return Value(std::move(map));
}

// Elements of an unknown kind become null values instead of being left out, so the others keep
// their index.
Value parsePlistArray(const tinyxml2::XMLElement* element) {
    ValueVector vector;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
        vector.push_back(parsePlistValue(child));
    return Value(std::move(vector));
}

Value parsePlistInteger(const char* text) {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text)
        return Value(0);
    // Numbers too large for int are kept as doubles: 42 stays an int, 3000000000 becomes a double.
    // Text without digits has already given 0.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return Value(std::strtod(text, nullptr));
    return Value(static_cast<int>(v));
}

// Chooses by element name and calls itself through parsePlistDict and parsePlistArray for nested
// values. Dates stay text, and an unknown element gives a null value.
Value parsePlistValue(const tinyxml2::XMLElement* element) {
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0)
        return parsePlistDict(element);
    if (std::strcmp(name, "array") == 0)
        return parsePlistArray(element);
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0)
        return Value(textOf(element));
    if (std::strcmp(name, "integer") == 0)
        return parsePlistInteger(textOf(element));
    if (std::strcmp(name, "real") == 0)
        return Value(std::strtod(textOf(element), nullptr));
    if (std::strcmp(name, "true") == 0)
        return Value(true);
    if (std::strcmp(name, "false") == 0)
        return Value(false);
    if (std::strcmp(name, "data") == 0) {
        // Base64 in property lists is often wrapped over lines; the text itself is kept.
        std::string text;
        for (const char* p = textOf(element); *p; ++p)
            if (!std::isspace(static_cast<unsigned char>(*p)))
                text += *p;
        return Value(text);
    }
    return Value();
}

// The top-level value of a property list: the first element inside <plist>, or the root
// element itself when the file has no <plist> wrapper.
Value parsePlist(const char* data, size_t size) {
    if (!data || size == 0)
        return Value();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS)
        return Value();
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root)
        return Value();
    if (std::strcmp(root->Name(), "plist") == 0)
        root = root->FirstChildElement();
    return root ? parsePlistValue(root) : Value();
}

} // namespace

// The lock covers creation, not later use of the pointer, so destroyInstance must not run while
// another thread still works with it.
FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    return &Singleton<FileUtils>::getInstance();
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    Singleton<FileUtils>::releaseInstance();
}

// Members are initialised in the order of their declaration, so _applicationName has to stay
// declared before _writablePath, which is built from it. The single search path "" is the package
// root itself.
FileUtils::FileUtils()
    : _packageRoot(absoluteDir("")), _applicationName(programName()),
      _writablePath(defaultWritablePath(_applicationName)), _searchPaths{""} {}

void FileUtils::setApplicationName(const std::string& name) {
    std::lock_guard<std::mutex> lock(_mutex);
    _applicationName = name.empty() ? programName() : name;
    // The default folder follows the name until a path is set explicitly. The new folder may not
    // exist yet, so the created flag is cleared with it.
    if (!_writablePathSet) {
        _writablePath = defaultWritablePath(_applicationName);
        _writableCreated = false;
    }
}

std::string FileUtils::getApplicationName() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _applicationName;
}

void FileUtils::setPackageRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _packageRoot = absoluteDir(dir);
    ++_searchGeneration;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = absoluteDir(dir);
    _writablePathSet = true;
    _writableCreated = false;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_writableCreated) {
        std::error_code ec;
        fs::create_directories(_writablePath, ec);
        // Remembered only once the folder is really there, so a failed creation is tried again on
        // the next call. The path is returned either way.
        _writableCreated = isDirectory(_writablePath);
    }
    return _writablePath;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths = paths;
    ++_searchGeneration;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (front)
        _searchPaths.insert(_searchPaths.begin(), path);
    else
        _searchPaths.push_back(path);
    ++_searchGeneration;
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::resolve(const std::string& filename, bool* inPackage) const {
    if (inPackage)
        *inPackage = false;
    if (filename.empty())
        return "";
    // Absolute names skip the search paths and leave inPackage false, so the decode hook does not
    // see them.
    if (isAbsolutePath(filename))
        return pathExists(filename) ? filename : "";

    std::string root;
    std::vector<std::string> searchPaths;
    {
        // Working on copies keeps the disk checks outside the lock, and the list cannot change
        // during the loop.
        std::lock_guard<std::mutex> lock(_mutex);
        root = _packageRoot;
        searchPaths = _searchPaths;
    }
    for (const std::string& searchPath : searchPaths) {
        // With root "/game/" and search path "hd", "a.png" is tried as "/game/hd/a.png"; the
        // search path "" gives "/game/a.png".
        std::string dir = isAbsolutePath(searchPath) ? withTrailingSlash(searchPath)
                                                     : root + withTrailingSlash(searchPath);
        std::string candidate = dir + filename;
        // Folders match too; callers that need a file or a folder check the kind themselves.
        if (!pathExists(candidate))
            continue;
        if (inPackage) {
            // Normalised before comparing, so "/game/../other/a.png" counts as "/other/a.png",
            // outside the package. The slash ending the root keeps "/game2/a.png" from matching
            // "/game/".
            std::string normal = fs::path(candidate).lexically_normal().string();
            *inPackage = normal.compare(0, root.size(), root) == 0;
        }
        return candidate;
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    return resolve(filename, nullptr);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string full = resolve(filename, nullptr);
    return !full.empty() && isRegularFile(full);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty())
        return false;
    if (isAbsolutePath(path))
        return isDirectory(path);
    std::string full = resolve(path, nullptr);
    return !full.empty() && isDirectory(full);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    bool inPackage = false;
    std::string full = resolve(filename, &inPackage);
    Data data;
    // A missing file, a failed read and an empty file look the same to the caller: an empty
    // buffer.
    if (full.empty() || !readWholeFile(full, data))
        return Data();
    // The hook receives the name as the caller asked for it, not the resolved path.
    if (inPackage)
        decodeIfRegistered(filename, data);
    return data;
}

void FileUtils::decodeIfRegistered(const std::string& filename, Data& data) const {
    size_t dot = filename.rfind('.');
    if (dot == std::string::npos)
        return;
    // Taken without the dot and compared with case, so "a.PNG" needs a key registered for "PNG".
    std::string extension = filename.substr(dot + 1);
    DataDecodeFun fun;
    int32_t key;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _cryptoKeys.find(extension);
        if (!_decodeFun || it == _cryptoKeys.end())
            return;
        // Copied so that the hook runs unlocked; _mutex is not recursive, and a hook calling back
        // into FileUtils would otherwise deadlock.
        fun = _decodeFun;
        key = it->second;
    }
    // The hook takes the size as int32_t, so a larger buffer is left as it was read.
    if (data.size() > static_cast<size_t>(INT32_MAX))
        return;
    int32_t size = static_cast<int32_t>(data.size());
    // For 100 bytes, a hook that sets size to 96 cuts the last 4, while 120 or -1 leaves the
    // length at 100.
    fun(filename, data.data(), &size, key);
    // The hook may only shorten the buffer; anything else is ignored.
    if (size >= 0 && static_cast<size_t>(size) < data.size())
        data.resize(static_cast<size_t>(size));
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    return getValueMapFromData(reinterpret_cast<const char*>(data.data()), data.size());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    Value root = parsePlist(reinterpret_cast<const char*>(data.data()), data.size());
    // A dictionary or an unreadable file gives an empty vector, the same as an empty array.
    if (root.getType() != Value::Type::VECTOR)
        return ValueVector();
    return std::move(root.asValueVector());
}

// Parses the caller's bytes as they are; the decode hook is applied to file reads, not here.
ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
    Value root = parsePlist(data, size);
    if (root.getType() != Value::Type::MAP)
        return ValueMap();
    return std::move(root.asValueMap());
}

// No search path or writable path is added, and the parent folder must already exist, or the write
// returns false.
bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeFileAtomically(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                               fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    return writeFileAtomically(data.data(), data.size(), fullPath);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty())
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks for the outcome instead of using the result of create_directories, which is also false
    // when the folder was already there.
    return isDirectory(path);
}

bool FileUtils::removeFile(const std::string& path) const {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

// A null function turns decoding off while the registered keys stay.
void FileUtils::setDataDecodeFun(DataDecodeFun fun) {
    std::lock_guard<std::mutex> lock(_mutex);
    _decodeFun = fun;
}

// The extension is given without its dot, as decodeIfRegistered looks it up. Registering it again
// replaces the key.
void FileUtils::setEnableDataCrypto(std::string extension, int32_t key) {
    std::lock_guard<std::mutex> lock(_mutex);
    _cryptoKeys[std::move(extension)] = key;
}

void FileUtils::setDisableDataCrypto(const std::string& extension) {
    std::lock_guard<std::mutex> lock(_mutex);
    _cryptoKeys.erase(extension);
}

} // namespace stagekit
