#pragma once

// What the JNI host and the JNI video plug-in share: the calling thread's environment
// (attached when Java does not know the thread), one static method looked up for one call,
// Java strings made from UTF-8 and taken back.
#include "host/jni/ModifiedUtf8.h"

#include <jni.h>

#include <optional>
#include <string>
#include <utility>

namespace host::jnicalls {

// Detaches, when its thread ends, a thread that this file attached to Java; a thread that
// ends while attached leaves the VM waiting for it at shutdown.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
inline thread_local Attachment attachment;

inline JNIEnv* currentEnv(JavaVM* vm) {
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
inline std::optional<std::string> takeText(JNIEnv* env, jobject object) {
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

}  // namespace host::jnicalls
