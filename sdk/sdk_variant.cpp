/*
 * Chooses the SDK facade by build and run. On the desktop create looks for a running JVM, so
 * startHost must succeed before it, or the run gets the hostless facade.
 */
#include "sdk/sdk_variant.h"

#include "sdk/nubo_mirra_sdk_null.h"

#if SG_HOST_JNI
#include "platform/host/jni/jvm.h"
#include "sdk/android/nubo_mirra_sdk_android.h"
#endif

// SG_HOST_JNI must be defined as a number in every build, because an undefined macro would not
// compile in this expression.
bool SdkVariant::hasHostBridge() { return SG_HOST_JNI != 0; }

bool SdkVariant::startHost(const std::string& classPath, std::string& error) {
#if SG_HOST_JNI
    platform::host::JvmOptions options;
    options.classPath = classPath;
    return platform::host::Jvm::start(options, error);
#else
    (void)classPath;
    error = "this build has no host bridge (it was built without a JDK)";
    return false;
#endif
}

bool SdkVariant::hostless(const MirraSdk& facade) { return dynamic_cast<const NuboMirraSdkNull*>(&facade) != nullptr; }

std::unique_ptr<MirraSdk> SdkVariant::create() {
#if SG_HOST_JNI
#ifdef __ANDROID__
    return std::make_unique<NuboMirraSdkAndroid>();
#else
    if (platform::host::Jvm::running()) return std::make_unique<NuboMirraSdkAndroid>();
#endif
#endif
    return std::make_unique<NuboMirraSdkNull>();
}
