#pragma once
// The program's own small files (a kept window size, the lock, a script, a kept picture) opened,
// read and replaced with care: an open never waits (a pipe put in a file's place would hold the
// launch), only a regular file is kept (a pipe or a device would never end a read), a link is
// followed only where the caller allows it, and a file is replaced whole through a temporary
// name, never written through whatever stands at either name.

#include <cstddef>
#include <string>

namespace bw {

/// What openPlainFile came to.
struct OpenedFile {
    int fd = -1;            ///< the open file, which the caller closes; -1 when none is kept
    int error = 0;          ///< errno of a failed open (ELOOP: a link, where none is followed)
    bool notPlain = false;  ///< it opened, but is not a regular file (and was closed again)
};

/// Opens `path` with the open(2) `flags` (O_RDONLY, O_RDWR | O_CREAT, O_NOFOLLOW...), always
/// without waiting and closed on exec; `mode` is for a file it creates. Only a regular file is
/// kept.
OpenedFile openPlainFile(const std::string& path, int flags, unsigned mode = 0600);

/// What readPlainFile came to.
struct FileRead {
    enum Outcome { Read, NotOpened, NotPlain, ReadFailed, TooLong };
    Outcome outcome = NotOpened;
    int error = 0;  ///< errno, for NotOpened and ReadFailed
};

/// Reads the regular file at `path` into `text`, opened as openPlainFile does (through a link
/// only when `followLinks`). A file longer than `limit` bytes is TooLong, with its first `limit`
/// bytes in `text`.
FileRead readPlainFile(const std::string& path, bool followLinks, size_t limit, std::string& text);

/// Makes `size` bytes the whole of the file at `path`: written to `path` + ".new" first (what
/// stood at that name, a link too, is removed, never written through; the new file is the
/// user's alone), then renamed over `path`, so that a reader finds the old file or the new one,
/// never half of one. Nothing is synced: such files save work, and whoever reads one checks it.
/// Returns 0, or the errno of the step that failed; the temporary is then gone and `path` as it
/// was.
int replaceFile(const std::string& path, const void* bytes, size_t size);

}  // namespace bw
