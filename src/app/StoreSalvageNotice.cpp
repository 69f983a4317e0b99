/*
 * Turns a salvage report of the key-value store into a localized alert: a total loss gets its own
 * wording, while any other report has the recovered count filled in first and the total second.
 */
#include "app/StoreSalvageNotice.h"

#include "app/CPlatformDelegate.h"
#include "language/CStrinCfg.h"
#include "language/LocalStringFormat.h"

std::string storeSalvageText(const stagekit::UserDefault::SalvageReport& report) {
    if (report.recovered == 0)
        return getLocalString("store_lost");
    return formatLocalNumber(formatLocalNumber(getLocalString("store_salvaged"), report.recovered),
                             report.total);
}

void listenForStoreSalvage() {
    stagekit::UserDefault::setSalvageListener(
        [](const stagekit::UserDefault::SalvageReport& report) {
            CPlatformDelegate::getInstance()->doAlert(storeSalvageText(report));
        });
}
