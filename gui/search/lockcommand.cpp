#include "gui/search/lockcommand.hpp"

#include <QAction>
#include <filesystem>
#include <optional>

#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/layout.hpp"
#include "gui/app/services.hpp"

namespace ondavia::gui {

namespace {

std::string Cp949Of(const QString& text) {
    return Utf8ToCp949(text.toStdString()).value_or(std::string());
}

// The copy's row: a listed name takes the packed form the copy has (also
// when it replaced a file of another form); a new name is added.
void ListTarget(const TransformResult& result, const FileListAccess& list) {
    const std::string stem = TextBefore(UpperCp949(result.targetName), '.');
    const int row = list.FindFileRow ? list.FindFileRow(stem) : -1;
    if (row >= 0) {
        if (list.SetFileMode) list.SetFileMode(row, 0);
        return;
    }
    if (result.code != kTransformDone) return;
    ListedFile file;
    file.path = result.targetPath;
    file.name = stem;
    file.displayName = Cp949ToUtf8(stem);
    file.fileMode = FileLayout::Packed;  // copies are always packed
    if (list.AddFileRow) list.AddFileRow(file);
    if (list.SetFileCountText && list.RowCount)
        list.SetFileCountText(QStringLiteral("파일 갯수 :  %1").arg(list.RowCount()));
}

QString ReplaceQuestion(const QString& name, const std::optional<FileLayout>& layout) {
    QString text = QStringLiteral("[ %1 ] 파일이 이미 있습니다.   \n").arg(name);
    if (layout == FileLayout::ExtendedLines)
        text += QStringLiteral(
            "줄 단위 파일이므로 바꾸어 쓰면 줄바꿈과 확장 항목(GEAR, 연료소모, 자율, 가속, "
            "조향)이 없어집니다.   \n");
    else if (layout == FileLayout::Lines)
        text += QStringLiteral("줄 단위 파일이므로 바꾸어 쓰면 줄바꿈이 없어집니다.   \n");
    text += QStringLiteral("\n바꾸어 쓰겠습니까?   ");
    return text;
}

}  // namespace

void PMenuFilelistPopup(QAction* PMLock, QAction* PMUnlock, const QString& focusedName,
                        const QString& currentFilePath) {
    const QString opened = currentFilePath.mid(currentFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    const LockMenu menu = LockMenuFor(Cp949Of(focusedName), Cp949Of(opened));
    PMLock->setVisible(menu.lock);
    PMUnlock->setVisible(menu.unlock);
}

int PMLock_UnlockClick(QWidget* parent, TransformDirection direction, const ListedFile& focused,
                       const FileListAccess& list) {
    const bool lock = direction == TransformDirection::Lock;
    const QString name = QString::fromStdString(focused.displayName) + QStringLiteral(".TXT");
    const QString question =
        lock ? QStringLiteral("[ %1 ] 파일의 암호화를 진행 하겠습니까?   ")
             : QStringLiteral("[ %1 ] 파일의 암호화 해제를 진행 하겠습니까?   ");
    if (!AskConfirm(parent, question.arg(name))) return kLockDeclined;
    const QString failure = lock ? QStringLiteral(
                                       "암호화 진행중 오류가 발생 하였습니다.   \n\n"
                                       "확인후 다시 진행 하십시요.")
                                 : QStringLiteral(
                                       "암호화 해제중 오류가 발생 하였습니다.   \n\n"
                                       "확인후 다시 진행 하십시요.");

    // The file may have changed since it was listed (a file that then failed
    // to load): it is read only when it still passes the list's checks, and
    // with the layout it has now.
    ListedFile source;
    if (ExamineDataFile(focused.path, CurrentYear(), source) != ListingRefusal::None) {
        ShowError(parent, failure);
        return kLockSourceRefused;
    }

    // Unlocking over a file that exists replaces it for good; a file in line
    // form loses its line breaks and extended fields with it.
    if (!lock) {
        const std::optional<TransformTarget> target = FindTransformTarget(direction, source.path);
        std::error_code ec;
        // A folder in the copy's place is not replaced: the transform refuses it.
        if (target && target->exists && !std::filesystem::is_directory(target->path, ec) &&
            !AskConfirm(parent, ReplaceQuestion(QString::fromStdString(Cp949ToUtf8(target->name)),
                                                target->layout)))
            return kLockDeclined;
    }

    TransformResult result;
    {
        BusyCursor busy;
        if (list.SetUpdatesEnabled) list.SetUpdatesEnabled(false);
        result = TransformDataFile(direction, source.path, source.fileMode);
        if (TransformSucceeded(result.code)) ListTarget(result, list);
        if (list.SetUpdatesEnabled) list.SetUpdatesEnabled(true);
    }

    if (!TransformSucceeded(result.code))
        ShowError(parent, failure);
    else
        ShowInfo(parent, lock ? QStringLiteral("암호화 진행을 완료 하였습니다.   ")
                              : QStringLiteral("암호화 해제를 완료 하였습니다.   "));
    return result.code;
}

}  // namespace ondavia::gui
