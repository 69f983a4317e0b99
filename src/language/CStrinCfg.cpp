/*
 * Fills the key-to-text table from the XML file named by a static path and answers lookups from
 * it. The path has to be set before the load that should use it, and setting it alone reloads
 * nothing.
 */
#include "language/CStrinCfg.h"

#include <tinyxml2.h>

#include "stagekit/platform/FileUtils.h"

std::string CStrinCfg::s_stringFile;

// The shared instance loads when it is first asked for, so a path set later needs an explicit
// loadString().
CStrinCfg::CStrinCfg() {
    loadString();
}

void CStrinCfg::setStringFile(const std::string& path) {
    s_stringFile = path;
}

const std::string& CStrinCfg::getStringFile() {
    return s_stringFile;
}

void CStrinCfg::loadString() {
    if (s_stringFile.empty())
        return;
    auto* files = stagekit::FileUtils::getInstance();
    if (!files->isFileExist(s_stringFile))
        return;
    std::string text = files->getStringFromFile(s_stringFile);

    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // Parsing finishes before the table is touched, so a malformed file cannot leave it half
    // replaced.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("string");
    if (!root)
        return;
    // The entries start at the first "item"; every later sibling counts, whatever its name.
    for (const tinyxml2::XMLElement* entry = root->FirstChildElement("item"); entry;
         entry = entry->NextSiblingElement()) {
        const char* key = entry->Attribute("key");
        const char* value = entry->Attribute("value");
        if (!key || !value)
            continue;
        // When a key occurs twice in the file, the later entry wins.
        _strings[key] = value;
    }
}

std::string CStrinCfg::operator[](const std::string& key) const {
    auto it = _strings.find(key);
    return it != _strings.end() ? it->second : key;
}

std::string getLocalString(const std::string& key) {
    return CSingleton<CStrinCfg>::getInstance()[key];
}
