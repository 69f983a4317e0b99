/*
 * Puts a layer between SQLite and its usual file system that can act as a full or a read-only
 * disk. The constructor makes it the default, so databases opened afterwards without a named file
 * system pass through it, and the destructor puts the real one back; connections have to be closed
 * before that. Each open file is a pair, our header and the real file behind it, and calls are
 * forwarded from one to the other. The mode is looked up at each call, so changing it also affects
 * files already open.
 */
#include "tests/support/FaultyDisk.h"

#include <cstring>
#include <stdexcept>

// Our file: the real file system's file follows it in the same block.
struct FaultyDisk::File {
    // Must stay the first member: SQLite only knows the sqlite3_file at the start of the block,
    // and the casts rely on both having the same address.
    sqlite3_file base;
    FaultyDisk* disk;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

namespace {

FaultyDisk::File* ours(sqlite3_file* file) {
    return reinterpret_cast<FaultyDisk::File*>(file);
}

sqlite3_file* realOf(sqlite3_file* file) {
    return ours(file)->real();
}

} // namespace

// Looked up before our own registration; afterwards the default would be this layer and calls
// would forward to themselves.
FaultyDisk::FaultyDisk() : _real(sqlite3_vfs_find(nullptr)) {
    if (!_real)
        throw std::runtime_error("SQLite has no file system");
    std::memset(&_vfs, 0, sizeof _vfs);
    _vfs.iVersion = 2;
    // SQLite allocates this many bytes per file, so it has to cover our header and the real file.
    // With two 8-byte pointers in File, the real one starts at byte 16.
    _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
    _vfs.mxPathname = _real->mxPathname;
    _vfs.zName = "faulty-disk";
    // The callbacks are plain function pointers that carry no object, so the instance travels in
    // the structure SQLite hands back.
    _vfs.pAppData = this;
    _vfs.xOpen = &FaultyDisk::open;
    _vfs.xDelete = &FaultyDisk::remove;
    _vfs.xAccess = &FaultyDisk::access;
    _vfs.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
        return of(vfs)->_real->xFullPathname(of(vfs)->_real, name, size, out);
    };
    _vfs.xRandomness = [](sqlite3_vfs* vfs, int size, char* out) {
        return of(vfs)->_real->xRandomness(of(vfs)->_real, size, out);
    };
    _vfs.xSleep = [](sqlite3_vfs* vfs, int micros) {
        return of(vfs)->_real->xSleep(of(vfs)->_real, micros);
    };
    _vfs.xCurrentTime = [](sqlite3_vfs* vfs, double* now) {
        return of(vfs)->_real->xCurrentTime(of(vfs)->_real, now);
    };
    _vfs.xGetLastError = [](sqlite3_vfs* vfs, int size, char* out) {
        return of(vfs)->_real->xGetLastError(of(vfs)->_real, size, out);
    };
    _vfs.xCurrentTimeInt64 = [](sqlite3_vfs* vfs, sqlite3_int64* now) {
        return of(vfs)->_real->xCurrentTimeInt64(of(vfs)->_real, now);
    };

