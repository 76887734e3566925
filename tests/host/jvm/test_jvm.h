#pragma once
// The test process's JVM: started once, with the Java test host on its class
// path and the VM's JNI checks on. What the VM prints is kept, so a test can
// require that the checks found nothing to complain about.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/frame.h"
#include "platform/host/host_messages.h"
#include "platform/host/jni/java_class.h"
#include "platform/host/jni/jvm.h"

namespace test_jvm {

inline std::mutex& outputMutex() {
    static std::mutex m;
    return m;
}
inline std::string& output() {
    static std::string s;
    return s;
}

// What the VM printed so far (the JNI checks' warnings).
inline std::string vmOutput() {
    std::lock_guard lock(outputMutex());
    return output();
}

inline void start() {
    if (platform::host::Jvm::running()) return;
    platform::host::JvmOptions o;
    o.classPath = SG_TEST_HOST_CLASSPATH;
    o.library = SG_TEST_LIBJVM;
    o.options = {"-Xcheck:jni", "-Xmx64m", "-XX:+UseSerialGC"};
    o.output = [](std::string_view text) {
        std::lock_guard lock(outputMutex());
        output() += text;
    };
    std::string error;
    ASSERT_TRUE(platform::host::Jvm::start(o, error)) << error;
}

// The test host, reset to record and do nothing else.
inline std::shared_ptr<platform::host::JavaClass> host() {
    start();
    auto plugin = platform::host::JavaClass::find("com.nubo.mirra3d.lib.Mirra3dJavaPlugin");
    EXPECT_TRUE(plugin);
    if (plugin) plugin->callVoid("reset");
    return plugin;
}

// The calls the test host recorded, one per element.
inline std::vector<std::string> calls(platform::host::JavaClass& host) {
    std::vector<std::string> out;
    const std::string all = host.callString("calls").value_or("");
    if (all.empty()) return out;
    size_t begin = 0;
    for (;;) {
        const size_t end = all.find('\x1e', begin);
        out.push_back(all.substr(begin, end - begin));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return out;
}

}  // namespace test_jvm
