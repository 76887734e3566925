// The native side of org.sanguodozer.host.HostMessages: the host's messages come
// in here on its own threads and go into the queue of the main thread.
#include <cstddef>
#include <exception>

#include "platform/host/host_messages.h"
#include "platform/host/jni/jni_support.h"

extern const unsigned char kHostMessagesClass[];
extern const std::size_t kHostMessagesClassSize;

namespace platform::host::jni {
namespace {

constexpr const char* kBridgeClass = "org/sanguodozer/host/HostMessages";

jobject& loaderRef() {
    static jobject loader = nullptr;
    return loader;
}

// Keeps the class loader of the bridge class, where the host's classes live.
void keepClassLoader(JNIEnv* env, jclass bridge) {
    jclass classType = env->FindClass("java/lang/Class");
    jmethodID getLoader =
        classType ? env->GetMethodID(classType, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = getLoader ? env->CallObjectMethod(bridge, getLoader) : nullptr;
    if (!takeException(env).empty()) return;
    if (loader && !loaderRef()) loaderRef() = env->NewGlobalRef(loader);
}

void JNICALL sendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring message) {
    try {
        // A null object or method is queued as "": the main thread drops it with
        // a warning (the log is not for the host's threads).
        HostMessages::post(fromJava(env, object), fromJava(env, method), fromJava(env, message));
    } catch (const std::exception& e) {
        // No C++ exception may cross into Java.
        if (jclass error = env->FindClass("java/lang/RuntimeException")) env->ThrowNew(error, e.what());
    }
}

// The class from the VM's class path, or else defined from the embedded copy by
// the system class loader, where the host's classes find it.
jclass bridgeClass(JNIEnv* env, std::string& error) {
    if (jclass c = env->FindClass(kBridgeClass)) return c;
    env->ExceptionClear();
    jclass loaderType = env->FindClass("java/lang/ClassLoader");
    jmethodID systemLoader =
        loaderType ? env->GetStaticMethodID(loaderType, "getSystemClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = systemLoader ? env->CallStaticObjectMethod(loaderType, systemLoader) : nullptr;
    if (std::string thrown = takeException(env); !loader || !thrown.empty()) {
        error = "no system class loader: " + thrown;
        return nullptr;
    }
    jclass c = env->DefineClass(kBridgeClass, loader, reinterpret_cast<const jbyte*>(kHostMessagesClass),
                                static_cast<jsize>(kHostMessagesClassSize));
    if (!c) error = "cannot define " + std::string(kBridgeClass) + ": " + takeException(env);
    return c;
}

}  // namespace

jobject hostClassLoader() { return loaderRef(); }

bool installNatives(JNIEnv* env, std::string& error) {
    LocalFrame frame(env, 8);
    if (!frame.ok()) {
        error = "the Java VM is out of memory";
        return false;
    }
    jclass c = bridgeClass(env, error);
    if (!c) return false;
    static char name[] = "sendMessage";
    static char signature[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    const JNINativeMethod methods[] = {{name, signature, reinterpret_cast<void*>(&sendMessage)}};
    if (env->RegisterNatives(c, methods, 1) != JNI_OK) {
        error = "cannot register the native methods of HostMessages: " + takeException(env);
        return false;
    }
    // The class stays loaded while the loader that defined it lives; the global
    // reference keeps it so for the whole run.
    env->NewGlobalRef(c);
    keepClassLoader(env, c);
    return true;
}

}  // namespace platform::host::jni
