// Whole-file reading with a size limit, and saving that never destroys the previous file.
//
// Only regular files are read: a FIFO, device or socket is refused without waiting on it.
//
// Saving writes a temporary file in the target's folder, flushes it to the disk and renames
// it over the target. On any failure the temporary file is removed and the target is left
// byte for byte as it was; the caller learns the reason as an errno value.
//
// Symbolic links are followed, also chains of them: the file at the end is replaced in its
// own folder and the links stay as they were; a link that dangles gets the file it names.
// As the kernel does for its own lookups, a link in a sticky folder that everybody may
// write to is followed only when it belongs to the saver or to the folder's owner (EACCES
// otherwise), so that another user's link cannot turn a save onto the saver's own file.
// What is not a regular file (a FIFO, device or socket, also at the end of a link) is
// never replaced: ENXIO, and EISDIR for a folder.
// A file with several hard links is replaced like any other, so only the name saved to
// gets the new contents and the other names keep the old file: an atomic replace is worth
// more than the shared contents, which an in-place write could leave half old, half new.
//
// When the folder takes no new file but the target may be written, the target is written in
// place instead. First a copy of the old contents is put in the user's own state folder
// ($XDG_STATE_HOME/Kvor, else ~/.local/state/Kvor, 0700) and flushed to the disk; then the
// room for the new contents is taken, so that a full disk is found before the first old
// byte is overwritten; the copy is removed once the new contents are on the disk. A save that is
// killed in between leaves the copy, and the next read of the file, the next save of it or the next
// start (recoverInterruptedSaves) puts the old contents back unless the new ones are
// complete. Where no such copy can be kept (no state folder that is the user's alone, a
// file that cannot be read), the file is not written in place: EACCES.
//
// Temporary names are short whatever the target's name (".<start of name>~<hash>.<process
// id>.<random>.tmp"). A save removes the temporary files of its own target that were left
// by a killed save: their writer's process id runs no more and nobody holds the lock a
// writer keeps on its temporary file; nothing else in the folder is touched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvor::text {

struct FileResult {
    bool ok = false;
    int error = 0;  // errno value when not ok; EFBIG when the file is over the limit
};

// Reads the whole file into `bytes`. Files larger than `maxBytes` are not read. A folder is
// refused with EISDIR, anything else that is not a regular file with EINVAL. A file that an
// interrupted in-place save left mixed is mended first; when that fails it is not read (EIO).
FileResult readFile(const std::string& path, std::string& bytes, std::size_t maxBytes = 16u << 20);

// True when `path` names something that exists and is not a regular file (a folder, FIFO,
// device or socket), which readFile refuses; found without opening it.
bool isNonRegularFile(const std::string& path);

// Replaces (or creates) the file at `path` with `bytes`. A target that exists but may not
// be written to is refused (EACCES) rather than replaced, as a read-only file must stay.
// A replaced file keeps its permission bits, and its owner and group where the saving
// process may give them (root may; another user's file becomes the saver's, as with any
// editor); a new one gets 0666 less the umask.
FileResult saveFile(const std::string& path, std::string_view bytes);

// Mends every file that an in-place save, killed in the middle, left mixed (see above); for
// the start of the program. A copy whose file was since removed or replaced by another file,
// or which is damaged, is kept in the state folder under the name "<copy>.kept" (two lines naming
// the file, then its old contents), for the user to take back.
void recoverInterruptedSaves();

// The program's folder in one of the user's own places: `$<variable>/Kvor` when that is an
// absolute path, else `$HOME/<underHome>/Kvor`; empty without a home.
std::string userFolder(const char* variable, const char* underHome);

// Makes `path` and its missing parents, each 0700 as the folders of a user's own data are;
// what exists already is left as it is (the caller checks what it found).
void makeUserFolders(const std::string& path);

}  // namespace kvor::text
