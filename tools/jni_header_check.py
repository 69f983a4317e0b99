#!/usr/bin/env python3
"""Compiles every file of a build that includes <jni.h> once more against Android's jni.h.

In: a CMake build folder with compile_commands.json (make build makes one) and the folder of
Android's jni.h (Debian's android-libnativehelper-dev: /usr/include/android/nativehelper).
Out: nothing but the compiler's messages; each translation unit whose dependencies name a
jni.h is compiled again with -fsyntax-only, every include folder of the JDK replaced by
Android's. Fails, naming the file, when one of them does not compile there, or when no file
includes jni.h at all (the check would then prove nothing).
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def jdk_folder(path):
    return path.startswith("/usr/lib/jvm/")


def android_command(arguments, android_dir):
    """The compile command with the JDK's include folders swapped for Android's, no output."""
    out = []
    skip = False
    swapped = False
    for i, arg in enumerate(arguments):
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-MD", "-MMD", "-c") or arg.startswith("-Winvalid-pch"):
            continue
        if arg in ("-I", "-isystem") and i + 1 < len(arguments) and jdk_folder(arguments[i + 1]):
            skip = True
            swapped = True
            continue
        for flag in ("-I", "-isystem"):
            if arg.startswith(flag) and jdk_folder(arg[len(flag):]):
                swapped = True
                break
        else:
            # Precompiled headers were made with the JDK's header.
            if arg == "-include" or arg.endswith("cmake_pch.hxx"):
                if arg == "-include":
                    skip = True
                continue
            out.append(arg)
    return out[:1] + ["-isystem", android_dir] + out[1:] + ["-fsyntax-only"], swapped


def includes_jni(entry):
    """Whether the unit's dependencies (as the compiler lists them) name a jni.h."""
    arguments = entry["arguments"]
    deps = []
    skip = False
    for a in arguments:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.endswith("cmake_pch.hxx") or a == "-include":
            if a == "-include":
                skip = True
            continue
        deps.append(a)
    result = subprocess.run(deps + ["-M"], cwd=entry["directory"], capture_output=True, text=True)
    return result.returncode == 0 and "/jni.h" in result.stdout


def check(entry, android_dir):
    command, _ = android_command(entry["arguments"], android_dir)
    result = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], result.returncode, result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the build folder with compile_commands.json")
    parser.add_argument("--android", default="/usr/include/android/nativehelper",
                        help="the folder of Android's jni.h")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.android, "jni.h")):
        sys.exit(f"jni_header_check: no jni.h in {args.android} (android-libnativehelper-dev)")
    with open(os.path.join(args.build, "compile_commands.json")) as f:
        entries = json.load(f)
    for entry in entries:
        if "arguments" not in entry:
            entry["arguments"] = shlex.split(entry["command"])
    entries = [e for e in entries if e["file"].endswith(".cpp")]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        flags = list(pool.map(includes_jni, entries))
        units = [e for e, f in zip(entries, flags) if f]
        if not units:
            sys.exit("jni_header_check: no file of the build includes jni.h")
        results = list(pool.map(lambda e: check(e, args.android), units))
    failed = [(name, err) for name, code, err in results if code != 0]
    for name, err in failed:
        print(f"jni_header_check: {name} does not compile against Android's jni.h:\n{err}",
              file=sys.stderr)
    for unit in units:
        print(f"jni_header_check: {os.path.relpath(unit['file'])}")
    print(f"jni_header_check: {len(units) - len(failed)} of {len(units)} files that include "
          f"jni.h compile against {args.android}/jni.h")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
