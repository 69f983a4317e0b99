/*
 * Calls static Java methods from native code, on whichever thread asks. A call goes from checks of
 * the signature and arguments to a VM environment for the thread, then to the cached class and
 * method, and last to argument conversion and the call itself inside a local reference frame.
 * Class references, method ids and the problems already reported are shared between threads under
 * one recursive mutex, which call() does not hold while the Java method runs. Failures, Java
 * exceptions included, come back as false.
 */
#include "stagekit/backends/jni/JniRoute.h"

#include "stagekit/backends/jni/ModifiedUtf8.h"

#include <pthread.h>

#include <cstdio>
#include <utility>

namespace stagekit {

namespace {

using Returns = PlatformCall::Returns;

// A signature the route can call: its parameter types ('T' for java.lang.String) and its
// result type.
struct Signature {
    std::vector<char> parameters;
    char result = 0;
};

constexpr const char* kString = "Ljava/lang/String;";

// False for a malformed signature or one with object types other than String.
bool parseSignature(const std::string& text, Signature& out) {
    const std::string string(kString);
    std::size_t at = 1;
    if (text.empty() || text[0] != '(')
        return false;
    const auto type = [&](char& into) {
        if (at < text.size() && std::string("ZBCSIJFD").find(text[at]) != std::string::npos) {
            into = text[at++];
            return true;
        }
        if (text.compare(at, string.size(), string) == 0) {
            into = 'T';
            at += string.size();
            return true;
        }
        return false;
    };
    while (at < text.size() && text[at] != ')') {
        char parameter = 0;
        if (!type(parameter))
            return false;
        out.parameters.push_back(parameter);
    }
    if (at >= text.size())
        return false;
    ++at;
    // V is accepted only here, as a result; as a parameter it makes the signature malformed.
    if (at < text.size() && text[at] == 'V') {
        out.result = 'V';
        ++at;
    } else if (!type(out.result)) {
        return false;
    }
    return at == text.size();
}

char resultType(Returns returns) {
    switch (returns) {
    case Returns::VOID:
        return 'V';
    case Returns::BOOLEAN:
        return 'Z';
    case Returns::INT:
        return 'I';
    case Returns::STRING:
        return 'T';
    }
    return 0;
}

// OpenJDK's jni.h takes the environment as void**, Android's as JNIEnv**.
[[maybe_unused]] jint attachWith(jint (JavaVM::*attach)(void**, void*), JavaVM* vm, JNIEnv** env,
                                 JavaVMAttachArgs* args) {
    return (vm->*attach)(reinterpret_cast<void**>(env), args);
}
[[maybe_unused]] jint attachWith(jint (JavaVM::*attach)(JNIEnv**, void*), JavaVM* vm, JNIEnv** env,
                                 JavaVMAttachArgs* args) {
    return (vm->*attach)(env, args);
}

// Threads this route attached detach when they end (the key's destructor runs then).
pthread_key_t attachedKey;
pthread_once_t attachedKeyOnce = PTHREAD_ONCE_INIT;

// Runs on the ending thread itself, as DetachCurrentThread needs. A key whose value is null gets
// no destructor call, so threads this route did not attach are left alone.
void detachThread(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeAttachedKey() {
    pthread_key_create(&attachedKey, detachThread);
}

std::string describe(const std::tuple<std::string, std::string, std::string>& key) {
    return std::get<0>(key) + "." + std::get<1>(key) + std::get<2>(key);
}

} // namespace

JniRoute::JniRoute(JavaVM* vm, const std::vector<std::string>& classPaths) : _vm(vm) {
    JNIEnv* env = getEnv();
    if (!env) {
        log("the Java VM does not take this thread: no class is looked up");
        return;
    }
    // On a thread attached from native code, Android's FindClass searches with the system class
    // loader and misses an app's own classes. Those found here, with the constructing thread's
    // loader, are cached and so can be used from such threads later.
    for (const std::string& classPath : classPaths)
        findClass(env, classPath);
}

JniRoute::~JniRoute() {
    JNIEnv* env = getEnv();
    if (!env)
        return;
    for (auto& entry : _classes)
        if (entry.second)
            env->DeleteGlobalRef(entry.second);
}

void JniRoute::setLog(Log log) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _log = std::move(log);
}

void JniRoute::log(const std::string& line) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (_log) {
        _log(line);
    } else {
        std::fprintf(stderr, "JniRoute: %s\n", line.c_str());
        std::fflush(stderr);
    }
}

void JniRoute::report(const Key& key, const std::string& what) {
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        // The text is part of what is remembered, so each different problem of a method is logged
        // once, however often it recurs.
        if (!_reported.insert({key, what}).second)
            return;
    }
    log(describe(key) + ": " + what);
}

JNIEnv* JniRoute::getEnv() {
    JNIEnv* env = nullptr;
    const jint status = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // Already attached, by Java or by an earlier call. No mark is set here, since a thread that
    // Java owns must not be detached by this route.
    if (status == JNI_OK)
        return env;
    if (status != JNI_EDETACHED)
        return nullptr;
    static char name[] = "stagekit-native";
    JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
    if (attachWith(&JavaVM::AttachCurrentThread, _vm, &env, &args) != JNI_OK)
        return nullptr;
    pthread_once(&attachedKeyOnce, makeAttachedKey);
    // The non-null value is what makes detachThread run when the thread ends; Android aborts if a
    // thread exits while still attached.
    pthread_setspecific(attachedKey, _vm);
    return env;
}

