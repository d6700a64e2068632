#include "host/jni/JniHost.h"

#include "engine/base/Log.h"
#include "host/jni/ModifiedUtf8.h"

#include <optional>
#include <utility>

namespace host {
namespace {

// Detaches, when its thread ends, a thread that this file attached to Java; a thread that
// ends while attached leaves the VM waiting for it at shutdown.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local Attachment attachment;

JNIEnv* currentEnv(JavaVM* vm) {
    if (!vm)
        return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED)
        return nullptr;
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    const jint result = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (result != JNI_OK)
        return nullptr;
    attachment.vm = vm;
    return attached;
}

// One static method of the activity class, looked up for a single call. A failed lookup
// leaves no exception pending.
class StaticMethod {
public:
    StaticMethod(JavaVM* vm, const std::string& className, const char* name,
                 const char* signature)
        : env_(currentEnv(vm)) {
        if (!env_)
            return;
        owner_ = env_->FindClass(className.c_str());
        if (!owner_) {
            env_->ExceptionClear();  // NoClassDefFoundError
            return;
        }
        id_ = env_->GetStaticMethodID(owner_, name, signature);
        if (!id_)
            env_->ExceptionClear();  // NoSuchMethodError
    }
    ~StaticMethod() {
        if (owner_)
            env_->DeleteLocalRef(owner_);
    }
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool found() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass owner() const { return owner_; }
    jmethodID id() const { return id_; }

    // True, with the exception cleared, when the call just made left one pending.
    bool threw() const {
        if (!env_->ExceptionCheck())
            return false;
        env_->ExceptionClear();
        return true;
    }

private:
    JNIEnv* env_;
    jclass owner_ = nullptr;
    jmethodID id_ = nullptr;
};

// A Java string made from UTF-8 text for one call; null (with OutOfMemoryError pending)
// when Java could not allocate it.
class JavaString {
public:
    JavaString(JNIEnv* env, const std::string& utf8)
        : env_(env), string_(env->NewStringUTF(toModifiedUtf8(utf8).c_str())) {}
    ~JavaString() {
        if (string_)
            env_->DeleteLocalRef(string_);
    }
    JavaString(const JavaString&) = delete;
    JavaString& operator=(const JavaString&) = delete;

    jstring get() const { return string_; }
    explicit operator bool() const { return string_ != nullptr; }

private:
    JNIEnv* env_;
    jstring string_;
};

// Takes a returned string apart and drops the reference to it; nullopt for a null string.
std::optional<std::string> takeText(JNIEnv* env, jobject object) {
    if (!object)
        return std::nullopt;
    const auto string = static_cast<jstring>(object);
    std::optional<std::string> text;
    if (const char* chars = env->GetStringUTFChars(string, nullptr)) {
        const auto length = static_cast<std::size_t>(env->GetStringUTFLength(string));
        text = fromModifiedUtf8({chars, length});
        env->ReleaseStringUTFChars(string, chars);
    }
    env->DeleteLocalRef(object);
    return text;
}

// Finds the method, runs `call` with it and reports whether both worked.
template <typename Call>
bool invoke(JavaVM* vm, const std::string& className, const char* name, const char* signature,
            Call&& call) {
    StaticMethod method(vm, className, name, signature);
    if (!method.found())
        return false;
    std::forward<Call>(call)(method.env(), method.owner(), method.id());
    return !method.threw();
}

// A String method with no argument or one text argument.
std::optional<std::string> callForText(JavaVM* vm, const std::string& className, const char* name,
                                       const char* signature, const std::string* argument,
                                       bool& failed) {
    std::optional<std::string> text;
    failed = !invoke(vm, className, name, signature, [&](JNIEnv* env, jclass owner, jmethodID id) {
        jobject result = nullptr;
        if (argument) {
            JavaString javaArgument(env, *argument);
            if (!javaArgument)
                return;
            result = env->CallStaticObjectMethod(owner, id, javaArgument.get());
        } else {
            result = env->CallStaticObjectMethod(owner, id);
        }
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
                               env->CallStaticVoidMethod(owner, id, jint(position));
                           });
    if (!ok)
        engine::log("Ad error");
}

void JniHost::showInterstitial() {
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
                               if (javaPath)
                                   env->CallStaticVoidMethod(owner, id, javaPath.get());
                           });
    if (!ok)
        engine::log("saveImageToGallery error");
}

bool JniHost::isAppInstalled(const std::string& packageId) {
    jboolean installed = JNI_FALSE;
    const bool ok = invoke(vm_, activityClass_, "isInstallApp", "(Ljava/lang/String;)Z",
                           [&](JNIEnv* env, jclass owner, jmethodID id) {
                               JavaString javaId(env, packageId);
                               if (javaId)
                                   installed = env->CallStaticBooleanMethod(owner, id, javaId.get());
                           });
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
    return name.value_or("");
}

std::string JniHost::getOnlineConfig(const std::string& key) {
    bool failed = false;
    const std::optional<std::string> value =
        callForText(vm_, activityClass_, "getOnLineConfig",
                    "(Ljava/lang/String;)Ljava/lang/String;", &key, failed);
    if (failed)
        engine::log("getOnLineConfig error: %s", key.c_str());
    return value.value_or("");
}

}  // namespace host
