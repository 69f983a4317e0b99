//# allFunctionsCalledOnLoad
// Chromium compiles every function of this script as it loads, instead of on its first call:
// the first tap would otherwise wait for the touch handler's code to compile.