jclass JniRoute::findClass(JNIEnv* env, const std::string& classPath) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    auto found = _classes.find(classPath);
    if (found != _classes.end())
        return found->second;
    jclass global = nullptr;
    jclass local = env->FindClass(toModifiedUtf8(classPath).c_str());
    if (local) {
        // FindClass gives a local reference, valid only on this thread and for a limited time. The
        // global one can be shared between threads and keeps the class loaded, on which the cached
        // method ids depend.
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    } else {
        // The failed lookup leaves an exception pending, and most JNI calls are not allowed until
        // it is cleared.
        env->ExceptionClear();
        log("no class " + classPath);
    }
    // A miss is cached as null too, so a missing class is searched for and logged once.
    _classes[classPath] = global;
    return global;
}

jmethodID JniRoute::findMethod(JNIEnv* env, const Key& key, jclass& cls) {
    // The mutex has to be recursive: findClass, report and log take it again below.
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    cls = findClass(env, std::get<0>(key));
    if (!cls)
        return nullptr;
    auto found = _methods.find(key);
    if (found != _methods.end())
        return found->second;
    jmethodID id = env->GetStaticMethodID(cls, toModifiedUtf8(std::get<1>(key)).c_str(),
                                          toModifiedUtf8(std::get<2>(key)).c_str());
    if (!id) {
        env->ExceptionClear();
        report(key, "no such static method");
    }
    _methods[key] = id;
    return id;
}

bool JniRoute::hasMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) {
    JNIEnv* env = getEnv();
    jclass cls = nullptr;
    return env && findMethod(env, Key(classPath, method, signature), cls) != nullptr;
}

// JNI does not check the argument array against the method, so a wrong count or type would be
// undefined behaviour; that is why the signature is parsed and compared before anything is called.
// The result is written only on success and keeps its old value when this returns false.
bool JniRoute::call(const std::string& classPath, const std::string& method,
                    const std::string& signature, PlatformCall::Returns returns,
                    const PlatformCall::Args& args, Value& result) {
    const Key key(classPath, method, signature);
    Signature parsed;
    if (!parseSignature(signature, parsed)) {
        report(key, "a signature the route cannot call");
        return false;
    }
    // Also stops signatures that parse but whose result no Returns value stands for, such as
    // "()J".
    if (parsed.result != resultType(returns)) {
        report(key, "the signature's result is not the one asked for");
        return false;
    }
    if (parsed.parameters.size() != args.size()) {
        report(key, "called with " + std::to_string(args.size()) + " arguments");
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        report(key, "the Java VM does not take this thread");
        return false;
    }
    jclass cls = nullptr;
    jmethodID id = findMethod(env, key, cls);
    if (!id)
        return false;

    // Every local reference made below goes with the frame, on every way out.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 1) != JNI_OK) {
        // The failed push leaves an OutOfMemoryError pending, and no frame to pop.
        env->ExceptionClear();
        report(key, "no room for its local references");
        return false;
    }
    // Has to follow a call that can throw before other JNI work goes on. When it returns true it
    // has already popped the frame, so the caller only returns.
    const auto thrown = [&](const char* what) {
        if (!env->ExceptionCheck())
            return false;
        env->ExceptionDescribe();
        env->ExceptionClear();
        report(key, what);
        env->PopLocalFrame(nullptr);
        return true;
    };
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Value& arg = args[i];
        switch (parsed.parameters[i]) {
        case 'Z':
            values[i].z = arg.asBool() ? JNI_TRUE : JNI_FALSE;
            break;
        case 'B':
            values[i].b = static_cast<jbyte>(arg.asInt());
            break;
        case 'C':
            values[i].c = static_cast<jchar>(arg.asInt());
            break;
        case 'S':
            values[i].s = static_cast<jshort>(arg.asInt());
            break;
        case 'I':
            values[i].i = static_cast<jint>(arg.asInt());
            break;
        case 'J':
            values[i].j = static_cast<jlong>(arg.asDouble());
            break;
        case 'F':
            values[i].f = static_cast<jfloat>(arg.asFloat());
            break;
        case 'D':
            values[i].d = static_cast<jdouble>(arg.asDouble());
            break;
        default:
            // NewStringUTF expects modified UTF-8, which writes NUL as two bytes and a character
            // above U+FFFF as two surrogates of three bytes each.
            values[i].l = env->NewStringUTF(toModifiedUtf8(arg.asString()).c_str());
            if (thrown("a string argument could not be made"))
                return false;
            break;
        }
    }

    switch (returns) {
    case Returns::VOID:
        env->CallStaticVoidMethodA(cls, id, values.data());
        if (thrown("threw"))
            return false;
        result = Value();
        break;
    case Returns::BOOLEAN: {
        const jboolean answer = env->CallStaticBooleanMethodA(cls, id, values.data());
        if (thrown("threw"))
            return false;
        result = Value(answer == JNI_TRUE);
        break;
    }
    case Returns::INT: {
        const jint answer = env->CallStaticIntMethodA(cls, id, values.data());
        if (thrown("threw"))
            return false;
        result = Value(static_cast<int>(answer));
        break;
    }
    case Returns::STRING: {
        auto answer = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, values.data()));
        if (thrown("threw"))
            return false;
        std::string text;
        // A null answer becomes an empty string.
        if (answer) {
            const char* chars = env->GetStringUTFChars(answer, nullptr);
            if (thrown("its answer could not be read"))
                return false;
            if (chars) {
                text.assign(chars, static_cast<std::size_t>(env->GetStringUTFLength(answer)));
                env->ReleaseStringUTFChars(answer, chars);
            }
        }
        result = Value(fromModifiedUtf8(text));
        break;
    }
    }
    // The result holds its own copy of the answer by now, so no reference needs to outlive the
    // frame.
    env->PopLocalFrame(nullptr);
    return true;
}

} // namespace stagekit
