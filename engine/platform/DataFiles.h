#pragma once
// Files of the game's own in the data folder beside the store, such as a picture kept between
// runs. Names are plain names inside the folder (FileUtils::isSafeRelativeName); no link is
// followed, a write goes to a temporary file that then takes the name (a reader never sees half
// a file), and nothing is synced: such files are kept to save work, and whoever reads one
// checks it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bw {

/// Opens the data file `name` for reading; -1 when it is missing, a link, not a plain file or
/// the name is refused. The caller closes it (closeDataFile).
int openDataFile(const std::string& name);
/// Reads exactly `size` bytes at the file's current place; false when fewer are there.
bool readDataFile(int fd, void* out, size_t size);
/// The file's size in bytes (0 when unknown).
size_t dataFileSize(int fd);
void closeDataFile(int fd);
/// Writes `size` bytes as the whole of the data file `name`; false (nothing changed) when it
/// cannot, or when the file would take room the store may need (leavesRoomForTheStore).
bool writeDataFile(const std::string& name, const void* bytes, size_t size);
/// Whether a kept file of `size` bytes may be written where `freeBytes` are free: it must leave
/// kKeptFileSpareBytes free beside it, so that a kept picture never takes from a nearly full
/// disk the room the child's toys are written into.
bool leavesRoomForTheStore(size_t size, uint64_t freeBytes);
constexpr uint64_t kKeptFileSpareBytes = 64ull << 20;  // 64 MB
/// Removes the data file `name` if it is there.
void removeDataFile(const std::string& name);

}  // namespace bw
