#include "app/CSocialShareDelegate.h"

#include "app/BridgeMethods.h"
#include "app/CJavaHelper.h"

CSocialShareDelegate* CSocialShareDelegate::getInstance() {
    static CSocialShareDelegate* instance = new CSocialShareDelegate();
    return instance;
}

void CSocialShareDelegate::doFeedback() {
    CJavaHelper::callStaticVoidMethod(bridge::kFeedback);
}
