// The file list panel: work-date choice, data folder and the list of data
// files in it. It lists; the main window opens what it picks.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/data/filelist.hpp"
#include "gui/app/appstate.hpp"

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace ondavia::gui {

class FileListPanel : public QWidget {
    Q_OBJECT
  public:
    FileListPanel(AppState& state, QWidget* parent);

    // Start-up state from the settings: the work-date choice, the folder and
    // today's date; lists nothing.
    void ApplySettings();
    // Lists the folder's data files for the chosen date (or all), selects
    // the first row and reports the count.
    void ListDataFiles();
    int FindFileRow(const QString& name) const;

    const std::vector<ListedFile>& Files() const { return listed_; }
    // The files with a data file's name that the last listing left out, and why.
    const std::vector<LeftOutFile>& LeftOut() const { return leftOut_; }
    // The focused row's file, or nullptr.
    const ListedFile* CurrentFile() const;
    int CurrentRow() const;
    // The folder as shown, with its trailing separator.
    QString Folder() const;

    void RadioButtonClick();
    void SBtnPathNameClick();
    // Lists folder as the folder button does (the folder label, the saved
    // data folder, the recent folders). With preferredName (the list's
    // cp949 name without ".TXT"), that file's row is the one selected, and
    // opened, instead of the first; workDate (eight digits) moves the work
    // date there first when the list shows one date only. True when the
    // preferred file is listed (or none was asked for).
    bool ShowFolder(const QString& folder, const std::string& preferredName = {},
                    const std::string& workDate = {});
    // Before the first listing (start-up): list folder instead of the saved
    // one, selecting preferredName's row; nothing is saved.
    void PrepareFirstListing(const QString& folder, const std::string& preferredName);
    // The folder button's menu of the folders listed last.
    QMenu* RecentFoldersMenu() const { return PMenuRecentFolders; }
    void GridFileListViewDblClick();

    // Opens folders for SBtnPathNameClick; tests replace it.
    std::function<QString(QWidget*, const QString&)> ChooseFolder;

  signals:
    // After every listing; with rows, the first one is selected.
    void Listed(int count);
    // Double click or Enter on a row: the listed file to open.
    void OpenRequested(const ondavia::ListedFile& file);
    // A status-bar text the list changed (the file count after a lock).
    void StatusChanged(int panel, const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowEmptyNote();
    void FillRows();
    void PMLock_UnlockClick(bool lock);
    void FillRecentFolders();
    void RememberFolder(const QString& folder);

    AppState& state_;
    std::vector<ListedFile> listed_;
    std::vector<LeftOutFile> leftOut_;
    QDateEdit* DEdtFileDate;
    QRadioButton* RBtnTotal;
    QRadioButton* RBtnToday;
    QLabel* LblPathName;
    QToolButton* SBtnPathName;
    QTableWidget* GridFileListView;
    QLabel* emptyNote_;
    QMenu* PMenuFilelist;
    QAction* PMLock;
    QAction* PMUnlock;
    QMenu* PMenuRecentFolders;
    std::string preferredName_;  // the row the next listing selects
};

}  // namespace ondavia::gui
