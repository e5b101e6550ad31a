#include "core/search/transform.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>

#include "core/common/cp949.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/filelist.hpp"
#include "core/data/filename.hpp"
#include "core/data/layout.hpp"
#include "core/data/lockedform.hpp"

namespace ondavia {

namespace {

// The locked form is always packed: the header and each record are cut to
// these sizes whatever layout the source has.
constexpr size_t kPackedHeader = 79;
constexpr size_t kPackedRecord = 68;
// Records are handed to the file in batches rather than one call each.
constexpr size_t kWriteBatch = size_t{64} * 1024;

// The file in the folder whose identity is the target name: the name as
// the system writes it, or an existing file whose name differs only in case
// (the identity is the upper-cased name, so that file is the one replaced).
std::filesystem::path TargetPathFor(const std::filesystem::path& folder,
                                    const std::string& targetName, bool utf8Names) {
    std::filesystem::path planned =
        folder / PathFromText(utf8Names ? Cp949ToUtf8(targetName) : targetName);
    const std::string upperTarget = UpperCp949(targetName);
    // The folder is searched even when the planned name exists: on a file
    // system that ignores case, the file there may be spelled differently.
    std::error_code ec;
    std::filesystem::path found;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        auto cp949 = DiskNameToCp949(PathToText(it->path().filename()));
        if (!cp949 || UpperCp949(*cp949) != upperTarget) continue;
        if (it->path().filename() == planned.filename()) return it->path();
        if (found.empty()) found = it->path();
    }
    if (!found.empty()) return found;
    return planned;
}

// Records are read this many at a time.
constexpr size_t kReadRecords = 4096;

int WriteTransformed(InputFile& source, BlockSizes sizes, FileLayout fileMode, unsigned char key,
                     PendingFile& out) {
    const size_t h = static_cast<size_t>(sizes.headerSize);
    const size_t r = static_cast<size_t>(sizes.recordSize);
    std::string block(std::max(h, r * kReadRecords), '\0');
    long long got = source.ReadAt(0, block.data(), h);
    if (got < 0) return kTransformOtherError;
    if (static_cast<size_t>(got) < h) return kTransformShortHeader;
    std::string header = block.substr(0, kPackedHeader);
    ScrambleBytes(header, key);
    if (!out.Write(header)) return kTransformHeaderNotWritten;

    std::string batch;
    batch.reserve(kWriteBatch + kPackedRecord);
    size_t records = 0;
    for (std::uintmax_t offset = h;;) {
        got = source.ReadAt(offset, block.data(), r * kReadRecords);
        if (got < 0) return kTransformOtherError;
        const auto n = static_cast<size_t>(got);
        const std::string_view bytes(block.data(), n);
        size_t pos = 0;
        for (; n - pos >= r; pos += r) {
            const size_t at = batch.size();
            batch.append(bytes.substr(pos, kPackedRecord));
            ScrambleBytes(std::span<char>(batch).subspan(at), key);
            ++records;
            if (batch.size() >= kWriteBatch) {
                if (!out.Write(batch)) return kTransformRecordNotWritten;
                batch.clear();
            }
        }
        if (pos < n) {
            // A line break after the last line ends a line-form file normally.
            const bool lastLineBreak =
                records > 0 && fileMode != FileLayout::Packed && bytes.substr(pos, 2) == "\r\n";
            if (!lastLineBreak) return kTransformShortRecord;
        }
        if (n < r * kReadRecords) break;  // the end of the file
        offset += n;
    }
    if (!batch.empty() && !out.Write(batch)) return kTransformRecordNotWritten;
    return kTransformDone;
}

}  // namespace

std::string TransformTargetName(TransformDirection direction, std::string_view name) {
    if (name.size() < 4 || UpperCp949(name.substr(name.size() - 4)) != ".TXT") return {};
    // The swap keeps every other character as it is.
    auto target = direction == TransformDirection::Lock ? LockedNameOf(name) : UnlockedNameOf(name);
    return target ? *target : std::string();
}

