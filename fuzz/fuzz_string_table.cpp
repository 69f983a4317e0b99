// An interface string table ("strMap.xml") loaded and looked up.

#include "fuzz/FuzzPackage.h"

#include "language/CStrinCfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writePackageFile("language/english/strMap.xml", fuzz::text(data, size));
    CStrinCfg::setStringFile("language/english/strMap.xml");
    CStrinCfg table;
    table.loadString();
    (void)table["key"];
    (void)table[""];
    CStrinCfg::setStringFile("");
    return 0;
}
