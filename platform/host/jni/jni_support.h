#pragma once
// JNI helpers for the files of this folder (the only ones that see jni.h).
#include <jni.h>

#include <string>
#include <string_view>

namespace platform::host::jni {

// The VM, or null when none runs.
JavaVM* vm();
void setVm(JavaVM* vm);
// The calling thread's environment, attaching the thread to the VM if needed
// (threads attached here are detached when they end). Null when no VM runs.
JNIEnv* env();

// Every call into Java runs inside a local frame: the main thread never returns
// to Java, so local references it makes would otherwise pile up for the whole run.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), ok_(env->PushLocalFrame(capacity) == 0) {
        if (!ok_) env_->ExceptionClear();
    }
    ~LocalFrame() {
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_;
};

// A Java string of the text (ill-formed UTF-8 becomes U+FFFD); null with the
// exception cleared when the VM is out of memory.
jstring toJava(JNIEnv* env, std::string_view text);
// The text of a Java string (an unpaired surrogate becomes U+FFFD); "" for null.
std::string fromJava(JNIEnv* env, jstring s);
// Clears the pending exception and describes it ("java.lang.X: message");
// "" when none is pending.
std::string takeException(JNIEnv* env);

// The class loader of the host's classes, captured where the bridge class was
// found: on Android FindClass on a thread the game attached sees only the
// system's classes, so lookups fall back to this loader. Null before install.
jobject hostClassLoader();

// Registers the native entry of HostMessages, defining the class from the copy
// embedded in the program when the VM's class path has none.
bool installNatives(JNIEnv* env, std::string& error);

}  // namespace platform::host::jni
