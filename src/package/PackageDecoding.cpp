/*
 * Registers the decode hook and the key with the shared file loader; install() must run before
 * scrambled pictures are loaded.
 */
#include "package/PackageDecoding.h"

#include "package/DataDecode.h"

#include "stagekit/platform/FileUtils.h"

#ifndef MELODYBLOOM_ASSET_KEY
#error "MELODYBLOOM_ASSET_KEY is a build setting of the package decoding library"
#endif

namespace package_decoding {

int32_t assetKey() {
    // Narrows a build value wider than 32 bits; the hook uses only its lowest byte.
    return static_cast<int32_t>(static_cast<int64_t>(MELODYBLOOM_ASSET_KEY));
}

void install() {
    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", assetKey());
    files->setEnableDataCrypto("jpg", assetKey());
}

} // namespace package_decoding
