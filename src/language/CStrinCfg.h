#pragma once

#include <map>
#include <string>

#include "language/CSingleton.h"

// The interface text table: key to text, loaded from a language's "strMap.xml".
// Loading another file replaces the keys it has and keeps all others.
class CStrinCfg {
public:
    // Loads from the current string file at once (nothing while the path is empty).
    CStrinCfg();

    // The path of the file the next loadString() reads; shared by all instances.
    static void setStringFile(const std::string& path);
    static const std::string& getStringFile();

    // Reads the current string file over the table. A missing or malformed file changes
    // nothing; entries without a "key" or "value" attribute are skipped.
    void loadString();

    // The text of `key`, or `key` itself when the table has none.
    std::string operator[](const std::string& key) const;
    bool hasKey(const std::string& key) const { return _strings.count(key) != 0; }

private:
    static std::string s_stringFile;
    std::map<std::string, std::string> _strings;
};

// The text of `key` in the current language, or `key` itself when missing.
std::string getLocalString(const std::string& key);
