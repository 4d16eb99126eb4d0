#pragma once
// The program's own small files (a kept window size, a kept picture) replaced with care: whole,
// through a temporary name, never written through whatever stands at either name.

#include <cstddef>
#include <string>

namespace bw {

/// Makes `size` bytes the whole of the file at `path`: written to `path` + ".new" first (what
/// stood at that name, a link too, is removed, never written through; the new file is the
/// user's alone), then renamed over `path`, so that a reader finds the old file or the new one,
/// never half of one. Nothing is synced: such files save work, and whoever reads one checks it.
/// Returns 0, or the errno of the step that failed; the temporary is then gone and `path` as it
/// was.
int replaceFile(const std::string& path, const void* bytes, size_t size);

}  // namespace bw
