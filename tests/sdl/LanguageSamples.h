/*
 * Pairs sample text in various scripts with the font file expected to cover it. Several languages
 * share a file: the Chinese, Japanese and Korean rows name one font, and the Latin-script rows,
 * Vietnamese included, share another with Russian, while Arabic and Thai each have their own.
 */
#pragma once

// A title and a few words in each interface language, and Thai, with the shipped font that
// must draw their letters.
struct LanguageSample {
    const char* language;
    const char* text;
    // A bare file name without a folder, so a user of the table has to supply the location.
    const char* font;
};

inline const LanguageSample kLanguageSamples[] = {
    {"English", "Play again · High score", "NotoSans-Regular.ttf"},
    {"Simplified Chinese", "简体中文 开始游戏 最高分", "wqy-microhei.ttc"},
    {"Traditional Chinese", "繁體中文 開始遊戲 鑽石", "wqy-microhei.ttc"},
    {"French", "Français : réessayer, œuvre", "NotoSans-Regular.ttf"},
    {"Italian", "Italiano: più giù, perché", "NotoSans-Regular.ttf"},
    {"German", "Deutsch: Größe, Übung", "NotoSans-Regular.ttf"},
    {"Spanish", "Español: ¡Jugar! ¿Año?", "NotoSans-Regular.ttf"},
    {"Russian", "Русский: Начать игру, ёж", "NotoSans-Regular.ttf"},
    {"Korean", "한국어 게임 시작 최고 점수", "wqy-microhei.ttc"},
    {"Japanese", "日本語「ゲームを始める」ハイスコア", "wqy-microhei.ttc"},
    {"Portuguese", "Português: Configurações, ação", "NotoSans-Regular.ttf"},
    {"Arabic", "العربية: ابدأ اللعبة مرة أخرى", "NotoSansArabic-Regular.ttf"},
    {"Vietnamese", "Tiếng Việt: Chơi lại, Điểm cao nhất", "NotoSans-Regular.ttf"},
    {"Thai", "ภาษาไทย: เริ่มเกมใหม่ ที่นี่", "NotoSansThai-Regular.ttf"},
};
