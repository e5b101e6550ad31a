/*
 * Opens a data file from disk or from memory. Both paths run the same judgement of name, layout,
 * size and first records, then load the whole recording, and turn each failure into a refusal with
 * a user message and a detail. Judge fills the load options as it goes, so loading must come after
 * it succeeds. The public entry points catch allocation failure, so no such exception leaves them.
 */
#include "core/data/opendatafile.hpp"

#include <algorithm>
#include <new>
#include <system_error>

#include "core/common/cp949.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/filelist.hpp"
#include "core/data/layout.hpp"

namespace ondavia {

namespace {

// A path as the user may read it: names on disk in cp949 are shown as such.
std::string PathText(const std::filesystem::path& path) {
    const std::string bytes = PathToText(path);
    // Names that are not valid UTF-8 are taken as cp949; control characters are escaped so the
    // message stays on one line.
    return EscapeControls(IsValidUtf8(bytes) ? bytes : Cp949ToUtf8(bytes));
}

OpenedFile Refused(OpenRefusal refusal, std::string message, std::string detail = {}) {
    OpenedFile r;
    r.refusal = refusal;
    r.message = std::move(message);
    r.detail = std::move(detail);
    return r;
}

std::string ErrorText(int error) {
    // Error zero gives an empty text, so RefusalReason adds no parentheses.
    return error ? std::generic_category().message(error) : std::string();
}

OpenedFile RefusedInput(const InputFile& file, const std::filesystem::path& path) {
    switch (file.status()) {
        case InputFile::Status::Missing:
            return Refused(OpenRefusal::NotFound, "파일을 찾을 수 없습니다: " + PathText(path));
        case InputFile::Status::NotRegular:
            return Refused(OpenRefusal::NotRegularFile, "일반 파일이 아닙니다: " + PathText(path));
        case InputFile::Status::Unreadable:
        // A file that opened but then failed to read also ends here, as Unreadable, with its error
        // number's text as the detail.
        case InputFile::Status::Open:
            break;
    }
    return Refused(OpenRefusal::Unreadable, "파일을 읽을 수 없습니다: " + PathText(path),
                   ErrorText(file.error()));
}

// What the rules need to know of the data wherever it lies: its first
// bytes, its size, and how to load the rest.
struct DataSource {
    std::filesystem::path path;  // the name the rules judge
    std::uintmax_t size = 0;
};

// The name and layout rules and the validation of the first bytes; the
// options for the load, or the refusal.
OpenedFile Judge(const DataSource& source, std::string_view first, int pivotYear,
                 LoadOptions& options) {
    const std::string fileName = PathText(source.path.filename());
    // The name is judged again here because OpenBytes has no earlier check.
    auto name = DataFileNameOf(source.path, pivotYear);
    if (!name) return Refused(OpenRefusal::BadName, "운행기록 파일 이름이 아닙니다: " + fileName);
    // The size passed in is the whole file's, so a packed file is recognised even though only its
    // first bytes are in first.
    auto layout = DetectLayoutBytes(first, source.size);
    if (!layout)
        return Refused(OpenRefusal::UnknownLayout, "운행기록 파일 형식이 아닙니다: " + fileName);
    if (TooManyRecordBlocks(source.size, *layout))
        return Refused(OpenRefusal::TooLarge, "파일이 너무 커서 열 수 없습니다: " + fileName,
                       "more than " + std::to_string(kMaxRecordBlocks) + " records");

    const ListedFile listed = MakeListedFile(source.path, *name, *layout);
    options.upperName = listed.UpperFileName();
    options.fileMode = listed.fileMode;
    options.pivotYear = pivotYear;
    // Validation uses the first bytes already read, at the block sizes of the detected layout.
    const Validation v = ValidateDataBytes(options.upperName, first, SizesForMode(*layout));
    if (!v.valid)
        return Refused(OpenRefusal::LoadFailed, kLoadFailedMessage,
                       "the first records are incomplete");
    options.hundredths = v.hundredths;
    options.locked = v.locked;
    // An empty OpenedFile is ok(); the caller then loads with the options Judge has set.
    return {};
}

// The refusal for a load that stopped.
OpenedFile RefusedLoad(const LoadResult& r, const std::filesystem::path& path) {
    if (r.error == LoadError::TooLarge)
        return Refused(OpenRefusal::TooLarge,
                       "파일이 너무 커서 열 수 없습니다: " + PathText(path.filename()),
                       DescribeLoadError(r));
    return Refused(OpenRefusal::LoadFailed, kLoadFailedMessage, DescribeLoadError(r));
}

// The first bytes tell the layout and, for names without a type letter, the
// record interval.
size_t ProbeBytes() {
    // The probe must hold enough for both layout detection and the first-record validation, the
    // latter taken at the extended layout's sizes.
    return std::max(kLayoutProbeBytes,
                    ValidationProbeBytes(SizesForMode(FileLayout::ExtendedLines)));
}

OpenedFile Open(const std::filesystem::path& path, int pivotYear) {
    InputFile file(path);
    if (!file.isOpen()) return RefusedInput(file, path);
    // A bad name is refused before any bytes are read.
    if (!DataFileNameOf(path, pivotYear))
        return Refused(OpenRefusal::BadName,
                       "운행기록 파일 이름이 아닙니다: " + PathText(path.filename()));
    auto first = file.ReadFirst(ProbeBytes());
    if (!first) return RefusedInput(file, path);

    LoadOptions options;
    if (OpenedFile judged = Judge({path, file.size()}, *first, pivotYear, options); !judged.ok())
        return judged;
    OpenedFile opened;
    opened.recording.emplace();
    LoadResult r = LoadRecordingFile(file, options, *opened.recording);
    if (r.ok()) return opened;
    // An open failure after the file has been closed is reported by the file's own status, like a
    // failure to open.
    if (r.error == LoadError::OpenFailed && !file.isOpen()) return RefusedInput(file, path);
    return RefusedLoad(r, path);
}

OpenedFile OpenBytes(std::string_view bytes, const std::filesystem::path& name, int pivotYear) {
    // Only the file name takes part in judging; any folder is dropped.
    const std::filesystem::path path = name.filename();
    LoadOptions options;
    if (OpenedFile judged =
            Judge({path, bytes.size()}, bytes.substr(0, ProbeBytes()), pivotYear, options);
        !judged.ok())
        return judged;
    OpenedFile opened;
    opened.recording.emplace();
    LoadResult r = LoadRecordingBytes(bytes, options, *opened.recording);
    if (r.ok()) return opened;
    return RefusedLoad(r, path);
}

}  // namespace

OpenedFile OpenDataFile(const std::filesystem::path& path, int pivotYear) {
    try {
        return Open(path, pivotYear);
    } catch (const std::bad_alloc&) {
        // Memory can run out in either step; the refusal reads like the loader's own OutOfMemory
        // failure, with no record index.
        return Refused(OpenRefusal::LoadFailed, kLoadFailedMessage,
                       DescribeLoadError({LoadError::OutOfMemory, 0}));
    }
}

OpenedFile OpenDataBytes(std::string_view bytes, const std::filesystem::path& name, int pivotYear) {
    try {
        return OpenBytes(bytes, name, pivotYear);
    } catch (const std::bad_alloc&) {
        return Refused(OpenRefusal::LoadFailed, kLoadFailedMessage,
                       DescribeLoadError({LoadError::OutOfMemory, 0}));
    }
}

std::string RefusalReason(const OpenedFile& opened) {
    // For example, the message followed by " (the header is incomplete)".
    if (opened.detail.empty()) return opened.message;
    return opened.message + " (" + opened.detail + ")";
}

}  // namespace ondavia
