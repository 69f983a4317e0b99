#pragma once

#include <cstdint>

// Every benchmark binary links the replaced global allocation functions of
// AllocationCounter.cpp: this is how many heap allocations the process has made so far.
uint64_t allocationCount();
