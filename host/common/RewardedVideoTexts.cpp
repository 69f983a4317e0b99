/*
 * Picks the wording of a simulated advertisement from a fixed table by the device's language and
 * country. The rows are tried from top to bottom and the first match wins, so their order is part
 * of the logic. The texts are literals in static storage; the countdown is copied only when its
 * seconds are put in.
 */
#include "host/common/RewardedVideoTexts.h"

#include <cstring>

namespace {

struct Entry {
    const char* language;
    const char* country; // "" for every country but the ones named before it
    RewardedVideoTexts texts;
};

// clang-format off
const Entry kEntries[] = {
    {"en", "", {"Rewarded video", "A simulated advertisement of the desktop host",
                "Reward in {n} s", "Learn more"}},
    {"zh", "TW", {"獎勵影片", "桌面主機模擬的廣告", "{n} 秒後獲得獎勵", "了解更多"}},
    {"zh", "HK", {"獎勵影片", "桌面主機模擬的廣告", "{n} 秒後獲得獎勵", "了解更多"}},
    {"zh", "", {"激励视频", "桌面主机模拟的广告", "{n} 秒后获得奖励", "了解更多"}},
    {"fr", "", {"Vidéo récompensée", "Une publicité simulée par l'hôte de bureau",
                "Récompense dans {n} s", "En savoir plus"}},
    {"it", "", {"Video con premio", "Una pubblicità simulata dall'host desktop",
                "Premio tra {n} s", "Scopri di più"}},
    {"de", "", {"Video mit Belohnung", "Eine simulierte Werbung des Desktop-Hosts",
                "Belohnung in {n} s", "Mehr erfahren"}},
    {"es", "", {"Vídeo con recompensa", "Un anuncio simulado del host de escritorio",
                "Recompensa en {n} s", "Más información"}},
    {"ru", "", {"Видео с наградой", "Имитация рекламы на компьютере",
                "Награда через {n} с", "Подробнее"}},
    {"ko", "", {"보상형 동영상", "데스크톱 호스트의 모의 광고", "{n}초 후 보상",
                "자세히 알아보기"}},
    {"ja", "", {"リワード動画", "デスクトップホストの模擬広告", "{n} 秒後に報酬",
                "詳しく見る"}},
    {"pt", "", {"Vídeo premiado", "Um anúncio simulado do host de computador",
                "Prêmio em {n} s", "Saiba mais"}},
    {"ar", "", {"فيديو بمكافأة", "إعلان تجريبي من مضيف سطح المكتب",
                "المكافأة خلال {n} ث", "اعرف المزيد"}},
    {"vi", "", {"Video có thưởng", "Quảng cáo mô phỏng của máy chủ máy tính",
                "Nhận thưởng sau {n} giây", "Tìm hiểu thêm"}},
};
// clang-format on

} // namespace

const RewardedVideoTexts& RewardedVideoTexts::forLocale(const DeviceLocale& locale) {
    // "zh" with "TW" stops at its own row, while "zh" with "CN" passes both country rows and takes
    // the open one. An open row placed above them would hide them.
    for (const Entry& entry : kEntries)
        if (locale.language == entry.language &&
            (entry.country[0] == '\0' || locale.country == entry.country))
            return entry.texts;
    // The fallback goes by position, so English has to stay the first row.
    return kEntries[0].texts;
}

std::string RewardedVideoTexts::countdownFor(int seconds) const {
    std::string text = countdown;
    const std::size_t at = text.find("{n}");
    // With 5 seconds "Reward in {n} s" becomes "Reward in 5 s". Only the first mark is replaced; a
    // text without one comes back unchanged.
    if (at != std::string::npos)
        text.replace(at, std::strlen("{n}"), std::to_string(seconds));
    return text;
}
