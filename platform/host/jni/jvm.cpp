/*
 * Creates a Java VM in the process or takes over an existing one, and gives threads their JNI
 * environment. Both ways in record the VM in one shared pointer, which running() and env() read,
 * and then go through attach(): natives first, then the message queue. A VM created here also gets
 * its command-line options and, if asked for, a hook that sends its printed text to a C++
 * callback.
 */
#include "platform/host/jni/jvm.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/host/host_messages.h"
#include "platform/host/jni/jni_support.h"

namespace platform::host {
namespace jni {
namespace {

JavaVM*& theVm() {
    static JavaVM* vm = nullptr;
    return vm;
}

// Detaches, when it ends, a thread that env() attached.
struct AttachedThread {
    // Stays null on threads that Java created or that were attached elsewhere, so those are not
    // detached from here.
    JavaVM* attachedTo = nullptr;
    ~AttachedThread() {
        if (attachedTo) attachedTo->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

}  // namespace

JavaVM* vm() { return theVm(); }
void setVm(JavaVM* vm) { theVm() = vm; }

JNIEnv* env() {
    JavaVM* vm = theVm();
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8);
    if (got == JNI_OK) return e;
    // Only a detached thread can be helped by attaching; another error, such as an unsupported
    // version, gives null.
    if (got != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
    // forms of the call.
    if (vm->AttachCurrentThread(&e, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
#endif
    attachedThread.attachedTo = vm;
    return e;
}

}  // namespace jni

namespace {

std::function<void(std::string_view)>& vmOutput() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

// Formats twice: once without a buffer to learn the length, then into a string of that size. The
// first pass uses up a va_list, so it works on a copy. The extra byte is for the terminating zero
// and is dropped before the text is passed on.
jint JNICALL printHook(FILE*, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return n;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    if (vmOutput()) vmOutput()(text);
    return n;
}

// An explicit path is taken unchecked, while JAVA_HOME counts only if the library exists below it.
// The last resort, a bare file name, leaves the search to dlopen.
std::string libraryPath(const JvmOptions& options) {
    if (!options.library.empty()) return options.library;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        std::string path = std::string(home) + "/lib/server/libjvm.so";
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
#ifdef SG_DEFAULT_LIBJVM
    return SG_DEFAULT_LIBJVM;
#else
    return "libjvm.so";
#endif
}

bool checkClassPath(const std::string& classPath, std::string& error) {
    if (classPath.empty()) {
        error = "the host class path is empty";
        return false;
    }
    size_t begin = 0;
    // The `<=` lets a trailing colon yield one more, empty entry, which is refused: for "lib:" the
    // entry "lib" ends at 3, begin becomes 4, equal to the size, and the next entry is "".
    while (begin <= classPath.size()) {
        size_t end = classPath.find(':', begin);
        if (end == std::string::npos) end = classPath.size();
        const std::string entry = classPath.substr(begin, end - begin);
        std::error_code ec;
        if (entry.empty() || !std::filesystem::exists(entry, ec)) {
            error = "the host class path names no such file or directory: \"" + entry + "\"";
            return false;
        }
        begin = end + 1;
    }
    return true;
}

bool attach(JNIEnv* env, std::string& error) {
    if (!jni::installNatives(env, error)) return false;
    HostMessages::attachToFrame();
    return true;
}

}  // namespace

bool Jvm::running() { return jni::vm() != nullptr; }

bool Jvm::start(const JvmOptions& options, std::string& error) {
    if (running()) {
        error = "a Java VM runs in this process already";
        return false;
    }
    if (!checkClassPath(options.classPath, error)) return false;
    const std::string library = libraryPath(options);
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "cannot load the Java VM library " + library + ": " + (why ? why : "unknown error");
        return false;
    }
    using CreateVm = jint(JNICALL*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateVm>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        error = library + " has no JNI_CreateJavaVM";
        return false;
    }

    // -Xrs leaves SIGINT and SIGTERM to the game, which saves before it quits;
    // -XX:-UsePerfData keeps the VM from writing its statistics file to /tmp.
    std::vector<std::string> texts = {"-Djava.class.path=" + options.classPath, "-Xrs", "-XX:-UsePerfData",
                                      "-Djava.awt.headless=true"};
    texts.insert(texts.end(), options.options.begin(), options.options.end());
    std::vector<JavaVMOption> vmOptions;
    // Each option points into the characters of a string in `texts`, so `texts` must be complete
    // before this loop and stay unchanged until the VM is created.
    for (std::string& t : texts) vmOptions.push_back(JavaVMOption{t.data(), nullptr});
    static char hookName[] = "vfprintf";
    if (options.output) {
        // The sink is set before the VM is created, because the VM may already print while it
        // starts.
        vmOutput() = options.output;
        vmOptions.push_back(JavaVMOption{hookName, reinterpret_cast<void*>(&printHook)});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        error = "the Java VM failed to start (JNI error " + std::to_string(result) + ")";
        return false;
    }
    // From here running() is true even if attach() fails, so a second start() is refused.
    jni::setVm(vm);
    return attach(env, error);
}

bool Jvm::adopt(void* javaVm, std::string& error) {
    if (!javaVm) {
        error = "no Java VM to adopt";
        return false;
    }
    jni::setVm(static_cast<JavaVM*>(javaVm));
    JNIEnv* env = jni::env();
    if (!env) {
        error = "cannot attach the game's thread to the Java VM";
        return false;
    }
    return attach(env, error);
}

}  // namespace platform::host
