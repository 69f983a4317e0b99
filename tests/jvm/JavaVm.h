#pragma once

#include <jni.h>

#include <string>
#include <vector>

// The one JVM of a test process, started on first use with JNI_CreateJavaVM: -Xcheck:jni on,
// the Java side's classes (host/jvm/java) on its class path, then the game's library loaded
// from the Java side as a phone loads it (System.loadLibrary), which runs its JNI_OnLoad. A
// JVM cannot be started twice in one process, so every test of a process shares it.
namespace javavm {

// The calling thread's environment; the JVM's creator is its "main" thread.
JNIEnv* env();
JavaVM* vm();

// Everything the JVM printed (its -Xcheck:jni warnings among it), line by line.
std::vector<std::string> output();
// The lines of `output()` that are warnings or errors of the JVM.
std::vector<std::string> warnings();

// A Java string in UTF-16, read without the bridge's own conversion.
std::u16string utf16(JNIEnv* env, jstring text);
// Fails the test (and clears it) when a Java exception is pending.
void expectNoException(JNIEnv* env, const std::string& context);

// Static calls into the Java side for the tests' own use, failing the test when one throws.
void callVoid(const char* classPath, const char* method, const char* signature, ...);
bool callBoolean(const char* classPath, const char* method, const char* signature, ...);
jobject callObject(const char* classPath, const char* method, const char* signature, ...);

} // namespace javavm
