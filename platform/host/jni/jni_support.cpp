/*
 * Carries text between C++ and Java as UTF-16, and turns a pending Java exception into a line of
 * text. Failures inside these helpers end as a null, an empty or a generic text, with their own
 * exceptions cleared.
 */
#include "platform/host/jni/jni_support.h"

#include "platform/host/utf16.h"

namespace platform::host::jni {

// NewString takes a count of UTF-16 units, so zero characters inside the text survive.
jstring toJava(JNIEnv* env, std::string_view text) {
    const std::u16string u = utf8ToUtf16(text);
    static_assert(sizeof(char16_t) == sizeof(jchar));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s) env->ExceptionClear();
    return s;
}

std::string fromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    std::u16string u(static_cast<size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return utf16ToUtf8(u);
}

std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    LocalFrame frame(env, 4);
    jthrowable thrown = env->ExceptionOccurred();
    // JNI allows hardly any call while an exception is pending, so it is cleared before the
    // lookups below; `thrown` still refers to the object.
    env->ExceptionClear();
    std::string text = "a Java exception";
    if (!thrown || !frame.ok()) return text;
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    if (!toString) {
        env->ExceptionClear();
        return text;
    }
    auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return text;
    }
    return s ? fromJava(env, s) : text;
}

}  // namespace platform::host::jni
