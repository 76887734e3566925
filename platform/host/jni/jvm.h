#pragma once
// The Java virtual machine the host plug-in runs in. On Android the system made
// it and the library's JNI_OnLoad hands it over (adopt); on the desktop the game
// starts one itself when asked to run against a host on a class path (start).
// Either way the host's native entry (HostMessages.sendMessage) is registered
// and the host message queue is attached to the engine's frame.
//
// One VM per process: a JVM cannot be started again once it has been made.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

struct JvmOptions {
    // The class path: directories or jars separated by ':'; each must exist.
    std::string classPath;
    // The VM library (libjvm.so). Empty: $JAVA_HOME's, else the build's JDK's.
    std::string library;
    // Further VM options, such as "-Xcheck:jni".
    std::vector<std::string> options;
    // Receives what the VM prints (its warnings and errors), from any thread.
    // Empty: the VM prints to the standard streams.
    std::function<void(std::string_view)> output;
};

class Jvm {
public:
    // Starts a VM in this process. False, with the reason in `error`, when the
    // class path is wrong, the library cannot be loaded or the VM fails to start,
    // or a VM runs already.
    static bool start(const JvmOptions& options, std::string& error);
    // Takes over the VM of the process (a JavaVM*, from JNI_OnLoad).
    static bool adopt(void* javaVm, std::string& error);
    static bool running();
};

}  // namespace platform::host
