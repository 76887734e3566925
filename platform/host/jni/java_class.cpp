/*
 * Calls static methods of a Java class from C++, with strings as the only argument type. find()
 * resolves the class and holds it by a global reference; each call then builds a JNI signature,
 * gets the method ID through the cache in method(), converts the arguments and invokes it. A
 * missing environment or method, or a Java exception, comes back as false or an empty optional,
 * not as a C++ exception. Local references made for string arguments live in a frame opened for
 * that call.
 */
#include "platform/host/jni/java_class.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/host/jni/jni_support.h"

namespace platform::host {
namespace {

// Two arguments and "V" give "(Ljava/lang/String;Ljava/lang/String;)V".
std::string signature(size_t stringArgs, const char* result) {
    std::string s = "(";
    for (size_t i = 0; i < stringArgs; ++i) s += "Ljava/lang/String;";
    return s + ")" + result;
}

// The arguments as Java strings, in the caller's local frame; false when the VM
// is out of memory.
bool javaArgs(JNIEnv* env, std::initializer_list<std::string_view> args, std::vector<jvalue>& out) {
    for (std::string_view a : args) {
        jvalue v{};
        v.l = jni::toJava(env, a);
        if (!v.l) return false;
        out.push_back(v);
    }
    return true;
}

// The class by FindClass, else by the host's class loader.
jclass findClass(JNIEnv* env, std::string_view name) {
    // FindClass wants slashes, "com/example/Host", while loadClass below wants the dotted name, so
    // the original is kept.
    std::string internal(name);
    for (char& c : internal)
        if (c == '.') c = '/';
    if (jclass c = env->FindClass(internal.c_str())) return c;
    // A failed FindClass leaves an exception pending, and most JNI functions must not be called
    // until it is cleared. The fallback matters on threads attached from native code, where
    // FindClass uses the system class loader and may not see the application's classes.
    env->ExceptionClear();
    jobject loader = jni::hostClassLoader();
    if (!loader) return nullptr;
    jclass loaderType = env->GetObjectClass(loader);
    jmethodID loadClass =
        env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring dotted = loadClass ? jni::toJava(env, name) : nullptr;
    jobject c = dotted ? env->CallObjectMethod(loader, loadClass, dotted) : nullptr;
    // loadClass reports an unknown class by throwing.
    jni::takeException(env);
    return static_cast<jclass>(c);
}

}  // namespace

JavaClass::JavaClass(Private, std::string name, void* globalRef) : name_(std::move(name)), class_(globalRef) {}

JavaClass::~JavaClass() {
    if (JNIEnv* env = jni::env()) env->DeleteGlobalRef(static_cast<jobject>(class_));
}

std::shared_ptr<JavaClass> JavaClass::find(std::string_view name) {
    JNIEnv* env = jni::env();
    if (!env) return nullptr;
    jni::LocalFrame frame(env, 8);
    if (!frame.ok()) return nullptr;
    jclass local = findClass(env, name);
    if (!local) return nullptr;
    // The local reference ends with the frame; a global one outlives it, is valid on any thread
    // and keeps the class from being unloaded, which keeps the cached method IDs valid.
    jobject global = env->NewGlobalRef(local);
    if (!global) return nullptr;
    return std::make_shared<JavaClass>(Private{}, std::string(name), global);
}

// Does not check the environment itself, so callers must make sure there is one first.
void* JavaClass::method(std::string_view method, const std::string& signature) {
    // Name and signature together, as in "show(Ljava/lang/String;)V", keep overloads apart.
    const std::string key = std::string(method) + signature;
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    JNIEnv* env = jni::env();
    jmethodID id = env->GetStaticMethodID(static_cast<jclass>(class_), std::string(method).c_str(), signature.c_str());
    if (!id) {
        jni::takeException(env);
        Log::warn("the Java class " + name_ + " has no method static " + std::string(method) + signature);
    }
    // A failed lookup is cached as null too, so a missing method is searched for and warned about
    // only once per signature.
    methods_.emplace(key, id);
    return id;
}

bool JavaClass::callVoid(std::string_view name, std::initializer_list<std::string_view> args) {
    JNIEnv* env = jni::env();
    if (!env) return false;
    auto id = static_cast<jmethodID>(method(name, signature(args.size(), "V")));
    if (!id) return false;
    // Room for one reference per string argument and four more.
    jni::LocalFrame frame(env, static_cast<jint>(args.size() + 4));
    std::vector<jvalue> values;
    if (!frame.ok() || !javaArgs(env, args, values)) return false;
    // The A form takes an array, which suits an argument count known only at run time.
    env->CallStaticVoidMethodA(static_cast<jclass>(class_), id, values.data());
    // Checked straight after the call, since a pending exception would make the logging path's or
    // the next caller's JNI use invalid.
    if (std::string thrown = jni::takeException(env); !thrown.empty()) {
        Log::warn(name_ + "." + std::string(name) + " threw " + thrown);
        return false;
    }
    return true;
}

std::optional<double> JavaClass::callDouble(std::string_view name) {
    JNIEnv* env = jni::env();
    if (!env) return std::nullopt;
    auto id = static_cast<jmethodID>(method(name, signature(0, "D")));
    if (!id) return std::nullopt;
    // The signature is "()D": no argument strings and a primitive result, so no local frame is
    // opened here.
    const jdouble result = env->CallStaticDoubleMethodA(static_cast<jclass>(class_), id, nullptr);
    if (std::string thrown = jni::takeException(env); !thrown.empty()) {
        Log::warn(name_ + "." + std::string(name) + " threw " + thrown);
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> JavaClass::callString(std::string_view name, std::initializer_list<std::string_view> args) {
    JNIEnv* env = jni::env();
    if (!env) return std::nullopt;
    auto id = static_cast<jmethodID>(method(name, signature(args.size(), "Ljava/lang/String;")));
    if (!id) return std::nullopt;
    jni::LocalFrame frame(env, static_cast<jint>(args.size() + 4));
    std::vector<jvalue> values;
    if (!frame.ok() || !javaArgs(env, args, values)) return std::nullopt;
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(static_cast<jclass>(class_), id, values.data()));
    // After a throw the returned reference has no meaning, so this check comes before it is read.
    if (std::string thrown = jni::takeException(env); !thrown.empty()) {
        Log::warn(name_ + "." + std::string(name) + " threw " + thrown);
        return std::nullopt;
    }
    // Converted to a C++ string while the frame is still open; the Java reference ends when the
    // frame closes on return.
    return jni::fromJava(env, result);
}

}  // namespace platform::host
