// Writes progress the way the game keeps it, without end, until it is killed: write n sets
// key n % count to the value of n, in the form the game stores that key in. After every write
// it reports one byte on stdout, so that its killer can pick the moment by progress.
//
//   durability_writer DIR     the writable folder of the store

#include "tests/durability/ProgressValues.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    stagekit::FileUtils::getInstance()->setWritablePath(std::string(argv[1]) + "/");
    stagekit::UserDefault* store = stagekit::UserDefault::getInstance();
    // Goes on from the last write the store holds.
    long long n = durability::lastWrite(*store) + 1;
    for (;; ++n) {
        durability::write(*store, n);
        const char done = '.';
        if (::write(STDOUT_FILENO, &done, 1) != 1)
            return 1;
    }
}
