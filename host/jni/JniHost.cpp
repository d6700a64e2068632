/*
 * Turns each host call into one call of a static Java method on the activity class, looked up anew
 * every time by name and signature. Most methods give invoke() a lambda that converts the
 * arguments and makes the call; the ones returning text share callForText(). A missing method or a
 * Java exception does not reach the caller: it becomes a log line and, where a value is due, a
 * fallback. The object keeps only the VM and the class name, and a calling thread that Java does
 * not know is attached on the way.
 */
#include "host/jni/JniHost.h"

#include "engine/base/Log.h"
#include "host/jni/JniCalls.h"
#include "host/jni/ModifiedUtf8.h"

#include <optional>
#include <utility>

namespace host {
namespace {

using namespace jnicalls;

// A String method with no argument or one text argument.
std::optional<std::string> callForText(JavaVM* vm, const std::string& className, const char* name,
                                       const char* signature, const std::string* argument,
                                       bool& failed) {
    std::optional<std::string> text;
    // `failed` covers a thread without an environment, a missing class or method, and an
    // exception. A null string from Java is none of these: `failed` stays false and the text is
    // empty, so callers use their fallback without logging.
    failed = !invoke(vm, className, name, signature, [&](JNIEnv* env, jclass owner, jmethodID id) {
        jobject result = nullptr;
        if (argument) {
            JavaString javaArgument(env, *argument);
            // The return leaves OutOfMemoryError pending on purpose; invoke() finds it after the
            // lambda, clears it and reports the failure.
            if (!javaArgument)
                return;
            result = env->CallStaticObjectMethod(owner, id, javaArgument.get());
        } else {
            result = env->CallStaticObjectMethod(owner, id);
        }
        // After an exception the result has no meaning, and JNI forbids reading a string while one
        // is pending. It is only checked here, not cleared, since invoke() needs it to see the
        // failure.
        if (!env->ExceptionCheck())
            text = takeText(env, result);
    });
    return failed ? std::nullopt : text;
}

}  // namespace

JniHost::JniHost(JavaVM* vm, std::string activityClass)
    : vm_(vm), activityClass_(std::move(activityClass)) {}

std::string JniHost::getVersion() {
    bool failed = false;
    const std::optional<std::string> version =
        callForText(vm_, activityClass_, "getVersion", "()Ljava/lang/String;", nullptr, failed);
    if (failed)
        engine::log("getVersion error");
    // Serves both a failed call and a null answer from Java.
    return version.value_or(kUnknownVersion);
}

void JniHost::showBanner(bool visible) {
    const bool ok = invoke(vm_, activityClass_, "showAdView", "(I)V",
                           [&](JNIEnv* env, jclass owner, jmethodID id) {
                               env->CallStaticVoidMethod(owner, id, jint(visible ? 1 : 0));
                           });
    if (!ok)
        engine::log("Ad error");
}

void JniHost::setBannerPosition(int position) {
    const bool ok = invoke(vm_, activityClass_, "setAdViewPos", "(I)V",
                           [&](JNIEnv* env, jclass owner, jmethodID id) {
                               // The number is passed on as it is, with no range check here.
                               env->CallStaticVoidMethod(owner, id, jint(position));
                           });
    if (!ok)
        engine::log("Ad error");
}

void JniHost::showInterstitial() {
    // Looked up by hand instead of through invoke(), so that the "show intAd" line is logged only
    // for a method that exists and before it runs. env() and threw() need the environment, so
    // found() has to be tested first.
    StaticMethod method(vm_, activityClass_, "showInterAdView", "()V");
    if (!method.found()) {
        engine::log("intAd error");
        return;
    }
    engine::logInfo("show intAd");
    method.env()->CallStaticVoidMethod(method.owner(), method.id());
    if (method.threw())
        engine::log("intAd error");
}

void JniHost::vibrate() {
    const bool ok = invoke(vm_, activityClass_, "shake", "()V",
                           [&](JNIEnv* env, jclass owner, jmethodID id) {
                               env->CallStaticVoidMethod(owner, id);
                           });
    if (!ok)
        engine::log("shake error");
}

void JniHost::trackEvent(const std::string& name, const std::string& parameter, int value) {
    const bool ok = invoke(vm_, activityClass_, "trackEvent",
                           "(Ljava/lang/String;Ljava/lang/String;I)V",
                           [&](JNIEnv* env, jclass owner, jmethodID id) {
                               // Each string is checked before the next is made, because
                               // NewStringUTF must not be called with an exception pending. Both
                               // wrappers live until the Java call has returned and then drop
                               // their references.
                               JavaString javaName(env, name);
                               if (!javaName)
                                   return;
                               JavaString javaParameter(env, parameter);
                               if (!javaParameter)
                                   return;
                               env->CallStaticVoidMethod(owner, id, javaName.get(),
                                                         javaParameter.get(), jint(value));
                           });
    if (!ok)
        engine::log("Tracking error");
}

void JniHost::saveImageToGallery(const std::string& path) {
    const bool ok = invoke(vm_, activityClass_, "saveImageToGallery", "(Ljava/lang/String;)V",
                           [&](JNIEnv* env, jclass owner, jmethodID id) {
                               JavaString javaPath(env, path);
                               // Without the string the call is skipped, and the pending error
                               // makes invoke() return false, so this is logged as well.
                               if (javaPath)
                                   env->CallStaticVoidMethod(owner, id, javaPath.get());
                           });
    if (!ok)
        engine::log("saveImageToGallery error");
}

bool JniHost::isAppInstalled(const std::string& packageId) {
    // Keeps a defined value for the case where the lambda never makes the call.
    jboolean installed = JNI_FALSE;
    const bool ok = invoke(vm_, activityClass_, "isInstallApp", "(Ljava/lang/String;)Z",
                           [&](JNIEnv* env, jclass owner, jmethodID id) {
                               JavaString javaId(env, packageId);
                               if (javaId)
                                   installed = env->CallStaticBooleanMethod(owner, id, javaId.get());
                           });
    // A failed query counts as not installed; whatever the call returned along with an exception
    // is dropped.
    if (!ok) {
        engine::log("isInstallApp error");
        return false;
    }
    return installed == JNI_TRUE;
}

std::string JniHost::getPackageName() {
    bool failed = false;
    const std::optional<std::string> name = callForText(
        vm_, activityClass_, "getGamePackageName", "()Ljava/lang/String;", nullptr, failed);
    if (failed)
        engine::log("getGamePackageName error");
    // An empty name stands for a failed call or a null answer; only the first is logged.
    return name.value_or("");
}

std::string JniHost::getOnlineConfig(const std::string& key) {
    bool failed = false;
    // Passing &key selects the one-argument branch of callForText(), so it has to go with a
    // signature that takes one String.
    const std::optional<std::string> value =
        callForText(vm_, activityClass_, "getOnLineConfig",
                    "(Ljava/lang/String;)Ljava/lang/String;", &key, failed);
    if (failed)
        engine::log("getOnLineConfig error: %s", key.c_str());
    // The caller can't tell a failure, a null answer and an empty setting apart; the log line
    // marks only the failure.
    return value.value_or("");
}

}  // namespace host
