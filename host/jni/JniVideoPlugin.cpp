/*
 * Runs Java's video ad calls one way and carries the networks' events back the other way. Outgoing
 * calls look up a static Java method, make the call, and log a line when the lookup fails or Java
 * throws. Incoming events enter through the free native functions, which find the live plug-in
 * through one process-wide pointer and queue a small closure on it under a mutex. deliverEvents()
 * later runs those closures with the listeners set at that moment. The constructor publishes the
 * pointer before it registers the natives, and the destructor withdraws it.
 */
#include "host/jni/JniVideoPlugin.h"

#include "engine/base/Log.h"
#include "host/jni/JniCalls.h"

#include <atomic>

namespace host {
namespace {

using namespace jnicalls;

// Atomic because the natives read it on Java's threads while the constructor and destructor write
// it on another.
std::atomic<JniVideoPlugin*> current{nullptr};  // the natives' target

template <typename Event>
void post(Event event) {
    // With no plug-in alive the event is dropped, not kept for a later one.
    if (JniVideoPlugin* plugin = current.load())
        plugin->post(std::move(event));
}

// Copies a Java string into standard UTF-8; a null string, or one whose characters cannot be
// fetched, gives an empty result.
std::string text(JNIEnv* env, jstring string) {
    if (!string)
        return "";
    std::string out;
    if (const char* chars = env->GetStringUTFChars(string, nullptr)) {
        // The length is counted in bytes of modified UTF-8, the same form as `chars`, and the copy
        // has to be finished before the release below.
        out = fromModifiedUtf8({chars, static_cast<std::size_t>(env->GetStringUTFLength(string))});
        env->ReleaseStringUTFChars(string, chars);
    }
    return out;
}

void JNICALL vungleCacheAvailable(JNIEnv*, jclass) {
    // The null test runs at delivery, so an event with no listener set by then is silently
    // discarded.
    post([](VungleListener* v, AdColonyListener*) { if (v) v->onVungleCacheAvailable(); });
}
void JNICALL vungleStarted(JNIEnv*, jclass) {
    post([](VungleListener* v, AdColonyListener*) { if (v) v->onVungleStarted(); });
}
void JNICALL vungleFinished(JNIEnv*, jclass) {
    post([](VungleListener* v, AdColonyListener*) { if (v) v->onVungleFinished(); });
}
void JNICALL vungleReward(JNIEnv*, jclass) {
    post([](VungleListener* v, AdColonyListener*) { if (v) v->onVungleReward(); });
}
void JNICALL vungleAdViewed(JNIEnv*, jclass) {
    post([](VungleListener* v, AdColonyListener*) { if (v) v->onVungleAdViewed(); });
}
void JNICALL adColonyStarted(JNIEnv*, jclass) {
    post([](VungleListener*, AdColonyListener* a) { if (a) a->onAdColonyStarted(); });
}
void JNICALL adColonyFinished(JNIEnv*, jclass) {
    post([](VungleListener*, AdColonyListener* a) { if (a) a->onAdColonyFinished(); });
}
void JNICALL adColonyAvailability(JNIEnv* env, jclass, jboolean available, jstring zone) {
    // The zone is converted here, not in the closure: `env` belongs to this thread and the
    // `jstring` reference dies when the native returns, while the closure runs later on another
    // thread.
    post([available = available == JNI_TRUE, zone = text(env, zone)](VungleListener*, AdColonyListener* a) {
        if (a)
            a->onAdColonyAvailabilityChange(available, zone);
    });
}
void JNICALL adColonyReward(JNIEnv* env, jclass, jboolean success, jstring zone) {
    post([success = success == JNI_TRUE, zone = text(env, zone)](VungleListener*, AdColonyListener* a) {
        if (a)
            a->onAdColonyReward(success, zone);
    });
}

}  // namespace

JniVideoPlugin::JniVideoPlugin(JavaVM* vm, std::string pluginClass) : vm_(vm), pluginClass_(std::move(pluginClass)) {
    // Set before the natives are registered, so an event that arrives right after registration
    // already finds its target.
    current = this;
    JNIEnv* env = currentEnv(vm_);
    jclass owner = env ? env->FindClass(pluginClass_.c_str()) : nullptr;
    if (!owner) {
        // A failed FindClass leaves an exception pending, and most JNI calls are not allowed until
        // it is cleared.
        if (env)
            env->ExceptionClear();
        engine::log("video plug-in: no class %s; no videos", pluginClass_.c_str());
        return;
    }
    // Names and signatures are writable arrays because some jni.h headers declare the
    // JNINativeMethod fields as plain `char*`, which a string literal cannot initialise.
    char v[] = "()V", zs[] = "(ZLjava/lang/String;)V";
    char n1[] = "nativeOnVungleCacheAvailable", n2[] = "nativeOnVungleStarted", n3[] = "nativeOnVungleFinished",
         n4[] = "nativeOnVungleReward", n5[] = "nativeOnVungleAdViewed", n6[] = "nativeOnAdColonyStarted",
         n7[] = "nativeOnAdColonyFinished", n8[] = "nativeOnAdColonyAvailabilityChange", n9[] = "nativeOnAdColonyReward";
    const JNINativeMethod methods[] = {
        {n1, v, reinterpret_cast<void*>(vungleCacheAvailable)}, {n2, v, reinterpret_cast<void*>(vungleStarted)},
        {n3, v, reinterpret_cast<void*>(vungleFinished)},       {n4, v, reinterpret_cast<void*>(vungleReward)},
        {n5, v, reinterpret_cast<void*>(vungleAdViewed)},       {n6, v, reinterpret_cast<void*>(adColonyStarted)},
        {n7, v, reinterpret_cast<void*>(adColonyFinished)},     {n8, zs, reinterpret_cast<void*>(adColonyAvailability)},
        {n9, zs, reinterpret_cast<void*>(adColonyReward)},
    };
    // Registration fails when the class does not declare one of these methods as native with
    // exactly this name and signature; calls into Java can still work then.
    natives_ = env->RegisterNatives(owner, methods, static_cast<jint>(std::size(methods))) == JNI_OK;
    if (!natives_) {
        env->ExceptionClear();
        engine::log("video plug-in: %s lacks its native methods; no events", pluginClass_.c_str());
    }
    env->DeleteLocalRef(owner);
}

JniVideoPlugin::~JniVideoPlugin() {
    // The exchange needs an lvalue to compare with. It clears the pointer only if it still names
    // this object, so destroying an older plug-in leaves a newer one in place.
    JniVideoPlugin* self = this;
    current.compare_exchange_strong(self, nullptr);
}

void JniVideoPlugin::post(std::function<void(VungleListener*, AdColonyListener*)> event) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(event));
}

