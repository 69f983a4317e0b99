/*
 * Starts one JVM, gathers what it prints, and offers checked static calls into Java. vm() runs
 * start() once through a function-local static, and env() and the call helpers all go through it.
 * The helpers look up class and method by name on each call, pass on their variadic arguments and
 * turn a pending exception into a test failure. capture() appends to a shared string under a
 * mutex, because JVM threads may print while output() reads it.
 */
#include "tests/jvm/JavaVm.h"

#include "host/jvm/JvmHost.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace javavm {

namespace {

#ifdef JNI_VERSION_1_8
constexpr jint kVersion = JNI_VERSION_1_8;
#else
constexpr jint kVersion = JNI_VERSION_1_6;
#endif

// OpenJDK's jni.h declares the environment as void**, Android's as JNIEnv**.
template <typename EnvOut>
jint createWith(jint (*create)(JavaVM**, EnvOut, void*), JavaVM** vm, JNIEnv** env,
                JavaVMInitArgs* args) {
    // EnvOut is deduced from the function pointer passed in, so the cast fits either header
    // without a platform check.
    return create(vm, reinterpret_cast<EnvOut>(env), args);
}

std::mutex outputMutex;
std::string printed;

// Everything the JVM prints goes through here instead of stdout, so that the tests can read
// -Xcheck:jni's warnings; it is passed on to stderr too.
jint JNICALL capture(FILE*, const char* format, va_list args) {
    va_list copy;
    // vsnprintf uses up the list it is given; the copy leaves the caller's untouched.
    va_copy(copy, args);
    char line[4096];
    const int length = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (length > 0) {
        std::lock_guard<std::mutex> lock(outputMutex);
        // vsnprintf returns the full length even when it cuts the text: for 5000 bytes it returns
        // 5000, while line holds 4095 and a terminator.
        printed.append(line,
                       std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
        std::fputs(line, stderr);
    }
    return length;
}

JavaVM* start() {
    std::string classPath = std::string("-Djava.class.path=") + MELODYBLOOM_JAVA_CLASSES;
    // JavaVMOption takes a non-const char*, hence writable arrays; they must live until
    // JNI_CreateJavaVM returns.
    char checkJni[] = "-Xcheck:jni";
    // The interpreter alone: the Java side does little, and no compiler threads start.
    char interpreted[] = "-Xint";
    char serialGc[] = "-XX:+UseSerialGC";
    char smallHeap[] = "-Xmx64m";
    char noPerfData[] = "-XX:-UsePerfData";
    char vfprintf[] = "vfprintf";
    JavaVMOption options[] = {
        {classPath.data(), nullptr},
        {checkJni, nullptr},
        {interpreted, nullptr},
        {serialGc, nullptr},
        {smallHeap, nullptr},
        {noPerfData, nullptr},
        {vfprintf, reinterpret_cast<void*>(&capture)},
    };
    JavaVMInitArgs args{};
    args.version = kVersion;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option this JVM doesn't know makes the creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    JNIEnv* createdEnv = nullptr;
    if (createWith(&JNI_CreateJavaVM, &created, &createdEnv, &args) != JNI_OK) {
        std::fprintf(stderr, "JNI_CreateJavaVM failed\n");
        std::abort();
    }
    jclass helper = createdEnv->FindClass("org/stagekit/lib/StagekitHelper");
    jmethodID load =
        helper ? createdEnv->GetStaticMethodID(helper, "loadNativeLibrary", "(Ljava/lang/String;)V")
               : nullptr;
    // load is null for a missing class as well as for a missing method, so one check covers both.
    if (!load) {
        createdEnv->ExceptionDescribe();
        std::abort();
    }
    jstring name = createdEnv->NewStringUTF(JvmHost::kLibraryName);
    createdEnv->CallStaticVoidMethod(helper, load, name);
    if (createdEnv->ExceptionCheck()) {
        createdEnv->ExceptionDescribe();
        std::abort();
    }
    createdEnv->DeleteLocalRef(name);
    createdEnv->DeleteLocalRef(helper);
    return created;
}

jclass findClass(JNIEnv* e, const char* classPath) {
    jclass cls = e->FindClass(classPath);
    expectNoException(e, classPath);
    return cls;
}

jmethodID findMethod(JNIEnv* e, jclass cls, const char* method, const char* signature) {
    // A null class skips the lookup, as findClass() has already reported it; the null id then
    // keeps the callers from calling.
    jmethodID id = cls ? e->GetStaticMethodID(cls, method, signature) : nullptr;
    expectNoException(e, std::string(method) + signature);
    return id;
}

} // namespace

JavaVM* vm() {
    static JavaVM* started = start();
    return started;
}

JNIEnv* env() {
    JNIEnv* e = nullptr;
    // On a thread not attached to the JVM, GetEnv leaves e null, so the helpers below need an
    // attached thread.
    vm()->GetEnv(reinterpret_cast<void**>(&e), kVersion);
    return e;
}

std::vector<std::string> output() {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\n\nb\n" gives "a", "" and "b": the final newline adds no empty line. Nothing empties
    // printed, so a warning stays visible to later tests of the process.
    while (start < printed.size()) {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        lines.push_back(printed.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> warnings() {
    std::vector<std::string> found;
    for (const std::string& line : output())
        if (line.find("WARNING") != std::string::npos || line.find("FATAL") != std::string::npos ||
            line.find("ERROR") != std::string::npos)
            found.push_back(line);
    return found;
}

std::u16string utf16(JNIEnv* e, jstring text) {
    if (!text)
        return {};
    const jsize length = e->GetStringLength(text);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    // Copies the raw code units, so lone surrogates and NULs come through unchanged.
    e->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(out.data()));
    return out;
}

void expectNoException(JNIEnv* e, const std::string& context) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        // Cleared because most JNI functions must not be called while an exception is pending.
        e->ExceptionClear();
        ADD_FAILURE() << "a Java exception: " << context;
    }
}

void callVoid(const char* classPath, const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    jmethodID id = findMethod(e, cls, method, signature);
    if (id) {
        va_list args;
        va_start(args, signature);
        // Java's signature decides how the arguments are read, so callers must pass exactly the
        // types it names, hence their casts to jint and jboolean.
        e->CallStaticVoidMethodV(cls, id, args);
        va_end(args);
        expectNoException(e, method);
    }
    e->DeleteLocalRef(cls);
}

bool callBoolean(const char* classPath, const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    jmethodID id = findMethod(e, cls, method, signature);
    jboolean answer = JNI_FALSE;
    if (id) {
        va_list args;
        va_start(args, signature);
        answer = e->CallStaticBooleanMethodV(cls, id, args);
        va_end(args);
        expectNoException(e, method);
    }
    e->DeleteLocalRef(cls);
    return answer == JNI_TRUE;
}

jobject callObject(const char* classPath, const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    jmethodID id = findMethod(e, cls, method, signature);
    // The caller gets a local reference and has to delete it; it is null when the lookup failed.
    jobject answer = nullptr;
    if (id) {
        va_list args;
        va_start(args, signature);
        answer = e->CallStaticObjectMethodV(cls, id, args);
        va_end(args);
        expectNoException(e, method);
    }
    e->DeleteLocalRef(cls);
    return answer;
}

} // namespace javavm
