/*
 * Forwards the feedback request to Java without arguments or result check.
 */
#include "app/CSocialShareDelegate.h"

#include "app/BridgeMethods.h"
#include "app/CJavaHelper.h"

void CSocialShareDelegate::doFeedback() {
    CJavaHelper::callStaticVoidMethod(bridge::kFeedback);
}
