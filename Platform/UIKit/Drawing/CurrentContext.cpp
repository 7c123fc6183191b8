/*
 * Keeps one current drawing context per thread; nested scopes save the outer one and restore it on
 * exit.
 */
#include "UIKit/Drawing/CGContext.h"

namespace UIKit {

namespace {
thread_local CGContext* current = nullptr;
}

CGContext* UIGraphicsGetCurrentContext() {
    return current;
}

UIGraphicsContextScope::UIGraphicsContextScope(CGContext& context) : previous_(current) {
    current = &context;
}
UIGraphicsContextScope::~UIGraphicsContextScope() {
    current = previous_;
}

} // namespace UIKit
