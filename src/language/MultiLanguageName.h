#pragma once

#include <rapidjson/document.h>
#include <string>

#include "stagekit/base/Ref.h"

// One text from a data file (a song title, a topic name, a task name) in every
// interface language. Read through getName(), which follows the current language.
class MultiLanguageName : public stagekit::Ref {
public:
    // Number of per-language variants, one per LanguageType value.
    static constexpr int kLanguageCount = 18;

    // Fills a new record from the "nameEN" ... "nameTH" members of a JSON object.
    // The caller owns the returned reference (it is not autoreleased). Members that
    // are absent or not strings leave their variant empty; a non-object gives an
    // empty record.
    static MultiLanguageName* parse(const rapidjson::Value& json);

    MultiLanguageName() = default;

    // The variant of the current interface language, else the English one.
    std::string getName() const;

    // The variant of one language by LanguageType value; empty outside 0..17.
    std::string getNameByType(int type) const;
    void setNameByType(int type, const std::string& name);

    virtual std::string getNameEN() const { return _names[0]; }
    virtual void setNameEN(const std::string& v) { _names[0] = v; }
    virtual std::string getNameCN() const { return _names[1]; }
    virtual void setNameCN(const std::string& v) { _names[1] = v; }
    virtual std::string getNameTW() const { return _names[2]; }
    virtual void setNameTW(const std::string& v) { _names[2] = v; }
    virtual std::string getNameFR() const { return _names[3]; }
    virtual void setNameFR(const std::string& v) { _names[3] = v; }
    virtual std::string getNameIT() const { return _names[4]; }
    virtual void setNameIT(const std::string& v) { _names[4] = v; }
    virtual std::string getNameDE() const { return _names[5]; }
    virtual void setNameDE(const std::string& v) { _names[5] = v; }
    virtual std::string getNameES() const { return _names[6]; }
    virtual void setNameES(const std::string& v) { _names[6] = v; }
    virtual std::string getNameNL() const { return _names[7]; }
    virtual void setNameNL(const std::string& v) { _names[7] = v; }
    virtual std::string getNameRU() const { return _names[8]; }
    virtual void setNameRU(const std::string& v) { _names[8] = v; }
    virtual std::string getNameKR() const { return _names[9]; }
    virtual void setNameKR(const std::string& v) { _names[9] = v; }
    virtual std::string getNameJP() const { return _names[10]; }
    virtual void setNameJP(const std::string& v) { _names[10] = v; }
    virtual std::string getNameHU() const { return _names[11]; }
    virtual void setNameHU(const std::string& v) { _names[11] = v; }
    virtual std::string getNamePT() const { return _names[12]; }
    virtual void setNamePT(const std::string& v) { _names[12] = v; }
    virtual std::string getNameAR() const { return _names[13]; }
    virtual void setNameAR(const std::string& v) { _names[13] = v; }
    virtual std::string getNameNO() const { return _names[14]; }
    virtual void setNameNO(const std::string& v) { _names[14] = v; }
    virtual std::string getNamePL() const { return _names[15]; }
    virtual void setNamePL(const std::string& v) { _names[15] = v; }
    virtual std::string getNameVN() const { return _names[16]; }
    virtual void setNameVN(const std::string& v) { _names[16] = v; }
    virtual std::string getNameTH() const { return _names[17]; }
    virtual void setNameTH(const std::string& v) { _names[17] = v; }

private:
    std::string _names[kLanguageCount];
};
