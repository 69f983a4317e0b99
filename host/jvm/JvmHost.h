#pragma once

#include <string>
#include <vector>

namespace stagekit {
class JniRoute;
}

// The host inside a Java application (a phone's, or the JVM of the tests): the Java side
// answers every bridge method itself, so this side only routes the game's calls there. Loading
// the library ("melodybloom") runs JNI_OnLoad, which takes the bridge's classes and points the
// platform call facility at the JNI route; JNI_OnUnload points it back.
class JvmHost {
public:
    // The library name System.loadLibrary is given.
    static constexpr const char* kLibraryName = "melodybloom";

    // Every class the bridge names, once each.
    static std::vector<std::string> getBridgeClasses();
    // Null before the library was loaded.
    static stagekit::JniRoute* getRoute();
};
