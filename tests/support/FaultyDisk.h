#pragma once

#include <sqlite3.h>

// A disk under SQLite that can stop taking writes, for the stores of a test: registered as the
// default SQLite file system over the real one while it lives. Read-only, it acts as a
// read-only mount: a database opens for reading only and no journal can be made. Full, it takes
// writes that grow files only until `room` bytes of growth are used up, and overwriting within
// a file still works, as on a filesystem out of free blocks. Open no store before it is made
// and close every store before it goes.
class FaultyDisk {
public:
    enum class Mode { WRITABLE, READ_ONLY, FULL };

    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void setWritable() { _mode = Mode::WRITABLE; }
    void setReadOnly() { _mode = Mode::READ_ONLY; }
    // Full once `room` more bytes of growth have been written.
    void setFull(long long room) {
        _mode = Mode::FULL;
        _room = room;
    }
    Mode getMode() const { return _mode; }

    // A file opened through the disk.
    struct File;

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags);
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* result);
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
    static int truncate(sqlite3_file* file, sqlite3_int64 size);
    static FaultyDisk* of(sqlite3_vfs* vfs) { return static_cast<FaultyDisk*>(vfs->pAppData); }

    sqlite3_vfs* _real;
    sqlite3_vfs _vfs;
    sqlite3_io_methods _methods;
    Mode _mode = Mode::WRITABLE;
    long long _room = 0;
};