    // Version 1: no shared memory or memory mapping, which a rollback journal does not need.
    std::memset(&_methods, 0, sizeof _methods);
    _methods.iVersion = 1;
    _methods.xClose = [](sqlite3_file* file) {
        sqlite3_file* real = realOf(file);
        // A real file that was never opened has no methods, and there is nothing to close.
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    };
    _methods.xRead = [](sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
        return realOf(file)->pMethods->xRead(realOf(file), data, amount, offset);
    };
    _methods.xWrite = &FaultyDisk::write;
    _methods.xTruncate = &FaultyDisk::truncate;
    _methods.xSync = [](sqlite3_file* file, int flags) {
        return realOf(file)->pMethods->xSync(realOf(file), flags);
    };
    _methods.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
        return realOf(file)->pMethods->xFileSize(realOf(file), size);
    };
    _methods.xLock = [](sqlite3_file* file, int level) {
        return realOf(file)->pMethods->xLock(realOf(file), level);
    };
    _methods.xUnlock = [](sqlite3_file* file, int level) {
        return realOf(file)->pMethods->xUnlock(realOf(file), level);
    };
    _methods.xCheckReservedLock = [](sqlite3_file* file, int* result) {
        return realOf(file)->pMethods->xCheckReservedLock(realOf(file), result);
    };
    _methods.xFileControl = [](sqlite3_file* file, int op, void* arg) {
        return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
    };
    _methods.xSectorSize = [](sqlite3_file* file) {
        return realOf(file)->pMethods->xSectorSize(realOf(file));
    };
    _methods.xDeviceCharacteristics = [](sqlite3_file* file) {
        return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
    };

    // The 1 makes it the default file system.
    if (sqlite3_vfs_register(&_vfs, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the faulty disk");
}

FaultyDisk::~FaultyDisk() {
    // The real file system is the default again.
    sqlite3_vfs_unregister(&_vfs);
    sqlite3_vfs_register(_real, 1);
}

int FaultyDisk::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                     int* outFlags) {
    FaultyDisk* disk = of(vfs);
    File* f = ours(file);
    // SQLite calls xClose after a failed open too, unless pMethods is null. It is therefore
    // cleared first and set only once the real file has methods of its own to forward to.
    f->base.pMethods = nullptr;
    f->disk = disk;
    // The block may hold old bytes; zeroing makes the later check of the real pMethods meaningful.
    std::memset(f->real(), 0, static_cast<size_t>(disk->_real->szOsFile));
    if (disk->_mode == Mode::READ_ONLY && (flags & SQLITE_OPEN_READWRITE)) {
        // A read-only mount: the database can still be read, nothing else can be made.
        if (!(flags & SQLITE_OPEN_MAIN_DB))
            return SQLITE_CANTOPEN;
        // READWRITE | CREATE | MAIN_DB becomes READONLY | MAIN_DB. Without the create flag, a
        // missing database is an error instead of a new file.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = disk->_real->xOpen(disk->_real, name, f->real(), flags, outFlags);
    if (f->real()->pMethods)
        f->base.pMethods = &disk->_methods;
    return rc;
}

int FaultyDisk::remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultyDisk* disk = of(vfs);
    if (disk->_mode == Mode::READ_ONLY)
        return SQLITE_IOERR_DELETE;
    return disk->_real->xDelete(disk->_real, name, syncDir);
}

int FaultyDisk::access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    FaultyDisk* disk = of(vfs);
    int rc = disk->_real->xAccess(disk->_real, name, flags, result);
    // Only the question about write access is answered differently; a check for existence still
    // gets the real answer.
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && disk->_mode == Mode::READ_ONLY)
        *result = 0;
    return rc;
}

int FaultyDisk::write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    FaultyDisk* disk = ours(file)->disk;
    sqlite3_file* real = realOf(file);
    if (disk->_mode == Mode::READ_ONLY)
        return SQLITE_READONLY;
    if (disk->_mode == Mode::FULL) {
        sqlite3_int64 size = 0;
        if (int rc = real->pMethods->xFileSize(real, &size); rc != SQLITE_OK)
            return rc;
        // Only bytes past the current end use up room. In a 4096-byte file, writing 4096 bytes at
        // offset 0 grows it by 0 and passes even with no room left; at offset 4096 it needs 4096.
        const sqlite3_int64 growth = offset + amount > size ? offset + amount - size : 0;
        // Refused as a whole: nothing is written and the room stays as it was. The room is shared
        // by all files of this disk.
        if (growth > disk->_room)
            return SQLITE_FULL;
        disk->_room -= growth;
    }
    return real->pMethods->xWrite(real, data, amount, offset);
}

// A full disk still lets files be truncated; only the read-only mode refuses.
int FaultyDisk::truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (ours(file)->disk->_mode == Mode::READ_ONLY)
        return SQLITE_READONLY;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
