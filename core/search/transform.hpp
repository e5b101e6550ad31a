// Locked and plain copies of a data file, written beside it, and the rule
// that tells which of the two commands the file list offers for a row.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/data/layout.hpp"

namespace ondavia {

enum class TransformDirection { Lock, Unlock };

// Result codes; every code above 9 is a failure.
inline constexpr int kTransformDone = 0;         // no complete target existed before
inline constexpr int kTransformOverwritten = 1;  // a complete target (of any form) was replaced
inline constexpr int kTransformSourceUnreadable = 11;
inline constexpr int kTransformShortHeader = 12;
inline constexpr int kTransformShortRecord = 13;
// Also given for a name without the counterpart the direction needs (M, N,
// a letter of the other direction, a name without type letter): its target
// would be the source itself.
inline constexpr int kTransformTargetNotCreated = 21;
inline constexpr int kTransformHeaderNotWritten = 22;
inline constexpr int kTransformRecordNotWritten = 23;
inline constexpr int kTransformOtherError = 99;

inline bool TransformSucceeded(int code) { return code <= 9; }

// The counterpart name (cp949, with ".TXT"): S and C lock to X and Y, X and
// Y unlock to S and C, in either case; only the type letter changes, to its
// upper-case counterpart, and the rest keeps its case. Empty when the name
// has no counterpart in that direction (the extension is judged in upper
// case).
std::string TransformTargetName(TransformDirection direction, std::string_view name);

struct TransformResult {
    int code = kTransformOtherError;
    std::string targetName;  // cp949 name of the target on disk, with ".TXT"; empty when refused
    std::filesystem::path targetPath;  // the file written (or that would have been)
    std::error_code error;             // the system's reason of a failure, when it gave one
};

// The file a transform of sourcePath would write, asked before it runs so
// that replacing a file can be confirmed. exists: something is there under
// the target's name (in any case); layout: its form, when it is a complete
// data file (a line form loses its line ends and extended fields when
// replaced by the packed copy). nullopt when the name has no counterpart.
struct TransformTarget {
    std::string name;  // cp949, as on disk (or as it will be written)
    std::filesystem::path path;
    bool exists = false;
    std::optional<FileLayout> layout;

    bool Complete() const { return layout.has_value(); }
    bool InLineForm() const { return layout && *layout != FileLayout::Packed; }
};
std::optional<TransformTarget> FindTransformTarget(TransformDirection direction,
                                                   const std::filesystem::path& sourcePath);

// Writes the locked (or plain) copy of sourcePath beside it. The source's
// identity and key come from its upper-cased name; fileMode is the layout
// the file list found (0 packed, 1 and 2 lines), whose block sizes are read.
// Output is always packed: the first 79 bytes of the header and the first
// 68 of each record. The source is read in blocks, whatever its size. The
// copy goes to an unnamed (or, where the system has none, an exclusive
// temporary) file and replaces the target only when complete: on failure an
// old target is untouched and no partial file remains. An existing target
// whose name differs only in case is the one replaced. Result 1 when the
// target was complete in any of the three forms.
TransformResult TransformDataFile(TransformDirection direction,
                                  const std::filesystem::path& sourcePath, FileLayout fileMode);

// Which of the file list's two commands the popup offers. focusedName is the
// focused row's name (cp949, upper case, without ".TXT"); openedFileName the
// file-name part of the most recently opened file's identity. Only the file
// opened last is offered, and only a command whose counterpart exists.
struct LockMenu {
    bool lock = false;
    bool unlock = false;
};
LockMenu LockMenuFor(std::string_view focusedName, std::string_view openedFileName);

}  // namespace ondavia
