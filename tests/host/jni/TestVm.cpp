#include "tests/host/jni/TestVm.h"

#include <string>
#include <thread>

namespace jnitest {

// A process can create only one JVM. It is made on a thread of its own and that thread then
// leaves, so every call from the tests goes through the host's attach path.
JavaVM* testVm() {
    static JavaVM* const vm = [] {
        JavaVM* created = nullptr;
        std::thread([&created] {
            std::string classPath = "-Djava.class.path=" DENTIST_TEST_CLASSES_DIR;
            std::string noSignals = "-Xrs";          // leave SIGINT and friends to the test runner
            std::string checked = "-Xcheck:jni";     // abort on any misuse of JNI by the host
            JavaVMOption options[] = {{classPath.data(), nullptr},
                                      {noSignals.data(), nullptr},
                                      {checked.data(), nullptr}};
            JavaVMInitArgs args{};
            args.version = JNI_VERSION_1_8;
            args.nOptions = 3;
            args.options = options;
            args.ignoreUnrecognized = JNI_FALSE;
            JNIEnv* env = nullptr;
            if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
                created = nullptr;
            else
                created->DetachCurrentThread();
        }).join();
        return created;
    }();
    return vm;
}

}  // namespace jnitest
