/*
 * Binds the platform interface to its phone implementation, shared as one singleton.
 */
#include "app/CPlatformDelegate.h"

#include "app/CAndroidIosDelegate.h"
#include "language/CSingleton.h"

CPlatformDelegate* CPlatformDelegate::getInstance() {
    return &CSingleton<CPlatformDelegate, CAndroidIosDelegate>::getInstance();
}
