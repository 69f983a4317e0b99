// The JVM catches SIGSEGV, SIGBUS, SIGFPE and SIGILL on purpose (null checks, stack banging,
// safepoints) and must keep its own handlers: under AddressSanitizer they are left to it.
// Read only by a sanitizer build; ASAN_OPTIONS may still say otherwise.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
           "allow_user_segv_handler=1";
}
