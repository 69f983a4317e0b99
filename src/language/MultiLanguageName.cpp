/*
 * Keeps one text in 18 languages as an array indexed by language type, filled from JSON by parse()
 * and read back through getName() or by type.
 */
#include "language/MultiLanguageName.h"

#include "language/MultiLanguageManager.h"

namespace {

// The position is the language type and the index into _names, so the order must match the
// header's accessors: "nameFR" at 3 is what getNameFR() reads.
const char* const kMemberNames[MultiLanguageName::kLanguageCount] = {
    "nameEN", "nameCN", "nameTW", "nameFR", "nameIT", "nameDE", "nameES", "nameNL", "nameRU",
    "nameKR", "nameJP", "nameHU", "namePT", "nameAR", "nameNO", "namePL", "nameVN", "nameTH"};

} // namespace

MultiLanguageName* MultiLanguageName::parse(const rapidjson::Value& json) {
    auto* name = new MultiLanguageName();
    if (!json.IsObject())
        return name;
    for (int i = 0; i < kLanguageCount; ++i) {
        auto it = json.FindMember(kMemberNames[i]);
        // Passing the length keeps text after an embedded zero character.
        if (it != json.MemberEnd() && it->value.IsString())
            name->_names[i].assign(it->value.GetString(), it->value.GetStringLength());
    }
    return name;
}

std::string MultiLanguageName::getNameByType(int type) const {
    return type >= 0 && type < kLanguageCount ? _names[type] : std::string();
}

void MultiLanguageName::setNameByType(int type, const std::string& name) {
    if (type >= 0 && type < kLanguageCount)
        _names[type] = name;
}

std::string MultiLanguageName::getName() const {
    int type = MultiLanguageManager::getInstance()->getCurLanguageType();
    // A variant that is present but empty also falls back to index 0.
    if (type >= 0 && type < kLanguageCount && !_names[type].empty())
        return _names[type];
    return _names[0];
}
