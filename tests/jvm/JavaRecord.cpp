/*
 * Copies the calls that the Java class CallRecord has kept into C++ structs, and filters those
 * copies. take() asks for the count, fetches each entry by index and then clears the Java list, so
 * threadAlive() and lastFirstArgUtf16() see just the calls made since the last take(). of() and
 * firstArgs() work on the copied vector and need no JVM.
 */
#include "tests/jvm/JavaRecord.h"

#include "tests/jvm/JavaVm.h"

namespace javarecord {

namespace {

constexpr const char* kRecord = "org/stagekit/lib/CallRecord";

int count() {
    JNIEnv* e = javavm::env();
    jclass cls = e->FindClass(kRecord);
    jint n = e->CallStaticIntMethod(cls, e->GetStaticMethodID(cls, "count", "()I"));
    javavm::expectNoException(e, "CallRecord.count");
    e->DeleteLocalRef(cls);
    return n;
}

jobjectArray get(int index) {
    return static_cast<jobjectArray>(
        javavm::callObject(kRecord, "get", "(I)[Ljava/lang/String;", static_cast<jint>(index)));
}

std::string utf8(JNIEnv* e, jstring text) {
    const char* chars = e->GetStringUTFChars(text, nullptr);
    // The bytes stay in JNI's modified UTF-8: a NUL would arrive as C0 80, and a character past
    // U+FFFF as two three-byte halves.
    std::string out(chars, static_cast<std::size_t>(e->GetStringUTFLength(text)));
    e->ReleaseStringUTFChars(text, chars);
    return out;
}

} // namespace

std::vector<JavaCall> take() {
    JNIEnv* e = javavm::env();
    std::vector<JavaCall> calls;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        jobjectArray fields = get(i);
        JavaCall call;
        const jsize length = e->GetArrayLength(fields);
        for (jsize f = 0; f < length; ++f) {
            auto field = static_cast<jstring>(e->GetObjectArrayElement(fields, f));
            // The tests' own strings are ASCII but for the ones read as UTF-16.
            std::string text = utf8(e, field);
            // Freed inside the loop, since a test may take 2000 calls at once and local references
            // would pile up.
            e->DeleteLocalRef(field);
            // An entry is a flat array: {method, thread, arguments...}, so alert("Saved!") has
            // length 3.
            if (f == 0)
                call.method = text;
            else if (f == 1)
                call.thread = text;
            else
                call.args.push_back(text);
        }
        e->DeleteLocalRef(fields);
        calls.push_back(call);
    }
    // Cleared after the last get(i), which reads the same Java list by index.
    javavm::callVoid(kRecord, "clear", "()V");
    return calls;
}

std::vector<JavaCall> of(const std::vector<JavaCall>& calls, const std::string& method) {
    std::vector<JavaCall> found;
    for (const JavaCall& call : calls)
        if (call.method == method)
            found.push_back(call);
    return found;
}

std::vector<std::string> firstArgs(const std::vector<JavaCall>& calls, const std::string& method) {
    std::vector<std::string> found;
    // A call without arguments still adds an empty string, so results and calls keep the same
    // count.
    for (const JavaCall& call : of(calls, method))
        found.push_back(call.args.empty() ? std::string() : call.args[0]);
    return found;
}

bool threadAlive(int index) {
    JNIEnv* e = javavm::env();
    jobject thread =
        javavm::callObject(kRecord, "threadOf", "(I)Ljava/lang/Thread;", static_cast<jint>(index));
    jclass cls = e->FindClass("java/lang/Thread");
    const jboolean alive = e->CallBooleanMethod(thread, e->GetMethodID(cls, "isAlive", "()Z"));
    javavm::expectNoException(e, "Thread.isAlive");
    e->DeleteLocalRef(cls);
    e->DeleteLocalRef(thread);
    return alive == JNI_TRUE;
}

std::u16string lastFirstArgUtf16() {
    JNIEnv* e = javavm::env();
    const int n = count();
    if (n == 0)
        return {};
    jobjectArray fields = get(n - 1);
    std::u16string text;
    // Arguments start at index 2, so a length of 2 means there were none.
    if (e->GetArrayLength(fields) > 2) {
        auto field = static_cast<jstring>(e->GetObjectArrayElement(fields, 2));
        text = javavm::utf16(e, field);
        e->DeleteLocalRef(field);
    }
    e->DeleteLocalRef(fields);
    return text;
}

void failNext(const std::string& method) {
    JNIEnv* e = javavm::env();
    jstring name = e->NewStringUTF(method.c_str());
    javavm::callVoid(kRecord, "failNext", "(Ljava/lang/String;)V", name);
    e->DeleteLocalRef(name);
}

} // namespace javarecord
