#pragma once

#include <string>
#include <vector>

// What the Java side recorded (org.stagekit.lib.CallRecord), read through plain JNI.
struct JavaCall {
    std::string method; // "cn/tunefold/toolkit/FunctionLibrary.alert"
    std::string thread; // the Java name of the thread it came on
    std::vector<std::string> args;
};

namespace javarecord {

// Every call so far, in order, then forgotten.
std::vector<JavaCall> take();
// The calls of one method ("class/path.name") among `calls`.
std::vector<JavaCall> of(const std::vector<JavaCall>& calls, const std::string& method);
// The first argument of each call of `method`.
std::vector<std::string> firstArgs(const std::vector<JavaCall>& calls, const std::string& method);
// Whether the thread of the call at `index` (of the calls not yet taken) is still alive.
bool threadAlive(int index);
// The argument of the last call, as UTF-16 straight from Java's string.
std::u16string lastFirstArgUtf16();
void failNext(const std::string& method);

} // namespace javarecord
