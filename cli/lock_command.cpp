// ondavia-cli lock FILE / ondavia-cli unlock FILE
// Writes the locked (or plain) copy beside the file and prints one line:
// the target name, a tab, the result code. A failure's reason goes to
// standard error. unlock refuses to replace a file in line form unless
// --replace is given.
#include <filesystem>

#include "cli/command_table.hpp"
#include "cli/commands.hpp"
#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/filelist.hpp"
#include "core/search/transform.hpp"

namespace ondavia::cli {

namespace {

// Why a transform failed, by its result code.
const char* FailureText(int code) {
    switch (code) {
        case kTransformSourceUnreadable:
            return "원본 파일을 읽을 수 없습니다";
        case kTransformShortHeader:
            return "원본의 머리말이 짧습니다";
        case kTransformShortRecord:
            return "원본의 기록이 짧습니다";
        case kTransformTargetNotCreated:
            return "사본 파일을 만들 수 없습니다";
        case kTransformHeaderNotWritten:
            return "사본에 머리말을 쓰지 못했습니다";
        case kTransformRecordNotWritten:
            return "사본에 기록을 쓰지 못했습니다";
        default:
            return "사본을 쓰는 중 오류가 발생했습니다";
    }
}

int Transform(TransformDirection direction, const std::vector<std::string>& words, std::string& out,
              std::string& err) {
    const bool unlock = direction == TransformDirection::Unlock;
    const std::optional<Arguments> args = unlock
                                              ? ParseArguments(words, {{"--replace", false}}, err)
                                              : ParseArguments(words, {}, err);
    if (!args || !ExpectOperands(*args, 1, "FILE", err)) return kUsage;
    const std::string shown = EscapeControls(args->operands[0]);
    const std::filesystem::path path = PathFromText(args->operands[0]);
    {
        // Looked at as every command looks at a file it is given.
        const InputFile source(path);
        switch (source.status()) {
            case InputFile::Status::Open:
                break;
            case InputFile::Status::Missing:
                err += "파일을 찾을 수 없습니다: " + shown + "\n";
                return kRefused;
            case InputFile::Status::NotRegular:
                err += "일반 파일이 아닙니다: " + shown + "\n";
                return kRefused;
            case InputFile::Status::Unreadable:
                err += "파일을 읽을 수 없습니다: " + shown + "\n";
                if (source.error() != 0)
                    err += "(" + std::generic_category().message(source.error()) + ")\n";
                return kRefused;
        }
    }
    // The layout decides the block sizes read, as in the file list.
    ListedFile listed;
    const std::string fileName = EscapeControls(PathToText(path.filename()));
    switch (ExamineDataFile(path, CurrentYear(), listed)) {
        case ListingRefusal::None:
            break;
        case ListingRefusal::BadName:
            err += "운행기록 파일 이름이 아닙니다: " + fileName + "\n";
            return kRefused;
        case ListingRefusal::UnknownLayout:
            err += "운행기록 파일 형식이 아닙니다: " + fileName + "\n";
            return kRefused;
    }
    const std::optional<TransformTarget> target = FindTransformTarget(direction, path);
    if (!target) {
        err += (unlock ? "암호화 해제할 수 없는 파일 이름입니다: "
                       : "암호화할 수 없는 파일 이름입니다: ") +
               EscapeControls(listed.displayName) + ".TXT\n";
        return kRefused;
    }
    if (unlock && target->InLineForm() && !args->Flag("--replace")) {
        // The copy is packed: the file there would lose its line ends and,
        // in lines of 87 characters, its extended fields for good.
        err +=
            "줄 형식의 파일이 이미 있어 바꾸지 않습니다 (줄바꿈과 기어, 연료, 자율주행, "
            "가속페달, 조향 항목이 사라집니다. 바꾸려면 --replace): " +
            EscapeControls(PathToText(target->path)) + "\n";
        return kRefused;
    }
    const TransformResult result = TransformDataFile(direction, path, listed.fileMode);
    const std::string name = EscapeControls(Cp949ToUtf8(result.targetName));
    out += name + "\t" + std::to_string(result.code) + "\n";
    if (TransformSucceeded(result.code)) return kOk;
    err += std::string(FailureText(result.code)) + " (" + std::to_string(result.code) +
           "): " + EscapeControls(PathToText(result.targetPath)) + "\n";
    if (result.error) err += "(" + result.error.message() + ")\n";
    return kRefused;
}

int Lock(const std::vector<std::string>& args, std::string& out, std::string& err) {
    return Transform(TransformDirection::Lock, args, out, err);
}

int Unlock(const std::vector<std::string>& args, std::string& out, std::string& err) {
    return Transform(TransformDirection::Unlock, args, out, err);
}

const CommandRegistration kLockRegistration("lock", Lock);
const CommandRegistration kUnlockRegistration("unlock", Unlock);

}  // namespace

}  // namespace ondavia::cli
