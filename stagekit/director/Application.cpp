/*
 * Keeps the pointer to the current application delegate and one process-wide language code,
 * reduced to two lower-case letters when set.
 */
#include "stagekit/director/Application.h"

#include <cctype>

namespace stagekit {

Application* Application::s_instance = nullptr;

namespace {
std::string& languageCode() {
    static std::string code = "en";
    return code;
}
} // namespace

Application::Application() {
    s_instance = this;
}

Application::~Application() {
    // An older delegate destroyed after a newer one was constructed leaves the newer one
    // registered.
    if (s_instance == this)
        s_instance = nullptr;
}

Application* Application::getInstance() {
    return s_instance;
}

const char* Application::getCurrentLanguageCode() {
    // The pointer may dangle after the next setCurrentLanguageCode, which assigns the shared
    // string.
    return languageCode().c_str();
}

void Application::setCurrentLanguageCode(const std::string& code) {
    // "pt_BR" stops at the underscore and gives "pt"; "fil" has three letters and gives "en".
    std::string language;
    for (char c : code) {
        if (c == '_' || c == '-' || c == '.' || c == '@')
            break;
        if (std::isalpha(static_cast<unsigned char>(c)))
            language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Only a two-letter code is a language here; anything else keeps the default.
    languageCode() = language.size() == 2 ? language : "en";
}

} // namespace stagekit
