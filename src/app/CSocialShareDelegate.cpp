/*
 * Forwards a feedback request to a static Java method and drops the result, so a missing method
 * goes unnoticed.
 */
#include "app/CSocialShareDelegate.h"

#include "app/CJavaHelper.h"
#include "bridge/BridgeMethods.h"

void CSocialShareDelegate::doFeedback() {
    CJavaHelper::callStaticVoidMethod(bridge::kFeedback);
}
