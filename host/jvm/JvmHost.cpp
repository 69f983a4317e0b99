#include "host/jvm/JvmHost.h"

#include "bridge/BridgeMethods.h"

#include "stagekit/backends/jni/JniRoute.h"
#include "stagekit/platform/PlatformCall.h"

#include <jni.h>

#include <algorithm>

namespace {

stagekit::JniRoute* route = nullptr;

jint onLoad(JavaVM* vm) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    // Loaded twice (by two class loaders) it keeps the first route.
    if (!route) {
        route = new stagekit::JniRoute(vm, JvmHost::getBridgeClasses());
        stagekit::PlatformCall::getInstance()->setRoute(route);
    }
    return JNI_VERSION_1_6;
}

void onUnload() {
    if (stagekit::PlatformCall::getInstance()->getRoute() == route)
        stagekit::PlatformCall::getInstance()->setRoute(nullptr);
    delete route;
    route = nullptr;
}

} // namespace

std::vector<std::string> JvmHost::getBridgeClasses() {
    std::vector<std::string> classes;
    for (const BridgeMethod& method : bridge::kAllMethods)
        if (std::find(classes.begin(), classes.end(), method.classPath) == classes.end())
            classes.emplace_back(method.classPath);
    return classes;
}

stagekit::JniRoute* JvmHost::getRoute() {
    return route;
}

extern "C" {

// A shared library's entry point, as on a phone.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return onLoad(vm);
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    onUnload();
}

#ifdef JNI_VERSION_1_8
// The same library linked into the program that starts the JVM: OpenJDK looks for these names
// (the library's name appended) in the program itself, and wants version 1.8 from them.
JNIEXPORT jint JNICALL JNI_OnLoad_melodybloom(JavaVM* vm, void*) {
    return onLoad(vm) == JNI_ERR ? JNI_ERR : JNI_VERSION_1_8;
}

JNIEXPORT void JNICALL JNI_OnUnload_melodybloom(JavaVM*, void*) {
    onUnload();
}
#endif
}