void JniVideoPlugin::deliverEvents() {
    // The queue is swapped out under the lock and run without it, so a listener may cause another
    // post() without deadlock. Such an event waits for the next deliverEvents().
    std::vector<std::function<void(VungleListener*, AdColonyListener*)>> events;
    {
        std::lock_guard lock(mutex_);
        events.swap(queue_);
    }
    for (auto& event : events)
        event(vungle_, adColony_);
}

// Shared path for the calls without arguments or result: `name` is the Java method and `what`
// appears in the log line.
void JniVideoPlugin::callVoid(const char* name, const char* what) {
    StaticMethod method(vm_, pluginClass_, name, "()V");
    if (method.found())
        method.env()->CallStaticVoidMethod(method.owner(), method.id());
    if (!method.found() || method.threw())
        engine::log("video plug-in: %s error", what);
}

void JniVideoPlugin::initVungle() { callVoid("initVungle", "initVungle"); }

void JniVideoPlugin::initAdColony() { callVoid("initAdColony", "initAdColony"); }

void JniVideoPlugin::playVungleAd() { callVoid("playVungleAd", "playVungleAd"); }

bool JniVideoPlugin::isVungleCacheAvailable() {
    StaticMethod method(vm_, pluginClass_, "isVungleCacheAvailable", "()Z");
    jboolean available = JNI_FALSE;
    if (method.found())
        available = method.env()->CallStaticBooleanMethod(method.owner(), method.id());
    // After an exception the returned value means nothing, so the answer is false whatever
    // `available` holds.
    if (!method.found() || method.threw()) {
        engine::log("video plug-in: isVungleCacheAvailable error");
        return false;
    }
    return available == JNI_TRUE;
}

AdColonyZoneStatus JniVideoPlugin::getAdColonyZoneStatus(const std::string& zone) {
    StaticMethod method(vm_, pluginClass_, "getAdColonyZoneStatus", "(Ljava/lang/String;)I");
    jint status = 0;
    // Tells a real status of 0 from a call that was never made because the zone string could not
    // be created; the second case is logged.
    bool called = false;
    if (method.found()) {
        JavaString javaZone(method.env(), zone);
        if (javaZone) {
            status = method.env()->CallStaticIntMethod(method.owner(), method.id(), javaZone.get());
            called = true;
        }
    }
    if (!method.found() || method.threw() || !called) {
        engine::log("video plug-in: getAdColonyZoneStatus error");
        return AdColonyZoneStatus::Invalid;
    }
    // Java's integers are mapped one by one, so 0 and unexpected values such as 7 become Invalid,
    // not an enum value that does not exist.
    switch (status) {
    case 1: return AdColonyZoneStatus::Off;
    case 2: return AdColonyZoneStatus::Loading;
    case 3: return AdColonyZoneStatus::Active;
    default: return AdColonyZoneStatus::Invalid;
    }
}

void JniVideoPlugin::showAdColonyVideo(const std::string& zone) {
    StaticMethod method(vm_, pluginClass_, "showAdColonyVideo", "(Ljava/lang/String;)V");
    if (method.found()) {
        JavaString javaZone(method.env(), zone);
        if (javaZone)
            method.env()->CallStaticVoidMethod(method.owner(), method.id(), javaZone.get());
    }
    if (!method.found() || method.threw())
        engine::log("video plug-in: showAdColonyVideo error");
}

}  // namespace host
