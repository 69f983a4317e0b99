#!/usr/bin/env python3
"""Where the counted frames' allocations come from: reads the stacks that the allocation counter
recorded (MELODYBLOOM_ALLOC_TRACE) and prints them, most frequent first, each as its count per
traced frame and its call chain with the allocator's own frames left out. Addresses in modules
with debug information are named with addr2line; elsewhere with the exported symbol.

    allocation_sites.py TRACE [TOP]
"""
import collections
import subprocess
import sys

ALLOCATORS = ("malloc", "calloc", "realloc", "_Znwm", "_Znam", "_ZnwmRKSt9nothrow_t",
              "memalign", "aligned_alloc", "posix_memalign", "SDL_malloc", "SDL_calloc",
              "SDL_realloc", "SDL_SIMDAlloc", "SDL_SIMDRealloc", "__libc_malloc")


# The C and C++ runtime: their allocations count as their caller's.
RUNTIME = ("libc.so", "libstdc++.so", "libm.so")


# Allocations after the last frame (the closing screenshot, shutting down): not in any frame.
late = [0]


def read(path):
    header, stacks = "", []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                header = line.strip("# \n")
            elif not line.startswith(" "):
                count, frames, smallest, largest, after = map(int, line.split())
                if after:
                    late[0] += count
                    stacks.append(None)  # its lines follow; dropped below
                else:
                    stacks.append([count, frames, [], smallest, largest])
            else:
                module, offset, symbol = line.split()
                if stacks[-1]:
                    stacks[-1][2].append((module, int(offset, 16), symbol))
    return header, [s for s in stacks if s]


def names(stacks):
    wanted = collections.defaultdict(set)
    for _, _, chain, _, _ in stacks:
        for module, offset, _ in chain:
            wanted[module].add(offset)
    named = {}
    for module, offsets in wanted.items():
        offsets = sorted(offsets)
        try:
            out = subprocess.run(["addr2line", "-f", "-C", "-s", "-e", module] +
                                 ["0x%x" % o for o in offsets], capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        except (OSError, subprocess.CalledProcessError):
            continue
        for i, offset in enumerate(offsets):
            function, place = out[2 * i], out[2 * i + 1]
            if function != "??":
                named[(module, offset)] = "%s (%s)" % (function, place)
    return named


def main():
    header, stacks = read(sys.argv[1])
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    named = names(stacks)
    first, last = (int(w.strip(",")) for w in header.split()[1:4:2])
    traced = max(last - first, 1)
    total = sum(s[0] for s in stacks)
    print("%s: %d allocations, %.1f a frame (and %d after the last frame, left out)" %
          (header, total, total / traced, late[0]))
    # Summary: by the library that allocates (not the runtime) and the first function of the
    # program's own above it (the program: the module that is not a shared library).
    owners = collections.Counter()
    listed = []
    for count, frames, chain, smallest, largest in sorted(stacks, key=lambda s: -s[0]):
        lines, library, caller = [], None, None
        program = next((m for m, _, _ in chain if ".so" not in m.rsplit("/", 1)[-1]), "?")
        for module, offset, symbol in chain:
            name = named.get((module, offset), symbol)
            if not lines and (symbol in ALLOCATORS or name.split(" ")[0] in ALLOCATORS):
                continue
            lines.append("%s  [%s]" % (name, module.rsplit("/", 1)[-1]))
            base = module.rsplit("/", 1)[-1]
            if module != program and library is None and not base.startswith(RUNTIME):
                library = base
            if module == program and caller is None:
                caller = name.split(" (")[0]
        owners[(library or "the program", caller or "?")] += count
        listed.append((count, frames, lines, smallest, largest))
    print("\nby library and the program's function that called it (a frame):")
    for (library, caller), count in owners.most_common():
        print("  %7.2f  %-24s %s" % (count / traced, library, caller[:110]))
    for count, frames, lines, smallest, largest in listed[:top]:
        sizes = "%d bytes" % largest if smallest == largest else "%d to %d bytes" % (smallest, largest)
        print("\n%d (%.2f a frame, in %d frames; %s)" % (count, count / traced, frames, sizes))
        for line in lines:
            print("    " + line)


main()
