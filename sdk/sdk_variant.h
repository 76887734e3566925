#pragma once
// Which facade of the host SDK a run uses. The Android build talks to its host
// through JNI. The desktop build does so when it is started against a host on
// a JVM class path (sanguo-dozer --host-classpath DIR); otherwise, and always in
// a build without a JDK, it uses the variant without a host.
#include <memory>
#include <string>

#include "sdk/mirra_sdk.h"

class SdkVariant {
public:
    // Whether this build has the Android facade.
    static bool hasHostBridge();
    // Starts a JVM whose class path holds the host plug-in; SDK behaviours made
    // afterwards use the Android facade. False, with the reason, when it cannot.
    static bool startHost(const std::string& classPath, std::string& error);
    // The facade for this run.
    static std::unique_ptr<MirraSdk> create();
    // Whether a facade is the variant without a host (nobody answers its keys).
    static bool hostless(const MirraSdk& facade);
};
