#pragma once

#include <jni.h>

namespace jnitest {

// The one JVM of the test process (a process can create only one), made on a thread of its own
// that then leaves; nullptr when it cannot be made.
JavaVM* testVm();

}  // namespace jnitest
