#include "app/CPlatformDelegate.h"

#include "app/CAndroidIosDelegate.h"

CPlatformDelegate* CPlatformDelegate::getInstance() {
    static CAndroidIosDelegate* instance = new CAndroidIosDelegate();
    return instance;
}