namespace {

struct SourceName {
    std::string cp949;  // the name on disk, in cp949
    std::string upper;
    bool utf8 = false;  // the folder's names are UTF-8
};

std::optional<SourceName> SourceNameOf(const std::filesystem::path& sourcePath) {
    const std::string diskName = PathToText(sourcePath.filename());
    auto cp949 = DiskNameToCp949(diskName);
    if (!cp949) return std::nullopt;
    return SourceName{*cp949, UpperCp949(*cp949), IsValidUtf8(diskName)};
}

std::filesystem::path FolderOf(const std::filesystem::path& sourcePath) {
    const std::filesystem::path folder = sourcePath.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::optional<TransformTarget> FindTransformTarget(TransformDirection direction,
                                                   const std::filesystem::path& sourcePath) {
    const std::optional<SourceName> source = SourceNameOf(sourcePath);
    if (!source) return std::nullopt;
    const std::string planned = TransformTargetName(direction, source->cp949);
    if (planned.empty()) return std::nullopt;
    TransformTarget target;
    try {
        target.path = TargetPathFor(FolderOf(sourcePath), planned, source->utf8);
        target.name = DiskNameToCp949(PathToText(target.path.filename())).value_or(planned);
        std::error_code ec;
        target.exists = std::filesystem::exists(std::filesystem::symlink_status(target.path, ec));
        if (target.exists && std::filesystem::is_regular_file(target.path, ec))
            target.layout = DetectLayout(target.path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return target;
}

TransformResult TransformDataFile(TransformDirection direction,
                                  const std::filesystem::path& sourcePath, FileLayout fileMode) {
    TransformResult result;
    const std::optional<SourceName> source = SourceNameOf(sourcePath);
    const std::optional<TransformTarget> target =
        source ? FindTransformTarget(direction, sourcePath) : std::nullopt;
    if (!target) {
        result.code = kTransformTargetNotCreated;
        return result;
    }
    result.targetName = target->name;
    result.targetPath = target->path;
    try {
        // Locking keys on the new name, unlocking on the locked source's:
        // either way the key of the locked file's own upper-cased name, as
        // the loader uses.
        const unsigned char key = LockKey(
            direction == TransformDirection::Lock ? UpperCp949(target->name) : source->upper);
        InputFile input(sourcePath);
        if (!input.isOpen()) {
            result.code = kTransformSourceUnreadable;
            if (input.error() != 0) result.error = {input.error(), std::generic_category()};
            return result;
        }
        PendingFile out(result.targetPath, PendingFile::Temporary::Unnamed);
        if (!out.ok()) {
            result.code = kTransformTargetNotCreated;
            result.error = out.error();
            return result;
        }
        result.code = WriteTransformed(input, SizesForMode(fileMode), fileMode, key, out);
        if (result.code != kTransformDone) {
            if (out.error()) result.error = out.error();
            if (input.error() != 0) result.error = {input.error(), std::generic_category()};
            return result;
        }
        if (!out.Commit()) {
            result.code = kTransformOtherError;
            result.error = out.error();
            return result;
        }
        result.code = target->Complete() ? kTransformOverwritten : kTransformDone;
    } catch (const std::exception&) {
        result.code = kTransformOtherError;
    }
    return result;
}

LockMenu LockMenuFor(std::string_view focusedName, std::string_view openedFileName) {
    LockMenu menu;
    std::string name(focusedName);
    name += ".TXT";
    const size_t n = name.size();
    if ((n != 34 && n != 35 && n != 38) || name != openedFileName) return menu;
    menu.lock = !TransformTargetName(TransformDirection::Lock, name).empty();
    menu.unlock = !TransformTargetName(TransformDirection::Unlock, name).empty();
    return menu;
}

}  // namespace ondavia
