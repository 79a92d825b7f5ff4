#pragma once
// Opening a file the static server has checked, so that what is opened is what was checked: a
// path under the served root, resolved from a descriptor of the root without following any
// symbolic link, so that a link swapped in after the check (to /etc/passwd, say) is refused.
#include <filesystem>

namespace escape {

// How the path is resolved beneath the root.
enum class BeneathWay {
  best,        // openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS, else by components
  components,  // openat with O_NOFOLLOW, one component after the other (kernels before 5.6)
};

// Opens file, a canonical path under root (canonical), for reading: a regular file only, and
// only when no component below root is a symbolic link (lookUpFile's canonical paths have none).
// Never waits (a FIFO put in the file's place is refused, not waited on). Returns the descriptor,
// close-on-exec, or -1 with errno set (ELOOP: a link on the way; EACCES: not a regular file, or
// not under root).
int openBeneath(const std::filesystem::path& root, const std::filesystem::path& file,
                BeneathWay way = BeneathWay::best);

}  // namespace escape
